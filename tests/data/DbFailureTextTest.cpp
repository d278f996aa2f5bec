/*
 * Each case provokes a real failure in a small database and checks both the code that the DbError
 * carries and the words DbFailureText makes of it. SetUp creates the file and registers it as "T",
 * so a case can open it by path or by name.
 */
#include "data/DbFailureText.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

using namespace arap;
using namespace arap::db;

namespace {
class DbFailureTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.path() + "/t.db";
        auto c = Connection::openFile(path, Connection::Mode::Create);
        c->executeScript("create table t(id integer primary key, name text)");
        ConnectionDefs::add("T", path);
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

// SQLite's failures reach the operator as the program's words for their kind, with SQLite's code
// kept; a failure the program found itself keeps its own text.
TEST_F(DbFailureTextTest, FailuresAreSaidInTheProgramsWords) {
    QFile notADatabase(dir.path() + "/text.db");
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write(QByteArray(8192, 'x'));
    notADatabase.close();
    const struct {
        const char* what;
        std::function<void()> fail;
        int code;
        QString told;
    } cases[] = {
        {"a full disk",
         [&] {
             // With the page limit set to the present page count the file cannot grow, so the long
             // text finds no room. The limit belongs to this connection and leaves the other cases
             // alone.
             auto c = Connection::openFile(path);
             c->scalar("pragma max_page_count=" + c->scalar("pragma page_count").toString());
             c->execute("insert into t(name) values(?)", {QString(100000, 'x')});
         },
         SQLITE_FULL, "磁盘空间不足！"},
        {"a file that is no database",
         [&] { Connection::openFile(notADatabase.fileName())->scalar("select 1 from t"); },
         SQLITE_NOTADB, "数据文件已损坏！"},
        {"a file another connection writes in",
         [&] {
             Connection writer("T");
             Transaction holding(writer);
             writer.execute("insert into t(name) values('w')");
             auto other = Connection::openFile(path);
             // Without a wait the second connection fails at once while the first still holds its
             // write lock. Its transaction writes nothing, so the failure comes from the lock
             // alone.
             sqlite3_busy_timeout(other->handle(), 0);
             Transaction(*other).commit();
         },
         SQLITE_BUSY, "其他程序正在使用数据文件，请先退出其他程序！"},
        {"the program's own", [] { throw DbError("表 t 没有主键列 tid"); }, 0,
         "表 t 没有主键列 tid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const DbError& e) {
            // SQLite keeps the primary code in the low byte of an extended one: 517 & 0xFF is 5,
            // SQLITE_BUSY. A DbError thrown with text alone has code 0.
            EXPECT_EQ(e.code() & 0xFF, c.code) << e.text().toStdString();
            EXPECT_EQ(DbFailureText(e), c.told);
        }
    }
}
