// The receivable query over a large data file: the bill list's first page of "全部" and of
// "本月", the last page, a fuzzy search and a bill-number search, and the lines of one bill,
// each measured side by side with the same statements run straight through sqlite3, and
// printed as times and ratios.
//
// Usage: BillQueryBench [bills=1000000]
#include "app/Globals.h"
#include "app/PagedSelect.h"
#include "bench/BenchTiming.h"
#include "bills/BillQueryModel.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace arap;
using namespace arap::bench;

namespace {

const QDate Today(2026, 12, 16);

void fill(const QString& file, int bills) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_company(companyid,name,namecode) values(1,'华东五金','HDWJ'),"
               "(2,'南方电料','NFDL'),(3,'北方建材','BFJC')");
    db::Statement bill = c->prepare(
        "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,actdate,"
        "limitdate,op_name,t_amt,j_y_amt,j_w_amt,p_w_amt,m_remark) "
        "values(?,?,?,?,?,?,?,?,'张三',?,0,?,?,?)");
    db::Statement line = c->prepare(
        "insert into ss_saledetail(saledetailid,saleid,name,qty,price,amt) values(?,?,?,?,?,?)");
    for (int b = 1; b <= bills; ++b) {
        // Dates spread over about three years up to today, newest keys last.
        const QDate day = Today.addDays(-((bills - b) * 1100LL / bills));
        const QString date = day.toString(Qt::ISODate);
        bill.reset();
        bill.bindAll({b, QString("YS-%1").arg(b, 8, 10, QChar('0')), b % 4 == 0 ? 1 : 0,
                      b % 50 == 0 ? 2 : 0, 1 + b % 3, date, date,
                      b % 3 ? day.addDays(30).toString(Qt::ISODate) : QVariant(), 100.0 + b % 50,
                      100.0 + b % 50, 100.0 + b % 50, b % 7 ? "" : "加急"});
        bill.run();
        if (b % 100 == 0 || b == bills)
            for (int l = 0; l < 3; ++l) {
                line.reset();
                line.bindAll({b * 3 + l, b, QString("产品%1").arg(l), 2, 10.5, 21});
                line.run();
            }
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    fill(file, bills);
    TClt_DM1 dm;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::registerAccessFunctions(raw);
    const int repeats = 5;
    const int pageSize = 30;
    MemTable rows;
    std::printf("%d bills\n", bills);

    const auto page = [&](const char* what, int node, const SqlCondition& search, int pageNo) {
        const MasterLoadRequest request{1, pageNo, pageSize,
                                        BuildMasterCondition({search, node, 1, 0, Today})};
        SelectTotals totals;
        const double ours = timeMs(repeats, [&] { totals = LoadMasterPage(request, rows); });
        const PagedStatements s =
            BuildPagedStatements(1, SaleView.from, SaleView.fields, QStringLiteral("saleid desc"),
                                 request.condition.text);
        const int offset = (pageNo - 1) * pageSize;
        const double reference = timeMs(repeats, [&] {
            runRaw(raw, s.count, request.condition.params);
            runRaw(raw, s.page + QString(" limit %1 offset %2").arg(pageSize).arg(offset),
                   request.condition.params);
        });
        std::printf("  %d of %d rows, %d pages\n", rows.rowCount(), totals.recordTotal,
                    totals.pageCount);
        report(what, ours, reference, "raw sqlite3");
        return totals;
    };
    const SqlCondition none{QStringLiteral("1=1"), {}};
    const SelectTotals all = page("全部: first page + count", QueryDateNode::All, none, 1);
    page("本月: first page + count", QueryDateNode::ThisMonth, none, 1);
    page("全部: 尾页 + count", QueryDateNode::All, none, all.pageCount);
    page("模糊查询 加急, 全部: first page", QueryDateNode::All,
         *searchModeCondition(0, QStringLiteral("加急")), 1);
    page("按单据编号查询 0099, 全部: first page", QueryDateNode::All,
         *searchModeCondition(1, QStringLiteral("0099")), 1);

    const QString fields = QStringLiteral("saleid,saledetailid,name,qty,price,amt");
    const qint64 id = bills - bills % 100;
    const double ours = timeMs(repeats, [&] { LoadDetailLines(id, fields, rows); });
    const double reference = timeMs(repeats, [&] {
        runRaw(raw,
               "select " + fields +
                   " from ss_saledetail a where saleid=? order by saledetailid asc",
               {id});
    });
    std::printf("  %d lines\n", rows.rowCount());
    report("lines of one bill", ours, reference, "raw sqlite3");
    sqlite3_close(raw);
    return 0;
}
