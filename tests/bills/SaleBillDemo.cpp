// The receivable bill frame, saved as pictures for a look, run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='SaleBillDemo.*'
// With ARAP_DEMO_SECONDS set the window stays up that long (for a screen capture).
#include "bills/BillOperation.h"
#include "bills/SS_SaleInfo1.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/AddNewRecord.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace arap;

namespace {

QString SaleShotFolder() {
    return test::ShotFolder(QStringLiteral("bill-frame"));
}

// Every demo starts from the same stored data: partner 7, two products and bill 50. A demo builds
// a frame, sets BillId for a stored bill, calls load, and then drives the frame. Since pick and
// look take the frame as they find it, load has to come first.
class SaleBillDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_qty = 2;
        EditSession().point_price = 4;
        EditSession().point_amt = 2;
        EditSession().point_ratio = 2;
        // Bill 50's figures agree with each other: 3 at 12.5 is 37.5, of which 10 is settled and
        // 27.5 open, and its limit date is the partner's 30 days after 2026-01-02. The settled
        // part is what locks the bill when it is opened.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_company (companyid,name,tablecode,khflag,act_s_days,s_disc,"
                "ywy_name,department_name) values (7,'甲商行','K001',1,30,0.95,'小王','销售部');"
                "insert into aa_goods (goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                "values (1,'螺丝','P001','M6','箱',12.5),(2,'螺母','P002','M8','个',3);"
                "insert into ss_sale (saleid,billcode,billtype,companyid,company_name,billdate,"
                "actdate,limitdate,t_amt,j_y_amt,j_w_amt,btax,op_name,m_remark) values (50,"
                "'YS-20260102-0001',0,7,'甲商行','2026-01-02','2026-01-02','2026-02-01',37.5,"
                "10,27.5,1,'管理员','已部分收款');"
                "insert into ss_saledetail (saledetailid,saleid,goodsid,tablecode,name,"
                "goodsmodal,unit_name,qty,price,disc,newprice,amt,oldamt) values (60,50,1,"
                "'P001','螺丝','M6','箱',3,12.5,1,12.5,37.5,37.5);");
        // Saving a picture does not create missing folders, so the folder is made first. mkpath
        // also succeeds when it already exists.
        QDir().mkpath(SaleShotFolder());
    }
    // Starts the frame and waits for both of its loads. The signals are connected before the start
    // so that an early one is not missed, and disconnected before returning because the lambdas
    // write to locals of this function.
    static void load(TFrm_SS_SaleInfo1& frame) {
        bool header = false;
        bool lines = false;
        auto a = QObject::connect(&frame, &BillFrame::headerLoaded, [&] { header = true; });
        auto b = QObject::connect(&frame, &BillFrame::linesLoaded, [&] { lines = true; });
        frame.ApplyBillType();
        frame.StartCaptionLoad();
        // A timeout is noted without leaving the function, so the disconnects below still run.
        EXPECT_TRUE(test::ProcessUntil([&] { return header && lines && !frame.isBusy(); }));
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
    // The same two-column list serves partners and products, so the caller must first open it for
    // the one it wants. A failed wait leaves this helper, not the demo that called it.
    static void pick(TFrm_SS_SaleInfo1& frame, int row) {
        auto* list = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
        ASSERT_TRUE(test::PickListLoaded(*list));
        list->grid()->setCurrentRow(row);
        list->CopyPickedRow();
    }
    // Takes the picture first and then keeps the window up. With the variable unset the seconds
    // are 0 and the loop ends at once; with 5 it handles events for 5000 ms, so the window keeps
    // painting and answering.
    static void look(TFrm_SS_SaleInfo1& frame, const QString& name) {
        frame.resize(1150, 620);
        frame.show();
        QCoreApplication::processEvents();
        frame.grab().save(SaleShotFolder() + '/' + name);
        const int seconds = qEnvironmentVariableIntValue("ARAP_DEMO_SECONDS");
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < seconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

} // namespace

TEST_F(SaleBillDemo, DISABLED_NewBillWithLines) {
    TFrm_SS_SaleInfo1 frame(0, 0);
    load(frame);
    test::Part<PopupEdit>(frame, "Box_Company")->showPopup();
    pick(frame, 0);
    // This turns the shared list from partners to products. The first product is picked without
    // adding a line; the second gets its own line from SpBtAddClick.
    frame.GoodsCodePopupInit();
    pick(frame, 0);
    frame.SpBtAddClick();
    frame.GoodsCodePopupInit();
    pick(frame, 1);
    test::Part<QRadioButton>(frame, "RadioButton1")->setChecked(true);
    look(frame, "new_receivable_bill.png");
}

// A stored bill open for editing while another operator voids it: its save is refused.
TEST_F(SaleBillDemo, DISABLED_SaveRefusedAfterAnotherOperatorVoidedTheBill) {
    db::Connection(PoolDataDef)
        .executeScript("insert into ss_sale (saleid,billcode,billtype,companyid,company_name,"
                       "billdate,actdate,t_amt,j_w_amt,btax,op_name) values (51,"
                       "'YS-20260103-0001',0,7,'甲商行','2026-01-03','2026-01-03',25,25,0,"
                       "'管理员');"
                       "insert into ss_saledetail (saledetailid,saleid,goodsid,tablecode,name,"
                       "qty,price,disc,newprice,amt,oldamt) values (61,51,1,'P001','螺丝',2,"
                       "12.5,1,12.5,25,25);");
    TFrm_SS_SaleInfo1 frame(0, 1);
    // The key has to be in place before load, which starts the reading of the bill.
    frame.BillId = 51;
    load(frame);
    frame.resize(1150, 620);
    frame.show();
    // The void comes after the load, so the frame still holds the bill as editable. Voided
    // earlier, the bill would open locked and there would be no save to refuse. An empty text
    // means the operation succeeded.
    ASSERT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, 51, QStringLiteral("乙")),
              QString());
    // The standard box, for its picture.
    const MessageHandler before = SetMessageHandler({});
    bool shot = false;
    QTimer poll;
    // A modal box keeps its own event loop running, so a timer is what can reach it. Every 50 ms
    // it looks for the box, takes both pictures while the box is still up, and then accepts it so
    // that the save can return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->grab().save(SaleShotFolder() + "/save_refused_after_void.png");
            frame.grab().save(SaleShotFolder() + "/bill_behind_the_refusal.png");
            shot = true;
            box->accept();
        }
    });
    poll.start(50);
    frame.BitBtn1Click();
    // The refusal may come after the click has returned, so events are handled until the pictures
    // are taken.
    EXPECT_TRUE(test::ProcessUntil([&] { return shot; }));
    SetMessageHandler(before);
}

TEST_F(SaleBillDemo, DISABLED_LockedStoredBill) {
    TFrm_SS_SaleInfo1 frame(0, 1);
    frame.BillId = 50;
    load(frame);
    look(frame, "locked_stored_bill.png");
}

// The partner list after 新增: the record window saved "新华五金交电批发有限公司" and closed; the
// list is open again with it as the current row, and the bill still shows its partner 甲商行.
TEST_F(SaleBillDemo, DISABLED_PartnerListAfterAddNew) {
    TFrm_SS_SaleInfo1 frame(0, 0);
    load(frame);
    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    partner->showPopup();
    pick(frame, 0);
    frame.resize(1150, 620);
    frame.show();
    QCoreApplication::processEvents();
    // Stands in for the record window when the list's add button is clicked. Partner 8 is handed
    // to the list and never stored, so a fresh read of the partners would not bring it.
    AddNewWindowStandIn = [](const AddNewRequest& request) {
        QDialog window(request.owner);
        window.setWindowTitle(QStringLiteral("往来单位资料"));
        window.resize(420, 200);
        // Fires inside the event loop of exec below, half a second after the window opens. The
        // references to the window and the request hold because exec does not return until accept.
        QTimer::singleShot(500, &window, [&] {
            MemTable saved;
            saved.addField(QStringLiteral("companyid"), MemTable::FieldType::Integer);
            saved.addField(QStringLiteral("tablecode"), MemTable::FieldType::Text);
            saved.addField(QStringLiteral("name"), MemTable::FieldType::Text);
            saved.appendRow(
                {8, QStringLiteral("K002"), QStringLiteral("新华五金交电批发有限公司")});
            request.appendToList(saved);
            window.accept();
        });
        window.exec();
        return true;
    };
    partner->showPopup();
    auto* list = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
    ASSERT_TRUE(test::PickListLoaded(*list));
    test::Part<QLineEdit>(list, "Edit1")->setText(QStringLiteral("新"));
    // The typed text changes what the list looks for, so its load is waited for again before the
    // add button is used.
    ASSERT_TRUE(test::PickListLoaded(*list));
    test::Part<QToolButton>(list, "SpBtAdd")->click();
    AddNewWindowStandIn = nullptr;
    QCoreApplication::processEvents();
    test::Part<QWidget>(frame, "PL_TwoQuery")
        ->grab()
        .save(SaleShotFolder() + "/partner_list_after_add_new.png");
    look(frame, "bill_behind_partner_list_after_add_new.png");
}
