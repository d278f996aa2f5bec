// The bill views' pages and one partner's bills read through the indexes meant for them: the
// plans SQLite takes for the statements the windows run, and the rows those statements give
// compared with the plain statements over a random fixture.
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "bills/SS_SelBill1Model.h"
#include "data/Globals.h"
#include "data/PageByKey.h"
#include "data/PagedSelect.h"
#include "data/UpgradeScripts.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "reports/PartnerLedgerQueries.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/ReportFrameModel.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

using namespace arap;

namespace {

const QDate PlanFixtureToday(2026, 12, 16);

// Bills, receipts and invoices of both sides and states over 40 partners and three years, drawn
// at random (fixed seed), many of one partner on the same day.
class PageAndPartnerPlanTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        std::mt19937 random(20261216);
        const auto pick = [&random](int below) { return int(random() % unsigned(below)); };
        for (int p = 1; p <= 40; ++p)
            c.execute("insert into aa_company(companyid,name) values(?,?)",
                      {p, QString("单位%1").arg(p)});
        const QDate first(2024, 1, 1);
        // Table, key and the amount column that differs: a bill's open amount, a receipt's or
        // invoice's amount set against bills.
        const char* const documents[][3] = {{"ss_sale", "saleid", "j_w_amt"},
                                            {"ss_charge", "chargeid", "y_amt"},
                                            {"ss_invoice", "invoiceid", "y_amt"}};
        for (const auto& [table, key, amount] : documents) {
            db::Statement st = c.prepare(
                QString("insert into %1(%2,companyid,billtype,billstate,billcode,billdate,actdate,"
                        "t_amt,%3) values(?,?,?,?,?,?,?,?,?)")
                    .arg(table, key, amount));
            for (int i = 1; i <= 1500; ++i) {
                const QDate day = first.addDays(pick(1080));
                st.reset();
                st.bindAll({i, 1 + pick(40), pick(2), pick(10) == 0 ? 2 : 0, QString("B%1").arg(i),
                            day.toString(Qt::ISODate), day.addDays(pick(5)).toString(Qt::ISODate),
                            100 + pick(900), pick(3) == 0 ? 0 : 50});
                st.run();
            }
        }
        // A third of the bills without a due date, the others due a month after their day.
        c.execute("update ss_sale set limitdate=date(billdate,'+30 days') where saleid%3<>0");
        tx.commit();
    }

    /// The steps of SQLite's plan for `sql`, one a line. Values do not change a plan here (the
    /// data file keeps no value histograms), so none are bound.
    static QStringList planOf(const QString& sql) {
        db::Connection c(PoolDataDef);
        db::Statement st = c.prepare("explain query plan " + sql);
        QStringList steps;
        while (st.step())
            steps << st.value(3).toString();
        return steps;
    }

    /// Every column of every row of `sql` with `params`, row by row; the column names into
    /// `names` when given.
    static QVector<QVariantList> rowsOf(const QString& sql, const QVariantList& params,
                                        QStringList* names = nullptr) {
        db::Connection c(PoolDataDef);
        db::Statement st = c.prepare(sql);
        st.bindAll(params);
        for (int i = 0; names && i < st.columnCount(); ++i)
            *names << st.columnName(i);
        QVector<QVariantList> rows;
        while (st.step()) {
            QVariantList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i);
            rows << row;
        }
        return rows;
    }
};

/// The six bill views: receivable, payable, receipts, payments, invoices issued and received.
QVector<const BillQueryProfile*> planTestViews() {
    return {&BillQueryProfileOf(0),   &BillQueryProfileOf(1),    &ChargeQueryProfileOf(0),
            &ChargeQueryProfileOf(1), &InvoiceQueryProfileOf(0), &InvoiceQueryProfileOf(1)};
}

/// The rows as texts, sorted: the rows as a set.
QStringList planTestRowTexts(const QVector<QVariantList>& rows) {
    QStringList texts;
    for (const QVariantList& row : rows) {
        QStringList values;
        for (const QVariant& v : row)
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        texts << values.join(QChar(0x1f));
    }
    texts.sort();
    return texts;
}

/// The drill-down of one partner's ledger or ageing row, as the report hands it on.
DetailListMembers partnerDrillDown(DetailMode mode, const QString& dateColumn) {
    DetailListRequest request{.mode = int(mode),
                              .conditions = {.dateColumn = dateColumn,
                                             .firstDay = QDate(2024, 3, 1),
                                             .lastDay = QDate(2026, 2, 28)},
                              .partnerId = 7};
    return DetailListMembersOf(request);
}

} // namespace

// A page of a bill view's whole side walks the side's (side, key) index in key order: no sort
// of the side's keys, and its count is the one the data file keeps for the side.
TEST_F(PageAndPartnerPlanTest, BillViewPagesWalkTheSideKeyIndex) {
    db::Connection c(PoolDataDef);
    for (const BillQueryProfile* view : planTestViews()) {
        SCOPED_TRACE(view->caption.toStdString());
        const SqlCondition all = BuildMasterCondition(
            {.node = QueryDateNode::All, .side = view->side, .today = PlanFixtureToday});
        const KeyFirstPage page = PlanKeyFirstPage(
            c, view->masterView->from, view->masterView->fields, view->masterOrder, all.text);
        ASSERT_TRUE(page.usable);
        const QString index = "idx_" + view->masterTable + "_side_key_dates (billtype=?)";
        EXPECT_EQ(planOf(page.keys), QStringList{"SEARCH a USING COVERING INDEX " + index});
        EXPECT_EQ(planOf(page.count),
                  (QStringList{"SCAN CONSTANT ROW", "SCALAR SUBQUERY 1",
                               "SEARCH xt_billcount USING INTEGER PRIMARY KEY (rowid=?)"}));
        // A narrower condition counts its bills.
        const SqlCondition year = BuildMasterCondition(
            {.node = QueryDateNode::ThisYear, .side = view->side, .today = PlanFixtureToday});
        const QStringList count =
            planOf(PlanKeyFirstPage(c, view->masterView->from, view->masterView->fields,
                                    view->masterOrder, year.text)
                       .count);
        ASSERT_EQ(count.size(), 1);
        EXPECT_TRUE(count.first().startsWith("SEARCH a USING COVERING INDEX"))
            << count.first().toStdString();
    }
}

// A page of a year (本年, 上年) on any of the date columns walks the side's keys through the
// (side, key, dates) index, testing the dates there, instead of sorting the year's bills; its
// count reads the year's range of the side's date index. A month's page reads its range and
// sorts it.
TEST_F(PageAndPartnerPlanTest, YearPagesWalkTheSideKeysWithTheirDates) {
    db::Connection c(PoolDataDef);
    for (const BillQueryProfile* view : planTestViews()) {
        for (int radio : {0, 1}) {
            SCOPED_TRACE(view->caption.toStdString() + " radio " + std::to_string(radio));
            const auto plan = [&](int node) {
                const SqlCondition condition = BuildMasterCondition({.node = node,
                                                                     .dateRadio = radio,
                                                                     .side = view->side,
                                                                     .today = PlanFixtureToday});
                return PlanKeyFirstPage(c, view->masterView->from, view->masterView->fields,
                                        view->masterOrder, condition.text);
            };
            const QString column = QueryDateColumn(radio).mid(2);
            for (int node : {QueryDateNode::ThisYear, QueryDateNode::LastYear}) {
                const KeyFirstPage page = plan(node);
                EXPECT_EQ(planOf(page.keys),
                          QStringList{"SEARCH a USING COVERING INDEX idx_" + view->masterTable +
                                      "_side_key_dates (billtype=?)"});
                const QStringList count = planOf(page.count);
                ASSERT_EQ(count.size(), 1);
                EXPECT_TRUE(count.first().contains(column + ">? AND " + column + "<?"))
                    << count.first().toStdString();
            }
            const QStringList month = planOf(plan(QueryDateNode::ThisMonth).keys);
            ASSERT_FALSE(month.isEmpty());
            EXPECT_TRUE(month.first().contains(column + ">? AND " + column + "<?"))
                << month.first().toStdString();
        }
    }
}

// The kept count of each side of each bill table is the number of its bills through inserts,
// deletes, changes of side (to and from a side that is not a whole number) and changes of other
// columns.
TEST_F(PageAndPartnerPlanTest, KeptSideCountsFollowEveryChangeOfTheBills) {
    const char* const changes[] = {
        "insert into %1(%2,billtype) values(5001,0),(5002,1),(5003,7),(5004,null),(5005,'x')",
        "delete from %1 where %2 between 10 and 300",
        "update %1 set billtype=1-billtype where %2 between 301 and 600",
        "update %1 set billtype=null where %2 between 601 and 650",
        "update %1 set billtype=0 where %2 in (5004,5005)",
        "update %1 set billstate=2 where %2 between 700 and 900",
        "delete from %1 where billtype=7",
    };
    db::Connection c(PoolDataDef);
    const auto expectCounts = [&](const QString& table, const char* after) {
        SCOPED_TRACE(table.toStdString() + " after: " + after);
        for (int side : {0, 1, 7}) {
            const int counted =
                c.scalar("select count(1) from " + table + " where billtype=?", {side}).toInt();
            EXPECT_EQ(c.scalar("select coalesce((select " + table +
                                   " from xt_billcount where billtype=?),0)",
                               {side})
                          .toInt(),
                      counted)
                << "side " << side;
        }
    };
    for (const auto& [table, key] :
         {std::pair{"ss_sale", "saleid"}, {"ss_charge", "chargeid"}, {"ss_invoice", "invoiceid"}}) {
        expectCounts(table, "the fixture");
        for (const char* change : changes) {
            c.execute(QString(change).arg(table, key));
            expectCounts(table, change);
        }
    }
}

// The program's exit leaves the planner statistics of the bill tables as they were, after the
// reports and lists ran on its connections: the plans chosen on the file stay chosen the next
// day.
TEST_F(PageAndPartnerPlanTest, TheProgramsExitLeavesThePlannerStatistics) {
    const auto statistics = [] {
        return rowsOf("select tbl,idx,stat from sqlite_stat1 order by tbl,idx", {});
    };
    const QVector<QVariantList> before = statistics();
    ASSERT_FALSE(before.isEmpty());
    const ReportConditions year{
        .dateColumn = "actdate", .firstDay = QDate(2026, 1, 1), .lastDay = PlanFixtureToday};
    const ReportStatement summary = SummaryStatement(year);
    const ReportStatement ledger = LedgerStatement(0, year);
    const QStringList summaryPlan = planOf(summary.text());
    const QStringList ledgerPlan = planOf(ledger.text());
    MemTable rows;
    RunReportStatement(summary, rows);
    RunReportStatement(ledger, rows);
    for (const BillQueryProfile* view : planTestViews())
        LoadMasterPage(
            *view,
            {.pageNo = 2,
             .pageSize = 30,
             .condition = BuildMasterCondition(
                 {.node = QueryDateNode::ThisYear, .side = view->side, .today = PlanFixtureToday})},
            rows);
    db::ConnectionDefs::releaseIdle();
    EXPECT_EQ(statistics(), before);
    EXPECT_EQ(planOf(summary.text()), summaryPlan);
    EXPECT_EQ(planOf(ledger.text()), ledgerPlan);
}

// An ANALYZE by a SQLite tool measures every table, a DROP TABLE takes every row away; the next
// start of the program gives the summary ledger and the ledger by partner back the plans they
// had before either.
TEST_F(PageAndPartnerPlanTest, TheNextStartGivesTheLedgersBackTheirPlansAfterAnOutsideChange) {
    const ReportConditions year{
        .dateColumn = "actdate", .firstDay = QDate(2026, 1, 1), .lastDay = PlanFixtureToday};
    const QString statements[] = {SummaryStatement(year).text(), LedgerStatement(0, year).text(),
                                  LedgerStatement(1, year).text()};
    QVector<QStringList> before;
    for (const QString& s : statements)
        before << planOf(s);
    const struct {
        const char* change;
        bool turnsThePlans;
    } cases[] = {
        // The measured rows turn the sums to a date index.
        {"ANALYZE", true},
        // Without rows the planner's own guesses keep these plans; the start must keep them too.
        {"DROP TABLE sqlite_stat1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        db::Connection::openFile(path(DataFileName()))->executeScript(c.change);
        db::ConnectionDefs::releaseIdle();
        QVector<QStringList> changed;
        for (const QString& s : statements)
            changed << planOf(s);
        ASSERT_EQ(changed != before, c.turnsThePlans);
        ApplyUpgradeScripts();
        for (int i = 0; i < int(std::size(statements)); ++i) {
            SCOPED_TRACE(statements[i].toStdString());
            EXPECT_EQ(planOf(statements[i]), before[i])
                << "changed: " << changed[i].join('\n').toStdString();
        }
    }
}

// One partner's bills are read by the partner: the ledger's and the ageing list's drill-down
// over each date column, and the open-bill picker, find every bill part of their statement
// through an index that starts at the partner (or at side, state and partner), never by
// walking a side's dates or states over every partner's bills.
TEST_F(PageAndPartnerPlanTest, OnePartnersBillsAreReadByThePartner) {
    struct Case {
        const char* what;
        QString statement;
    };
    QVector<Case> cases;
    for (const char* column : {"billdate", "actdate", "limitdate", ""}) {
        for (DetailMode mode : {DetailMode::ReceivableLedger, DetailMode::PayableLedger,
                                DetailMode::ReceivableAgeing}) {
            const DetailListStatement s =
                DetailStatement(partnerDrillDown(mode, column), PlanFixtureToday, {});
            cases.push_back({column, s.text()});
        }
    }
    const SqlCondition open = SS_SelBill1Model(7, 0, 0).queryCondition();
    cases.push_back(
        {"open-bill picker", BuildSelectText("ss_sale a", open.text, "saleid asc", "*")});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.statement.toStdString());
        // The ledger lists read their union as the subquery "a": that scan is no table's.
        const bool union_ = c.statement.contains(" union all ");
        int reads = 0;
        for (const QString& step : planOf(c.statement)) {
            if (union_ && step == "SCAN a")
                continue;
            EXPECT_FALSE(step.startsWith("SCAN a")) << step.toStdString();
            if (!step.startsWith("SEARCH a "))
                continue;
            ++reads;
            EXPECT_TRUE(step.contains("companyid=?")) << step.toStdString();
        }
        EXPECT_EQ(reads, union_ ? 3 : 1);
    }
}

// The pages of every bill view, read key first, hold the rows the plain one-statement page
// holds, in its order, on each date node and page, and count the same bills.
TEST_F(PageAndPartnerPlanTest, BillViewPagesEqualThePlainStatement) {
    const int pageSize = 40;
    for (const BillQueryProfile* view : planTestViews()) {
        for (int node : {QueryDateNode::All, QueryDateNode::ThisYear, QueryDateNode::LastYear,
                         QueryDateNode::Voided}) {
            const SqlCondition condition = BuildMasterCondition(
                {.node = node, .dateRadio = 0, .side = view->side, .today = PlanFixtureToday});
            const PagedStatements plain =
                BuildPagedStatements(1, view->masterView->from, view->masterView->fields,
                                     view->masterOrder, condition.text);
            const int total = rowsOf(plain.count, condition.params).first().first().toInt();
            const int pages = PageCountOf(total, pageSize);
            ASSERT_GT(pages, 1);
            for (int page : {1, pages / 2, pages}) {
                SCOPED_TRACE(QString("%1 node %2 page %3")
                                 .arg(view->caption)
                                 .arg(node)
                                 .arg(page)
                                 .toStdString());
                MemTable rows;
                const SelectTotals totals = LoadMasterPage(
                    *view, {.pageNo = page, .pageSize = pageSize, .condition = condition}, rows);
                EXPECT_EQ(totals.recordTotal, total);
                const QVector<QVariantList> expected =
                    rowsOf(plain.page + " limit ? offset ?",
                           condition.params + QVariantList{pageSize, (page - 1) * pageSize});
                ASSERT_EQ(rows.rowCount(), expected.size());
                for (int r = 0; r < rows.rowCount(); ++r)
                    for (int f = 0; f < rows.fieldCount(); ++f)
                        ASSERT_EQ(rows.value(r, f), expected[r][f])
                            << "row " << r << " " << rows.fields()[f].name.toStdString();
            }
        }
    }
}

// One partner's drill-down lists the rows the same statement gives with no index at all, in
// the order of its date (bills of one day have no order among themselves, so beyond the date
// the rows are compared as a set).
TEST_F(PageAndPartnerPlanTest, PartnerDrillDownRowsEqualThePlainScan) {
    for (const char* column : {"billdate", "limitdate"}) {
        for (DetailMode mode : {DetailMode::ReceivableLedger, DetailMode::ReceivableAgeing}) {
            SCOPED_TRACE(std::string(column) + " mode " + std::to_string(int(mode)));
            const DetailListStatement s =
                DetailStatement(partnerDrillDown(mode, column), PlanFixtureToday, {});
            QString scan = s.text();
            for (const char* table : {"ss_sale", "ss_charge", "ss_invoice"})
                scan.replace(QString(table) + " a ", QString(table) + " a not indexed ");
            ASSERT_NE(scan, s.text());
            QStringList names;
            QVector<QVariantList> indexed = rowsOf(s.text(), s.params, &names);
            QVector<QVariantList> plain = rowsOf(scan, s.params);
            ASSERT_FALSE(plain.isEmpty());
            ASSERT_EQ(indexed.size(), plain.size());
            // The list orders by its posting date: " by_actdate asc" or " a.actdate asc".
            const QString orderName = s.order.simplified().section(' ', 0, 0).section('.', -1);
            const int date = int(names.indexOf(orderName));
            ASSERT_GE(date, 0) << orderName.toStdString();
            for (int r = 0; r < plain.size(); ++r)
                ASSERT_EQ(indexed[r][date], plain[r][date]) << "row " << r;
            EXPECT_EQ(planTestRowTexts(indexed), planTestRowTexts(plain));
        }
    }
}
