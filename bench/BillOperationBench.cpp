// Deletes receipts of several offset lines each through the bill operation routine, one
// transaction per receipt, then runs the same statements directly through sqlite3 on a copy of
// the same data, and prints the time of each and their ratio.
//
// Usage: BillOperationBench [receipts=2000] [lines=5]
#include "bills/BillOperation.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

using namespace arap;

namespace {

// Receipts are dealt out to the partners in turn as r % 100 + 1, so receipt 1 goes to partner 2,
// receipt 99 to partner 100 and receipt 100 to partner 1. With 2000 receipts each partner gets 20.
constexpr int kPartners = 100;

bool makeFolder(const QString& folder) {
    const FactoryOutcome outcome = CreateFactoryFolder(folder);
    if (!outcome.ok)
        std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    return outcome.ok;
}

/// Partners, one bill per offset line, and the receipts that settle them in part.
void fill(const QString& file, int receipts, int lines) {
    // One transaction spans the whole fill, so the rows are committed once at the end and not one
    // by one.
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    for (int p = 1; p <= kPartners; ++p)
        c->execute("insert into aa_company(companyid,name) values(?,?)",
                   {p, "单位" + QString::number(p)});
    // Each bill is 100 with 40 settled and 60 open, which matches the 40 of its one offset line.
    // Taking that line back brings the bill to 0 settled and 100 open.
    db::Statement bill = c->prepare(
        "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,o_t_amt,t_amt,j_y_amt,"
        "j_w_amt) values(?,?,0,0,?,100,100,40,60)");
    db::Statement receipt =
        c->prepare("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,t_amt,"
                   "h_amt,y_amt) values(?,?,0,0,?,?,?,0)");
    db::Statement line = c->prepare(
        "insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) values(?,?,?,40)");
    for (int r = 1; r <= receipts; ++r) {
        const int partner = r % kPartners + 1;
        receipt.reset();
        receipt.bindAll(
            {r, QString("SK%1").arg(r, 8, 10, QChar('0')), partner, 40.0 * lines, 40.0 * lines});
        receipt.run();
        for (int l = 0; l < lines; ++l) {
            // One running number serves as the key of both the bill and its line. With 5 lines,
            // receipt 1 takes keys 1 to 5 and receipt 2 takes 6 to 10, so no key repeats across
            // receipts.
            const int key = (r - 1) * lines + l + 1;
            bill.reset();
            bill.bindAll({key, QString("YS%1").arg(key, 8, 10, QChar('0')), partner});
            bill.run();
            line.reset();
            line.bindAll({key, r, key});
            line.run();
        }
    }
    tx.commit();
}

/// The statements of one receipt's delete, prepared once, run straight through sqlite3.
class DirectDelete {
public:
    explicit DirectDelete(const QString& file) {
        sqlite3_open(file.toUtf8().constData(), &db_);
        // A statement that meets a lock retries for up to 15 seconds before it gives up.
        sqlite3_busy_timeout(db_, 15000);
        // As the program's own connections are set up.
        exec("PRAGMA synchronous=NORMAL");
        // Statements are pushed in the order of kStatements, so that an enum value finds its
        // statement by position.
        for (const char* sql : kStatements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db_), sql);
                std::exit(1);
            }
            statements_.push_back(st);
        }
    }
    ~DirectDelete() {
        // The statements go before the connection, because sqlite3_close refuses to close one that
        // still has unfinalized statements.
        for (sqlite3_stmt* st : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    void run(int chargeId) {
        // Takes the write lock before the first read, so the transaction never has to turn a read
        // lock into a write lock halfway.
        exec("BEGIN IMMEDIATE");
        step(Head, {chargeId});
        step(State, {0, chargeId});
        // The ids are collected first, so the read of the lines has run to its end before the
        // bills are updated.
        std::vector<int> lineIds;
        for (sqlite3_stmt* st = start(Lines, {chargeId}); sqlite3_step(st) == SQLITE_ROW;)
            lineIds.push_back(sqlite3_column_int(st, 0));
        for (int lineId : lineIds) {
            sqlite3_stmt* read = start(Line, {lineId});
            sqlite3_step(read);
            // The amount is column 1 but parameter ?1, and the bill's id is column 0 but parameter
            // ?2, hence the swapped order. Both values are copied out of the row before GiveBack
            // runs.
            step(GiveBack, {sqlite3_column_double(read, 1), sqlite3_column_int(read, 0)});
        }
        // The partner has to be read while the receipt's row still exists, so before
        // DeleteReceipt.
        sqlite3_stmt* partner = start(Partner, {chargeId});
        sqlite3_step(partner);
        const int partnerId = sqlite3_column_int(partner, 0);
        // Summed after the loop above, so that the amounts given back are counted. With the
        // default sizes a partner starts with 100 bills of 60 open, 6000 in all; its first deleted
        // receipt adds 5 times 40, which makes 6200.
        sqlite3_stmt* sums = start(Sums, {partnerId});
        sqlite3_step(sums);
        const double receivable = sqlite3_column_double(sums, 0);
        const double payable = sqlite3_column_double(sums, 1);
        step(Totals, {receivable, payable, receivable - payable, partnerId});
        step(DeleteLines, {chargeId});
        step(DeleteReceipt, {chargeId});
        // The first step yields the new key: 1 when xt_tablekey has no row for xt_log, else the
        // old maxkey plus 1. The second step brings the statement to its end.
        sqlite3_stmt* key = start(LogKey, {});
        sqlite3_step(key);
        const int logId = sqlite3_column_int(key, 0);
        sqlite3_step(key);
        step(Log, {"管理员", "2026-12-16 10:00:00", "【删除】收款单", "SK", chargeId, 1, logId});
        // A statement left on a row keeps a read open past the commit, which holds back the
        // write-ahead log's checkpoints; the program's statements are reset after each use.
        for (sqlite3_stmt* st : statements_)
            sqlite3_reset(st);
        exec("COMMIT");
    }

private:
    // The values index both kStatements and statements_, so a statement added, removed or moved
    // here needs the same change at the same place in the array below.
    enum {
        Head,
        State,
        Lines,
        Line,
        GiveBack,
        Partner,
        Sums,
        Totals,
        DeleteLines,
        DeleteReceipt,
        LogKey,
        Log
    };
    // A numbered parameter used twice is bound once: GiveBack takes two values and Sums one,
    // though each text names ?1 twice.
    static constexpr const char* kStatements[] = {
        "select billcode,billtype from ss_charge where chargeid=?",
        "select count(*) from ss_charge where billstate=? and chargeid=?",
        "select chargedetailid from ss_chargedetail where chargeid=? order by chargedetailid",
        "select saleid,ifnull(d_amt,0) from ss_chargedetail where chargedetailid=?",
        "update ss_sale set j_y_amt=round(ifnull(j_y_amt,0)-?1,4),"
        "j_w_amt=round(ifnull(j_w_amt,0)+?1,4) where saleid=?2",
        "select companyid from ss_charge where chargeid=?",
        "select (select ifnull(sum(j_w_amt),0) from ss_sale where billtype=0 and billstate=0 and "
        "companyid=?1),(select ifnull(sum(j_w_amt),0) from ss_sale where billtype=1 and "
        "billstate=0 and companyid=?1)",
        "update aa_company set t_s_amt=?,t_f_amt=?,t_balance=? where companyid=?",
        "delete from ss_chargedetail where chargeid=?",
        "delete from ss_charge where chargeid=?",
        "insert into xt_tablekey(tablename,maxkey) values('xt_log',1) on conflict(tablename) do "
        "update set maxkey=maxkey+1 returning maxkey",
        "insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid)"
        "values(?,?,?,?,?,?,?)",
    };

    // Resets the statement, binds the values from parameter 1 on and returns it not yet stepped.
    // The reset comes first because sqlite3 refuses to bind to a statement in the middle of a run.
    // Bindings outlive a reset, so callers pass every value each time.
    sqlite3_stmt* start(int which, const QVariantList& values) {
        sqlite3_stmt* st = statements_[which];
        sqlite3_reset(st);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values.at(i);
            // Whatever is neither an int nor a double is bound as text. SQLITE_TRANSIENT makes
            // sqlite3 copy the bytes, since the temporary UTF-8 array is gone after the call.
            if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int(st, i + 1, v.toInt());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
        }
        return st;
    }
    // Runs a statement whose rows nobody needs to its end, still touching each column so that the
    // reads are not skipped.
    void step(int which, const QVariantList& values) {
        sqlite3_stmt* st = start(which, values);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_value(st, c);
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int receipts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 5;

    // Two folders with the same rows, so the routine's deletes leave the direct run's data as it
    // was filled.
    QTemporaryDir routineDir, directDir;
    if (!makeFolder(routineDir.path()) || !makeFolder(directDir.path()))
        return 1;
    const QString directFile = directDir.path() + '/' + DataFileName();
    InitProgramGlobals(routineDir.path());
    fill(routineDir.path() + '/' + DataFileName(), receipts, lines);
    fill(directFile, receipts, lines);
    TClt_DM1 dm;

    QElapsedTimer timer;
    timer.start();
    for (int r = 1; r <= receipts; ++r) {
        const QString failed =
            ApplyBillOperation(BillKind::Charge, BillOperationCode::Delete, r, "管理员");
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "receipt %d: %s\n", r, qPrintable(failed));
            return 1;
        }
    }
    const double routine = timer.nsecsElapsed() / 1e9;

    double direct = 0;
    {
        // The statements are prepared before the timer restarts and finalized after it is read, so
        // neither counts. The block's end closes this connection before the check opens its own.
        DirectDelete statements(directFile);
        timer.restart();
        for (int r = 1; r <= receipts; ++r)
            statements.run(r);
        direct = timer.nsecsElapsed() / 1e9;
    }
    // The loop covers every receipt fill wrote, so any left over means the direct time is not that
    // of the full work, and no ratio is printed.
    auto check = db::Connection::openFile(directFile);
    if (check->scalar("select count(*) from ss_charge").toInt() != 0) {
        std::fprintf(stderr, "the direct run left receipts\n");
        return 1;
    }

    std::printf("deleting %d receipts of %d lines, one transaction per receipt\n", receipts, lines);
    std::printf("ApplyBillOperation: %.3f s (%.3f ms per receipt)\n", routine,
                routine * 1000 / receipts);
    std::printf("sqlite3 directly:   %.3f s (%.3f ms per receipt)\n", direct,
                direct * 1000 / receipts);
    // Above 1 the routine is the slower: 3 s against 2 s gives 1.50.
    std::printf("ratio routine / direct: %.2f\n", routine / direct);
    return 0;
}
