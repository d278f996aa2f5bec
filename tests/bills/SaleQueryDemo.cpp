// The receivable query and a failure list, saved as pictures for a look, run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='SaleQueryDemo.*'
#include "app/ui/WaitBox.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleQuery1.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace arap;

namespace {

QString QueryShotFolder() {
    return test::ShotFolder(QStringLiteral("bill-query"));
}

class SaleQueryDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        QDir().mkpath(QueryShotFolder());
        test::SignInForMainWindow();
        RegisterBillsWindows();
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_company (companyid,name,khflag) values (3,'丙贸易',1),"
                "(4,'丁五金',1);"
                "insert into ss_sale "
                "(saleid,billcode,billtype,billstate,companyid,company_name,billdate,"
                "actdate,limitdate,t_amt,j_y_amt,j_w_amt,p_w_amt,x_y_amt,t_qty,op_name,"
                "m_remark,printqty) values "
                "(1,'YS-20261201-0001',0,0,3,'丙贸易','2026-12-01','2026-12-01','2026-12-10',500,0,"
                "500,"
                "500,0,10,'管理员','逾期未收',0),"
                "(2,'YS-20261205-0001',0,0,4,'丁五金','2026-12-05','2026-12-05','2026-12-31',300,"
                "100,200,"
                "0,0,6,'管理员','部分收款',1),"
                "(3,'YS-20261208-0001',0,2,3,'丙贸易','2026-12-08','2026-12-08',null,80,0,80,80,0,"
                "2,"
                "'管理员','已作废',0),"
                "(4,'YS-20261210-0001',0,0,4,'丁五金','2026-12-10','2026-12-10',null,120,150,-30,0,"
                "0,0,"
                "'管理员','多收',2),"
                "(5,'YS-20261216-0001',0,0,3,'丙贸易','2026-12-16','2026-12-16','2027-01-15',260,"
                "260,0,"
                "0,40,4,'管理员','已结清',1);"
                "insert into ss_saledetail (saledetailid,saleid,name,qty,price,amt,lossqty,"
                "abqty) values (10,5,'螺丝',2,50,100,1,0),(11,5,'螺母',4,40,160,0,-1);");
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// The main window at 1280 × 760 with the receivable query open in it.
    TFrm_SS_SaleQuery1* openQuery() {
        main_ = test::StartMainWindow();
        main_->resize(1280, 760);
        main_->RunCommand(QStringLiteral("B_Y_YSCX"));
        return qobject_cast<TFrm_SS_SaleQuery1*>(main_->mdiArea->currentSubWindow()->widget());
    }
    /// Lists every bill of `query` from its date tree by the keys, once the start-up's wait box
    /// (the reminders at login) no longer holds them.
    void listEveryBill(TFrm_SS_SaleQuery1& query) {
        auto* tree = query.findChild<QTreeWidget*>("TreeView1");
        QKeyEvent probe(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        ASSERT_TRUE(test::ProcessUntil([&] { return !WaitBoxHoldsInput(tree, &probe); }));
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Home);
        ASSERT_TRUE(test::ProcessUntil([&] { return query.masterRows().rowCount() == 5; }));
    }
    /// Keeps the window on screen for ARAP_SHOW_SECONDS, for a look under ../shared/tools/shot.
    static void showFor() {
        QEventLoop loop;
        QTimer::singleShot(qEnvironmentVariableIntValue("ARAP_SHOW_SECONDS") * 1000, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    std::unique_ptr<TFrm_Main> main_;
};

} // namespace

TEST_F(SaleQueryDemo, DISABLED_QueryAndFailureList) {
    auto* query = openQuery();
    ASSERT_NE(query, nullptr);
    WaitForWorkers();
    test::ProcessUntil([&] { return query->masterGrid()->isEnabled(); }, 2000);
    auto* tree = query->findChild<QTreeWidget*>("TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0));
    QSignalSpy loaded(query, &BillQueryWindow::detailLoaded);
    query->TreeView1Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    main_->grab().save(QueryShotFolder() + QStringLiteral("/sale_query.png"));
    // The due texts and the state columns stand further right.
    auto* table = query->masterGrid()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(table, nullptr);
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum() * 2 / 3);
    main_->grab().save(QueryShotFolder() + QStringLiteral("/sale_query_due.png"));

    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    bool shot = false;
    test::UiScript capture([&] {
        auto* box = dynamic_cast<TFrm_Clt_ShowBillInfo*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        box->grab().save(QueryShotFolder() + QStringLiteral("/failure_list.png"));
        shot = true;
        box->close();
        return true;
    });
    for (int row = 0; row < query->masterRows().rowCount(); ++row)
        query->masterGrid()->setRowSelected(row, true);
    query->N1Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return shot; }));
    WaitForWorkers();
}

// The query after 作废 on a middle row, for a look under ../shared/tools/shot: the bill voided is
// the current row with its lines, the keys in the list; and the flat 查询 marked while it has the
// keys. ARAP_SHOW_SECONDS keeps the window on screen.
//   shot out.png 12 -- env ARAP_SHOW_SECONDS=8 bills_tests --gtest_also_run_disabled_tests
//        --gtest_filter=SaleQueryDemo.DISABLED_AfterAVoidOnAMiddleRow
TEST_F(SaleQueryDemo, DISABLED_AfterAVoidOnAMiddleRow) {
    auto* query = openQuery();
    ASSERT_NE(query, nullptr);
    listEveryBill(*query);
    if (HasFatalFailure())
        return;
    // Bill 2 (丁五金, 部分收款), the fourth row of five.
    int middle = -1;
    for (int r = 0; r < query->masterRows().rowCount(); ++r)
        if (query->masterRows().integer(r, "saleid") == 2)
            middle = r;
    ASSERT_GE(middle, 0);
    query->masterGrid()->setCurrentRow(middle);
    query->masterGrid()->setFocus();
    test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
    QSignalSpy done(query, &BillQueryWindow::operationDone);
    query->N1Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
    WaitForWorkers();
    QApplication::processEvents();
    main_->grab().save(QueryShotFolder() + QStringLiteral("/after_void_middle_row.png"));
    // The flat 查询 with the keys shows its mark.
    query->findChild<QWidget*>(QStringLiteral("SpeedButton3"))->setFocus();
    QApplication::processEvents();
    query->grab(QRect(0, 0, query->width(), 60))
        .save(QueryShotFolder() + QStringLiteral("/flat_button_with_the_keys.png"));
    query->masterGrid()->setFocus();
    showFor();
}

// A click on one bill, a right click on another and 作废 from the menu: the right-clicked bill is
// the one chosen and the one voided. Pictures with the menu open and after the void; for a look
// under ../shared/tools/shot, ARAP_SHOW_SECONDS keeps the window on screen after each step.
//   shot out.png 20 -- env ARAP_SHOW_SECONDS=6 bills_tests --gtest_also_run_disabled_tests
//        --gtest_filter=SaleQueryDemo.DISABLED_RightClickThenVoid
TEST_F(SaleQueryDemo, DISABLED_RightClickThenVoid) {
    auto* query = openQuery();
    ASSERT_NE(query, nullptr);
    listEveryBill(*query);
    if (HasFatalFailure())
        return;
    DataGrid* bills = query->masterGrid();
    const auto pointAt = [&](qint64 key) {
        for (int r = 0; r < query->masterRows().rowCount(); ++r)
            if (query->masterRows().integer(r, "saleid") == key)
                return bills->view()
                    ->visualRect(bills->model()->index(bills->model()->viewRowOf(r), 2))
                    .center();
        return QPoint();
    };
    // A click on bill 5 (丙贸易, 已结清), then a right click on bill 2 (丁五金, 部分收款).
    QTest::mouseClick(bills->view()->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(5));
    showFor();
    test::RightClick(bills->view()->viewport(), pointAt(2));
    auto* menu = query->findChild<QMenu*>("AutoResfreshPop1");
    ASSERT_TRUE(test::ProcessUntil([&] { return menu->isVisible(); }));
    QPixmap withMenu = main_->grab();
    {
        QPainter painter(&withMenu);
        painter.drawPixmap(main_->mapFromGlobal(menu->pos()), menu->grab());
    }
    withMenu.save(QueryShotFolder() + QStringLiteral("/right_click_menu.png"));
    showFor();
    test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
    QSignalSpy done(query, &BillQueryWindow::operationDone);
    QAction* voidItem = menu->findChild<QAction*>(QStringLiteral("N1"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(voidItem).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
    WaitForWorkers();
    QApplication::processEvents();
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select group_concat(saleid) from (select saleid from ss_sale "
                          "where billstate=2 order by saleid)")
                  .toString(),
              QStringLiteral("2,3"));
    main_->grab().save(QueryShotFolder() + QStringLiteral("/right_click_void_after.png"));
    showFor();
}
