// Saves bills of product lines (of 100 partners) through the record save engine, then makes
// the same inserts directly through sqlite3 (one transaction per bill), and prints the time of
// each and their ratio.
//
// Usage: save_engine_bench [bills=10000] [lines=20] [hold]
//
// With "hold" one idle connection stays open during the engine run, so that closing each
// save's own connection is not the last close (which checkpoints the write-ahead log).
#include "app/Globals.h"
#include "app/SessionState.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/SaveRequest.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

using namespace arap;

namespace {

const QStringList kMasterColumns{"billdate", "billtype", "companyid", "company_name",
                                 "o_t_amt",  "t_amt",    "j_w_amt"};
const QStringList kLineColumns{"goodsid", "name", "qty", "price", "amt", "d_remark"};

// Bills are spread over this many partners: each save recomputes its partner's open totals
// from all of that partner's bills.
constexpr int kPartners = 100;

QVariantList masterValues(int bill) {
    const int partner = bill % kPartners + 1;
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

bool makeFolder(const QString& folder) {
    const FactoryOutcome outcome = CreateFactoryFolder(folder);
    if (!outcome.ok)
        std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    return outcome.ok;
}

void bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_double(st, index, v.toDouble());
    }
}

double directInserts(const QString& file, int bills, int lines) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* master = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into ss_sale(billdate,billtype,companyid,company_name,o_t_amt,"
                       "t_amt,j_w_amt,billcode,saleid) values(?,?,?,?,?,?,?,?,?)",
                       -1, &master, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into ss_saledetail(goodsid,name,qty,price,amt,d_remark,saleid,"
                       "saledetailid) values(?,?,?,?,?,?,?,?)",
                       -1, &line, nullptr);
    QElapsedTimer timer;
    timer.start();
    int detailKey = 0;
    for (int b = 1; b <= bills; ++b) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const QVariantList m = masterValues(b);
        for (int i = 0; i < m.size(); ++i)
            bindValue(master, i + 1, m.at(i));
        bindValue(master, 8, QString("YS%1").arg(b, 8, 10, QChar('0')));
        sqlite3_bind_int(master, 9, b);
        sqlite3_step(master);
        sqlite3_reset(master);
        for (int l = 0; l < lines; ++l) {
            const QVariantList v = lineValues(l);
            for (int i = 0; i < v.size(); ++i)
                bindValue(line, i + 1, v.at(i));
            sqlite3_bind_int(line, 7, b);
            sqlite3_bind_int(line, 8, ++detailKey);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(master);
    sqlite3_finalize(line);
    sqlite3_close(db);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
        for (int p = 1; p <= kPartners; ++p)
            c.execute("insert into aa_company(companyid,name) values(?,?)",
                      {p, "单位" + QString::number(p)});
    }

    std::unique_ptr<db::Connection> idle;
    if (argc > 3 && QByteArray(argv[3]) == "hold")
        idle = std::make_unique<db::Connection>(PoolDataDef);
    QElapsedTimer timer;
    timer.start();
    for (int b = 1; b <= bills; ++b) {
        const SaveResult r =
            SaveRecord(billRequest(b, lines), SaveRecordOptions::ForSession(Session()));
        if (!r.saved()) {
            std::fprintf(stderr, "bill %d: %s\n", b, qPrintable(r.msg));
            return 1;
        }
    }
    const double engine = timer.nsecsElapsed() / 1e9;
    const double direct = directInserts(directDir.path() + '/' + DataFileName(), bills, lines);
    std::printf("%d bills of %d lines%s\n", bills, lines,
                idle ? ", an idle connection held open" : "");
    std::printf("engine: %.2f s (%.2f ms per bill)\n", engine, engine * 1000 / bills);
    std::printf("sqlite3 directly: %.2f s (%.2f ms per bill)\n", direct, direct * 1000 / bills);
    std::printf("ratio engine / direct: %.1f\n", engine / direct);
    return 0;
}
