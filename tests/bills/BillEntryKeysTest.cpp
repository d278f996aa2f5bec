// A bill typed from the keyboard stores what the operator typed and nothing else: the wheel and
// the arrow keys leave its amounts, its dates take a day from their calendar (F4, Alt+Down, Enter)
// and Esc closes only that calendar, Enter on the focused 保存 saves, and Tab leaves the
// write-off's remark.
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillQueryHooks.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "bills/SS_SaleInfo4.h"
#include "data/SessionState.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/data/LedgerFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/DateTyping.h"
#include "tests/support/NumberRefusal.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

namespace arap {
namespace {

class BillEntryKeysTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_amt = 2;
        EditSession().handselbill = false;
        EditSession().amtminus = false;
        conn->execute("insert into aa_company(companyid,name,tablecode,khflag,csflag) "
                      "values(1,'甲商行','K001',1,0),(2,'乙工厂','G002',0,1)");
    }
    void TearDown() override {
        WaitForWorkers();
        LedgerTest::TearDown();
    }

    /// `frame` loaded as a host loads it, then on screen and active.
    static void showLoaded(BillFrame& frame) {
        frame.resize(1100, 700);
        test::LoadBillFrame(frame);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    /// Receivable bill 50 of partner 1 with one line of 25.
    void storeSaleBill() {
        conn->execute("insert into ss_sale (saleid,billcode,billtype,companyid,company_name,"
                      "billdate,actdate,t_amt,j_w_amt,btax) values (50,'YS-50',0,1,'甲商行',"
                      "'2026-01-02','2026-01-02',25,25,1)");
        conn->execute("insert into aa_goods(goodsid,name,tablecode,sprice) "
                      "values(1,'螺丝','P001',12.5)");
        conn->execute("insert into ss_saledetail (saledetailid,saleid,goodsid,name,qty,price,"
                      "disc,amt) values (60,50,1,'螺丝',2,12.5,1,25)");
    }
    /// Receipt 20 of partner 1 for 100, set against nothing.
    void storeReceipt() {
        charge(20, 0, 1, 100);
        conn->execute("update ss_charge set jszh_name='基本户', company_name='甲商行', "
                      "billdate='2026-01-05', actdate='2026-01-05'");
    }
    QVariant stored(const QString& sql) { return conn->scalar(sql); }
    /// A new bill of kind `billKind` (0 应收开单, 1 应付开单) as the ribbon opens it, with its bill
    /// date open to typing.
    static QPointer<TFrm_AA_ModalAdd1> showNewBill(QWidget& owner, int billKind) {
        EditSession().editbilldate = true;
        return test::ShowNewBillHost(owner, billKind);
    }
    /// Fills what a new bill of partner `partner` needs besides its date: the partner, 200 as its
    /// amount and its tax choice.
    static void fillNewBill(BillFrame& frame, int partner, const QString& name) {
        auto* box = test::Part<PopupEdit>(frame, "Box_Company");
        box->setText(name);
        box->setTag(partner);
        test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(200);
        test::Part<QRadioButton>(frame, "RadioButton1")->setChecked(true);
    }
    /// Types `key` where the keyboard is, as the operator does.
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    /// Opens the calendar of `box` by `key`, moves one day on with the arrows and ends with
    /// `last` (Enter takes the day, Esc closes the calendar only).
    static void pickNextDay(DateEdit* box, Qt::Key key, Qt::KeyboardModifiers modifiers,
                            Qt::Key last) {
        pickDay(box, key, modifiers, {Qt::Key_Right}, last);
    }
    /// Opens the calendar of `box` by `key`, types `arrows` in it and ends with `last`.
    static void pickDay(DateEdit* box, Qt::Key key, Qt::KeyboardModifiers modifiers,
                        std::initializer_list<Qt::Key> arrows, Qt::Key last) {
        // The offscreen platform may hand the activation, late, to a list closed just before:
        // the keys go to the box once its window has them, as the operator's would.
        ASSERT_TRUE(test::ProcessUntil([&] {
            if (!box->window()->isActiveWindow())
                box->window()->activateWindow();
            box->setFocus();
            return box->hasFocus();
        }));
        type(key, modifiers);
        ASSERT_TRUE(test::ProcessUntil([&] { return box->isCalendarShown(); }));
        for (const Qt::Key arrow : arrows)
            type(arrow);
        type(last);
        ASSERT_TRUE(test::ProcessUntil([&] { return !box->isCalendarShown(); }));
    }
};

// The receipt's 收款金额 holds 100 through the arrow and page keys and the wheel over it; the
// save writes the remark typed and the amount as it was.
TEST_F(BillEntryKeysTest, NeitherArrowsNorTheWheelChangeTheReceiptAmount) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    storeReceipt();
    TFrm_SS_SaleInfo2 frame(0, 1);
    frame.BillId = 20;
    showLoaded(frame);
    auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
    amount->setFocus();
    for (const Qt::Key key :
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageDown})
        type(key);
    test::TurnWheel(amount, 3);
    test::TurnWheel(amount, -1);
    EXPECT_DOUBLE_EQ(amount->value(), 100);
    // With the caret after it since the load, the box shows the plain number to type on.
    EXPECT_EQ(amount->text(), QStringLiteral("100"));
    test::Part<QComboBox>(frame, "Edit2")->setEditText(QStringLiteral("改"));
    QString message = QStringLiteral("<none>");
    ASSERT_TRUE(test::SaveBillFrame(frame, &message)) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(message, QString());
    EXPECT_EQ(stored("select m_remark from ss_charge where chargeid=20").toString(),
              QStringLiteral("改"));
    EXPECT_DOUBLE_EQ(stored("select t_amt from ss_charge where chargeid=20").toDouble(), 100);
}

// 记账日期 of a new receivable bill: Alt+Down opens its calendar, Right and Enter take the next
// day; F4 opens it again and Esc closes the calendar only (the bill stays open, the day taken
// stays); the wheel changes nothing. The bill saved stores the day taken.
TEST_F(BillEntryKeysTest, ThePostingDateTakesItsDayFromTheCalendar) {
    RegisterBillsWindows();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = new TFrm_AA_ModalAdd1(&owner, 0);
    host->setAttribute(Qt::WA_DeleteOnClose);
    owner.resize(1100, 700);
    owner.show();
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    BillFrame* frame = host->frame();
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
    auto* posting = test::Part<DateEdit>(*frame, "DateTimePicker2");
    const QDate today = Clock::today();
    ASSERT_EQ(posting->date(), today);

    pickNextDay(posting, Qt::Key_Down, Qt::AltModifier, Qt::Key_Return);
    EXPECT_EQ(posting->date(), today.addDays(1));
    pickNextDay(posting, Qt::Key_F4, Qt::NoModifier, Qt::Key_Escape);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(posting->date(), today.addDays(1));
    test::TurnWheel(posting, 2);
    EXPECT_EQ(posting->date(), today.addDays(1));

    auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
    partner->setText(QStringLiteral("甲商行"));
    partner->setTag(1);
    test::Part<QDoubleSpinBox>(*frame, "Edit4")->setValue(200);
    test::Part<QRadioButton>(*frame, "RadioButton1")->setChecked(true);
    QString message = QStringLiteral("<none>");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message)) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(message, QString());
    EXPECT_EQ(stored("select actdate from ss_sale").toString().left(10),
              today.addDays(1).toString(Qt::ISODate));
    host->close();
}

// 收款期限 follows 记账日期 by the partner's 30 credit days, and keeps a day chosen from its own
// calendar while 记账日期's calendar is only looked through: its arrows and Esc change neither
// date, and no date says it changed. A day taken there by Enter moves 记账日期 and, once,
// 收款期限 after it.
TEST_F(BillEntryKeysTest, ThePostingCalendarClosedByEscKeepsTheDueDateChosen) {
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    conn->execute("update aa_company set act_s_days=30 where companyid=1");
    TFrm_SS_SaleInfo1 frame(0, 0);
    showLoaded(frame);
    auto* posting = test::Part<DateEdit>(frame, "DateTimePicker2");
    auto* due = test::Part<DateEdit>(frame, "DateTimePicker3");
    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    partner->setFocus();
    QTest::keyClick(partner, Qt::Key_K);
    ASSERT_TRUE(partner->isPopupVisible());
    type(Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return !partner->isPopupVisible(); }));
    ASSERT_EQ(partner->text(), QStringLiteral("甲商行"));
    // The offscreen platform leaves no window active once the list has closed.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_EQ(posting->date(), QDate(2026, 12, 16));
    ASSERT_EQ(due->date(), QDate(2027, 1, 15));

    pickDay(due, Qt::Key_F4, Qt::NoModifier, {Qt::Key_Down}, Qt::Key_Return);
    ASSERT_EQ(due->date(), QDate(2027, 1, 22));
    QSignalSpy postingChanged(posting, &QDateEdit::dateChanged);
    QSignalSpy dueChanged(due, &QDateEdit::dateChanged);
    const struct {
        const char* name;
        Qt::Key opening;
        Qt::KeyboardModifiers modifiers;
        Qt::Key last;
        QDate posting, due;
        int changes;
    } ends[] = {
        {"Esc", Qt::Key_F4, Qt::NoModifier, Qt::Key_Escape, {2026, 12, 16}, {2027, 1, 22}, 0},
        {"Enter", Qt::Key_Down, Qt::AltModifier, Qt::Key_Return, {2026, 12, 13}, {2027, 1, 12}, 1},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        postingChanged.clear();
        dueChanged.clear();
        pickDay(posting, end.opening, end.modifiers, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left},
                end.last);
        EXPECT_EQ(posting->date(), end.posting);
        EXPECT_EQ(due->date(), end.due);
        EXPECT_EQ(postingChanged.count(), end.changes);
        EXPECT_EQ(dueChanged.count(), end.changes);
    }
    Clock::setFixed(QDateTime());
}

// Each date box of the bill's header is one Tab stop: Tab leaves it for the next box and
// Shift+Tab comes back to it, and the other way round.
TEST_F(BillEntryKeysTest, EachHeaderDateIsOneTabStop) {
    EditSession().editbilldate = true;
    TFrm_SS_SaleInfo1 frame(0, 0);
    showLoaded(frame);
    for (const char* name : {"DateTimePicker1", "DateTimePicker2", "DateTimePicker3"}) {
        SCOPED_TRACE(name);
        auto* box = test::Part<DateEdit>(frame, name);
        ASSERT_TRUE(box->isEnabled());
        box->setFocus();
        type(Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(box->hasFocus());
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(box->hasFocus());
        type(Qt::Key_Tab);
        EXPECT_TRUE(box->hasFocus());
    }
}

// Enter on the focused 保存 saves the bill, on the receivable bill and on the receipt, where the
// Enter chain from 备注 ends on 保存.
TEST_F(BillEntryKeysTest, EnterOnTheFocusedSaveButtonSaves) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    storeSaleBill();
    storeReceipt();
    const struct {
        const char* name;
        std::function<std::unique_ptr<BillFrame>()> open;
        const char* remarkStored;
    } cases[] = {
        {"receivable bill",
         [] {
             auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 1);
             frame->BillId = 50;
             return frame;
         },
         "select m_remark from ss_sale where saleid=50"},
        {"receipt",
         [] {
             auto frame = std::make_unique<TFrm_SS_SaleInfo2>(0, 1);
             frame->BillId = 20;
             return frame;
         },
         "select m_remark from ss_charge where chargeid=20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BillFrame> frame = c.open();
        showLoaded(*frame);
        bool saved = false;
        QObject::connect(frame.get(), &BillFrame::saveFinished,
                         [&](const QString& m) { saved = m.isEmpty(); });
        auto* remark = test::Part<QComboBox>(*frame, "Edit2");
        remark->setFocus();
        remark->setEditText(QStringLiteral("回车保存"));
        type(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), test::Part<QPushButton>(*frame, "BitBtn1"));
        type(Qt::Key_Return);
        ASSERT_TRUE(test::ProcessUntil([&] { return saved; }))
            << boxes.texts.join("|").toStdString();
        WaitForWorkers();
        test::ProcessUntil([&] { return !frame->isBusy(); });
        EXPECT_EQ(frame->SavedFlag, 1);
        EXPECT_EQ(stored(QString::fromLatin1(c.remarkStored)).toString(),
                  QStringLiteral("回车保存"));
    }
}

// Enter walks the header of a stored bill, whose 往来单位 is disabled, in its kind's order: from
// 开单人 and from the amount it passes over 往来单位 to the box after it (发票日期, 收款日期,
// 业务项目) and goes on to 保存, or to 退出 where 保存 is disabled (a bill opened for viewing
// only).
TEST_F(BillEntryKeysTest, EnterWalksAStoredBillPastItsDisabledPartner) {
    storeSaleBill();
    storeReceipt();
    invoice(30, 0, 1, 100);
    const QStringList saleChain{"Box_YWXM", "DateTimePicker2", "DateTimePicker3",
                                "Box_ZG",   "Box_KJ",          "Box_JBR",
                                "Box_YWY",  "Box_Department",  "Edit2"};
    const QStringList receiptChain{"DateTimePicker2", "Box_JSFS", "Box_JSZH", "Box_ZG",
                                   "Box_KJ",          "Box_JBR",  "Box_YWY",  "Box_Department",
                                   "Box_Bankname",    "Edit3",    "Edit2"};
    const QStringList invoiceChain{"DateTimePicker2", "Box_FPLB",       "Edit3",
                                   "Box_ZG",          "Box_KJ",         "Box_JBR",
                                   "Box_YWY",         "Box_Department", "Edit2"};
    const struct {
        const char* name;
        std::function<std::unique_ptr<BillFrame>()> make; ///< a frame for a stored bill
        int billId;
        bool viewOnly;
        QStringList afterIssuer; ///< the boxes Enter goes through from 开单人 to 备注
        const char* afterAmount;
        const char* last; ///< where Enter in 备注 goes
    } cases[] = {
        {"receivable bill", [] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 1); }, 50, false,
         saleChain, "Box_YWXM", "BitBtn1"},
        {"receipt", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 1); }, 20, false,
         receiptChain, "DateTimePicker2", "BitBtn1"},
        {"receipt opened for viewing", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 1); }, 20,
         true, receiptChain, "DateTimePicker2", "BitBtn3"},
        {"invoice issued", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 1); }, 30, false,
         invoiceChain, "DateTimePicker2", "BitBtn1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BillFrame> frame = c.make();
        frame->BillId = c.billId;
        frame->ViewOnly = c.viewOnly ? 1 : 0;
        showLoaded(*frame);
        ASSERT_FALSE(test::Part<PopupEdit>(*frame, "Box_Company")->isEnabled());
        QStringList expected{"Edit1", "EditOP"};
        expected << c.afterIssuer << QString::fromLatin1(c.last);
        // The box that has the keys, by the name its kind gives it (a list's inner text box is
        // its list's).
        const auto keys = [&] {
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (expected.contains(w->objectName()) || w->objectName() == "DateTimePicker1" ||
                    w->objectName() == "Edit4")
                    return w->objectName();
            return QStringLiteral("<none>");
        };
        auto* billDate = test::Part<QWidget>(*frame, "DateTimePicker1");
        QWidget* first = billDate->isEnabled() ? billDate : test::Part<QWidget>(*frame, "Edit1");
        first->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return first->hasFocus(); }));
        if (first != billDate)
            expected.removeFirst();
        QStringList walked;
        for (int press = 0; press < expected.size(); ++press) {
            type(Qt::Key_Return);
            walked << keys();
        }
        EXPECT_EQ(walked, expected);

        test::Part<QWidget>(*frame, "Edit4")->setFocus();
        type(Qt::Key_Return);
        EXPECT_EQ(keys(), QString::fromLatin1(c.afterAmount));
    }
}

// A number past the amount box's range is refused under the box's caption in every bill frame
// (its kind's caption), never as a "数值", once, and the box keeps its value.
TEST_F(BillEntryKeysTest, ATooLargeAmountIsRefusedUnderTheBoxsCaption) {
    const struct {
        std::function<std::unique_ptr<BillFrame>()> make;
        const char* caption;
    } cases[] = {
        {[] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 0); }, "应收金额"},
        {[] { return std::make_unique<TFrm_SS_SaleInfo1>(1, 0); }, "应付金额"},
        {[] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); }, "收款金额"},
        {[] { return std::make_unique<TFrm_SS_SaleInfo2>(1, 0); }, "付款金额"},
        {[] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 0); }, "发票金额"},
        {[] { return std::make_unique<TFrm_SS_SaleInfo3>(1, 0); }, "发票金额"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        test::MessageBoxAnswerer boxes;
        std::unique_ptr<BillFrame> frame = c.make();
        showLoaded(*frame);
        auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
        EXPECT_EQ(test::RefusalsOfATooLargeNumber(amount, boxes),
                  QStringList{test::TooLargeNumberRefusal(QString::fromUtf8(c.caption))});
        EXPECT_EQ(amount->value(), 0);
    }
}

// Tab in the write-off's 备注 moves on to the next box, and Shift+Tab back, instead of typing a
// Tab character: the write-off saved stores the remark as typed.
TEST_F(BillEntryKeysTest, TabLeavesTheWriteOffRemark) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    EditSession().DefaultBadCause = QStringLiteral("无法收回");
    sale(10, 0, 1, 100);
    TFrm_SS_SaleInfo4 window(nullptr, WriteOffRequest{{2, 10, QStringLiteral("YS10"), 0}, 100});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* code = test::Part<QLineEdit>(window, "Edit1");
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy() && !code->text().isEmpty(); }));
    auto* remark = test::Part<QTextEdit>(window, "cxRichEdit1");
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("lost"));
    type(Qt::Key_Tab);
    EXPECT_FALSE(remark->hasFocus());
    remark->setFocus();
    type(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(remark->hasFocus());
    test::Part<QPushButton>(window, "BitBtn1")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(window.ResultFlag, 1) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(stored("select m_remark from ss_badact").toString(), QStringLiteral("lost"));
}

// 开单日期 of 应收开单 and 应付开单 takes a date as typed, whichever way the keys came in (a click
// on its year, month or day, Tab, Shift+Tab): a whole date in each of its forms, the digits of the
// part selected; an impossible date or one not finished leaves the date the box held.
TEST_F(BillEntryKeysTest, TheBillDateTakesADateAsTyped) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "应收开单" : "应付开单");
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBill(owner, kind);
        ASSERT_NE(host, nullptr);
        auto* billDate = test::Part<DateEdit>(*host->frame(), "DateTimePicker1");
        ASSERT_TRUE(billDate->isEnabled());
        ASSERT_EQ(billDate->date(), Clock::today());
        test::CheckTypedDates(*billDate, Clock::today());
        host->close();
    }
}

// The bill saved stores the date typed into 开单日期, the date the box shows when 保存 runs:
// after a click on 保存, and after Alt+S with the keys still in the box. Alt+S after digits that
// make no date saves nothing: the box shows the date it held again, for the operator to see.
TEST_F(BillEntryKeysTest, ASaveStoresTheBillDateTyped) {
    const struct {
        const char* name;
        int kind;
        test::DateEntry entry;
        const char* typed;
        bool byClick;
        const char* stored;
    } cases[] = {
        {"应收开单, Shift+Tab, 保存 clicked", 0, test::DateEntry::ShiftTab, "20270305", true,
         "2027-03-05"},
        {"应付开单, a click on the day, Alt+S", 1, test::DateEntry::ClickDay, "2027/3/5", false,
         "2027-03-05"},
        {"应付开单, Tab, the day's digits, Alt+S", 1, test::DateEntry::Tab, "2027-03-05", false,
         "2027-03-05"},
        {"应收开单, a click on the day, the day's digits, Alt+S", 0, test::DateEntry::ClickDay,
         "27", false, "2026-12-27"},
        {"应付开单, Shift+Tab, no date, Alt+S", 1, test::DateEntry::ShiftTab, "2027030", false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn->execute("delete from ss_sale");
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBill(owner, c.kind);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        fillNewBill(*frame, c.kind == 0 ? 1 : 2,
                    c.kind == 0 ? QStringLiteral("甲商行") : QStringLiteral("乙工厂"));
        auto* billDate = test::Part<DateEdit>(*frame, "DateTimePicker1");
        ASSERT_EQ(billDate->date(), QDate(2026, 12, 16));
        bool saved = false;
        QObject::connect(frame, &BillFrame::saveFinished, frame, [&] { saved = true; });
        test::EnterDateBox(*billDate, c.entry);
        test::TypeText(QString::fromLatin1(c.typed));
        if (c.byClick)
            QTest::mouseClick(test::Part<QPushButton>(*frame, "BitBtn1"), Qt::LeftButton);
        else
            type(Qt::Key_S, Qt::AltModifier);
        if (c.stored) {
            ASSERT_TRUE(test::ProcessUntil([&] { return saved; }))
                << boxes.texts.join("|").toStdString();
            WaitForWorkers();
            EXPECT_EQ(stored("select billdate from ss_sale").toString().left(10),
                      QString::fromLatin1(c.stored));
        } else {
            QApplication::processEvents();
            WaitForWorkers();
            EXPECT_FALSE(saved);
            EXPECT_EQ(stored("select count(*) from ss_sale").toInt(), 0);
            EXPECT_TRUE(billDate->hasFocus());
            EXPECT_EQ(billDate->text(), QStringLiteral("2026-12-16"));
        }
        host->close();
    }
}

// A click on 保存, or on 添加 beside the lines, after digits that make no date in 开单日期 runs
// nothing, as Alt+S does, in 应收开单 and 应付开单, new and in 修改单据: nothing is stored and no
// line added, the box shows the date it held with the keys still in it, the bill open as it was. A
// click on 保存 then stores the date shown.
TEST_F(BillEntryKeysTest, AClickOnACommandAfterDigitsThatMakeNoDateRunsNothing) {
    const QString billDateOf50 = QStringLiteral("select billdate from ss_sale where saleid=50");
    // Types an impossible day into 开单日期 of `frame` after a click on its year, clicks `command`
    // and checks that the click ran nothing: the box holds `held`.
    const auto clickAfterNoDate = [&](BillFrame& frame, const char* command, const QString& held) {
        auto* billDate = test::Part<DateEdit>(frame, "DateTimePicker1");
        EXPECT_EQ(billDate->text(), held);
        bool saved = false;
        const auto spy =
            QObject::connect(&frame, &BillFrame::saveFinished, &frame, [&] { saved = true; });
        const int lines = frame.FDM_Detail1.rowCount();
        test::EnterDateBox(*billDate, test::DateEntry::ClickYear);
        test::TypeText(QStringLiteral("2026-02-30"));
        test::DesktopClick(test::Part<QAbstractButton>(frame, command));
        QApplication::processEvents();
        WaitForWorkers();
        QObject::disconnect(spy);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(frame.isBusy());
        EXPECT_EQ(frame.FDM_Detail1.rowCount(), lines);
        EXPECT_TRUE(billDate->hasFocus());
        EXPECT_EQ(billDate->text(), held);
        EXPECT_TRUE(frame.window()->isVisible());
    };
    for (const int kind : {0, 1})
        for (const char* command : {"BitBtn1", "SpBtAdd"}) {
            const bool save = QByteArray(command) == "BitBtn1";
            SCOPED_TRACE(std::string(kind == 0 ? "应收开单, " : "应付开单, ") + command);
            conn->execute("delete from ss_sale");
            test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
            QWidget owner;
            {
                SCOPED_TRACE("new");
                QPointer<TFrm_AA_ModalAdd1> host = showNewBill(owner, kind);
                ASSERT_NE(host, nullptr);
                BillFrame* frame = host->frame();
                fillNewBill(*frame, kind == 0 ? 1 : 2,
                            kind == 0 ? QStringLiteral("甲商行") : QStringLiteral("乙工厂"));
                clickAfterNoDate(*frame, command, QStringLiteral("2026-12-16"));
                EXPECT_EQ(stored("select count(*) from ss_sale").toInt(), 0);
                if (save) {
                    test::DesktopClick(test::Part<QPushButton>(*frame, "BitBtn1"));
                    ASSERT_TRUE(test::ProcessUntil([&] {
                        return stored("select count(*) from ss_sale").toInt() == 1;
                    })) << boxes.texts.join("|").toStdString();
                    test::WaitUntilIdle(*frame);
                    EXPECT_EQ(stored("select billdate from ss_sale").toString().left(10),
                              QStringLiteral("2026-12-16"));
                }
                host->close();
            }
            SCOPED_TRACE("修改单据");
            conn->execute("delete from ss_sale");
            conn->execute(
                QStringLiteral("insert into ss_sale (saleid,billcode,billtype,companyid,"
                               "company_name,billdate,actdate,t_amt,j_w_amt,btax) "
                               "values (50,'B-50',%1,%2,'%3','2026-01-02','2026-01-02',"
                               "25,25,1)")
                    .arg(kind)
                    .arg(kind == 0 ? 1 : 2)
                    .arg(kind == 0 ? QStringLiteral("甲商行") : QStringLiteral("乙工厂")));
            EditSession().editbilldate = true;
            const auto clickOnTheStoredBill = [&](TFrm_AA_ModalEdit1& edit, BillFrame& frame) {
                clickAfterNoDate(frame, command, QStringLiteral("2026-01-02"));
                EXPECT_EQ(stored(billDateOf50).toString().left(10), QStringLiteral("2026-01-02"));
                if (save) {
                    test::DesktopClick(test::Part<QPushButton>(frame, "BitBtn1"));
                    EXPECT_TRUE(test::ProcessUntil([&] { return !edit.isVisible(); }));
                }
            };
            EXPECT_EQ(test::DriveStoredBill(&owner, kind, 50, clickOnTheStoredBill), save ? 1 : 0);
            EXPECT_EQ(stored(billDateOf50).toString().left(10), QStringLiteral("2026-01-02"));
        }
}

// A picture of 应付开单 with a date typed into 开单日期 (as typed, before Tab) and after Tab, for
// looking at.
TEST_F(BillEntryKeysTest, DISABLED_TypedBillDateDemo) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBill(owner, 1);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    fillNewBill(*frame, 2, QStringLiteral("乙工厂"));
    auto* billDate = test::Part<DateEdit>(*frame, "DateTimePicker1");
    test::EnterDateBox(*billDate, test::DateEntry::ShiftTab);
    test::TypeText(QStringLiteral("2027/3/5"));
    const QString folder = test::ShotFolder(QStringLiteral("bill_entry_keys"));
    EXPECT_TRUE(host->grab().save(folder + QStringLiteral("/typed_bill_date.png")));
    type(Qt::Key_Tab);
    EXPECT_TRUE(host->grab().save(folder + QStringLiteral("/typed_bill_date_taken.png")));
    host->close();
    QLocale::setDefault(before);
}

// A picture of the receivable bill with the calendar of 记账日期 open, for looking at; in the
// program's Chinese locale, as the program runs.
TEST_F(BillEntryKeysTest, DISABLED_CalendarDemo) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    storeSaleBill();
    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 1);
    frame->BillId = 50;
    showLoaded(*frame);
    auto* posting = test::Part<DateEdit>(*frame, "DateTimePicker2");
    posting->setFocus();
    type(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return posting->isCalendarShown(); }, 10000));
    type(Qt::Key_Right);
    // The calendar is a window of its own: drawn over the bill where the screen shows it.
    QWidget* calendar = posting->calendarWidget()->window();
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    const QRect both = QRect(origin, frame->size()).united(calendar->geometry());
    QPixmap picture(both.size());
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawPixmap(origin - both.topLeft(), frame->grab());
    painter.drawPixmap(calendar->pos() - both.topLeft(), calendar->grab());
    painter.end();
    EXPECT_TRUE(picture.save(test::ShotFolder(QStringLiteral("bill_entry_keys")) +
                             QStringLiteral("/posting_date_calendar.png")));
    type(Qt::Key_Escape);
    frame.reset();
    QLocale::setDefault(before);
}

} // namespace
} // namespace arap
