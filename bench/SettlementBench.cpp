// Bill numbering and balance recomputation against a partner with 100,000 bills, each measured
// beside the bare aggregate statements it stands for, run straight through sqlite3 on the same
// connection. Prints the ratio of each routine to its bare statements at the end.
#include "data/Balances.h"
#include "data/BillNumbering.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

using namespace arap;

namespace {

// With kBills a multiple of kBillsPerDay, the day and the serial roll over at the same bill:
// 100,000 bills at 1,000 a day make 100 full days, each numbered 0001 to 1000. Past 9,999 bills a
// day the serial would outgrow its four digits, and the bare statements, which take the largest
// serial as text, would no longer find the highest number.
constexpr int kBills = 100000;
constexpr int kBillsPerDay = 1000;
// Shared by the fill and the bare receipt loop, which has to visit the same bills that the
// receipt's lines name.
constexpr int kReceiptLines = 10;
// A rule that numbers every receivable bill of the table with one running serial.
constexpr int kRunningRule = 11;

// Global because the benchmark lambdas capture nothing. It has to be open before the runs start.
std::unique_ptr<db::Connection> connection;

// Needs the clock fixed beforehand, since the bill codes are dated back from its today and the
// daily benchmark searches for that same day's codes.
void fill(db::Connection& c) {
    c.execute("insert into aa_company(companyid,name) values(1,'基准单位')");
    c.execute("insert into xt_billconfig(billconfigid,billmark,codetype,separator,startno,"
              "dateseparator,notype,departmentlimit,tablename) "
              "values(?,'YS','年月日','-','0001',0,0,0,'ss_sale')",
              {kRunningRule});
    db::Transaction tx(c);
    db::Statement bill =
        c.prepare("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,o_t_amt,t_amt,"
                  "j_y_amt,j_w_amt) values(?,?,0,0,1,?,?,0,?)");
    const QDate last = Clock::today();
    for (int i = 0; i < kBills; ++i) {
        // The minus applies before the division, which truncates toward zero: i = 0 gives -99999 /
        // 1000 = -99 days, i = 98999 gives -1, and i = 99000 to 99999 give 0. So today already
        // holds 1,000 codes, the last of them YS-20261216-1000 under the clock set in main.
        const QDate day = last.addDays(-(kBills - 1 - i) / kBillsPerDay);
        const QString code = "YS-" + day.toString("yyyyMMdd") + '-' +
                             QString::number(i % kBillsPerDay + 1).rightJustified(4, '0');
        const double amount = 100 + (i % 997) * 0.37;
        bill.reset();
        // The amount goes in as original total, total and open balance, with nothing settled: the
        // bills start as if no receipt existed, and the receipt's lines below leave these columns
        // alone.
        bill.bindAll({i + 1, code, amount, amount, amount});
        bill.run();
    }
    c.execute("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,t_amt,h_amt,"
              "y_amt) values(1,'SK-1',0,0,1,1000,1000,0)");
    // Ten lines of 100 add up to the receipt's 1000. They settle bills 100000, 99963 and so on
    // down to 99667, 37 apart; no bill is under 100, so no line exceeds its bill.
    for (int l = 0; l < kReceiptLines; ++l)
        c.execute("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
                  "values(?,1,?,100)",
                  {l + 1, kBills - l * 37});
    tx.commit();
}

/// Runs one bare statement through sqlite3 and reads its rows; returns the first value.
double runRaw(sqlite3* db, const char* sql, std::initializer_list<double> params = {}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int i = 1;
    for (double p : params)
        sqlite3_bind_double(st, i++, p);
    double first = 0;
    // Each row overwrites the value, so this suits statements of at most one row, as all those
    // here are. A NULL, such as a sum over no lines, reads as 0, text such as '1000' reads as a
    // number, and an update yields no row and returns 0.
    while (sqlite3_step(st) == SQLITE_ROW)
        first = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return first;
}

// The part of each name after the slash pairs a routine with its bare statements; main looks both
// names up as text, so a renamed benchmark drops out of the ratios without an error.
void registerAll() {
    benchmark::RegisterBenchmark("MakeBillCode/daily", [](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(MakeBillCode(*connection, 4, false, QString()));
    });
    benchmark::RegisterBenchmark("sqlite3/daily", [](benchmark::State& s) {
        // The serial starts at character 13: two letters, a dash, eight date digits and another
        // dash come before it. The text is built outside the timed loop, so only the statement
        // itself is measured.
        const std::string sql =
            "select max(substr(billcode,13)) from ss_sale where billcode like '%YS-" +
            Clock::today().toString("yyyyMMdd").toStdString() + "-%' and billtype=0";
        for (auto _ : s)
            benchmark::DoNotOptimize(runRaw(connection->handle(), sql.c_str()));
    });
    benchmark::RegisterBenchmark("MakeBillCode/running", [](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(MakeBillCode(*connection, kRunningRule, false, QString()));
    });
    benchmark::RegisterBenchmark("sqlite3/running", [](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(runRaw(
                connection->handle(), "select max(substr(billcode,-4)) from ss_sale where 1=1"));
    });
    benchmark::RegisterBenchmark("RecalcBillBalance/receipt", [](benchmark::State& s) {
        for (auto _ : s)
            RecalcBillBalance(*connection, {BalanceKind::Charge, 1});
    });
    benchmark::RegisterBenchmark("sqlite3/receipt", [](benchmark::State& s) {
        sqlite3* db = connection->handle();
        for (auto _ : s) {
            for (int l = 0; l < kReceiptLines; ++l) {
                // The same formula as in the fill. For l = 0 this is bill 100000, whose total is
                // 100 + 299 * 0.37 = 210.63; the sum finds 100 settled, and the update leaves
                // 110.63 open. Further iterations write the same values again, so the work stays
                // equal from one to the next.
                const double saleId = kBills - l * 37;
                const double settled =
                    runRaw(db,
                           "select sum(d_amt) from ss_chargedetail a left join ss_charge b on "
                           "a.chargeid=b.chargeid where b.billstate=0 and a.saleid=?",
                           {saleId});
                runRaw(db, "update ss_sale set j_y_amt=?,j_w_amt=round(t_amt-?,4) where saleid=?",
                       {settled, settled, saleId});
            }
        }
    });
}

/// Prints the runs as usual and keeps each one's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // May be called several times during a run, so the times gather in the map; a later run under
    // the same name replaces the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    // Has to come before fill and the runs, which all take today from this clock.
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const FactoryOutcome made = CreateFactoryFolder(dir.path());
    if (!made.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(made.message));
        return 1;
    }
    connection = db::Connection::openFile(dir.path() + '/' + DataFileName());
    fill(*connection);
    // Everything the runs write stays in one transaction that is never committed.
    db::Transaction tx(*connection);
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio to the bare statements through sqlite3 (%d bills of one partner):\n",
                kBills);
    for (const char* name : {"daily", "running", "receipt"}) {
        const std::string ours =
            std::string(name == std::string("daily") || name == std::string("running")
                            ? "MakeBillCode/"
                            : "RecalcBillBalance/") +
            name;
        const auto a = reporter.times.find(ours);
        const auto b = reporter.times.find(std::string("sqlite3/") + name);
        // A benchmark left out by a command line filter has no entry, and its pair is then
        // skipped. Otherwise 12 against 8 prints 1.50, meaning the routine takes one and a half
        // times as long.
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("  %-28s %6.2f\n", ours.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    // The rollback needs the connection still open, and the connection is closed by hand because,
    // as a global, it would otherwise outlive the temporary folder that holds its file.
    tx.rollback();
    connection.reset();
    return 0;
}
