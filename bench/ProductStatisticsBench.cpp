// The product summary over a million lines of ten thousand products, and a product detail of
// about a hundred thousand lines: each query step measured side by side with the same statement
// and values run straight through sqlite3, printed as times and ratios.
//
// Usage: ProductStatisticsBench [lines=1000000]
#include "bench/BenchFolder.h"
#include "bench/ReportBench.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail11Model.h"
#include "reports/RE_SaleDetail6Model.h"
#include "reports/ReportFrameModel.h"
#include "reports/StatisticsReportKinds.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace arap;
using namespace arap::bench;

namespace {

const QDate Today(2026, 12, 16);

/// Ten thousand products in twenty categories, bills of four lines each over three years.
void fill(const QString& file, int lines) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    for (int i = 1; i <= 20; ++i)
        c->execute("insert into aa_goodstype(goodstypeid,name) values(?,?)",
                   {i, QString("类别%1").arg(i)});
    for (int i = 1; i <= 50; ++i)
        c->execute("insert into aa_company(companyid,name) values(?,?)",
                   {i, QString("单位%1").arg(i)});
    for (int i = 1; i <= 10000; ++i)
        c->execute("insert into aa_goods(goodsid,tablecode,name,goodstypeid,useflag) "
                   "values(?,?,?,?,?)",
                   {i, QString("P%1").arg(i, 6, 10, QChar('0')), QString("产品%1").arg(i),
                    1 + i % 20, i % 50 == 0 ? 1 : 0});
    quint32 seed = 77;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const QDate first = Today.addDays(-1080);
    db::Statement sale = c->prepare("insert into ss_sale(saleid,companyid,billtype,billstate,"
                                    "billdate,actdate) values(?,?,?,?,?,?)");
    db::Statement line = c->prepare("insert into ss_saledetail(saleid,goodsid,tablecode,name,qty,"
                                    "amt,lossqty,lossamt,abqty,abamt) "
                                    "values(?,?,?,?,?,?,?,?,?,?)");
    for (int bill = 1; bill <= lines / 4; ++bill) {
        const QString day = first.addDays(int(next() % 1085)).toString("yyyy-MM-dd");
        sale.reset();
        sale.bindAll(
            {bill, int(1 + next() % 50), int(next() % 2), next() % 20 == 0 ? 1 : 0, day, day});
        sale.run();
        for (int l = 0; l < 4; ++l) {
            const int goods = int(1 + next() % 10000);
            line.reset();
            line.bindAll({bill, goods, QString("P%1").arg(goods, 6, 10, QChar('0')),
                          QString("产品%1").arg(goods), double(next() % 20), double(next() % 900),
                          0.0, 0.0, 1.0, 2.0});
            line.run();
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        fill(path, lines);
        return QString("%1 lines of 10000 products").arg(lines);
    });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);

    const ReportConditions all{};
    MeasureReportQuery("product summary, all dates", raw, RE_SaleDetail6Model::Kind(),
                       RE_SaleDetail6Model::BuildReportStatement(all), "a.tablecode asc", all,
                       Today);
    // About a tenth of three years of one bill type: some hundred thousand lines.
    const ReportConditions detail = WithBillType(
        {.dateColumn = "actdate", .firstDay = Today.addDays(-216), .lastDay = Today}, 0);
    MeasureReportQuery("product detail, 216 days", raw, RE_SaleDetail11Model::Kind(),
                       RE_SaleDetail11Model::ProductDetailStatement(detail), "a.actdate asc",
                       detail, Today);
    sqlite3_close(raw);
    return 0;
}
