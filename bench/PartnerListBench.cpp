// The partner directory over a large data file: its first page, "全部" and a 模糊查询 search,
// each measured side by side with the same statements run straight through sqlite3, and printed
// as times and ratios.
//
// Usage: PartnerListBench [partners=100000]
#include "app/Globals.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/MasterListModel.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace arap;
using namespace arap::bench;

namespace {

void fill(const QString& file, int partners) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) "
               "values(1,'批发',-1,'01','01'),(2,'零售',-1,'02','02'),(3,'华东',1,'0101','0101')");
    db::Statement st = c->prepare(
        "insert into aa_company(companyid,name,namecode,tablecode,companytypeid,linkman,phone,adr,"
        "bank_name,bank_no,tax_no,remark,useflag,khflag) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int p = 1; p <= partners; ++p) {
        st.reset();
        st.bindAll({p, QString("单位%1贸易有限公司").arg(p), QString("DW%1").arg(p),
                    QString("KH%1").arg(p, 6, 10, QChar('0')), 1 + p % 3,
                    QString("联系人%1").arg(p % 977),
                    QString("0571-%1").arg(p * 7 % 10000000, 7, 10, QChar('0')),
                    QString("某省某市某路%1号").arg(p % 3000), "工商银行",
                    QString("6222%1").arg(p, 12, 10, QChar('0')),
                    QString("9133%1").arg(p, 14, 10, QChar('0')), p % 10 == 0 ? "老客户" : "",
                    p % 20 == 0 ? 1 : 0, p % 2});
        st.run();
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int partners = argc > 1 ? std::atoi(argv[1]) : 100000;
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    fill(file, partners);
    TClt_DM1 dm;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::registerAccessFunctions(raw);

    const int repeats = 7;
    const int pageSize = 30;
    const ListKind kind = CompanyListKind();
    MasterListModel model(kind);
    MemTable rows;
    const auto measure = [&](const char* what, int fetchMode) {
        const MasterListModel::LoadRequest request =
            model.loadRequest(ListState::InUse, QString(), pageSize);
        const double ours =
            timeMs(repeats, [&] { MasterListModel::loadPage(kind, request, rows); });
        const PagedStatements s = BuildPagedStatements(fetchMode, kind.source, kind.fields,
                                                       kind.order, request.where.text);
        const double reference = timeMs(repeats, [&] {
            if (fetchMode == 1) {
                runRaw(raw, s.count, request.where.params);
                runRaw(raw, s.page + QString(" limit %1 offset 0").arg(pageSize),
                       request.where.params);
            } else {
                runRaw(raw, s.page, request.where.params);
            }
        });
        std::printf("  %d rows on show\n", rows.rowCount());
        report(what, ours, reference, "raw sqlite3");
    };
    std::printf("%d partners\n", partners);
    measure("first page of partners in use + count", 1);
    model.Paging.all();
    measure("全部: every partner in use", 0);
    model.search(0, QStringLiteral("单位1234"));
    measure("模糊查询 \"单位1234\", first page + count", 1);
    sqlite3_close(raw);
    return 0;
}
