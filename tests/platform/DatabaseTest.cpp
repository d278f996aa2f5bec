#include "platform/db/Database.h"
#include "tests/support/FileMapping.h"
#include "tests/support/SecondProgram.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <sqlite3.h>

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

/// A second program that writes a row through a pooled connection to the data file it is
/// given, prints "written", and once it reads "quit" exits without releasing the pool.
int writePooledAndExit(const QStringList& arguments) {
    ConnectionDefs::add("P", arguments.value(0));
    Connection("P").execute("insert into t(id,name) values(1,'pooled')");
    std::printf("written\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    std::exit(0);
}

const bool pooledWriterRegistered =
    arap::test::RegisterSecondProgram("write-pooled-and-exit", &writePooledAndExit);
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

TEST_F(DatabaseTest, EveryValueIsStoredAsBoundWhateverItsSize) {
    Connection c("T");
    c.executeScript("create table v(id integer primary key, x)");
    // Texts on both sides of the size encoded without an allocation, of one, two, three and
    // four bytes a character.
    const auto repeated = [](const QString& unit, int n) { return unit.repeated(n); };
    const struct {
        QVariant bound;
        const char* storedType;
        QVariant stored;
    } cases[] = {
        // A null text is a text, as a variant holding one is not null.
        {QString(), "text", QString("")},
        {QString(""), "text", QString("")},
        {QString("O'Brien"), "text", QString("O'Brien")},
        {repeated("甲", 170), "text", repeated("甲", 170)},
        {repeated("甲", 171), "text", repeated("甲", 171)},
        {repeated("a", 512), "text", repeated("a", 512)},
        {repeated("é", 300), "text", repeated("é", 300)},
        {repeated(QString::fromUtf8("😀"), 200), "text", repeated(QString::fromUtf8("😀"), 200)},
        {QByteArray("\x00\x01", 2), "blob", QByteArray("\x00\x01", 2)},
        {true, "integer", -1},
        {false, "integer", 0},
        {QDate(2026, 12, 31), "text", QString("2026-12-31")},
        {QDateTime(QDate(2026, 12, 31), QTime(8, 5, 9)), "text", QString("2026-12-31 08:05:09")},
        {qint64(1) << 40, "integer", qint64(1) << 40},
        {-12.5, "real", -12.5},
        {QVariant(), "null", QVariant()},
    };
    int id = 0;
    for (const auto& k : cases) {
        c.execute("insert into v(id,x) values(?,?)", {++id, k.bound});
        SCOPED_TRACE(k.bound.toString().left(20).toStdString());
        EXPECT_EQ(c.scalar("select typeof(x) from v where id=?", {id}).toString(),
                  QString(k.storedType));
        const QVariant stored = c.scalar("select x from v where id=?", {id});
        if (k.stored.isValid())
            EXPECT_EQ(stored, k.stored);
        else
            EXPECT_TRUE(stored.isNull());
    }
}

TEST_F(DatabaseTest, AStatementBoundAnewKeepsNoValueOfItsLastUse) {
    Connection c("T");
    Statement insert = c.prepare("insert into t(id,name,flag) values(?,?,?)");
    insert.rebindAll({1, "甲", 5});
    insert.run();
    // Fewer values: the parameters left out are null, not what the last use bound.
    insert.rebindAll({2, "乙"});
    insert.run();
    insert.rebindAll({3, "丙", 7});
    insert.run();
    EXPECT_EQ(c.scalar("select group_concat(id||':'||name||':'||ifnull(flag,'null'),' ') from "
                       "(select * from t order by id)")
                  .toString(),
              QString("1:甲:5 2:乙:null 3:丙:7"));
}

// A column read row after row gives each row's value as value() does, whatever came before
// it: a text like the last one, or one of its bytes in another kind, a null after an empty text
// and the other way round. A text that repeats is the one made for the row before.
TEST_F(DatabaseTest, AColumnReadRowAfterRowGivesEachRowsOwnValue) {
    Connection c("T");
    const char* column[] = {
        "'2026-11-30'", "'2026-11-30'", "'2026-12-01'", "''", "''", "null", "''", "null",
        "null", "'a'", "x'61'", "'a'", "'1'", "1", "'1'", "1.5", "1.5", "'ab'", "'a'",
        "'甲乙'", "'甲乙'", "'甲丙'", "x''", "''",
    };
    QString sql;
    for (int r = 0; r < int(std::size(column)); ++r)
        sql += QString(r ? " union all " : "") + "select " + QString::number(r) + " as r, " +
               column[r] + " as v";
    Statement st = c.prepare("select v from (" + sql + ") order by r");
    ColumnReader reader(0);
    QString last;
    int r = 0;
    while (st.step()) {
        SCOPED_TRACE(column[r]);
        const QVariant expected = st.value(0);
        QVariant read(QStringLiteral("before"));
        reader.readInto(st, read);
        EXPECT_EQ(read.typeId(), expected.typeId());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read.isNull(), expected.isNull());
        if (expected.typeId() == QMetaType::QString) {
            EXPECT_EQ(read.toString().isNull(), expected.toString().isNull());
            if (r > 0 && QByteArray(column[r]) == column[r - 1] && !last.isEmpty()) {
                EXPECT_EQ(read.toString().constData(), last.constData()) << "made again";
            }
            last = read.toString();
        } else {
            last.clear();
        }
        ++r;
    }
    EXPECT_EQ(r, int(std::size(column)));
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

// A transaction that begins alone waits for another process's reader as long as a replacement
// does and then is refused, while the reader goes on; in WAL mode the reader keeps no writer out.
TEST_F(DatabaseTest, ATransactionAloneIsRefusedBesideAReaderOfTheRollbackJournal) {
    for (const char* journal : {"delete", "wal"}) {
        SCOPED_TRACE(journal);
        ConnectionDefs::releaseIdle();
        auto reader = Connection::openFile(path);
        reader->scalar(QStringLiteral("pragma journal_mode=") + journal);
        reader->executeScript("begin; select count(*) from t;");
        Connection c("T");
        if (QString::fromLatin1(journal) == QLatin1String("delete")) {
            EXPECT_THROW(Transaction(c, Transaction::Begin::Alone), DataFilesInUse);
        } else {
            Transaction alone(c, Transaction::Begin::Alone);
            c.execute("insert into t(name) values('alone')");
            alone.commit();
        }
        EXPECT_EQ(reader->scalar("select count(*) from t").toInt(), 0);
        reader->executeScript("commit");
    }
}

// A read under MappedReads takes the file's pages from a mapping of the file, which goes with
// the guard; a file in the rollback journal, as one on a share is kept, is read as before.
TEST_F(DatabaseTest, MappedReadsMapTheFileInWalModeOnlyUntilTheirEnd) {
    {
        Connection c("T");
        Transaction tx(c);
        for (int i = 1; i <= 2000; ++i)
            c.execute("insert into t(id,name) values(?,?)", {i, QString("名称%1").arg(i)});
        tx.commit();
    }
    for (const char* journal : {"wal", "delete"}) {
        SCOPED_TRACE(journal);
        const bool wal = QByteArray(journal) == "wal";
        // The last close writes the log into the file, which the reads then take from it.
        ConnectionDefs::releaseIdle();
        Connection::openFile(path)->scalar(QStringLiteral("pragma journal_mode=") + journal);
        Connection c("T");
        {
            MappedReads mapped(c);
            Statement names = c.prepare("select name from t order by id");
            int rows = 0;
            while (names.step()) {
                if (rows++ == 0) {
                    EXPECT_EQ(arap::test::FileMappedHere(path), wal);
                }
            }
            EXPECT_EQ(rows, 2000);
        }
        EXPECT_FALSE(arap::test::FileMappedHere(path));
        // The connection reads on as before, and so does the pool's next user of it.
        EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 2000);
        EXPECT_FALSE(arap::test::FileMappedHere(path));
    }
}

// Under OnePassReads a read through a table larger than the usual cache keeps only a few of its
// pages, a cache filled before shrinks to them, and the guard's end gives the usual cache back.
TEST_F(DatabaseTest, OnePassReadsKeepFewPagesUntilTheirEnd) {
    {
        Connection c("T");
        Transaction tx(c);
        const QString padding(200, QChar('x'));
        for (int i = 1; i <= 20000; ++i)
            c.execute("insert into t(id,name) values(?,?)", {i, padding + QString::number(i)});
        tx.commit();
    }
    Connection c("T");
    const auto cacheUsed = [&c] {
        int used = 0, highest = 0;
        sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        return used;
    };
    const auto readAll = [&c] {
        Statement names = c.prepare("select name from t order by id");
        int rows = 0;
        while (names.step())
            ++rows;
        return rows;
    };
    const QVariant usual = c.scalar("pragma cache_size");
    ASSERT_EQ(readAll(), 20000);
    const int filled = cacheUsed();
    EXPECT_GT(filled, 1 << 20);
    {
        OnePassReads onePass(c);
        EXPECT_LT(cacheUsed(), 512 << 10);
        EXPECT_EQ(readAll(), 20000);
        EXPECT_LT(cacheUsed(), 512 << 10);
    }
    EXPECT_EQ(c.scalar("pragma cache_size"), usual);
    EXPECT_EQ(readAll(), 20000);
    EXPECT_GT(cacheUsed(), 1 << 20);
}

TEST_F(DatabaseTest, OpeningNeverCreatesAMissingFile) {
    const QString missing = dir.path() + "/missing.db";
    ConnectionDefs::add("M", missing);
    EXPECT_THROW(Connection("M"), DbError);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Connections by name come back from the pool with their set-up and prepared statements; one
// in use is never handed out twice, an open transaction never travels with it, and a file
// replaced under the same name or a release of the pool gives a fresh connection.
TEST_F(DatabaseTest, PooledConnectionsAreReusedSafely) {
    const auto statements = [](Connection& c) {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(c.handle(), nullptr); s;
             s = sqlite3_next_stmt(c.handle(), s))
            ++n;
        return n;
    };
    {
        Connection c("T");
        c.executeScript("PRAGMA cache_size=-1234");
        c.scalar("select count(*) from t");
        c.executeScript("BEGIN");
        c.execute("insert into t(id,name) values(1,'left open')");
    }
    {
        Connection c("T");
        EXPECT_EQ(c.scalar("PRAGMA cache_size").toInt(), -1234); // the same connection
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(c.scalar("select count(*) from t").toInt(), 0); // rolled back
        const int prepared = statements(c);
        for (int i = 0; i < 5; ++i)
            c.scalar("select count(*) from t");
        EXPECT_EQ(statements(c), prepared); // prepared once, reused
        Connection other("T");
        EXPECT_NE(other.scalar("PRAGMA cache_size").toInt(), -1234); // in use: another one
    }
    // A file put in place of the old one is read through a new connection.
    {
        auto replacement = Connection::openFile(path + ".new", Connection::Mode::Create);
        replacement->executeScript("create table t(id integer primary key, name text); "
                                   "insert into t(id,name) values(7,'new file')");
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + ".new", path));
    {
        Connection c("T");
        EXPECT_EQ(c.scalar("select name from t").toString(), QString("new file"));
        c.executeScript("PRAGMA cache_size=-1234");
    }
    ConnectionDefs::releaseIdle();
    Connection c("T");
    EXPECT_NE(c.scalar("PRAGMA cache_size").toInt(), -1234);
}

// A program that ends without releasing its pool still closes the pooled connections: the last
// close writes the log into the file and takes it away, as nothing else would.
TEST_F(DatabaseTest, PooledConnectionsCloseWhenTheProgramEndsWithoutReleasingThem) {
    arap::test::SecondProgram program("write-pooled-and-exit", {path});
    ASSERT_EQ(program.answer(), QString("written"));
    EXPECT_TRUE(QFile::exists(path + "-wal")); // its connection is open
    ASSERT_TRUE(program.finish());
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    Connection c("T");
    EXPECT_EQ(c.scalar("select name from t where id=1").toString(), QString("pooled"));
}
