// Reads of the bill lists and statistics over a large data file, each measured side by side
// with the same work done directly through sqlite3 (or in plain SQL without the Access
// functions), and printed as times and ratios; the bill view's page (of the side and of this
// year) and one partner's bills in date order also as goals, each timed in turns with its own
// statements run raw and shown with their plans, and the peak memory of 应收查询's 全部 with the
// pager's 全部 against the bytes of its rows' values and what stays of it once closed, on the
// file as filled and again after the program's exit (day two).
//
// Usage: ListSpeedBench [bills=1000000] [partners=2000]
#include "bench/BenchFills.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "bills/SS_SelBill1Model.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/PageByKey.h"
#include "data/PagedSelect.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProcessMemory.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/ReportFrameModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace arap;
using namespace arap::bench;

namespace {

// The factory page size of the lists.
constexpr int kPageSize = 30;

const char* const kToday = "2026-12-16";

QString agingStatement(bool plain) {
    const QString age =
        plain ? QString("CAST(julianday('%1')-julianday(actdate) AS INTEGER)").arg(kToday)
              : QString("datediff('d',actdate,date())");
    const QString overdue =
        plain ? QString("CAST(julianday('%1')-julianday(limitdate) AS INTEGER)").arg(kToday)
              : QString("datediff('d',limitdate,date())");
    const QString billCondition = " and billtype=0 and billstate=0";
    const QString band =
        "left join (select companyid,sum(j_w_amt) as j_w_amt from ss_sale where 1=1 " +
        billCondition + "%1 group by companyid)%2 on a.companyid=%2.companyid) ";
    const struct {
        const char* alias;
        QString tail;
    } bands[] = {{"c", " and " + age + "<=30"},
                 {"d", " and " + age + ">30 and " + age + "<=60"},
                 {"e", " and " + age + ">60 and " + age + "<=90"},
                 {"f", " and " + age + ">90 and " + age + "<=120"},
                 {"g", " and " + age + ">120 and " + age + "<=150"},
                 {"h", " and " + age + ">150 and " + age + "<=180"},
                 {"i", " and " + age + ">180"},
                 {"j", " and " + overdue + ">0"}};
    QString from = "((((((((((aa_company a  left join (select companyid,sum(t_amt) as t_amt,"
                   "sum(j_y_amt) as j_y_amt,sum(j_w_amt) as j_w_amt from ss_sale where 1=1 " +
                   billCondition + " group by companyid)b on a.companyid=b.companyid) ";
    for (const auto& b : bands)
        from += band.arg(b.tail, b.alias);
    from += "left join aa_companytype k on a.companytypeid=k.companytypeid)";
    QString fields = "a.companyid,a.name,a.ywy_name,a.department_name";
    const char* sums[][2] = {
        {"b.t_amt", "by_t_amt"},    {"b.j_y_amt", "by_j_y_amt"}, {"b.j_w_amt", "by_j_w_amt"},
        {"c.j_w_amt", "by_0_30"},   {"d.j_w_amt", "by_31_60"},   {"e.j_w_amt", "by_61_90"},
        {"f.j_w_amt", "by_91_120"}, {"g.j_w_amt", "by_121_150"}, {"h.j_w_amt", "by_151_180"},
        {"i.j_w_amt", "by_180"},    {"j.j_w_amt", "by_limitamt"}};
    for (const auto& s : sums)
        fields += QString(plain ? ",coalesce(%1,0) as %2" : ",IIF(%1 is null,0,%1) as %2")
                      .arg(s[0], s[1]);
    fields += ",k.name as by_companytype,(b.j_y_amt/" +
              QString(plain ? "coalesce(nullif(b.t_amt,0),1)" : "IIF(b.t_amt=0,1,b.t_amt)") +
              ")*100 as by_plan";
    return "select " + fields + " from " + from + " where 1=1 order by a.tablecode asc";
}

QString ledgerStatement(bool plain) {
    const QString date = plain ? "substr(actdate,1,10)" : "format(actdate,'yyyy-mm-dd')";
    const QString billCondition =
        " and billtype=0 and billstate=0 and " + date + ">=? and " + date + "<=?";
    QString fields = "a.companyid,a.name,a.ywy_name,a.department_name";
    const char* sums[][2] = {{"b.t_amt", "by_t_amt"},     {"b.j_y_amt", "by_j_y_amt"},
                             {"b.j_w_amt", "by_j_w_amt"}, {"b.l_t_amt", "by_l_t_amt"},
                             {"b.a_t_amt", "by_a_t_amt"}, {"b.x_y_amt", "by_x_y_amt"},
                             {"c.y_amt", "by_j_yj_amt"}};
    for (const auto& s : sums)
        fields += QString(plain ? ",coalesce(%1,0) as %2" : ",IIF(%1 is null,0,%1) as %2")
                      .arg(s[0], s[1]);
    return "select " + fields +
           ",e.name as by_companytype from (((aa_company a left join (select companyid,"
           "sum(t_amt) as t_amt,sum(j_y_amt) as j_y_amt,sum(j_w_amt) as j_w_amt,sum(l_t_amt) "
           "as l_t_amt,sum(a_t_amt) as a_t_amt,sum(x_y_amt) as x_y_amt from ss_sale where 1=1 " +
           billCondition +
           " group by companyid)b on a.companyid=b.companyid) left join (select companyid,"
           "sum(y_amt) as y_amt from ss_charge where 1=1 group by companyid)c on "
           "a.companyid=c.companyid) left join aa_companytype e on "
           "a.companytypeid=e.companytypeid) where 1=1 order by a.tablecode asc";
}

/// Prints the plan SQLite takes for `sql`, one line a step. The plan does not depend on the
/// values bound (the data file keeps no value histograms), so none are bound.
void printListSpeedPlan(sqlite3* raw, const QString& sql) {
    sqlite3_stmt* plan = nullptr;
    sqlite3_prepare_v2(raw, ("explain query plan " + sql).toUtf8().constData(), -1, &plan, nullptr);
    while (sqlite3_step(plan) == SQLITE_ROW)
        std::printf("  plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
}

/// The list goals of one pass, each timed in turns with its own statements run raw on `raw`.
void listGoals(sqlite3* raw, const QDate& runDay, bool dayTwo) {
    const int repeats = 7;
    MemTable t;
    const BillQueryProfile& view = BillQueryProfileOf(0);
    // The bill view as the receivable query window pages it, newest key first, the count and
    // the middle page: of every bill of the side, and of this year's (node 本年).
    const struct {
        const char* what;
        int node;
        double bound;
    } pages[] = {{"count + middle page of the bill view", QueryDateNode::All, 30},
                 {"count + middle page of the bill view, this year", QueryDateNode::ThisYear, 100}};
    for (const auto& p : pages) {
        const SqlCondition condition =
            BuildMasterCondition({.node = p.node, .side = 0, .today = runDay});
        const auto viewPage = [&](int page) {
            return LoadMasterPage(
                view, {.pageNo = page, .pageSize = kPageSize, .condition = condition}, t);
        };
        const int middle = viewPage(1).pageCount / 2;
        const PageStatements plan = PlanPageAsTheProgram(
            view.masterView->from, view.masterView->fields, view.masterOrder, condition.text);
        const TurnTimes times = timeInTurns(
            repeats, [&] { viewPage(middle); },
            [&] { runPageRaw(raw, plan, condition.params, middle, kPageSize); });
        std::printf("%s: page %d of %d\n", p.what, middle, PageCount);
        printListSpeedPlan(raw, plan.byKey.count);
        printListSpeedPlan(raw, plan.byKey.keys);
        ReportGoalInTurns(GoalInPass(p.what, dayTwo).constData(), times, "its statements raw",
                          GoalKind::Absolute, p.bound);
    }

    // 应收查询 › 全部 with the pager's 全部: every bill of the side in one table, as the window's
    // worker loads it; the peak memory above where it was before, against the bytes of the rows'
    // values as SQLite returns them; and what stays once the table is closed, as the window
    // closes it.
    {
        t.close();
        WaitForFreedMemory();
        const double beforeMb = ResidentMb("VmRSS:");
        RestartPeakMemory();
        MemTable all;
        LoadMasterPage(view,
                       {.fetchMode = 0,
                        .pageSize = kPageSize,
                        .condition = BuildMasterCondition(
                            {.node = QueryDateNode::All, .side = 0, .today = runDay})},
                       all);
        const double growthMb = ResidentMb("VmHWM:") - beforeMb;
        const double bytes = SqliteValueBytes(all);
        std::printf("应收查询 全部, pager 全部: %d rows of %d columns, %.1f MB of values, %.1f MB "
                    "before, peak %.1f MB above\n",
                    all.rowCount(), all.fieldCount(), bytes / (1 << 20), beforeMb, growthMb);
        ReportListMemoryGoal(
            GoalInPass("应收查询 全部, pager 全部: peak memory above where it was before", dayTwo)
                .constData(),
            growthMb, bytes);
        all.close();
        WaitForFreedMemory();
        const double afterMb = ResidentMb("VmRSS:") - beforeMb;
        std::printf("  %.1f MB above once its rows are closed\n", afterMb);
        ReportGoal(GoalInPass("应收查询 全部, pager 全部: memory once its rows are closed, above "
                              "where it was before",
                              dayTwo)
                       .constData(),
                   afterMb, growthMb, "at the peak", GoalKind::Absolute, 64, "MB");
    }

    // One partner's bills in date order as the partner ledger's drill-down lists them: the
    // receivable ledger of partner 77 over every day by bill date.
    DetailListRequest ledger{
        .mode = int(DetailMode::ReceivableLedger),
        .conditions = {.dateColumn = "billdate", .firstDay = QDate(2024, 1, 1), .lastDay = runDay},
        .partnerId = 77};
    const DetailListMembers members = DetailListMembersOf(ledger);
    const DetailListStatement ledgerStatement = DetailStatement(members, runDay, {});
    const TurnTimes times = timeInTurns(
        repeats, [&] { RunListQuery(members, runDay, t); },
        [&] { runRaw(raw, ledgerStatement.text(), ledgerStatement.params); });
    std::printf("ledger drill-down: %d rows\n", t.rowCount());
    ReportGoalInTurns(
        GoalInPass("one partner's bills in date order (ledger drill-down)", dayTwo).constData(),
        times, "its statement raw", GoalKind::Ratio, 1.5);
    printListSpeedPlan(raw, ledgerStatement.text());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int partners = argc > 2 ? std::atoi(argv[2]) : 2000;
    Clock::setFixed(QDateTime(QDate::fromString(kToday, Qt::ISODate), QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        FillBillsAndPartners(path, bills, partners);
        return QString("%1 bills over %2 partners").arg(bills).arg(partners);
    });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;

    sqlite3* raw = OpenRaw(file);

    const int repeats = 7;
    const QString order = "a.billdate desc,a.saleid desc";
    const QString side = "a.billtype=? and a.billstate=?";
    const QVariantList sideParams{0, 0};
    const PagedStatements today =
        BuildPagedStatements(1, SaleView.from, SaleView.fields, order, side);
    MemTable t;
    const auto pageOf = [&](int page, const QString& condition, const QVariantList& params) {
        return timeMs(repeats, [&] {
            PagedSelect(t, 1, SaleView.from, SaleView.fields, order, page, kPageSize, condition,
                        params);
        });
    };
    const auto rawPageOf = [&](int page, const QString& condition, const QVariantList& params) {
        const PagedStatements s =
            BuildPagedStatements(1, SaleView.from, SaleView.fields, order, condition);
        return timeMs(repeats, [&] {
            runRaw(raw, s.count, params);
            runRaw(raw,
                   s.page +
                       QString(" limit %1 offset %2").arg(kPageSize).arg((page - 1) * kPageSize),
                   params);
        });
    };
    PagedSelect(t, 1, SaleView.from, SaleView.fields, order, 1, kPageSize, side, sideParams);
    const int pages = PageCount;
    std::printf("receivable list: %d rows, %d pages of %d\n", RecordTotal, pages, kPageSize);
    report("first page of the receivable list + count", pageOf(1, side, sideParams),
           rawPageOf(1, side, sideParams), "raw statements");
    report("middle page of the receivable list + count", pageOf(pages / 2, side, sideParams),
           rawPageOf(pages / 2, side, sideParams), "raw statements");
    const QString search = side + " and (a.billcode like ? or b.name like ?)";
    const QVariantList searchParams{0, 0, "%单位12%", "%单位12%"};
    report("search (code or partner name), first page", pageOf(1, search, searchParams),
           rawPageOf(1, search, searchParams), "raw statements");

    const QString due = SaleView.fields.mid(SaleView.fields.indexOf("IIF("));
    const QString dueColumn = due.left(due.indexOf(" as by_limitdays"));
    const QString plainDue =
        QString(
            "CASE WHEN a.billstate=0 and j_w_amt<>0 THEN CASE WHEN a.limitdate is null THEN "
            "'已记账'||CAST(CAST(julianday('%1')-julianday(a.actdate) AS INTEGER) AS TEXT)||'天' "
            "WHEN julianday('%1')-julianday(a.limitdate)>=0 THEN '已逾期'||"
            "CAST(CAST(julianday('%1')-julianday(a.limitdate) AS INTEGER) AS TEXT)||'天' ELSE "
            "'剩余'||CAST(CAST(julianday(a.limitdate)-julianday('%1') AS INTEGER) AS TEXT)||'天' "
            "END ELSE '' END")
            .arg(kToday);
    report("SaleView due-date column over every bill",
           timeMs(3, [&] { runRaw(raw, "select " + dueColumn + " from ss_sale a"); }),
           timeMs(3, [&] { runRaw(raw, "select " + plainDue + " from ss_sale a"); }), "plain SQL");

    report("ageing table", timeMs(3, [&] { runRaw(raw, agingStatement(false)); }),
           timeMs(3, [&] { runRaw(raw, agingStatement(true)); }), "plain SQL");
    const QVariantList range{"2026-01-01", "2026-12-16"};
    report("ledger by partner", timeMs(3, [&] { runRaw(raw, ledgerStatement(false), range); }),
           timeMs(3, [&] { runRaw(raw, ledgerStatement(true), range); }), "plain SQL");

    const QString partner = "a.companyid=? and a.billtype=0 and a.billstate=0";
    report("one partner's bills (SelectIntoMemTable)",
           timeMs(repeats,
                  [&] {
                      SelectIntoMemTable(SaleView.from, t, partner, order, SaleView.fields, {77});
                  }),
           timeMs(repeats,
                  [&] {
                      runRaw(raw, BuildSelectText(SaleView.from, partner, order, SaleView.fields),
                             {77});
                  }),
           "raw statement");
    printListSpeedPlan(raw, BuildSelectText(SaleView.from, partner, order, SaleView.fields));

    // One partner's open receivables as the open-bill picker of a receipt lists them.
    const SqlCondition open = SS_SelBill1Model(77, 0, 0).queryCondition();
    report("one partner's open bills (open-bill picker)",
           timeMs(repeats, [&] { SS_SelBill1Model::loadBills(open, t); }),
           timeMs(repeats,
                  [&] {
                      runRaw(raw, BuildSelectText("ss_sale a", open.text, "saleid asc", "*"),
                             open.params);
                  }),
           "raw statement");
    printListSpeedPlan(raw, BuildSelectText("ss_sale a", open.text, "saleid asc", "*"));

    // The goals, on the file as filled and, after the program's exit, on the file as that left
    // it, their anchors on the same file.
    const QDate runDay = QDate::fromString(kToday, Qt::ISODate);
    listGoals(raw, runDay, false);
    sqlite3_close(raw);
    ExitLikeTheProgram(dm);
    raw = OpenRaw(file);
    listGoals(raw, runDay, true);
    sqlite3_close(raw);
    return 0;
}
