// Prepares the print of one receivable bill of many lines with the factory template (style
// row, selects, expressions, page layout, log row and count) and compares it with the two raw
// selects of the same master row and lines straight through sqlite3; then the same for one
// combined report of many small bills. Prints the medians and their ratios.
//
// Usage: BillPrintBench [lines=1000] [repeats=15] [bills=500]
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"
#include "printing/BillPrinting.h"
#include "printing/PrintColumns.h"

#include <QGuiApplication>
#include <optional>

using namespace arap;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;
    const int bills = argc > 3 ? std::atoi(argv[3]) : 500;
    const int billLines = 5; // lines of each bill of the combined report
    QTemporaryDir dir;
    std::optional<TClt_DM1> dataModule; // the connection definitions, once the globals are set
    const QString file = bench::MakeFilledFolder(dir, [&](const QString&) {
        dataModule.emplace();
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        c.execute("insert into ss_sale(saleid,billcode,billtype,printqty,t_amt) "
                  "values(1,'YS001',0,0,?)",
                  {2.5 * lines});
        for (int i = 1; i <= lines; ++i)
            c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt) "
                      "values(?,1,?,?,2,1.25,2.5)",
                      {i, QStringLiteral("P%1").arg(i), QStringLiteral("产品%1").arg(i)});
        for (int b = 0; b < bills; ++b) {
            const int key = 2 + b;
            c.execute("insert into ss_sale(saleid,billcode,billtype,printqty,t_amt) "
                      "values(?,?,0,0,?)",
                      {key, QStringLiteral("YS%1").arg(key, 4, 10, QLatin1Char('0')),
                       2.5 * billLines});
            for (int i = 0; i < billLines; ++i)
                c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,"
                          "amt) values(?,?,?,?,2,1.25,2.5)",
                          {lines + 1 + b * billLines + i, key, QStringLiteral("P%1").arg(i),
                           QStringLiteral("产品%1").arg(i)});
        }
        c.execute("insert into pr_printcfg(printcfgid,stylename,MydefineName,PrintFile,flag) "
                  "values(900,'标准','应收单','ss_sale_s1.fr3',0)");
        tx.commit();
        return QStringLiteral("one bill of %1 lines and %2 bills of %3 lines")
            .arg(lines)
            .arg(bills)
            .arg(billLines);
    });
    if (file.isEmpty())
        return 1;
    if (!dataModule) // the fill came from an earlier run
        dataModule.emplace();
    BuildPrintColumnLists();
    db::Connection connection(PoolDataDef);
    const BillPrintSession session{dir.path(), QStringLiteral("禾朗公司"), QStringLiteral("管理员")};
    const double ours = bench::timeMs(repeats, [&] {
        PrepareBillPrint(connection, {.billKey = 1, .printcfgid = 900}, session);
    });
    sqlite3* raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    db::registerAccessFunctions(raw);
    const auto rawSelects = [&](int key) {
        bench::runRaw(raw, "select " + PrintSaleFields + " from " + SaleView.from +
                               " where a.saleid=?", {key});
        bench::runRaw(raw, "select " + PrintSaleDetailFields +
                               " from ss_saledetail a where a.saleid=? order by a.saledetailid",
                      {key});
    };
    const double reference = bench::timeMs(repeats, [&] { rawSelects(1); });
    bench::report("prepare a bill print", ours, reference, "raw selects");

    CombinedBillPrintJob combined;
    combined.printcfgid = 900;
    for (int b = 0; b < bills; ++b)
        combined.billKeys << 2 + b;
    const int combinedRepeats = std::max(1, repeats / 5);
    const double oursCombined = bench::timeMs(combinedRepeats, [&] {
        PrepareCombinedBillReport(connection, combined, session);
    });
    const double referenceCombined = bench::timeMs(combinedRepeats, [&] {
        for (const qint64 key : combined.billKeys)
            rawSelects(int(key));
    });
    sqlite3_close(raw);
    const QByteArray what = QStringLiteral("prepare a combined report of %1 bills").arg(bills).toUtf8();
    bench::report(what.constData(), oursCombined, referenceCombined, "raw selects");
    return 0;
}
