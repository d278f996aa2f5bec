// The invoice frame with offset lines, and a stored void invoice (locked), saved as pictures for
// a look, run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='InvoiceBillDemo.*'
#include "bills/SS_SaleInfo3.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

using namespace arap;

namespace {

QString InvoiceShotFolder() {
    return test::ShotFolder(QStringLiteral("invoice-frame"));
}

// The fixture seeds its own small ledger through SQL instead of saving bills, so the amounts on
// each row must already agree with one another: bill 50 has 1200 in all, 200 invoiced and 1000
// still open.
class InvoiceBillDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_amt = 2;
        EditSession().handselbill = false;
        EditSession().CompanyName = QStringLiteral("本公司");
        // Bills 50 and 51 are taxed with 1000 and 850.5 uninvoiced and can become offset lines;
        // bill 52 has btax 0 and stays out. Invoice 30 carries billstate 2, which makes it void,
        // and its one detail row cites bill 50.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_company (companyid,name,tablecode,khflag,ywy_name,"
                "department_name) values (7,'甲商行','K001',1,'小王','销售部');"
                "insert into ss_sale (saleid,billcode,billtype,billstate,btax,companyid,"
                "company_name,billdate,actdate,t_amt,p_t_amt,p_y_amt,p_w_amt,op_name,ywy_name,"
                "m_remark) values (50,'YS-20260102-0001',0,0,1,7,'甲商行','2026-01-02',"
                "'2026-01-02',1200,1200,200,1000,'管理员','小王','一月货款'),"
                "(51,'YS-20260115-0002',0,0,1,7,'甲商行','2026-01-15','2026-01-15',850.5,850.5,"
                "0,850.5,'管理员','小王',''),"
                "(52,'YS-20260203-0003',0,0,0,7,'甲商行','2026-02-03','2026-02-03',400,0,0,0,"
                "'管理员','小王','不开票');"
                "insert into ss_invoice (invoiceid,billcode,billtype,billstate,companyid,"
                "company_name,billdate,actdate,fplb_name,fplb_no,t_amt,h_amt,y_amt,op_name,"
                "m_remark) values (30,'KP-20260110-0001',0,2,7,'甲商行','2026-01-10',"
                "'2026-01-10','增值税专用发票','No.00012345',500,500,0,'管理员','已作废');"
                "insert into ss_invoicedetail (invoicedetailid,invoiceid,saleid,d_amt,auto_dk) "
                "values (40,30,50,500,0);");
        // QPixmap's save does not create folders, so the path has to exist before the first
        // picture is written.
        QDir().mkpath(InvoiceShotFolder());
    }
};

} // namespace

// The DISABLED_ prefix keeps this out of ordinary runs. The inner block destroys the first frame
// before the stored invoice is opened.
TEST_F(InvoiceBillDemo, DISABLED_InvoiceWithOffsetLinesAndAVoidOne) {
    {
        TFrm_SS_SaleInfo3 frame(0, 0);
        frame.resize(1150, 640);
        test::LoadBillFrame(frame);
        // The partner comes before the allocation, since the pick brings in the lines that the
        // amount is spread over.
        test::PickPartnerRow(frame, 0);
        test::Part<QLineEdit>(frame, "Edit3")->setText(QStringLiteral("No.00012399"));
        // Filled from the first line on, 1500 covers the 1000 of bill 50 and puts the other 500 on
        // bill 51, which keeps 350.5 open.
        test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(1500);
        test::AllocateAndWait(frame);
        frame.show();
        // Lets the pending show and layout events run, so that the picture has the final
        // arrangement.
        QCoreApplication::processEvents();
        frame.grab().save(InvoiceShotFolder() + QStringLiteral("/invoice_with_offset_lines.png"));
    }
    TFrm_SS_SaleInfo3 stored(0, 1);
    // The id is set before the load, which needs it to find invoice 30.
    stored.BillId = 30;
    stored.resize(1150, 640);
    test::LoadBillFrame(stored);
    EXPECT_TRUE(stored.isLocked());
    stored.show();
    QCoreApplication::processEvents();
    stored.grab().save(InvoiceShotFolder() + QStringLiteral("/void_invoice_locked.png"));
}
