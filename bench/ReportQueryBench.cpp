// The partner reports' query steps over a large data file, each measured in turns with the
// same statement and values run straight through sqlite3, and printed as times and ratios
// (goal: at most 1.5); and the navigation page's figures of today (goal: 0.2 s). Each goal runs
// on the file as filled and again after the program's exit (day two), its anchor then run on
// the file as filled. Last, the summary ledger and the ledger by partner after an outside
// ANALYZE and one start of the program are held to at most 1.2 times their time on the file as
// filled.
//
// Usage: ReportQueryBench [bills=1000000] [partners=10000]
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/UpgradeScripts.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerLedgerQueries.h"
#include "shell/NavigationPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <utility>

using namespace arap;
using namespace arap::bench;

namespace {

const QDate Today(2026, 12, 16);

/// Partners of both sides, bills with every summed amount, receipts, payments and invoices
/// over three years.
void fill(const QString& file, int bills, int partners) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_companytype(companytypeid,name) values(1,'批发'),(2,'零售')");
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    for (int p = 1; p <= partners; ++p)
        c->execute("insert into aa_company(companyid,name,tablecode,companytypeid,khflag,csflag,"
                   "useflag,t_s_amt,t_f_amt) values(?,?,?,?,?,?,?,?,?)",
                   {p, QString("单位%1").arg(p), QString("KH%1").arg(p, 5, 10, QChar('0')),
                    1 + p % 2, p % 4 != 0 ? 1 : 0, p % 3 == 0 ? 1 : 0, p % 50 == 0 ? 1 : 0,
                    p % 5 == 0 ? 0.0 : 100.0, p % 7 == 0 ? 0.0 : 50.0});
    const QDate first = Today.addDays(-1080);
    db::Statement st = c->prepare(
        "insert into ss_sale(saleid,companyid,billtype,billstate,billdate,actdate,limitdate,"
        "o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt,l_t_amt,a_t_amt,z_t_amt) "
        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 1; i <= bills; ++i) {
        const QDate day = first.addDays(int(next() % 1085));
        const double total = 100 + next() % 9000;
        const double paid = (next() % 3 == 0) ? total : double(next() % int(total));
        const double off = next() % 5 == 0 ? 10 : 0;
        st.reset();
        st.bindAll({i, 1 + int(next() % partners), int(next() % 2), next() % 20 == 0 ? 2 : 0,
                    day.toString("yyyy-MM-dd"), day.toString("yyyy-MM-dd"),
                    next() % 3 == 0 ? QVariant() : day.addDays(30).toString("yyyy-MM-dd"),
                    total + off, total, paid, total - paid, total, paid / 2, total - paid / 2, off,
                    next() % 9 == 0 ? 5.0 : 0.0, next() % 11 == 0 ? 3.0 : 0.0,
                    next() % 7 == 0 ? 2.0 : 0.0});
        st.run();
    }
    for (const char* table : {"ss_charge", "ss_invoice"}) {
        db::Statement doc = c->prepare(QString("insert into %1(companyid,billtype,billstate,"
                                               "billdate,actdate,t_amt,y_amt) "
                                               "values(?,?,?,?,?,?,?)")
                                           .arg(table));
        for (int i = 1; i <= bills / 4; ++i) {
            const QDate day = first.addDays(int(next() % 1085));
            const double total = 100 + next() % 9000;
            doc.reset();
            doc.bindAll({1 + int(next() % partners), int(next() % 2), next() % 20 == 0 ? 2 : 0,
                         day.toString("yyyy-MM-dd"), day.toString("yyyy-MM-dd"), total,
                         next() % 4 == 0 ? total / 3 : 0.0});
            doc.run();
        }
    }
    tx.commit();
}

/// Times the query step in turns with the same statement run raw; the goal is at most 1.5 times
/// it.
void measure(const QByteArray& what, sqlite3* raw, const ReportStatement& statement) {
    MemTable rows;
    const TurnTimes t = timeInTurns(
        5, [&] { RunReportStatement(statement, rows); },
        [&] { runRaw(raw, statement.text(), statement.params); });
    std::printf("  %d rows\n", rows.rowCount());
    ReportGoalInTurns(what.constData(), t, "raw sqlite3", GoalKind::Ratio, 1.5);
}

/// The goals of one pass: the reports, then the navigation page's figures of today.
void reportPass(sqlite3* raw, bool dayTwo) {
    const ReportConditions month = FirstShowConditions(Today);
    const ReportConditions year{
        .dateColumn = "actdate", .firstDay = QDate(2026, 1, 1), .lastDay = Today};
    measure(GoalInPass("summary ledger, this month", dayTwo), raw, SummaryStatement(month));
    measure(GoalInPass("summary ledger, this year", dayTwo), raw, SummaryStatement(year));
    measure(GoalInPass("ageing table, receivable", dayTwo), raw, AgeingStatement(0, {}, Today));
    measure(GoalInPass("ageing table, payable", dayTwo), raw, AgeingStatement(1, {}, Today));
    measure(GoalInPass("ledger by partner, this year", dayTwo), raw, LedgerStatement(0, year));
    const QVector<SqlCondition> figures = TodayFigureStatements(Today);
    NavigationFigures gathered;
    const TurnTimes t = timeInTurns(
        5, [&] { GatherTodayFigures(gathered); },
        [&] {
            for (const SqlCondition& s : figures)
                runRaw(raw, s.text, s.params);
        });
    std::printf("  today: %d receivable bills, %d receipts, %d invoices\n", gathered.ys_cnt,
                gathered.sk_cnt, gathered.kp_cnt);
    ReportGoalInTurns(GoalInPass("navigation page's figures of today", dayTwo).constData(), t,
                      "raw sqlite3", GoalKind::Absolute, 200);
}

/// What a SQLite tool's ANALYZE does to the data file: every table measured afresh, on a plain
/// connection of its own.
void analyzeAsAToolWould(const QString& file) {
    sqlite3* tool = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr);
    QElapsedTimer timer;
    timer.start();
    char* error = nullptr;
    if (sqlite3_exec(tool, "ANALYZE", nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "ANALYZE: %s\n", error);
        std::exit(1);
    }
    sqlite3_close(tool);
    std::printf("an outside ANALYZE in %.1f s\n", timer.nsecsElapsed() / 1e9);
}

/// The report step on the data file `file`, through the program's connections.
void runReportOn(const QString& file, const ReportStatement& statement, MemTable& rows) {
    db::ConnectionDefs::add(PoolDataDef, file);
    RunReportStatement(statement, rows);
}

/// The goals after an outside ANALYZE of `file` and one start of the program: the ledgers take
/// at most 1.2 times what they took on the file as filled (`asFilled`), the two timed in turns;
/// again after the program's exit (day two).
void analyzedPass(TClt_DM1& dm, const QString& file, const QString& asFilled) {
    analyzeAsAToolWould(file);
    // What a start of the program runs on the data file before the first window opens.
    ApplyUpgradeScripts();
    const ReportConditions year{
        .dateColumn = "actdate", .firstDay = QDate(2026, 1, 1), .lastDay = Today};
    const std::pair<const char*, ReportStatement> ledgers[] = {
        {"summary ledger, this year, after an outside ANALYZE and a start", SummaryStatement(year)},
        {"ledger by partner, this year, after an outside ANALYZE and a start",
         LedgerStatement(0, year)},
    };
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            ExitLikeTheProgram(dm);
        for (const auto& [what, statement] : ledgers) {
            MemTable rows;
            const TurnTimes t = timeInTurns(
                5, [&] { runReportOn(file, statement, rows); },
                [&] { runReportOn(asFilled, statement, rows); });
            ReportGoalInTurns(GoalInPass(what, dayTwo).constData(), t, "before it", GoalKind::Ratio,
                              1.2);
        }
    }
    db::ConnectionDefs::add(PoolDataDef, file);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int partners = argc > 2 ? std::atoi(argv[2]) : 10000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        fill(path, bills, partners);
        return QString("%1 bills, %2 receipts/payments and %2 invoices over %3 partners")
            .arg(bills)
            .arg(bills / 4)
            .arg(partners);
    });
    if (file.isEmpty())
        return 1;
    const QString asFilled = KeepAsFilled(file);
    if (asFilled.isEmpty())
        return 1;
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);
    reportPass(raw, false);
    sqlite3_close(raw);
    ExitLikeTheProgram(dm);
    // The day-two anchors run on the file as the exit left it; the ledgers' goals after an
    // outside ANALYZE bound it against the file as filled on purpose.
    raw = OpenRaw(file);
    reportPass(raw, true);
    sqlite3_close(raw);
    analyzedPass(dm, file, asFilled);
    return 0;
}
