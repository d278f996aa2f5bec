// The commands of the receivable and payable query on the focused bill and line, printing
// through the report engine's entry, and the export of ticked rows.
#include "app/ui/GridExport.h"
#include "bills/BillQueryHooks.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleQuery1.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/bills/SaleQueryBills.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QPixmap>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace arap {

/// Stands in for the main window: records the copies it is asked for.
class SaleQueryCopyOwner : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void OpenNewBillWithCopy(int kind, int sourceBillId) {
        copies.push_back({kind, sourceBillId});
    }
    QVector<std::pair<int, int>> copies;
};

namespace {

const QString NonAdministrator = QStringLiteral("其他权限");

class SaleQueryCommandsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // Today's bills, newest first in the list: 4 settled, 3 void, 2 printed and nearly
        // settled, 1 nothing received; 5 a payable bill with nothing paid.
        test::SeedQueryBills("(saleid,billcode,billtype,billstate,companyid,billdate,actdate,t_amt,"
                             "j_y_amt,j_w_amt,printqty) values "
                             "(1,'YS-1',0,0,7,'%1','%1',100,0,100,0),"
                             "(2,'YS-2',0,0,7,'%1','%1',50,49.9999,0.0001,2),"
                             "(3,'YS-3',0,2,7,'%1','%1',10,5,5,0),"
                             "(4,'YS-4',0,0,7,'%1','%1',100,100,0,1),"
                             "(5,'YF-5',1,0,8,'%1','%1',60,0,60,0)",
                             "(40,4,'螺丝',2,25,50),(41,4,'螺母',2,25,50),(20,2,'垫片',1,50,50)");
        db::Connection c(PoolDataDef);
        c.execute("delete from pr_printcfg");
        c.execute("insert into pr_printcfg (printcfgid,stylename,flag,curno,defaultstyle) values "
                  "(11,'应收 A&B',0,2,0),(12,'应收默认',0,1,-1),(13,'应付',1,1,-1)");
    }
    void TearDown() override {
        WaitForWorkers();
        SetPictureGalleryHook(nullptr);
        SetOperationLogHook(nullptr);
        SetWriteOffHook(nullptr);
        SetAbnormalQtyHook(nullptr);
        SetLossQtyHook(nullptr);
        SetBillPrintHook(nullptr);
        ProgramFolderTest::TearDown();
    }
    /// A query window of `side`, shown, with its list and the first bill's lines loaded.
    static std::unique_ptr<TFrm_SS_SaleQuery1> open(int side, QWidget* owner = nullptr) {
        auto w = std::make_unique<TFrm_SS_SaleQuery1>(owner, side);
        QSignalSpy lines(w.get(), &BillQueryWindow::detailLoaded);
        if (owner)
            owner->show();
        w->show();
        EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        return w;
    }
    static int rowOf(const BillQueryWindow& w, qint64 key) {
        for (int r = 0; r < w.masterRows().rowCount(); ++r)
            if (w.masterRows().integer(r, "saleid") == key)
                return r;
        return -1;
    }
    /// Focuses bill `key` and waits for its lines.
    static void focus(BillQueryWindow& w, qint64 key) {
        if (w.masterGrid()->currentRow() == rowOf(w, key))
            return;
        QSignalSpy lines(&w, &BillQueryWindow::detailLoaded);
        w.masterGrid()->setCurrentRow(rowOf(w, key));
        EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
    }
    /// Runs a command that reads the bill fresh and waits until it has ended.
    static void runFresh(BillQueryWindow& w, void (BillQueryWindow::*command)()) {
        QSignalSpy done(&w, &BillQueryWindow::commandDone);
        (w.*command)();
        EXPECT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
    }
    static void tick(BillQueryWindow& w, std::initializer_list<qint64> keys) {
        w.masterGrid()->clearSelection();
        for (qint64 key : keys)
            w.masterGrid()->setRowSelected(rowOf(w, key), true);
    }
    static QAction* item(BillQueryWindow& w, const char* name) {
        return w.findChild<QAction*>(QString::fromLatin1(name));
    }
    /// The middle of bill `key`'s first shown cell in the list's viewport.
    static QPoint rowPoint(BillQueryWindow& w, qint64 key) {
        QTableView* view = w.masterGrid()->view();
        int column = 0;
        while (view->isColumnHidden(column))
            ++column;
        const QModelIndex cell = w.masterGrid()->model()->index(
            w.masterGrid()->model()->viewRowOf(rowOf(w, key)), column);
        view->scrollTo(cell);
        return view->visualRect(cell).center();
    }
    static void click(BillQueryWindow& w, qint64 key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(w.masterGrid()->view()->viewport(), Qt::LeftButton, modifiers,
                          rowPoint(w, key));
    }
    /// Right-clicks bill `key` and clicks `item` of the menu that opens; waits for the end of
    /// the bill operation it starts.
    static void fromMenuOn(BillQueryWindow& w, qint64 key, const char* item) {
        auto* menu = w.findChild<QMenu*>("AutoResfreshPop1");
        test::RightClick(w.masterGrid()->view()->viewport(), rowPoint(w, key));
        ASSERT_TRUE(test::ProcessUntil([&] { return menu->isVisible(); }));
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        QSignalSpy done(&w, &BillQueryWindow::operationDone);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(action).center());
        ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > 0 && !menu->isVisible(); }));
    }
    /// The bills ticked in the list and the current one, as keys.
    static QVector<qint64> tickedBills(const BillQueryWindow& w) {
        QVector<qint64> keys;
        for (int row : w.masterGrid()->selectedRows())
            keys << w.masterRows().integer(row, "saleid");
        return keys;
    }
    static qint64 currentBill(const BillQueryWindow& w) {
        const int row = w.masterGrid()->currentRow();
        return row < 0 ? 0 : w.masterRows().integer(row, "saleid");
    }
    static QVariantList states(std::initializer_list<qint64> keys) {
        QVariantList out;
        db::Connection c(PoolDataDef);
        for (qint64 key : keys)
            if (const QVariant state =
                    c.scalar("select billstate from ss_sale where saleid=?", {key});
                state.isValid())
                out << state.toInt();
            else
                out << -1; // gone
        return out;
    }
};

} // namespace

// The commands of other areas' windows are hidden, and printing off, until their entries are
// filled; "复制单据" shows only inside a window that copies bills.
TEST_F(SaleQueryCommandsTest, HookedCommandsShowOnceTheirEntriesAreFilled) {
    const char* const hooked[] = {"N13", "N17", "N9", "N11", "N15", "N16", "N7"};
    {
        auto w = open(0);
        for (const char* name : hooked)
            EXPECT_FALSE(item(*w, name)->isVisible()) << name;
        EXPECT_FALSE(w->findChild<QPushButton*>("SpeedButton19")->isEnabled());
    }
    SetPictureGalleryHook([](QWidget*, const BillCommandTarget&) {});
    SetOperationLogHook([](QWidget*, const BillCommandTarget&) {});
    SetWriteOffHook([](QWidget*, const WriteOffRequest&) { return 0; });
    SetAbnormalQtyHook([](QWidget*, const LineAdjustRequest&) { return 0; });
    SetLossQtyHook([](QWidget*, const LineAdjustRequest&) { return 0; });
    SetBillPrintHook([](QWidget*, const BillPrintRequest&) { return BillPrintResult{}; });
    SaleQueryCopyOwner owner;
    auto w = open(0, &owner);
    for (const char* name : hooked)
        EXPECT_TRUE(item(*w, name)->isVisible()) << name;
    EXPECT_TRUE(w->findChild<QPushButton*>("SpeedButton19")->isEnabled());
    // The menus keep the commands' order.
    QStringList texts;
    for (QAction* a : w->findChild<QMenu*>("AutoResfreshPop1")->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts.join(' '),
              QStringLiteral("刷新 - 销账 - 作废 反作废 - 复制单据 修改单据 图文管理 "
                             "操作日志 导出数据 - 导出打印图片 - 表格列配置"));
}

// "销账" judges the bill as the database holds it now, not as the list shows it: administrators
// only, a void bill silently, nothing settled or nothing open with the side's text, else the
// write-off window with the open amount; a saved write-off refreshes the row.
TEST_F(SaleQueryCommandsTest, WriteOffChecksTheBillAsItStandsNow) {
    QVector<WriteOffRequest> asked;
    int savedAnswer = 0;
    SetWriteOffHook([&](QWidget*, const WriteOffRequest& r) {
        asked << r;
        if (savedAnswer)
            db::Connection(PoolDataDef)
                .execute("update ss_sale set billcode='YS-4W' where saleid=4");
        return savedAnswer;
    });
    auto receivable = open(0);
    auto payable = open(1);
    db::Connection c(PoolDataDef);
    // The list still shows bill 4 settled and bill 1 present.
    c.execute("update ss_sale set j_y_amt=70,j_w_amt=30 where saleid=4");
    c.execute("delete from ss_sale where saleid=1");
    struct Case {
        BillQueryWindow* window;
        qint64 key;
        const char* message; // nullptr: none
        double offered;      // -1: the window does not open
    } cases[] = {
        {receivable.get(), 3, nullptr, -1},
        {receivable.get(), 1, "单据状态已改变或已删除！", -1},
        {receivable.get(), 2, nullptr, 0.0001},
        {receivable.get(), 4, nullptr, 30},
        {payable.get(), 5, "该应付单尚未进行付款无需销账，可直接删除或作废！", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        focus(*k.window, k.key);
        test::MessageBoxAnswerer boxes;
        asked.clear();
        runFresh(*k.window, &BillQueryWindow::N13Click);
        EXPECT_EQ(boxes.texts,
                  k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{});
        ASSERT_EQ(asked.size(), k.offered < 0 ? 0 : 1);
        if (k.offered >= 0) {
            EXPECT_EQ(asked[0].openAmount, k.offered);
            EXPECT_EQ(asked[0].bill.billId, k.key);
            EXPECT_EQ(asked[0].bill.side, k.window->profile().side);
        }
    }
    c.execute("update ss_sale set j_y_amt=0 where saleid=2");
    c.execute("update ss_sale set j_w_amt=0,j_y_amt=60 where saleid=5");
    for (const auto& [window, key, text] :
         {std::tuple{receivable.get(), 2, "该应收单尚未进行收款无需销账，可直接删除或作废！"},
          std::tuple{payable.get(), 5, "该应付单已完成付款无需销账！"}}) {
        focus(*window, key);
        test::MessageBoxAnswerer boxes;
        runFresh(*window, &BillQueryWindow::N13Click);
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(text)});
    }

    // A saved write-off reads the row again.
    savedAnswer = 1;
    focus(*receivable, 4);
    runFresh(*receivable, &BillQueryWindow::N13Click);
    EXPECT_TRUE(test::ProcessUntil([&] {
        return receivable->masterRows().text(rowOf(*receivable, 4), "billcode") == "YS-4W";
    }));

    // Operators without the administrator role are refused before anything is read.
    EditSession().OperatorRole = NonAdministrator;
    test::StoreSessionOperator();
    test::MessageBoxAnswerer boxes;
    asked.clear();
    receivable->N13Click();
    EXPECT_EQ(boxes.texts, QStringList{AdminOnlyRefusalText()});
    EXPECT_TRUE(asked.isEmpty());
}

// The two line commands refuse other operators first, even on a bill without lines; for an
// administrator they get the focused line and a save refreshes the bill.
TEST_F(SaleQueryCommandsTest, LineCommandsTakeTheFocusedLineForAdministrators) {
    QVector<std::pair<int, LineAdjustRequest>> asked;
    SetAbnormalQtyHook([&](QWidget*, const LineAdjustRequest& r) {
        asked.push_back({15, r});
        return 0;
    });
    SetLossQtyHook([&](QWidget*, const LineAdjustRequest& r) {
        asked.push_back({16, r});
        db::Connection(PoolDataDef).execute("update ss_sale set billcode='YS-4L' where saleid=4");
        return 1;
    });
    auto w = open(0);
    focus(*w, 1); // no lines
    EditSession().OperatorRole = NonAdministrator;
    test::StoreSessionOperator();
    {
        test::MessageBoxAnswerer boxes;
        w->N15Click();
        w->N16Click();
        EXPECT_EQ(boxes.texts, (QStringList{AdminOnlyRefusalText(), AdminOnlyRefusalText()}));
    }
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    test::StoreSessionOperator();
    w->N15Click();
    EXPECT_TRUE(asked.isEmpty());

    focus(*w, 4);
    w->detailGrid()->setCurrentRow(1);
    runFresh(*w, &BillQueryWindow::N15Click);
    runFresh(*w, &BillQueryWindow::N16Click);
    ASSERT_EQ(asked.size(), 2);
    for (const auto& [command, request] : asked) {
        EXPECT_EQ(request.bill.billId, 4);
        EXPECT_EQ(request.detailId, 41);
        EXPECT_EQ(request.bill.side, 0);
    }
    EXPECT_TRUE(test::ProcessUntil(
        [&] { return w->masterRows().text(rowOf(*w, 4), "billcode") == "YS-4L"; }));
}

// The two line commands on a bill that is void when they are chosen say so and open nothing: the
// void bill in the middle of the list, and a bill another program voided after the list was
// read (judged as it stands now).
TEST_F(SaleQueryCommandsTest, LineCommandsRefuseABillThatIsVoidWhenChosen) {
    int opened = 0;
    const auto count = [&](QWidget*, const LineAdjustRequest&) {
        ++opened;
        return 0;
    };
    SetAbnormalQtyHook(count);
    SetLossQtyHook(count);
    db::Connection(PoolDataDef)
        .execute("insert into ss_saledetail (saledetailid,saleid,name,qty,price,amt) values "
                 "(30,3,'垫圈',1,5,5)");
    auto w = open(0);
    db::Connection(PoolDataDef).execute("update ss_sale set billstate=2 where saleid=2");
    for (const qint64 bill : {3, 2})
        for (const char* command : {"N15", "N16"}) {
            SCOPED_TRACE(std::to_string(bill) + " " + command);
            focus(*w, bill);
            ASSERT_EQ(w->detailRows().rowCount(), 1);
            w->detailGrid()->setCurrentRow(0);
            test::MessageBoxAnswerer boxes;
            item(*w, command)->trigger();
            EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty() || opened > 0; }));
            EXPECT_EQ(boxes.texts, QStringList{"该单据已作废，不能进行此操作！"});
            EXPECT_EQ(opened, 0);
        }
}

// "修改单据" asks first for a bill printed since the list was read, and reports a bill that
// has gone.
TEST_F(SaleQueryCommandsTest, EditAsksForAPrintedBillAndReportsAGoneOne) {
    auto w = open(0);
    db::Connection c(PoolDataDef);
    c.execute("update ss_sale set printqty=1 where saleid=1");
    focus(*w, 1);
    {
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
        runFresh(*w, &BillQueryWindow::N8Click);
        EXPECT_EQ(boxes.texts, QStringList{"单据已被打印，是否确定再次修改？"});
        EXPECT_EQ(boxes.captions, QStringList{"询问"});
    }
    c.execute("delete from ss_sale where saleid=1");
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    runFresh(*w, &BillQueryWindow::N8Click);
    EXPECT_EQ(boxes.texts, QStringList{"单据状态已改变或已删除！"});
}

// "图文管理" and "操作日志" hand the focused bill over under the kinds the attachments and the
// log file it; "复制单据" asks the enclosing window for a copy of the bill's kind; a failure of
// the other window is shown and logged instead of escaping.
TEST_F(SaleQueryCommandsTest, BillWindowsGetTheFocusedBill) {
    QVector<BillCommandTarget> gallery, log;
    SetPictureGalleryHook([&](QWidget*, const BillCommandTarget& t) { gallery << t; });
    SetOperationLogHook([&](QWidget*, const BillCommandTarget& t) { log << t; });
    SaleQueryCopyOwner owner;
    auto payable = open(1, &owner);
    payable->N17Click();
    payable->N9Click();
    payable->N7Click();
    ASSERT_EQ(gallery.size(), 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(
        std::tie(gallery[0].referBillType, gallery[0].billId, gallery[0].billCode, gallery[0].side),
        std::tuple(3, qint64(5), QString("YF-5"), 1));
    EXPECT_EQ(std::tie(log[0].referBillType, log[0].billId), std::tuple(0, qint64(5)));
    EXPECT_EQ(owner.copies, (QVector<std::pair<int, int>>{{1, 5}}));

    SetOperationLogHook(
        [](QWidget*, const BillCommandTarget&) { throw std::runtime_error("日志表不可读"); });
    test::MessageBoxAnswerer boxes;
    payable->N9Click();
    EXPECT_EQ(boxes.texts, QStringList{"操作失败：日志表不可读！"});
    EXPECT_TRUE(test::ErrorLogLines().join('\n').contains("日志表不可读"));
}

// Picked styles print the ticked bills bottom-most first: one request per bill, or one request
// holding them all when "printfixed" is on; the list's print counts rise with what the engine
// committed; a failure stops the run, is shown and logged; nothing ticked prints nothing.
TEST_F(SaleQueryCommandsTest, PrintsTickedBillsInOrderOneByOneOrCombined) {
    QVector<BillPrintRequest> requests;
    qint64 failAt = 0;
    SetBillPrintHook([&](QWidget*, const BillPrintRequest& r) {
        requests << r;
        BillPrintResult result;
        for (const BillCommandTarget& bill : r.bills) {
            if (bill.billId == failAt) {
                result.failure = QStringLiteral("打印失败：模板不存在！");
                if (r.combined)
                    result.printed.clear();
                return result;
            }
            result.printed << bill.billId;
        }
        return result;
    });
    auto w = open(0);
    // The style menu lists the side's styles, default first, each named by its key.
    w->SpeedButton19Click();
    QStringList styles;
    for (QAction* a : w->findChild<QMenu*>("PM_Print")->actions())
        styles << a->objectName() + ' ' + a->text();
    EXPECT_EQ(styles, (QStringList{"DefaultName_12 应收默认", "DefaultName_11 应收 A&&B"}));
    w->findChild<QMenu*>("PM_Print")->close();

    const auto printQty = [&](qint64 key) {
        return w->masterRows().integer(rowOf(*w, key), "printqty");
    };
    // Bill 3, not ticked, is current as the print starts; the list (4, 3, 2, 1) ends on the
    // bill handled last.
    struct Case {
        bool combined;
        qint64 failAt;
        QVector<QVector<qint64>> runs;
        QVector<int> countsAfter; // printqty of bills 1, 2, 4 (before: 0, 2, 1)
        qint64 currentAfter;
    } cases[] = {
        {false, 0, {{1}, {2}, {4}}, {1, 3, 2}, 4},
        {true, 0, {{1, 2, 4}}, {1, 3, 2}, 4},
        {false, 2, {{1}, {2}}, {1, 2, 1}, 2},
        {true, 2, {{1, 2, 4}}, {0, 2, 1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.combined << " fail at " << c.failAt);
        EditSession().printfixed = c.combined;
        failAt = c.failAt;
        // The engine stands in without writing: a reload brings back the stored counts.
        QSignalSpy reloaded(w.get(), &BillQueryWindow::detailLoaded);
        w->Refresh1Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return reloaded.count() > 0; }));
        focus(*w, 3);
        tick(*w, {4, 1, 2});
        requests.clear();
        test::MessageBoxAnswerer boxes;
        w->findChild<QAction*>("DefaultName_11")->trigger();
        EXPECT_EQ(currentBill(*w), c.currentAfter);
        EXPECT_EQ(tickedBills(*w).size(), 3);
        QVector<QVector<qint64>> runs;
        for (const BillPrintRequest& r : requests) {
            EXPECT_EQ(std::tie(r.mode, r.printStyleId, r.styleFlag, r.combined),
                      std::tuple(0, 11, 0, c.combined));
            QVector<qint64> keys;
            for (const BillCommandTarget& bill : r.bills)
                keys << bill.billId;
            runs << keys;
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ((QVector<int>{int(printQty(1)), int(printQty(2)), int(printQty(4))}),
                  c.countsAfter);
        EXPECT_EQ(boxes.texts, c.failAt ? QStringList{"打印失败：模板不存在！"} : QStringList{});
    }
    EXPECT_TRUE(test::ErrorLogLines().join('\n').contains("模板不存在"));

    // Print images go the same way in mode 1, ending on the top-most ticked bill; nothing ticked
    // sends nothing.
    EditSession().printfixed = false;
    failAt = 0;
    requests.clear();
    focus(*w, 4);
    tick(*w, {1, 2});
    w->N11Click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, 1);
    EXPECT_EQ(currentBill(*w), 2);
    w->masterGrid()->clearSelection();
    w->N11Click();
    w->PrintSelectedBills(12);
    EXPECT_EQ(requests.size(), 1);

    // Both commands need the side's print right.
    EditSession().OperatorRole = NonAdministrator;
    EditSession().OperatorRights = QString();
    test::StoreSessionOperator();
    test::MessageBoxAnswerer boxes;
    w->SpeedButton19Click();
    w->N11Click();
    const QString refusal = RightRefusalText(QStringLiteral("应收查询"), RightOperation::Print);
    EXPECT_EQ(boxes.texts, (QStringList{refusal, refusal}));
}

// Whichever row a command acted on, the list ends with that bill current (the one after it for a
// deleted bill), its lines shown and the keys in the list, so that the arrows go on from there; a
// line's command leaves its line current among the lines, with the keys. Bill 2 lies in the
// middle of the list (4, 3, 2, 1), line 21 in the middle of its lines, in the window as the main
// window shows it.
TEST_F(SaleQueryCommandsTest, EveryCommandLeavesItsRowCurrentWithItsLinesAndTheKeys) {
    db::Connection(PoolDataDef)
        .execute("insert into ss_saledetail (saledetailid,saleid,name,qty,price,amt) values "
                 "(21,2,'弹簧',1,10,10),(22,2,'销钉',1,10,10),(10,1,'铆钉',1,10,10)");
    test::SignInForMainWindow();
    RegisterBillsWindows();
    SetWriteOffHook([](QWidget*, const WriteOffRequest&) { return 1; });
    SetAbnormalQtyHook([](QWidget*, const LineAdjustRequest&) { return 1; });
    SetLossQtyHook([](QWidget*, const LineAdjustRequest&) { return 1; });
    SetBillPrintHook([](QWidget*, const BillPrintRequest& r) {
        BillPrintResult result;
        for (const BillCommandTarget& bill : r.bills)
            result.printed << bill.billId;
        return result;
    });
    auto main = test::StartMainWindow();
    main->RunCommand(QStringLiteral("B_Y_YSCX"));
    auto* w = qobject_cast<BillQueryWindow*>(main->mdiArea->currentSubWindow()->widget());
    ASSERT_NE(w, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    DataGrid* bills = w->masterGrid();
    DataGrid* lines = w->detailGrid();
    const auto currentBill = [&] {
        const int row = bills->currentRow();
        return row < 0 ? qint64(0) : w->masterRows().integer(row, "saleid");
    };
    const auto currentLine = [&] {
        const int row = lines->currentRow();
        return row < 0 ? qint64(0) : w->detailRows().integer(row, "saledetailid");
    };
    // The lines of `bill`, all of them and none other.
    const auto showsLinesOf = [&](qint64 bill, int count) {
        for (int r = 0; r < w->detailRows().rowCount(); ++r)
            if (w->detailRows().integer(r, "saleid") != bill)
                return false;
        return w->detailRows().rowCount() == count;
    };
    ASSERT_TRUE(test::ProcessUntil([&] { return w->masterRows().rowCount() == 4; }));

    test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
    // The end of a command: its rows changed, or its bill and lines read again; printing ends
    // as it returns.
    using Ended = void (BillQueryWindow::*)();
    const Ended changed = &BillQueryWindow::operationDone, reread = &BillQueryWindow::detailLoaded;
    const struct {
        const char* what;
        void (BillQueryWindow::*command)();
        Ended ended;    ///< null: when the command returns
        qint64 line;    ///< the line acted on; 0: the bill
        qint64 current; ///< the bill (or line) current after it
        int lineCount;  ///< its bill's lines
        Qt::Key key;
        qint64 reached; ///< the bill (or line) that key goes on to
    } cases[] = {
        {"销账", &BillQueryWindow::N13Click, reread, 0, 2, 3, Qt::Key_Down, 1},
        {"作废", &BillQueryWindow::N1Click, changed, 0, 2, 3, Qt::Key_Down, 1},
        {"反作废", &BillQueryWindow::N2Click, changed, 0, 2, 3, Qt::Key_Up, 3},
        {"打印", &BillQueryWindow::SpeedButton19Click, nullptr, 0, 2, 3, Qt::Key_Down, 1},
        {"导出打印图片", &BillQueryWindow::N11Click, nullptr, 0, 2, 3, Qt::Key_Up, 3},
        {"核销异常数量", &BillQueryWindow::N15Click, reread, 21, 21, 3, Qt::Key_Down, 22},
        {"调整损耗数量", &BillQueryWindow::N16Click, reread, 21, 21, 3, Qt::Key_Up, 20},
        {"删除", &BillQueryWindow::SpBtDeleteClick, changed, 0, 1, 1, Qt::Key_Up, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bills->setCurrentRow(rowOf(*w, 2));
        ASSERT_TRUE(test::ProcessUntil([&] { return !lines->isHeld() && showsLinesOf(2, 3); }));
        // A menu just closed may leave the window inactive offscreen, where a desktop would not.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        DataGrid* keys = c.line ? lines : bills;
        if (c.line)
            for (int r = 0; r < w->detailRows().rowCount(); ++r)
                if (w->detailRows().integer(r, "saledetailid") == c.line)
                    lines->setCurrentRow(r);
        keys->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return keys->view()->hasFocus(); }));
        std::optional<QSignalSpy> ended;
        if (c.ended)
            ended.emplace(w, c.ended);
        if (c.command == &BillQueryWindow::SpeedButton19Click) {
            // 打印 offers the side's styles in a menu under the button; one is chosen.
            (w->*c.command)();
            auto* styles = w->findChild<QMenu*>("PM_Print");
            ASSERT_TRUE(test::ProcessUntil([&] { return styles->isVisible(); }));
            styles->actions().value(0)->trigger();
            styles->close();
            ASSERT_TRUE(test::ProcessUntil([&] { return !styles->isVisible(); }));
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        } else {
            (w->*c.command)();
        }
        EXPECT_TRUE(test::ProcessUntil([&] {
            return (!ended || ended->count() > 0) && !lines->isHeld() && !bills->isHeld() &&
                   currentBill() == (c.line ? 2 : c.current) &&
                   showsLinesOf(c.line ? 2 : c.current, c.lineCount) &&
                   (!c.line || currentLine() == c.line) &&
                   QApplication::focusWidget() == keys->view();
        })) << "bill "
            << currentBill() << ", line " << currentLine() << ", keys in "
            << (QApplication::focusWidget()
                    ? qPrintable(QApplication::focusWidget()->parentWidget()->objectName())
                    : "nothing");
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(c.line ? currentLine() : currentBill(), c.reached);
    }
}

// A command acts on the bills the list shows chosen: a right click on a bill not ticked chooses it
// alone (bill 4 clicked before stays as it was), and the voided bill stays chosen, so 反作废 and
// then 删除 act on that same middle bill; after the delete the bill below it is current and
// chosen. A right click on one of two ticked bills keeps both, and 作废 voids the two.
TEST_F(SaleQueryCommandsTest, TheMenuActsOnTheBillsTheRightClickLeavesChosen) {
    auto w = open(0);
    test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
    // Bills 4, 3 (void), 2 and 1, newest first.
    click(*w, 4);
    fromMenuOn(*w, 2, "N1");
    EXPECT_EQ(states({4, 2, 1}), (QVariantList{0, 2, 0}));
    EXPECT_EQ(tickedBills(*w), QVector<qint64>{2});
    EXPECT_EQ(currentBill(*w), 2);

    fromMenuOn(*w, 2, "N2");
    EXPECT_EQ(states({4, 2, 1}), (QVariantList{0, 0, 0}));
    EXPECT_EQ(tickedBills(*w), QVector<qint64>{2});
    EXPECT_EQ(currentBill(*w), 2);

    QSignalSpy deleted(w.get(), &BillQueryWindow::operationDone);
    QTest::mouseClick(test::Part<QPushButton>(*w, "SpBtDelete"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil([&] { return deleted.count() > 0; }));
    EXPECT_EQ(states({4, 2, 1}), (QVariantList{0, -1, 0}));
    EXPECT_EQ(rowOf(*w, 2), -1);
    EXPECT_EQ(tickedBills(*w), QVector<qint64>{1});
    EXPECT_EQ(currentBill(*w), 1);
    EXPECT_EQ(yes.texts,
              (QStringList{"是否确定作废单据？", "是否确定反作废单据？", "是否确定删除？"}))
        << "each asked once and nothing more said";

    click(*w, 4);
    click(*w, 1, Qt::ControlModifier);
    fromMenuOn(*w, 4, "N1");
    EXPECT_EQ(states({4, 3, 1}), (QVariantList{2, 2, 2}));
    EXPECT_EQ(tickedBills(*w), (QVector<qint64>{4, 1}));
    EXPECT_EQ(currentBill(*w), 4);
}

// Void, un-void, delete and export need the side's rights, each refused with its own word and
// the side's module; an empty list asks nothing.
TEST_F(SaleQueryCommandsTest, OperationsNeedTheSidesRights) {
    auto payable = open(1);
    EditSession().OperatorRole = NonAdministrator;
    EditSession().OperatorRights = QString();
    test::StoreSessionOperator();
    const QString module = QStringLiteral("应付查询");
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    payable->N1Click();
    payable->N2Click();
    payable->SpBtDeleteClick();
    payable->N18Click();
    EXPECT_EQ(boxes.texts, (QStringList{RightRefusalText(module, RightOperation::Void),
                                        RightRefusalText(module, RightOperation::Unvoid),
                                        RightRefusalText(module, RightOperation::Delete),
                                        RightRefusalText(module, RightOperation::Export)}));
    // With the right, a list emptied by the search asks nothing.
    EditSession().OperatorRights = QStringLiteral("0101905");
    test::StoreSessionOperator();
    boxes.texts.clear();
    auto* mode = payable->findChild<QComboBox*>("ComboBox1");
    mode->setCurrentIndex(1);
    payable->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("无此单"));
    QSignalSpy loaded(payable.get(), &BillQueryWindow::masterLoaded);
    payable->SpeedButton3Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    ASSERT_EQ(payable->masterRows().rowCount(), 0);
    payable->SpBtDeleteClick();
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// "导出数据" from the list's menu writes the bills ticked with the mouse and Space, and only
// those; with none ticked it says so before any dialog and writes nothing.
TEST_F(SaleQueryCommandsTest, ExportWritesTheTickedRows) {
    auto w = open(0);
    const QString file = path("bills.txt");
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    QWidget* viewport = w->masterGrid()->view()->viewport();
    auto* menu = w->findChild<QMenu*>("AutoResfreshPop1");
    // The menu opened by the desktop's menu key, which ticks nothing, and its 导出数据 clicked.
    const auto exported = [&](bool dialogExpected) {
        QFile::remove(file);
        boxes.texts.clear();
        test::FileDialogChoice choice(file, QStringLiteral("文本文件(*.txt)"));
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &key);
        EXPECT_TRUE(test::ProcessUntil([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item(*w, "N18")).center());
        EXPECT_TRUE(test::ProcessUntil([&] { return !menu->isVisible(); }));
        EXPECT_EQ(choice.chosen(), dialogExpected);
        QStringList codes;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line :
                 QString(QStringDecoder(QStringDecoder::Utf8)(f.readAll())).split("\r\n").mid(1))
                if (!line.isEmpty())
                    codes << line.section(',', 0, 0);
        return codes;
    };
    click(*w, 4);
    click(*w, 2, Qt::ControlModifier);
    EXPECT_EQ(exported(true), (QStringList{"YS-4", "YS-2"}));
    EXPECT_EQ(boxes.texts, QStringList{"导出成功！已保存到本机电脑上：" + file});
    // Space on the current bill (2) unticks it.
    QTest::keyClick(w->masterGrid()->view(), Qt::Key_Space);
    EXPECT_EQ(tickedBills(*w), QVector<qint64>{4});
    EXPECT_EQ(exported(true), QStringList{"YS-4"});
    click(*w, 4, Qt::ControlModifier);
    ASSERT_TRUE(tickedBills(*w).isEmpty());
    EXPECT_EQ(exported(false), QStringList());
    EXPECT_EQ(boxes.texts, QStringList{"请勾选您需要导出的数据！"});
    EXPECT_FALSE(QFileInfo::exists(file));
}

// 导出数据 with no bill ticked, then with one ticked onto a file that is there: each box as the
// program shows it over the window, answered by Enter.
TEST_F(SaleQueryCommandsTest, DISABLED_PrintEndsOnTheBillHandledLastDemo) {
    SetBillPrintHook([](QWidget*, const BillPrintRequest& r) {
        BillPrintResult result;
        for (const BillCommandTarget& bill : r.bills)
            result.printed << bill.billId;
        return result;
    });
    auto w = open(0);
    w->resize(900, 560);
    const QString shots = test::ShotFolder(QStringLiteral("print"));
    // Bill 4 is current with its two lines; the print of bills 2 and 1 ends on bill 2 and its
    // line.
    focus(*w, 4);
    tick(*w, {2, 1});
    w->grab().save(shots + QStringLiteral("/before.png"));
    w->PrintSelectedBills(11);
    ASSERT_TRUE(test::ProcessUntil([&] { return !w->detailGrid()->isHeld(); }));
    WaitForWorkers();
    QCoreApplication::processEvents();
    w->grab().save(shots + QStringLiteral("/after.png"));
}

TEST_F(SaleQueryCommandsTest, DISABLED_ExportBoxesDemo) {
    auto w = open(0);
    w->resize(900, 560);
    w->masterGrid()->clearSelection();
    const QString shots = test::ShotFolder(QStringLiteral("export"));
    int shown = 0;
    const MessageHandler previous = SetMessageHandler([&](const MessageRequest& request) {
        test::UiScript script([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return false;
            QPixmap shot = w->grab();
            QPainter painter(&shot);
            painter.drawPixmap(w->mapFromGlobal(box->frameGeometry().topLeft()), box->grab());
            painter.end();
            shot.save(QStringLiteral("%1/box_%2.png").arg(shots).arg(++shown));
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            return true;
        });
        return ShowStandardMessageBox(request);
    });
    const auto restore = qScopeGuard([&] { SetMessageHandler(previous); });
    w->N18Click();
    const QString file = path("bills.txt");
    QFile(file).open(QIODevice::WriteOnly);
    click(*w, 2);
    test::FileDialogChoice choice(file, QStringLiteral("文本文件(*.txt)"));
    w->N18Click();
}

} // namespace arap

#include "SaleQueryCommandsTest.moc"
