// The receipt frame with offset lines and its confirmation box, saved as pictures for a look,
// run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='ChargeBillDemo.*'
#include "app/ui/MessageBoxes.h"
#include "bills/SS_SaleInfo2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>

using namespace arap;

namespace {

QString ChargeShotFolder() {
    return test::ShotFolder(QStringLiteral("charge-frame"));
}

// Seeds one customer with three open bills, one of them already partly settled, so that the
// receipt has offset lines to show.
class ChargeBillDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_amt = 2;
        // With this flag on, the partner pick would open the open-bill picker instead of filling
        // the lines itself.
        EditSession().handselbill = false;
        EditSession().CompanyName = QStringLiteral("本公司");
        // In each bill the settled and open parts add up to the total, as in 200 + 1000 = 1200 for
        // bill 50.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_company (companyid,name,tablecode,khflag,bank_name,bank_no,"
                "ywy_name,department_name) values (7,'甲商行','K001',1,'工商银行城东支行',"
                "'6222020200001234','小王','销售部');"
                "insert into ss_sale (saleid,billcode,billtype,billstate,companyid,company_name,"
                "billdate,actdate,limitdate,t_amt,j_y_amt,j_w_amt,op_name,ywy_name,m_remark) "
                "values (50,'YS-20260102-0001',0,0,7,'甲商行','2026-01-02','2026-01-02',"
                "'2026-02-01',1200,200,1000,'管理员','小王','一月货款'),"
                "(51,'YS-20260115-0002',0,0,7,'甲商行','2026-01-15','2026-01-15',"
                "'2026-02-14',850.5,0,850.5,'管理员','小王',''),"
                "(52,'YS-20260203-0003',0,0,7,'甲商行','2026-02-03','2026-02-03',"
                "'2026-03-05',400,0,400,'管理员','小王','样品');");
        // QPixmap::save creates no folders and its result is not checked below, so without this
        // the pictures would be missing while the test still passed.
        QDir().mkpath(ChargeShotFolder());
    }
};

} // namespace

TEST_F(ChargeBillDemo, DISABLED_ReceiptWithOffsetLinesAndItsConfirmation) {
    TFrm_SS_SaleInfo2 frame(0, 0);
    frame.resize(1150, 640);
    test::LoadBillFrame(frame);
    test::PickPartnerRow(frame, 0);
    // An empty account is refused before the confirmation is asked, and the second picture would
    // then never be taken.
    test::Part<PopupEdit>(frame, "Box_JSZH")->setText(QStringLiteral("基本户"));
    test::Part<PopupEdit>(frame, "Box_JSFS")->setText(QStringLiteral("转账"));
    // More than the three bills leave open (1000 + 850.5 + 400 = 2250.5), so each line can be
    // settled in full with 249.5 left over.
    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(2500);
    test::AllocateAndWait(frame);
    frame.show();
    QCoreApplication::processEvents();
    frame.grab().save(ChargeShotFolder() + QStringLiteral("/receipt_with_offset_lines.png"));

    // The confirmation, as the operator sees it (the standard box, not the tests' answerer),
    // then answered No.
    const MessageHandler before = SetMessageHandler({});
    bool shot = false;
    // Set up before the save is started, because the modal box holds up BitBtn1Click until it is
    // answered. Returning false means the box is not up yet and the script has to look again.
    test::UiScript script([&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return false;
        box->grab().save(ChargeShotFolder() + QStringLiteral("/receipt_confirmation.png"));
        shot = true;
        // The button's caption depends on the translation in use, so either language is matched.
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral("否")) || b->text().contains("No"))
                b->click();
        return true;
    });
    frame.BitBtn1Click();
    // An EXPECT rather than an ASSERT, so that a failure still reaches the line that puts the
    // previous handler back.
    EXPECT_TRUE(shot);
    SetMessageHandler(before);
}
