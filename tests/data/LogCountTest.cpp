// The operation log's count the data file keeps, so that the system log's page of the whole log
// never counts the log: true after every write a tool can make, read by that page, made by the
// upgrade of a file from before it.
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/UpgradeScripts.h"
#include "platform/db/Database.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RowVersions.h"

using namespace arap;

namespace {

// Writes go through tool(), outside the program's own connection, and the two readers then compare
// the stored count with a real one. The count must therefore be kept by the data file itself and
// not by program code.
class LogCountTest : public test::ProgramFolderTest {
protected:
    // RunAsOutsideTool answers with an empty text on success. Checking it matters, because a
    // statement that failed would change nothing and the two counts would still agree.
    void tool(const QString& sql) {
        EXPECT_EQ(test::RunAsOutsideTool(path(DataFileName()), sql), "");
    }
    // xt_rowcount holds the count in a column named after the log table.
    int kept(db::Connection& c) { return c.scalar("select xt_log from xt_rowcount").toInt(); }
    int counted(db::Connection& c) { return c.scalar("select count(1) from xt_log").toInt(); }
};

TEST_F(LogCountTest, EveryWriteOfAToolKeepsTheCountTrue) {
    // The order matters: each write works on the rows the ones before it left. Keys 10 to 12 from
    // the first write are what the later REPLACE, upsert and key moves collide with, so a new case
    // in between can change what the following ones test.
    const struct {
        const char* what;
        const char* sql;
    } writes[] = {
        {"rows", "insert into xt_log(logid,opcontent) values(10,'a'),(11,'b'),(12,'c')"},
        {"a row taking the next key", "insert into xt_log(opcontent) values('next')"},
        {"a REPLACE at a key that holds a row",
         "insert or replace into xt_log(logid,opcontent) values(10,'replaced')"},
        {"a REPLACE at a free key", "replace into xt_log(logid,opcontent) values(20,'new')"},
        {"a REPLACE of several rows in one statement",
         "replace into xt_log(logid,opcontent) values(11,'again'),(21,'more'),(12,'again')"},
        {"an insert the key ignores", "insert or ignore into xt_log(logid) values(11)"},
        {"an upsert that changes the row it meets",
         "insert into xt_log(logid,opcontent) values(11,'up') on conflict(logid) do update set "
         "opcontent='upserted'"},
        {"an upsert that moves the row it meets to a free key",
         "insert into xt_log(logid) values(11) on conflict(logid) do update set logid=30"},
        {"a key moved onto another row's", "update or replace xt_log set logid=10 where logid=12"},
        {"a key moved to a free key", "update xt_log set logid=40 where logid=20"},
        {"a key a conflict ignores", "update or ignore xt_log set logid=10 where logid=21"},
        {"rows copied from the log itself",
         "insert into xt_log(opcontent) select opcontent from xt_log"},
        {"a REPLACE by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; replace into xt_log(logid,opcontent) values(10,'r')"},
        {"a key moved onto a row by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; update or replace xt_log set logid=10 where logid=40"},
        {"some rows deleted", "delete from xt_log where logid>40"},
        {"a write rolled back", "begin; insert into xt_log(opcontent) values('x'); rollback"},
        {"every row deleted", "delete from xt_log"},
        {"rows after that", "insert into xt_log(logid) values(1),(2)"},
    };
    // One connection stays open through all the writes, so it also has to see what the tool
    // committed after it was opened.
    db::Connection c(PoolDataDef);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        tool(QString::fromUtf8(w.sql));
        EXPECT_EQ(kept(c), counted(c));
    }
    // A known number at the end, after the log was emptied and two rows were added, so the check
    // does not rest on the two counts agreeing alone.
    EXPECT_EQ(counted(c), 2);
}

TEST_F(LogCountTest, ThePageOfTheWholeLogReadsTheKeptCountAndANarrowerPageCounts) {
    // Two of the three rows fall on the day the narrower page asks for.
    tool("insert into xt_log(logid,opdate) values(1,'2026-12-16 10:00:00'),"
         "(2,'2025-01-01 10:00:00'),(3,'2026-12-16 11:00:00')");
    // A number no count of the rows gives: only the kept count can answer it.
    tool("update xt_rowcount set xt_log=4321");
    MemTable rows;
    const struct {
        const char* condition;
        QVariantList params;
        int total;
    } pages[] = {{"1=1", {}, 4321},
                 {"", {}, 4321},
                 {"1=1 and opdate>=? and opdate<?", {"2026-12-16", "2026-12-17"}, 2}};
    // An always-true condition and an empty one both mean the whole log and must answer 4321. The
    // date range takes its start and leaves out its end, so it must count the rows and find 2.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.condition);
        const SelectTotals totals =
            PagedSelect(rows, 1, "xt_log", "*", "logid desc", 1, 30,
                        QString::fromLatin1(p.condition), p.params);
        EXPECT_EQ(totals.recordTotal, p.total);
    }
}

TEST_F(LogCountTest, TheUpgradeCountsTheLogOfAFileFromBeforeTheKeptCount) {
    // The rows go in before the file is taken back to the older version, so the upgrade meets a
    // log that already holds 3.
    tool("insert into xt_log(logid) values(1),(2),(3);"
         "update xt_accountset set cfgvalues='22' where typeflag=1 and cfgkey='dbver'");
    test::MakeDataVersionTwentyTwo(*db::Connection::openFile(path(DataFileName())));
    ApplyUpgradeScripts();
    db::Connection c(PoolDataDef);
    EXPECT_EQ(kept(c), 3);
    // Key 3 is replaced and key 4 is new, so the count goes from 3 to 4. This shows the upgrade
    // also sets up the upkeep of the count, not just its first value.
    tool("insert or replace into xt_log(logid) values(3),(4)");
    EXPECT_EQ(kept(c), 4);
}

} // namespace
