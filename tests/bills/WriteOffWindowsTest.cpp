// The write-off bill and the two quantity windows, opened from the receivable and payable
// queries.
#include "app/ui/WaitBox.h"
#include "bills/BillOperation.h"
#include "bills/BillQueryHooks.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleInfo4.h"
#include "bills/SS_SaleInfo5.h"
#include "bills/SS_SaleInfo6.h"
#include "bills/SS_SaleQuery1.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"
#include "platform/popup/PopupEdit.h"
#include "tests/bills/SaleQueryBills.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/NumberRefusal.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RingInSight.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <array>
#include <gtest/gtest.h>

namespace arap {
namespace {

class WriteOffWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().DefaultBadCause = QStringLiteral("无法收回");
        EditSession().DefaultHandler = QStringLiteral("经办甲");
        EditSession().point_amt = EditSession().point_qty = EditSession().point_ratio = 2;
        test::SeedQueryBills("(saleid,billcode,billtype,billstate,companyid,billdate,actdate,"
                             "o_t_amt,t_amt,j_y_amt,j_w_amt,a_t_qty,a_t_amt,l_t_qty,l_t_amt) values "
                             "(1,'YS-1',0,0,7,'%1','%1',100,100,10,90,4,10,1,2.5),"
                             "(5,'YF-5',1,0,8,'%1','%1',60,60,10,50,4,10,1,2.5)",
                             "(40,1,'螺丝',10,2.5,25),(50,5,'螺母',10,2.5,25)");
        db::Connection(PoolDataDef)
            .execute("update ss_saledetail set newprice=price,abqty=4,abamt=10,lossqty=1,"
                     "lossamt=2.5,lossrate=0.1");
        // The default person in charge is a staff member.
        db::Connection(PoolDataDef)
            .execute("insert into aa_staff(staffid,name,useflag,jbr_flag) values(2,'经办甲',0,1)");
        RegisterBillsWindows();
    }
    void TearDown() override {
        WaitForWorkers();
        SetWriteOffHook(nullptr);
        SetAbnormalQtyHook(nullptr);
        SetLossQtyHook(nullptr);
        ProgramFolderTest::TearDown();
    }
    static std::unique_ptr<TFrm_SS_SaleQuery1> open(int side) {
        auto w = std::make_unique<TFrm_SS_SaleQuery1>(nullptr, side);
        QSignalSpy lines(w.get(), &BillQueryWindow::detailLoaded);
        w->show();
        EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        return w;
    }
    /// Saves a picture of `window` when ARAP_SHOT_DIR names a folder.
    static void shoot(QWidget* window, const QString& name) {
        if (const QString dir = qEnvironmentVariable("ARAP_SHOT_DIR"); !dir.isEmpty())
            window->grab().save(dir + '/' + name + ".png");
    }
    /// The entry of one of the three windows as the query opens it: the window shown, its
    /// command, the entry box and its caption, the text it opens with and the value after a 5
    /// typed on.
    struct Entry {
        std::function<QWidget*()> shown;
        std::function<void()> open;
        const char* box;
        const char* caption;
        const char* shownText;
        double typedOn;
    };
    /// 销账单 (its open amount 90), 核销异常数量 and 调整损耗数量 opened from `w`.
    static std::array<Entry, 3> entries(TFrm_SS_SaleQuery1& w) {
        return {{{[] { return test::VisibleWindow<TFrm_SS_SaleInfo4>(); }, [&w] { w.N13Click(); },
                  "Edit4", "销账金额", "90", 905},
                 {[] { return test::VisibleWindow<TFrm_SS_SaleInfo5>(); }, [&w] { w.N15Click(); },
                  "Edit3", "本次核销异常数量", "", 5},
                 {[] { return test::VisibleWindow<TFrm_SS_SaleInfo6>(); }, [&w] { w.N16Click(); },
                  "Edit3", "本次调整损耗数量", "", 5}}};
    }
};

TEST_F(WriteOffWindowsTest, WriteOffFromBothQueriesSavesAndShowsTheNewOpenAmount) {
    for (const auto& [side, open_] : {std::pair{0, 90.0}, std::pair{1, 50.0}}) {
        auto w = open(side);
        QString caption, reason, handler, issuer, number;
        double offered = 0;
        test::UiScript script([&] {
            auto* dialog = test::VisibleWindow<TFrm_SS_SaleInfo4>();
            if (!dialog || test::Part<QLineEdit>(dialog, "Edit1")->text().isEmpty())
                return false;
            caption = dialog->windowTitle();
            number = test::Part<QLineEdit>(dialog, "Edit1")->text();
            issuer = test::Part<QLineEdit>(dialog, "EditOP")->text();
            reason = test::Part<QLineEdit>(dialog, "Box_XZYY")->text();
            handler = test::Part<QLineEdit>(dialog, "Box_JBR")->text();
            offered = test::Part<QDoubleSpinBox>(dialog, "Edit4")->value();
            shoot(dialog, QString("writeoff-%1").arg(side));
            test::Part<QDoubleSpinBox>(dialog, "Edit4")->setValue(30);
            test::Part<QPushButton>(dialog, "BitBtn1")->click();
            return true;
        });
        w->N13Click();
        ASSERT_TRUE(test::ProcessUntil([&] {
            return script.finished() && !test::VisibleWindow<TFrm_SS_SaleInfo4>() &&
                   w->masterRows().rowCount() > 0 &&
                   w->masterRows().number(0, "j_w_amt") == open_ - 30;
        })) << side;
        EXPECT_EQ(caption, QString("销账单"));
        EXPECT_FALSE(number.isEmpty());
        EXPECT_EQ(issuer, QString("管理员"));
        EXPECT_EQ(reason, QString("无法收回"));
        EXPECT_EQ(handler, QString("经办甲"));
        EXPECT_DOUBLE_EQ(offered, open_);
        EXPECT_EQ(db::Connection(PoolDataDef)
                      .scalar("select count(*) from ss_badact where billtype=?", {side})
                      .toInt(),
                  1);
    }
}

// A refused entry keeps the window open; 退出 closes it without saving.
TEST_F(WriteOffWindowsTest, WriteOffRefusalsKeepTheWindowOpen) {
    auto w = open(0);
    test::MessageBoxAnswerer boxes;
    test::UiScript script([&] {
        auto* dialog = test::VisibleWindow<TFrm_SS_SaleInfo4>();
        if (!dialog || test::Part<QLineEdit>(dialog, "Edit1")->text().isEmpty())
            return false;
        auto* amount = test::Part<QDoubleSpinBox>(dialog, "Edit4");
        for (double value : {90.01, -1.0}) {
            amount->setValue(value);
            test::Part<QPushButton>(dialog, "BitBtn1")->click();
        }
        EXPECT_TRUE(dialog->isVisible());
        test::Part<QPushButton>(dialog, "BitBtn3")->click();
        return true;
    });
    w->N13Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
    EXPECT_EQ(boxes.texts, (QStringList{"核销金额不能大于待收金额！", "销账金额不能为负数！"}));
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from ss_badact").toInt(), 0);
}

// The bill date and number that the settings close read in the bill frames' grey, caption and
// number alike, as 开单人 always does; opened by the settings they read in the window's text
// colour. The date box is then disabled, the number read-only.
TEST_F(WriteOffWindowsTest, ClosedDateAndNumberReadInGrey) {
    const QColor grey(128, 128, 128);
    auto w = open(0);
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        EditSession().editbilldate = allowed;
        EditSession().editbillcode = allowed;
        QColor ink;
        QMap<QString, QColor> shown;
        bool dateEnabled = !allowed, numberReadOnly = allowed;
        test::UiScript script([&] {
            auto* dialog = test::VisibleWindow<TFrm_SS_SaleInfo4>();
            if (!dialog || test::Part<QLineEdit>(dialog, "Edit1")->text().isEmpty())
                return false;
            ink = dialog->palette().color(QPalette::WindowText);
            for (const char* caption : {"Label1", "Label2", "Label3"})
                shown[caption] =
                    test::Part<QLabel>(dialog, caption)->palette().color(QPalette::WindowText);
            for (const char* box : {"Edit1", "EditOP"})
                shown[box] = test::Part<QLineEdit>(dialog, box)->palette().color(QPalette::Text);
            dateEnabled = test::Part<QWidget>(dialog, "DateTimePicker1")->isEnabled();
            numberReadOnly = test::Part<QLineEdit>(dialog, "Edit1")->isReadOnly();
            test::Part<QPushButton>(dialog, "BitBtn3")->click();
            return true;
        });
        w->N13Click();
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return script.finished() && !test::VisibleWindow<TFrm_SS_SaleInfo4>(); }));
        const QColor open = allowed ? ink : grey;
        EXPECT_EQ(shown.value("Label1"), open);
        EXPECT_EQ(shown.value("Label2"), open);
        EXPECT_EQ(shown.value("Edit1"), open);
        EXPECT_EQ(shown.value("Label3"), grey);
        EXPECT_EQ(shown.value("EditOP"), grey);
        EXPECT_EQ(dateEnabled, allowed);
        EXPECT_EQ(numberReadOnly, !allowed);
    }
}

// The remark takes 255 characters: a key typed into a full remark leaves it whole, its caret
// where it was, and the write-off goes on with the remark as it stood.
TEST_F(WriteOffWindowsTest, AFullRemarkTakesNoMoreKeys) {
    auto w = open(0);
    const QString full = QString(254, QLatin1Char('a')) + QLatin1Char('z');
    QString after;
    int caretAfter = -1;
    test::UiScript script([&] {
        auto* dialog = test::VisibleWindow<TFrm_SS_SaleInfo4>();
        if (!dialog || test::Part<QLineEdit>(dialog, "Edit1")->text().isEmpty())
            return false;
        auto* remark = test::Part<QTextEdit>(dialog, "cxRichEdit1");
        remark->setPlainText(full);
        remark->setFocus();
        QTextCursor caret = remark->textCursor();
        caret.setPosition(10);
        remark->setTextCursor(caret);
        QTest::keyClicks(remark, QStringLiteral("XY"));
        after = remark->toPlainText();
        caretAfter = remark->textCursor().position();
        test::Part<QPushButton>(dialog, "BitBtn3")->click();
        return true;
    });
    w->N13Click();
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return script.finished() && !test::VisibleWindow<TFrm_SS_SaleInfo4>(); }));
    EXPECT_EQ(after, full);
    EXPECT_EQ(caretAfter, 10);
}

// Each window opens with the keys in its entry, the caret after the value shown and nothing
// selected, so what is typed goes on after it: the write-off's amount shows the open amount as
// the plain number, a quantity window's entry its 0 as nothing.
TEST_F(WriteOffWindowsTest, EachWindowOpensWithTheCaretAfterItsEntry) {
    auto w = open(0);
    w->detailGrid()->setCurrentRow(0);
    for (const Entry& c : entries(*w)) {
        SCOPED_TRACE(c.box);
        test::UiScript script([&] {
            QWidget* dialog = c.shown();
            if (!dialog || !test::Part<QPushButton>(dialog, "BitBtn1")->isEnabled())
                return false;
            auto* box = test::Part<QDoubleSpinBox>(dialog, c.box);
            if (QApplication::activeWindow() != dialog || QApplication::focusWidget() != box) {
                dialog->activateWindow();
                return false;
            }
            auto* text = box->findChild<QLineEdit*>();
            EXPECT_EQ(text->text(), QString::fromUtf8(c.shownText));
            EXPECT_FALSE(text->hasSelectedText());
            EXPECT_EQ(text->cursorPosition(), text->text().size());
            QTest::keyClick(box, Qt::Key_5);
            EXPECT_DOUBLE_EQ(box->value(), c.typedOn);
            test::Part<QPushButton>(dialog, "BitBtn3")->click();
            return true;
        });
        c.open();
        ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
    }
}

// A number past the range of the box typed into is refused under the box's caption: the
// write-off's amount and the quantity windows' quantities.
TEST_F(WriteOffWindowsTest, ATooLargeNumberIsRefusedUnderTheBoxsCaption) {
    auto w = open(0);
    w->detailGrid()->setCurrentRow(0);
    for (const Entry& c : entries(*w)) {
        SCOPED_TRACE(c.caption);
        test::MessageBoxAnswerer boxes;
        QStringList refusals;
        test::UiScript script([&] {
            QWidget* dialog = c.shown();
            if (!dialog || !test::Part<QPushButton>(dialog, "BitBtn1")->isEnabled())
                return false;
            if (QApplication::activeWindow() != dialog) {
                dialog->activateWindow();
                return false;
            }
            refusals = test::RefusalsOfATooLargeNumber(test::Part<QWidget>(dialog, c.box), boxes);
            test::Part<QPushButton>(dialog, "BitBtn3")->click();
            return true;
        });
        c.open();
        ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
        EXPECT_EQ(refusals, QStringList{test::TooLargeNumberRefusal(QString::fromUtf8(c.caption))});
    }
}

// Every refusal of 保存 (pressed with Enter) that names a box gives that box the keys: the
// write-off's amount above the open amount or below zero and its empty reason, and the quantity
// windows' quantities beyond what the line allows or below zero.
TEST_F(WriteOffWindowsTest, ARefusalFocusesTheBoxItNames) {
    auto w = open(0);
    w->detailGrid()->setCurrentRow(0);
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    using Fill = std::function<void(QWidget&)>;
    const auto quantity = [](double value) {
        return Fill([value](QWidget& d) { test::Part<QDoubleSpinBox>(d, "Edit3")->setValue(value); });
    };
    const auto writeOffAmount = [](double value) {
        return Fill([value](QWidget& d) { test::Part<QDoubleSpinBox>(d, "Edit4")->setValue(value); });
    };
    const struct {
        const char* window;
        std::function<QWidget*()> shown;
        std::function<void()> open;
        Fill fill;
        const char* refusal;
        const char* focused;
    } cases[] = {
        {"write-off", [] { return test::VisibleWindow<TFrm_SS_SaleInfo4>(); }, [&] { w->N13Click(); },
         [](QWidget& d) { test::Part<PopupEdit>(d, "Box_XZYY")->setText(QString()); },
         "销账原因不能为空，请重新选择！", "Box_XZYY"},
        {"write-off", [] { return test::VisibleWindow<TFrm_SS_SaleInfo4>(); }, [&] { w->N13Click(); },
         writeOffAmount(90.01), "核销金额不能大于待收金额！", "Edit4"},
        {"write-off", [] { return test::VisibleWindow<TFrm_SS_SaleInfo4>(); }, [&] { w->N13Click(); },
         writeOffAmount(-1), "销账金额不能为负数！", "Edit4"},
        {"abnormal", [] { return test::VisibleWindow<TFrm_SS_SaleInfo5>(); }, [&] { w->N15Click(); },
         quantity(5), "核销异常数量不能大于剩余异常数量，请重新输入本次核销异常数量！", "Edit3"},
        {"abnormal", [] { return test::VisibleWindow<TFrm_SS_SaleInfo5>(); }, [&] { w->N15Click(); },
         quantity(-1), "本次核销异常数量不能为负数！", "Edit3"},
        {"loss", [] { return test::VisibleWindow<TFrm_SS_SaleInfo6>(); }, [&] { w->N16Click(); },
         quantity(-1), "本次调整损耗数量不能为负数！", "Edit3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.refusal);
        boxes.texts.clear();
        test::UiScript script([&] {
            QWidget* dialog = c.shown();
            if (!dialog || !test::Part<QPushButton>(dialog, "BitBtn1")->isEnabled() ||
                (c.window == std::string("write-off") &&
                 test::Part<QLineEdit>(dialog, "Edit1")->text().isEmpty()))
                return false;
            // Enter presses the button that has the keys, which only the active window gives.
            if (QApplication::activeWindow() != dialog) {
                dialog->activateWindow();
                return false;
            }
            c.fill(*dialog);
            auto* save = test::Part<QPushButton>(dialog, "BitBtn1");
            save->setFocus(Qt::TabFocusReason);
            QTest::keyClick(save, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(dialog, c.focused));
            test::Part<QPushButton>(dialog, "BitBtn3")->click();
            return true;
        });
        c.open();
        ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.refusal)});
    }
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from ss_badact").toInt(), 0);
}

// A plain Down in 销账原因 or 经办人 opens its list, as Alt+Down does.
TEST_F(WriteOffWindowsTest, DownOpensTheListsOfReasonAndHandler) {
    TFrm_SS_SaleInfo4 window(nullptr, WriteOffRequest{{0, 1, QStringLiteral("YS-1"), 0}, 90});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    for (const char* name : {"Box_XZYY", "Box_JBR"}) {
        SCOPED_TRACE(name);
        auto* box = test::Part<PopupEdit>(window, name);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_TRUE(test::ProcessUntil([&] { return box->isPopupVisible(); }));
        box->closePopup();
        ASSERT_TRUE(test::ProcessUntil([&] { return !box->isPopupVisible(); }));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

// The write-off's number and defaults load behind the sector ring at the foot of the window,
// which turns in sight while they load and goes, still, once they are shown.
TEST_F(WriteOffWindowsTest, TheDefaultsLoadBehindATurningRing) {
    TFrm_SS_SaleInfo4 window(nullptr, WriteOffRequest{{0, 1, QStringLiteral("YS-1"), 0}, 90});
    auto* ring = test::Part<WaitActivityIndicator>(window, "AID_Cmmon");
    window.show();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->animating());
    EXPECT_GT(test::RingPixelsInSight(*ring), 20);
    // At the left of the foot, below the remark.
    const QRect remark = test::Part<QWidget>(window, "cxRichEdit1")->geometry();
    EXPECT_GT(ring->y(), remark.bottom());
    EXPECT_LT(ring->x(), remark.center().x());
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_FALSE(test::Part<QLineEdit>(window, "Edit1")->text().isEmpty());
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(ring->animating());
}

/// Drives a quantity window of type W: checks its shown values, types `entry`, picks the
/// decrease when asked, and confirms.
template <class W> struct QuantityScript {
    QStringList labels;
    QVector<double> shown;
    void run(double entry, bool decrease, const QString& shot) {
        auto* dialog = test::VisibleWindow<W>();
        labels << test::Part<QLabel>(dialog, "Label27")->text() << dialog->windowTitle();
        for (const char* name : {"Edit1", "Edit2", "Edit4"})
            if (auto* box = dialog->template findChild<QDoubleSpinBox*>(name))
                shown << box->value();
        test::Part<QDoubleSpinBox>(dialog, "Edit3")->setValue(entry);
        if (decrease)
            test::Part<QRadioButton>(dialog, "RadioGroup1_1")->setChecked(true);
        shoot(dialog, shot);
        test::Part<QPushButton>(dialog, "BitBtn1")->click();
    }
    static void shoot(QWidget* window, const QString& name) {
        if (const QString dir = qEnvironmentVariable("ARAP_SHOT_DIR"); !dir.isEmpty())
            window->grab().save(dir + '/' + name + ".png");
    }
};

template <class W> bool ready() {
    auto* dialog = test::VisibleWindow<W>();
    return dialog && test::Part<QPushButton>(dialog, "BitBtn1")->isEnabled();
}

TEST_F(WriteOffWindowsTest, QuantityCommandsUpdateTheLineAtOnceAndTheBillAfter) {
    for (int side : {0, 1}) {
        auto w = open(side);
        w->detailGrid()->setCurrentRow(0);
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);

        QuantityScript<TFrm_SS_SaleInfo6> loss;
        test::UiScript second([&] {
            if (!ready<TFrm_SS_SaleInfo6>())
                return false;
            loss.run(1, true, QString("loss-%1").arg(side));
            return true;
        });
        QSignalSpy linesAgain(w.get(), &BillQueryWindow::detailLoaded);
        QSignalSpy lossDone(w.get(), &BillQueryWindow::commandDone);
        w->N16Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return lossDone.count() > 0; }));
        // The line row shows the stored line as soon as the window has closed.
        int lossColumns = 0;
        for (const char* column : {"lossqty", "lossamt", "lossrate"})
            if (w->detailRows().hasField(column) && ++lossColumns) {
                EXPECT_DOUBLE_EQ(w->detailRows().number(0, column), 0) << column;
            }
        EXPECT_EQ(lossColumns, 3);
        EXPECT_DOUBLE_EQ(db::Connection(PoolDataDef)
                             .scalar("select lossqty from ss_saledetail where saleid=?",
                                     {side == 0 ? 1 : 5})
                             .toDouble(),
                         0);
        const QString quantityCaption = side == 0 ? "销售数量" : "采购数量";
        EXPECT_EQ(loss.labels, (QStringList{quantityCaption, "调整损耗数量"}));
        EXPECT_EQ(loss.shown, (QVector<double>{10, 1, 9}));
        // The bill row follows once the query has read it again.
        const double reopened = side == 0 ? 92.5 : 52.5;
        EXPECT_TRUE(test::ProcessUntil([&] {
            return w->masterRows().rowCount() > 0 &&
                   w->masterRows().number(0, "j_w_amt") == reopened;
        })) << side << " " << w->masterRows().number(0, "j_w_amt") << " "
            << w->masterRows().rowCount();
        // Then the abnormal quantity, in the same query.
        // The same query goes on: the refresh read the bill's lines again.
        EXPECT_TRUE(test::ProcessUntil([&] { return linesAgain.count() > 0; }));
        WaitForWorkers();
        w->detailGrid()->setCurrentRow(0);
        QuantityScript<TFrm_SS_SaleInfo5> abnormal;
        test::UiScript first([&] {
            if (!ready<TFrm_SS_SaleInfo5>())
                return false;
            abnormal.run(3, false, QString("abnormal-%1").arg(side));
            return true;
        });
        QSignalSpy abnormalDone(w.get(), &BillQueryWindow::commandDone);
        w->N15Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return abnormalDone.count() > 0; }));
        // The line row shows the stored line as soon as the window has closed.
        EXPECT_DOUBLE_EQ(w->detailRows().number(0, "abqty"), 1);
        EXPECT_DOUBLE_EQ(w->detailRows().number(0, "abamt"), 2.5);
        EXPECT_EQ(abnormal.labels, (QStringList{quantityCaption, "核销异常数量"}));
        EXPECT_EQ(abnormal.shown, (QVector<double>{10, 4}));

        EXPECT_EQ(boxes.texts, (QStringList{"是否确定调整损耗数量：-1   ？\r\n\r\n",
                                            "是否确定核销异常数量：3   ？\r\n\r\n"}));
    }
}

// A bill another program voids while a quantity window is open on one of its lines is refused
// at 确定 as a stale record, naming who voided it; nothing is posted and the window stays open.
TEST_F(WriteOffWindowsTest, ABillVoidedWhileAQuantityWindowIsOpenIsRefusedAtConfirm) {
    const struct {
        const char* what;
        std::function<QWidget*()> shown;
        void (BillQueryWindow::*command)();
    } cases[] = {
        {"abnormal", [] { return test::VisibleWindow<TFrm_SS_SaleInfo5>(); },
         &BillQueryWindow::N15Click},
        {"loss", [] { return test::VisibleWindow<TFrm_SS_SaleInfo6>(); },
         &BillQueryWindow::N16Click},
    };
    db::Connection c(PoolDataDef);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.execute("update ss_sale set billstate=0 where saleid=1");
        auto w = open(0);
        w->detailGrid()->setCurrentRow(0);
        const QString line =
            c.scalar("select abqty||','||abamt||','||lossqty||','||lossamt from ss_saledetail "
                     "where saledetailid=40")
                .toString();
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::UiScript confirm([&] {
            QWidget* dialog = k.shown();
            if (!dialog || !test::Part<QPushButton>(dialog, "BitBtn1")->isEnabled())
                return false;
            EXPECT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, 1,
                                         QStringLiteral("李四")),
                      QString());
            test::Part<QDoubleSpinBox>(dialog, "Edit3")->setValue(1);
            test::Part<QPushButton>(dialog, "BitBtn1")->click();
            return true;
        });
        test::UiScript leave([&] {
            QWidget* dialog = k.shown();
            if (!dialog || boxes.texts.size() < 2 ||
                !test::Part<QPushButton>(dialog, "BitBtn1")->isEnabled())
                return false;
            test::Part<QPushButton>(dialog, "BitBtn3")->click();
            return true;
        });
        QSignalSpy done(w.get(), &BillQueryWindow::commandDone);
        (w.get()->*k.command)();
        ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
        ASSERT_EQ(boxes.texts.size(), 2);
        EXPECT_EQ(boxes.texts.last(),
                  QStringLiteral("保存失败！该单据已被其他操作员【李四】作废，请关闭后重新打开！"));
        EXPECT_EQ(c.scalar("select abqty||','||abamt||','||lossqty||','||lossamt from "
                           "ss_saledetail where saledetailid=40")
                      .toString(),
                  line);
    }
}

} // namespace
} // namespace arap
