// The partner and product directories over a large data file: their first page, "全部" and a
// 模糊查询 search, each measured side by side with the same statements run straight through
// sqlite3, and printed as times and ratios.
//
// Usage: PartnerListBench [records=100000]  (that many partners and that many products)
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/MasterListModel.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>

using namespace arap;
using namespace arap::bench;

namespace {

/// Writes a directory's three categories and `count` rows made by `rowOf` in one transaction.
void fillDirectory(const QString& file, const char* categories, const char* insert, int count,
                   const std::function<QVariantList(int)>& rowOf) {
    auto c = db::Connection::openFile(file);
    // One transaction around the whole fill spares SQLite a commit of its own for each inserted
    // row, which would dominate the time at 100,000 rows.
    db::Transaction tx(*c);
    c->execute(categories);
    db::Statement st = c->prepare(insert);
    for (int n = 1; n <= count; ++n) {
        // SQLite takes new values for a statement that has run only after a reset, so this comes
        // before the bind.
        st.reset();
        // Values are bound by position: the list from rowOf must keep the order and number of the
        // insert's columns.
        st.bindAll(rowOf(n));
        st.run();
    }
    tx.commit();
}

void fill(const QString& file, int partners) {
    fillDirectory(
        file,
        "insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) "
        "values(1,'批发',-1,'01','01'),(2,'零售',-1,'02','02'),(3,'华东',1,'0101','0101')",
        "insert into aa_company(companyid,name,namecode,tablecode,companytypeid,linkman,phone,adr,"
        "bank_name,bank_no,tax_no,remark,useflag,khflag) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        partners, [](int p) -> QVariantList {
            // Each value derives from p alone, so every run stores the same rows. For p = 1234:
            // code KH001234, category 1 + 1 = 2, phone 0571-0008638, an empty remark and both
            // flags 0. The category stays within 1 to 3, the keys inserted above.
            return {p,
                    QString("单位%1贸易有限公司").arg(p),
                    QString("DW%1").arg(p),
                    QString("KH%1").arg(p, 6, 10, QChar('0')),
                    1 + p % 3,
                    QString("联系人%1").arg(p % 977),
                    QString("0571-%1").arg(p * 7 % 10000000, 7, 10, QChar('0')),
                    QString("某省某市某路%1号").arg(p % 3000),
                    "工商银行",
                    QString("6222%1").arg(p, 12, 10, QChar('0')),
                    QString("9133%1").arg(p, 14, 10, QChar('0')),
                    p % 10 == 0 ? "老客户" : "",
                    p % 20 == 0 ? 1 : 0,
                    p % 2};
        });
}

void fillGoods(const QString& file, int goods) {
    fillDirectory(
        file,
        "insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
        "values(1,'五金',-1,'01','01'),(2,'电料',-1,'02','02'),(3,'螺丝',1,'0101','0101')",
        "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,goodstypeid,unit_name,"
        "pprice,sprice,barcode,remark,useflag) values(?,?,?,?,?,?,?,?,?,?,?,?)",
        goods, [](int g) -> QVariantList {
            // For g = 1234 the remainder by 997 is 237, giving prices of 118.5 and 189.6; the
            // prices repeat every 997 products.
            return {g,
                    QString("产品%1").arg(g),
                    QString("CP%1").arg(g),
                    QString("CP%1").arg(g, 6, 10, QChar('0')),
                    QString("M%1").arg(g % 50),
                    1 + g % 3,
                    "个",
                    g % 997 * 0.5,
                    g % 997 * 0.8,
                    QString("69%1").arg(g, 11, 10, QChar('0')),
                    g % 10 == 0 ? "进口" : "",
                    g % 20 == 0 ? 1 : 0};
        });
}

/// The first page, every row and a 模糊查询 search of one directory, ours against raw sqlite3.
void measureList(const ListKind& kind, sqlite3* raw, const QString& searchText,
                 const char* records) {
    const int repeats = 7;
    const int pageSize = 30;
    // The three measurements share this model, and its paging and search state carries over from
    // one to the next, so their order matters.
    MasterListModel model(kind);
    MemTable rows;
    // fetchMode steers the raw side only; our side follows the model's state as captured in the
    // request. The caller has to keep the two in step, or the ratio compares different work.
    const auto measure = [&](const QString& what, int fetchMode) {
        // Built once, outside both timings, and its condition and values serve both sides.
        const MasterListModel::LoadRequest request =
            model.loadRequest(ListState::InUse, QString(), pageSize);
        const double ours =
            timeMs(repeats, [&] { MasterListModel::loadPage(kind, request, rows); });
        const PagedStatements s = BuildPagedStatements(fetchMode, kind.source, kind.fields,
                                                       kind.order, request.where.text);
        const double reference = timeMs(repeats, [&] {
            if (fetchMode == 1) {
                runRaw(raw, s.count, request.where.params);
                // The page statement gets its limit here, and the condition's values are bound a
                // second time because count and page are separate statements.
                runRaw(raw, s.page + QString(" limit %1 offset 0").arg(pageSize),
                       request.where.params);
            } else {
                // Without a limit this reads every matching row, and no count is run.
                runRaw(raw, s.page, request.where.params);
            }
        });
        std::printf("  %d rows on show\n", rows.rowCount());
        report(what.toUtf8().constData(), ours, reference, "raw sqlite3");
    };
    measure(QString("first page of %1 in use + count").arg(records), 1);
    // Must follow the first-page measurement, since it changes what later requests of this model
    // ask for.
    model.Paging.all();
    measure(QString("全部: every one of %1 in use").arg(records), 0);
    model.search(0, searchText);
    measure(QString("模糊查询 \"%1\", first page + count").arg(searchText), 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An argument that is not a number becomes 0, and the fill loops then insert no rows.
    const int partners = argc > 1 ? std::atoi(argv[1]) : 100000;
    // A fixed time keeps whatever reads this clock the same from run to run.
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    // Both fills commit before dm and the raw connection are created, so the two sides read the
    // same finished file.
    fill(file, partners);
    fillGoods(file, partners);
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);

    std::printf("%d partners\n", partners);
    measureList(CompanyListKind(), raw, QStringLiteral("单位1234"), "partners");
    std::printf("%d products\n", partners);
    measureList(GoodsListKind(), raw, QStringLiteral("产品1234"), "products");
    // Closed before dir goes out of scope and removes the folder with the file.
    sqlite3_close(raw);
    // The ratios are only printed; they do not affect the exit code.
    return 0;
}
