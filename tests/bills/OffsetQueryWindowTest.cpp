// The receipt and payment query and the invoice query on screen: opened from the ribbon, their
// lists with offset lines, columns, menus, rights and the commands that hand bills over.
#include "bills/BillFrameRegistry.h"
#include "bills/BillQueryHooks.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleQuery2.h"
#include "bills/SS_SaleQuery3.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/sys/Clock.h"
#include "shell/Main.h"
#include "tests/bills/OffsetQueryBills.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/DropDownEntries.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/FailureListReader.h"
#include "tests/support/GridCheckBoxes.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TreeKeys.h"
#include "tests/support/UiDriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace arap {
namespace {

const QString OffsetNonAdministrator = QStringLiteral("其他权限");

/// One of the four windows as the ribbon opens it.
struct Window {
    const char* button;
    bool invoice;
    int side;
};

std::unique_ptr<BillQueryWindow> make(const Window& w) {
    if (w.invoice)
        return std::make_unique<TFrm_SS_SaleQuery3>(nullptr, w.side);
    return std::make_unique<TFrm_SS_SaleQuery2>(nullptr, w.side);
}

class OffsetQueryWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInForMainWindow();
        const QDate today = test::DefaultTestMoment().date();
        test::SeedOffsetQueryBills(today.toString("yyyy-MM-dd"),
                                   today.addDays(-1).toString("yyyy-MM-dd"));
        db::Connection c(PoolDataDef);
        c.execute("delete from pr_printcfg");
        c.execute("insert into pr_printcfg (printcfgid,stylename,flag,curno,defaultstyle) values "
                  "(11,'应收',0,1,-1),(12,'收款',2,1,-1),(13,'付款',3,1,-1),(14,'开票',4,1,-1)");
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        SetPictureGalleryHook(nullptr);
        SetOperationLogHook(nullptr);
        SetBillPrintHook(nullptr);
        ProgramFolderTest::TearDown();
    }
    /// Shows the window and waits for its first list and the lines of its first row.
    static void showLoaded(BillQueryWindow& w) {
        QSignalSpy lines(&w, &BillQueryWindow::detailLoaded);
        QSignalSpy list(&w, &BillQueryWindow::masterLoaded);
        w.show();
        EXPECT_TRUE(test::ProcessUntil([&] { return list.count() > 0; }));
        if (w.masterRows().rowCount() > 0) {
            EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        }
    }
    /// The window of `kind`, shown with its first list and lines, and active.
    static std::unique_ptr<BillQueryWindow> openActive(const Window& kind) {
        auto w = make(kind);
        showLoaded(*w);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static QList<qint64> keys(const BillQueryWindow& w) {
        QList<qint64> list;
        for (int r = 0; r < w.masterRows().rowCount(); ++r)
            list << w.masterRows().integer(r, w.profile().masterKey);
        return list;
    }
    static int rowOf(const BillQueryWindow& w, qint64 key) { return int(keys(w).indexOf(key)); }
    static void focus(BillQueryWindow& w, qint64 key) {
        QSignalSpy lines(&w, &BillQueryWindow::detailLoaded);
        w.masterGrid()->setCurrentRow(rowOf(w, key));
        EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
    }
    static QStringList fields(const DataGrid& grid) {
        QStringList list;
        for (const GridColumnSpec& column : grid.columns())
            list << column.field + (column.visible ? "" : "(hidden)");
        return list;
    }
    std::unique_ptr<TFrm_Main> main_;
};

const Window Windows[] = {
    {"B_Y_SKCX", false, 0}, {"B_Y_FKCX", false, 1}, {"B_Y_KPCX", true, 0}, {"B_Y_SPCX", true, 1}};

} // namespace

// Each ribbon command opens its window with its caption, its date buttons (the second chosen),
// the offset lines' tab and its layouts; a second click activates it; Esc closes it and its tab.
TEST_F(OffsetQueryWindowTest, RibbonOpensEachWindowWithItsDateButtonsAndLayouts) {
    RegisterBillsWindows();
    main_ = test::StartMainWindow();
    TFrm_Main& main = *main_;
    const char* const captions[] = {"收款查询", "付款查询", "开票查询", "收票查询"};
    const char* const dates[] = {"结算", "结算", "发票", "发票"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(captions[i]);
        main.RunCommand(QString::fromLatin1(Windows[i].button));
        EXPECT_EQ(main.ActiveTabCaption(), QString::fromUtf8(captions[i]));
        auto* w = qobject_cast<BillQueryWindow*>(main.mdiArea->currentSubWindow()->widget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(w->findChild<QRadioButton*>("RadioButton1")->text(), QStringLiteral("开单"));
        auto* second = w->findChild<QRadioButton*>("RadioButton2");
        EXPECT_EQ(second->text(), QString::fromUtf8(dates[i]));
        EXPECT_TRUE(second->isChecked());
        EXPECT_EQ(w->findChild<QRadioButton*>("RadioButton3"), nullptr);
        EXPECT_EQ(w->findChild<QTabWidget*>("PageControl2")->tabText(0),
                  QStringLiteral("冲抵明细"));
        auto* modes = w->findChild<QComboBox*>("ComboBox1");
        EXPECT_EQ(modes->count(), Windows[i].invoice ? 19 : 21);
        // The search strip's boxes in their larger font; the date tree without a frame.
        for (QWidget* box : {static_cast<QWidget*>(modes), w->findChild<QWidget*>("Edit1")})
            EXPECT_EQ(box->font().pixelSize(), 15) << box->objectName().toStdString();
        EXPECT_EQ(w->findChild<QTreeWidget*>("TreeView1")->frameShape(), QFrame::NoFrame);
        QSignalSpy lines(w, &BillQueryWindow::detailLoaded);
        ASSERT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        // The factory layouts: the list with its state column, the lines with the cited bills'
        // settled amounts for receipts and payments and their invoiced amounts for invoices.
        const QStringList master = fields(*w->masterGrid());
        EXPECT_EQ(master.value(0), QStringLiteral("billcode"));
        EXPECT_TRUE(master.contains("billstate"));
        EXPECT_TRUE(master.contains(Windows[i].invoice ? "fplb_no" : "bank_no"));
        const QStringList lineFields = fields(*w->detailGrid());
        const QStringList amounts = Windows[i].invoice ? QStringList{"by_p_y_amt", "by_p_w_amt"}
                                                       : QStringList{"by_j_y_amt", "by_j_w_amt"};
        for (const QString& field : amounts)
            EXPECT_TRUE(lineFields.contains(field)) << field.toStdString();
        EXPECT_EQ(w->detailFieldList(),
                  Windows[i].invoice ? InvoiceDetailView.fields : ChargeDetailView.fields);
    }
    main.RunCommand(QStringLiteral("B_Y_SKCX"));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("收款查询"));
    EXPECT_EQ(main.TabCaptions().size(), 5);
    auto* query = main.mdiArea->currentSubWindow()->widget();
    qobject_cast<BillQueryWindow*>(query)->masterGrid()->setFocus();
    QTest::keyClick(qobject_cast<BillQueryWindow*>(query)->masterGrid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.TabCaptions().contains(QStringLiteral("收款查询")));
    EXPECT_EQ(main.TabCaptions().size(), 4);
}

// Today's bills of the side by the second date, newest first, with the void one struck out by
// the hidden state column; the lines of the focused bill; the offset-bill search.
TEST_F(OffsetQueryWindowTest, ListsTodaysBillsWithOffsetLinesAndSearchesByOffsetBill) {
    db::Connection c(PoolDataDef);
    // A layout without a state column: the list keeps one hidden for the cell rule.
    c.execute("insert into aa_stafflvcfg (staffid,gridname,m_colno,m_showflag,s_truecolname,"
              "m_colcaption,m_colwidth,d_colproperties,d_decimalplaces,d_coldisplayformat) values "
              "(1,'收款查询主项',1,1,'billcode','编号',100,0,0,'x'),"
              "(1,'收款查询主项',2,1,'t_amt','金额',80,4,2,'#.####')");
    for (const Window& kind : Windows) {
        SCOPED_TRACE(kind.button);
        auto w = make(kind);
        showLoaded(*w);
        EXPECT_EQ(keys(*w), kind.side == 0 ? (QList<qint64>{3, 1}) : (QList<qint64>{6, 5}));
        if (kind.side != 0)
            continue;
        const QStringList master = fields(*w->masterGrid());
        if (!kind.invoice)
            EXPECT_EQ(master, (QStringList{"billcode", "t_amt", "billstate(hidden)"}));
        else
            EXPECT_EQ(master.count("billstate"), 1);
        // The void bill: every cell struck out, the hidden column included in what it reads.
        GridCellStyle style;
        GridCellContext cell;
        cell.table = &w->masterRows();
        cell.tableRow = rowOf(*w, 3);
        cell.columns = &w->masterGrid()->columns();
        cell.field = QStringLiteral("billcode");
        cell.valueText = QStringLiteral("SK-0003");
        w->profile().masterCellRule(cell, style);
        EXPECT_TRUE(style.strikeOut);
        EXPECT_EQ(w->detailRows().rowCount(), 0);
        focus(*w, 1);
        ASSERT_EQ(w->detailRows().rowCount(), 2);
        EXPECT_EQ(w->detailRows().text(1, "by_billcode"), QStringLiteral("YS-5%_2"));

        auto* mode = w->findChild<QComboBox*>("ComboBox1");
        mode->setCurrentIndex(mode->count() - 2);
        w->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("5%_"));
        QSignalSpy loaded(w.get(), &BillQueryWindow::masterLoaded);
        w->SpeedButton3Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
        EXPECT_EQ(keys(*w), QList<qint64>{1});
        // "显示全部" drops the search at once.
        mode->setCurrentIndex(mode->count() - 1);
        w->ComboBox1Change();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 1; }));
        EXPECT_EQ(keys(*w), (QList<qint64>{3, 1}));
    }
}

// In every window the keys only move the date tree's mark; 刷新 then lists the node marked.
TEST_F(OffsetQueryWindowTest, TheKeysMarkADateNodeForTheNextLoad) {
    for (const Window& kind : Windows) {
        SCOPED_TRACE(kind.button);
        auto w = openActive(kind);
        auto* tree = w->findChild<QTreeWidget*>("TreeView1");
        tree->setFocus();
        const QList<qint64> today = keys(*w);
        test::MarkTreeByKeys(*tree, *w, &BillQueryWindow::masterLoaded,
                             {{Qt::Key_Home, "全部"}, {Qt::Key_Down, "今日"}, {Qt::Key_Down, "昨日"}});
        EXPECT_EQ(keys(*w), today);
        QSignalSpy loaded(w.get(), &BillQueryWindow::masterLoaded);
        w->Refresh1Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
        EXPECT_EQ(keys(*w), kind.side == 0 ? QList<qint64>{2} : QList<qint64>{});
    }
}

// The search bar by the keys: Enter in the field list hands the keys to the text box; a field
// chosen from the open list does too and loads nothing; Enter in the text box searches.
TEST_F(OffsetQueryWindowTest, TheSearchBarByTheKeys) {
    for (const Window& kind : {Windows[0], Windows[2]}) {
        SCOPED_TRACE(kind.button);
        auto w = openActive(kind);
        auto* mode = w->findChild<QComboBox*>("ComboBox1");
        auto* text = w->findChild<QLineEdit*>("Edit1");
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), text);

        QSignalSpy loaded(w.get(), &BillQueryWindow::masterLoaded);
        mode->setFocus();
        mode->showPopup();
        QTest::keyClick(mode->view(), Qt::Key_Down);
        QTest::keyClick(mode->view(), Qt::Key_Return);
        EXPECT_EQ(mode->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), text);
        WaitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded.count(), 0);

        QTest::keyClicks(text, QStringLiteral("0001"));
        QTest::keyClick(text, Qt::Key_Return);
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
        EXPECT_EQ(keys(*w), QList<qint64>{1});
    }
}

// The search strip's commands stand 90 by 36, and each search mode in the drop-down 24 high,
// written whole, in each of the four windows.
TEST_F(OffsetQueryWindowTest, TheSearchStripsCommandsAndModesKeepTheirSizes) {
    for (const Window& kind : Windows) {
        SCOPED_TRACE(kind.button);
        auto w = openActive(kind);
        for (const char* name : {"SpeedButton3", "SpBtDelete", "SpeedButton19", "SpBtClose"}) {
            if (auto* command = w->findChild<QPushButton*>(name)) {
                EXPECT_EQ(command->size(), QSize(90, 36)) << name;
            }
        }
        auto* modes = w->findChild<QComboBox*>("ComboBox1");
        QStringList expected;
        for (int row = 0; row < modes->count(); ++row)
            expected << modes->itemText(row) + QStringLiteral(" 24");
        EXPECT_EQ(test::DrawnDropDownEntries(*modes), expected);
    }
}

// The bill list ticks bills by their check boxes and ticks every bill from its corner; the offset
// lines show no check box: a click where one would be makes its line the one chosen, and the
// corner ticks nothing.
TEST_F(OffsetQueryWindowTest, TheLinesShowNoCheckBoxes) {
    for (const Window& kind : Windows) {
        SCOPED_TRACE(kind.button);
        auto w = make(kind);
        showLoaded(*w);
        DataGrid& list = *w->masterGrid();
        DataGrid& lines = *w->detailGrid();
        EXPECT_TRUE(list.checkBoxSelection());
        EXPECT_FALSE(lines.checkBoxSelection());
        if (kind.side != 0)
            continue;
        focus(*w, 1);
        ASSERT_EQ(w->detailRows().rowCount(), 2);
        test::ClickRowCheckBox(lines, 0);
        test::ClickRowCheckBox(lines, 1);
        EXPECT_EQ(lines.selectedRows(), QVector<int>{1});
        test::ClickIndicatorCorner(lines);
        EXPECT_EQ(lines.selectedRows(), QVector<int>{1});
        test::ClickIndicatorCorner(list);
        EXPECT_EQ(list.selectedRowCount(), w->masterRows().rowCount());
    }
}

// The menus each window has under their names; the invoice query has no printing at all.
TEST_F(OffsetQueryWindowTest, MenusAndPrintingPerKind) {
    SetBillPrintHook([](QWidget*, const BillPrintRequest&) { return BillPrintResult{}; });
    SetPictureGalleryHook([](QWidget*, const BillCommandTarget&) {});
    SetOperationLogHook([](QWidget*, const BillCommandTarget&) {});
    for (const Window& kind : Windows) {
        SCOPED_TRACE(kind.button);
        auto w = make(kind);
        showLoaded(*w);
        QStringList items;
        for (QAction* a : w->findChild<QMenu*>("AutoResfreshPop1")->actions())
            if (!a->isSeparator())
                items << a->objectName() + ' ' + a->text();
        if (kind.invoice)
            EXPECT_EQ(items,
                      (QStringList{"Refresh1 刷新", "N1 作废", "N2 反作废", "N8 修改单据",
                                   "N4 图文管理", "N9 操作日志", "N6 导出数据", "N5 表格列配置"}));
        else
            EXPECT_EQ(items, (QStringList{"Refresh1 刷新", "N1 作废", "N2 反作废", "N8 修改单据",
                                          "N6 图文管理", "N9 操作日志", "N7 导出数据",
                                          "N11 导出打印图片", "N5 表格列配置"}));
        QStringList lineItems;
        for (QAction* a : w->findChild<QMenu*>("DetailPop1")->actions())
            lineItems << a->objectName();
        EXPECT_EQ(lineItems, QStringList{"MenuItem1"});
        EXPECT_EQ(w->findChild<QPushButton*>("SpeedButton19") != nullptr, !kind.invoice);
        auto* styles = w->findChild<QMenu*>("PM_Print");
        ASSERT_NE(styles, nullptr);
        w->SpeedButton19Click();
        QStringList offered;
        for (QAction* a : styles->actions())
            offered << a->text();
        styles->close();
        // Receipt styles on the receipt side, payment styles on the payment side.
        if (kind.invoice)
            EXPECT_TRUE(offered.isEmpty());
        else
            EXPECT_EQ(offered, QStringList{kind.side == 0 ? "收款" : "付款"});
    }
}

// Void, un-void, delete, export and print need the rights of the window's own module, each
// refused with the window's caption; a receipt right never opens an invoice command.
TEST_F(OffsetQueryWindowTest, CommandsNeedTheirWindowsRights) {
    struct Case {
        Window kind;
        const char* caption;
        const char* foreignRights; ///< rights of the other kind's module, all five
    } cases[] = {
        {Windows[0], "收款查询", "0101705-0101706-0101707-0101708-0101709-0102105"},
        {Windows[1], "付款查询", "0101505-0101506-0101507-0101508-0101509-0102305"},
        {Windows[2], "开票查询", "0101505-0101506-0101507-0101508-0101509-0102305"},
        {Windows[3], "收票查询", "0102105-0102106-0102107-0102108-0102109-0101705"},
    };
    SetBillPrintHook([](QWidget*, const BillPrintRequest&) { return BillPrintResult{}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto w = make(c.kind);
        showLoaded(*w);
        EditSession().OperatorRole = OffsetNonAdministrator;
        EditSession().OperatorRights = QString::fromLatin1(c.foreignRights);
        test::StoreSessionOperator();
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        w->N1Click();
        w->N2Click();
        w->SpBtDeleteClick();
        w->N18Click();
        w->SpeedButton19Click();
        w->N11Click();
        const QString module = QString::fromUtf8(c.caption);
        QStringList expected{RightRefusalText(module, RightOperation::Void),
                             RightRefusalText(module, RightOperation::Unvoid),
                             RightRefusalText(module, RightOperation::Delete),
                             RightRefusalText(module, RightOperation::Export)};
        if (!c.kind.invoice)
            expected << RightRefusalText(module, RightOperation::Print)
                     << RightRefusalText(module, RightOperation::Print);
        EXPECT_EQ(boxes.texts, expected);
        EXPECT_TRUE(boxes.texts.value(0).contains(module + "中添加【作废】权限"));
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
    }
}

// Void, un-void and delete go to the bill operations of the window's kind: the bill's own table
// changes, the log row carries the kind's flag and word, a void bill cannot be deleted.
TEST_F(OffsetQueryWindowTest, OperationsActOnTheKindsOwnBills) {
    struct Case {
        Window kind;
        const char* table;
        const char* key;
        int logFlag;
        const char* word;
    } cases[] = {{Windows[0], "ss_charge", "chargeid", 1, "【作废】收款单"},
                 {Windows[2], "ss_invoice", "invoiceid", 2, "【作废】开票单"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto w = make(c.kind);
        showLoaded(*w);
        ASSERT_EQ(keys(*w), (QList<qint64>{3, 1}));
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::FailureListReader failures;
        const auto run = [&](void (BillQueryWindow::*command)(),
                             std::initializer_list<qint64> ticked) {
            w->masterGrid()->clearSelection();
            for (qint64 key : ticked)
                w->masterGrid()->setRowSelected(rowOf(*w, key), true);
            QSignalSpy done(w.get(), &BillQueryWindow::operationDone);
            (w.get()->*command)();
            EXPECT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
        };
        // Nothing ticked: asked all the same, and 是 runs the walk behind the wait box, doing
        // nothing and listing nothing.
        run(&BillQueryWindow::N1Click, {});
        EXPECT_EQ(boxes.texts, QStringList{"是否确定作废单据？"});
        EXPECT_TRUE(failures.text.isEmpty());
        EXPECT_EQ(w->masterRows().integer(rowOf(*w, 1), "billstate"), 0);
        run(&BillQueryWindow::N1Click, {1});
        EXPECT_EQ(w->masterRows().integer(rowOf(*w, 1), "billstate"), 2);
        db::Connection db(PoolDataDef);
        EXPECT_EQ(db.scalar(QStringLiteral("select billstate from %1 where %2=1")
                                .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key)))
                      .toInt(),
                  2);
        EXPECT_EQ(db.scalar("select opcontent from xt_log where billid=1 and logflag=" +
                            QString::number(c.logFlag))
                      .toString(),
                  QString::fromUtf8(c.word));
        run(&BillQueryWindow::SpBtDeleteClick, {3, 1});
        EXPECT_EQ(
            failures.text.remove('\r').trimmed(),
            QStringLiteral("序号2：单据状态已改变或已删除！\n序号1：单据状态已改变或已删除！"));
        run(&BillQueryWindow::N2Click, {1});
        run(&BillQueryWindow::SpBtDeleteClick, {1});
        EXPECT_EQ(keys(*w), QList<qint64>{3});
    }
}

// The bill windows of other areas get the focused bill under the kind's gallery and log kinds;
// printing hands the ticked receipts over under the side's print-style kind.
TEST_F(OffsetQueryWindowTest, HookedWindowsGetTheKindsOfTheBill) {
    QVector<BillCommandTarget> gallery, log;
    QVector<BillPrintRequest> prints;
    SetPictureGalleryHook([&](QWidget*, const BillCommandTarget& t) { gallery << t; });
    SetOperationLogHook([&](QWidget*, const BillCommandTarget& t) { log << t; });
    SetBillPrintHook([&](QWidget*, const BillPrintRequest& r) {
        prints << r;
        return BillPrintResult{};
    });
    const int galleryKinds[] = {4, 5, 6, 7};
    const int logFlags[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(Windows[i].button);
        gallery.clear(), log.clear(), prints.clear();
        auto w = make(Windows[i]);
        showLoaded(*w);
        const qint64 focused = Windows[i].side == 0 ? 3 : 6;
        w->N17Click();
        w->N9Click();
        ASSERT_EQ(gallery.size(), 1);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(std::tie(gallery[0].referBillType, gallery[0].billId, gallery[0].side),
                  std::tuple(galleryKinds[i], focused, Windows[i].side));
        EXPECT_EQ(std::tie(log[0].referBillType, log[0].billId), std::tuple(logFlags[i], focused));
        w->masterGrid()->setRowSelected(0, true);
        w->PrintSelectedBills(12);
        w->N11Click();
        if (Windows[i].invoice) {
            EXPECT_TRUE(prints.isEmpty());
            continue;
        }
        ASSERT_EQ(prints.size(), 2);
        EXPECT_EQ(prints[0].styleFlag, Windows[i].side + 2);
        EXPECT_EQ(prints[0].bills.value(0).billId, focused);
        EXPECT_EQ(prints[1].mode, 1);
    }
}

// "修改单据" opens the host with the bill's kind: `billtype` + 2 for receipts and payments,
// + 4 for invoices; whatever the host throws is shown, not left to the event loop.
TEST_F(OffsetQueryWindowTest, EditOpensTheHostWithTheBillsKind) {
    for (int kind = 2; kind <= 5; ++kind)
        RegisterBillFrame(kind, [kind](int, QWidget*) -> BillFrame* {
            throw std::runtime_error("kind " + std::to_string(kind));
        });
    const char* const expected[] = {"kind 2", "kind 3", "kind 4", "kind 5"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(Windows[i].button);
        auto w = make(Windows[i]);
        showLoaded(*w);
        test::MessageBoxAnswerer boxes;
        QSignalSpy done(w.get(), &BillQueryWindow::commandDone);
        w->N8Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(QString::fromLatin1(expected[i])))
            << boxes.texts[0].toStdString();
        // Logged under the window's own catch site.
        const QString site = Windows[i].invoice ? "[ss_salequery3_10001]" : "[ss_salequery2_10001]";
        EXPECT_TRUE(test::ErrorLogLines().join('\n').contains(site + " [0_-1_0] " +
                                                              QString::fromLatin1(expected[i])));
    }
    RegisterBillsWindows();
}

// A double click on the bill list opens its current bill, on a row as beside the rows below the
// last one; on a list without bills it opens nothing.
TEST_F(OffsetQueryWindowTest, ADoubleClickAnywhereOnTheListOpensTheCurrentBill) {
    RegisterBillFrame(2, [](int, QWidget*) -> BillFrame* { throw std::runtime_error("opened"); });
    auto w = make(Windows[0]);
    showLoaded(*w);
    QTableView* view = w->masterGrid()->view();
    const QPoint onRow = view->visualRect(view->model()->index(1, 1)).center();
    const QPoint beside(onRow.x(), view->viewport()->height() - 5);
    ASSERT_FALSE(view->indexAt(beside).isValid());
    test::MessageBoxAnswerer boxes;
    QSignalSpy done(w.get(), &BillQueryWindow::commandDone);
    for (const QPoint& at : {onRow, beside}) {
        SCOPED_TRACE(at.y() == beside.y() ? "beside the rows" : "on a row");
        const qsizetype before = done.count();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > before; }));
        EXPECT_EQ(w->masterGrid()->currentRow(), rowOf(*w, 1));
    }
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].contains(QStringLiteral("opened"))) << boxes.texts[1].toStdString();

    w->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    w->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("无此单"));
    QSignalSpy loaded(w.get(), &BillQueryWindow::masterLoaded);
    w->SpeedButton3Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    ASSERT_EQ(w->masterRows().rowCount(), 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    WaitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(done.count(), 2);
    EXPECT_EQ(boxes.texts.size(), 2);
    RegisterBillsWindows();
}

// Pictures of the receipt query and of the invoices-received query with offset lines and a
// void bill, saved into $ARAP_SHOT_DIR when it is set.
TEST_F(OffsetQueryWindowTest, Pictures) {
    const QString folder = qEnvironmentVariable("ARAP_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARAP_SHOT_DIR not set";
    db::Connection c(PoolDataDef);
    c.execute("update ss_invoice set billstate=2,zf_name='王五' where invoiceid=6");
    for (const auto& [kind, name] : {std::pair(Windows[0], "receipt_query.png"),
                                     std::pair(Windows[3], "invoice_received_query.png")}) {
        auto w = make(kind);
        w->resize(1180, 560);
        showLoaded(*w);
        focus(*w, kind.side == 0 ? 1 : 5);
        w->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
}

} // namespace arap
