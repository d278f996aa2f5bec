/*
 * Runs the queries of the statistics by account, item and staff against a stored random business
 * and compares their rows with figures recomputed in C++. SetUp() stores a StatisticsFixture, and
 * the tests ask the same object for the expected rows, so the two agree until a test changes the
 * tables itself. The figure tests walk through date ranges, picked names and, for staff, roles,
 * and leave the comparison to ExpectRows(). The others look at who is listed, department names,
 * row filters and the binding of values.
 */
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail3Model.h"
#include "reports/RE_SaleDetail4Model.h"
#include "reports/RE_SaleDetail5Model.h"
#include "reports/ReportFrameModel.h"
#include "tests/reports/StatisticsFixture.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

using test::StatFigures;
using test::StatisticsFixture;

/// Compares the rows of a run with the recomputation: the same entries in the same order,
/// every figure equal.
void ExpectRows(const MemTable& rows, const QString& keyField, const StatFigures& expected) {
    // A wrong row count ends the comparison here, because r indexes both lists below.
    ASSERT_EQ(rows.rowCount(), expected.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        SCOPED_TRACE(expected[r].first.toStdString());
        EXPECT_EQ(rows.text(r, keyField), expected[r].first);
        // Just the fields in the expected map are compared. The tolerance is needed because sums
        // of hundredths in doubles can differ in the last bits with the order of adding.
        for (auto it = expected[r].second.begin(); it != expected[r].second.end(); ++it)
            EXPECT_NEAR(rows.value(r, it.key()).toDouble(), it.value(), 1e-6)
                << it.key().toStdString();
    }
}

// An empty name or a negative role leaves its key out, which means that nothing was chosen; role 0
// is a real choice. The conditions come in by value, so the caller's range stays unchanged and can
// go to the Expected method too.
ReportConditions withName(ReportConditions c, const QString& name, int role = -1) {
    if (!name.isEmpty())
        c.extras.insert("name", name);
    if (role >= 0)
        c.extras.insert("role", role);
    return c;
}

class StatisticsQueriesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        fixture_ = StatisticsFixture::Random(11, Clock::today());
        fixture_.Store();
    }
    StatisticsFixture fixture_;

    /// The range cases: the current month by posting date, a range by bill date, one day by
    /// posting date (both edges on the same day), and no range.
    QVector<QPair<const char*, ReportConditions>> Ranges() const {
        const QDate today = Clock::today();
        // Taken from a document, so at least one posting date falls on that day. The time is cut
        // off first, as the string may end in 18:30:00.
        const QDate edge = QDate::fromString(fixture_.documents[3].postDate.left(10), "yyyy-MM-dd");
        return {{"month by posting date", FirstShowConditions(today)},
                {"bill date",
                 {.dateColumn = "billdate",
                  .firstDay = today.addDays(-40),
                  .lastDay = today.addDays(-10)}},
                {"one day", {.dateColumn = "actdate", .firstDay = edge, .lastDay = edge}},
                {"range off", {}}};
    }
};

TEST_F(StatisticsQueriesTest, AccountFiguresEqualARecomputationBillByBill) {
    // cash'box differs in case from the listed Cash'Box and holds a quote, so its runs cover both.
    // The null name lists the accounts in use.
    for (const auto& [label, range] : Ranges())
        for (const QString& picked : {QString(), QStringLiteral("cash'box")}) {
            SCOPED_TRACE(std::string(label) + " / " + picked.toStdString());
            MemTable rows;
            ASSERT_FALSE(
                RE_SaleDetail3Model::RunStatisticsQuery(withName(range, picked), rows).failed);
            ExpectRows(rows, "name", fixture_.ExpectedAccounts(range, picked));
        }
}

TEST_F(StatisticsQueriesTest, ItemFiguresEqualARecomputationBillByBill) {
    for (const auto& [label, range] : Ranges())
        for (const QString& picked : {QString(), QStringLiteral("Freight'Fee")}) {
            SCOPED_TRACE(std::string(label) + " / " + picked.toStdString());
            MemTable rows;
            ASSERT_FALSE(
                RE_SaleDetail4Model::RunStatisticsQuery(withName(range, picked), rows).failed);
            ExpectRows(rows, "name", fixture_.ExpectedItems(range, picked));
        }
}

TEST_F(StatisticsQueriesTest, StaffFiguresEqualARecomputationForEveryRole) {
    // Four ranges, five roles and two names make forty runs. A member without the flag for a role
    // is missing from both sides, so o'brien may rightly give no rows.
    for (const auto& [label, range] : Ranges())
        for (int role = 0; role < 5; ++role)
            for (const QString& picked : {QString(), QStringLiteral("o'brien")}) {
                SCOPED_TRACE(std::string(label) + " / role " + std::to_string(role) + " / " +
                             picked.toStdString());
                MemTable rows;
                ASSERT_FALSE(RE_SaleDetail5Model::RunStaffStatisticsQuery(
                                 withName(range, picked, role), rows)
                                 .failed);
                ExpectRows(rows, "tablecode", fixture_.ExpectedStaff(range, role, picked));
            }
}

TEST_F(StatisticsQueriesTest, StaffWithoutTheRoleOrInUseAreNeverListed) {
    // Every role of the fixture's members: the listed codes are exactly those with the flag.
    for (int role = 0; role < 5; ++role) {
        MemTable rows;
        ASSERT_FALSE(
            RE_SaleDetail5Model::RunStaffStatisticsQuery(withName({}, {}, role), rows).failed);
        // The lists are compared in order as well: the fixture keeps its staff by ascending code,
        // and the query must return them that way.
        QStringList listed, flagged;
        for (int r = 0; r < rows.rowCount(); ++r)
            listed << rows.text(r, "tablecode");
        for (const test::StatStaff& s : fixture_.staff)
            if (s.flags[role] && !s.disabled)
                flagged << s.code;
        EXPECT_EQ(listed, flagged) << role;
    }
}

TEST_F(StatisticsQueriesTest, StaffDepartmentsMatchByNameIgnoringCase) {
    MemTable rows;
    ASSERT_FALSE(RE_SaleDetail5Model::RunStaffStatisticsQuery(withName({}, {}, 3), rows).failed);
    ASSERT_GT(rows.rowCount(), 0);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.text(r, "tablecode");
        const auto s = std::find_if(fixture_.staff.begin(), fixture_.staff.end(),
                                    [&](const auto& s) { return s.code == code; });
        ASSERT_NE(s, fixture_.staff.end());
        // Stays null when the member's department is not in the list; a null QString equals an
        // empty one, so the row must then show nothing. A member of finance must show Finance, the
        // spelling of the department table.
        QString expected;
        for (const test::StatEntry& d : fixture_.departments)
            if (StatisticsFixture::sameName(d.name, s->department))
                expected = d.name;
        EXPECT_EQ(rows.text(r, "by_department_name"), expected) << code.toStdString();
    }
}

TEST_F(StatisticsQueriesTest, RowFiltersHideEntriesWithoutBusiness) {
    struct Case {
        const char* name;
        ReportKind kind;
        QString hidden;
    } cases[] = {
        // An opening balance alone is no business.
        {"accounts", RE_SaleDetail3Model::Kind(), "只有期初"},
        {"items", RE_SaleDetail4Model::Kind(), "无业务项目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemTable rows;
        ASSERT_FALSE(RunReportQuery(c.kind, {}, Clock::today(), rows).failed);
        // Switched on, the kind gives a callable filter that returns true for rows to keep;
        // switched off, an empty one.
        const GridRowFilter on = c.kind.rowFilter(true);
        ASSERT_TRUE(on);
        EXPECT_FALSE(c.kind.rowFilter(false));
        int hiddenRows = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const bool kept = on(rows, r);
            if (rows.text(r, "name") == c.hidden) {
                EXPECT_FALSE(kept);
            }
            hiddenRows += kept ? 0 : 1;
        }
        // One hidden row in the whole result means that the other listed entries have business and
        // are kept.
        EXPECT_EQ(hiddenRows, 1);
    }
    // A staff member with only void bills in the role is hidden; one with business shows.
    db::Connection(PoolDataDef).execute("update ss_sale set billstate=2 where jbr_name='赵六'");
    // The staff figures add up all three document tables, so a bill left in force in one of them
    // would keep the member in view. 赵六 has no letter case, so a plain comparison finds the name
    // as the fixture writes it.
    db::Connection(PoolDataDef).execute("update ss_charge set billstate=2 where jbr_name='赵六'");
    db::Connection(PoolDataDef).execute("update ss_invoice set billstate=2 where jbr_name='赵六'");
    MemTable rows;
    ASSERT_FALSE(RE_SaleDetail5Model::RunStaffStatisticsQuery(withName({}, {}, 3), rows).failed);
    const GridRowFilter staffOn = RE_SaleDetail5Model::ApplyStaffFilter(true);
    // Works both ways: 赵六 must be hidden and the others shown. Role 3 is the one that reads
    // jbr_name, the column used in the updates above.
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_EQ(staffOn(rows, r), rows.text(r, "name") != QStringLiteral("赵六"))
            << rows.text(r, "name").toStdString();
}

TEST_F(StatisticsQueriesTest, ValuesAreBoundNeverSpliced) {
    // Spliced into the text, this name would close its quotes and add a condition that is true for
    // each row. The test looks for its tail in the statement text and for the whole of it among
    // the parameters.
    const ReportConditions c =
        withName(FirstShowConditions(Clock::today()), QStringLiteral("x' or '1'='1"), 4);
    for (const ReportStatement& s :
         {RE_SaleDetail3Model::StatisticsStatement(c), RE_SaleDetail4Model::StatisticsStatement(c),
          RE_SaleDetail5Model::StatisticsStatement(c)}) {
        const QString text = StatisticsStatementText(s, "a.name");
        EXPECT_FALSE(text.contains("'1'='1"));
        // The range is built from today, so a date written into the text would show up here.
        EXPECT_FALSE(text.contains(IsoDay(Clock::today())));
        EXPECT_TRUE(s.params.contains(QStringLiteral("x' or '1'='1")));
    }
    // Such a name lists nothing and fails nothing.
    MemTable rows;
    EXPECT_FALSE(RE_SaleDetail4Model::RunStatisticsQuery(c, rows).failed);
    EXPECT_EQ(rows.rowCount(), 0);
}

} // namespace
} // namespace arap
