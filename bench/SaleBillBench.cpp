// Builds a receivable bill of many product lines the way the bill frame does (each line posted
// through the line calculation, the header amount, the save check, the save request) and saves
// it through the record save engine; then makes the same inserts directly through sqlite3 (one
// transaction per bill) and prints both medians and their ratio.
//
// Usage: sale_bill_bench [lines=500] [repeats=15]
#include "bench/BenchTiming.h"
#include "bills/BillFrameModel.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace arap;

namespace {

// Each repeat compares two ways to store a bill: buildBill computes one in memory and SaveSaleBill
// stores it in one data folder, while directBill writes a bill built beforehand into a second
// folder through sqlite3. Both sides take their input from buildBill with the same line count, so
// the amounts match. A third timing runs the build without a save, to show its share of the
// engine's time. The factory folders, the session and the partner row must be in place before the
// first save.
SaleSaveInput buildBill(const MemTable& emptyLines, int lineCount) {
    SaleSaveInput in;
    in.profile = &BillKindProfileOf(0);
    in.lines = emptyLines;
    const LineDecimals decimals{2, 4, 2, QString()};
    for (int i = 0; i < lineCount; ++i) {
        const int r = in.lines.appendRow();
        in.lines.setValue(r, "goodsid", i % 50 + 1);
        in.lines.setValue(r, "name", QStringLiteral("产品%1").arg(i));
        in.lines.setValue(r, "qty", 2.0 + i % 7);
        in.lines.setValue(r, "price", 12.5);
        in.lines.setValue(r, "disc", 0.95);
        in.lines.setValue(r, "lossrate", 0.01);
        in.lines.setValue(r, "abqty", 0.0);
        CalcSaleLine(in.lines, r, decimals);
    }
    in.header.billdate = in.header.actdate = QDate(2026, 12, 16);
    in.header.tax = TaxChoice::Taxed;
    in.header.company_name = QStringLiteral("单位1");
    in.header.companyid = 1;
    // Needs the calculated lines, and has to precede the check, which receives this header.
    in.header.amount = SumLineAmounts(in.lines, 2);
    in.totals = ValidateSaleBill(in.header, in.lines, false).totals;
    in.operatorName = QStringLiteral("管理员");
    return in;
}

/// The same rows inserted straight through sqlite3 in one transaction: the master row and every
/// line with all the columns the engine writes.
void directBill(sqlite3* db, const SaleSaveInput& in, int bill) {
    // Columns are taken from the package, not from a fixed list, so one added there reaches these
    // inserts too. This call counts towards the direct side's time.
    const SaveRequest request = BuildSaleSavePackage(in);
    bench::runRaw(db, "BEGIN IMMEDIATE");
    QStringList names;
    QVariantList values;
    for (const ColumnValue& c : request.m_content) {
        names << c.column;
        values << c.value;
    }
    // The two keys are appended last in both lists; names and values must keep the same order
    // because the placeholders bind by position.
    names << "billcode"
          << "saleid";
    values << QString("D%1").arg(bill) << bill;
    bench::runRaw(db,
                  "insert into ss_sale(" + names.join(',') + ") values(" +
                      QString("?,").repeated(names.size()).chopped(1) + ")",
                  values);
    // One prepared statement for every line, as a hand-written import would do it.
    const QVector<DetailInsertRow>& rows = request.detailBlocks.value(0).insertdata;
    // Without lines there is no first row to take column names from, so the master row is
    // committed alone and the transaction closed.
    if (rows.isEmpty()) {
        bench::runRaw(db, "COMMIT");
        return;
    }
    // The first row's columns serve for the whole bill, so every row must carry the same columns
    // in the same order.
    QStringList lineNames{"saleid", "saledetailid"};
    for (const ColumnValue& c : rows.first().values)
        lineNames << c.column;
    const QByteArray sql = ("insert into ss_saledetail(" + lineNames.join(',') + ") values(" +
                            QString("?,").repeated(lineNames.size()).chopped(1) + ")")
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    // Bill 1 numbers its lines from 10001 and bill 2 from 20001; the ranges stay apart up to 10000
    // lines a bill.
    int key = bill * 10000;
    for (const DetailInsertRow& row : rows) {
        sqlite3_bind_int(st, 1, bill);
        sqlite3_bind_int(st, 2, ++key);
        // Parameters count from 1 and the two keys take 1 and 2, so value 0 binds at 3.
        for (int i = 0; i < row.values.size(); ++i) {
            const QVariant& v = row.values.at(i).value;
            if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                // SQLite must copy the text, since the byte array is gone before the statement is
                // stepped.
                sqlite3_bind_text(st, i + 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_double(st, i + 3, v.toDouble());
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // An unfinalized statement would keep sqlite3_close from closing the connection.
    sqlite3_finalize(st);
    bench::runRaw(db, "COMMIT");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 500;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;
    QTemporaryDir engineDir, directDir;
    // Separate folders keep each side's rows and file growth out of the other's timing.
    for (const QString& folder : {engineDir.path(), directDir.path()}) {
        const FactoryOutcome outcome = CreateFactoryFolder(folder);
        if (!outcome.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
            return 1;
        }
    }
    InitProgramGlobals(engineDir.path());
    EditSession().OperatorName = QStringLiteral("管理员");
    TClt_DM1 dm;
    db::Connection(PoolDataDef).execute("insert into aa_company(companyid,name) values(1,'单位1')");
    const MemTable emptyLines = ReadBillLines(BillKindProfileOf(0), 0);
    const SaveRecordOptions options = SaveRecordOptions::ForSession(Session());

    int bill = 0;
    // Covers calculation and save together; a refused save ends the run, so its time never enters
    // the median.
    const double engine = bench::timeMs(repeats, [&] {
        SaleSaveInput in = buildBill(emptyLines, lines);
        in.header.billcode = QString("YS%1").arg(++bill);
        const SaveResult r = SaveSaleBill(in, options);
        if (!r.saved()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.msg));
            std::exit(1);
        }
    });

    sqlite3* db = nullptr;
    sqlite3_open((directDir.path() + '/' + DataFileName()).toUtf8().constData(), &db);
    // This setting belongs to the connection and is not stored in the file, so it is made on this
    // handle before timing.
    bench::runRaw(db, "PRAGMA synchronous=NORMAL");
    // Built once outside the timing, so the direct side does not pay for the line calculation.
    const SaleSaveInput prepared = buildBill(emptyLines, lines);
    int direct = 0;
    const double raw = bench::timeMs(repeats, [&] { directBill(db, prepared, ++direct); });
    sqlite3_close(db);

    // Reported against the same raw time as the full save: with 20 ms raw, 30 ms in all and 6 ms
    // building give ratios of 1.5 and 0.3.
    const double building = bench::timeMs(repeats, [&] {
        const SaveRequest request = BuildSaleSavePackage(buildBill(emptyLines, lines));
        if (request.detailBlocks.isEmpty())
            std::exit(1);
    });

    std::printf("a receivable bill of %d lines, median of %d\n", lines, repeats);
    bench::report("build (calculation, check, request) and save", engine, raw, "sqlite3");
    bench::report("  of which the build alone", building, raw, "sqlite3");
    return 0;
}
