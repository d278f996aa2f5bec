// The receivable query and a failure list, saved as pictures for a look, run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='SaleQueryDemo.*'
#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleQuery1.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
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
    std::unique_ptr<TFrm_Main> main_;
};

} // namespace

TEST_F(SaleQueryDemo, DISABLED_QueryAndFailureList) {
    main_ = test::StartMainWindow();
    main_->resize(1280, 760);
    main_->RunCommand(QStringLiteral("B_Y_YSCX"));
    auto* query = qobject_cast<TFrm_SS_SaleQuery1*>(main_->mdiArea->currentSubWindow()->widget());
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
