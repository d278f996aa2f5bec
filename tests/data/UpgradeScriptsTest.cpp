#include "data/UpgradeScripts.h"
#include "data/Balances.h"
#include "data/BillNumbering.h"
#include "data/FactoryFolder.h"
#include "data/FactoryTemplates.h"
#include "data/Globals.h"
#include "data/PartnerNameKeys.h"
#include "data/NewBillTotals.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RowVersions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

using namespace arap;

namespace {

/// Set while the other program's upgrade has yet to run.
bool otherProgramDue = false;

/// Traces the statements of the upgrade's connection: when the upgrade begins its write
/// transaction, another program on the same folder runs its whole upgrade first, as a second
/// instance started at the same moment can.
int otherProgramUpgradesFirst(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!otherProgramDue || !sql || qstrnicmp(sql, "BEGIN", 5) != 0)
        return 0;
    otherProgramDue = false;
    // A connection of its own: the traced one is in use by the upgrade.
    ApplyUpgradeScripts();
    return 0;
}

class UpgradeScriptsTest : public test::ProgramFolderTest {
protected:
    void setStoredVersion(const QVariant& value) {
        db::Connection c(PoolDataDef);
        c.execute("update xt_accountset set cfgvalues=? where typeflag=1 and cfgkey='dbver'",
                  {value});
    }
    QString storedVersion() {
        db::Connection c(PoolDataDef);
        return c.scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
            .toString();
    }
    /// Adds one script row: yes/no flags are stored as -1 and 0.
    void addScript(int recid, int version, bool firstPass, const QString& content) {
        db::Connection c(PoolUpdateDef);
        c.execute("insert into detaildb(recid,content,flag,versionno) values (?,?,?,?)",
                  {recid, content, firstPass, version});
    }
    QStringList steps() {
        db::Connection c(PoolDataDef);
        if (!c.hasTable("upg_log"))
            return {};
        db::Statement s = c.prepare("select step from upg_log order by rowid");
        QStringList out;
        while (s.step())
            out << s.value(0).toString();
        return out;
    }
    /// The indexes the factory scripts `scripts` make (`verb` CREATE) or drop (DROP).
    static QStringList scriptIndexes(std::initializer_list<const char*> scripts,
                                     const QString& verb = QStringLiteral("CREATE")) {
        const QRegularExpression named(
            QStringLiteral(R"(%1 INDEX IF (?:NOT )?EXISTS (\w+))").arg(verb));
        QStringList indexes;
        for (const char* script : scripts) {
            QFile f(QStringLiteral(":/factory/datacfg/") + script);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << script;
            for (const auto& m : named.globalMatch(QString::fromUtf8(f.readAll())))
                indexes << m.captured(1);
        }
        return indexes;
    }
    /// The factory file as version 5 left it: without the indexes that the program's own steps
    /// of version 6 make, version "5". Answers the indexes dropped.
    QStringList makeVersionFive() {
        const QStringList indexes = scriptIndexes(
            {"060_report_indexes.sql", "070_query_indexes.sql", "080_due_reminder_index.sql",
             "080_log_indexes.sql", "100_code_indexes.sql", "110_page_indexes.sql"});
        db::Connection c(PoolDataDef);
        for (const QString& index : indexes)
            c.execute("drop index " + index);
        setStoredVersion("5");
        return indexes;
    }
    /// Those of `indexes` the data file has.
    QStringList presentIndexes(const QStringList& indexes) {
        db::Connection c(PoolDataDef);
        QStringList present;
        for (const QString& index : indexes)
            if (c.scalar("select count(*) from sqlite_master where type='index' and name=?",
                         {index})
                    .toInt() == 1)
                present << index;
        return present;
    }
    /// Every entry of the data file's schema, as text.
    QString schemaText() {
        db::Connection c(PoolDataDef);
        return c
            .scalar("select group_concat(type||' '||name||' '||ifnull(sql,''),char(10)) from "
                    "(select * from sqlite_master order by type,name)")
            .toString();
    }
    /// Script rows of versions 4 and 5 in both passes, stored out of recid order.
    void addTwoVersions() {
        addScript(30, 5, false, "insert into upg_log values ('v5 second')");
        addScript(12, 4, true, "insert into upg_log values ('v4 first b')");
        addScript(11, 4, true, "create table upg_log(step text)");
        addScript(20, 4, false, "insert into upg_log values ('v4 second')");
        addScript(25, 5, true, "insert into upg_log values ('v5 first')");
        addScript(13, 4, true, ""); // no-op
        addScript(5, 3, true, "insert into upg_log values ('v3: already applied')");
        addScript(40, DataVersion + 1, true,
                  "insert into upg_log values ('newer than the program')");
    }
};

} // namespace

TEST_F(UpgradeScriptsTest, RunsFirstPassThenSecondPassInRecidOrderAndAdvancesTheVersion) {
    setStoredVersion("3");
    addTwoVersions();
    ApplyUpgradeScripts();
    EXPECT_EQ(steps(), (QStringList{"v4 first b", "v5 first", "v4 second", "v5 second"}));
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());

    ApplyUpgradeScripts(); // nothing left to do
    EXPECT_EQ(steps().size(), 4);
}

TEST_F(UpgradeScriptsTest, StoredVersionZeroRunsEveryVersionAndEmptyVersionsStillAdvance) {
    setStoredVersion("0");
    addScript(1, 2, true, "create table upg_log(step text)");
    addScript(2, 1, false, "insert into upg_log values ('v1 second')");
    ApplyUpgradeScripts();
    EXPECT_EQ(steps(), QStringList{"v1 second"}); // first passes of all versions ran before
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
}

TEST_F(UpgradeScriptsTest, NothingIsDueAndTheUpgradeFileIsNotOpened) {
    addTwoVersions();
    // Without the upgrade file any attempt to open it would be logged as a failure.
    QFile::remove(path(UpdateFileName()));
    for (const QString& version :
         {QString::number(DataVersion), QString::number(DataVersion + 1)}) {
        setStoredVersion(version);
        ApplyUpgradeScripts();
        EXPECT_EQ(storedVersion(), version);
    }
    db::Connection c(PoolDataDef);
    c.execute("delete from xt_accountset where typeflag=1");
    ApplyUpgradeScripts();
    EXPECT_EQ(c.scalar("select count(*) from xt_accountset where typeflag=1").toInt(), 0);
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST_F(UpgradeScriptsTest, AStoredVersionThatIsNoNumberIsLoggedAndNothingRuns) {
    addTwoVersions();
    for (const QVariant& bad : {QVariant(""), QVariant("v4"), QVariant()}) {
        setStoredVersion(bad);
        ApplyUpgradeScripts();
    }
    const QStringList log = test::ErrorLogLines();
    ASSERT_EQ(log.size(), 3);
    for (const QString& line : log)
        EXPECT_TRUE(line.startsWith("[2026-12-16 10:00:00] [U_10002] [0_0_-1] "))
            << line.toStdString();
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(UpgradeScriptsTest, AFailingStatementRollsBackEverythingAndLogsItsRecid) {
    struct Case {
        const char* label;
        int failingRecid;
        bool firstPass;
        const char* code;
    } cases[] = {
        {"first pass", 26, true, "U_10000"},
        {"second pass", 31, false, "U_10001"},
    };
    for (const Case& k : cases) {
        {
            db::Connection u(PoolUpdateDef);
            u.execute("delete from detaildb");
        }
        QFile::remove(ErrorLogPath(Clock::today()));
        setStoredVersion("3");
        addTwoVersions();
        addScript(k.failingRecid, 5, k.firstPass, "insert into no_such_table values (1)");
        addScript(k.failingRecid + 1, 5, k.firstPass, "insert into upg_log values ('after')");

        ApplyUpgradeScripts();
        EXPECT_TRUE(steps().isEmpty()) << k.label; // not even the created table survives
        EXPECT_EQ(storedVersion(), "3") << k.label;
        const QStringList log = test::ErrorLogLines();
        ASSERT_EQ(log.size(), 1) << k.label;
        EXPECT_TRUE(log[0].startsWith(
            QString("[2026-12-16 10:00:00] [%1] [0_%2_-1] ").arg(k.code).arg(k.failingRecid)))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].contains("no_such_table")) << log[0].toStdString();

        // Once the statement is mended the next start runs the whole upgrade from a clean
        // state: the first pass's "create table" does not meet its own earlier effect.
        db::Connection u(PoolUpdateDef);
        u.execute("update detaildb set content='select 1' where recid=?", {k.failingRecid});
        ApplyUpgradeScripts();
        EXPECT_EQ(storedVersion(), QString::number(DataVersion)) << k.label;
        EXPECT_EQ(steps().size(), 5) << k.label;
        EXPECT_EQ(test::ErrorLogLines().size(), 1) << k.label;
        db::Connection c(PoolDataDef);
        c.execute("drop table upg_log");
    }
}

TEST_F(UpgradeScriptsTest, AVersionFiveFileGetsItsIndexesBeforeTheRowsOfVersionSix) {
    const QStringList indexes = makeVersionFive();
    ASSERT_GE(indexes.size(), 30);
    ASSERT_TRUE(presentIndexes(indexes).isEmpty());
    {
        // Version 5 had no bill-number search: its bills must all be found after the upgrade.
        db::Connection c(PoolDataDef);
        test::MakeDataVersionTwentyOne(c);
        for (const char* table : {"ss_sale", "ss_charge", "ss_invoice"})
            c.executeScript(QString("drop trigger %1_code_search_add;"
                                    "drop trigger %1_code_search_delete;"
                                    "drop trigger %1_code_search_update;"
                                    "drop table %1_code_search;")
                                .arg(table));
        c.execute("insert into ss_sale(saleid,billcode) values(1,'YS20261201001'),"
                  "(2,'ys20261201002'),(3,'QT')");
        c.execute("insert into ss_charge(chargeid,billcode) values(1,'SK20261201001')");
    }
    // A row of version 6 runs after the program's own steps of the version.
    addScript(1, 6, true,
              "create table upg_seen as select count(*) as n from sqlite_master where "
              "type='index' and name='idx_aa_goods_tablecode_nocase'");

    ApplyUpgradeScripts();
    EXPECT_EQ(presentIndexes(indexes), indexes);
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select n from upg_seen").toInt(), 1);
    EXPECT_EQ(test::CodeIndexMisses(c, "ss_sale", "saleid"), 0);
    EXPECT_EQ(test::CodeIndexMisses(c, "ss_charge", "chargeid"), 0);
    EXPECT_EQ(test::CodeIndexMisses(c, "ss_invoice", "invoiceid"), 0);
    EXPECT_EQ(c.scalar("select count(*) from ss_sale_code_search where ss_sale_code_search "
                       "match '\"1201\"'")
                  .toInt(),
              2);
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST_F(UpgradeScriptsTest, AFailingStepOfVersionSixLeavesAVersionFiveFileAsItWas) {
    struct Case {
        const char* label;
        const char* before;  ///< run on the data file first; empty: nothing
        const char* row;     ///< a second-pass row of version 6 (recid 7); empty: none
        const char* logged;  ///< the start of the log line
        const char* failure; ///< what the log line names
    } cases[] = {
        {"a row after the program's steps", "", "insert into no_such_table values (1)",
         "[2026-12-16 10:00:00] [U_10001] [0_7_-1] ", "no_such_table"},
        // Last: the table stays dropped.
        {"a program step", "drop table aa_badcause", "",
         "[2026-12-16 10:00:00] [U_10000] [0_0_-1] ", "[100_code_indexes.sql]"},
    };
    const QStringList indexes = makeVersionFive();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        {
            db::Connection u(PoolUpdateDef);
            u.execute("delete from detaildb");
        }
        QFile::remove(ErrorLogPath(Clock::today()));
        if (*k.before) {
            db::Connection c(PoolDataDef);
            c.execute(k.before);
        }
        if (*k.row)
            addScript(7, 6, false, k.row);
        const QString schema = schemaText();

        ApplyUpgradeScripts();
        EXPECT_EQ(storedVersion(), "5");
        EXPECT_EQ(schemaText(), schema);
        EXPECT_TRUE(presentIndexes(indexes).isEmpty());
        const QStringList log = test::ErrorLogLines();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(k.logged)) << log[0].toStdString();
        EXPECT_TRUE(log[0].contains(k.failure)) << log[0].toStdString();
    }
}

// Two programs starting on one folder at the same time: each reads the stored version and begins
// its upgrade. The one that waits for the other's transaction must find the version the other
// stored, or it runs every script of the upgrade a second time.
TEST_F(UpgradeScriptsTest, AProgramStartingBesideAnotherRunsNoScriptTwice) {
    setStoredVersion(QString::number(DataVersion - 1));
    addScript(1, DataVersion, true, "create table if not exists upg_log(step text)");
    addScript(2, DataVersion, false, "insert into upg_log values ('ran')");
    dm_->ReleaseConnections();
    {
        // The one idle connection, which the upgrade takes.
        db::Connection c(PoolDataDef);
        sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, &otherProgramUpgradesFirst, nullptr);
    }
    otherProgramDue = true;
    ApplyUpgradeScripts();
    EXPECT_FALSE(otherProgramDue);
    db::ConnectionDefs::releaseIdle();
    EXPECT_EQ(steps(), QStringList{"ran"});
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A version-6 file whose bill tables' planner statistics a measure replaced, and which has no
// kept side counts, gets the factory's statistics back and the counts of its bills.
TEST_F(UpgradeScriptsTest, AVersionSixFileGetsThePlannerStatisticsAndTheSideCounts) {
    const auto statistics = [] {
        db::Connection c(PoolDataDef);
        return c
            .scalar("select group_concat(tbl||' '||idx||' '||stat,char(10)) from (select * from "
                    "sqlite_stat1 order by tbl,idx)")
            .toString();
    };
    const QString factory = statistics();
    {
        db::Connection c(PoolDataDef);
        test::MakeDataVersionTwentyOne(c);
        for (const char* table : {"ss_sale", "ss_charge", "ss_invoice"})
            c.executeScript(QString("drop trigger %1_billcount_add;"
                                    "drop trigger %1_billcount_delete;"
                                    "drop trigger %1_billcount_update;")
                                .arg(table));
        c.executeScript("drop table xt_billcount");
        c.execute("insert into ss_sale(saleid,billtype,companyid) values(1,0,1),(2,0,1),(3,1,2),"
                  "(4,1,2),(5,1,3)");
        c.execute("insert into ss_invoice(invoiceid,billtype) values(1,1)");
        c.executeScript(
            "analyze ss_sale; analyze ss_charge; analyze ss_invoice; analyze aa_company");
    }
    ASSERT_NE(statistics(), factory);
    setStoredVersion("6");

    ApplyUpgradeScripts();
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_EQ(statistics(), factory);
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select group_concat(billtype||':'||ss_sale||','||ss_charge||','||"
                       "ss_invoice,' ') from (select * from xt_billcount order by billtype)")
                  .toString(),
              "0:2,0,0 1:3,0,1");
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// An ANALYZE by any SQLite tool (or a file restored from elsewhere) replaces the bill and partner
// tables' planner statistics with measured rows, a DROP TABLE takes them away with their table.
// The next start puts the program's back, and the connections that read the measured rows
// before it plan with the program's after it; a start on a file whose statistics are the
// program's writes nothing, and a file newer than the program keeps what it has.
TEST_F(UpgradeScriptsTest, TheNextStartPutsBackThePlannerStatisticsAnOutsideToolChanged) {
    // Those of the bill and partner tables; the measured rows of the other tables may stay.
    const auto statistics = [] {
        db::Connection c(PoolDataDef);
        return c
            .scalar("select group_concat(tbl||' '||ifnull(idx,'')||' '||stat,char(10)) from "
                    "(select * from sqlite_stat1 where tbl in ('ss_sale','ss_saledetail',"
                    "'ss_charge','ss_chargedetail','ss_invoice','ss_invoicedetail','aa_company') "
                    "order by tbl,idx)")
            .toString();
    };
    const QString factory = statistics();
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,name) values(1,'甲'),(2,'乙')");
        c.execute("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                  "insert into ss_sale(saleid,billtype,billstate,companyid,billdate,actdate,"
                  "j_w_amt) select i,i%2,i%5=0,1+i%2,date('2026-01-01','+'||(i%300)||' days'),"
                  "date('2026-01-01','+'||(i%300)||' days'),IIF(i%7=0,10,0) from n");
        // As the program's saves of partners leave them, so that a start keys none of them
        // between two measures.
        KeepPartnerNameKeys(c);
    }
    // The bills have no numbers: measured, the bill-number index narrows nothing, so the plan
    // of a partner's bill by its number shows which statistics a connection read.
    const QString partnerBills = "explain query plan select saleid from ss_sale where companyid=1 "
                                 "and billcode='YS1'";
    const auto plan = [&partnerBills] {
        db::Connection c(PoolDataDef);
        db::Statement st = c.prepare(partnerBills);
        QStringList steps;
        while (st.step())
            steps << st.value(3).toString();
        return steps.join('\n');
    };
    const QString programPlan = plan();
    const auto measure = [&] {
        auto tool = db::Connection::openFile(path(DataFileName()));
        tool->executeScript("ANALYZE");
        // The program's connections opened from here on read the measured rows.
        db::ConnectionDefs::releaseIdle();
    };
    measure();
    const QString measured = statistics();
    ASSERT_NE(measured, factory);
    // A connection of the pool that read the measured rows, kept idle across the start.
    const QString measuredPlan = plan();
    ASSERT_TRUE(programPlan.contains("idx_ss_sale_billcode ")) << programPlan.toStdString();
    ASSERT_TRUE(measuredPlan.contains("idx_ss_sale_companyid ")) << measuredPlan.toStdString();

    auto watcher = db::Connection::openFile(path(DataFileName()));
    const auto commits = [&watcher] { return watcher->scalar("pragma data_version").toInt(); };
    const int beforeStart = commits();
    ApplyUpgradeScripts();
    EXPECT_EQ(statistics(), factory);
    EXPECT_EQ(plan(), programPlan);
    const int afterStart = commits();
    EXPECT_NE(afterStart, beforeStart);
    ApplyUpgradeScripts();
    EXPECT_EQ(commits(), afterStart) << "a start with the program's statistics wrote";

    db::Connection::openFile(path(DataFileName()))->executeScript("DROP TABLE sqlite_stat1");
    db::ConnectionDefs::releaseIdle();
    ApplyUpgradeScripts();
    EXPECT_EQ(statistics(), factory);
    EXPECT_EQ(plan(), programPlan);
    EXPECT_NE(commits(), afterStart);

    measure();
    setStoredVersion(QString::number(DataVersion + 1));
    ApplyUpgradeScripts();
    EXPECT_EQ(statistics(), measured);
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A file of version 11 gets the index of the bills still to invoice and the code indexes (those
// by head and length, which replaced the code serial indexes), with their planner statistics, and
// numbers its bills as before.
TEST_F(UpgradeScriptsTest, AVersionElevenFileGetsTheOpenInvoicingAndCodeSerialIndexes) {
    const QStringList indexes =
        scriptIndexes({"126_open_bills.sql", "128_code_serials.sql", "129_code_serials_by_kind.sql",
                       "129_code_serials_by_length.sql"});
    const QStringList replaced =
        scriptIndexes({"129_code_serials_by_kind.sql", "129_code_serials_by_length.sql"}, "DROP");
    ASSERT_EQ(indexes.size(), 20);
    ASSERT_EQ(replaced.size(), 10);
    {
        db::Connection c(PoolDataDef);
        for (const QString& index : presentIndexes(indexes)) {
            c.execute("drop index " + index);
            c.execute("delete from sqlite_stat1 where idx=?", {index});
        }
        c.execute("insert into ss_sale(saleid,billcode,billtype) values(1,'YS-20261216-0041',0)");
    }
    setStoredVersion("11");
    ApplyUpgradeScripts();
    QStringList kept = indexes;
    for (const QString& index : replaced)
        kept.removeAll(index);
    EXPECT_EQ(presentIndexes(indexes), kept);
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    db::Connection c(PoolDataDef);
    for (const char* index :
         {"idx_ss_sale_open_invoicing", "idx_ss_sale_billtype_code_length_nocase"})
        EXPECT_EQ(c.scalar("select count(*) from sqlite_stat1 where idx=?", {index}).toInt(), 1)
            << index;
    EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20261216-0042");
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A file of version 13 has the code serial indexes without the bill kind, one of version 14 those
// of the bill tables by bill kind: each gets the code indexes by head and length in their place
// (the bill tables' by bill kind), with their planner statistics, and numbers each kind on from
// its own codes.
TEST_F(UpgradeScriptsTest, AVersionThirteenOrFourteenFileGetsTheCodeIndexesByHeadAndLength) {
    const QStringList byLength = scriptIndexes({"129_code_serials_by_length.sql"});
    const QStringList old = scriptIndexes({"128_code_serials.sql", "129_code_serials_by_kind.sql"});
    ASSERT_EQ(byLength.size(), 7);
    ASSERT_EQ(old.size(), 10);
    const struct {
        const char* version;
        std::initializer_list<const char*> scripts;
    } files[] = {
        {"13", {"128_code_serials.sql"}},
        {"14", {"128_code_serials.sql", "129_code_serials_by_kind.sql"}},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.version);
        {
            db::Connection c(PoolDataDef);
            for (const QString& index : presentIndexes(byLength))
                c.execute("drop index " + index);
            for (const char* script : file.scripts)
                RunFactoryScript(c, "datacfg", script);
            c.execute("delete from ss_sale");
            c.execute("insert into ss_sale(saleid,billcode,billtype) values"
                      "(1,'YS-20261216-0041',0),(2,'YF-20261216-0007',1),"
                      "(3,'YS-20261216-0099',1)");
        }
        ASSERT_EQ(presentIndexes(old).size(), 7);
        setStoredVersion(file.version);
        ApplyUpgradeScripts();
        EXPECT_EQ(presentIndexes(byLength), byLength);
        EXPECT_EQ(presentIndexes(old), QStringList());
        EXPECT_EQ(storedVersion(), QString::number(DataVersion));
        db::Connection c(PoolDataDef);
        // The bill tables' indexes carry planner statistics, as every other index of theirs.
        for (const QString& index : byLength + old)
            EXPECT_EQ(c.scalar("select count(*) from sqlite_stat1 where idx=?", {index}).toInt(),
                      byLength.contains(index) && index.contains("_billtype_") ? 1 : 0)
                << index.toStdString();
        // A payable bill numbered under the receivables' mark is not a receivable's serial.
        EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20261216-0042");
        EXPECT_EQ(MakeBillCode(c, 5, false, QString()), "YF-20261216-0008");
    }
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A file of the version before the backup folders' birth times gets their column; the folders it
// noted keep their device and inode and have no birth time, so they are known as before.
TEST_F(UpgradeScriptsTest, AFileBeforeTheBackupFoldersBirthTimesGetsTheColumnAndKeepsItsNotes) {
    const int birthTimes = DataVersionAddingColumn("xt_bakfolder", "birthtime");
    ASSERT_GT(birthTimes, 13);
    const QString fresh = schemaText();
    {
        db::Connection c(PoolDataDef);
        test::StripBackupFolderBirthTimes(c);
        c.execute("insert into xt_bakfolder(bakfolder,device,inode) values"
                  "('/srv/备份/月底',2049,131075),('/srv/旧',null,null)");
    }
    setStoredVersion(QString::number(birthTimes - 1));
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_EQ(schemaText(), fresh);
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select group_concat(bakfolder||' '||ifnull(device,'-')||' '||"
                       "ifnull(inode,'-')||' '||ifnull(birthtime,'-'),'|') from (select * from "
                       "xt_bakfolder order by bakfolder)")
                  .toString(),
              "/srv/备份/月底 2049 131075 -|/srv/旧 - - -");
}

// A file of version 16 has no write counts: its upgrade makes them, the table's highest key
// counted from the bills it holds, so numbering goes on from its codes, keeps what it read and
// reads only what is added after; and it sums every partner's open bills once and keeps the
// sums against its bills' writes.
TEST_F(UpgradeScriptsTest, AVersionSixteenFileGetsTheWriteCountsOfNumberingAndOfPartners) {
    {
        db::Connection c(PoolDataDef);
        test::MakeDataVersionTwentyOne(c);
        db::Statement made = c.prepare(
            "select type,name from sqlite_master where type in ('table','trigger') and (name "
            "like 'xt_code%' or name like 'xt_partnersums' or name like '%_codewrites_%' or "
            "name like '%_codewritten_%' or name like '%_partnersums_%' or name like "
            "'%partnersumchanges%') order by type='table'");
        QStringList drops;
        while (made.step())
            drops << "drop " + made.value(0).toString() + " " + made.value(1).toString();
        made.reset();
        // The tables of numbering's counts, kept serials, kept blocks, written codes and the
        // code a write may replace, the partners' sums and their changes; the triggers that
        // count and log the writes of each numbered table and note what they replace; the
        // partners' sums' triggers, the one for the bill a REPLACE removes among them, and those
        // of the changes of the sums.
        ASSERT_EQ(drops.size(), 7 + 1 + 5 * 7 + 4 + 3);
        for (const QString& drop : drops)
            c.execute(drop);
        c.execute("insert into aa_company(companyid,name) values(7,'单位7')");
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) "
                  "values(40,'YS-20261216-0041',0,0,7,0.1),(41,'YS-20261215-0007',0,0,7,0.2)");
    }
    setStoredVersion("16");
    ApplyUpgradeScripts();
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select topkey||' '||rewrites||' '||removals from xt_codewrites where "
                       "tablename='ss_sale'")
                  .toString(),
              "41 0 0");
    EXPECT_EQ(c.scalar("select writes||' '||summedat||' '||receivable from xt_partnersums "
                       "where partner=7")
                  .toString(),
              "0 0 0.3");
    {
        db::Transaction tx(c);
        EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20261216-0042");
        c.execute("insert into ss_sale(saleid,billcode,billtype) values(42,'YS-20261216-0042',0)");
        tx.commit();
    }
    EXPECT_EQ(c.scalar("select serial||' '||holder||' '||topkey from xt_codeserial").toString(),
              "41 40 41");
    db::Transaction tx(c);
    EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20261216-0043");
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A file of version 20 logs the codes written before each write: a tool's upsert that renumbers a
// bill fails on the log, and an upsert that changes only an amount leaves an entry that hides the
// next code written below the highest key, so that the blocks numbering keeps miss it. Its
// upgrade puts the triggers that count and log in one step in their place, and numbering reads
// the codes afresh: the next code follows the plain maximum again.
TEST_F(UpgradeScriptsTest, AVersionTwentyFileGetsTheTriggersThatLogOnlyTheCodesWritten) {
    const QString fresh = schemaText();
    {
        db::Connection c(PoolDataDef);
        test::MakeDataVersionTwenty(c);
        // A serial that runs on over the table, kept block by block.
        c.execute("update xt_billconfig set notype=0 where billconfigid=4");
        c.execute("insert into ss_sale(saleid,billcode,billtype) values(1,'YS-20261201-0001',0),"
                  "(2,'YS-20261202-0002',0),(3,'YS-20261203-0003',0)");
        {
            db::Transaction tx(c);
            c.execute("insert into ss_sale(saleid,billcode,billtype) values(4,?,0)",
                      {MakeBillCode(c, 4, false, QString())});
            tx.commit();
        }
        ASSERT_EQ(c.scalar("select count(*) from xt_codeblockreads").toInt(), 1);
        c.execute("insert into ss_sale(saleid,billcode,billtype) values(2,'YS-20261202-0900',0) "
                  "on conflict(saleid) do update set t_amt=5");
        c.execute("insert or ignore into ss_sale(saleid,billcode,billtype) "
                  "values(-1,'YS-20261201-5000',0)");
        db::Transaction tx(c);
        c.execute("insert into ss_sale(saleid,billcode,billtype) values(5,?,0)",
                  {MakeBillCode(c, 4, false, QString())});
        tx.commit();
    }
    setStoredVersion("20");
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty()) << test::ErrorLogLines().join('\n').toStdString();
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_EQ(schemaText(), fresh);
    db::Connection c(PoolDataDef);
    {
        db::Transaction tx(c);
        EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20261216-5001");
    }
    EXPECT_NO_THROW(c.execute("insert into ss_sale(saleid,billcode,billtype) values(2,"
                              "'YS-20261202-6000',0) on conflict(saleid) do update set "
                              "billcode=excluded.billcode"));
    db::Transaction tx(c);
    EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20261216-6001");
}

// A file of version 21 missed the bill a tool's UPDATE OR REPLACE removed by moving another bill's
// key onto it: the side counts still count it, the bill-number index holds its number beside the
// moved bill's, and its partner's kept sums still hold its open amount. Its upgrade counts and
// indexes the bills afresh and sums every partner anew, and puts in the triggers that take such a
// bill out, so that the next move leaves counts, index and sums as the bills make them.
TEST_F(UpgradeScriptsTest, AVersionTwentyOneFileCountsTheBillsAKeysMoveRemoved) {
    const QString fresh = schemaText();
    const auto sideCount = [](db::Connection& c, int side) {
        return c.scalar("select ss_sale from xt_billcount where billtype=?", {side}).toInt();
    };
    const auto moved = [](db::Connection& c, int from, int onto) {
        c.execute("update or replace ss_sale set saleid=? where saleid=?", {onto, from});
    };
    {
        db::Connection c(PoolDataDef);
        test::MakeDataVersionTwentyOne(c);
        c.execute("insert into aa_company(companyid,name) values(7,'单位7'),(8,'单位8')");
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) "
                  "values(40,'YS-1',0,0,7,80),(41,'YF-2',1,0,8,475),(42,'YS-3',0,0,8,5)");
        RecalcAllPartnerTotals(c);
        moved(c, 40, 41);
        ASSERT_EQ(sideCount(c, 1), 1);
        ASSERT_THROW(c.execute("insert into ss_sale_code_search(ss_sale_code_search,rank) "
                               "values('integrity-check',1)"),
                     db::DbError);
    }
    setStoredVersion("21");
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty()) << test::ErrorLogLines().join('\n').toStdString();
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_EQ(schemaText(), fresh);
    db::Connection c(PoolDataDef);
    const auto check = [&](const QString& partners) {
        EXPECT_EQ(sideCount(c, 0),
                  c.scalar("select count(1) from ss_sale where billtype=0").toInt());
        EXPECT_EQ(sideCount(c, 1),
                  c.scalar("select count(1) from ss_sale where billtype=1").toInt());
        EXPECT_NO_THROW(c.execute("insert into ss_sale_code_search(ss_sale_code_search,rank) "
                                  "values('integrity-check',1)"));
        EXPECT_EQ(test::CodeIndexMisses(c, "ss_sale", "saleid"), 0);
        EXPECT_EQ(c.scalar("select group_concat(companyid||' '||t_s_amt||' '||t_f_amt,'|') from "
                           "(select * from aa_company where companyid in (7,8) order by "
                           "companyid)")
                      .toString(),
                  partners);
    };
    check("7 80.0 0.0|8 5.0 0.0");
    // Bill 42 of partner 8 moved onto the bill of partner 7: partner 7's next new bill sums its
    // bills afresh, and partner 8's adds itself to the sums the upgrade kept, which the move left
    // as they were.
    moved(c, 42, 41);
    for (const int partner : {7, 8}) {
        db::Transaction tx(c);
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) "
                  "values(?,?,0,0,?,1)",
                  {50 + partner, QString("YS-%1").arg(50 + partner), partner});
        AddNewBillToPartnerTotals(c, 50 + partner);
        tx.commit();
    }
    check("7 1.0 0.0|8 6.0 0.0");
}

namespace {

QByteArray TemplateBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

bool WriteTemplateBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// A factory sample an earlier version delivered, as the folders made by it hold it: the first
/// samples (their digit places stop at 佰万) are "Sample_Sale.fr3" and "Sample_Charge.fr3", the
/// later ones "Sample_Sale_2.fr3" … in the order they came.
QByteArray FirstFactorySample(const char* name) {
    return TemplateBytes(QStringLiteral(ARAP_TEST_DATA_DIR "/earlier_samples/") + name);
}

QString Fingerprint(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray CurrentSample(const char* name) {
    return TemplateBytes(QStringLiteral(":/factory/files/Print_bak/") + name);
}

} // namespace

// A file of version 17 gets the triggers that count the bill a REPLACE removes, and its partners'
// totals and kept sums, its side counts and its bill-number index made afresh from their bills,
// since a REPLACE may have moved a bill away unseen; every stored template that is a first factory
// sample byte for byte is replaced by the current sample, a copy of it kept beside it under a free
// name, while a template its user changed stays as it is; the refresh runs with the upgrade, once.
TEST_F(UpgradeScriptsTest, AVersionSeventeenFileCountsReplacedBillsAndGetsTheCurrentTemplates) {
    const QString fresh = schemaText();
    const QByteArray sale = FirstFactorySample("Sample_Sale.fr3"),
                     charge = FirstFactorySample("Sample_Charge.fr3");
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_FALSE(charge.isEmpty());
    QByteArray changed = sale;
    changed.replace("佰万", "百万");
    const QByteArray userCopy = "the user's own file";
    const struct {
        const char* file;
        QByteArray before;
        const char* current; // the factory sample it becomes; nullptr: it stays as it was
        const char* copy;    // where the earlier one is kept
    } templates[] = {
        {"Print/ss_sale_s1.fr3", sale, "Sample_Sale_S.fr3", "Print/ss_sale_s1.old.fr3"},
        // A name for the copy that is taken already stays the user's.
        {"Print/ss_sale_f1.fr3", sale, "Sample_Sale_F.fr3", "Print/ss_sale_f1.old2.fr3"},
        {"Print/ss_charge_f1.fr3", charge, "Sample_Charge_F.fr3", "Print/ss_charge_f1.old.fr3"},
        {"Print/ss_charge_s1.fr3", changed, nullptr, nullptr},
        {"Print_bak/Sample_Sale_S.fr3", sale, "Sample_Sale_S.fr3",
         "Print_bak/Sample_Sale_S.old.fr3"},
        {"Print_bak/Sample_Charge_F.fr3", charge, "Sample_Charge_F.fr3",
         "Print_bak/Sample_Charge_F.old.fr3"},
        // No style names it: not a template the folder prints with.
        {"Print/loose.fr3", sale, nullptr, nullptr},
    };
    for (const auto& t : templates)
        ASSERT_TRUE(WriteTemplateBytes(path(t.file), t.before)) << t.file;
    ASSERT_TRUE(WriteTemplateBytes(path("Print/ss_sale_f1.old.fr3"), userCopy));
    {
        // The triggers of version 17: those of the bill counts and indexes that version 18
        // replaced, none for the bill a REPLACE removes.
        db::Connection c(PoolDataDef);
        test::MakeDataVersionTwentyOne(c);
        QStringList added;
        {
            db::Statement st =
                c.prepare("select name from sqlite_master where type='trigger' and (name like "
                          "'%\\_replace%' escape '\\' or name like '%\\_add' escape '\\')");
            while (st.step())
                added << st.value(0).toString();
        }
        ASSERT_EQ(added.size(), 1 + 2 * 20 + 2 * 3);
        for (const QString& trigger : added)
            c.execute("drop trigger " + trigger);
        c.execute("drop table xt_replacedrow");
        RunFactoryScript(c, "datacfg/retired", "176_bill_insert_triggers.sql");
        c.execute("insert into aa_company(companyid,name) values(7,'单位7'),(8,'单位8')");
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) "
                  "values(40,'YS-1',0,0,7,80),(41,'YS-2',0,0,7,475)");
        RecalcAllPartnerTotals(c);
        // What a version-17 file holds after a tool's REPLACE moved bill 40 to partner 8.
        c.execute("insert or replace into ss_sale(saleid,billcode,billtype,billstate,companyid,"
                  "j_w_amt) values(40,'YS-1',0,0,8,80)");
        ASSERT_EQ(c.scalar("select ss_sale from xt_billcount where billtype=0").toInt(), 3);
        ASSERT_THROW(c.execute("insert into ss_sale_code_search(ss_sale_code_search,rank) "
                               "values('integrity-check',1)"),
                     db::DbError);
    }
    setStoredVersion("17");
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty()) << test::ErrorLogLines().join('\n').toStdString();
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    EXPECT_EQ(schemaText(), fresh);
    {
        db::Connection c(PoolDataDef);
        EXPECT_EQ(c.scalar("select group_concat(companyid||' '||t_s_amt||' '||t_balance,'|') from "
                           "(select * from aa_company where companyid in (7,8) order by companyid)")
                      .toString(),
                  "7 475.0 475.0|8 80.0 80.0");
        EXPECT_EQ(c.scalar("select group_concat(partner||' '||(writes=summedat)||' '||receivable,"
                           "'|') from (select * from xt_partnersums where partner in (7,8) order "
                           "by partner)")
                      .toString(),
                  "7 1 475|8 1 80");
        // The side counts and the bill-number index made again from the bills.
        EXPECT_EQ(c.scalar("select ss_sale from xt_billcount where billtype=0").toInt(), 2);
        EXPECT_NO_THROW(c.execute("insert into ss_sale_code_search(ss_sale_code_search,rank) "
                                  "values('integrity-check',1)"));
        EXPECT_EQ(test::CodeIndexMisses(c, "ss_sale", "saleid"), 0);
    }
    const auto check = [&] {
        for (const auto& t : templates) {
            SCOPED_TRACE(t.file);
            EXPECT_EQ(TemplateBytes(path(t.file)),
                      t.current
                          ? TemplateBytes(QStringLiteral(":/factory/files/Print_bak/") + t.current)
                          : t.before);
            if (t.copy) {
                EXPECT_EQ(TemplateBytes(path(t.copy)), t.before);
            }
        }
        EXPECT_EQ(TemplateBytes(path("Print/ss_sale_f1.old.fr3")), userCopy);
        EXPECT_EQ(QDir(path("Print")).entryList(QDir::Files).size(), 4 + 2 + 3);
        EXPECT_EQ(QDir(path("Print_bak")).entryList(QDir::Files).size(), 4 + 2);
    };
    check();
    // Once done, a second upgrade of the file finds nothing more to replace or keep.
    setStoredVersion("17");
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    check();
}

// A folder of any earlier version holds the samples it was made with, or those an upgrade gave
// it: the upgrade to the samples' version replaces every stored template (of Print/ that a style
// names, and of Print_bak/, which 新增样式 and 恢复默认 copy) that is byte for byte any earlier
// sample by the current one, keeping the old one beside it, and leaves the template a user
// changed as it was; the folder's other files stay.
TEST_F(UpgradeScriptsTest, AFolderOfEveryEarlierVersionGetsTheCurrentSamplesAndKeepsTheUsersOwn) {
    // The samples of the bills and of the receipts a folder may hold together.
    const std::pair<const char*, const char*> samples[] = {
        {"Sample_Sale.fr3", "Sample_Charge.fr3"},     {"Sample_Sale_2.fr3", "Sample_Charge_2.fr3"},
        {"Sample_Sale_3.fr3", "Sample_Charge_3.fr3"}, {"Sample_Sale_4.fr3", "Sample_Charge_3.fr3"},
        {"Sample_Sale_5.fr3", "Sample_Charge_4.fr3"},
    };
    for (const auto& [saleSample, chargeSample] : samples) {
        const QByteArray sale = FirstFactorySample(saleSample),
                         charge = FirstFactorySample(chargeSample);
        SCOPED_TRACE(saleSample);
        ASSERT_TRUE(sale.startsWith("<?xml") && charge.startsWith("<?xml"));
        QByteArray edited = charge;
        edited.replace("备注：", "附言：");
        ASSERT_NE(edited, charge);
        for (const QString folder : {"Print", "Print_bak"})
            for (const QString& old : QDir(path(folder)).entryList({"*.old*"}, QDir::Files))
                ASSERT_TRUE(QFile::remove(path(folder + '/' + old)));
        const struct {
            const char* file;
            QByteArray before;
            const char* current; // the factory sample it becomes; nullptr: it stays as it was
        } templates[] = {
            {"Print/ss_sale_s1.fr3", sale, "Sample_Sale_S.fr3"},
            {"Print/ss_sale_f1.fr3", sale, "Sample_Sale_F.fr3"},
            {"Print/ss_charge_s1.fr3", charge, "Sample_Charge_S.fr3"},
            {"Print/ss_charge_f1.fr3", edited, nullptr},
            {"Print_bak/Sample_Sale_S.fr3", sale, "Sample_Sale_S.fr3"},
            {"Print_bak/Sample_Sale_F.fr3", sale, "Sample_Sale_F.fr3"},
            {"Print_bak/Sample_Charge_S.fr3", charge, "Sample_Charge_S.fr3"},
            {"Print_bak/Sample_Charge_F.fr3", charge, "Sample_Charge_F.fr3"},
        };
        for (const auto& t : templates)
            ASSERT_TRUE(WriteTemplateBytes(path(t.file), t.before)) << t.file;
        setStoredVersion(QString::number(FactorySamplesDataVersion - 1));
        ApplyUpgradeScripts();
        EXPECT_TRUE(test::ErrorLogLines().isEmpty())
            << test::ErrorLogLines().join('\n').toStdString();
        EXPECT_EQ(storedVersion(), QString::number(DataVersion));
        for (const auto& t : templates) {
            SCOPED_TRACE(t.file);
            EXPECT_EQ(TemplateBytes(path(t.file)), t.current ? CurrentSample(t.current) : t.before);
            QString copy = t.file;
            copy.replace(".fr3", ".old.fr3");
            EXPECT_EQ(TemplateBytes(path(copy)), t.current ? t.before : "(missing)");
        }
        EXPECT_EQ(QDir(path("Print")).entryList(QDir::Files).size(), 4 + 3);
        EXPECT_EQ(QDir(path("Print_bak")).entryList(QDir::Files).size(), 4 + 4);
    }
}

// The fingerprints of the current factory samples, and the data version that brings them: a
// sample that changes without the fingerprint of the one it replaces joining the earlier ones,
// and without a new data version whose upgrade refreshes the stored templates, leaves every
// folder made before with the old sample, which 新增样式 and 恢复默认 then copy on. Every
// earlier sample is kept in tests/data/earlier_samples/, for the upgrade's test above.
TEST_F(UpgradeScriptsTest, EveryChangeOfAFactorySampleKeepsTheFingerprintOfTheOneItReplaces) {
    const int samplesVersion = 26;
    const struct {
        const char* sample;
        const char* sha256;
    } current[] = {
        {"Sample_Sale_S.fr3", "727693b2998e9189c8aeec3593871661aa1aaf9ce9e77a551cc2a31187ae2323"},
        {"Sample_Sale_F.fr3", "727693b2998e9189c8aeec3593871661aa1aaf9ce9e77a551cc2a31187ae2323"},
        {"Sample_Charge_S.fr3", "df66947ca55de019b28d096f1a399fad5d130421ace823d1bdb13d6c7be70155"},
        {"Sample_Charge_F.fr3", "df66947ca55de019b28d096f1a399fad5d130421ace823d1bdb13d6c7be70155"},
    };
    const QStringList earlier = EarlierFactorySampleFingerprints();
    for (const auto& c : current) {
        SCOPED_TRACE(c.sample);
        const QString actual = Fingerprint(CurrentSample(c.sample));
        if (actual != QLatin1String(c.sha256))
            ADD_FAILURE() << "factory/files/Print_bak/" << c.sample << " changed: "
                          << (earlier.contains(QLatin1String(c.sha256))
                                  ? ""
                                  : std::string("add the fingerprint of the sample it replaces, ") +
                                        c.sha256 +
                                        ", to EarlierSamples (data/FactoryTemplates.cpp) and its "
                                        "file to tests/data/earlier_samples/, ")
                          << "raise DataVersion, make FactorySamplesDataVersion that version, and "
                             "record "
                          << actual.toStdString() << " and the version here";
        EXPECT_FALSE(earlier.contains(actual))
            << "a current sample listed as an earlier one is replaced at every upgrade";
    }
    EXPECT_EQ(FactorySamplesDataVersion, samplesVersion)
        << "the upgrade that brings the current samples refreshes the stored templates";
    QStringList kept;
    const QDir samples(QStringLiteral(ARAP_TEST_DATA_DIR "/earlier_samples"));
    for (const QString& file : samples.entryList({"*.fr3"}, QDir::Files))
        kept << Fingerprint(TemplateBytes(samples.filePath(file)));
    QStringList listed = earlier;
    kept.sort();
    listed.sort();
    EXPECT_EQ(kept, listed) << "every earlier sample is kept for the upgrade's test, and known";
}

// A file of version 17 keeps its partners' sums against the count of their bills' writes
// alone: its upgrade makes the changes of the sums and sums every partner afresh, also one
// another writer left stale, so that the next bill's save adds to the sums what was written
// after.
TEST_F(UpgradeScriptsTest, AVersionSeventeenFileGetsTheChangesOfThePartnersSums) {
    {
        db::Connection c(PoolDataDef);
        for (const char* drop :
             {"drop trigger ss_sale_partnersumchanges_insert",
              "drop trigger ss_sale_partnersumchanges_delete",
              "drop trigger ss_sale_partnersumchanges_update", "drop table xt_partnersumchanges"})
            c.execute(drop);
        c.execute("insert into aa_company(companyid,name) values(7,'单位7'),(8,'单位8')");
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) "
                  "values(40,'A1',0,0,7,0.1),(41,'A2',0,0,8,0.2)");
        RecalcAllPartnerTotals(c);
        c.execute("update ss_sale set j_w_amt=0.5 where saleid=41");
    }
    setStoredVersion("17");
    ApplyUpgradeScripts();
    EXPECT_EQ(storedVersion(), QString::number(DataVersion));
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select group_concat(partner||' '||ifnull(receivable,'-'),',') from "
                       "(select * from xt_partnersums where partner in (7,8) order by partner)")
                  .toString(),
              "7 0.1,8 0.5");
    {
        db::Transaction tx(c);
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) "
                  "values(42,'A3',0,0,7,0.25),(43,'A4',0,0,8,0.25)");
        AddNewBillToPartnerTotals(c, 42);
        AddNewBillToPartnerTotals(c, 43);
        tx.commit();
    }
    EXPECT_EQ(c.scalar("select group_concat(t_s_amt,',') from (select t_s_amt from aa_company "
                       "where companyid in (7,8) order by companyid)")
                  .toString(),
              "0.35,0.75");
    EXPECT_EQ(c.scalar("select count(*) from xt_partnersumchanges").toInt(), 0);
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A version-22 file, and a version-23 file with the indexes of the estimate that weighed every
// Latin letter as a digit, end with the indexes of the products' codes by drawn width that weigh
// wide and narrow letters, and none of the earlier ones.
TEST_F(UpgradeScriptsTest, AVersionTwentyTwoOrTwentyThreeFileGetsTheIndexesOfTheCodesByDrawnWidth) {
    const QStringList earlier = scriptIndexes({"180_code_widths.sql"});
    const QStringList widths = scriptIndexes({"181_drawn_code_widths.sql"});
    ASSERT_EQ(earlier.size(), 3);
    ASSERT_EQ(widths.size(), 3);
    for (const char* version : {"22", "23"}) {
        SCOPED_TRACE(version);
        {
            db::Connection c(PoolDataDef);
            for (const QString& index : widths)
                c.execute("drop index if exists " + index);
            if (QLatin1String(version) == QLatin1String("23"))
                RunFactoryScript(c, QStringLiteral("datacfg"),
                                 QStringLiteral("180_code_widths.sql"));
        }
        setStoredVersion(version);
        ApplyUpgradeScripts();
        EXPECT_EQ(presentIndexes(widths), widths);
        EXPECT_EQ(presentIndexes(earlier), QStringList());
        EXPECT_EQ(storedVersion(), QString::number(DataVersion));
        EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    }
}
