#include "platform/db/Database.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap::db;

namespace {
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.path() + "/t.db";
        auto c = Connection::openFile(path, Connection::Mode::Create);
        c->executeScript(
            "create table t(id integer primary key, name text, flag integer, amt real)");
        ConnectionDefs::add("T", path);
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    Connection c("T");
    {
        Transaction tx(c);
        c.execute("insert into t(id,name) values(?,?)", {1, "甲"});
    }
    EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 0);
    {
        Transaction tx(c);
        c.execute("insert into t(id,name) values(?,?)", {1, "甲"});
        tx.commit();
    }
    EXPECT_EQ(c.scalar("select name from t where id=1").toString(), QString("甲"));
}

TEST_F(DatabaseTest, BoundValuesKeepTheirMeaning) {
    Connection c("T");
    c.execute("insert into t(id,name,flag,amt) values(?,?,?,?)",
              {1, "O'Brien'; drop table t;--", true, -12.5});
    c.execute("insert into t(id,name,flag,amt) values(?,?,?,?)", {2, "x", false, QVariant()});
    EXPECT_EQ(c.scalar("select name from t where id=1").toString(),
              QString("O'Brien'; drop table t;--"));
    // Yes is stored as -1, no as 0, as the data files have always kept them.
    EXPECT_EQ(c.scalar("select flag from t where id=1").toInt(), -1);
    EXPECT_EQ(c.scalar("select flag from t where id=2").toInt(), 0);
    EXPECT_DOUBLE_EQ(c.scalar("select amt from t where id=1").toDouble(), -12.5);
    EXPECT_TRUE(c.scalar("select amt from t where id=2").isNull());
    EXPECT_FALSE(c.scalar("select id from t where id=99").isValid());
}

TEST_F(DatabaseTest, ErrorsAndSchemaQueries) {
    Connection c("T");
    EXPECT_THROW(c.execute("select nosuch from t"), DbError);
    EXPECT_THROW(Connection("unknown-definition"), DbError);
    EXPECT_TRUE(c.hasTable("T"));
    EXPECT_TRUE(c.hasColumn("t", "NAME"));
    EXPECT_FALSE(c.hasColumn("t", "other"));
    EXPECT_EQ(c.scalar("pragma journal_mode").toString(), QString("wal"));
}

TEST_F(DatabaseTest, OpeningNeverCreatesAMissingFile) {
    const QString missing = dir.path() + "/missing.db";
    ConnectionDefs::add("M", missing);
    EXPECT_THROW(Connection("M"), DbError);
    EXPECT_FALSE(QFileInfo::exists(missing));
}
