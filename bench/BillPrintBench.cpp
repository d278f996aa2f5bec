// Prepares the print of one receivable bill of many lines with the factory template (style
// row, selects, expressions, page layout, log row and count) and compares it with the two raw
// selects of the same master row and lines straight through sqlite3; prints both medians and
// their ratio.
//
// Usage: BillPrintBench [lines=1000] [repeats=15]
#include "app/Globals.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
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
        c.execute("insert into pr_printcfg(printcfgid,stylename,MydefineName,PrintFile,flag) "
                  "values(900,'标准','应收单','ss_sale_s1.fr3',0)");
        tx.commit();
        return QStringLiteral("one bill of %1 lines").arg(lines);
    });
    if (file.isEmpty())
        return 1;
    BuildPrintColumnLists();
    db::Connection connection(PoolDataDef);
    const BillPrintSession session{dir.path(), QStringLiteral("禾朗公司"), QStringLiteral("管理员")};
    const double ours = bench::timeMs(repeats, [&] {
        PrepareBillPrint(connection, {.billKey = 1, .printcfgid = 900}, session);
    });
    sqlite3* raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    db::registerAccessFunctions(raw);
    const double reference = bench::timeMs(repeats, [&] {
        bench::runRaw(raw, "select " + PrintSaleFields + " from " + SaleView.from +
                               " where a.saleid=?", {1});
        bench::runRaw(raw, "select " + PrintSaleDetailFields +
                               " from ss_saledetail a where a.saleid=? order by a.saledetailid",
                      {1});
    });
    sqlite3_close(raw);
    bench::report("prepare a bill print", ours, reference, "raw selects");
    return 0;
}
