// Each bill frame's save command on screen: one engine call per press with its kind's request; a
// save that fails shows "保存失败！" in "提示", keeps the bill on screen, and the next press sends
// the same lines again, numbered from 0, and stores them once.
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/bills/BillSaveConformanceFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/UiDriver.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>

namespace arap {
namespace {

/// One frame: how it is made and filled with a new bill of two lines, and its tables.
struct FrameCase {
    const char* frame;
    std::function<std::unique_ptr<BillFrame>()> make;
    std::function<void(BillFrame&)> fill;
    SaveBillKind billflag;
    const char* table;
    const char* detailTable;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.frame;
}

/// Partner 1 picked: its open bills 10 and 11 become the lines; 150 is spread over them.
void fillOffsetBill(BillFrame& frame) {
    test::PickPartnerRow(frame, 0);
    ASSERT_EQ(frame.FDM_Detail1.rowCount(), 2);
    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(150);
    test::AllocateAndWait(frame);
    if (auto* account = frame.findChild<PopupEdit*>("Box_JSZH"))
        account->setText(QStringLiteral("基本户"));
}

/// Partner 1, untaxed, two product lines.
void fillSaleBill(BillFrame& frame) {
    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    partner->setText(QStringLiteral("甲商行"));
    partner->setTag(1);
    test::Part<QRadioButton>(frame, "RadioButton2")->setChecked(true);
    for (int i = 0; i < 2; ++i)
        frame.PostLine(test::AppendProductLine(frame.FDM_Detail1, i));
}

template <typename Frame> std::unique_ptr<BillFrame> makeFrame() {
    auto frame = std::make_unique<Frame>(0, 0);
    frame->resize(1100, 700);
    test::LoadBillFrame(*frame);
    return frame;
}

const FrameCase kFrames[] = {
    {"TFrm_SS_SaleInfo1", makeFrame<TFrm_SS_SaleInfo1>, fillSaleBill, SaveBillKind::Sale, "ss_sale",
     "ss_saledetail"},
    {"TFrm_SS_SaleInfo2", makeFrame<TFrm_SS_SaleInfo2>, fillOffsetBill, SaveBillKind::Charge,
     "ss_charge", "ss_chargedetail"},
    {"TFrm_SS_SaleInfo3", makeFrame<TFrm_SS_SaleInfo3>, fillOffsetBill, SaveBillKind::Invoice,
     "ss_invoice", "ss_invoicedetail"},
};

class BillFrameSaveConformance : public test::BillSaveConformanceTest,
                                 public ::testing::WithParamInterface<FrameCase> {
protected:
    void SetUp() override {
        BillSaveConformanceTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_amt = 2;
        EditSession().handselbill = false;
        EditSession().amtminus = false;
        exec("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,o_t_amt,"
             "t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) values"
             "(10,'YS10',0,0,1,1,100,100,0,100,100,0,100,0),"
             "(11,'YS11',0,0,1,1,80,80,0,80,80,0,80,0)");
    }
    void TearDown() override {
        WaitForWorkers();
        BillSaveConformanceTest::TearDown();
    }
};

} // namespace

TEST_P(BillFrameSaveConformance, AFailedSaveShowsItsTextAndTheNextSendsTheLinesFromZero) {
    const FrameCase& c = GetParam();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = c.make();
    c.fill(*frame);
    const QString count = QStringLiteral("select count(*) from ") + c.detailTable;
    const QString bills = QStringLiteral("select count(*) from ") + c.table;
    const qint64 linesBefore = scalar(count).toLongLong();
    const qint64 billsBefore = scalar(bills).toLongLong();

    exec(QStringLiteral("create trigger forced before insert on %1 begin select "
                        "raise(abort,'强制失败'); end")
             .arg(c.detailTable));
    QString message;
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QStringLiteral("保存失败！"));
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("保存失败！"));
    EXPECT_EQ(boxes.captions.last(), QStringLiteral("提示"));
    EXPECT_EQ(logLines("B_10013").size(), 1);
    EXPECT_EQ(scalar(bills).toLongLong(), billsBefore);
    // The bill stays on screen as it was, ready to be saved again.
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 2);

    exec("drop trigger forced");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QString());
    ASSERT_EQ(requests.size(), 2u);
    for (const SaveRequest& r : requests) {
        EXPECT_EQ(r.billflag, c.billflag);
        EXPECT_EQ(r.updateflag, SaveUpdateFlag::Insert);
        EXPECT_EQ(r.m_tbname, QString::fromLatin1(c.table));
        ASSERT_EQ(r.detailBlocks.size(), 1);
        EXPECT_EQ(r.detailBlocks[0].insertdata.size(), 2);
    }
    EXPECT_EQ(scalar(bills).toLongLong(), billsBefore + 1);
    EXPECT_EQ(scalar(count).toLongLong(), linesBefore + 2);
    EXPECT_EQ(logLines("B_10013").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachFrame, BillFrameSaveConformance, ::testing::ValuesIn(kFrames));

} // namespace arap
