// The row versions of the records windows edit: which tables keep them, which writes raise
// them, and a data file of the version before them, which gets them at its next start.
#include "data/RowVersion.h"
#include "data/Globals.h"
#include "data/SaveRequest.h"
#include "data/UpgradeScripts.h"
#include "platform/db/Database.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/RowVersions.h"

#include <QSet>
#include <map>

namespace arap {
namespace {

class RowVersionTest : public test::SaveEngineTest {
protected:
    qint64 version(db::Connection& c, const QString& table, const QString& key) {
        return c.scalar("select rowver from " + table + " where " + key + "=1").toLongLong();
    }
    QString schemaText(db::Connection& c) {
        return c
            .scalar("select group_concat(type||' '||name||' '||ifnull(sql,''),char(10)) from "
                    "(select * from sqlite_master where name not like 'sqlite_%' order by "
                    "type,name)")
            .toString();
    }
};

// Every column of a record that a window shows raises the version when any writer sets it;
// the columns kept by writers of their own (a partner's open totals, a bill's print count, an
// operator's password and personal settings) leave it, so a record stays savable beside them.
TEST_F(RowVersionTest, EveryShownColumnRaisesTheVersionAndTheOthersLeaveIt) {
    const std::map<QString, QSet<QString>>& notCounted = test::VersionedTables();
    auto c = open();
    QSet<QString> versioned;
    {
        db::Statement st = c->prepare(
            "select m.name from sqlite_master m where m.type='table' and m.name<>'xt_log' and "
            "exists (select 1 from pragma_table_info(m.name) p where p.name='rowver')");
        while (st.step())
            versioned << st.value(0).toString();
    }
    QSet<QString> expected;
    for (const auto& [table, columns] : notCounted)
        expected << table;
    EXPECT_EQ(versioned, expected);
    for (const auto& [table, columns] : notCounted) {
        const QStringList all = c->columns(table);
        const QString key = all.first();
        c->execute("delete from " + table + " where " + key + "=1");
        c->execute("insert into " + table + "(" + key + ") values(1)");
        for (const QString& column : all.mid(1)) {
            if (column == RowVersionColumn)
                continue;
            SCOPED_TRACE((table + '.' + column).toStdString());
            const qint64 before = version(*c, table, key);
            c->execute("update " + table + " set " + column + "=? where " + key + "=1", {7777});
            EXPECT_EQ(version(*c, table, key), before + (columns.contains(column) ? 0 : 1));
        }
    }
}

// A write that gives a record's columns the values they hold (a bulk write such as 刷新助记码
// assigns every row) leaves its version: a window open on it still saves. A value of another
// storage class is another value.
TEST_F(RowVersionTest, AnAssignmentOfTheStoredValueLeavesTheVersion) {
    auto c = open();
    QStringList versioned;
    {
        db::Statement st = c->prepare(
            "select m.name from sqlite_master m where m.type='table' and m.name<>'xt_log' and "
            "exists (select 1 from pragma_table_info(m.name) p where p.name='rowver')");
        while (st.step())
            versioned << st.value(0).toString();
    }
    ASSERT_EQ(versioned.size(), 20);
    for (const QString& table : versioned) {
        const QStringList all = c->columns(table);
        const QString key = all.first();
        c->execute("delete from " + table + " where " + key + "=1");
        c->execute("insert into " + table + "(" + key + ") values(1)");
        for (const QString& column : all.mid(1)) {
            if (column == RowVersionColumn)
                continue;
            SCOPED_TRACE((table + '.' + column).toStdString());
            // NULL as stored, then a number twice.
            qint64 before = version(*c, table, key);
            c->execute("update " + table + " set " + column + "=" + column + " where " + key +
                       "=1");
            EXPECT_EQ(version(*c, table, key), before);
            c->execute("update " + table + " set " + column + "=? where " + key + "=1", {55});
            before = version(*c, table, key);
            c->execute("update " + table + " set " + column + "=? where " + key + "=1", {55});
            EXPECT_EQ(version(*c, table, key), before);
        }
        // Every column assigned at once, as a repair's or a refresh's statement may.
        const qint64 before = version(*c, table, key);
        QStringList sets;
        for (const QString& column : all.mid(1))
            if (column != RowVersionColumn)
                sets << column + "=" + column;
        c->execute("update " + table + " set " + sets.join(',') + " where " + key + "=1");
        EXPECT_EQ(version(*c, table, key), before) << table.toStdString();
    }
}

// A file made before the row versions (data version 10) gets them at its next start: every
// record starts at 0, and then saves guard and raise them as on a file made with them.
TEST_F(RowVersionTest, AFileOfVersionTenGetsItsRowVersionsAtTheNextStart) {
    QString fresh;
    {
        auto c = open();
        fresh = schemaText(*c);
        c->execute("insert into aa_company(companyid,name) values(1,'甲')");
        c->execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt,j_w_amt) "
                   "values(1,'YS1',0,1,10,10)");
        test::StripRowVersions(*c);
        ASSERT_FALSE(c->hasColumn("ss_sale", RowVersionColumn));
        c->execute("update xt_accountset set cfgvalues='10' where typeflag=1 and cfgkey='dbver'");
    }
    dm_->ReleaseConnections();
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    auto c = open();
    EXPECT_EQ(c->scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
                  .toString(),
              QString::number(DataVersion));
    EXPECT_EQ(schemaText(*c), fresh);
    EXPECT_EQ(version(*c, "ss_sale", "saleid"), 0);
    EXPECT_EQ(version(*c, "aa_company", "companyid"), 0);

    SaveRequest edit = test::SaleRequest(SaveUpdateFlag::Update, 1, "YS1");
    edit.m_content = test::Pairs({"m_remark"}, {"一"});
    edit.m_rowver = 0;
    EXPECT_EQ(SaveRecord(edit).msg, QString());
    EXPECT_EQ(version(*c, "ss_sale", "saleid"), 1);
    edit.m_content = test::Pairs({"m_remark"}, {"二"});
    EXPECT_EQ(
        SaveRecord(edit).msg,
        QStringLiteral("保存失败！该单据已被其他操作员【管理员】修改，请关闭后重新打开再修改！"));
    EXPECT_EQ(c->scalar("select m_remark from ss_sale where saleid=1").toString(), "一");
}

// A file of data version 12 kept the triggers that raised a version on any assignment, and had
// neither the print styles' version nor the backup folders' identity: its next start replaces
// the triggers and adds the columns, and the file is then as a fresh one.
TEST_F(RowVersionTest, AFileOfVersionTwelveGetsTheTriggersThatCountChangesAtTheNextStart) {
    QString fresh;
    {
        auto c = open();
        fresh = schemaText(*c);
        ASSERT_EQ(c->scalar("select count(*) from sqlite_master where type='trigger' and name "
                            "like '%rowver%on_update'")
                      .toInt(),
                  20);
        test::MakeDataVersionTwelve(*c);
        c->execute("insert into aa_unit(unitid,name,namecode) values(1,'个','G')");
        c->execute("update aa_unit set namecode='G' where unitid=1");
        ASSERT_EQ(version(*c, "aa_unit", "unitid"), 1) << "the old trigger counts any assignment";
        c->execute("update xt_accountset set cfgvalues='12' where typeflag=1 and cfgkey='dbver'");
    }
    dm_->ReleaseConnections();
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    auto c = open();
    EXPECT_EQ(schemaText(*c), fresh);
    c->execute("update aa_unit set namecode='G' where unitid=1");
    EXPECT_EQ(version(*c, "aa_unit", "unitid"), 1);
    c->execute("update aa_unit set namecode='GE' where unitid=1");
    EXPECT_EQ(version(*c, "aa_unit", "unitid"), 2);
    EXPECT_EQ(c->scalar("select rowver from pr_printcfg where printcfgid=1").toLongLong(), 0);
}

} // namespace
} // namespace arap
