// The system log over a large operation log: the first page of "今日", of "全部" and of a
// search, each a goal of at most 1.5 times the same statements run straight through sqlite3 as
// the page reads them (the count, then key first where usable), the two timed in turns; on the
// file as filled, then again on the file as the program's exit left it (day two).
//
// Usage: SystemLogBench [rows=1000000]
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "system/LogListModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace arap;
using namespace arap::bench;

namespace {

const QDate Today(2026, 12, 16);

QString fill(const QString& file, int count) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    db::Statement row =
        c->prepare("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                   "values(?,?,?,?,?,?,?)");
    for (int i = 1; i <= count; ++i) {
        // About three years of rows up to today, newest keys last.
        const QDate day = Today.addDays(-((count - i) * 1100LL / count));
        row.reset();
        row.bindAll({i, i % 3 ? "admin" : "张三",
                     day.toString(Qt::ISODate) + QStringLiteral(" 10:00:00"),
                     QStringLiteral("修改应收单，金额由 %1 改为 %2").arg(i % 97).arg(i % 89),
                     QStringLiteral("YS-%1").arg(i, 8, 10, QChar('0')), i / 3, i % 3});
        row.run();
    }
    tx.commit();
    return QStringLiteral("%1 log rows").arg(count);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file =
        MakeFilledFolder(dir, [count](const QString& path) { return fill(path, count); });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;
    const int repeats = 5;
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
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            ExitLikeTheProgram(dm);
        sqlite3* raw = OpenRaw(file);
        page(raw, "系统日志, 今日: first page + count", 1, QString(), dayTwo);
        page(raw, "系统日志, 全部: first page + count", 0, QString(), dayTwo);
        page(raw, "系统日志, 查询 YS-0009, 全部: first page + count", 0, QStringLiteral("YS-0009"),
             dayTwo);
        sqlite3_close(raw);
    }
    return 0;
}
