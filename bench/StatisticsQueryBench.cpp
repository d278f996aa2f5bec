// The statistics by settlement account, business item and staff over a large data file: each
// kind's query step measured side by side with the same statement and values run straight
// through sqlite3 (with the program's SQL functions registered), printed as times and ratios.
//
// Usage: StatisticsQueryBench [bills=1000000]
#include "bench/BenchFolder.h"
#include "bench/ReportBench.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail3Model.h"
#include "reports/RE_SaleDetail4Model.h"
#include "reports/RE_SaleDetail5Model.h"
#include "reports/ReportFrameModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace arap;
using namespace arap::bench;

namespace {

// A fixed day, so that the filled dates and the "this year" range are the same on every run.
const QDate Today(2026, 12, 16);

/// Twenty accounts, forty items and two hundred staff; bills, and a quarter as many receipts
/// and payments and invoices, naming them (now and then in another case) over three years.
void fill(const QString& file, int bills) {
    // One transaction spans the whole fill; a commit for each of the million and more inserts
    // would take far longer.
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    for (int i = 1; i <= 20; ++i)
        c->execute("insert into aa_chargeaccount(name,qc_amt,useflag) values(?,?,?)",
                   {QString("账户%1").arg(i), 100.0 * i, i % 10 == 0 ? 1 : 0});
    for (int i = 1; i <= 40; ++i)
        c->execute("insert into aa_chargeitem(name,useflag) values(?,?)",
                   {QString("Item%1").arg(i), i % 15 == 0 ? 1 : 0});
    for (int i = 1; i <= 10; ++i)
        c->execute("insert into aa_department(name) values(?)", {QString("部门%1").arg(i)});
    // The flags vary with the number: every second, every third and three in four of the staff
    // carry zg_flag, kj_flag and ywy_flag, while loginflag and jbr_flag are 1 for everyone.
    for (int i = 1; i <= 200; ++i)
        c->execute("insert into aa_staff(tablecode,name,department_name,loginflag,zg_flag,"
                   "kj_flag,jbr_flag,ywy_flag) values(?,?,?,1,?,?,1,?)",
                   {QString("Y%1").arg(i, 4, 10, QChar('0')), QString("Staff%1").arg(i),
                    QString("部门%1").arg(1 + i % 10), i % 2, i % 3 == 0 ? 1 : 0, i % 4 ? 1 : 0});
    quint32 seed = 4242;
    // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The shift
    // drops the low bits, which repeat quickly: unshifted, next() % 2 would simply alternate. The
    // seed is constant and braced lists evaluate left to right, so every run fills the same rows;
    // adding or moving a draw changes all the rows after it.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    // Takes two draws, one for the name and one for its case: about one name in seven comes out as
    // STAFF17 instead of Staff17, so matching has to ignore case to count it.
    const auto staff = [&] {
        const QString name = QString("Staff%1").arg(1 + next() % 200);
        return next() % 7 == 0 ? name.toUpper() : name;
    };
    // 1080 days back is 2024-01-01. The draws below add 0 to 1084 days, so a few rows fall up to
    // four days after Today, beyond the end of the "this year" range.
    const QDate first = Today.addDays(-1080);
    // Five columns, matched by five staff() calls in both inserts below; a column added here needs
    // another placeholder and another call in each.
    const QString roles = "op_name,zg_name,kj_name,jbr_name,ywy_name";
    db::Statement sale =
        c->prepare("insert into ss_sale(billtype,billstate,billdate,actdate,ywxm_name," + roles +
                   ",t_amt,j_y_amt,j_w_amt,p_w_amt,l_t_amt,a_t_amt,x_y_amt) "
                   "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 1; i <= bills; ++i) {
        const QString day = first.addDays(int(next() % 1085)).toString("yyyy-MM-dd");
        const double total = 100 + next() % 9000;
        sale.reset();
        // Names run to 45 while only 40 items exist, so some bills name an item that aa_chargeitem
        // lacks, and one in nine is written in lower case. One bill in twenty gets state 2. A
        // total of 1000 is stored as 500 settled and 500 open.
        sale.bindAll({int(next() % 2), next() % 20 == 0 ? 2 : 0, day, day,
                      QString(next() % 9 == 0 ? "item%1" : "Item%1").arg(1 + next() % 45), staff(),
                      staff(), staff(), staff(), staff(), total, total / 2, total / 2, total / 3,
                      next() % 9 == 0 ? 5.0 : 0.0, next() % 11 == 0 ? 3.0 : 0.0,
                      next() % 7 == 0 ? 2.0 : 0.0});
        sale.run();
    }
    for (const char* table : {"ss_charge", "ss_invoice"}) {
        // Invoices carry no settlement account: their account column stays out.
        const bool charge = QLatin1String(table) == "ss_charge";
        // The account column and its placeholder are added at the end for ss_charge only, giving
        // 13 values against 12 for ss_invoice, so the account can simply be appended to the list.
        db::Statement doc =
            c->prepare(QString("insert into %1(billtype,billstate,billdate,"
                               "actdate,%2,t_amt,h_amt,y_amt%3) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?%4)")
                           .arg(table, roles, charge ? ",jszh_name" : "", charge ? ",?" : ""));
        for (int i = 1; i <= bills / 4; ++i) {
            const QString day = first.addDays(int(next() % 1085)).toString("yyyy-MM-dd");
            const double total = 100 + next() % 9000;
            QVariantList values{int(next() % 2),
                                next() % 20 == 0 ? 2 : 0,
                                day,
                                day,
                                staff(),
                                staff(),
                                staff(),
                                staff(),
                                staff(),
                                total,
                                total / 2,
                                total / 2};
            if (charge)
                values << QString("账户%1").arg(1 + next() % 22);
            doc.reset();
            doc.bindAll(values);
            doc.run();
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0, which leaves the documents empty but still fills the
    // accounts, items, departments and staff.
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        fill(path, bills);
        return QString("%1 bills, %2 receipts/payments and %2 invoices").arg(bills).arg(bills / 4);
    });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);

    const ReportConditions year{
        .dateColumn = "actdate", .firstDay = QDate(2026, 1, 1), .lastDay = Today};
    // Both labels decay to const char*, so the two pairs share one type and can stand in the same
    // list.
    for (const auto& [label, c] :
         {std::pair{"this year", year}, std::pair{"all dates", ReportConditions{}}}) {
        std::printf("%s\n", label);
        MeasureReportQuery("settlement accounts", raw, RE_SaleDetail3Model::Kind(),
                           RE_SaleDetail3Model::StatisticsStatement(c), NameOrder, c, Today);
        MeasureReportQuery("business items", raw, RE_SaleDetail4Model::Kind(),
                           RE_SaleDetail4Model::StatisticsStatement(c), NameOrder, c, Today);
        // A copy, because c is const and the role belongs to this one report. The same copy builds
        // the statement and goes to the measurement, so both sides work under the same conditions.
        ReportConditions staff = c;
        staff.extras.insert("role", 4);
        MeasureReportQuery("staff as salesman", raw, RE_SaleDetail5Model::Kind(),
                           RE_SaleDetail5Model::StatisticsStatement(staff), "a.tablecode asc",
                           staff, Today);
    }
    // Closed by hand before the return, as the temporary folder is removed when main's locals go.
    sqlite3_close(raw);
    return 0;
}
