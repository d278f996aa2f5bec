// The two pickers over a large data file: a page of the batch product picker over many products
// and the open-bill picker's list of a partner with many open bills, each measured side by side
// with the same statements run straight through sqlite3, and printed as times and ratios.
//
// Usage: BillPickersBench [records=100000]  (that many products and that many open bills)
#include "bench/BenchTiming.h"
#include "bills/Clt_GoodsSel1Model.h"
#include "bills/SS_SelBill1Model.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace arap;
using namespace arap::bench;

namespace {

void fill(const QString& file, int records) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
               "values(1,'五金',-1,'01','01'),(2,'电料',-1,'02','02'),(3,'螺丝',1,'0101','0101')");
    db::Statement goods = c->prepare(
        "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,goodstypeid,unit_name,"
        "pprice,sprice,remark,useflag) values(?,?,?,?,?,?,?,?,?,?,?)");
    for (int g = 1; g <= records; ++g) {
        goods.reset();
        goods.bindAll({g, QString("产品%1").arg(g), QString("CP%1").arg(g),
                       QString("CP%1").arg(g, 6, 10, QChar('0')), QString("M%1").arg(g % 50),
                       1 + g % 3, "个", g % 997 * 0.5, g % 997 * 0.8, g % 10 == 0 ? "进口" : "",
                       g % 20 == 0 ? 1 : 0});
        goods.run();
    }
    c->execute("insert into aa_company(companyid,name) values(1,'大客户'),(2,'小客户')");
    db::Statement bill = c->prepare(
        "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,actdate,"
        "op_name,t_amt,j_y_amt,j_w_amt,p_w_amt,m_remark) values(?,?,0,0,?,?,?,'张三',?,0,?,?,?)");
    // Partner 1 holds `records` open bills; partner 2 a few, so the partner condition matters.
    for (int b = 1; b <= records + 1000; ++b) {
        const QString date = QDate(2024, 1, 1).addDays(b % 700).toString(Qt::ISODate);
        bill.reset();
        bill.bindAll({b, QString("YS-%1").arg(b, 8, 10, QChar('0')), b <= records ? 1 : 2, date,
                      date, 100.0 + b % 50, 100.0 + b % 50, 100.0 + b % 50, b % 7 ? "" : "加急"});
        bill.run();
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    fill(file, records);
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);
    const int repeats = 7;
    const int pageSize = 30;
    MemTable rows;

    std::printf("%d products\n", records);
    Clt_GoodsSel1Model goods(0);
    const ListKind& kind = goods.List.kind();
    const auto page = [&](const char* what, const QString& level) {
        const MasterListModel::LoadRequest request = goods.loadRequest(level, pageSize);
        const double ours =
            timeMs(repeats, [&] { MasterListModel::loadPage(kind, request, rows); });
        const PagedStatements s =
            BuildPagedStatements(1, kind.source, kind.fields, kind.order, request.where.text);
        const int offset = (request.page - 1) * pageSize;
        const double reference = timeMs(repeats, [&] {
            runRaw(raw, s.count, request.where.params);
            runRaw(raw, s.page + QString(" limit %1 offset %2").arg(pageSize).arg(offset),
                   request.where.params);
        });
        std::printf("  %d rows on show\n", rows.rowCount());
        report(what, ours, reference, "raw sqlite3");
    };
    page("product picker: first page + count", QString());
    goods.List.Paging.PageNo = records / pageSize / 2;
    goods.List.Paging.FetchMode = 1;
    page("product picker: middle page + count", QString());
    goods.List.Paging.first();
    page("product picker: category 五金, first page", QStringLiteral("01"));
    goods.search(QStringLiteral("产品1234"));
    page("product picker: search, first page", QString());

    std::printf("%d open bills of one partner\n", records);
    const auto bills = [&](const char* what, SS_SelBill1Model& model) {
        const SqlCondition condition = model.queryCondition();
        const double ours = timeMs(repeats, [&] { SS_SelBill1Model::loadBills(condition, rows); });
        const QString statement =
            BuildSelectText(QStringLiteral("ss_sale a"), condition.text,
                            QStringLiteral("saleid asc"), QStringLiteral("*"));
        const double reference = timeMs(repeats, [&] { runRaw(raw, statement, condition.params); });
        std::printf("  %d rows on show\n", rows.rowCount());
        report(what, ours, reference, "raw sqlite3");
    };
    SS_SelBill1Model receipt(1, 0, 0);
    bills("open-bill picker: every open bill", receipt);
    receipt.search(QStringLiteral("加急"), BillDateColumn::ActDate, QDate(2024, 3, 1),
                   QDate(2024, 6, 30));
    bills("open-bill picker: keyword and dates", receipt);
    sqlite3_close(raw);
    return 0;
}
