// The bill drill-down list of one partner's receivable ledger (100,000 bills of that partner)
// and the monthly chart's year (1,000,000 bills), each measured side by side with the same
// statement and values run straight through sqlite3, and printed as times and ratios.
//
// Usage: DetailListBench [bills=1000000] [partnerBills=100000]
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/RE_SaleDetail9Model.h"
#include "reports/ReportFrameModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace arap;
using namespace arap::bench;

namespace {

// The fill's dates, the fixed clock and the list's date range all count from this day, so the
// figures don't depend on when the benchmark runs.
const QDate Today(2026, 12, 16);

/// Bills over three years, made by the database itself: partner 1 holds `partnerBills` of
/// them, the rest spread over 999 partners; receipts and invoices a quarter of the bills each.
void fill(const QString& file, int bills, int partnerBills) {
    auto c = db::Connection::openFile(file);
    // The count is the first placeholder, so each parameter list below begins with it. The row i=1
    // comes before the test, so even a count of 0 yields one row.
    const QString series =
        QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) ");
    // 1080 days back is 2024-01-01. The offsets run from 0 to 1084, so the last bills fall on
    // 2026-12-20, four days after Today.
    const QVariantList first{Today.addDays(-1080).toString("yyyy-MM-dd")};
    // Ids 1 to 1000 cover every partner number the inserts below compute.
    c->execute(series + "insert into aa_company(companyid,name,tablecode,khflag,useflag) "
                        "select i,'单位'||i,printf('KH%05d',i),1,0 from n",
               {1000});
    // Parameters bind in text order: the count, partner 1's share, then the first day for each of
    // the three dates. 7919 shares no factor with 999, so the other bills spread evenly over
    // partners 2 to 1000. The paid part is at most 99 and the total at least 100, so something
    // stays open: bill 1 has 137 = 13 + 124.
    c->execute(series +
                   "insert into ss_sale(saleid,companyid,billtype,billstate,billdate,actdate,"
                   "limitdate,t_amt,j_y_amt,j_w_amt) select i,"
                   "case when i<=? then 1 else 2+(i*7919)%999 end,(i*31)%2,"
                   "case when i%20=0 then 2 else 0 end,date(?,'+'||((i*104729)%1085)||' days'),"
                   "date(?,'+'||((i*104729)%1085)||' days'),"
                   "date(?,'+'||((i*104729)%1085+30)||' days'),100+(i*37)%9000,(i*13)%100,"
                   "100+(i*37)%9000-(i*13)%100 from n",
               QVariantList{bills, partnerBills} + first + first + first);
    // A table name can't be bound, so arg() puts it in. It replaces only the lowest-numbered
    // marker, %1; %1000 and %1085 read as marker 10 plus digits and stay remainders. A second
    // arg() would corrupt the SQL.
    for (const char* table : {"ss_charge", "ss_invoice"})
        c->execute(series + QStringLiteral("insert into %1(companyid,billtype,billstate,billdate,"
                                           "actdate,t_amt,y_amt) select 1+(i*7)%1000,i%2,0,"
                                           "date(?,'+'||((i*613)%1085)||' days'),"
                                           "date(?,'+'||((i*613)%1085)||' days'),500,"
                                           "case when i%4=0 then 100 else 0 end from n")
                                .arg(QLatin1String(table)),
                   QVariantList{bills / 4} + first + first);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int partnerBills = argc > 2 ? std::atoi(argv[2]) : 100000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        fill(path, bills, partnerBills);
        return QString("%1 bills (%2 of partner 1), %3 receipts and %3 invoices")
            .arg(bills)
            .arg(partnerBills)
            .arg(bills / 4);
    });
    if (file.isEmpty())
        return 1;
    // Declared after dir, so it is destroyed before the temporary folder is removed.
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);

    // The range opens 20 days before the oldest bill.
    DetailListRequest request{
        .mode = 0,
        .conditions = {.dateColumn = "actdate", .firstDay = Today.addDays(-1100), .lastDay = Today},
        .partnerId = 1};
    const DetailListMembers members = DetailListMembersOf(request);
    // Built from the same members as the timed query, so both sides get the same conditions and
    // values.
    const DetailListStatement list = DetailStatement(members, Today);
    MemTable rows;
    MeasureAgainstRaw(
        "receivable ledger list of one partner", 3, raw,
        [&] { RunListQuery(members, Today, rows); }, list.text(), list.params, rows);

    // 2025 lies wholly inside the filled dates.
    const MonthlyChartRequest chart{.year = 2025, .dateType = 1};
    const ChartStatementText year = ChartStatement(chart);
    const double chartOurs = timeMs(3, [&] { QueryMonth(chart); });
    const double chartReference = timeMs(3, [&] { runRaw(raw, year.sql, year.params); });
    report("monthly chart, one year", chartOurs, chartReference, "raw sqlite3");
    sqlite3_close(raw);
    return 0;
}
