// Rebuilding a receipt's offset lines after a partner pick, for a partner with many open bills,
// side by side with the select of those bills run straight through sqlite3, printed as times and
// their ratio.
//
// Usage: OffsetLinesBench [bills=10000]  (that many open bills of the partner)
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "bills/OffsetBillModel.h"
#include "bills/SS_SelBill1Model.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"

#include <QCoreApplication>

using namespace arap;
using namespace arap::bench;

namespace {

QString fill(const QString& file, int bills) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_company(companyid,name,khflag) values(1,'大客户',1),(2,'小客户',1)");
    db::Statement bill = c->prepare(
        "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,actdate,"
        "op_name,t_amt,j_y_amt,j_w_amt,m_remark) values(?,?,0,0,?,?,?,'张三',?,0,?,?)");
    // Partner 1 holds `bills` open bills; partner 2 a thousand, so the partner condition matters.
    for (int b = 1; b <= bills + 1000; ++b) {
        const QString date = QDate(2024, 1, 1).addDays(b % 700).toString(Qt::ISODate);
        bill.reset();
        bill.bindAll({b, QString("YS-%1").arg(b, 8, 10, QChar('0')), b <= bills ? 1 : 2, date, date,
                      100.0 + b % 50, 100.0 + b % 50, b % 7 ? "" : "加急"});
        bill.run();
    }
    tx.commit();
    return QString("%1 open bills of one partner").arg(bills);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString file =
        MakeFilledFolder(dir, [bills](const QString& f) { return fill(f, bills); });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);
    const int repeats = 7;

    MemTable lines = ReadOffsetLines(0);
    const double ours = timeMs(repeats, [&] { RebuildOffsetLines(lines, 1, 0, false, {}); });
    const SqlCondition condition = SS_SelBill1Model(1, 0, 0).queryCondition();
    const QString statement = BuildSelectText(QStringLiteral("ss_sale a"), condition.text,
                                              QStringLiteral("saleid asc"), QStringLiteral("*"));
    const double reference = timeMs(repeats, [&] { runRaw(raw, statement, condition.params); });
    std::printf("  %d offset lines\n", lines.rowCount());
    report("offset lines rebuilt after a partner pick", ours, reference, "raw sqlite3");
    sqlite3_close(raw);
    return 0;
}
