/*
 * Follows the day's figures from the database to the page: GatherTodayFigures sums bills and
 * partners into a NavigationFigures, FillNavigationTokens formats them into the template, and
 * WriteNavigationPage puts the text on disk. Amount formatting and token replacement are also
 * tested alone, without a database. The fixture's rows lie around 2026-12-16, which the expected
 * results treat as today, so changing a row can change several of them.
 */
#include "shell/NavigationPage.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/FileMode.h"
#include "tests/support/ModeWatch.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace arap {
namespace {

TEST(FormatAmountText, FollowsTheAmountSettings) {
    const struct {
        // With 6 decimals the rows show at most four places and no trailing zeros, and 0.5 loses
        // its leading zero. Rounding comes before the split: 999.995 carries into the integer
        // part, which becomes 1,000 with a separator.
        int decimals, comma;
        double value;
        const char *whole, *integer, *fraction;
    } cases[] = {
        {2, 1, 1234567.891, "1,234,567.89", "1,234,567", ".89"},
        {2, 0, 1234.5, "1234.50", "1234", ".50"},
        {0, 1, 99.6, "100", "100", ""},
        {0, 0, 99.6, "100", "100", ""},
        {2, 1, -1234.5, "-1,234.50", "-1,234", ".50"},
        {2, 1, 0, "0.00", "0", ".00"},
        {4, 0, 1.23456, "1.2346", "1", ".2346"},
        {6, 1, 1234.5, "1,234.5", "1,234", ".5"},
        {6, 0, 1234.56789, "1234.5679", "1234", ".5679"},
        {-1, 0, 12.0, "12", "12", ""},
        {6, 0, 0.5, ".5", "", ".5"},
        {2, 1, 999.995, "1,000.00", "1,000", ".00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole);
        const AmountFormat format{c.decimals, c.comma};
        // -1 asks for the whole text, 0 for the signed integer part and 1 for the fraction with
        // its point; 7 gives the same as 1.
        EXPECT_EQ(FormatAmountText(c.value, -1, format), QString::fromUtf8(c.whole));
        EXPECT_EQ(FormatAmountText(c.value, 0, format), QString::fromUtf8(c.integer));
        EXPECT_EQ(FormatAmountText(c.value, 1, format), QString::fromUtf8(c.fraction));
        EXPECT_EQ(FormatAmountText(c.value, 7, format), QString::fromUtf8(c.fraction));
    }
}

class NavigationFiguresTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        // billtype separates the two sides, and billstate 2 marks a void bill. Void bills and the
        // unused partner have large amounts such as 500 or 99999, so one counted by mistake stands
        // out in the sum.
        const char* const rows[] = {
            // Receivable bills: two in force today (with and without a time), one void, one
            // of yesterday and one of tomorrow.
            "insert into ss_sale(saleid,billtype,billstate,billdate,t_amt) values"
            "(1,0,0,'2026-12-16 09:30:00',100.5),(2,0,0,'2026-12-16',200),"
            "(3,0,2,'2026-12-16',1000),(4,0,0,'2026-12-15',50),(5,0,0,'2026-12-17',60),"
            "(6,1,0,'2026-12-16 08:00:00',70.25)",
            "insert into ss_charge(chargeid,billtype,billstate,billdate,t_amt) values"
            "(1,0,0,'2026-12-16',30),(2,1,0,'2026-12-16',40),(3,1,0,'2026-12-16 17:59:59',45),"
            "(4,1,2,'2026-12-16',500)",
            "insert into ss_invoice(invoiceid,billtype,billstate,billdate,t_amt) values"
            "(1,0,0,'2026-12-16',12.5),(2,1,0,'2026-11-16',8)",
            "insert into aa_company(companyid,name,useflag,t_s_amt,t_f_amt) values"
            "(1,'甲',0,1000.5,200),(2,'乙',0,-100.25,0),(3,'丙',1,99999,99999)",
        };
        for (const char* sql : rows)
            c.execute(QString::fromUtf8(sql));
    }
};

TEST_F(NavigationFiguresTest, CountsTodaysBillsInForceAndThePartnersInUse) {
    NavigationFigures f;
    f.sp_amt = 77; // a figure is reset before its query
    GatherTodayFigures(f);
    // 1000.5 - 100.25: a negative balance lowers the total, and the partner with useflag 1 is left
    // out.
    EXPECT_DOUBLE_EQ(f.t_s_amt, 900.25);
    EXPECT_DOUBLE_EQ(f.t_f_amt, 200);
    EXPECT_DOUBLE_EQ(f.ys_amt, 300.5);
    EXPECT_EQ(f.ys_cnt, 2);
    EXPECT_DOUBLE_EQ(f.sk_amt, 30);
    EXPECT_EQ(f.sk_cnt, 1);
    EXPECT_DOUBLE_EQ(f.kp_amt, 12.5);
    EXPECT_EQ(f.kp_cnt, 1);
    EXPECT_DOUBLE_EQ(f.yf_amt, 70.25);
    EXPECT_EQ(f.yf_cnt, 1);
    EXPECT_DOUBLE_EQ(f.fk_amt, 85);
    EXPECT_EQ(f.fk_cnt, 2);
    // The only bill of this side is a month old; with no rows to add, the 77 set above must still
    // become 0.
    EXPECT_DOUBLE_EQ(f.sp_amt, 0);
    EXPECT_EQ(f.sp_cnt, 0);
}

// The figures of the bills read the day's bills of a side through the side's bill-date index,
// a range from the day to the next, never every bill of the side; and the statements are those
// the gathering runs.
TEST_F(NavigationFiguresTest, ReadTheDaysBillsByTheirDateRange) {
    const QVector<SqlCondition> statements = TodayFigureStatements(QDate(2026, 12, 16));
    ASSERT_EQ(statements.size(), 7);
    db::Connection c(PoolDataDef);
    // Statement 0 is skipped because it is not about bills; the other six cover two sides each of
    // sales, charges and invoices.
    for (int i = 1; i < statements.size(); ++i) {
        SCOPED_TRACE(statements[i].text.toStdString());
        // The upper bound is the next day, itself excluded. As text, 2026-12-16 17:59:59 sorts
        // between the two dates, so bills with a time are found as well.
        EXPECT_EQ(statements[i].params.mid(1), (QVariantList{"2026-12-16", "2026-12-17"}));
        db::Statement plan = c.prepare("explain query plan " + statements[i].text);
        QStringList steps;
        while (plan.step())
            steps << plan.value(3).toString();
        ASSERT_EQ(steps.size(), 1);
        EXPECT_TRUE(steps.first().startsWith("SEARCH a USING INDEX idx_ss_"))
            << steps.first().toStdString();
        // SQLite's plan prints > for >= too, so only the sums above prove that a bill dated
        // exactly 2026-12-16 counts.
        EXPECT_TRUE(steps.first().contains("billdate>? AND billdate<?"))
            << steps.first().toStdString();
    }
}

TEST_F(NavigationFiguresTest, FillsTheTokensOfTheTemplate) {
    NavigationFigures f;
    GatherTodayFigures(f);
    const QString page = FillNavigationTokens(NavigationTemplate(), {}, f, {2, 1});
    // Needed first, because an empty page would pass the check for leftover tokens.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains(QStringLiteral("$xt_"))) << "every token is replaced";
    // An amount is split over two tokens: 900.25 gives a blank and 900, then .25 and a blank. A
    // count has a blank on both sides.
    const char* const expected[] = {
        "合计应收金额<span class=\"Warn_Orange\"> 900</span><span class=\"Warn_Orange_S\">.25 "
        "</span>",
        "今日应收金额<span class=\"Warn_Red\"> 300</span><span class=\"Warn_Red_S\">.50 </span>",
        "今日应收单数<span class=\"Warn_Red\"> 2 </span>",
        "今日付款单数<span class=\"Warn_Green\"> 2 </span>",
        "今日收票金额<span class=\"Warn_Green\"> 0</span><span class=\"Warn_Green_S\">.00 "
        "</span>",
        "今日收票单数<span class=\"Warn_Green\"> 0 </span>",
        "<span class=\"Warn_Red\">最新版本</span><span class=\"Warn_Blue_U_S\">未知</span>",
    };
    for (const char* piece : expected)
        EXPECT_TRUE(page.contains(QString::fromUtf8(piece))) << piece;

    // No decimals: the decimal token becomes a single blank.
    const QString whole = FillNavigationTokens(NavigationTemplate(), {}, f, {0, 0});
    EXPECT_TRUE(whole.contains(QStringLiteral("<span class=\"Warn_Orange\"> 900</span>"
                                              "<span class=\"Warn_Orange_S\"> </span>")));
}

// The page shows the business's totals: written again where the factory's page is gone, under
// the common umask, it is the owner's alone from its first byte, and so is each later one.
TEST_F(NavigationFiguresTest, APageWrittenAnewIsTheOwnersAlone) {
    // Under umask 022 a file created with mode 0666 is readable by everyone, so the tighter mode
    // has to come from the writer.
    const test::CommonUmask umask022;
    ASSERT_TRUE(QFile::remove(NavigationPagePath()));
    // Watches the folder, as the file does not exist yet, and starts before the first write to see
    // the mode at creation.
    test::ModeWatch watch({QFileInfo(NavigationPagePath()).absolutePath()});
    WriteNavigationPage(NavigationPagePath(), QStringLiteral("<p>应收 900.25</p>"));
    WriteNavigationPage(NavigationPagePath(), QStringLiteral("<p>应收 1000.25</p>"));
    EXPECT_EQ(watch.faults(), QStringList());
    QFile page(NavigationPagePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(page.readAll()), QStringLiteral("<p>应收 1000.25</p>"));
}

TEST(NavigationTokens, ReplaceEveryOccurrenceAndRespectCase) {
    NavigationFigures f;
    f.ys_cnt = 3;
    f.t_f_amt = -1234.5;
    const QString page = FillNavigationTokens(
        QStringLiteral("$xt_warn3$|$xt_warn3$|$XT_WARN3$|$xt_warn15$$xt_warn15_01$"), {}, f,
        {2, 1});
    // The closing $ belongs to the token, so $xt_warn15$ does not match inside $xt_warn15_01$. The
    // two yield a blank with -1,234 and .50 with a blank, which join into one amount.
    EXPECT_EQ(page, QStringLiteral(" 3 | 3 |$XT_WARN3$| -1,234.50 "));
}

} // namespace
} // namespace arap
