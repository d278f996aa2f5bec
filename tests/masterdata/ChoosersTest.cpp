/*
 * Drives two small choosers as an operator would: one picks a bank account of a partner, the other
 * picks the value for a batch update, either from two fixed flag entries or from the units in the
 * database. A test seeds its rows, sets PartnerId or ChooserMode, and only then shows the window,
 * because showing it starts the load. Once the workers are done it acts on the widgets and reads
 * the outcome from Confirmed and the Chosen fields. Confirmed stays 0 when the window is left
 * without a choice.
 */
#include "app/ui/WaitBox.h"
#include "data/Globals.h"
#include "data/Worker.h"
#include "masterdata/AA_CompanySel1.h"
#include "masterdata/AA_PatchEdit1.h"
#include "platform/db/Database.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace arap;

namespace {

class ChooserTest : public test::ProgramFolderTest {
protected:
    // Shows a chooser as its opener would, without a modal loop, and lets its load run.
    template <class W> void open(W& w) {
        // The window's inputs must be set before this call. When it returns the load has ended and
        // the list can be read.
        w.show();
        WaitForWorkers();
    }
    // Reads the list in its displayed order, so a sort shows in the result. Each row becomes
    // "name|number", for example "建行|6222", and an empty half leaves its side of the bar bare.
    QStringList rows(const TFrm_AA_CompanySel1& w) {
        QStringList r;
        for (int i = 0; i < test::Part<QTableWidget>(w, "ListView1")->rowCount(); ++i)
            r << test::Part<QTableWidget>(w, "ListView1")->item(i, 0)->text() + '|' +
                     test::Part<QTableWidget>(w, "ListView1")->item(i, 1)->text();
        return r;
    }
    // `pairs` must hold exactly ten values, five times a bank name and its number, which with the
    // id and the flag fill the twelve placeholders.
    void addPartner(int id, int useflag, const QVariantList& pairs) {
        db::Connection c(PoolDataDef);
        QVariantList values{id, useflag};
        // Streaming one list into another appends its elements, so the ten values stay separate
        // parameters and do not become one nested list.
        values << pairs;
        c.execute("insert into aa_company(companyid,useflag,bank_name,bank_no,bank_name_d1,"
                  "bank_no_d1,bank_name_d2,bank_no_d2,bank_name_d3,bank_no_d3,bank_name_d4,"
                  "bank_no_d4) values(?,?,?,?,?,?,?,?,?,?,?,?)",
                  values);
    }
};

// A null pointer becomes an invalid QVariant and "" a valid empty string, so a test can cover both
// kinds of missing entry.
QVariantList Pairs(std::initializer_list<const char*> texts) {
    QVariantList v;
    for (const char* t : texts)
        v << (t ? QVariant(QString::fromUtf8(t)) : QVariant());
    return v;
}

} // namespace

// The pairs pin the folding down. "Z" after "a" needs folding, since Z (0x5A) has the lower code.
// "a" after "_" (0x5F) needs folding to lower case, since A (0x41) would come before it. "Ä"
// before "ä" shows that letters outside ASCII keep their own codes.
TEST(BankAccountsTest, CompareIgnoresLatinCaseOnly) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"abc", "ABC", 0},    {"ab", "abc", -1}, {"b", "A", 1}, {"Z", "a", 1},
                 {"工商", "建设", -1}, {"", "", 0},       {"a", "_", 1}, {"Ä", "ä", -1}};
    for (const auto& c : cases) {
        const int r = CompareAccountTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign of the result counts, so any positive number is reduced to 1 and any
        // negative one to -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

// A pair is listed when either half has text. Partners that are in disuse, unknown or without
// accounts give an empty list and no error.
TEST_F(ChooserTest, AccountsOfAPartner) {
    // The null pair and the empty pair are both skipped, so the third pair becomes the first row.
    addPartner(1, 0, Pairs({nullptr, nullptr, "", "", "建行", "6222", nullptr, nullptr, "", ""}));
    addPartner(2, 0,
               Pairs({"工行", "001", "农行", "002", "中行", "003", "交行", "004", "招行", "005"}));
    // Half-filled pairs stay, and two spaces count as text because nothing is trimmed: the third
    // row is "  |".
    addPartner(3, 0, Pairs({"只有银行", "", "", "只有账号", "  ", "", nullptr, nullptr, "", ""}));
    addPartner(4, 0,
               Pairs({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr}));
    addPartner(5, 1, Pairs({"工行", "001", "", "", "", "", "", "", "", ""})); // in disuse
    struct {
        int partner;
        QStringList rows;
    } cases[] = {
        {1, {"建行|6222"}},
        {2, {"工行|001", "农行|002", "中行|003", "交行|004", "招行|005"}},
        {3, {"只有银行|", "|只有账号", "  |"}},
        {4, {}},
        {5, {}},
        {99, {}},
    };
    for (const auto& c : cases) {
        TFrm_AA_CompanySel1 w;
        w.PartnerId = c.partner;
        open(w);
        EXPECT_EQ(w.AccountFilter, QString("1=1"));
        EXPECT_EQ(rows(w), c.rows) << c.partner;
        // A filled list opens with its first row selected, while an empty one has no selection at
        // all.
        EXPECT_EQ(test::Part<QTableWidget>(w, "ListView1")->selectedItems().isEmpty(),
                  c.rows.isEmpty())
            << c.partner;
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(test::Part<QTableWidget>(w, "ListView1")->currentRow(), 0);
        }
        // A double-click without a row changes nothing.
        if (c.rows.isEmpty()) {
            w.ListView1DblClick();
            EXPECT_EQ(w.Confirmed, 0);
        }
    }
}

TEST_F(ChooserTest, SortingAndChoosingAnAccount) {
    // Names and numbers run in different orders, so each column's sort gives its own sequence: by
    // number it is A银行, c银行, b银行, which no sort by name produces.
    addPartner(7, 0, Pairs({"b银行", "300", "A银行", "100", "c银行", "200", "", "", "", ""}));
    TFrm_AA_CompanySel1 w;
    w.PartnerId = 7;
    open(w);
    QHeaderView* header = test::Part<QTableWidget>(w, "ListView1")->horizontalHeader();
    // The first click sorts descending, the next one (another column) ascending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(rows(w), (QStringList{"c银行|200", "b银行|300", "A银行|100"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(rows(w), (QStringList{"A银行|100", "c银行|200", "b银行|300"}));
    // The selection follows its account: the first row chosen at load was "b银行".
    EXPECT_EQ(test::Part<QTableWidget>(w, "ListView1")->currentRow(), 2);

    test::Part<QTableWidget>(w, "ListView1")->selectRow(1);
    const QRect cell =
        test::Part<QTableWidget>(w, "ListView1")
            ->visualRect(test::Part<QTableWidget>(w, "ListView1")->model()->index(1, 0));
    // A real double-click: a click, then the second press that the view reads as a double.
    QTest::mouseClick(test::Part<QTableWidget>(w, "ListView1")->viewport(), Qt::LeftButton, {},
                      cell.center());
    QTest::mouseDClick(test::Part<QTableWidget>(w, "ListView1")->viewport(), Qt::LeftButton, {},
                       cell.center());
    EXPECT_EQ(w.Confirmed, 1);
    // Row 1 is read as displayed after the sort. In the order of loading, row 1 was "A银行" with
    // 100.
    EXPECT_EQ(w.ChosenBankName, QString("c银行"));
    EXPECT_EQ(w.ChosenBankNo, QString("200"));
    EXPECT_FALSE(w.isVisible());
}

// The chooser opens with the keys in its list, not on 退出 above it: the arrows walk the
// accounts from the first one selected, and a key typed at once closes nothing.
TEST_F(ChooserTest, TheAccountListHasTheKeysAsTheChooserOpens) {
    addPartner(6, 0, Pairs({"工行", "001", "农行", "002", "中行", "003", "", "", "", ""}));
    TFrm_AA_CompanySel1 w;
    w.PartnerId = 6;
    open(w);
    w.activateWindow();
    auto* list = test::Part<QTableWidget>(w, "ListView1");
    // QApplication::focusWidget() is null while no window of the program is active, so the test
    // waits for activation as well as for the rows and the end of the wait box.
    ASSERT_TRUE(test::ProcessUntil([&] {
        return w.isActiveWindow() && WaitOverlayOf(&w) == nullptr && list->rowCount() == 3;
    }));
    EXPECT_EQ(QApplication::focusWidget(), list);
    // The keys go to whichever widget has the focus, not to the list by name, so a focus left on a
    // button would show here.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    // Space presses a focused button, so the window staying open proves that the focus is not on
    // 退出.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Confirmed, 0);
}

TEST_F(ChooserTest, EscapeAndExitLeaveTheAccountUnchosen) {
    addPartner(8, 0, Pairs({"工行", "001", "", "", "", "", "", "", "", ""}));
    for (bool byEscape : {true, false}) {
        TFrm_AA_CompanySel1 w;
        w.PartnerId = 8;
        open(w);
        if (byEscape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            test::Part<QToolButton>(w, "SpBtClose")->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Confirmed, 0);
        EXPECT_TRUE(w.ChosenBankName.isEmpty());
    }
}

// Both windows are freed right after they are shown. Five rounds give the reads several chances to
// end before, during or after the deletion.
TEST_F(ChooserTest, ClosingBeforeTheReadEndsDoesNoHarm) {
    addPartner(9, 0, Pairs({"工行", "001", "", "", "", "", "", "", "", ""}));
    for (int i = 0; i < 5; ++i) {
        auto* accounts = new TFrm_AA_CompanySel1;
        accounts->PartnerId = 9;
        accounts->show();
        auto* patch = new TFrm_AA_PatchEdit1;
        patch->ChooserMode = 2;
        patch->show();
        delete accounts; // the opener frees the window while its read may still run
        delete patch;
    }
    // Every read must have ended before the log is examined, or a late error would be missed.
    WaitForWorkers();
    EXPECT_FALSE(test::ReadTestErrorLog().contains("worker_10000"));
}

TEST_F(ChooserTest, FlagModesOfferTwoValues) {
    struct {
        int mode;
        const char* label;
        const char* at0;
        const char* at1;
    } cases[] = {{-13, "更新往来单位厂商标志为：", "否", "是"},
                 {-12, "更新往来单位客户标志为：", "否", "是"},
                 {-11, "更新往来单位停用标志为：", "启用", "停用"},
                 {-10, "更新产品停用标志为：", "启用", "停用"}};
    for (const auto& c : cases) {
        // -1 leaves the starting selection alone, which is the second entry. For mode -11 that
        // confirms 1 and "停用", while picking index 0 confirms 0 and "启用".
        for (int pick : {-1, 0}) {
            TFrm_AA_PatchEdit1 w;
            w.ChooserMode = c.mode;
            open(w);
            EXPECT_EQ(w.windowTitle(), QString("批量更新"));
            EXPECT_EQ(test::Part<QLabel>(w, "Label4")->text(), QString::fromUtf8(c.label));
            ASSERT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->count(), 2);
            if (pick >= 0)
                test::Part<QComboBox>(w, "BoxGoodsFlag")->setCurrentIndex(pick);
            test::Part<QPushButton>(w, "BitBtn2")
                ->click(); // -1: 确定 at once takes the entry selected at start
            EXPECT_EQ(w.Confirmed, 1);
            EXPECT_EQ(w.ChosenValue, pick < 0 ? 1 : 0) << c.mode;
            EXPECT_EQ(w.ChosenText, QString::fromUtf8(pick < 0 ? c.at1 : c.at0));
            // Flag modes name no column for the chosen text, unlike the unit mode, which names
            // "unit_name".
            EXPECT_TRUE(w.TargetNameColumn.isEmpty());
        }
    }
}

TEST_F(ChooserTest, UnitModeListsUnitsInUseByName) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_unit(unitid,name,useflag) values(1,'箱',0),(2,'个',0),"
                  "(3,'吨',1),(4,'包',0)");
    }
    TFrm_AA_PatchEdit1 w;
    w.ChooserMode = 2;
    open(w);
    EXPECT_EQ(test::Part<QLabel>(w, "Label4")->text(), QString("更新产品单位为："));
    QStringList entries;
    // Each entry is written as "text:unitid". The list starts with a blank entry of value 0, and 吨
    // is left out because its useflag is 1.
    for (int i = 0; i < test::Part<QComboBox>(w, "BoxGoodsFlag")->count(); ++i)
        entries << test::Part<QComboBox>(w, "BoxGoodsFlag")->itemText(i) + ':' +
                       test::Part<QComboBox>(w, "BoxGoodsFlag")->itemData(i).toString();
    // Chinese names in pinyin order: 包 (bao), 个 (ge), 箱 (xiang).
    EXPECT_EQ(entries, (QStringList{":0", "包:4", "个:2", "箱:1"}));
    EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->currentIndex(), 0);
    test::Part<QComboBox>(w, "BoxGoodsFlag")->setCurrentIndex(2);
    test::Part<QPushButton>(w, "BitBtn2")->click();
    EXPECT_EQ(w.Confirmed, 1);
    EXPECT_EQ(w.ChosenValue, 2);
    EXPECT_EQ(w.ChosenText, QString("个"));
    EXPECT_EQ(w.TargetNameColumn, QString("unit_name"));
}

// The window shows at once with its wait box; the units follow from a worker.
TEST_F(ChooserTest, UnitModeReadsItsListBehindTheWaitBox) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_unit(unitid,name,useflag) values(1,'箱',0)");
    }
    TFrm_AA_PatchEdit1 w;
    w.ChooserMode = 2;
    // Calls show() directly because open() would wait for the load, and the state before the units
    // arrive could not be seen.
    w.show();
    EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->count(), 0)
        << "the list was read on the GUI thread while the window showed";
    TFrm_WaitLoading1* box = WaitOverlayOf(&w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), WaitLoadText);
    // Two entries are the blank one and 箱. They arrive only as the event loop runs.
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return test::Part<QComboBox>(w, "BoxGoodsFlag")->count() == 2; }));
    ASSERT_TRUE(test::ProcessUntil([&] { return WaitOverlayOf(&w) == nullptr; }));
    EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->currentIndex(), 0);
    EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->itemText(1), QString("箱"));
}

// An empty table and a failed read both leave just the blank entry. The selection tells them
// apart: index 0 can be confirmed as "no unit", while -1 cannot be confirmed.
TEST_F(ChooserTest, UnitModeWithoutUnitsOrWithAFailedRead) {
    {
        TFrm_AA_PatchEdit1 w;
        w.ChooserMode = 2;
        open(w);
        ASSERT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->count(), 1);
        EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->currentIndex(), 0);
        test::Part<QPushButton>(w, "BitBtn2")->click();
        EXPECT_EQ(w.Confirmed, 1);
        EXPECT_EQ(w.ChosenValue, 0);
        EXPECT_TRUE(w.ChosenText.isEmpty());
        EXPECT_EQ(w.TargetNameColumn, QString("unit_name"));
    }
    // The read fails as its statement is prepared, then as it runs.
    for (const test::ReadFailure& failure : test::FailingReadsOf("aa_unit")) {
        SCOPED_TRACE(failure.reason.toStdString());
        // Runs the statement that makes the coming read fail. It must come before the window is
        // shown, since that starts the read.
        db::Connection(PoolDataDef).execute(failure.forcing);
        TFrm_AA_PatchEdit1 w;
        w.ChooserMode = 2;
        open(w);
        EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->count(), 1);
        EXPECT_EQ(test::Part<QComboBox>(w, "BoxGoodsFlag")->currentIndex(), -1);
        test::Part<QPushButton>(w, "BitBtn2")->click(); // nothing to confirm: the window stays open
        EXPECT_EQ(w.Confirmed, 0);
        EXPECT_TRUE(w.isVisible());
        // The list's select once, after the database's text.
        const QString log = test::ReadTestErrorLog();
        // Compares only the end of the log, so earlier lines do not matter, and %1 takes the
        // reason expected for this failure.
        EXPECT_TRUE(log.endsWith(QStringLiteral("[A_10000] [0_-1_0] %1(select name,unitid from "
                                                "aa_unit where useflag=0 order by  name collate "
                                                "ZH asc)\r\n")
                                     .arg(failure.reason)))
            << log.toStdString();
    }
}

TEST_F(ChooserTest, EnterMovesToConfirmAndEscapeCancels) {
    TFrm_AA_PatchEdit1 w;
    w.ChooserMode = -11;
    open(w);
    w.activateWindow();
    test::Part<QComboBox>(w, "BoxGoodsFlag")->setFocus();
    QTest::keyClick(test::Part<QComboBox>(w, "BoxGoodsFlag"), Qt::Key_Return);
    EXPECT_EQ(w.Confirmed, 0);
    EXPECT_TRUE(w.isVisible());
    // Enter only moves the focus and confirms nothing yet. The window's own focusWidget() is
    // asked, which answers even when the window is not the active one.
    EXPECT_EQ(w.focusWidget(), test::Part<QPushButton>(w, "BitBtn2"));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Confirmed, 0);

    TFrm_AA_PatchEdit1 x;
    x.ChooserMode = -12;
    open(x);
    test::Part<QPushButton>(x, "BitBtn3")->click();
    EXPECT_EQ(x.Confirmed, 0);
}

// The chooser drops down twenty entries of a longer list, whatever room the screen leaves, as
// the operator opens it with the mouse; the rest scroll.
TEST_F(ChooserTest, TheChoicesDropDownTwentyRows) {
    {
        db::Connection c(PoolDataDef);
        // Forty units and the blank entry make 41. The numbers are padded to two digits ("单位01"),
        // so the order of the names is also the order of the numbers.
        for (int i = 1; i <= 40; ++i)
            c.execute("insert into aa_unit(unitid,name,useflag) values(?,?,0)",
                      {i, QString("单位%1").arg(i, 2, 10, QChar('0'))});
    }
    TFrm_AA_PatchEdit1 w;
    w.ChooserMode = 2;
    open(w);
    auto* box = test::Part<QComboBox>(w, "BoxGoodsFlag");
    ASSERT_EQ(box->count(), 41);
    // The mouse is used only after the wait box has gone.
    ASSERT_TRUE(test::ProcessUntil([&] { return WaitOverlayOf(&w) == nullptr; }));
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(test::ProcessUntil([&] { return list->isVisible(); }));
    QWidget* shown = list->viewport();
    int whole = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QRect row = list->visualRect(box->model()->index(i, 0));
        // Counts only rows that lie wholly inside the viewport. QRect::bottom() is top + height -
        // 1, so with rows of 18 pixels in a viewport of 360, row 19 ends at 359 and counts, while
        // row 20 starts at 360 and does not.
        if (row.top() >= 0 && row.bottom() < shown->height())
            ++whole;
    }
    EXPECT_EQ(whole, 20);
    box->hidePopup();
}
