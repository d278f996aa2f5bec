// The invoice frame on screen: a partner picked (its taxed bills with an uninvoiced amount as
// lines), the amount allocated and saved into a fresh invoice with the next number, a stored
// void invoice locked, a save whose request cannot be built ending with its message and no
// wait box, the header boxes in their pairs of columns, and the closed bill date and number in
// grey.
#include "app/ui/WaitBox.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/data/LedgerFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

namespace arap {
namespace {

class InvoiceBillFrameTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_amt = 2;
        EditSession().handselbill = false;
        EditSession().amtminus = false;
        conn->execute("insert into aa_company(companyid,name,tablecode,khflag,csflag,ywy_name) "
                      "values(1,'甲商行','K001',1,0,'小王'),(2,'乙供应商','G001',0,1,'')");
        // The partner's salesman, whom its pick puts on the bill, is a staff member.
        conn->execute("insert into aa_staff(staffid,name,useflag) values(2,'小王',0)");
        sale(10, 0, 1, 100, true);
        sale(11, 0, 1, 80, true);
        sale(12, 0, 1, 60); // untaxed: never offered
    }
    void TearDown() override {
        WaitForWorkers();
        LedgerTest::TearDown();
    }

    static std::unique_ptr<TFrm_SS_SaleInfo3> open(int billType, int editMode, int billId = 0) {
        auto frame = std::make_unique<TFrm_SS_SaleInfo3>(billType, editMode);
        frame->BillId = billId;
        frame->resize(1100, 700);
        test::LoadBillFrame(*frame);
        return frame;
    }
    static double amountOf(TFrm_SS_SaleInfo3& frame) {
        return test::Part<QDoubleSpinBox>(frame, "Edit4")->value();
    }
    double scalar(const char* sql) { return conn->scalar(QString::fromUtf8(sql)).toDouble(); }
};

TEST_F(InvoiceBillFrameTest, NewInvoicePickedAllocatedAndSaved) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = open(0, 0);
    EXPECT_EQ(test::Part<QLabel>(frame, "LB_BillTitle")->text(), QStringLiteral("开票单"));
    EXPECT_EQ(test::Part<QPushButton>(frame, "SpeedButton1")->text(),
              QStringLiteral("自动分配本次开票金额"));
    EXPECT_FALSE(test::Part<QCheckBox>(frame, "CheckBox1")->isVisibleTo(frame.get()))
        << "an invoice prints nothing";
    auto* number = test::Part<QLineEdit>(frame, "Edit1");
    const QString first = number->text();
    ASSERT_FALSE(first.isEmpty());

    test::PickPartnerRow(*frame, 0);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_EQ(frame->FDM_Detail1.integer(0, "saleid"), 10);
    EXPECT_EQ(frame->FDM_Detail1.integer(1, "saleid"), 11);
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_YWY")->text(), QStringLiteral("小王"));

    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(150);
    test::AllocateAndWait(*frame);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 100);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "d_amt"), 50);
    test::Part<QLineEdit>(frame, "Edit3")->setText(QStringLiteral("No.7"));

    frame->N8Click();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("【发票号码】:No.7\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("【开票单位】:"))) << text.toStdString();

    QString message = QStringLiteral("none");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QString());
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral("往来单位：甲商行\r\n\r\n发票金额：150\r\n\r\n"
                                                    "核销金额：150\r\n\r\n\r\n是否继续保存？\r\n")))
        << boxes.texts.join("|").toStdString();
    EXPECT_EQ(scalar("select count(*) from ss_invoice"), 1);
    EXPECT_EQ(conn->scalar("select fplb_no from ss_invoice").toString(), QStringLiteral("No.7"));
    test::expectSale(saleAmounts(10), {100, 0, 100, 100, 100, 0, 0});
    test::expectSale(saleAmounts(11), {80, 0, 80, 80, 50, 30, 0});

    // The fresh invoice with the next number.
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QString());
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 0);
    EXPECT_DOUBLE_EQ(amountOf(*frame), 0);
    EXPECT_NE(number->text(), first);
    EXPECT_FALSE(number->text().isEmpty());
}

TEST_F(InvoiceBillFrameTest, StoredVoidInvoiceIsLockedAndABrokenSaveEndsCleanly) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    invoice(20, 1, 2, 100, 0, 2);
    invoice(21, 1, 2, 100, 0, 0);
    conn->execute("update ss_invoice set company_name='乙供应商', billdate='2026-01-05', "
                  "actdate='2026-01-05'");
    {
        auto frame = open(1, 1, 20);
        EXPECT_TRUE(frame->isLocked());
        EXPECT_FALSE(test::Part<QPushButton>(frame, "BitBtn1")->isEnabled());
        EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QStringLiteral("乙供应商"));
    }
    auto frame = open(1, 1, 21);
    ASSERT_FALSE(frame->isLocked());
    // A stored row that lacks the compared columns makes the request fail while it is built.
    frame->FDM_Master1.setFields({{"billdate", MemTable::FieldType::Text}});
    frame->FDM_Master1.appendLoadedRow({QStringLiteral("2026-01-05")});
    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(120);
    QString message;
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QStringLiteral("保存失败！"));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("保存失败！"));
    EXPECT_FALSE(frame->isBusy()) << "the wait box is gone";
    EXPECT_TRUE(test::ReadTestErrorLog().contains(QStringLiteral("B_10013")));
    EXPECT_DOUBLE_EQ(amountOf(*frame), 120) << "the entries stay";
}

// The header labels keep the captions of the operator's header layout over a new bill (新单),
// amount and invoice kind included, so the save's refusals name the amount as the labels do.
TEST_F(InvoiceBillFrameTest, HeaderCaptionsOfTheLayoutStayOverANewBill) {
    db::Connection grid(PoolGridDef);
    grid.execute("update xt_gridcfg set m_colcaption=? where gridname=? and m_colcaption=?",
                 {QStringLiteral("开票金额"), QStringLiteral("开票查询主项"), QStringLiteral("发票金额")});
    grid.execute("update xt_gridcfg set m_colcaption=? where gridname=? and m_colcaption=?",
                 {QStringLiteral("票据类别"), QStringLiteral("开票查询主项"), QStringLiteral("发票类别")});
    auto frame = open(0, 0);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const auto captions = [&] {
        return QStringList{test::Part<QLabel>(frame, "Label5")->text(),
                           test::Part<QLabel>(frame, "Label3")->text(),
                           test::Part<QLabel>(frame, "Label2")->text()};
    };
    const QStringList operators = {QStringLiteral("开票金额："), QStringLiteral("票据类别："),
                                   QStringLiteral("发票日期：")};
    ASSERT_EQ(captions(), operators);

    EXPECT_EQ(test::NewBillByButton(*frame), QStringList{QStringLiteral("是否重新开单？")});
    EXPECT_EQ(captions(), operators);

    EditSession().amtminus = false;
    test::PickPartnerRow(*frame, 0);
    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(-10);
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    test::DesktopClick(test::Part<QPushButton>(frame, "BitBtn1"));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("开票金额不能为负数！")});
}

// While the header loads its own activity indicator turns (AID_Cmmon), while the captions load
// theirs (AID_Label), both at the head of the header's second row; each stops and goes once its
// load is done, a new bill's and a stored one's alike.
TEST_F(InvoiceBillFrameTest, HeaderLoadsTurnTheirActivityIndicators) {
    invoice(30, 0, 1, 100);
    for (const int editMode : {0, 1}) {
        SCOPED_TRACE(editMode);
        TFrm_SS_SaleInfo3 frame(0, editMode);
        frame.BillId = editMode == 0 ? 0 : 30;
        frame.resize(1100, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        auto* bill = test::Part<WaitActivityIndicator>(frame, "AID_Cmmon");
        auto* captions = test::Part<WaitActivityIndicator>(frame, "AID_Label");
        auto* dateLabel = test::Part<QLabel>(frame, "Label23");
        EXPECT_FALSE(bill->isVisible());
        EXPECT_FALSE(captions->isVisible());
        bool loaded = false;
        QObject::connect(&frame, &BillFrame::headerLoaded, [&] { loaded = true; });
        frame.ApplyBillType();
        frame.StartCaptionLoad();
        EXPECT_TRUE(bill->isVisible());
        EXPECT_TRUE(bill->animating());
        EXPECT_TRUE(captions->isVisible());
        EXPECT_TRUE(captions->animating());
        QApplication::processEvents();
        // Left of 开单日期, the captions' first.
        EXPECT_LT(captions->geometry().right(), bill->geometry().left());
        EXPECT_LT(bill->geometry().right(), dateLabel->geometry().left());
        EXPECT_TRUE(test::ProcessUntil([&] { return loaded && !frame.isBusy(); }));
        EXPECT_FALSE(bill->isVisible());
        EXPECT_FALSE(bill->animating());
        EXPECT_FALSE(captions->isVisible());
        EXPECT_FALSE(captions->animating());
    }
}

TEST_F(InvoiceBillFrameTest, HeaderBoxesStandInTheirPairs) {
    // Each box and a box of another row that stands in the same pair of columns.
    const std::pair<const char*, const char*> samePair[] = {
        {"Edit2", "DateTimePicker2"}, {"Edit2", "Box_KJ"},  {"Box_FPLB", "EditOP"},
        {"Box_JBR", "Box_FPLB"},      {"Edit3", "Box_YWY"}, {"Box_ZG", "Box_Department"}};
    // Both kinds, at a roomy size and at the smallest.
    const std::pair<int, QSize> shown[] = {{0, QSize(1100, 700)},
                                           {0, QSize(835, 500)},
                                           {1, QSize(1100, 700)},
                                           {1, QSize(835, 500)}};
    for (const auto& [billType, size] : shown) {
        SCOPED_TRACE(testing::Message() << billType << " at " << size.width());
        auto frame = open(billType, 0);
        ASSERT_TRUE(test::ShowFrameAt(*frame, size));
        const auto at = [&](const char* name) { return test::PartRect(*frame, name); };
        for (const auto& [box, other] : samePair) {
            SCOPED_TRACE(box);
            EXPECT_EQ(at(box).left(), at(other).left());
            EXPECT_EQ(at(box).right(), at(other).right());
        }
        // 备注 stands in the last row alone after 业务部门: nothing under 经办人.
        EXPECT_GT(at("Edit2").top(), at("Box_JBR").bottom());
        EXPECT_LT(at("Edit2").right(), at("Box_JBR").left());
    }
}

// In every bill frame the bill date and number the settings close read in grey, caption and
// number alike, and in the window-text colour again once the settings open them; the date box
// is disabled, the number read-only.
TEST_F(InvoiceBillFrameTest, ClosedDateAndNumberReadInGrey) {
    const QColor grey(128, 128, 128);
    const struct {
        const char* kind;
        std::function<std::unique_ptr<BillFrame>()> make;
    } frames[] = {
        {"invoice", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 0); }},
        {"receivable bill", [] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 0); }},
        {"receipt", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); }},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.kind);
        const std::unique_ptr<BillFrame> frame = f.make();
        frame->resize(1100, 700);
        const QColor ink = frame->palette().color(QPalette::WindowText);
        for (const bool open : {false, true, false}) {
            SCOPED_TRACE(open);
            EditSession().editbilldate = open;
            EditSession().editbillcode = open;
            test::LoadBillFrame(*frame);
            const QColor shown = open ? ink : grey;
            for (const char* caption : {"Label23", "Label30"}) {
                auto* label = test::Part<QLabel>(*frame, caption);
                EXPECT_TRUE(label->isEnabled()) << caption;
                EXPECT_EQ(label->palette().color(QPalette::WindowText), shown) << caption;
            }
            auto* number = test::Part<QLineEdit>(*frame, "Edit1");
            EXPECT_EQ(number->palette().color(QPalette::Text), shown);
            EXPECT_EQ(number->isReadOnly(), !open);
            EXPECT_FALSE(number->text().isEmpty());
            EXPECT_EQ(test::Part<QWidget>(*frame, "DateTimePicker1")->isEnabled(), open);
        }
    }
}

} // namespace
} // namespace arap
