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

// Google Test builds a new fixture and runs SetUp for each test, so the fill runs once per test
// and not once for the class. The tests below share only the constants, never rows one of them has
// changed through c_.
class FilledFolderTest : public test::ProgramFolderTest {
protected:
    // The order matters: the base fixture is set up before path() is asked for the data file, and
    // the fill has returned before c_ is opened, so the tests' connection starts on a file that
    // already holds the rows.
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        file_ = path(DataFileName());
        bench::FillBillsAndPartners(file_, kBills, 12, kProducts);
        c_ = db::Connection::openFile(file_);
    }
    /// The rows a check finds wrong (0 when the folder holds none), or the one number asked.
    int count(const char* sql) { return c_->scalar(QString::fromUtf8(sql)).toInt(); }

    // The number of bills asked of the fill. The test of offsets and operators compares with a
    // literal 600, so the two must change together; the share of short bills is worked out from
    // this constant.
    static constexpr int kBills = 600;
    static constexpr int kProducts = 500;
    QString file_;
    std::unique_ptr<db::Connection> c_;
};

// The table names come from the schema, so a new table with one of these prefixes is checked
// without being listed here: the first glob takes aa_, at_, xa_ and xt_, the second ss_. A counter
// behind its table would hand out a key in use: at 599, with a row 600 present, the next key would
// be 600 again.
TEST_F(FilledFolderTest, EveryKeyCounterStandsAtItsTablesHighestKey) {
    // Every table with rows and a key of its own name.
    db::Statement tables = c_->prepare(
        "select m.name from sqlite_master m where m.type='table' and m.name glob '[ax][at]_*' "
        "or m.type='table' and m.name glob 'ss_*'");
    // Counts the tables really compared, since the two skips in the loop could otherwise leave the
    // test passing with nothing checked.
    int checked = 0;
    while (tables.step()) {
        const QString table = tables.value(0).toString();
        const QString key = KeyColumnOf(table);
        // A table without a column of the name KeyColumnOf gives has no key to compare, and
        // xt_tablekey is the table of the counters themselves.
        if (!c_->hasColumn(table, key) || table == QLatin1String("xt_tablekey"))
            continue;
        const QVariant highest = c_->scalar(QStringLiteral("select max(%1) from %2").arg(key, table));
        // The maximum over an empty table is null, so a table without rows is passed over and not
        // compared as if its highest key were 0.
        if (highest.isNull())
            continue;
        ++checked;
        EXPECT_EQ(c_->scalar("select maxkey from xt_tablekey where tablename=?", {table}).toLongLong(),
                  highest.toLongLong())
            << qPrintable(table);
    }
    // Ends the read of the schema before keys are taken on the same connection.
    tables.reset();
    EXPECT_GE(checked, 10);
    // So the next bill, line, receipt and log row take their keys without a word in the error log.
    for (const char* table : {"ss_sale", "ss_saledetail", "ss_charge", "ss_chargedetail", "xt_log",
                              "aa_company"}) {
        // The counter is read just before the key is taken, so the expected value is one more than
        // what stands there now: a counter at 600 must give 601.
        const qint64 highest = c_->scalar(QStringLiteral("select maxkey from xt_tablekey where "
                                                         "tablename=?"),
                                          {QString::fromLatin1(table)})
                                   .toLongLong();
        EXPECT_EQ(GetNextKey(*c_, QString::fromLatin1(table)), highest + 1) << table;
    }
    // The right key is not enough: a key found by a way that reports an error would also match, so
    // the log has to be empty too.
    EXPECT_EQ(test::ReadTestErrorLog(), QString());
}

// Each check is a query that counts the rows breaking one rule, so a new rule needs only a new
// entry in the table. The rules are read back from the stored rows, with nothing taken from the
// fill's own code.
TEST_F(FilledFolderTest, BillsLinesOffsetsSidesAndOperatorsAreAsTheProgramWritesThem) {
    EXPECT_EQ(count("select count(*) from ss_sale"), 600);
    // Without receipts, the checks on receipts and their lines would find no wrong row simply
    // because there is no row.
    EXPECT_GT(count("select count(*) from ss_charge"), 20);
    // The queries mostly compare with "is not" because "<>" gives null when one side is null, and
    // such a row would drop out of the count. A bill of type 2 makes the case expression null:
    // "null is not 1" is true and counts it, "null<>1" would let it pass.
    const struct {
        const char* what;
        // Must return one number, 0 when the rule holds. A partner marked as both sides gives
        // 1+1=2 and one marked as neither gives 0, so both are counted by "<>1". A receivable bill
        // of 2026-12-16 ending in 0007 must read YS-20261216-0007. The last entry is a yes/no, not
        // a row count: 1 unless exactly one account has useflag 0.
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
        {"log rows of the bills and receipts, by their makers, the voidings by their voiders",
         "select count(*) from xt_log l left join ss_sale s on l.logflag=0 and s.saleid=l.billid "
         "left join ss_charge c on l.logflag=1 and c.chargeid=l.billid where "
         "ifnull(s.billcode,c.billcode) is not l.billcode or l.op_name is not case when "
         "l.opcontent like '【作废】%' then s.zf_name else ifnull(s.op_name,c.op_name) end"},
        {"a settlement account", "select count(*)<>1 from aa_chargeaccount where useflag=0"},
    };
    // A failing entry does not stop the loop, so one run names each broken rule together with its
    // number of wrong rows.
    for (const auto& check : checks)
        EXPECT_EQ(count(check.wrongRows), 0) << check.what;
}

// Where the speed of a list or a save depends on the data: bills of many lines over many
// products, and an operation log of what the program writes for each bill, voiding and receipt,
// dated with them and carrying the versions it left them with.
TEST_F(FilledFolderTest, BillsHaveManyLinesOverManyProductsAndTheLogIsTheProgramsOwn) {
    // Lines a bill: every count from 1 to 30, most bills of few.
    EXPECT_EQ(count("select min(n) from (select count(*) n from ss_saledetail group by saleid)"), 1);
    EXPECT_EQ(count("select max(n) from (select count(*) n from ss_saledetail group by saleid)"), 30);
    // Thirty different counts, with 1 the lowest and 30 the highest, leave no gap between them.
    EXPECT_EQ(count("select count(distinct n) from (select count(*) n from ss_saledetail group by "
                    "saleid)"),
              30);
    // The grouped queries see only bills that have lines, so a bill without any would not lower
    // the minimum above. It has to be looked for from the side of ss_sale.
    EXPECT_EQ(count("select count(*) from ss_sale where saleid not in (select saleid from "
                    "ss_saledetail)"),
              0);
    // The factor 1.0 makes the division a real one. 3300 lines on 600 bills give 5.5, which is
    // within the bounds; integer division would give 5 and fail the lower one.
    const double perBill = c_->scalar("select count(*)*1.0/count(distinct saleid) from "
                                      "ss_saledetail")
                               .toDouble();
    EXPECT_GT(perBill, 5);
    EXPECT_LT(perBill, 12);
    // More than 200 of the 600 bills must have at most three lines, which the average alone would
    // not show.
    EXPECT_GT(count("select count(*) from (select saleid from ss_saledetail group by saleid "
                    "having count(*)<=3)"),
              kBills / 3);
    // The products: most of the catalogue on some line, each line of its product at its price.
    EXPECT_EQ(count("select count(*) from aa_goods"), kProducts);
    EXPECT_GT(count("select count(distinct goodsid) from ss_saledetail"), kProducts / 2);
    // The left join keeps a line whose product is missing: its product columns are null and differ
    // from the line's code. Bills of type 0 take sprice and the others pprice, and the amount has
    // to equal quantity times price exactly, with no tolerance.
    EXPECT_EQ(count("select count(*) from ss_saledetail d join ss_sale s using(saleid) left join "
                    "aa_goods g using(goodsid) where g.tablecode is not d.tablecode or g.name is "
                    "not d.name or d.price is not case s.billtype when 0 then g.sprice else "
                    "g.pprice end or d.amt is not d.qty*d.price or d.f1 is null"),
              0);

    const struct {
        const char* what;
        // A bill's version is a sum of two yes/no values: 0 when untouched, 1 when voided or
        // settled, and exists counts once however many receipts there are. In the order check, lag
        // gives null for the first row, which is therefore not counted. Times are compared as
        // text, where "2026-12-16 08:00:00" sorts after the bare "2026-12-16".
        const char* wrongRows;
    } checks[] = {
        {"a log row for each bill's entry, each voiding and each receipt's entry, and no other",
         "select (select count(*) from ss_sale s where (select count(*) from xt_log l where "
         "l.logflag=0 and l.billid=s.saleid and l.opcontent='【新增】单据') is not 1 or (select "
         "count(*) from xt_log l where l.logflag=0 and l.billid=s.saleid and l.opcontent=case "
         "s.billtype when 0 then '【作废】应收单' else '【作废】应付单' end) is not "
         "(s.billstate=2)) + (select count(*) from ss_charge c where (select count(*) from xt_log "
         "l where l.logflag=1 and l.billid=c.chargeid and l.opcontent='【新增】单据') is not 1) "
         "+ (select count(*) from xt_log)-(select count(*) from ss_sale)-(select count(*) from "
         "ss_sale where billstate=2)-(select count(*) from ss_charge)"},
        {"no log row earlier than its bill or receipt, a voiding at its time",
         "select count(*) from xt_log l left join ss_sale s on l.logflag=0 and s.saleid=l.billid "
         "left join ss_charge c on l.logflag=1 and c.chargeid=l.billid where l.opdate<"
         "ifnull(s.billdate,c.billdate) or l.opdate not like ifnull(s.billdate,c.billdate)||' "
         "__:__:__' or l.opcontent like '【作废】%' and l.opdate is not s.zfdate"},
        {"a receipt logged after the bills it settles",
         "select count(*) from ss_chargedetail d join xt_log r on r.logflag=1 and "
         "r.billid=d.chargeid join xt_log b on b.logflag=0 and b.billid=d.saleid where "
         "b.opdate>=r.opdate or b.logid>=r.logid"},
        {"log keys in the order of the log's times",
         "select count(*) from (select opdate,lag(opdate) over (order by logid) before from "
         "xt_log) where opdate<before"},
        {"a bill's version raised by its voiding and by the receipt that settled it",
         "select count(*) from ss_sale s where rowver is not (billstate=2)+exists(select 1 from "
         "ss_chargedetail d where d.saleid=s.saleid)"},
        {"each log row with the version it left its bill or receipt with",
         "select count(*) from xt_log l left join ss_sale s on l.logflag=0 and s.saleid=l.billid "
         "left join ss_charge c on l.logflag=1 and c.chargeid=l.billid where l.rowver is not "
         "case when l.opcontent like '【作废】%' then s.rowver when l.logflag=1 then c.rowver "
         "else 0 end"},
    };
    for (const auto& check : checks)
        EXPECT_EQ(count(check.wrongRows), 0) << check.what;
    // Gives the checks on voidings enough voided bills to look at.
    EXPECT_GT(count("select count(*) from ss_sale where billstate=2"), 10);
}

// A fill before 10:00 logs nothing after the moment it ran, however early in the day.
TEST_F(FilledFolderTest, NoLogRowIsLaterThanTheFill) {
    const QDate day(2026, 12, 16);
    // The first moment leaves only five seconds of the day for rows, the second is also before
    // 10:00, and the third is an ordinary afternoon.
    for (const QTime at : {QTime(0, 0, 5), QTime(3, 7, 9), QTime(15, 30)}) {
        Clock::setFixed(QDateTime(day, at));
        // Removes the rows of the previous fill, so that each round judges only rows written under
        // its own clock.
        c_->execute("delete from xt_log");
        bench::FillLogRows(file_, 900, day);
        Clock::setFixed(QDateTime());
        // Written in the same form as opdate, so comparing the texts compares the times.
        const QString moment = QDateTime(day, at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(c_->scalar("select count(*) from xt_log where opdate>?", {moment}).toInt(), 0)
            << qPrintable(moment);
        // Guards the check above, which a fill writing no rows, or only rows of earlier days,
        // would also pass. The bare date sorts before any time of that day, so a row at 00:00:00
        // counts.
        EXPECT_GT(c_->scalar("select count(*) from xt_log where opdate>=?",
                             {day.toString(Qt::ISODate)})
                      .toInt(),
                  0)
            << "the day of the fill has rows";
    }
}

// Takes the whole content as text, runs the program's own recomputation over the receipts and
// partners, and takes the text again. A stored sum that the fill worked out differently would show
// as a difference.
TEST_F(FilledFolderTest, TheProgramsBalanceRecomputationChangesNothing) {
    // The same list goes to both snapshots, as the two texts can be compared only when taken
    // alike.
    const QStringList kept{"xt_partnersums", "xt_partnersumchanges"};
    const QString before = test::EveryRowText(*c_, kept);
    {
        db::Transaction tx(*c_);
        db::Statement receipts = c_->prepare("select chargeid from ss_charge");
        // The keys are collected and the query is reset before anything is recomputed: SQLite does
        // not define what a running select returns when the rows it walks are changed on the same
        // connection.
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
    // With totals of zero on both sides the comparison would prove little, so each side needs at
    // least one partner with an amount.
    EXPECT_GT(count("select count(*) from aa_company where t_s_amt>0"), 0);
    EXPECT_GT(count("select count(*) from aa_company where t_f_amt>0"), 0);
}

} // namespace
} // namespace arap
