// The system log over a large operation log: the first page of "今日", of "全部" and of a
// search, each a goal of at most 1.5 times the same statements run straight through sqlite3 as
// the page reads them (the count, kept by the file for the whole log, then key first where
// usable), and the pager's 全部 of the whole log against the faster raw form of its statements
// (its key ranges one after another on one connection, or side by side on connections of their
// own as the program reads them), each timed in turns; on the file as filled, then again on the
// file as the program's exit left it (day two). Every raw statement fetches each column's value
// of each row as the program's read does (runRaw), not only steps over the rows. The log is the
// one the program wrote for the shared fill's bills (an entry a bill, a voiding, a receipt),
// some 1,000,000 rows at the default bill count, so its days and codes fall as in a user's file.
//
// Usage: SystemLogBench [bills=884000] [partners=2000]
#include "bench/BenchFills.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/PageByKey.h"
#include "data/PagedSelect.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProcessMemory.h"
#include "system/LogListModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

using namespace arap;
using namespace arap::bench;

namespace {

// The day of the newest log rows, so that 今日 lists that day's work; the clock past its last
// receipts' saves, so that the log holds nothing later than now.
const QDate Today = FillLastDay();

/// The first column of a statement's first row.
QVariant logBenchValue(const QString& file, const char* sql) {
    auto c = db::Connection::openFile(file);
    db::Statement st = c->prepare(sql);
    return st.step() ? st.value(0) : QVariant();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 884000;
    const int partners = argc > 2 ? std::atoi(argv[2]) : 2000;
    Clock::setFixed(QDateTime(Today, QTime(18, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        FillBillsAndPartners(path, bills, partners);
        return QString("%1 bills over %2 partners").arg(bills).arg(partners);
    });
    if (file.isEmpty())
        return 1;
    const QString newest = logBenchValue(file, "select max(opdate) from xt_log").toString();
    std::printf("%lld log rows, the newest of %s\n",
                logBenchValue(file, "select count(*) from xt_log").toLongLong(),
                qPrintable(newest));
    if (QDateTime::fromString(newest, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date() != Today) {
        std::printf("the newest log row is not of %s\n", qPrintable(Today.toString(Qt::ISODate)));
        return 1;
    }
    TClt_DM1 dm;
    // A page takes some tens of ms, so a burst of the machine's other work spans a turn or two
    // of either side: enough turns that the medians stand past them.
    const int repeats = 15;
    const int pageSize = 30;

    const auto page = [&](sqlite3* raw, const char* what, int node, const QString& search,
                          bool dayTwo) {
        LogListModel model(SysLogListKind());
        model.DateNode = node;
        model.SearchText = search;
        model.Paging.first();
        const LogListModel::LoadRequest request = model.loadRequest(Today, pageSize);
        MemTable rows;
        SelectTotals totals;
        const PageStatements s = PlanPageAsTheProgram(model.kind().table, QStringLiteral("*"),
                                                      model.kind().order, request.where.text);
        const TurnTimes t = timeInTurns(
            repeats, [&] { totals = LogListModel::loadPage(model.kind(), request, rows); },
            [&] { runPageRaw(raw, s, request.where.params, 1, pageSize); });
        std::printf("  %d of %d rows\n", rows.rowCount(), totals.recordTotal);
        ReportGoalInTurns(GoalInPass(what, dayTwo).constData(), t, "its statements raw",
                          GoalKind::Ratio, 1.5);
    };
    // The pager's 全部 of the whole log: every row in the list's order, against the fastest raw
    // form of its statements: the key ranges the program reads side by side run one after
    // another on one connection and side by side on connections of their own (or its one
    // statement where it reads in one), all three timed in turns, the faster of the two raw
    // forms the anchor. A turn reads the whole log, so fewer of them.
    const auto everyRow = [&](sqlite3* raw, bool dayTwo) {
        LogListModel model(SysLogListKind());
        model.DateNode = 0;
        model.Paging.all();
        const LogListModel::LoadRequest request = model.loadRequest(Today, pageSize);
        const PagedStatements s = BuildPagedStatements(request.mode, model.kind().table,
                                                       QStringLiteral("*"), model.kind().order,
                                                       request.where.text);
        const RawWholeRead whole(file, model.kind().table, QStringLiteral("*"),
                                 model.kind().order, request.where.text, request.where.params,
                                 s.page);
        std::printf("  read in %d parts\n", whole.parts());
        int shown = 0;
        // The list the pager's 全部 replaces held a page; the million rows read go, and their
        // memory back, after the figure.
        const std::vector<LeastAndMedian> t = timeEachInTurns(
            5, {[&] {
                    MemTable rows;
                    const double ms =
                        timeMs(1, [&] { LogListModel::loadPage(model.kind(), request, rows); });
                    shown = rows.rowCount();
                    rows.close();
                    WaitForFreedMemory();
                    return ms;
                },
                [&] { return timeMs(1, [&] { whole.oneAfterAnother(raw); }); },
                [&] { return timeMs(1, [&] { whole.sideBySide(raw); }); }});
        std::printf("  %d rows; its statements raw one after another: min %.2f ms, median %.2f "
                    "ms; side by side: min %.2f ms, median %.2f ms\n",
                    shown, t[1].min, t[1].median, t[2].min, t[2].median);
        const bool apart = t[2].median < t[1].median;
        ReportGoalInTurns(GoalInPass("系统日志, 全部, 分页全部: every row", dayTwo).constData(),
                          turnTimesOf(t[0], t[apart ? 2 : 1]),
                          apart ? "its statements raw side by side"
                                : "its statements raw one after another",
                          GoalKind::Ratio, 1.5);
    };
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            ExitLikeTheProgram(dm);
        sqlite3* raw = OpenRaw(file);
        page(raw, "系统日志, 今日: first page + count", 1, QString(), dayTwo);
        page(raw, "系统日志, 全部: first page + count", 0, QString(), dayTwo);
        page(raw, "系统日志, 查询 -0009, 全部: first page + count", 0, QStringLiteral("-0009"),
             dayTwo);
        everyRow(raw, dayTwo);
        sqlite3_close(raw);
    }
    return 0;
}
