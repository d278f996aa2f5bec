// The receivable query's contains-search over a large data file: the first page (with its
// count) of a search on the bill number and of a search on the partner name, each through the
// routine the query window uses, against the same search run as the plain scan statement (the
// goal: a tenth of it) and against its own statements run raw (the goal: 1.5 times them), in
// turns; on the file as filled and again after the program's exit (day two), the anchors then
// on the file as the exit left it. The file holds what the program's saves leave (the shared
// fill): codes of the numbering's shape and bills of many lines, so that a search's index and
// its rows weigh as they do in a user's file.
//
// 模糊查询, which no index can answer, against its own statements raw and against the fastest
// of the plans that read the same rows, run raw.
//
// Usage: SearchBench [bills=1000000] [partners=2000]
#include "bench/BenchFills.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace arap;
using namespace arap::bench;

namespace {

// The day after the fill's last: every filled bill lies before it, none in the future.
const QDate SearchBenchToday = FillLastDay().addDays(1);
constexpr int SearchBenchPageSize = 30;

/// The first column of a statement's first row, through the program's data layer.
int searchBenchCount(const QString& file, const QString& sql, const QVariantList& params) {
    auto c = db::Connection::openFile(file);
    db::Statement st = c->prepare(sql);
    st.bindAll(params);
    return st.step() ? st.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int partners = argc > 2 ? std::atoi(argv[2]) : 2000;
    Clock::setFixed(QDateTime(SearchBenchToday, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        FillBillsAndPartners(path, bills, partners);
        return QString("%1 bills over %2 partners").arg(bills).arg(partners);
    });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;
    const int repeats = 5;
    const BillQueryProfile& sale = BillQueryProfileOf(0);
    const QVector<QuerySearchMode>& modes = sale.searchModes();
    MemTable rows;
    bool passed = true;

    const auto goal = [&](sqlite3* raw, const char* what, int mode, const QString& text,
                          bool dayTwo) {
        const auto listCondition = [&](const SqlCondition& search) {
            return BuildMasterCondition(
                {search, QueryDateNode::All, 1, sale.side, SearchBenchToday});
        };
        // What the window runs: its search mode's condition, through the bill list's load.
        const SqlCondition ours = listCondition(*searchModeCondition(modes, mode, text));
        const MasterLoadRequest request{1, 1, SearchBenchPageSize, ours};
        SelectTotals totals;
        const auto load = [&] { totals = LoadMasterPage(sale, request, rows); };
        // Its statements run raw.
        const PageStatements own = PlanPageAsTheProgram(
            sale.masterView->from, sale.masterView->fields, sale.masterOrder, ours.text);
        const TurnTimes ownTimes = timeInTurns(
            repeats, load, [&] { runPageRaw(raw, own, ours.params, 1, SearchBenchPageSize); });
        // The plain scan: the same columns compared one by one, run raw.
        const SqlCondition plain = listCondition(searchCondition(modes[mode].columns, text));
        const PagedStatements s = BuildPagedStatements(
            1, sale.masterView->from, sale.masterView->fields, sale.masterOrder, plain.text);
        const TurnTimes scan = timeInTurns(repeats, load, [&] {
            runPageRaw(raw, {KeyFirstPage{}, s}, plain.params, 1, SearchBenchPageSize);
        });
        const int plainCount = searchBenchCount(file, s.count, plain.params);
        std::printf("%s [%s]: %d rows on the page, %d found (plain scan: %d)\n",
                    qPrintable(modes[mode].text), qPrintable(text), rows.rowCount(),
                    totals.recordTotal, plainCount);
        if (totals.recordTotal != plainCount)
            std::printf("  the counts differ\n"), passed = false;
        passed = ReportGoalInTurns(GoalInPass(what, dayTwo).constData(), scan, "plain scan",
                                   GoalKind::Ratio, 0.1) &&
                 passed;
        passed =
            ReportGoalInTurns(
                GoalInPass(QByteArray(what) + ", against its statements raw", dayTwo).constData(),
                ownTimes, "its statements raw", GoalKind::Ratio, 1.5) &&
            passed;
    };
    // 模糊查询 compares dates and remarks too, which no index holds: every bill of the side is
    // read whatever the plan. Its goals: its own statements raw, and the fastest of the plans
    // the same rows can be read by (the plain scan's statements, by key first or in one, and
    // its own), run raw on the same file.
    const auto fuzzyGoal = [&](sqlite3* raw, const QString& text, bool dayTwo) {
        const auto listCondition = [&](const SqlCondition& search) {
            return BuildMasterCondition(
                {search, QueryDateNode::All, 1, sale.side, SearchBenchToday});
        };
        const SqlCondition ours = listCondition(*searchModeCondition(modes, 0, text));
        const MasterLoadRequest request{1, 1, SearchBenchPageSize, ours};
        SelectTotals totals;
        const auto load = [&] { totals = LoadMasterPage(sale, request, rows); };
        const PageStatements own = PlanPageAsTheProgram(
            sale.masterView->from, sale.masterView->fields, sale.masterOrder, ours.text);
        const SqlCondition plain = listCondition(searchCondition(modes[0].columns, text));
        const PageStatements plainPlans = PlanPageAsTheProgram(
            sale.masterView->from, sale.masterView->fields, sale.masterOrder, plain.text);
        const struct {
            const char* name;
            std::function<void()> run;
        } plans[] = {
            {"its own statements",
             [&] { runPageRaw(raw, own, ours.params, 1, SearchBenchPageSize); }},
            {"the plain scan, key first",
             [&] { runPageRaw(raw, plainPlans, plain.params, 1, SearchBenchPageSize); }},
            {"the plain scan in one statement",
             [&] {
                 runPageRaw(raw, {KeyFirstPage{}, plainPlans.plain}, plain.params, 1,
                            SearchBenchPageSize);
             }},
        };
        TurnTimes ownTimes;
        TurnTimes fastest;
        const char* fastestName = nullptr;
        for (const auto& plan : plans) {
            const TurnTimes t = timeInTurns(repeats, load, plan.run);
            std::printf("  %s: ours %.1f ms, raw %.1f ms (medians)\n", plan.name, t.oursMedian, t.rawMedian);
            if (!fastestName)
                ownTimes = t;
            if (!fastestName || t.rawMedian < fastest.rawMedian) {
                fastest = t;
                fastestName = plan.name;
            }
        }
        const int plainCount = searchBenchCount(file, plainPlans.plain.count, plain.params);
        std::printf("%s [%s]: %d rows on the page, %d found (plain scan: %d), fastest raw: %s\n",
                    qPrintable(modes[0].text), qPrintable(text), rows.rowCount(),
                    totals.recordTotal, plainCount, fastestName);
        if (totals.recordTotal != plainCount)
            std::printf("  the counts differ\n"), passed = false;
        passed = ReportGoalInTurns(
                     GoalInPass("模糊查询, first page, against its statements raw", dayTwo)
                         .constData(),
                     ownTimes, "its statements raw", GoalKind::Ratio, 1.5) &&
                 passed;
        passed = ReportGoalInTurns(
                     GoalInPass("模糊查询, first page, against the fastest plan raw", dayTwo)
                         .constData(),
                     fastest, "the fastest plan raw", GoalKind::Ratio, 1.5) &&
                 passed;
    };
    const auto pass = [&](sqlite3* raw, bool dayTwo) {
        // What a user remembers of a code: its day and the start of its serial, which some tens
        // of bills share (the same day of each year, ten serials).
        goal(raw, "contains-search on bill code, first page", 1, QStringLiteral("1215-012"),
             dayTwo);
        goal(raw, "contains-search on partner name, first page", 4, QStringLiteral("单位12"),
             dayTwo);
        fuzzyGoal(raw, QStringLiteral("单位12"), dayTwo);
        sqlite3_close(raw);
    };
    pass(OpenRaw(file), false);
    ExitLikeTheProgram(dm);
    pass(OpenRaw(file), true);
    return passed ? 0 : 1;
}
