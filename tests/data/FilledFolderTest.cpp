// The folder the benchmarks and the fill tool fill is one the program's own saves could have
// left: what is timed and tried on it is what users meet.
#include "bench/BenchFills.h"
#include "data/Balances.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/support/ProgramFolderFixture.h"

namespace arap {
namespace {

class FilledFolderTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        file_ = path(DataFileName());
        bench::FillBillsAndPartners(file_, 600, 12);
        bench::FillLogRows(file_, 900, QDate(2026, 12, 16));
        c_ = db::Connection::openFile(file_);
    }
    /// The rows a check finds wrong: 0 when the folder holds none.
    int count(const char* sql) { return c_->scalar(QString::fromUtf8(sql)).toInt(); }

    QString file_;
    std::unique_ptr<db::Connection> c_;
};

TEST_F(FilledFolderTest, EveryKeyCounterStandsAtItsTablesHighestKey) {
    // Every table with rows and a key of its own name.
    db::Statement tables = c_->prepare(
        "select m.name from sqlite_master m where m.type='table' and m.name glob '[ax][at]_*' "
        "or m.type='table' and m.name glob 'ss_*'");
    int checked = 0;
    while (tables.step()) {
        const QString table = tables.value(0).toString();
        const QString key = KeyColumnOf(table);
        if (!c_->hasColumn(table, key) || table == QLatin1String("xt_tablekey"))
            continue;
        const QVariant highest = c_->scalar(QStringLiteral("select max(%1) from %2").arg(key, table));
        if (highest.isNull())
            continue;
        ++checked;
        EXPECT_EQ(c_->scalar("select maxkey from xt_tablekey where tablename=?", {table}).toLongLong(),
                  highest.toLongLong())
            << qPrintable(table);
    }
    tables.reset();
    EXPECT_GE(checked, 10);
    // So the next bill, line, receipt and log row take their keys without a word in the error log.
    for (const char* table : {"ss_sale", "ss_saledetail", "ss_charge", "ss_chargedetail", "xt_log",
                              "aa_company"}) {
        const qint64 highest = c_->scalar(QStringLiteral("select maxkey from xt_tablekey where "
                                                         "tablename=?"),
                                          {QString::fromLatin1(table)})
                                   .toLongLong();
        EXPECT_EQ(GetNextKey(*c_, QString::fromLatin1(table)), highest + 1) << table;
    }
    EXPECT_EQ(test::ReadTestErrorLog(), QString());
}

TEST_F(FilledFolderTest, BillsLinesOffsetsSidesAndOperatorsAreAsTheProgramWritesThem) {
    EXPECT_EQ(count("select count(*) from ss_sale"), 600);
    EXPECT_GT(count("select count(*) from ss_charge"), 20);
    const struct {
        const char* what;
        const char* wrongRows;
    } checks[] = {
        {"each partner a customer or a supplier",
         "select count(*) from aa_company where (khflag=1)+(csflag=1)<>1"},
        {"each bill on its partner's side",
         "select count(*) from ss_sale s join aa_company p using(companyid) where "
         "case s.billtype when 0 then p.khflag when 1 then p.csflag end is not 1 or "
         "s.company_name is not p.name"},
        {"each receipt on its partner's side",
         "select count(*) from ss_charge s join aa_company p using(companyid) where "
         "case s.billtype when 0 then p.khflag when 1 then p.csflag end is not 1"},
        {"each bill's amount its lines'",
         "select count(*) from ss_sale s where t_amt is not (select sum(amt) from ss_saledetail d "
         "where d.saleid=s.saleid) or t_qty is not (select sum(qty) from ss_saledetail d where "
         "d.saleid=s.saleid) or o_t_amt is not t_amt or cnamt is null or f1 is null"},
        {"each paid amount set against the bill by receipts in force",
         "select count(*) from ss_sale s where j_y_amt is not (select ifnull(sum(d.d_amt),0) from "
         "ss_chargedetail d join ss_charge c using(chargeid) where d.saleid=s.saleid and "
         "c.billstate=0) or j_w_amt is not t_amt-j_y_amt"},
        {"each receipt's amount its lines', of its own partner's bills, after them",
         "select count(*) from ss_charge c where t_amt<=0 or h_amt is not t_amt or y_amt<>0 or "
         "t_amt is not (select sum(d_amt) from ss_chargedetail d where d.chargeid=c.chargeid) or "
         "exists(select 1 from ss_chargedetail d join ss_sale s using(saleid) where "
         "d.chargeid=c.chargeid and (s.companyid<>c.companyid or s.billdate>c.billdate or "
         "s.billtype<>c.billtype)) or jszh_name is not (select name from aa_chargeaccount)"},
        {"codes of each side's numbering, of the bill's day",
         "select (select count(*) from ss_sale where billcode<>case billtype when 0 then 'YS-' "
         "else 'YF-' end||replace(billdate,'-','')||'-'||substr(billcode,-4)) + (select count(*) "
         "from ss_charge where billcode<>case billtype when 0 then 'SK-' else 'FK-' end||"
         "replace(billdate,'-','')||'-'||substr(billcode,-4)) + (select count(*) from (select "
         "billcode from ss_sale group by billcode having count(*)>1))"},
        {"bills made by operators, void ones voided by them, and only those",
         "select count(*) from ss_sale where op_name not in (select name from aa_staff where "
         "loginflag=1) or (billstate=2) <> (zf_name in (select name from aa_staff) and zfdate is "
         "not null) or billstate=2 and j_y_amt<>0"},
        {"log rows of the bills",
         "select count(*) from xt_log l left join ss_sale s on s.saleid=l.billid where "
         "l.logflag<>0 or s.billcode is not l.billcode or s.op_name is not l.op_name"},
        {"a settlement account", "select count(*)<>1 from aa_chargeaccount where useflag=0"},
    };
    for (const auto& check : checks)
        EXPECT_EQ(count(check.wrongRows), 0) << check.what;
}

// A fill before 10:00 logs nothing after the moment it ran, however early in the day.
TEST_F(FilledFolderTest, NoLogRowIsLaterThanTheFill) {
    const QDate day(2026, 12, 16);
    for (const QTime at : {QTime(0, 0, 5), QTime(3, 7, 9), QTime(15, 30)}) {
        Clock::setFixed(QDateTime(day, at));
        c_->execute("delete from xt_log");
        bench::FillLogRows(file_, 900, day);
        Clock::setFixed(QDateTime());
        const QString moment = QDateTime(day, at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(c_->scalar("select count(*) from xt_log where opdate>?", {moment}).toInt(), 0)
            << qPrintable(moment);
        EXPECT_GT(c_->scalar("select count(*) from xt_log where opdate>=?",
                             {day.toString(Qt::ISODate)})
                      .toInt(),
                  0)
            << "the day of the fill has rows";
    }
}

TEST_F(FilledFolderTest, TheProgramsBalanceRecomputationChangesNothing) {
    const QStringList kept{"xt_partnersums", "xt_partnersumchanges"};
    const QString before = test::EveryRowText(*c_, kept);
    {
        db::Transaction tx(*c_);
        db::Statement receipts = c_->prepare("select chargeid from ss_charge");
        QList<int> keys;
        while (receipts.step())
            keys << receipts.value(0).toInt();
        receipts.reset();
        for (const int key : keys) {
            RecalcBillBalance(*c_, {BalanceKind::Charge, key});
            RecalcOffsetDocumentSums(*c_, BalanceKind::Charge, key);
        }
        RecalcAllPartnerTotals(*c_);
        tx.commit();
    }
    EXPECT_EQ(test::EveryRowText(*c_, kept), before);
    EXPECT_GT(count("select count(*) from aa_company where t_s_amt>0"), 0);
    EXPECT_GT(count("select count(*) from aa_company where t_f_amt>0"), 0);
}

} // namespace
} // namespace arap
