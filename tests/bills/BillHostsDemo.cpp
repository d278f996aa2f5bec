// The two bill hosts, and 应付开单 in the main window with a bill typed by the keys, saved as
// pictures for a look, run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='BillHostsDemo.*'
// With ARAP_DEMO_SECONDS set each window stays up that long (for a screen capture).
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillFrame.h"
#include "bills/BillsWindows.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/popup/PopupEdit.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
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

// 应付开单 opened from the ribbon in a main window of 1200×800: the supplier picked by its code
// typed into 往来单位, 20261227 typed into 开单日期 reached by Tab, a product taken by its code,
// then 4 typed into 数量 and 165.5 into 单价, each ended by Tab; the picture is taken before 保存,
// with the keys in 折扣.
TEST_F(BillHostsDemo, DISABLED_PayableBillTypedBeforeSave) {
    db::Connection(PoolDataDef)
        .executeScript("insert into aa_company (companyid,name,tablecode,csflag) values "
                       "(4,'丁五金','G004',1);"
                       "insert into aa_goods (goodsid,name,tablecode,goodsmodal,unit_name,pprice) "
                       "values (9,'角钢','P168','50×5','根',168);");
    EditSession().editbilldate = true;
    EditSession().yfdfpfs = 1;
    std::unique_ptr<TFrm_Main> main = test::StartMainWindow();
    main->RunCommand(QStringLiteral("B_Y_YFKD"));
    settle();
    QMdiSubWindow* tab = main->mdiArea->currentSubWindow();
    auto* host = tab ? qobject_cast<TFrm_AA_ModalAdd1*>(tab->widget()) : nullptr;
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
    const auto type = [](const QString& text) {
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // The offscreen platform leaves no window active once a list has closed.
    const auto backToTheBill = [&] {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    };

    auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
    partner->setFocus();
    QTest::keyClick(partner, Qt::Key_G);
    key(Qt::Key_Return);
    backToTheBill();
    settle();
    test::Part<QWidget>(*frame, "Edit1")->setFocus();
    key(Qt::Key_Tab);
    type(QStringLiteral("20261227"));

    frame->SpBtAddClick();
    type(QStringLiteral("P168"));
    key(Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->FDM_Detail1.text(0, "name").isEmpty(); }));
    backToTheBill();
    // From 产品名称, past 规格型号 and 单位, to 数量.
    for (int cell = 0; cell < 3; ++cell)
        key(Qt::Key_Tab);
    type(QStringLiteral("4"));
    key(Qt::Key_Tab);
    type(QStringLiteral("165.5"));
    key(Qt::Key_Tab);
    QCoreApplication::processEvents();
    main->grab().save(HostsShotFolder() + QStringLiteral("/payable_bill_typed.png"));
    stayUp();
}
