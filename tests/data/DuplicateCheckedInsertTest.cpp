/*
 * Runs the duplicate-checked insert against a real program folder and reads back three things: the
 * message returned, the rows stored and the key counter in xt_tablekey. An empty message means the
 * row went in; a refusal or a failure returns text and must leave both table and counter as they
 * were. The two differ in the error log, where only failures leave a line.
 */
#include "data/DuplicateCheckedInsert.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

using namespace arap;

namespace {

class DuplicateCheckedInsertTest : public test::ProgramFolderTest {
protected:
    // The file name is both the stored bakfile and the value the duplicate condition looks for, so
    // two calls with the same name collide. Tests change single fields of the returned row to
    // reach other paths.
    static DuplicateCheckedInsert backupLog(const QString& file) {
        return {QStringLiteral("xt_baklog"),
                {"accountname", "bakdate", "bakfile", "operator"},
                {QStringLiteral("手动备份"), QStringLiteral("2026-12-16 10:00:00"), file,
                 QStringLiteral("管理员")},
                QStringLiteral("bakfile=?"),
                {file},
                QStringLiteral("备份日志"),
                QStringLiteral("baklogid")};
    }
    // Opens its own connection for each read, apart from the one the insert worked on.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql, params);
    }
    QString errorLog() { return test::ErrorLogText(QDate(2026, 12, 16)); }
    // Gives an invalid QVariant when the table has no counter row, which is different from a
    // counter of 0.
    QVariant counter(const QString& table) {
        return scalar("select maxkey from xt_tablekey where tablename=?", {table});
    }
};

} // namespace

TEST_F(DuplicateCheckedInsertTest, InsertsWithTheNextKeyAndRefusesDuplicates) {
    EXPECT_EQ(InsertWithDuplicateCheck(backupLog("a.zip")), QString());
    // The apostrophe would end a quoted SQL literal; the name has to be stored and found again
    // unchanged.
    EXPECT_EQ(InsertWithDuplicateCheck(backupLog("it's.zip")), QString());
    EXPECT_EQ(scalar("select baklogid from xt_baklog where bakfile=?", {"a.zip"}).toInt(), 1);
    EXPECT_EQ(scalar("select baklogid from xt_baklog where bakfile=?", {"it's.zip"}).toInt(), 2);
    EXPECT_EQ(counter("xt_baklog").toInt(), 2);

    EXPECT_EQ(InsertWithDuplicateCheck(backupLog("a.zip")), QString("备份日志重复！"));
    DuplicateCheckedInsert noCaption = backupLog("a.zip");
    noCaption.caption.clear();
    EXPECT_EQ(InsertWithDuplicateCheck(noCaption), QString("重复！"));
    // A condition that two rows meet refuses the same way; an empty one counts every row.
    DuplicateCheckedInsert two = backupLog("b.zip");
    // Both a.zip and it's.zip carry this account name, so the count is 2 rather than 1.
    two.condition = "accountname=?";
    two.conditionParams = {QStringLiteral("手动备份")};
    EXPECT_EQ(InsertWithDuplicateCheck(two), QString("备份日志重复！"));
    DuplicateCheckedInsert any = backupLog("c.zip");
    any.condition.clear();
    any.conditionParams.clear();
    EXPECT_EQ(InsertWithDuplicateCheck(any), QString("备份日志重复！"));
    // A condition no row meets turns the test off.
    DuplicateCheckedInsert off = backupLog("d.zip");
    off.condition = "baklogid=0";
    off.conditionParams.clear();
    EXPECT_EQ(InsertWithDuplicateCheck(off), QString());

    // Three inserts went through (a.zip, it's.zip, d.zip) and four calls were refused. The counter
    // also stands at 3, so a refusal uses up no key.
    EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 3);
    EXPECT_EQ(counter("xt_baklog").toInt(), 3);
    EXPECT_EQ(errorLog(), QString()); // refusals are not logged
}

TEST_F(DuplicateCheckedInsertTest, FailureIsLoggedAndRolledBackWithTheKey) {
    // Seeds one row so the counter stands at 1; a key taken by a failed insert and not given back
    // would show as 2 or more.
    ASSERT_EQ(InsertWithDuplicateCheck(backupLog("a.zip")), QString());
    const struct {
        const char* what;
        DuplicateCheckedInsert row;
    } failures[] = {
        {"one value fewer",
         [] {
             auto r = backupLog("b.zip");
             // Leaves three values for four fields.
             r.values.removeLast();
             return r;
         }()},
        {"unknown column",
         [] {
             auto r = backupLog("b.zip");
             r.fields[0] = "nosuch";
             return r;
         }()},
        {"table name with SQL",
         [] {
             auto r = backupLog("b.zip");
             r.table = "xt_baklog; drop table xt_baklog";
             return r;
         }()},
        {"malformed condition",
         [] {
             auto r = backupLog("b.zip");
             r.condition = "bakfile=? and";
             return r;
         }()},
    };
    // The failures share one database, so each must leave it fit for the next; the counter is
    // checked after every one.
    for (const auto& f : failures) {
        EXPECT_EQ(InsertWithDuplicateCheck(f.row), QString("保存失败！")) << f.what;
        EXPECT_EQ(counter("xt_baklog").toInt(), 1) << f.what;
    }
    EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 1);
    EXPECT_EQ(errorLog().count("[A_10001] [0_-1_0] "), 4) << errorLog().toStdString();
}

TEST_F(DuplicateCheckedInsertTest, TableWithoutCounterStartsAtOneAndLosesItOnFailure) {
    db::Connection c(PoolDataDef);
    c.execute("create table t_probe(probeid integer primary key, name text not null)");
    // Makes sure no counter row exists, so the insert has to start the numbering itself.
    c.execute("delete from xt_tablekey where tablename='t_probe'");
    // The empty condition counts all rows, but the table is still empty, so the duplicate test
    // passes and the null name reaches the NOT NULL column.
    DuplicateCheckedInsert bad{"t_probe", {"name"}, {QVariant()}, "", {}, "样本", "probeid"};
    EXPECT_EQ(InsertWithDuplicateCheck(bad), QString("保存失败！")); // NOT NULL breaks
    // The counter row started for this insert is rolled back with it, not left behind at 1.
    EXPECT_FALSE(counter("t_probe").isValid());
    DuplicateCheckedInsert good{"t_probe", {"name"}, {"x"}, "name=?", {"x"}, "样本", "probeid"};
    EXPECT_EQ(InsertWithDuplicateCheck(good), QString());
    // The failed attempt left no gap: the first stored row gets key 1.
    EXPECT_EQ(counter("t_probe").toInt(), 1);
    EXPECT_EQ(scalar("select probeid from t_probe").toInt(), 1);
}
