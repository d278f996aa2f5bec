// Saves bills of product lines (of 100 partners) through the record save engine, then makes
// the same inserts directly through sqlite3 (one transaction per bill), and prints the time of
// each and their ratio.
//
// Usage: SaveEngineBench [bills=10000] [lines=20] [hold]
//        SaveEngineBench callers [saves=200]
//        SaveEngineBench goals [bills=2000] [stored=200000]
//        SaveEngineBench receipts
//        SaveEngineBench kept
//        SaveEngineBench receipt-memory
//
// With "hold" one idle connection stays open during the engine run, so that closing each
// save's own connection is not the last close (which checkpoints the write-ahead log).
//
// "callers" saves, as the windows do, a 20-line receivable bill, a 10-line receipt, a staff
// member with 40 rights and a settings change, each `saves` times, and compares each with the
// very statements the engine ran (recorded from SQLite's statement trace in a second folder
// that went through the same saves) run straight through sqlite3 on a third one.
//
// "goals" compares a 20-line bill's save with the same inserts made directly followed by the
// partner totals' own statements (the partner looked up, its open bills summed, its totals
// written), `bills` times per run: four runs on fresh folders, four on folders that already
// hold `stored` bills (2,000 per partner) and four on folders that hold 20,000 bills of the one
// partner every save is of, each followed by the program's exit and a day-two run; it prints
// the goal line of the worst run of each. Last, a save at a partner with 200,000 settled bills
// and 100 open is held against a save at one with 1,000 settled and 100 open, in one file, and a
// save at a partner with 50,000 open bills against one at a partner with 1,000, each right after
// another program wrote bills of the same partner and of another (a new bill, an open amount
// changed, a bill deleted, straight through sqlite3), so that its partner's kept sums are stale.
// After each run of saves (after each save of that last goal, which saves one at a time) the
// write-ahead log's file of the engine's folder is held to 64 MB within 5 s, untimed: one goal
// for the saves before the program's exit, one for those of day two.
//
// "receipts" saves a receipt that settles the whole sum of 50,000 open bills, and one of
// 10,000, in the receipt window after 自动分配, timed from the click on 保存 until the new
// receipt is painted (offscreen, then again in a run of its own on a desktop display,
// bench/BenchDisplay.h, the window filling it), and compares each with the very statements the
// engine ran for that receipt, recorded and run straight through sqlite3 as "callers" does, and
// the one of 50,000 lines also with a replica of its writes made by hand on a folder of its own
// (its key counters, the receipt, its lines, the bills' amounts in one update from the lines, the
// partner's totals and kept sums, its log row), in turns, on the file as filled and after the
// program's exit. The write-ahead log's checkpoints
// run after the commits that ask for them, on a thread of their own, for the window's save and
// for the statements raw alike (they run on a connection of the program's); each turn ends once
// they are done (db::WaitForCheckpoints), so that no turn times the checkpoint of the one
// before. The window's slowest turn is a goal too, against the statements' median, and each
// window turn prints where it went: before the save's transaction, in it (with the processor
// time, the page faults, the waits and the preemptions of the worker that ran it) and after it
// until the paint. After each save (and its receipt's delete) the write-ahead log's file of its
// folder is held to 64 MB within 5 s, without any write after it. "kept" runs the goal of a save
// after another program's writes alone.
//
// "receipt-memory" opens the receipt window three times, each time picks a partner of 50,000
// open bills by the keys, waits until its 50,000 lines are painted and clicks 退出; once the
// window has gone and its workers have ended, the resident memory is at most 64 MB above where
// it was before the first opened (memory the lines took goes back to the system; what a worker
// keeps for the next lines is within that).
#include "BenchDisplay.h"
#include "BenchFolder.h"
#include "BenchGoal.h"
#include "BenchMemory.h"
#include "BenchTiming.h"
#include "ReceiptWindow.h"
#include "bills/BillKindProfile.h"
#include "bills/BillOperation.h"
#include "bills/OffsetBillModel.h"
#include "data/Balances.h"
#include "data/BillNumbering.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/NewBillTotals.h"
#include "data/SaveRequest.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"
#include "platform/db/WalCheckpoints.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

using namespace arap;

namespace {

const QStringList kMasterColumns{"billdate", "billtype", "companyid", "company_name",
                                 "o_t_amt",  "t_amt",    "j_w_amt"};
const QStringList kLineColumns{"goodsid", "name", "qty", "price", "amt", "d_remark"};

// Bills are spread over this many partners. The steady-state goal raises it to hold 2,000 bills
// per partner, four times the density of the data the other goals measure (1,000,000 bills over
// 2,000 partners), so that a save whose cost grew with its partner's bills would show.
int benchPartners = 100;
constexpr int kBillsPerPartnerAtScale = 2000;
// The bills of the one partner of the big-customer goal.
constexpr int kBigCustomerBills = 20000;

/// The partner of a bill the goals save: spread over `benchPartners` partners unless a goal
/// names one (`savedPartner`).
int savedPartner = 0;

QVariantList masterValues(int bill) {
    const int partner = savedPartner > 0 ? savedPartner : bill % benchPartners + 1;
    return QVariantList{"2026-12-16", 0,     partner, "单位" + QString::number(partner),
                        200.0,        200.0, 200.0};
}

QVariantList lineValues(int line) {
    return QVariantList{line + 1, "产品" + QString::number(line), 2.0, 5.0, 10.0, "说明"};
}

QVector<ColumnValue> pairs(const QStringList& columns, const QVariantList& values) {
    QVector<ColumnValue> out;
    for (int i = 0; i < columns.size(); ++i)
        out.push_back({columns[i], values[i]});
    return out;
}

SaveRequest billRequest(int bill, int lines) {
    SaveRequest r(SaveBillKind::Sale, SaveUpdateFlag::Insert);
    r.m_tbname = "ss_sale";
    r.m_pkname = "saleid";
    r.m_content = pairs(kMasterColumns, masterValues(bill));
    r.m_billcodde = QString("YS%1").arg(bill, 8, 10, QChar('0'));
    r.m_billid = 4;
    DetailBlock block{"ss_saledetail", "saledetailid", {}, {}, {}};
    for (int i = 0; i < lines; ++i)
        block.insertdata.push_back({pairs(kLineColumns, lineValues(i))});
    r.detailBlocks.push_back(block);
    return r;
}

// The products the lines name (line i names product i + 1): a save cites only stored ones.
constexpr int kBenchProducts = 200;

/// Adds the partners the bills are spread over and the products their lines name.
void addPartners(db::Connection& c) {
    for (int p = 1; p <= benchPartners; ++p)
        // The code is what the receipt window's partner box is typed with.
        c.execute("insert into aa_company(companyid,name,namecode,khflag) values(?1,?2,'WL'||?1,1)",
                  {p, "单位" + QString::number(p)});
    for (int g = 1; g <= kBenchProducts; ++g)
        c.execute("insert into aa_goods(goodsid,name) values(?,?)",
                  {g, "产品" + QString::number(g - 1)});
}

bool makeFolder(const QString& folder) {
    const FactoryOutcome outcome = CreateFactoryFolder(folder);
    if (!outcome.ok)
        std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    return outcome.ok;
}

/// The program's folder made in `base` and its globals set, the factory administrator the
/// operator; false when the folder could not be made.
bool startProgramIn(const QTemporaryDir& base) {
    if (!makeFolder(base.path()))
        return false;
    InitProgramGlobals(base.path());
    EditSession().OperatorName = QStringLiteral("管理员");
    return true;
}

void bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_double(st, index, v.toDouble());
    }
}

/// The bills' inserts made straight through sqlite3 on a connection of their own, one
/// transaction per bill, each followed by the recomputation a bill's save owes its partner:
/// its partner looked up, the partner's open bills summed per side and the three totals
/// written. The sums are the program's own statement (`PartnerOpenSumsSql`), with `amount_sum`
/// registered on this connection as on every one of the program's, and the balance is taken
/// from them as the program takes it.
class DirectBills {
public:
    explicit DirectBills(const QString& file) {
        sqlite3_open(file.toUtf8().constData(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr);
        db::registerAmountSum(db_);
        const QByteArray sums = PartnerOpenSumsSql().toUtf8();
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&master_, "insert into ss_sale(billdate,billtype,companyid,company_name,o_t_amt,"
                       "t_amt,j_w_amt,billcode,saleid) values(?,?,?,?,?,?,?,?,?)"},
            {&line_, "insert into ss_saledetail(goodsid,name,qty,price,amt,d_remark,saleid,"
                     "saledetailid) values(?,?,?,?,?,?,?,?)"},
            {&partner_, "select companyid from ss_sale where saleid=?"},
            {&sums_, sums.constData()},
            {&totals_, "update aa_company set t_s_amt=?,t_f_amt=?,t_balance=? where companyid=?"},
        };
        for (const auto& [statement, sql] : statements)
            sqlite3_prepare_v2(db_, sql, -1, statement, nullptr);
    }
    ~DirectBills() {
        for (sqlite3_stmt* st : {master_, line_, partner_, sums_, totals_})
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    DirectBills(const DirectBills&) = delete;
    DirectBills& operator=(const DirectBills&) = delete;

    /// Inserts bills `first` … `first + bills - 1` of `lines` lines each, their line keys
    /// following those of the bills before; answers the milliseconds.
    double insert(int first, int bills, int lines) {
        QElapsedTimer timer;
        timer.start();
        int detailKey = (first - 1) * lines;
        for (int b = first; b < first + bills; ++b) {
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            const QVariantList m = masterValues(b);
            for (int i = 0; i < m.size(); ++i)
                bindValue(master_, i + 1, m.at(i));
            bindValue(master_, 8, QString("YS%1").arg(b, 8, 10, QChar('0')));
            sqlite3_bind_int(master_, 9, b);
            sqlite3_step(master_);
            sqlite3_reset(master_);
            for (int l = 0; l < lines; ++l) {
                const QVariantList v = lineValues(l);
                for (int i = 0; i < v.size(); ++i)
                    bindValue(line_, i + 1, v.at(i));
                sqlite3_bind_int(line_, 7, b);
                sqlite3_bind_int(line_, 8, ++detailKey);
                sqlite3_step(line_);
                sqlite3_reset(line_);
            }
            partnerTotals(b);
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        return timer.nsecsElapsed() / 1e6;
    }

private:
    void partnerTotals(int bill) {
        sqlite3_bind_int(partner_, 1, bill);
        const sqlite3_int64 partner =
            sqlite3_step(partner_) == SQLITE_ROW ? sqlite3_column_int64(partner_, 0) : 0;
        sqlite3_reset(partner_);
        sqlite3_bind_int64(sums_, 1, partner);
        sqlite3_step(sums_);
        const auto text = [this](int column) {
            const auto* bytes = sqlite3_column_text(sums_, column);
            return std::string(bytes ? reinterpret_cast<const char*>(bytes) : "");
        };
        const std::string receivable = text(0);
        const std::string payable = text(1);
        sqlite3_reset(sums_);
        sqlite3_bind_double(totals_, 1, db::AmountTextValue(receivable));
        sqlite3_bind_double(totals_, 2, db::AmountTextValue(payable));
        sqlite3_bind_double(totals_, 3, db::AmountTextDifference(receivable, payable));
        sqlite3_bind_int64(totals_, 4, partner);
        sqlite3_step(totals_);
        sqlite3_reset(totals_);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* master_ = nullptr;
    sqlite3_stmt* line_ = nullptr;
    sqlite3_stmt* partner_ = nullptr;
    sqlite3_stmt* sums_ = nullptr;
    sqlite3_stmt* totals_ = nullptr;
};

/// Saves bills `first` … `first + bills - 1` through the engine into the data file that
/// `PoolDataDef` names; answers the milliseconds, or -1 after a failed save.
double engineSaves(int first, int bills, int lines) {
    QElapsedTimer timer;
    timer.start();
    for (int b = first; b < first + bills; ++b) {
        const SaveResult r =
            SaveRecord(billRequest(b, lines), SaveRecordOptions::ForSession(Session()));
        if (!r.saved()) {
            std::fprintf(stderr, "bill %d: %s\n", b, qPrintable(r.msg));
            return -1;
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

// --- the callers' saves against their own statements ---------------------------------------

/// A statement as the engine ran it: its text with placeholders and the values bound to them.
struct RanStatement {
    QByteArray sql;
    QVariantList values;
};

/// Reads the SQL literal at `at` of an expanded statement (NULL, a number, a quoted text or a
/// blob) and moves `at` past it.
QVariant readLiteral(const QByteArray& text, qsizetype& at) {
    if (text.mid(at, 4) == "NULL") {
        at += 4;
        return QVariant();
    }
    const bool blob = text.mid(at, 2).toLower() == "x'";
    if (blob || text.at(at) == '\'') {
        at += blob ? 2 : 1;
        QByteArray value;
        while (at < text.size() &&
               !(text.at(at) == '\'' && (at + 1 >= text.size() || text.at(at + 1) != '\''))) {
            if (text.at(at) == '\'')
                ++at; // a doubled quote
            value += text.at(at++);
        }
        ++at;
        return blob ? QVariant(QByteArray::fromHex(value)) : QVariant(QString::fromUtf8(value));
    }
    const qsizetype start = at;
    while (at < text.size() && QByteArray("+-0123456789.eE").contains(text.at(at)))
        ++at;
    const QByteArray number = text.mid(start, at - start);
    if (number.contains('.') || number.contains('e') || number.contains('E'))
        return number.toDouble();
    return number.toLongLong();
}

/// Splits what the engine ran into its statement text and its values by walking the text with
/// placeholders ("?" or "?N") beside the same text with the values written in. An expansion
/// that does not line up is kept whole, without values.
RanStatement splitValues(const QByteArray& sql, const QByteArray& expanded) {
    RanStatement ran{sql, {}};
    qsizetype at = 0;
    bool quoted = false;
    int next = 1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql.at(i);
        if (quoted || c != '?') {
            if (c == '\'')
                quoted = !quoted;
            if (at >= expanded.size() || expanded.at(at++) != c)
                return {expanded, {}};
            continue;
        }
        int index = 0;
        while (i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql.at(i + 1))))
            index = index * 10 + (sql.at(++i) - '0');
        if (index == 0)
            index = next;
        next = std::max(next, index + 1);
        const QVariant value = readLiteral(expanded, at);
        while (ran.values.size() < index)
            ran.values.append(QVariant());
        ran.values[index - 1] = value;
    }
    return at == expanded.size() ? ran : RanStatement{expanded, {}};
}

/// While set, every statement a connection of this process starts is appended here; statements
/// of triggers are left out (they run again by themselves).
std::vector<RanStatement>* recording = nullptr;

/// A thread's page faults, the times it waited (for a lock, a read or a write) and the times
/// another thread took its core, and its processor time in ms, so far.
struct ThreadUsage {
    long faults = 0;
    long waits = 0;
    long preempted = 0;
    double cpuMs = 0;
    static ThreadUsage now(int who = RUSAGE_THREAD) {
        rusage u{};
        getrusage(who, &u);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        return {u.ru_minflt + u.ru_majflt, u.ru_nvcsw, u.ru_nivcsw,
                ms(u.ru_utime) + ms(u.ru_stime)};
    }
    ThreadUsage operator-(const ThreadUsage& before) const {
        return {faults - before.faults, waits - before.waits, preempted - before.preempted,
                cpuMs - before.cpuMs};
    }
};

/// Where a turn of the window's save went, from the click on: before the save's transaction, in
/// it (its BEGIN IMMEDIATE to the end of its COMMIT, on the worker that runs it, the longest
/// write transaction of the turn), and after it until the new receipt was painted; with the
/// processor time, the page faults, the waits and the preemptions of the worker in the
/// transaction, and the process's page faults over the turn. While `watchedSave` is set the
/// statement trace notes the transactions.
class SaveTurnParts {
public:
    void start() {
        std::lock_guard lock(mutex_);
        clock_.start();
        process_ = ThreadUsage::now(RUSAGE_SELF);
    }
    void stop() {
        std::lock_guard lock(mutex_);
        process_ = ThreadUsage::now(RUSAGE_SELF) - process_;
        stopped_ = true;
    }
    void noteBegin() {
        std::lock_guard lock(mutex_);
        if (!stopped_ && clock_.isValid())
            open_[QThread::currentThreadId()] = {ms(), ThreadUsage::now()};
    }
    void noteCommitted() {
        std::lock_guard lock(mutex_);
        const auto open = open_.find(QThread::currentThreadId());
        if (open == open_.end())
            return;
        const double end = ms();
        if (end - open->second.at > committed_ - begun_) {
            begun_ = open->second.at;
            committed_ = end;
            inside_ = ThreadUsage::now() - open->second.usage;
        }
        open_.erase(open);
    }
    /// One line of the turn that took `turnMs`.
    void print(int lines, double turnMs) const {
        std::printf("    turn of %d lines: %.0f ms: %.0f before its transaction, %.0f in it (its "
                    "thread %.0f ms on a core, %ld page faults, %ld waits, %ld preemptions), %.0f "
                    "after; %ld page faults of the process\n",
                    lines, turnMs, begun_, committed_ - begun_, inside_.cpuMs, inside_.faults,
                    inside_.waits, inside_.preempted, turnMs - committed_, process_.faults);
    }

private:
    double ms() const { return clock_.nsecsElapsed() / 1e6; }
    struct Open {
        double at;
        ThreadUsage usage;
    };
    std::mutex mutex_;
    QElapsedTimer clock_;
    ThreadUsage process_;
    std::map<Qt::HANDLE, Open> open_;
    bool stopped_ = false;
    double begun_ = 0, committed_ = 0;
    ThreadUsage inside_;
};
std::atomic<SaveTurnParts*> watchedSave = nullptr;

int traceStatement(unsigned type, void*, void* statement, void* text) {
    if (SaveTurnParts* parts = watchedSave.load()) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (type == SQLITE_TRACE_STMT && sql && std::strncmp(sql, "BEGIN IMMEDIATE", 15) == 0)
            parts->noteBegin();
        if (type == SQLITE_TRACE_PROFILE && sql && std::strcmp(sql, "COMMIT") == 0)
            parts->noteCommitted();
    }
    if (type != SQLITE_TRACE_STMT || !recording)
        return 0;
    if (const char* sql = static_cast<const char*>(text); sql && sql[0] == '-' && sql[1] == '-')
        return 0;
    auto* st = static_cast<sqlite3_stmt*>(statement);
    char* expanded = sqlite3_expanded_sql(st);
    recording->push_back(splitValues(QByteArray(sqlite3_sql(st)), QByteArray(expanded)));
    sqlite3_free(expanded);
    return 0;
}

int installTrace(sqlite3* db, char**, const void*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traceStatement, nullptr);
    return SQLITE_OK;
}

/// Runs recorded statements straight through sqlite3, each text prepared once and its values
/// bound anew, as a program that keeps its prepared statements would.
class DirectRun {
public:
    explicit DirectRun(sqlite3* db) : db_(db) {}
    ~DirectRun() {
        for (sqlite3_stmt* st : std::as_const(prepared_))
            sqlite3_finalize(st);
    }
    bool run(const RanStatement& ran) {
        sqlite3_stmt*& st = prepared_[ran.sql];
        if (!st && sqlite3_prepare_v2(db_, ran.sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db_), ran.sql.constData());
            return false;
        }
        for (int i = 0; i < ran.values.size(); ++i) {
            const QVariant& v = ran.values.at(i);
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::QByteArray)
                sqlite3_bind_blob(st, i + 1, v.toByteArray().constData(),
                                  int(v.toByteArray().size()), SQLITE_TRANSIENT);
            else
                bindValue(st, i + 1, v);
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_value(st, c);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db_), ran.sql.constData());
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_;
    QHash<QByteArray, sqlite3_stmt*> prepared_;
};

/// One caller's save: its name and its request for the `n`th save.
struct CallerSave {
    const char* name;
    std::function<SaveRequest(int n)> request;
};

SaveRequest receiptRequest(int lines) {
    SaveRequest r(SaveBillKind::Charge, SaveUpdateFlag::Insert);
    r.m_tbname = "ss_charge";
    r.m_pkname = "chargeid";
    r.m_billid = 6;
    r.m_content = pairs({"billdate", "billtype", "companyid", "t_amt", "h_amt", "y_amt"},
                        {"2026-12-16", 0, 1, double(lines), double(lines), 0.0});
    DetailBlock block{"ss_chargedetail", "chargedetailid", {}, {}, {}};
    for (int i = 0; i < lines; ++i)
        block.insertdata.push_back({pairs({"saleid", "d_amt"}, {i + 1, 1.0})});
    r.detailBlocks.push_back(block);
    return r;
}

SaveRequest staffRightsRequest(int n, int rights) {
    SaveRequest r(SaveBillKind::Staff, SaveUpdateFlag::Update);
    r.m_tbname = "aa_staff";
    r.m_pkname = "staffid";
    r.m_pkid = 1;
    r.m_billid = 3;
    r.m_content = pairs({"updatetime", "updateop"}, {"2026-12-16 10:00:00", "管理员"});
    DetailBlock block{"xt_authoritydetail", "authoritydetailid", {}, {}, {}};
    for (int i = 0; i < rights; ++i)
        block.insertdata.push_back({pairs({"tablecode"}, {QString("%1-%2").arg(n).arg(i)})});
    r.detailBlocks.push_back(block);
    return r;
}

/// The page size and the receivable bills' mark changed, as the settings window sends them.
SaveRequest settingsRequest(int n, qint64 pageSizeKey) {
    SaveRequest r(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
    r.detailBlocks.push_back({"xt_accountset",
                              "accountsetid",
                              {},
                              {{pairs({"cfgvalues"}, {QString::number(30 + n % 2)}), pageSizeKey}},
                              {}});
    r.detailBlocks.push_back({"xt_billconfig",
                              "billconfigid",
                              {},
                              {{pairs({"billmark"}, {n % 2 ? "YS" : "YSD"}), 4}},
                              {}});
    return r;
}

/// Saves `count` requests of `caller` through the engine; false after a failed save.
bool saveAll(const CallerSave& caller, int count) {
    for (int n = 1; n <= count; ++n) {
        const SaveResult r =
            SaveRecord(caller.request(n), SaveRecordOptions::ForSession(Session()));
        if (!r.saved()) {
            std::fprintf(stderr, "%s %d: %s\n", caller.name, n, qPrintable(r.msg));
            return false;
        }
    }
    return true;
}

/// Row counts and key counters: equal after the engine's saves and after their statements.
QString stateOf(db::Connection& c) {
    return c
        .scalar("select (select count(*) from ss_sale)||','||(select count(*) from "
                "ss_saledetail)||','||(select count(*) from ss_charge)||','||(select count(*) "
                "from ss_chargedetail)||','||(select count(*) from xt_authoritydetail)||','||"
                "(select count(*) from xt_log)||','||(select sum(maxkey) from xt_tablekey)")
        .toString();
}

/// Three folders go through the same saves: the engine is timed on the first, its statements
/// are recorded on the second and run straight through sqlite3 on the third.
int compareCallers(int saves) {
    // The receipts (partner 1) settle the first bills, which must be their partner's.
    savedPartner = 1;
    QTemporaryDir timed, recorded, direct;
    const QString folders[] = {timed.path(), recorded.path(), direct.path()};
    for (const QString& folder : folders)
        if (!makeFolder(folder))
            return 1;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installTrace));
    InitProgramGlobals(timed.path());
    EditSession().OperatorName = QStringLiteral("管理员");
    TClt_DM1 dm;
    const QString dataDef = PoolDataDef;
    const auto use = [&](const QString& folder) {
        db::ConnectionDefs::add(dataDef, folder + '/' + DataFileName());
    };
    qint64 pageSizeKey = 0;
    for (const QString& folder : folders) {
        use(folder);
        db::Connection c(dataDef);
        addPartners(c);
        pageSizeKey =
            c.scalar("select accountsetid from xt_accountset where cfgkey='pagesize'").toLongLong();
    }
    const CallerSave callers[] = {
        {"20-line receivable bill", [](int n) { return billRequest(n, 20); }},
        {"10-line receipt", [](int) { return receiptRequest(10); }},
        {"staff member with 40 rights", [](int n) { return staffRightsRequest(n, 40); }},
        {"settings save", [pageSizeKey](int n) { return settingsRequest(n, pageSizeKey); }},
    };
    auto replay = db::Connection::openFile(direct.path() + '/' + DataFileName());
    // Makes the numbering's SQL function known on the connection; it reserves nothing.
    MakeBillCode(*replay, 4, false, QString());
    DirectRun runner(replay->handle());
    std::printf("%d saves each; per save:\n", saves);
    for (const CallerSave& caller : callers) {
        use(timed.path());
        QElapsedTimer timer;
        timer.start();
        if (!saveAll(caller, saves))
            return 1;
        const double engine = timer.nsecsElapsed() / 1e6 / saves;

        use(recorded.path());
        std::vector<RanStatement> statements;
        recording = &statements;
        const bool ok = saveAll(caller, saves);
        recording = nullptr;
        if (!ok)
            return 1;

        timer.restart();
        for (const RanStatement& ran : statements)
            if (!runner.run(ran))
                return 1;
        const double statementsOnly = timer.nsecsElapsed() / 1e6 / saves;
        bench::report(caller.name, engine, statementsOnly, "sqlite3");
        if (stateOf(*db::Connection::openFile(recorded.path() + '/' + DataFileName())) !=
            stateOf(*replay))
            std::printf("  the statements run directly left other rows than the engine did\n");
        std::printf("%46s %zu statements per save\n", "", statements.size() / saves);
    }
    return 0;
}

// --- the goals: a fresh folder and a folder of many stored bills ---------------------------

constexpr int kGoalLines = 20;
constexpr int kGoalRuns = 4;

/// The write-ahead log's file after each run of the goals' saves through the engine (or each
/// save, where the saves are one at a time), on the file as filled and on day two.
bench::LogsAfterSaves billLogs[2];

/// What the goals' saves are held against.
constexpr const char* kAnchorName = "same inserts and partner totals";

/// One run of a goal: a bill's save through the engine and the same inserts made directly, in
/// ms per bill.
struct GoalRun {
    double engineMs = -1;
    double directMs = -1;
};

/// Stores `bills` bills of `lines` lines each, with their log rows and key counters, as the
/// saves of an earlier year would have left them; written by SQL, which takes seconds where
/// the engine would take minutes.
void fillStoredBills(const QString& file, int bills, int lines) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    const QString upTo =
        "with recursive n(i) as (select 1 union all select i+1 from n where i<?1) ";
    c->execute(upTo + "insert into ss_sale(saleid,billcode,billdate,billtype,companyid,"
                      "company_name,o_t_amt,t_amt,j_w_amt) select i,printf('YS%08d',i),"
                      "'2026-12-16',0,i%?2+1,'单位'||(i%?2+1),200.0,200.0,200.0 from n",
               {bills, benchPartners});
    c->execute(upTo + "insert into ss_saledetail(saledetailid,saleid,goodsid,name,qty,price,amt,"
                      "d_remark) select i,(i-1)/?2+1,(i-1)%?2+1,'产品'||((i-1)%?2),2.0,5.0,10.0,"
                      "'说明' from n",
               {bills * lines, lines});
    c->execute(upTo + "insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag)"
                      " select i,'管理员','2026-12-16 10:00:00','【新增】单据',printf('YS%08d',i),"
                      "i,0 from n",
               {bills});
    const QVariantList counters{"ss_sale", bills, "ss_saledetail", bills * lines, "xt_log", bills};
    for (int i = 0; i < counters.size(); i += 2)
        c->execute("insert into xt_tablekey(tablename,maxkey) values(?1,?2) on "
                   "conflict(tablename) do update set maxkey=?2",
                   {counters[i], counters[i + 1]});
    tx.commit();
}

/// One run: bills `first` … `first + bills - 1` saved through the engine into the data file
/// that `PoolDataDef` names and inserted directly into `directFile`, in turns of a hundred
/// bills, so that what else the machine does meanwhile weighs on both alike. The engine's log
/// after the run's last save is noted in `logs`, once the run is over.
GoalRun goalRun(const QString& directFile, int first, int bills, bench::LogsAfterSaves& logs) {
    constexpr int kTurn = 100;
    GoalRun run{0, 0};
    DirectBills direct(directFile);
    const QString engineFile = db::ConnectionDefs::filePath(PoolDataDef);
    double rightAfter = 0;
    for (int from = first; from < first + bills; from += kTurn) {
        const int n = std::min(kTurn, first + bills - from);
        const double engine = engineSaves(from, n, kGoalLines);
        if (engine < 0)
            return GoalRun{};
        rightAfter = bench::LogsAfterSaves::fileMb(engineFile);
        run.engineMs += engine / bills;
        run.directMs += direct.insert(from, n, kGoalLines) / bills;
    }
    db::WaitForCheckpoints();
    logs.note(engineFile, rightAfter);
    return run;
}

/// Prints each run and the goal line of the worst run (the highest ratio); false when a run
/// failed.
bool reportWorstRun(const QByteArray& what, const std::vector<GoalRun>& runs,
                    const char* anchorName = kAnchorName) {
    const GoalRun* worst = nullptr;
    for (const GoalRun& run : runs) {
        if (run.engineMs < 0 || run.directMs <= 0)
            return false;
        bench::report(what.constData(), run.engineMs, run.directMs, anchorName);
        if (!worst || run.engineMs * worst->directMs > worst->engineMs * run.directMs)
            worst = &run;
    }
    bench::ReportGoal(what.constData(), worst->engineMs, worst->directMs, anchorName,
                      bench::GoalKind::Ratio, 1.5);
    return true;
}

/// A factory folder in `dir` with the partners the bills are spread over; its data file, or
/// the empty text when it could not be made.
QString partnerFolder(const QTemporaryDir& dir) {
    if (!makeFolder(dir.path()))
        return QString();
    const QString file = dir.path() + '/' + DataFileName();
    addPartners(*db::Connection::openFile(file));
    return file;
}

/// The goal on a folder that already holds `stored` bills over `benchPartners` partners: four
/// runs of `bills` saves following one another, then the program's exit and four more.
bool storedGoal(TClt_DM1& dm, const QByteArray& what, int bills, int stored) {
    QTemporaryDir engineDir, directDir;
    const QString engineFile = partnerFolder(engineDir);
    const QString directFile = partnerFolder(directDir);
    if (engineFile.isEmpty() || directFile.isEmpty())
        return false;
    QElapsedTimer filling;
    filling.start();
    fillStoredBills(engineFile, stored, kGoalLines);
    if (!QFile::remove(directFile) || !QFile::copy(engineFile, directFile))
        return false;
    std::printf("%d stored bills of %d lines, filled in %.1f s\n", stored, kGoalLines,
                filling.nsecsElapsed() / 1e9);
    db::ConnectionDefs::add(PoolDataDef, engineFile);
    std::vector<GoalRun> runs[2];
    for (const bool dayTwo : {false, true}) {
        // The raw saves of day two run on the file as the program's exit left it.
        if (dayTwo) {
            bench::ExitLikeTheProgram(dm);
            if (!bench::CopyDataFileOver(engineFile, directFile))
                return false;
        }
        for (int run = 0; run < kGoalRuns; ++run)
            runs[dayTwo].push_back(goalRun(directFile,
                                           stored + 1 + (run + dayTwo * kGoalRuns) * bills, bills,
                                           billLogs[dayTwo]));
    }
    bench::ExitLikeTheProgram(dm);
    std::printf("%d bills of %d lines per run, after %d stored bills over %d partners\n", bills,
                kGoalLines, stored, benchPartners);
    return reportWorstRun(what, runs[0]) && reportWorstRun(bench::GoalInPass(what, true), runs[1]);
}

// The long-history goal: a partner of many settled bills against one of a few, both with the
// same bills open.
constexpr int kLongHistorySettled = 200000;
constexpr int kShortHistorySettled = 1000;
constexpr int kHistoryOpen = 100;

/// A save at a partner with `kLongHistorySettled` settled bills and `kHistoryOpen` open
/// (partner 1) against a save at one with `kShortHistorySettled` settled and as many open
/// (partner 2), both in one data file, in turns of a hundred saves at each; every turn's bills
/// are settled afterwards, untimed, so both partners keep their hundred open bills while the
/// first one's history stays two hundred times the other's. Four runs of `bills` saves at each,
/// the program's exit, four more.
bool historyGoal(TClt_DM1& dm, int bills) {
    constexpr int kTurn = 100;
    QTemporaryDir dir;
    benchPartners = 2;
    const QString file = partnerFolder(dir);
    if (file.isEmpty())
        return false;
    const int longEnd = kLongHistorySettled + kHistoryOpen;
    const int stored = longEnd + kShortHistorySettled + kHistoryOpen;
    QElapsedTimer filling;
    filling.start();
    fillStoredBills(file, stored, kGoalLines);
    // Each partner's bills in one range of keys, the last hundred of each still open.
    db::Connection::openFile(file)->execute(
        "update ss_sale set companyid=IIF(saleid<=?1,1,2),company_name=IIF(saleid<=?1,'单位1',"
        "'单位2'),j_y_amt=IIF(saleid>?1-?3 and saleid<=?1 or saleid>?2-?3,0,t_amt),"
        "j_w_amt=IIF(saleid>?1-?3 and saleid<=?1 or saleid>?2-?3,t_amt,0)",
        {longEnd, stored, kHistoryOpen});
    std::printf("partner 1: %d settled and %d open bills, partner 2: %d and %d, filled in "
                "%.1f s\n",
                kLongHistorySettled, kHistoryOpen, kShortHistorySettled, kHistoryOpen,
                filling.nsecsElapsed() / 1e9);
    db::ConnectionDefs::add(PoolDataDef, file);
    // A run's engine figure is the long history's saves, its anchor the short one's.
    std::vector<GoalRun> runs[2];
    int next = stored + 1;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            bench::ExitLikeTheProgram(dm);
        for (int run = 0; run < kGoalRuns; ++run) {
            GoalRun timed{0, 0};
            for (int from = 0; from < bills; from += kTurn) {
                const int n = std::min(kTurn, bills - from);
                for (const int partner : {1, 2}) {
                    savedPartner = partner;
                    const double ms = engineSaves(next, n, kGoalLines);
                    if (ms < 0)
                        return false;
                    next += n;
                    (partner == 1 ? timed.engineMs : timed.directMs) += ms / bills;
                    db::Connection(PoolDataDef)
                        .execute("update ss_sale set j_y_amt=t_amt,j_w_amt=0 where saleid>? and "
                                 "j_w_amt<>0",
                                 {stored});
                }
            }
            billLogs[dayTwo].noteAfterSave(file);
            runs[dayTwo].push_back(timed);
        }
    }
    savedPartner = 0;
    bench::ExitLikeTheProgram(dm);
    std::printf("%d bills of %d lines per run at each partner\n", bills, kGoalLines);
    const char* anchor = "at a partner with 1,000 settled";
    const QByteArray what = "save at a partner with 200,000 settled bills and 100 open";
    return reportWorstRun(what, runs[0], anchor) &&
           reportWorstRun(bench::GoalInPass(what, true), runs[1], anchor);
}

// --- a receipt of tens of thousands of lines against its own statements --------------------

// The partners of the receipt goals and their open bills, each bill settled whole by a receipt.
constexpr int kManyLinesPartner = 1;
constexpr int kManyLines = 50000;
constexpr int kSomeLinesPartner = 2;
constexpr int kSomeLines = 10000;
// A turn of the window under load can take a third longer than its neighbours: seven turns
// keep a burst of one or two out of the medians.
constexpr int kReceiptTurns = 7;

/// Stores `bills` open receivable bills of `partner` from key `first` on: amounts of 200 with
/// 100 to 149 open.
void storeOpenBills(db::Connection& c, int first, int bills, int partner) {
    c.execute("with recursive n(i) as (select ?1 union all select i+1 from n where i<?1+?2-1) "
              "insert into ss_sale(saleid,billcode,billdate,billtype,billstate,companyid,"
              "company_name,o_t_amt,t_amt,j_w_amt) select i,printf('YS%08d',i),'2026-12-16',0,0,"
              "?3,'单位'||?3,200.0,200.0,100.0+i%50 from n",
              {first, bills, partner});
    c.execute("insert into xt_tablekey(tablename,maxkey) values('ss_sale',?1) on "
              "conflict(tablename) do update set maxkey=max(maxkey,?1)",
              {first + bills - 1});
}

/// The receipt a window saves at `partner` after 自动分配 of the whole sum: one line per open
/// bill, each taking the bill's open amount, the receipt's amount their sum; read from the file
/// `PoolDataDef` names.
ChargeSaveInput wholeSumReceipt(int partner) {
    const OffsetLineSettings settings{QStringLiteral("by_j_w_amt"), Session().AmountUnitText, 0, 2};
    ChargeSaveInput in;
    // The receipt window's kind (SS_SaleInfo2 of the receivable side).
    in.profile = &BillKindProfileOf(2);
    in.lines = ReadOffsetLines(0);
    RebuildOffsetLines(in.lines, partner, 0, false, settings);
    in.header.billdate = in.header.actdate = Clock::today();
    in.header.company_name = "单位" + QString::number(partner);
    in.header.companyid = partner;
    in.header.jszh_name = QStringLiteral("基本户");
    in.header.amount = AllocateOffsets(in.lines, 0, settings).value_or(0);
    in.amounts = ValidateChargeBill(in.header, in.lines, false, settings.pointAmt);
    in.operatorName = Session().OperatorName;
    in.amountUnit = Session().AmountUnitText;
    return in;
}

/// Three folders of one fill go through the same saves of a receipt: the engine is timed on the
/// first, its statements are recorded on the second and run straight through sqlite3 on the
/// third; after each save its receipt is deleted in all three by the program, which gives the
/// bills their open amounts back.
class ReceiptFolders {
public:
    ReceiptFolders() : dataDef_(PoolDataDef) {}

    /// Makes the three folders of partners with `kManyLines` and `kSomeLines` open bills; false
    /// when one could not be made.
    bool make() {
        benchPartners = 2;
        for (QTemporaryDir* dir : {&timed_, &recorded_, &direct_, &replica_}) {
            const QString file = partnerFolder(*dir);
            if (file.isEmpty())
                return false;
            auto c = db::Connection::openFile(file);
            db::Transaction tx(*c);
            c->execute("insert into aa_chargeaccount(chargeaccountid,name) values(1,'基本户')");
            storeOpenBills(*c, 1, kManyLines, kManyLinesPartner);
            storeOpenBills(*c, kManyLines + 1, kSomeLines, kSomeLinesPartner);
            RecalcAllPartnerTotals(*c);
            tx.commit();
        }
        use(timed_);
        many_ = wholeSumReceipt(kManyLinesPartner);
        some_ = wholeSumReceipt(kSomeLinesPartner);
        openReplay();
        return true;
    }

    /// The receipt of `lines` lines saved in the receipt window on the first folder, its partner
    /// picked by the keys and 自动分配 run first: the ms from the click on 保存 until the new
    /// receipt is painted (the saved one is then deleted); the window fills the desktop display
    /// when `onDesktop`.
    double window(int lines, bool onDesktop) {
        use(timed_);
        int saved = 0;
        SaveTurnParts parts;
        watchedSave = &parts;
        const double ms =
            bench::receiptSaveMs(lines == kManyLines ? kManyLinesPartner : kSomeLinesPartner, lines,
                                 0, &saved, 2, onDesktop, [&](bool timing) {
                                     if (timing)
                                         parts.start();
                                     else
                                         parts.stop();
                                 });
        watchedSave = nullptr;
        parts.print(lines, ms);
        if (saved != lines) {
            std::fprintf(stderr, "the window saved %d lines of %d\n", saved, lines);
            return -1;
        }
        // The receipt is deleted by then (receiptSaveMs).
        logs_.noteAfterSave(fileOf(timed_));
        return ms;
    }

    /// The same save recorded on the second folder and its statements run on the third, in ms
    /// of the statements alone; -1 after a failure or when the two folders then differ.
    double statements(int lines) {
        use(recorded_);
        std::vector<RanStatement> ran;
        recording = &ran;
        const bool saved = save(lines);
        recording = nullptr;
        if (!saved || !deleteReceipt())
            return -1;
        QElapsedTimer timer;
        timer.start();
        DirectRun runner(replay_->handle());
        for (const RanStatement& statement : ran)
            if (!runner.run(statement))
                return -1;
        const double ms = timer.nsecsElapsed() / 1e6;
        use(direct_);
        const bool deleted = deleteReceipt();
        const double recordedRightAfter = logMb(recorded_);
        const double directRightAfter = logMb(direct_);
        db::WaitForCheckpoints();
        noteLog(recorded_, recordedRightAfter);
        noteLog(direct_, directRightAfter);
        if (!deleted)
            return -1;
        if (stateOf(*replay_) != stateOf(*db::Connection::openFile(fileOf(recorded_)))) {
            std::fprintf(stderr, "the statements run directly left other rows than the engine\n");
            return -1;
        }
        return ms;
    }

    /// The receipt's writes made by hand on the fourth folder, in ms: in one transaction its key
    /// counters, the receipt, a prepared insert a line, the bills' settled and open amounts in one
    /// update from the lines, the partner's totals and kept sums as the program keeps them, and
    /// its log row; then the program deletes the receipt again, untimed. -1 after a failure.
    double replica(int lines) {
        const ChargeSaveInput& in = lines == kManyLines ? many_ : some_;
        const int partner = lines == kManyLines ? kManyLinesPartner : kSomeLinesPartner;
        sqlite3* db = replica_connection_->handle();
        bool ok = true;
        const auto prepare = [&](const char* sql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db), sql);
                ok = false;
            }
            return st;
        };
        const auto finish = [&](sqlite3_stmt* st) {
            int rc = SQLITE_ROW;
            qint64 first = 0;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                first = sqlite3_column_int64(st, 0);
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db), sqlite3_sql(st));
                ok = false;
            }
            sqlite3_reset(st);
            return first;
        };
        const auto run = [&](const char* sql, std::initializer_list<qint64> keys = {}) {
            sqlite3_stmt* st = prepare(sql);
            if (!st)
                return qint64(0);
            int at = 0;
            for (const qint64 k : keys)
                sqlite3_bind_int64(st, ++at, k);
            const qint64 first = finish(st);
            sqlite3_finalize(st);
            return first;
        };
        const int saleAt = in.lines.fieldIndex(QStringLiteral("saleid"));
        const int amountAt = in.lines.fieldIndex(QStringLiteral("d_amt"));
        QElapsedTimer timer;
        timer.start();
        run("BEGIN IMMEDIATE");
        const char* counter = "insert into xt_tablekey(tablename,maxkey) values(?1,?2) on "
                              "conflict(tablename) do update set maxkey=maxkey+?2 returning maxkey";
        sqlite3_stmt* keys = prepare(counter);
        const auto take = [&](const char* table, int count) {
            sqlite3_bind_text(keys, 1, table, -1, SQLITE_STATIC);
            sqlite3_bind_int64(keys, 2, count);
            return finish(keys);
        };
        const qint64 charge = take("ss_charge", 1);
        const qint64 lastLine = take("ss_chargedetail", lines);
        const qint64 logRow = take("xt_log", 1);
        sqlite3_finalize(keys);
        sqlite3_stmt* header = prepare(
            "insert into ss_charge(billdate,billtype,companyid,t_amt,h_amt,y_amt,billcode,"
            "chargeid) values('2026-12-16',0,?1,?2,?2,0,'SK'||?3,?3)");
        sqlite3_bind_int64(header, 1, partner);
        sqlite3_bind_double(header, 2, in.header.amount);
        sqlite3_bind_int64(header, 3, charge);
        finish(header);
        sqlite3_finalize(header);
        sqlite3_stmt* line = prepare("insert into ss_chargedetail(saleid,d_amt,chargeid,"
                                     "chargedetailid) values(?,?,?,?)");
        for (int r = 0; ok && r < in.lines.rowCount(); ++r) {
            sqlite3_bind_int64(line, 1, in.lines.value(r, saleAt).toLongLong());
            sqlite3_bind_double(line, 2, in.lines.value(r, amountAt).toDouble());
            sqlite3_bind_int64(line, 3, charge);
            sqlite3_bind_int64(line, 4, lastLine - lines + 1 + r);
            finish(line);
        }
        sqlite3_finalize(line);
        // The partner's kept sums are summed afresh after the bills' writes, as the program does.
        run("update xt_partnersums set summedat=null where partner=?1 and summedat is not null",
            {partner});
        run("update ss_sale set j_y_amt=ifnull(j_y_amt,0)+d.d_amt,j_w_amt=j_w_amt-d.d_amt,"
            "rowver=rowver+1 from ss_chargedetail d where d.chargeid=?1 and d.saleid=ss_sale.saleid",
            {charge});
        run("update aa_company set t_s_amt=(select total(j_w_amt) from ss_sale where billtype=0 "
            "and billstate=0 and companyid=?1),t_balance=(select total(j_w_amt) from ss_sale "
            "where billtype=0 and billstate=0 and companyid=?1)-ifnull(t_f_amt,0) where "
            "companyid=?1",
            {partner});
        run("insert into xt_partnersums(partner,summedat,receivable,payable) values(?1,0,(select "
            "total(j_w_amt) from ss_sale where billtype=0 and billstate=0 and companyid=?1),0) "
            "on conflict(partner) do update set summedat=writes,receivable=excluded.receivable,"
            "payable=excluded.payable",
            {partner});
        run("delete from xt_partnersumchanges where partner=?1", {partner});
        run("insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid) values("
            "'管理员','2026-12-16 10:00:00','新增收款单','SK'||?1,?1,2,?2)",
            {charge, logRow});
        run("COMMIT");
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!ok) {
            run("ROLLBACK");
            return -1;
        }
        use(replica_);
        const bool deleted = deleteReceipt();
        use(timed_);
        return deleted ? ms : -1;
    }

    /// The write-ahead logs' files after the saves since the last call; starts them afresh.
    bench::LogsAfterSaves takeLogs() { return std::exchange(logs_, bench::LogsAfterSaves{}); }

    /// The program's exit on every folder, the replaying connection's too.
    void exitLikeTheProgram(TClt_DM1& dm) {
        replay_.reset();
        replica_connection_.reset();
        bench::ExitLikeTheProgram(dm);
        openReplay();
    }


private:
    static QString fileOf(const QTemporaryDir& dir) { return dir.path() + '/' + DataFileName(); }
    static double logMb(const QTemporaryDir& dir) {
        return bench::LogsAfterSaves::fileMb(fileOf(dir));
    }
    void noteLog(const QTemporaryDir& dir, double rightAfter) { logs_.note(fileOf(dir), rightAfter); }
    void use(const QTemporaryDir& dir) { db::ConnectionDefs::add(dataDef_, fileOf(dir)); }
    void openReplay() {
        replica_connection_ = db::Connection::openFile(fileOf(replica_));
        replay_ = db::Connection::openFile(fileOf(direct_));
        // Makes the numbering's SQL function known on the connection; it reserves nothing.
        MakeBillCode(*replay_, 6, false, QString());
    }

    bool save(int lines) {
        const SaveResult r = SaveChargeBill(lines == kManyLines ? many_ : some_,
                                            SaveRecordOptions::ForSession(Session()));
        if (!r.saved())
            std::fprintf(stderr, "receipt of %d lines: %s\n", lines, qPrintable(r.msg));
        return r.saved();
    }

    bool deleteReceipt() {
        const int receipt =
            db::Connection(dataDef_).scalar("select max(chargeid) from ss_charge").toInt();
        const QString refused = ApplyBillOperation(BillKind::Charge, BillOperationCode::Delete,
                                                   receipt, Session().OperatorName);
        if (!refused.isEmpty())
            std::fprintf(stderr, "the receipt could not be deleted: %s\n", qPrintable(refused));
        return refused.isEmpty();
    }

    const QString dataDef_;
    QTemporaryDir timed_, recorded_, direct_, replica_;
    ChargeSaveInput many_, some_;
    std::unique_ptr<db::Connection> replay_;
    std::unique_ptr<db::Connection> replica_connection_;
    bench::LogsAfterSaves logs_;
};

/// The goals of a receipt that settles tens of thousands of bills, the whole sum after
/// 自动分配: its save of 50,000 lines and of 10,000 at most 1.5 times the very statements it ran
/// run straight through sqlite3, in the medians and in the slowest turns, and 50,000 lines at
/// most 5.5 times 10,000; in turns, on the
/// file as filled and after the program's exit; the window offscreen, or filling the desktop
/// display (`onDesktop`).
int receiptGoals(bool onDesktop) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installTrace));
    QTemporaryDir base;
    if (!startProgramIn(base))
        return 1;
    bench::actAsAdministrator();
    TClt_DM1 dm;
    ReceiptFolders folders;
    if (!folders.make())
        return 1;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            folders.exitLikeTheProgram(dm);
        bool failed = false;
        const auto checked = [&](double ms) {
            failed = failed || ms < 0;
            return ms;
        };
        const std::vector<bench::LeastAndMedian> t = bench::timeEachInTurns(
            kReceiptTurns, {[&] { return checked(folders.window(kManyLines, onDesktop)); },
                            [&] { return checked(folders.statements(kManyLines)); },
                            [&] { return checked(folders.window(kSomeLines, onDesktop)); },
                            [&] { return checked(folders.statements(kSomeLines)); },
                            [&] { return checked(folders.replica(kManyLines)); }});
        if (failed)
            return 1;
        const std::pair<const char*, size_t> sizes[] = {{"50,000", 0}, {"10,000", 2}};
        for (const auto& [lines, at] : sizes) {
            const QByteArray what = QByteArray("save of a receipt of ") + lines +
                                    " lines, the whole sum after 自动分配, in the window until "
                                    "the new receipt is painted" +
                                    bench::DisplayOfGoal(onDesktop);
            passed = bench::ReportGoalInTurns(bench::GoalInPass(what, dayTwo).constData(),
                                              bench::turnTimesOf(t[at], t[at + 1]),
                                              "its statements raw", bench::GoalKind::Ratio, 1.5) &&
                     passed;
            // Not only the median: no turn pays for something beside the save. The statements'
            // own slowest turn is printed, not the anchor: a burst of load in one of theirs
            // would widen the bound for the window's.
            std::printf("  slowest turns: %.2f ms in the window, %.2f ms of the statements raw\n",
                        t[at].max, t[at + 1].max);
            passed = bench::ReportGoal(bench::GoalInPass(what + ", slowest turn", dayTwo).constData(),
                                       t[at].max, t[at + 1].median, "its statements raw",
                                       bench::GoalKind::Ratio, 1.5) &&
                     passed;
        }
        // Against what its writes cost made by hand: the engine's own statements are an anchor
        // only as fast as the engine's way of writing.
        passed = bench::ReportGoalInTurns(
                     bench::GoalInPass("save of a receipt of 50,000 lines, the whole sum after "
                                       "自动分配, in the window until the new receipt is painted, "
                                       "against a replica of its writes" +
                                           bench::DisplayOfGoal(onDesktop),
                                       dayTwo)
                         .constData(),
                     bench::turnTimesOf(t[0], t[4]), "its writes by hand raw",
                     bench::GoalKind::Ratio, 1.5) &&
                 passed;
        passed =
            bench::ReportGoalInTurns(
                bench::GoalInPass("save of a receipt of 50,000 lines against one of 10,000" +
                                      bench::DisplayOfGoal(onDesktop),
                                  dayTwo)
                    .constData(),
                bench::turnTimesOf(t[0], t[2]), "of 10,000 lines", bench::GoalKind::Ratio, 5.5) &&
            passed;
        // Every save of the pass, in the window and raw, its receipt's delete after it.
        passed = folders.takeLogs().report(bench::GoalInPass(
                     "the write-ahead log's file within 5 s of each save of a receipt" +
                         bench::DisplayOfGoal(onDesktop),
                     dayTwo)) &&
                 passed;
    }
    folders.exitLikeTheProgram(dm);
    return passed ? 0 : 1;
}

/// The memory a receipt window of `kManyLines` lines leaves once it has closed, against where
/// it was before the first window opened (the usage at the top).
int receiptMemoryGoal() {
    QTemporaryDir base;
    if (!startProgramIn(base))
        return 1;
    bench::actAsAdministrator();
    TClt_DM1 dm;
    benchPartners = 2;
    QTemporaryDir dir;
    const QString file = partnerFolder(dir);
    if (file.isEmpty())
        return 1;
    {
        auto c = db::Connection::openFile(file);
        db::Transaction tx(*c);
        c->execute("insert into aa_chargeaccount(chargeaccountid,name) values(1,'基本户')");
        storeOpenBills(*c, 1, kManyLines, kManyLinesPartner);
        RecalcAllPartnerTotals(*c);
        tx.commit();
    }
    db::ConnectionDefs::add(PoolDataDef, file);
    const double beforeMb = bench::ResidentMb("VmRSS:");
    double worstMb = 0, withLinesMb = 0;
    for (int open = 1; open <= 3; ++open) {
        auto frame = bench::openReceipt(2);
        bench::pickByKeysMs(*frame, kManyLinesPartner, kManyLines);
        withLinesMb = bench::ResidentMb("VmRSS:");
        // 退出 asks the window's host to close it; the host then lets it go.
        bool closing = false;
        QObject::connect(frame.get(), &BillFrame::closeRequested, [&] { closing = true; });
        frame->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        bench::processUntil([&] { return closing; });
        frame.reset();
        // What the window lets go of goes on the worker of large tables, queued once the window
        // has gone; a step queued after it there runs once that has run, its trim asked.
        std::atomic<bool> passed{false};
        QTimer::singleShot(0, [&passed] {
            StartWorker([&passed] { passed = true; }, WorkerLane::LargeTables);
        });
        bench::processUntil([&] { return passed.load(); });
        WaitForWorkers();
        WaitForFreedMemory();
        const double afterMb = bench::ResidentMb("VmRSS:");
        std::printf("  open %d: %.1f MB before the first, %.1f MB with %d lines, %.1f MB once "
                    "closed\n",
                    open, beforeMb, withLinesMb, kManyLines, afterMb);
        worstMb = std::max(worstMb, afterMb - beforeMb);
    }
    return bench::ReportGoal("收款开单 of 50,000 lines closed by 退出: memory above where it was "
                             "before it opened, the worst of three",
                             worstMb, withLinesMb - beforeMb, "with the lines", bench::GoalKind::Absolute,
                             64, "MB")
               ? 0
               : 1;
}

// The goal of a save after another program's: partners of many and of some open bills.
constexpr int kManyOpen = 50000;
constexpr int kSomeOpen = 1000;

/// A bill's save at a partner with `kManyOpen` open bills (partner 1) against one at a partner
/// with `kSomeOpen` (partner 2), in one file, in turns, each right after another program wrote
/// bills of the same partner and of a third straight through sqlite3, so that the save finds
/// its partner's kept sums stale and sums them afresh: forty turns, the program's exit, forty
/// more.
bool afterAnotherProgramGoal(TClt_DM1& dm) {
    QTemporaryDir dir;
    benchPartners = 3;
    const QString file = partnerFolder(dir);
    if (file.isEmpty())
        return false;
    const int stored = kManyOpen + kSomeOpen;
    {
        auto c = db::Connection::openFile(file);
        db::Transaction tx(*c);
        storeOpenBills(*c, 1, kManyOpen, 1);
        storeOpenBills(*c, kManyOpen + 1, kSomeOpen, 2);
        RecalcAllPartnerTotals(*c);
        tx.commit();
    }
    std::printf("partner 1: %d open bills, partner 2: %d\n", kManyOpen, kSomeOpen);
    db::ConnectionDefs::add(PoolDataDef, file);
    int next = stored;
    // Another program's writes of `partner`'s bills on a connection of its own, as any other
    // writer of the file makes them, none through this program's keeping of the sums: a new
    // bill, the open amount of a stored one changed and its own bill of the turn before deleted.
    QHash<int, int> otherBill;
    int otherTurn = 0;
    const auto otherProgramWrites = [&](int partner) {
        sqlite3* other = bench::OpenRaw(file);
        bench::runRaw(other, "begin immediate");
        QStringList key;
        bench::runRaw(other,
                      "update xt_tablekey set maxkey=maxkey+1 where tablename='ss_sale' "
                      "returning maxkey",
                      {}, &key);
        bench::runRaw(other,
                      "insert into ss_sale(saleid,billcode,billdate,billtype,billstate,companyid,"
                      "company_name,o_t_amt,t_amt,j_w_amt) values(?1,'OT'||?1,'2026-12-16',0,0,"
                      "?2,'单位'||?2,10.0,10.0,10.0)",
                      {key.value(0).toInt(), partner});
        bench::runRaw(other,
                      "update ss_sale set j_w_amt=?2 where saleid=(select min(saleid) from "
                      "ss_sale where companyid=?1)",
                      {partner, QString::number(100.25 + ++otherTurn % 2)});
        if (otherBill.contains(partner))
            bench::runRaw(other, "delete from ss_sale where saleid=?", {otherBill[partner]});
        otherBill[partner] = key.value(0).toInt();
        bench::runRaw(other, "commit");
        sqlite3_close(other);
    };
    // The save of a bill of `partner` after another program's writes: its partner's kept sums
    // are stale, so the save sums them afresh. Its log is noted in `logs` after it, untimed.
    int staleSaves = 0;
    const auto saveAfterOther = [&](int partner, bench::LogsAfterSaves& logs) {
        otherProgramWrites(partner);
        otherProgramWrites(3);
        staleSaves += db::Connection::openFile(file)
                          ->scalar("select count(*) from xt_partnersums where partner=? and "
                                   "writes is not summedat",
                                   {partner})
                          .toInt();
        savedPartner = partner;
        const double ms = engineSaves(++next, 1, kGoalLines);
        logs.noteAfterSave(file);
        return ms;
    };
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            bench::ExitLikeTheProgram(dm);
        const bench::TurnTimes t = bench::timeMeasuredInTurns(
            40, [&] { return saveAfterOther(1, billLogs[dayTwo]); },
            [&] { return saveAfterOther(2, billLogs[dayTwo]); });
        passed = bench::ReportGoalInTurns(
                     bench::GoalInPass("save of a 20-line bill at a partner with 50,000 open "
                                       "bills, after another program wrote",
                                       dayTwo)
                         .constData(),
                     t, "at a partner with 1,000 open", bench::GoalKind::Ratio, 2) &&
                 passed;
        std::printf("  the kept sums were stale at %d of %d saves\n", staleSaves, 80);
        passed = staleSaves == 80 && passed;
        staleSaves = 0;
    }
    savedPartner = 0;
    bench::ExitLikeTheProgram(dm);
    return passed;
}

/// The goal of a save after another program's writes alone.
int keptSumsGoal() {
    QTemporaryDir base;
    if (!startProgramIn(base))
        return 1;
    TClt_DM1 dm;
    return afterAnotherProgramGoal(dm) ? 0 : 1;
}

/// The goals: `bills` saves per run, each run on two fresh folders, then on two folders that
/// already hold `stored` bills (2,000 per partner), then on two that hold 20,000 bills of one
/// partner, the runs there following one another; each run is followed by the program's exit
/// and a day-two run of `bills` more saves.
int goals(int bills, int stored) {
    QTemporaryDir base;
    if (!startProgramIn(base))
        return 1;
    TClt_DM1 dm;
    const QString dataDef = PoolDataDef;

    std::vector<GoalRun> fresh, freshDayTwo;
    for (int run = 0; run < kGoalRuns; ++run) {
        QTemporaryDir engineDir, directDir;
        const QString engineFile = partnerFolder(engineDir);
        const QString directFile = partnerFolder(directDir);
        if (engineFile.isEmpty() || directFile.isEmpty())
            return 1;
        db::ConnectionDefs::add(dataDef, engineFile);
        fresh.push_back(goalRun(directFile, 1, bills, billLogs[false]));
        bench::ExitLikeTheProgram(dm);
        // The raw saves of day two run on the file as the program's exit left it.
        if (!bench::CopyDataFileOver(engineFile, directFile))
            return 1;
        freshDayTwo.push_back(goalRun(directFile, bills + 1, bills, billLogs[true]));
        bench::ExitLikeTheProgram(dm);
    }
    std::printf("%d bills of %d lines per run, fresh folders\n", bills, kGoalLines);
    if (!reportWorstRun("save of a 20-line bill, fresh folder", fresh) ||
        !reportWorstRun(bench::GoalInPass("save of a 20-line bill, fresh folder", true),
                        freshDayTwo))
        return 1;

    benchPartners = std::max(benchPartners, stored / kBillsPerPartnerAtScale);
    if (!storedGoal(dm, "save of a 20-line bill, steady state", bills, stored))
        return 1;
    // A big customer: every stored bill and every save is of one partner, whose totals each
    // save sums from all of them.
    benchPartners = 1;
    if (!storedGoal(dm, "save of a 20-line bill, 20,000 bills of its partner", bills,
                    kBigCustomerBills))
        return 1;
    const bool history = historyGoal(dm, bills);
    const bool afterAnother = afterAnotherProgramGoal(dm);
    // Every run of saves of the goals through the engine, on each of their folders.
    const bool logs = bench::ReportLogsOfPasses(
        billLogs, "the write-ahead log's file within 5 s of each save of a 20-line bill");
    return afterAnother && history && logs ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The memory goal measures the program's memory as the program sets it up.
    if (argc > 1 && QByteArray(argv[1]) == "receipt-memory")
        SetUpProcessMemory();
    // The receipt goals save in the receipt window.
    bench::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "goals")
        return goals(argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? std::atoi(argv[3]) : 200000);
    if (argc > 1 && QByteArray(argv[1]) == "receipts") {
        const bool offscreen = receiptGoals(false) == 0;
        return bench::RunOnDesktopDisplay({QStringLiteral("--receipts-on-desktop")}) == 0 &&
                       offscreen
                   ? 0
                   : 1;
    }
    if (argc > 1 && QByteArray(argv[1]) == "--receipts-on-desktop")
        return receiptGoals(true);
    if (argc > 1 && QByteArray(argv[1]) == "kept")
        return keptSumsGoal();
    if (argc > 1 && QByteArray(argv[1]) == "receipt-memory")
        return receiptMemoryGoal();
    if (argc > 1 && QByteArray(argv[1]) == "callers")
        return compareCallers(argc > 2 ? std::atoi(argv[2]) : 200);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 20;

    QTemporaryDir engineDir, directDir;
    if (!makeFolder(engineDir.path()) || !makeFolder(directDir.path()))
        return 1;
    InitProgramGlobals(engineDir.path());
    EditSession().OperatorName = QStringLiteral("管理员");
    TClt_DM1 dm;
    {
        db::Connection c(PoolDataDef);
        addPartners(c);
    }

    std::unique_ptr<db::Connection> idle;
    if (argc > 3 && QByteArray(argv[3]) == "hold")
        idle = std::make_unique<db::Connection>(PoolDataDef);
    const double engine = engineSaves(1, bills, lines) / 1000;
    if (engine < 0)
        return 1;
    const double direct =
        DirectBills(directDir.path() + '/' + DataFileName()).insert(1, bills, lines) / 1000;
    std::printf("%d bills of %d lines%s\n", bills, lines,
                idle ? ", an idle connection held open" : "");
    std::printf("engine: %.2f s (%.2f ms per bill)\n", engine, engine * 1000 / bills);
    std::printf("sqlite3 directly: %.2f s (%.2f ms per bill)\n", direct, direct * 1000 / bills);
    std::printf("ratio engine / direct: %.1f\n", engine / direct);
    return 0;
}
