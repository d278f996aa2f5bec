// The two bill hosts, saved as pictures for a look, run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='BillHostsDemo.*'
// With ARAP_DEMO_SECONDS set each window stays up that long (for a screen capture).
#include "bills/AA_ModalEdit1.h"
#include "bills/BillFrame.h"
#include "bills/BillsWindows.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

using namespace arap;

namespace {

QString HostsShotFolder() {
    return test::ShotFolder(QStringLiteral("bill-hosts"));
}

class BillHostsDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        EditSession().IdleMinutes = 0;
        EditSession().LoginOk = true;
        RegisterBillsWindows();
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_company (companyid,name,khflag,s_disc) values (3,'丙贸易',1,1);"
                "insert into ss_sale (saleid,billcode,billtype,companyid,company_name,billdate,"
                "actdate,t_amt,j_w_amt,btax,op_name,m_remark) values (70,'YS-20260301-0002',0,3,"
                "'丙贸易','2026-03-01','2026-03-01',90,90,1,'管理员','样品');"
                "insert into ss_saledetail (saledetailid,saleid,goodsid,tablecode,name,unit_name,"
                "qty,price,disc,newprice,amt,oldamt) values (80,70,1,'P009','垫片','盒',9,10,1,"
                "10,90,90);");
        QDir().mkpath(HostsShotFolder());
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static void settle() {
        WaitForWorkers();
        QCoreApplication::processEvents();
        WaitForWorkers();
        QCoreApplication::processEvents();
    }
    static void stayUp() {
        const int seconds = qEnvironmentVariableIntValue("ARAP_DEMO_SECONDS");
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < seconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

} // namespace

TEST_F(BillHostsDemo, DISABLED_NewBillHostWithACopy) {
    TFrm_Main main;
    main.resize(1400, 860);
    main.show();
    settle();
    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    settle();
    main.OpenNewBillWithCopy(0, 70);
    settle();
    main.grab().save(HostsShotFolder() + QStringLiteral("/new_bill_host.png"));
    stayUp();
}

TEST_F(BillHostsDemo, DISABLED_ExistingBillHostViewOnly) {
    QTimer::singleShot(0, [] {
        QWidget* host = QApplication::activeModalWidget();
        ASSERT_NE(host, nullptr);
        settle();
        host->grab().save(HostsShotFolder() + QStringLiteral("/existing_bill_host.png"));
        stayUp();
        host->close();
    });
    EXPECT_EQ(OpenExistingBill(nullptr, 0, 70, 1), 0);
}
