// The receivable and payable query window: opened from the ribbon, its loads, paging, search,
// void and delete on ticked bills with the failure list, and the lines of the focused bill.
#include "app/ui/WaitBox.h"
#include "bills/BillQueryHooks.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleQuery1.h"
#include "bills/SS_SaleQuery2.h"
#include "bills/SS_SaleQuery3.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "shell/Main.h"
#include "tests/bills/SaleQueryBills.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/FailureListReader.h"
#include "tests/support/GridCheckBoxes.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RingInSight.h"
#include "tests/support/TreeKeys.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace arap {
namespace {

class SaleQueryWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInForMainWindow();
        EditSession().PageSize = 2;
        RegisterBillsWindows();
        test::SeedQueryBills("(saleid,billcode,billtype,billstate,companyid,billdate,actdate,t_amt,"
                             "j_w_amt) values "
                             "(1,'YS-1',0,0,7,'2020-01-01','2020-01-01',10,10),"
                             "(2,'YS-2',0,0,7,'%1','%1',20,20),"
                             "(3,'YS-3',0,2,7,'%1','%1',30,30),"
                             "(4,'YS-4',0,0,7,'%1','%1',40,40),"
                             "(5,'YF-5',1,0,8,'%1','%1',50,50)",
                             "(60,4,'螺丝',2,12.5,25),(61,4,'螺母',1,15,15),(62,2,'垫片',4,5,20)");
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static void waitFor(BillQueryWindow& w, void (BillQueryWindow::*signal)(),
                        const std::function<void()>& go) {
        QSignalSpy spy(&w, signal);
        go();
        EXPECT_TRUE(test::ProcessUntil([&] { return spy.count() > 0; }));
    }
    /// Shows the window and waits for its first list and the lines of its first row.
    static void showLoaded(BillQueryWindow& w) {
        QSignalSpy lines(&w, &BillQueryWindow::detailLoaded);
        waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.show(); });
        if (w.masterRows().rowCount() > 0) {
            EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        }
    }
    static QList<qint64> keys(const BillQueryWindow& w) {
        QList<qint64> list;
        for (int r = 0; r < w.masterRows().rowCount(); ++r)
            list << w.masterRows().integer(r, "saleid");
        return list;
    }
    static QStringList status(const BillQueryWindow& w) {
        QStringList texts;
        for (QLabel* label : w.findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    std::unique_ptr<TFrm_Main> main_;
};

} // namespace

// 应收查询 and 应付查询 open their windows; a second click activates the open one; Esc closes a
// window with its tab.
TEST_F(SaleQueryWindowTest, RibbonOpensActivatesAndEscCloses) {
    main_ = test::StartMainWindow();
    TFrm_Main& main = *main_;
    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    main.RunCommand(QStringLiteral("B_Y_YFCX"));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应付查询"));
    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收查询"));
    EXPECT_EQ(main.TabCaptions(), (QStringList{NavigationCaption, QStringLiteral("应收查询"),
                                               QStringLiteral("应付查询")}));
    auto* query = qobject_cast<TFrm_SS_SaleQuery1*>(main.mdiArea->currentSubWindow()->widget());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->profile().side, 0);
    // The receivable query's search boxes keep the window's font and its date tree its frame.
    EXPECT_EQ(query->findChild<QLineEdit*>("Edit1")->font(), query->font());
    EXPECT_NE(query->findChild<QTreeWidget*>("TreeView1")->frameShape(), QFrame::NoFrame);
    WaitForWorkers();
    test::ProcessUntil([&] { return !keys(*query).isEmpty(); });
    query->masterGrid()->setFocus();
    QTest::keyClick(query->masterGrid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.TabCaptions(), (QStringList{NavigationCaption, QStringLiteral("应付查询")}));
}

// Shift+F10 with the keys in the bill list or in its lines opens that grid's context menu, as the
// Menu key does, at the current row.
TEST_F(SaleQueryWindowTest, ShiftF10OpensTheGridsContextMenu) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const std::pair<DataGrid*, const char*> grids[] = {{w.masterGrid(), "AutoResfreshPop1"},
                                                       {w.detailGrid(), "DetailPop1"}};
    for (const auto& [grid, menuName] : grids) {
        SCOPED_TRACE(menuName);
        grid->setCurrentRow(0);
        grid->setFocus();
        ASSERT_TRUE(grid->view()->hasFocus());
        auto* menu = w.findChild<QMenu*>(QLatin1String(menuName));
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(test::ProcessUntil([&] { return menu->isVisible(); }));
        QTableView* view = grid->view();
        const QRect row = view->visualRect(view->currentIndex());
        EXPECT_TRUE(QRect(view->viewport()->mapToGlobal(row.topLeft()), row.size())
                        .adjusted(-40, -40, 40, 40)
                        .contains(menu->pos()))
            << menu->pos().x() << "," << menu->pos().y();
        menu->close();
        ASSERT_TRUE(test::ProcessUntil([&] { return !menu->isVisible(); }));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // F10 alone opens no menu.
    w.masterGrid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_FALSE(w.findChild<QMenu*>(QStringLiteral("AutoResfreshPop1"))->isVisible());
}

// The first list is today's bills of the side by posting date, newest first, paged; the paging
// buttons follow the pages; "全部" in the tree and a search change what is listed; the focused
// bill's lines load with the layout's columns.
TEST_F(SaleQueryWindowTest, ListsPagesSearchesAndShowsLines) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    EXPECT_EQ(keys(w), (QList<qint64>{4, 3}));
    EXPECT_EQ(status(w), (QStringList{"总记录：3", "总页数：2", "当前页：1"}));
    auto* next = w.findChild<QPushButton*>("SpBtNext");
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("SpBtPrior")->isEnabled());
    EXPECT_TRUE(w.detailFieldList().startsWith("saleid,saledetailid"));
    ASSERT_EQ(w.detailRows().rowCount(), 2);
    EXPECT_EQ(w.detailRows().text(0, "name"), QStringLiteral("螺丝"));

    waitFor(w, &BillQueryWindow::masterLoaded, [&] { next->click(); });
    EXPECT_EQ(keys(w), (QList<qint64>{2}));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>("SpBtFirst")->isEnabled());

    // The root lists every bill of the side; a search then narrows it.
    auto* tree = w.findChild<QTreeWidget*>("TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.TreeView1Click(); });
    EXPECT_EQ(status(w).value(0), QStringLiteral("总记录：4"));
    w.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    w.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("S-1"));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpeedButton3Click(); });
    EXPECT_EQ(keys(w), (QList<qint64>{1}));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpBtAllClick(); });
    EXPECT_EQ(keys(w), (QList<qint64>{1}));
    EXPECT_FALSE(w.findChild<QPushButton*>("SpBtAll")->isEnabled());
}

// Each query window opens with its designed panes: the date side as wide as designed (195 in the
// receivable and payable query, 160 in the receipt and invoice queries), its tree filling its tab
// above the date buttons' strip 30 high, the search strip 60 high and the lines' tab 204 high, which keeps that height
// when the window is made smaller; inside their tab the lines' grid draws no frame of its own,
// while the bill list keeps its frame; the five paging commands share 242 pixels.
TEST_F(SaleQueryWindowTest, EachQueryOpensWithItsDesignedPanes) {
    struct Kind {
        const char* caption;
        std::function<std::unique_ptr<BillQueryWindow>()> make;
        int sideWidth;
    };
    const Kind kinds[] = {
        {"应收查询", [] { return std::make_unique<TFrm_SS_SaleQuery1>(nullptr, 0); }, 195},
        {"付款查询", [] { return std::make_unique<TFrm_SS_SaleQuery2>(nullptr, 1); }, 160},
        {"开票查询", [] { return std::make_unique<TFrm_SS_SaleQuery3>(nullptr, 0); }, 160},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.caption);
        std::unique_ptr<BillQueryWindow> w = kind.make();
        w->resize(1180, 619);
        showLoaded(*w);
        auto* side = w->findChild<QWidget*>("PageControl1");
        auto* tree = w->findChild<QTreeWidget*>("TreeView1");
        auto* lines = w->findChild<QWidget*>("PageControl2");
        ASSERT_TRUE(side && tree && lines);
        EXPECT_EQ(side->width(), kind.sideWidth);
        auto* strip = w->findChild<QWidget*>("Panel3");
        auto* dateButtons = w->findChild<QWidget*>("Panel9");
        EXPECT_EQ(strip ? strip->height() : 0, 60);
        EXPECT_EQ(dateButtons ? dateButtons->height() : 0, 30);
        EXPECT_EQ(tree->geometry(), QRect(0, 0, tree->parentWidget()->width(),
                                          dateButtons ? dateButtons->y() : 0));
        EXPECT_EQ(lines->height(), 204);
        EXPECT_EQ(w->detailGrid()->view()->frameShape(), QFrame::NoFrame);
        EXPECT_NE(w->masterGrid()->view()->frameShape(), QFrame::NoFrame);
        int paging = 0;
        for (const char* name : {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"})
            paging += w->findChild<QPushButton*>(name)->width();
        EXPECT_LE(paging, 242);
        w->resize(835, 500);
        QApplication::processEvents();
        EXPECT_EQ(lines->height(), 204);
        EXPECT_GT(w->masterGrid()->height(), lines->height() / 2);
    }
}

// While a bill's lines load, the sector ring turns, in sight, over the middle of the lines'
// grid, which stays the middle as the window's size changes; it goes, still, once they are in.
TEST_F(SaleQueryWindowTest, TheLinesTurnTheirIndicatorInTheMiddleOfTheirGrid) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    w.resize(1000, 600);
    showLoaded(w);
    auto* ring = test::Part<WaitActivityIndicator>(w, "AID_Detail1");
    EXPECT_FALSE(ring->isVisible());
    for (const QSize size : {QSize(1000, 600), QSize(835, 500)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QApplication::processEvents();
        QSignalSpy lines(&w, &BillQueryWindow::detailLoaded);
        w.masterGrid()->setCurrentRow(w.masterGrid()->currentRow() == 0 ? 1 : 0);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_TRUE(ring->animating());
        EXPECT_GT(test::RingPixelsInSight(*ring), 20);
        EXPECT_EQ(ring->parentWidget(), w.detailGrid());
        EXPECT_LE((ring->geometry().center() - w.detailGrid()->rect().center()).manhattanLength(),
                  1);
        ASSERT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        EXPECT_FALSE(ring->isVisible());
        EXPECT_FALSE(ring->animating());
    }
}

// A list that replaces the one shown (a search over the pager's 全部) lets go of the rows it
// replaces on a worker: freeing hundreds of thousands of them held the window before its new
// rows and the current bill's lines. The last reference to a value of the old list is followed
// to the thread that frees it.
TEST_F(SaleQueryWindowTest, ASearchFreesTheRowsItReplacesOffTheWindowsThread) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpBtAllClick(); });
    ASSERT_GT(w.masterRows().rowCount(), 0);
    std::atomic<QThread*> freedOn = nullptr;
    {
        const std::shared_ptr<int> probe(new int(0), [&freedOn](int* value) {
            freedOn = QThread::currentThread();
            delete value;
        });
        const_cast<MemTable&>(w.masterRows()).setValue(0, "m_remark", QVariant::fromValue(probe));
    }
    w.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("YS-2"));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpeedButton3Click(); });
    EXPECT_EQ(keys(w), (QList<qint64>{2}));
    ASSERT_TRUE(test::ProcessUntil([&] { return freedOn.load() != nullptr; }));
    EXPECT_NE(freedOn.load(), QCoreApplication::instance()->thread());
}

// The bill list and the product lines both tick their rows by the rows' check boxes; only the
// bill list ticks every row from its corner, whose box the lines do not show.
TEST_F(SaleQueryWindowTest, OnlyTheBillListTicksEveryRowFromItsCorner) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    ASSERT_EQ(w.detailRows().rowCount(), 2);
    DataGrid& lines = *w.detailGrid();
    lines.clearSelection();
    test::ClickRowCheckBox(lines, 0);
    test::ClickRowCheckBox(lines, 1);
    EXPECT_EQ(lines.selectedRows(), (QVector<int>{0, 1}));
    test::ClickRowCheckBox(lines, 0);
    EXPECT_EQ(lines.selectedRows(), QVector<int>{1});
    test::ClickIndicatorCorner(lines);
    EXPECT_EQ(lines.selectedRows(), QVector<int>{1});
    DataGrid& list = *w.masterGrid();
    test::ClickIndicatorCorner(list);
    EXPECT_EQ(list.selectedRowCount(), w.masterRows().rowCount());
}

// The keys move the date tree's mark and load nothing, Enter neither, and the tree keeps them;
// the next load of any kind (刷新, the search, a page) lists the node marked, the search still in
// force. A click on the marked node lists it again from the first page, dropping the search while
// its text stays in the box, and the list then takes the keys.
TEST_F(SaleQueryWindowTest, TheKeysMarkADateNodeForTheNextLoad) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* tree = w.findChild<QTreeWidget*>("TreeView1");
    tree->setFocus();
    ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("今日"));
    test::MarkTreeByKeys(*tree, w, &BillQueryWindow::masterLoaded,
                         {{Qt::Key_End, "已作废"},
                          {Qt::Key_Home, "全部"},
                          {Qt::Key_Down, "今日"},
                          {Qt::Key_Down, "昨日"},
                          {Qt::Key_Return, "昨日"}});
    EXPECT_EQ(status(w).value(0), QStringLiteral("总记录：3"));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.Refresh1Click(); });
    EXPECT_EQ(status(w).value(0), QStringLiteral("总记录：0"));

    tree->setFocus();
    test::MarkTreeByKeys(*tree, w, &BillQueryWindow::masterLoaded, {{Qt::Key_Home, "全部"}});
    w.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    w.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("S-1"));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpeedButton3Click(); });
    ASSERT_EQ(keys(w), (QList<qint64>{1}));
    tree->setFocus();
    test::MarkTreeByKeys(*tree, w, &BillQueryWindow::masterLoaded, {{Qt::Key_Down, "今日"}});
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpBtAllClick(); });
    EXPECT_EQ(status(w).value(0), QStringLiteral("总记录：0"));

    QTreeWidgetItem* today = tree->currentItem();
    waitFor(w, &BillQueryWindow::masterLoaded, [&] {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(today).center());
    });
    EXPECT_EQ(status(w), (QStringList{"总记录：3", "总页数：2", "当前页：1"}));
    EXPECT_EQ(w.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("S-1"));
    EXPECT_EQ(QApplication::focusWidget(), w.masterGrid()->view());
}

// A right press on a node of the date tree lists its bills, as a click does: the node marked is
// the one listed, and 查询 then reads the bills of that node.
TEST_F(SaleQueryWindowTest, ARightPressOnADateNodeListsIt) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* tree = w.findChild<QTreeWidget*>("TreeView1");
    ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("今日"));
    ASSERT_EQ(status(w).value(0), QStringLiteral("总记录：3"));
    QTreeWidgetItem* everything = tree->topLevelItem(0);
    const struct {
        const char* node;
        const char* total;
    } presses[] = {{"今年", "总记录：3"}, {"昨日", "总记录：0"}, {"已作废", "总记录：1"}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.node);
        QTreeWidgetItem* node = nullptr;
        for (int i = 0; i < everything->childCount(); ++i)
            if (everything->child(i)->text(0) == QString::fromUtf8(press.node))
                node = everything->child(i);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(test::RightClickNode(*tree, node, w, &BillQueryWindow::masterLoaded));
        EXPECT_EQ(tree->currentItem(), node);
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{node});
        EXPECT_EQ(status(w).value(0), QString::fromUtf8(press.total));
    }
    EXPECT_EQ(keys(w), (QList<qint64>{3}));
    waitFor(w, &BillQueryWindow::masterLoaded,
            [&] { QTest::mouseClick(w.findChild<QPushButton*>("SpeedButton3"), Qt::LeftButton); });
    EXPECT_EQ(keys(w), (QList<qint64>{3}));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("已作废"));
}

// Ctrl+Tab in a query's list goes to the next tab, and Ctrl+Shift+Tab back: the keys are in the
// list again, where F5 reads it again.
TEST_F(SaleQueryWindowTest, BackOnAQueryByCtrlTabTheKeysAreInItsList) {
    main_ = test::StartMainWindow();
    TFrm_Main& main = *main_;
    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    auto* receivable = qobject_cast<BillQueryWindow*>(main.mdiArea->currentSubWindow()->widget());
    ASSERT_TRUE(test::ProcessUntil([&] { return !keys(*receivable).isEmpty(); }));
    main.RunCommand(QStringLiteral("B_Y_YFCX"));
    auto* payable = qobject_cast<BillQueryWindow*>(main.mdiArea->currentSubWindow()->widget());
    ASSERT_TRUE(test::ProcessUntil([&] { return !keys(*payable).isEmpty(); }));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(main.ActivateChild(QStringLiteral("应收查询")));
    receivable->masterGrid()->setFocus();
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return QApplication::focusWidget() == receivable->masterGrid()->view(); }));
    const auto ctrlTab = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    };
    ctrlTab(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(test::ProcessUntil([&] { return main.ActiveTabCaption() == "应付查询"; }));
    ctrlTab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(test::ProcessUntil([&] { return main.ActiveTabCaption() == "应收查询"; }));
    EXPECT_TRUE(test::ProcessUntil(
        [&] { return QApplication::focusWidget() == receivable->masterGrid()->view(); }));
    waitFor(*receivable, &BillQueryWindow::masterLoaded,
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); });
}

// The flat buttons of the search strip show that they have the keys.
TEST_F(SaleQueryWindowTest, TheFlatButtonWithTheKeysIsMarked) {
    // 打印 is in use once printing fills its entry.
    SetBillPrintHook([](QWidget*, const BillPrintRequest&) { return BillPrintResult{}; });
    const auto unhook = qScopeGuard([] { SetBillPrintHook(nullptr); });
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const char* name : {"SpeedButton3", "SpBtDelete", "SpeedButton19", "SpBtClose"}) {
        SCOPED_TRACE(name);
        auto* button = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isFlat());
        w.masterGrid()->setFocus();
        const QImage unmarked = button->grab().toImage();
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        EXPECT_NE(button->grab().toImage(), unmarked);
    }
}

// Void on ticked bills: the void one fails into the failure list with its row number, the other
// is read again as void, and both stay ticked; un-void reads it back in force, still ticked, so
// delete, with no tick given again, removes its row and ticks the bill after it.
TEST_F(SaleQueryWindowTest, VoidAndDeleteTickedBills) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    ASSERT_EQ(keys(w), (QList<qint64>{4, 3}));
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    test::FailureListReader failures;
    w.masterGrid()->setRowSelected(0, true);
    w.masterGrid()->setRowSelected(1, true);
    waitFor(w, &BillQueryWindow::operationDone, [&] { w.N1Click(); });
    EXPECT_EQ(boxes.texts.value(0), QStringLiteral("是否确定作废单据？"));
    EXPECT_EQ(failures.text.trimmed(), QStringLiteral("序号2：单据状态已改变或已删除！"));
    EXPECT_EQ(keys(w), (QList<qint64>{4, 3}));
    EXPECT_EQ(w.masterRows().integer(0, "billstate"), 2);
    EXPECT_EQ(w.masterGrid()->selectedRows(), (QVector<int>{0, 1}));

    // Un-void puts the first bill back in force; delete then takes it out of the list.
    w.masterGrid()->clearSelection();
    w.masterGrid()->setRowSelected(0, true);
    waitFor(w, &BillQueryWindow::operationDone, [&] { w.N2Click(); });
    EXPECT_EQ(w.masterRows().integer(0, "billstate"), 0);
    EXPECT_EQ(w.masterGrid()->selectedRows(), QVector<int>{0});
    waitFor(w, &BillQueryWindow::operationDone, [&] { w.SpBtDeleteClick(); });
    EXPECT_EQ(boxes.texts.value(2), QStringLiteral("是否确定删除？"));
    EXPECT_EQ(keys(w), (QList<qint64>{3}));
    EXPECT_EQ(w.masterGrid()->selectedRows(), QVector<int>{0});
    EXPECT_EQ(w.masterGrid()->currentRow(), 0);
}

// After void, un-void and delete, which hold the window behind a wait box, the keys are back in
// the bill list on the row the command acted on (the next one for a deleted bill), also when the
// main window was not the active one as the box went (a question just answered, a menu just
// closed): never in the main window's tab strip.
TEST_F(SaleQueryWindowTest, CommandsGiveTheKeysBackToTheActedRow) {
    main_ = test::StartMainWindow();
    TFrm_Main& main = *main_;
    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    auto* query = qobject_cast<TFrm_SS_SaleQuery1*>(main.mdiArea->currentSubWindow()->widget());
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(test::ProcessUntil([&] { return keys(*query).size() >= 2; }))
        << keys(*query).size();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    const struct {
        const char* what;
        void (BillQueryWindow::*command)();
        int currentAfter; ///< the row, of the list before, whose bill is focused after it
    } cases[] = {{"作废", &BillQueryWindow::N1Click, 0},
                 {"反作废", &BillQueryWindow::N2Click, 0},
                 {"删除", &BillQueryWindow::SpBtDeleteClick, 1}};
    QWidget elsewhere;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        const qint64 current = keys(*query).value(c.currentAfter);
        DataGrid* grid = query->masterGrid();
        grid->clearSelection();
        grid->setCurrentRow(0);
        grid->setRowSelected(0, true);
        grid->setFocus();
        ASSERT_TRUE(grid->view()->hasFocus());
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        waitFor(*query, &BillQueryWindow::operationDone, [&] { (query->*c.command)(); });
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        EXPECT_TRUE(test::ProcessUntil([&] { return grid->view()->hasFocus(); }))
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                            : "no focus");
        ASSERT_GE(grid->currentRow(), 0);
        EXPECT_EQ(query->masterRows().integer(grid->currentRow(), "saleid"), current);
        elsewhere.hide();
    }
}

// Two windows loading together each show their own rows and their own load's counts.
TEST_F(SaleQueryWindowTest, TwoWindowsLoadTheirOwnListsAtOnce) {
    TFrm_SS_SaleQuery1 receivable(nullptr, 0);
    TFrm_SS_SaleQuery1 payable(nullptr, 1);
    QSignalSpy a(&receivable, &BillQueryWindow::masterLoaded);
    QSignalSpy b(&payable, &BillQueryWindow::masterLoaded);
    receivable.show();
    payable.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return a.count() > 0 && b.count() > 0; }));
    EXPECT_EQ(keys(receivable), (QList<qint64>{4, 3}));
    EXPECT_EQ(status(receivable), (QStringList{"总记录：3", "总页数：2", "当前页：1"}));
    EXPECT_EQ(keys(payable), (QList<qint64>{5}));
    EXPECT_EQ(status(payable), (QStringList{"总记录：1", "总页数：1", "当前页：1"}));
}

// Of the line loads asked for while one runs, only the latest follows: the grid ends with the
// lines of the bill focused last.
TEST_F(SaleQueryWindowTest, TheLatestLineLoadWins) {
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    auto* tree = w.findChild<QTreeWidget*>("TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0));
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpBtAllClick(); });
    ASSERT_EQ(keys(w), (QList<qint64>{4, 3, 2, 1}));
    WaitForWorkers();
    test::ProcessUntil([] { return false; }, 50);
    QSignalSpy lines(&w, &BillQueryWindow::detailLoaded);
    w.masterGrid()->setCurrentRow(1); // runs
    w.masterGrid()->setCurrentRow(2); // overtaken before it starts
    w.masterGrid()->setCurrentRow(0); // follows the running one
    ASSERT_TRUE(test::ProcessUntil([&] { return lines.count() >= 2; }));
    WaitForWorkers();
    test::ProcessUntil([] { return false; }, 50);
    EXPECT_EQ(lines.count(), 2);
    ASSERT_EQ(w.detailRows().rowCount(), 2);
    EXPECT_EQ(w.detailRows().integer(0, "saleid"), 4);
}

// The bill list's columns come from the operator's layout with the columns the cell rules read
// kept hidden, coded columns as their texts and amounts in the amount format; the lines select
// only their own columns.
TEST_F(SaleQueryWindowTest, ColumnsFollowTheOperatorsLayouts) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_stafflvcfg (staffid,gridname,m_colno,m_showflag,s_truecolname,"
              "s_bycolname,m_colcaption,m_colwidth,d_colproperties,d_decimalplaces,"
              "d_coldisplayformat) values "
              "(1,'应收查询主项',1,1,'billcode','','编号',100,0,0,'x'),"
              "(1,'应收查询主项',2,1,'billstate','','状态',60,3,0,'x'),"
              "(1,'应收查询主项',3,1,'t_amt','','金额',80,4,2,'#.####'),"
              "(1,'应收查询主项',4,1,'m_remark','','备注',80,8,0,'x'),"
              "(1,'应收查询明细1',1,1,'name','qty','名称',100,0,0,'x'),"
              "(1,'应收查询明细1',2,1,'by_companyname','','单位',100,0,0,'x'),"
              "(1,'应收查询明细1',3,1,'amt','d_remark','金额',80,4,2,'#.####')");
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    showLoaded(w);
    QStringList fields;
    for (const GridColumnSpec& column : w.masterGrid()->columns())
        fields << column.field + (column.visible ? "" : "(hidden)");
    EXPECT_EQ(fields, (QStringList{"billcode", "billstate", "t_amt", "m_remark", "j_w_amt(hidden)",
                                   "p_w_amt(hidden)"}));
    EXPECT_EQ(w.masterGrid()->columns()[3].editor, GridEditorKind::Text);
    EXPECT_EQ(w.masterGrid()->columns()[2].displayFormat, GetNumberFormat(2));
    EXPECT_FALSE(w.masterGrid()->footerShown());
    EXPECT_EQ(w.masterGrid()->exportText(0, 1), QString()); // bill 4, in force
    EXPECT_EQ(w.masterGrid()->exportText(1, 1), QStringLiteral("已作废"));
    EXPECT_EQ(w.detailFieldList(), QStringLiteral("saleid,saledetailid,name,qty,amt,d_remark"));
    EXPECT_EQ(w.detailRows().text(0, "name"), QStringLiteral("螺丝"));
}

} // namespace arap

namespace arap {
namespace {

// 全部 lists sixty bills, one with a long code far down; a click on 单据编号's caption sorts them,
// the long code first: the column widens for it while the button is down but keeps no width of
// the operator's and none is stored in the operator's layout, and 查询, which lists a page of short
// codes, narrows it again.
TEST_F(SaleQueryWindowTest, AClickOnTheBillCodesCaptionStoresNoWidth) {
    const QString longCode = QStringLiteral("YS-0-20260101-000000000123-M1x10-GB/T5783-2016");
    const QString today = test::DefaultTestMoment().date().toString("yyyy-MM-dd");
    db::Connection c(PoolDataDef);
    c.execute("update ss_sale set billcode=? where saleid=2", {longCode});
    for (int id = 100; id < 160; ++id)
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,"
                  "actdate,t_amt,j_w_amt) values(?,?,0,0,7,?,?,10,10)",
                  {id, QStringLiteral("YS-%1").arg(id), today, today});
    TFrm_SS_SaleQuery1 w(nullptr, 0);
    w.resize(1180, 619);
    showLoaded(w);
    DataGrid* grid = w.masterGrid();
    const int column = grid->model()->columnOfField(QStringLiteral("billcode"));
    ASSERT_GE(column, 0);
    QHeaderView* header = grid->view()->horizontalHeader();
    const int before = header->sectionSize(column);
    const int given = grid->columns()[column].width;
    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpBtAllClick(); });
    ASSERT_EQ(header->sectionSize(column), before) << "the long code out of view";

    const QPoint caption(header->sectionViewportPosition(column) + before / 2,
                         header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, caption);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, caption);
    ASSERT_EQ(w.masterRows().text(grid->model()->tableRow(0), "billcode"), longCode);
    EXPECT_GT(header->sectionSize(column), before);
    EXPECT_EQ(grid->columns()[column].width, given);
    WaitForWorkers();
    EXPECT_EQ(c.scalar("select count(*) from aa_stafflvcfg where staffid=? and "
                       "s_truecolname='billcode'",
                       {Session().OperatorId})
                  .toInt(),
              0);

    waitFor(w, &BillQueryWindow::masterLoaded, [&] { w.SpeedButton3Click(); });
    EXPECT_EQ(header->sectionSize(column), before) << "a page of short codes";
}

} // namespace
} // namespace arap
