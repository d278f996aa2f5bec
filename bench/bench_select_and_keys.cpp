// Select builder page fetch and key allocator throughput, each as a ratio to the same
// statements run directly through the sqlite3 C API.
//   build-bench/bench/bench_select_and_keys [rows]
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/SelectBuilder.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

using namespace arap;
using Clock = std::chrono::steady_clock;

namespace {
// Gives the time from a to b in seconds; a steady clock is not moved by changes of the system
// time.
double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Inserts one company and `rows` sales in one transaction, so the fill pays for one commit instead
// of one per row. Amounts run in a cycle of 97: row 96 gets 196.0, row 97 gets 100.0 and row 98
// gets 101.0.
void fillSales(const QString& file, int rows) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_company(companyid,name) values(1,'甲公司')");
    auto st = c->prepare("insert into ss_sale(saleid,companyid,billtype,billstate,billcode,actdate,"
                         "t_amt,j_y_amt,j_w_amt) values(?,1,0,0,?,?,?,0,?)");
    for (int i = 1; i <= rows; ++i) {
        st.reset();
        st.bindAll({i, QString("YS%1").arg(i, 8, 10, QChar('0')), "2026-12-01", 100.0 + i % 97,
                    100.0 + i % 97});
        st.run();
    }
    // The sales got their ids by hand, so the stored highest key is brought up to the last id
    // used.
    c->execute("update xt_tablekey set maxkey=? where tablename='ss_sale'", {rows});
    tx.commit();
}

// Returns the seconds for all repeats together. Each repeat prepares, steps and finalizes the
// statement, so parsing and planning count; opening the file and registering the functions do not.
double directPageFetch(const QByteArray& file, const char* sql, int repeats) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The same statement needs the same SQL functions.
    db::registerAccessFunctions(db);
    const auto t0 = Clock::now();
    for (int r = 0; r < repeats; ++r) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        // Fetching each column keeps the baseline from merely stepping over the rows.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                sqlite3_column_value(st, i);
        sqlite3_finalize(st);
    }
    const auto t1 = Clock::now();
    sqlite3_close(db);
    return seconds(t0, t1);
}

// Takes each key in a transaction of its own, as the allocator's loop in main does, so that both
// sides pay for one commit per key. The first key inserts 1 and later ones add 1.
double directKeys(const QByteArray& file, int keys) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The synchronous setting belongs to the connection, so this one has to set it for itself.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into xt_tablekey(tablename,maxkey) values('bench_direct',1) on "
                       "conflict(tablename) do update set maxkey=maxkey+1 returning maxkey",
                       -1, &st, nullptr);
    const auto t0 = Clock::now();
    for (int i = 0; i < keys; ++i) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_reset(st);
        // Stepped past the returned row to its end, so the statement is finished when COMMIT runs.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const auto t1 = Clock::now();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return seconds(t0, t1);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A million rows without an argument; atoi turns text that is no number into 0.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    TClt_DM1 dm;
    const QString file = dir.path() + '/' + DataFileName();
    const auto f0 = Clock::now();
    fillSales(file, rows);
    std::printf("filled %d ss_sale rows in %.1f s\n", rows, seconds(f0, Clock::now()));

    const int repeats = 10;
    // The page lies in the middle, offset 500000 of a million rows, so SQLite steps over half the
    // table before the 30 rows.
    const QString order = "a.saleid asc limit 30 offset " + QString::number(rows / 2);
    // The direct run has the filter's 0 written into its text, where the builder binds it.
    const QString sql = BuildSelectText(SaleView.from, "a.billtype=0", order, SaleView.fields);
    const auto t0 = Clock::now();
    for (int r = 0; r < repeats; ++r) {
        MemTable page;
        SelectIntoMemTable(SaleView.from, page, "a.billtype=?", order, SaleView.fields, {0});
    }
    const double builder = seconds(t0, Clock::now());
    const double direct =
        directPageFetch(QFile::encodeName(file), sql.toUtf8().constData(), repeats);
    std::printf(
        "page fetch (30 rows at offset %d of %d): builder %.3f ms, direct %.3f ms, ratio %.2f\n",
        rows / 2, rows, builder * 1000 / repeats, direct * 1000 / repeats, builder / direct);

    const int keys = 5000;
    db::Connection c(PoolDataDef);
    const auto k0 = Clock::now();
    for (int i = 0; i < keys; ++i) {
        db::Transaction tx(c);
        GetNextKey(c, "bench_keys");
        tx.commit();
    }
    const double allocator = seconds(k0, Clock::now());
    const double rawKeys = directKeys(QFile::encodeName(file), keys);
    // The ratio compares times, not rates: 0.50 s against 0.25 s prints 10000 and 20000 keys/s and
    // a ratio of 2.00.
    std::printf("key allocator: %.0f keys/s, direct %.0f keys/s, ratio (time) %.2f\n",
                keys / allocator, keys / rawKeys, allocator / rawKeys);
    return 0;
}
