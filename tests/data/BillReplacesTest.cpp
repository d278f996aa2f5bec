// A tool that writes the tables with INSERT OR REPLACE or moves a key onto another row with UPDATE
// OR REPLACE (the row either removes fires no delete trigger, unless the tool turned recursive
// triggers on, when it fires them), INSERT OR IGNORE or an upsert leaves every count the tables'
// triggers keep as the rows make it (the bills of each side, the bill-number index) and every row
// version above those a window may have read.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/ProgramFolderFixture.h"

using namespace arap;

namespace {

class BillReplacesTest : public test::ProgramFolderTest {
protected:
    /// Runs `sql` as a tool without the program's functions does, on a handle of its own.
    void tool(const QString& sql) {
        EXPECT_EQ(test::RunAsOutsideTool(path(DataFileName()), sql), "");
    }
};

TEST_F(BillReplacesTest, AToolsReplaceKeepsTheSideCountsAndTheBillNumberIndex) {
    const struct {
        const char* table;
        const char* key;
    } tables[] = {{"ss_sale", "saleid"}, {"ss_charge", "chargeid"}, {"ss_invoice", "invoiceid"}};
    const struct {
        const char* what;
        const char* sql; // %1 the table, %2 its key
    } writes[] = {
        {"bills of both sides", "insert into %1(%2,billcode,billtype) values(10,'BILL-10',0),"
                                "(11,'BILL-11',0),(12,'BILL-12',1)"},
        {"a REPLACE moving a bill to the other side under another number",
         "insert or replace into %1(%2,billcode,billtype) values(10,'MOVED-10',1)"},
        {"a REPLACE keeping side and number", "replace into %1(%2,billcode,billtype) "
                                              "values(12,'BILL-12',1)"},
        {"a REPLACE at a free key", "replace into %1(%2,billcode,billtype) values(13,'NEW-13',0)"},
        {"an insert the key ignores",
         "insert or ignore into %1(%2,billcode,billtype) values(11,'IGNORED-11',1)"},
        {"an upsert that renumbers the bill it meets",
         "insert into %1(%2,billcode,billtype) values(11,'UPSERT-11',1) "
         "on conflict(%2) do update set billcode='RENUMBERED-11'"},
        {"an insert taking the next key", "insert into %1(billcode,billtype) values('NEXT-KEY',1)"},
        {"a REPLACE of that bill without a side",
         "insert or replace into %1(%2,billcode) select max(%2),'NO-SIDE' from %1"},
        {"a REPLACE of several bills in one statement",
         "replace into %1(%2,billcode,billtype) values(10,'AGAIN-10',0),(13,'AGAIN-13',1)"},
        {"a key moved onto a bill of the other side", "update or replace %1 set %2=11 where %2=10"},
        {"a key moved onto a bill, its number and side changed with it",
         "update or replace %1 set %2=12,billcode='MOVED-13',billtype=0 where %2=13"},
        {"a key moved onto the bill without a side", "update or replace %1 set %2=14 where %2=11"},
        {"a key moved to a free key", "update %1 set %2=20 where %2=12"},
        {"a key a conflict ignores", "update or ignore %1 set %2=14 where %2=20"},
        {"a REPLACE by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; replace into %1(%2,billcode,billtype) "
         "values(14,'RECURSIVE-14',1)"},
        {"a key moved onto a bill by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; update or replace %1 set %2=14 where %2=20"},
        {"an upsert that moves the bill it meets to a free key",
         "insert into %1(%2,billcode,billtype) values(14,'UPSERT-14',1) "
         "on conflict(%2) do update set %2=15"},
    };
    db::Connection c(PoolDataDef);
    for (const auto& t : tables) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(t.table) + ": " + w.what);
            tool(QString::fromUtf8(w.sql).arg(t.table, t.key));
            for (const int side : {0, 1})
                EXPECT_EQ(
                    c.scalar(QString("select %1 from xt_billcount where billtype=?").arg(t.table),
                             {side})
                        .toInt(),
                    c.scalar(QString("select count(1) from %1 where billtype=?").arg(t.table),
                             {side})
                        .toInt())
                    << "side " << side;
            EXPECT_EQ(test::CodeIndexMisses(c, t.table, t.key), 0);
            c.execute(QString("insert into %1_code_search(%1_code_search,rank) "
                              "values('integrity-check',1)")
                          .arg(t.table));
        }
        EXPECT_EQ(c.scalar(QString("select group_concat(billcode,' ') from (select billcode from "
                                   "%1 order by %2)")
                               .arg(t.table, t.key))
                      .toString(),
                  "MOVED-13");
    }
}

// A REPLACE, or a key moved onto the key of another row, gives the row it writes a version above
// the one it removed, whatever version the tool wrote (the old row's, copied with it, or none) and
// whether or not the tool turned recursive triggers on, so a window that read the old row is
// refused its save; an insert that removes nothing leaves the version as it is. Every table with
// row versions.
TEST_F(BillReplacesTest, AToolsReplaceRaisesTheRowVersion) {
    const struct {
        const char* table;
        const char* key;
        const char* column; // a column of the record, NOT NULL or not
    } tables[] = {{"aa_company", "companyid", "name"},
                  {"aa_companytype", "companytypeid", "name"},
                  {"aa_goods", "goodsid", "name"},
                  {"aa_goodstype", "goodstypeid", "name"},
                  {"aa_staff", "staffid", "name"},
                  {"aa_department", "departmentid", "name"},
                  {"aa_unit", "unitid", "name"},
                  {"aa_chargeitem", "chargeitemid", "name"},
                  {"aa_chargetype", "chargetypeid", "name"},
                  {"aa_chargeaccount", "chargeaccountid", "name"},
                  {"aa_invoicetype", "invoicetypeid", "name"},
                  {"aa_remark", "remarkid", "name"},
                  {"aa_badcause", "badcauseid", "name"},
                  {"ss_sale", "saleid", "billcode"},
                  {"ss_charge", "chargeid", "billcode"},
                  {"ss_invoice", "invoiceid", "billcode"},
                  {"ss_badact", "badactid", "billcode"},
                  {"xt_accountset", "accountsetid", "cfgkey"},
                  {"xt_billconfig", "billconfigid", "billmark"},
                  {"pr_printcfg", "printcfgid", "stylename"}};
    const struct {
        const char* what;
        const char* sql; // %1 the table, %2 its key, %3 the column
        int version;
    } writes[] = {
        {"a row of version 5", "insert into %1(%2,%3,rowver) values(900,'一',5)", 5},
        {"a REPLACE copying the version", "replace into %1(%2,%3,rowver) values(900,'二',5)", 6},
        {"a REPLACE naming none", "insert or replace into %1(%2,%3) values(900,'三')", 7},
        {"a REPLACE of a higher version", "replace into %1(%2,%3,rowver) values(900,'四',20)", 21},
        {"an insert the key ignores", "insert or ignore into %1(%2,%3) values(900,'五')", 21},
        {"a REPLACE at a free key", "replace into %1(%2,%3,rowver) values(901,'六',3)", 21},
        {"a row of a lower version moved onto the key",
         "update or replace %1 set %2=900 where %2=901", 22},
        {"a row moved onto the key with a version the tool gives",
         "insert into %1(%2,%3,rowver) values(902,'七',1);"
         "update or replace %1 set %2=900,rowver=2 where %2=902",
         23},
        {"a row moved onto the key by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; insert into %1(%2,%3) values(903,'八');"
         "update or replace %1 set %2=900 where %2=903",
         24},
        {"a REPLACE by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; replace into %1(%2,%3) values(900,'九')", 25},
        {"a key a conflict ignores",
         "insert into %1(%2,%3) values(904,'十');update or ignore %1 set %2=900 where %2=904", 25},
        {"the row moved to a free key and back",
         "update %1 set %2=905 where %2=900; update %1 set %2=900 where %2=905", 27},
        {"a value changed", "update %1 set %3='十一' where %2=900", 28},
    };
    db::Connection c(PoolDataDef);
    for (const auto& t : tables)
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(t.table) + ": " + w.what);
            tool(QString::fromUtf8(w.sql).arg(t.table, t.key, t.column));
            EXPECT_EQ(
                c.scalar(QString("select rowver from %1 where %2=900").arg(t.table, t.key)).toInt(),
                w.version);
        }
}

} // namespace
