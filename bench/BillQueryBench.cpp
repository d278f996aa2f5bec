// The bill queries over a large data file, each step measured side by side with the same
// statements run straight through sqlite3 and printed as times and ratios. The receivable
// query: the first page of "全部" and of "本月", the last page, a fuzzy search, a bill-number
// search and the lines of one bill. The receipt query and the invoice query: the first page of
// "全部", a fuzzy search, the offset-bill search and the offset lines of one bill.
//
// Usage: BillQueryBench [bills=1000000]   (that many bills, receipts and invoices each)
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "bills/BillQueryModel.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace arap;
using namespace arap::bench;

namespace {

// The fill's newest dates, the fixed clock and the date passed to the query condition all come
// from this one value, so "本月" finds rows whatever day the bench is run.
const QDate Today(2026, 12, 16);

// Writes everything in one transaction, so SQLite does not commit row by row, and reuses each
// prepared statement with reset, bindAll and run. The moduli below decide which rows the searches
// in main can find.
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
    // Keys start at 1. With 1,000,000 bills, bill 1 falls 999999 * 1100 / 1000000 = 1099 days
    // before Today and the last bill on Today itself; the long long factor keeps the product from
    // overflowing an int at larger counts.
    for (int b = 1; b <= bills; ++b) {
        // Dates spread over about three years up to today, newest keys last.
        const QDate day = Today.addDays(-((bills - b) * 1100LL / bills));
        const QString date = day.toString(Qt::ISODate);
        bill.reset();
        // Every fourth bill has billtype 1, every fiftieth billstate 2, and every third a null
        // limitdate. Every seventh carries 加急, the keyword searched for in main, so about 14% of
        // the bills hold it.
        bill.bindAll({b, QString("YS-%1").arg(b, 8, 10, QChar('0')), b % 4 == 0 ? 1 : 0,
                      b % 50 == 0 ? 2 : 0, 1 + b % 3, date, date,
                      b % 3 ? day.addDays(30).toString(Qt::ISODate) : QVariant(), 100.0 + b % 50,
                      100.0 + b % 50, 100.0 + b % 50, b % 7 ? "" : "加急"});
        bill.run();
        // Only every hundredth bill and the last one get lines, which keeps the fill short; main
        // has to ask for the lines of such a bill.
        if (b % 100 == 0 || b == bills)
            for (int l = 0; l < 3; ++l) {
                line.reset();
                // b * 3 + l stays unique because l is below 3: bill 100 takes 300 to 302, and bill
                // 101, if it is the last, 303 to 305.
                line.bindAll({b * 3 + l, b, QString("产品%1").arg(l), 2, 10.5, 21});
                line.run();
            }
    }
    // Receipts and invoices, every tenth with two offset lines citing the bills above.
    for (const BillQueryProfile* p : {&ChargeQueryProfileOf(0), &InvoiceQueryProfileOf(0)}) {
        // Table and key names come from the profile, so one loop fills both the receipts and the
        // invoices.
        db::Statement offsetBill = c->prepare(
            "insert into " + p->masterTable + "(" + p->masterKey +
            ",billcode,billtype,billstate,companyid,billdate,actdate,op_name,t_amt,h_amt,y_amt,"
            "m_remark) values(?,?,?,?,?,?,?,'张三',?,?,0,?)");
        db::Statement offsetLine =
            c->prepare("insert into " + p->detailTable + "(" + p->detailKey + "," + p->masterKey +
                       ",saleid,d_amt) values(?,?,?,10)");
        for (int b = 1; b <= bills; ++b) {
            const QString date =
                Today.addDays(-((bills - b) * 1100LL / bills)).toString(Qt::ISODate);
            offsetBill.reset();
            offsetBill.bindAll({b, QString("D-%1").arg(b, 8, 10, QChar('0')), b % 4 == 0 ? 1 : 0,
                                b % 50 == 0 ? 2 : 0, 1 + b % 3, date, date, 100.0 + b % 50,
                                100.0 + b % 50, b % 7 ? "" : "加急"});
            offsetBill.run();
            // The b % 10 test sits in the loop condition, so other bills run no turn at all.
            for (int l = 0; b % 10 == 0 && l < 2; ++l) {
                offsetLine.reset();
                // The modulo keeps the cited saleid within 1 to bills. Receipt 10 cites bills 2
                // and 9; bill 1234 is cited by receipts 12330 (l = 0) and 12260 (l = 1), which
                // gives the offset-bill search in main something to find.
                offsetLine.bindAll({b * 2 + l, b, 1 + (b / 10 + l * 7) % bills});
                offsetLine.run();
            }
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
    // The returned text describes the data. The fill can be left over from an earlier run, as
    // BillPrintBench notes, so nothing after this may count on the lambda having run.
    const QString file = MakeFilledFolder(dir, [bills](const QString& path) {
        fill(path, bills);
        return QString("%1 bills").arg(bills);
    });
    if (file.isEmpty())
        return 1;
    // Holds the connection definitions, so it is made only after the folder is ready.
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);
    const int repeats = 5;
    const int pageSize = 30;
    MemTable rows;

    // Times LoadMasterPage, then the count and page statements with the same condition text and
    // parameters, so both sides filter alike. Returns the totals so that a caller can ask for the
    // last page.
    const auto page = [&](const BillQueryProfile& p, const char* what, int node,
                          const SqlCondition& search, int pageNo) {
        const MasterLoadRequest request{1, pageNo, pageSize,
                                        BuildMasterCondition({search, node, 1, 0, Today})};
        SelectTotals totals;
        const double ours = timeMs(repeats, [&] { totals = LoadMasterPage(p, request, rows); });
        const PagedStatements s = BuildPagedStatements(1, p.masterView->from, p.masterView->fields,
                                                       p.masterOrder, request.condition.text);
        // Pages count from 1: page 3 starts at offset 60.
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
    const auto lines = [&](const BillQueryProfile& p, const char* what, qint64 id,
                           const QString& fields) {
        const double ours = timeMs(repeats, [&] { LoadDetailLines(p, id, fields, rows); });
        // The where clause names the key as a.<key>, so a plain table needs the alias a too.
        const QString from =
            p.detailView ? p.detailView->from : p.detailTable + QStringLiteral(" a");
        const double reference = timeMs(repeats, [&] {
            runRaw(raw,
                   "select " + fields + " from " + from + " where a." + p.masterKey +
                       "=? order by " + p.detailOrder,
                   {id});
        });
        std::printf("  %d lines\n", rows.rowCount());
        report(what, ours, reference, "raw sqlite3");
    };
    // A condition that is true for each row and has no parameters, for pages without a search.
    const SqlCondition none{QStringLiteral("1=1"), {}};
    const BillQueryProfile& sale = BillQueryProfileOf(0);
    std::printf("%s\n", qPrintable(sale.caption));
    // Its page count is needed for the 尾页 step below, so this one runs first.
    const SelectTotals all = page(sale, "全部: first page + count", QueryDateNode::All, none, 1);
    page(sale, "本月: first page + count", QueryDateNode::ThisMonth, none, 1);
    page(sale, "全部: 尾页 + count", QueryDateNode::All, none, all.pageCount);
    page(sale, "模糊查询 加急, 全部: first page", QueryDateNode::All,
         *searchModeCondition(QuerySearchModes(), 0, QStringLiteral("加急")), 1);
    page(sale, "按单据编号查询 0099, 全部: first page", QueryDateNode::All,
         *searchModeCondition(QuerySearchModes(), 1, QStringLiteral("0099")), 1);
    // Rounds down to a multiple of 100, a bill that fill gave lines: 1,050 bills give bill 1000.
    lines(sale, "lines of one bill", bills - bills % 100,
          QStringLiteral("saleid,saledetailid,name,qty,price,amt"));

    for (const BillQueryProfile* p : {&ChargeQueryProfileOf(0), &InvoiceQueryProfileOf(0)}) {
        std::printf("%s\n", qPrintable(p->caption));
        const QVector<QuerySearchMode>& modes = p->searchModes();
        page(*p, "全部: first page + count", QueryDateNode::All, none, 1);
        page(*p, "模糊查询 加急, 全部: first page", QueryDateNode::All,
             *searchModeCondition(modes, 0, QStringLiteral("加急")), 1);
        // The offset-bill mode is taken by its place from the end of the list, so adding a mode
        // after it would change which search is timed.
        page(*p, "按冲抵单号查询 00001234, 全部: first page", QueryDateNode::All,
             *searchModeCondition(modes, modes.size() - 2, QStringLiteral("00001234")), 1);
        // Rounds down to a multiple of ten, the rows with offset lines. Both profiles need a
        // detailView here, since its fields are read directly.
        lines(*p, "offset lines of one bill", bills - bills % 10, p->detailView->fields);
    }
    // The lambdas above use raw by reference, so it is closed after their last call.
    sqlite3_close(raw);
    return 0;
}
