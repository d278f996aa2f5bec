/*
 * Runs the partner ledger, ageing and summary queries against a stored fixture and compares each
 * row with figures added up by plain loops over the same fixture. The Expected functions share the
 * date and partner selection helpers and return rows in list order, which ExpectFigures then
 * matches by position, partner id and field. Further tests pin down the age band edges, the text
 * and parameters of the statements, the outcome of a failing statement and the row filters. Tests
 * that need data must call Store() before running a query, because the queries see only the data
 * file.
 */
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerLedgerQueries.h"
#include "reports/PartnerReportKinds.h"
#include "reports/ReportFrameModel.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace arap {
namespace {

using test::FixtureBill;
using test::FixtureDocument;
using test::FixturePartner;
using test::PartnerFixture;

/// Expected rows: partner key -> field -> value (null for an empty value), in list order.
using Figures = QVector<QPair<int, QMap<QString, QVariant>>>;

// Both end days are included, and a reversed range matches nothing. Without a date column every
// document counts, even one with no date; with a column, a document lacking that date is left out.
bool inRange(const QString& stored, const QString& column, const ReportConditions& c) {
    if (column.isEmpty())
        return true;
    if (stored.isEmpty())
        return false;
    // Only the first ten characters are parsed, so a time after the date would not matter.
    const QDate day = QDate::fromString(stored.left(10), "yyyy-MM-dd");
    return day >= c.firstDay && day <= c.lastDay;
}

// Anything other than the bill or due date column falls back to the posting date. An empty column
// does too, which is harmless where inRange accepts everything in that case.
QString billDate(const FixtureBill& b, const QString& column) {
    return column == "billdate" ? b.billDate : column == "limitdate" ? b.dueDate : b.postDate;
}

QString documentDate(const FixtureDocument& d, const QString& column) {
    return column == "billdate" ? d.billDate : d.postDate; // no due date: the posting date
}

// Applies the selection common to the three reports: disabled partners drop out, partner id 0
// means all partners, and the caller's test decides the rest.
QVector<FixturePartner> listed(const PartnerFixture& f, const ReportConditions& c,
                               const std::function<bool(const FixturePartner&)>& keep) {
    QVector<FixturePartner> out;
    for (const FixturePartner& p : f.partners)
        if (!p.disabled && (c.partnerId == 0 || p.id == c.partnerId) && keep(p))
            out << p;
    // Codes compare as text, so "101" comes before "22". This has to agree with the statements'
    // ordering by tablecode, since rows are compared by position.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    return out;
}

// Side 0 lists customers with bills of type 0, side 1 suppliers with bills of type 1. A partner
// who is both appears on both sides, each time with that side's documents only.
Figures ExpectedLedger(const PartnerFixture& f, int side, const ReportConditions& c) {
    Figures out;
    for (const FixturePartner& p :
         listed(f, c, [&](const auto& p) { return side == 0 ? p.customer : p.supplier; })) {
        QMap<QString, QVariant> r;
        // Starting at zero makes a partner without matching documents an expected row of zeros,
        // not a missing row or nulls.
        for (const char* n :
             {"by_t_amt", "by_j_y_amt", "by_j_w_amt", "by_l_t_amt", "by_a_t_amt", "by_x_y_amt",
              "by_j_yj_amt", "by_p_t_amt", "by_p_y_amt", "by_p_w_amt", "by_p_yj_amt"})
            r[n] = 0.0;
        for (const FixtureBill& b : f.bills)
            if (b.partner == p.id && b.state == 0 && b.type == side &&
                inRange(billDate(b, c.dateColumn), c.dateColumn, c)) {
                r["by_t_amt"] = r["by_t_amt"].toDouble() + b.t;
                r["by_j_y_amt"] = r["by_j_y_amt"].toDouble() + b.jy;
                r["by_j_w_amt"] = r["by_j_w_amt"].toDouble() + b.jw;
                r["by_l_t_amt"] = r["by_l_t_amt"].toDouble() + b.l;
                r["by_a_t_amt"] = r["by_a_t_amt"].toDouble() + b.a;
                r["by_x_y_amt"] = r["by_x_y_amt"].toDouble() + b.x;
                r["by_p_t_amt"] = r["by_p_t_amt"].toDouble() + b.pt;
                r["by_p_y_amt"] = r["by_p_y_amt"].toDouble() + b.py;
                r["by_p_w_amt"] = r["by_p_w_amt"].toDouble() + b.pw;
            }
        // Receipts or payments and invoices contribute their y amount, each kind to its own field.
        // Their range test goes through documentDate, so under the due date column they are
        // selected by posting date.
        for (const auto& [docs, field] :
             {std::pair{&f.charges, "by_j_yj_amt"}, std::pair{&f.invoices, "by_p_yj_amt"}})
            for (const FixtureDocument& d : *docs)
                if (d.partner == p.id && d.state == 0 && d.type == side &&
                    inRange(documentDate(d, c.dateColumn), c.dateColumn, c))
                    r[field] = r[field].toDouble() + d.y;
        // A partner without a category is expected to have a null here, which ExpectFigures tells
        // apart from a text.
        r["by_companytype"] =
            p.typeId ? QVariant(QStringLiteral("类别%1").arg(p.typeId)) : QVariant();
        out << qMakePair(p.id, r);
    }
    return out;
}

// Only the partner id of the conditions matters here; the ageing expectation ignores their date
// column and range and measures everything from `today`.
Figures ExpectedAgeing(const PartnerFixture& f, int side, const ReportConditions& c,
                       const QDate& today) {
    Figures out;
    // The stored open total decides whether a partner is listed. One whose receivable was reset to
    // zero stays out of the receivable side even if its bills still add up to an open amount.
    const auto open = [&](const FixturePartner& p) {
        return (side == 0 ? p.customer : p.supplier) &&
               (side == 0 ? p.openReceivable : p.openPayable) != 0;
    };
    const QStringList bands{"by_0_30",    "by_31_60",   "by_61_90", "by_91_120",
                            "by_121_150", "by_151_180", "by_180"};
    for (const FixturePartner& p : listed(f, c, open)) {
        QMap<QString, QVariant> r;
        for (const QString& n :
             bands + QStringList{"by_t_amt", "by_j_y_amt", "by_j_w_amt", "by_limitamt"})
            r[n] = 0.0;
        bool any = false;
        for (const FixtureBill& b : f.bills) {
            if (b.partner != p.id || b.state != 0 || b.type != side)
                continue;
            any = true;
            r["by_t_amt"] = r["by_t_amt"].toDouble() + b.t;
            r["by_j_y_amt"] = r["by_j_y_amt"].toDouble() + b.jy;
            r["by_j_w_amt"] = r["by_j_w_amt"].toDouble() + b.jw;
            // A bill without a posting date has no age: it adds to the totals but to no band, so
            // the bands may sum to less than by_j_w_amt.
            if (!b.postDate.isEmpty()) {
                const qint64 age = QDate::fromString(b.postDate, "yyyy-MM-dd").daysTo(today);
                // Subtracting 1 keeps each upper edge in its band: 60 days give 59 / 30 = 1, 61
                // give 60 / 30 = 2, and 180 give 179 / 30 = 5. Bills dated in the future have a
                // negative age and fall into the first band.
                const int band = age <= 30 ? 0 : age > 180 ? 6 : int((age - 1) / 30);
                r[bands[band]] = r[bands[band]].toDouble() + b.jw;
            }
            // A bill due today is not overdue yet, and one without a due date never becomes so.
            if (!b.dueDate.isEmpty() && QDate::fromString(b.dueDate, "yyyy-MM-dd") < today)
                r["by_limitamt"] = r["by_limitamt"].toDouble() + b.jw;
        }
        const double t = r["by_t_amt"].toDouble();
        // The share of by_j_y_amt in by_t_amt in percent: 25 of 200 gives 12.5. A zero total is
        // replaced by 1 to avoid dividing by zero, so 5 of 0 gives 500. With no counted bill at
        // all the value is null.
        r["by_plan"] =
            any ? QVariant(r["by_j_y_amt"].toDouble() * 100 / (t == 0 ? 1 : t)) : QVariant();
        out << qMakePair(p.id, r);
    }
    return out;
}

// Unlike the other two, this lists every enabled partner, whether customer, supplier or neither.
// The conditions need a date column and a first day, since the opening figures are whatever lies
// before that day.
Figures ExpectedSummary(const PartnerFixture& f, const ReportConditions& c) {
    Figures out;
    for (const FixturePartner& p : listed(f, c, [](const auto&) { return true; })) {
        QMap<QString, double> s;
        for (const FixtureBill& b : f.bills) {
            if (b.partner != p.id || b.state != 0)
                continue;
            const QString date = billDate(b, c.dateColumn);
            // A bill goes either to the opening or to the period, never to both. One dated after
            // the last day, or lacking the chosen date, goes to neither. With a reversed range the
            // period stays empty while the opening still fills.
            const bool opening =
                !date.isEmpty() && QDate::fromString(date.left(10), "yyyy-MM-dd") < c.firstDay;
            const bool period = inRange(date, c.dateColumn, c);
            if (!opening && !period)
                continue;
            // Field names are put together from period, side and letter: an opening bill of type 1
            // adds to by_qc_yf_o_amt and its siblings.
            const QString prefix = QString(opening ? "by_qc_" : "by_bq_") + (b.type ? "yf" : "ys");
            // The order must match the letters below. The "t" fields take jw, the open amount, and
            // not the bill's t.
            const double values[] = {b.o, b.jw, b.z, b.l, b.a, b.x};
            const char* letters[] = {"o", "t", "z", "l", "a", "x"};
            for (int i = 0; i < 6; ++i)
                s[prefix + '_' + letters[i] + "_amt"] += values[i];
        }
        // The list index is the document type: a charge of type 0 goes to sk and one of type 1 to
        // fk, an invoice to kp or sp. Documents before the range are not carried into any opening
        // field.
        for (const auto& [docs, names] : {std::pair{&f.charges, QStringList{"sk", "fk"}},
                                          std::pair{&f.invoices, QStringList{"kp", "sp"}}})
            for (const FixtureDocument& d : *docs)
                if (d.partner == p.id && d.state == 0 &&
                    inRange(documentDate(d, c.dateColumn), c.dateColumn, c)) {
                    s["by_bq_" + names[d.type] + "_t_amt"] += d.t;
                    s["by_bq_" + names[d.type] + "_y_amt"] += d.y;
                }
        QMap<QString, QVariant> r;
        for (const char* side : {"ys", "yf"}) {
            const QString sd = side;
            for (const char* letter : {"o", "t", "z", "l", "a", "x"}) {
                const QString qc = "by_qc_" + sd + '_' + letter + "_amt";
                const QString bq = "by_bq_" + sd + '_' + letter + "_amt";
                // Reading a key that was never added to inserts 0.0, so fields without business
                // are expected as zero.
                r[qc] = s[qc];
                r[bq] = s[bq];
                // Closing is opening plus period, and for "t" the y amount of the period's
                // receipts or payments is taken off: 100 opening, 50 in the period and 30 of y
                // leave 120.
                double closing = s[qc] + s[bq];
                if (QString(letter) == "t")
                    closing -= s[sd == "ys" ? "by_bq_sk_y_amt" : "by_bq_fk_y_amt"];
                r["by_qm_" + sd + '_' + letter + "_amt"] = closing;
            }
            // Adds up the z, l and x amounts of the period; the a amount is not part of it.
            r["by_bq_" + sd + "_fy_amt"] = s["by_bq_" + sd + "_z_amt"] +
                                           s["by_bq_" + sd + "_l_amt"] +
                                           s["by_bq_" + sd + "_x_amt"];
        }
        for (const char* n : {"sk", "fk", "kp", "sp"})
            for (const char* l : {"t", "y"}) {
                const QString name = QStringLiteral("by_bq_%1_%2_amt").arg(n, l);
                r[name] = s[name];
            }
        out << qMakePair(p.id, r);
    }
    return out;
}

// Checks row count, order and every expected field; columns of the result without an expectation
// are ignored. A failed ASSERT leaves only this function, so the calling test goes on with its
// next comparison, and the trace tells which run failed.
void ExpectFigures(const MemTable& rows, const Figures& expected, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(rows.isActive());
    ASSERT_EQ(rows.rowCount(), expected.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        ASSERT_EQ(rows.integer(r, "companyid"), expected[r].first) << "row " << r;
        for (auto it = expected[r].second.cbegin(); it != expected[r].second.cend(); ++it) {
            const QVariant got = rows.value(r, it.key());
            // Nulls and texts are settled here, before the numeric comparison, because an expected
            // null must not pass as zero.
            if (it.value().isNull() || it.value().typeId() == QMetaType::QString) {
                EXPECT_EQ(got.isNull(), it.value().isNull()) << it.key().toStdString();
                if (!it.value().isNull()) {
                    EXPECT_EQ(got.toString(), it.value().toString());
                }
                continue;
            }
            ASSERT_FALSE(got.isNull()) << it.key().toStdString() << " row " << r;
            // The query may add the same amounts in another order, so sums of doubles are compared
            // with a tolerance.
            EXPECT_NEAR(got.toDouble(), it.value().toDouble(), 1e-6)
                << it.key().toStdString() << " partner " << expected[r].first;
        }
    }
}

class PartnerReportQueriesTest : public test::ProgramFolderTest {};

/// Conditions of the runs compared: every date type, none, a reversed range and one partner.
QVector<ReportConditions> ConditionCases(const QDate& today) {
    // A range lying wholly in the past leaves bills on both sides of it, so opening figures and
    // bills after the last day are exercised too.
    const QDate first = today.addDays(-90), last = today.addDays(-10);
    return {{},
            {.dateColumn = "billdate", .firstDay = first, .lastDay = last},
            {.dateColumn = "actdate", .firstDay = first, .lastDay = last},
            {.dateColumn = "limitdate", .firstDay = first, .lastDay = last},
            {.dateColumn = "actdate", .firstDay = last, .lastDay = first},
            {.dateColumn = "actdate", .firstDay = first, .lastDay = today, .partnerId = 7}};
}

TEST_F(PartnerReportQueriesTest, FiguresEqualABillByBillRecomputation) {
    // Read once and passed to fixture, queries and expectations, so a run crossing midnight still
    // uses a single day.
    const QDate today = Clock::today();
    for (quint32 seed : {1u, 2u, 3u}) {
        const PartnerFixture f = PartnerFixture::Random(seed, today);
        f.Store();
        for (const ReportConditions& c : ConditionCases(today)) {
            const std::string where = "seed " + std::to_string(seed) + " column " +
                                      c.dateColumn.toStdString() + " partner " +
                                      std::to_string(c.partnerId);
            for (int side : {0, 1}) {
                MemTable rows;
                EXPECT_FALSE(RunLedgerQuery(side, c, rows).failed);
                ExpectFigures(rows, ExpectedLedger(f, side, c), where + " ledger");
                // Carries over nothing but the partner, so the ageing comparison repeats across
                // the cases that differ only in their dates.
                ReportConditions ageing{.partnerId = c.partnerId};
                // The table still holds the ledger's rows; the row count check requires the ageing
                // run to replace them, not add to them.
                EXPECT_FALSE(RunAgeingQuery(side, ageing, today, rows).failed);
                ExpectFigures(rows, ExpectedAgeing(f, side, ageing, today), where + " ageing");
            }
            if (c.dateColumn.isEmpty())
                continue; // the summary ledger always has a range
            MemTable rows;
            EXPECT_FALSE(RunSummaryQuery(c, rows).failed);
            ExpectFigures(rows, ExpectedSummary(f, c), where + " summary");
        }
    }
}

TEST_F(PartnerReportQueriesTest, AgeBandsAndOverdueSplitAtTheirEdgesAroundToday) {
    const QDate today = Clock::today();
    PartnerFixture f;
    // The open total of 1 only has to be nonzero to get the partner listed; the amounts checked
    // below come from the bill of 10.
    f.partners << FixturePartner{.id = 1, .code = "1", .customer = true, .openReceivable = 1};
    struct Case {
        int daysAgo; // posting date; -1000: none
        int dueAgo;  // due date; -1000: none
        const char* band;
        bool overdue;
    } cases[] = {{-3, -1000, "by_0_30", false},     {0, 0, "by_0_30", false},
                 {30, 1, "by_0_30", true},          {31, -1000, "by_31_60", false},
                 {60, -1, "by_31_60", false},       {61, 40, "by_61_90", true},
                 {90, -1000, "by_61_90", false},    {91, -1000, "by_91_120", false},
                 {121, -1000, "by_121_150", false}, {151, -1000, "by_151_180", false},
                 {180, -1000, "by_151_180", false}, {181, -1000, "by_180", false},
                 {-1000, -1000, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysAgo);
        // Type and state keep their defaults of 0, making this a counted receivable bill. Each
        // case replaces the previous bill, and Store() clears the tables first, so exactly one
        // bill is present per run.
        f.bills = {FixtureBill{
            .partner = 1,
            .postDate =
                c.daysAgo == -1000 ? QString() : today.addDays(-c.daysAgo).toString("yyyy-MM-dd"),
            .dueDate =
                c.dueAgo == -1000 ? QString() : today.addDays(-c.dueAgo).toString("yyyy-MM-dd"),
            .t = 10,
            .jw = 10}};
        f.Store();
        MemTable rows;
        ASSERT_FALSE(RunAgeingQuery(0, {}, today, rows).failed);
        ASSERT_EQ(rows.rowCount(), 1);
        // The sum over all bands shows that the bill is counted in one band at most, while
        // by_j_w_amt must be 10 even without a posting date.
        double bands = 0;
        for (const char* band : {"by_0_30", "by_31_60", "by_61_90", "by_91_120", "by_121_150",
                                 "by_151_180", "by_180"}) {
            EXPECT_EQ(rows.number(0, band), QString(band) == c.band ? 10 : 0) << band;
            bands += rows.number(0, band);
        }
        EXPECT_EQ(bands, *c.band ? 10 : 0);
        EXPECT_EQ(rows.number(0, "by_j_w_amt"), 10);
        EXPECT_EQ(rows.number(0, "by_limitamt"), c.overdue ? 10 : 0);
    }
}

TEST_F(PartnerReportQueriesTest, StatementsCarryNoValueInTheirText) {
    const QDate today = Clock::today();
    // The day and partner values are distinctive enough to be recognised if one were written into
    // a statement's text in place of a bound parameter.
    const ReportConditions c{.dateColumn = "limitdate",
                             .firstDay = QDate(2026, 3, 1),
                             .lastDay = QDate(2026, 3, 31),
                             .partnerId = 4711};
    for (const ReportStatement& s :
         {LedgerStatement(1, c), AgeingStatement(1, c, today), SummaryStatement(c)}) {
        const QString text = s.text();
        for (const char* value : {"2026-", "4711", "2025-", "03-31", "04-01"})
            EXPECT_FALSE(text.contains(QLatin1String(value))) << value;
        for (const char* function : {"IIF(", "format(", "datediff(", "date()", "julianday"})
            EXPECT_FALSE(text.contains(QLatin1String(function), Qt::CaseInsensitive)) << function;
        // Each placeholder needs its own parameter; a mismatch would shift or drop the values
        // bound after it.
        EXPECT_EQ(text.count('?'), s.params.size());
        EXPECT_TRUE(s.params.contains(4711));
        EXPECT_TRUE(text.endsWith(" order by a.tablecode asc"));
    }
    // Under 期限日期 the bills take the due date, receipts and invoices their posting date.
    EXPECT_TRUE(LedgerStatement(0, c).from.contains("limitdate>=?"));
    EXPECT_TRUE(LedgerStatement(0, c).from.contains("from ss_charge where billstate=0 and "
                                                    "billtype=? and actdate>=? and actdate<?"));
    // The last day, 31 March, is bound as an exclusive limit on the following day, which keeps a
    // stored date of 31 March with a time part inside the range.
    EXPECT_TRUE(LedgerStatement(0, c).params.contains(QStringLiteral("2026-04-01")));
}

TEST_F(PartnerReportQueriesTest, AFailedStatementIsLoggedOnceAndLeavesTheRowsClosed) {
    // Without this table the ledger statement cannot run, since it reads invoices even when no
    // condition is set.
    db::Connection(PoolDataDef).execute("drop table ss_invoice");
    MemTable rows;
    EXPECT_TRUE(RunLedgerQuery(0, {}, rows).failed);
    EXPECT_FALSE(rows.isActive());
    const QStringList lines = test::ErrorLogLines();
    // Has to be an ASSERT, because the checks below index the first line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("A_10000"));
    EXPECT_TRUE(lines[0].contains("ss_invoice"));
}

// Each case sets one field of an otherwise zero row and asks both filters about it. Negative
// amounts count as business just like positive ones.
TEST_F(PartnerReportQueriesTest, RowFiltersKeepPartnersWithAnyBusiness) {
    struct Case {
        const char* field;
        double value;
        bool ledgerKeeps, summaryKeeps;
    } cases[] = {{"", 0, false, false},
                 {"by_a_t_amt", 5, true, false},
                 {"by_j_yj_amt", -1, true, false},
                 {"by_p_yj_amt", 3, true, false},
                 {"by_qc_ys_o_amt", 9, false, false}, // o, z, x and y alone hide a partner
                 {"by_bq_yf_x_amt", 9, false, false},
                 {"by_bq_sk_y_amt", 9, false, false},
                 {"by_qm_yf_t_amt", -2, false, true},
                 {"by_bq_sp_t_amt", 1, false, true},
                 {"by_bq_ys_l_amt", 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        MemTable t;
        // One table holds the fields of both reports so that both filters can judge the same row.
        // All fields are added before the row, which takes one zero per field.
        for (const char* f : {"by_t_amt", "by_a_t_amt", "by_j_yj_amt", "by_p_yj_amt",
                              "by_qc_ys_o_amt", "by_bq_yf_x_amt", "by_bq_sk_y_amt",
                              "by_qm_yf_t_amt", "by_bq_sp_t_amt", "by_bq_ys_l_amt"})
            t.addField(f, MemTable::FieldType::Float);
        t.appendLoadedRow(QVector<QVariant>(t.fieldCount(), 0.0));
        if (*c.field)
            t.setValue(0, c.field, c.value);
        EXPECT_EQ(ApplyLedgerRowFilter(true)(t, 0), c.ledgerKeeps);
        EXPECT_EQ(ApplySummaryRowFilter(true)(t, 0), c.summaryKeeps);
        EXPECT_FALSE(ApplyLedgerRowFilter(false)); // unchecked: no filter, every row shows
    }
}

} // namespace
} // namespace arap
