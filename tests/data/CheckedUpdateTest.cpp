/*
 * Checks an update that is guarded by two tests: the record must exist and no other record may
 * count as a duplicate. The caller supplies the conditions as SQL text with their bound values,
 * and the answer is an empty text or a refusal. Each test fills such an argument record, runs it
 * against two unit rows and reads the table back to see whether anything was written. Refusals
 * leave the error log empty, while a database failure adds a line to it.
 */
#include "data/CheckedUpdate.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

using namespace arap;

namespace {

class CheckedUpdateTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_unit(unitid,name,namecode) values (1,'个','G'),(2,'箱','X')");
    }
    QString unitName(int id) {
        db::Connection c(PoolDataDef);
        return c.scalar("select name from aa_unit where unitid=?", {id}).toString();
    }
    // Each value list follows the order of the placeholders in its own text. The duplicate
    // condition excludes the row's own id, so saving a unit under its present name is not a clash
    // with itself.
    static CheckedUpdateArgs renameUnit(int id, const QString& name) {
        CheckedUpdateArgs a;
        a.table = "aa_unit";
        a.setList = "name=?";
        a.setValues = {name};
        a.existCondition = a.updateCondition = "unitid=?";
        a.existValues = a.updateValues = {id};
        a.duplicateCondition = "unitid<>? and name=?";
        a.duplicateValues = {id, name};
        a.countColumn = "unitid";
        return a;
    }
};

} // namespace

TEST_F(CheckedUpdateTest, UpdatesTheRowAndKeepsQuotedTextIntact) {
    // The name holds a quote and a second statement. As a bound value it is plain text: it reads
    // back unchanged, and unit 2 is still there.
    EXPECT_EQ(CheckedUpdate(renameUnit(1, "桶'; drop table aa_unit; --")), "");
    EXPECT_EQ(unitName(1), "桶'; drop table aa_unit; --");
    EXPECT_EQ(unitName(2), "箱");
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST_F(CheckedUpdateTest, RefusalsFollowTheTableAndTheDuplicateCondition) {
    // The conditions are complete texts without bound values. When a condition mentions both
    // tablecode and name, the refusal for the code wins; namecode counts as a name because it
    // contains that word.
    struct Case {
        const char* label;
        QString table;
        QString exist;
        QString duplicate;
        QString expected;
    } cases[] = {
        {"record gone", "aa_unit", "unitid=99", "unitid<0", "保存失败！该资料不存在！"},
        {"style gone", "pr_printcfg", "printcfgid=99", "printcfgid<0", "保存失败！该样式不存在！"},
        // aa_unit has no code column: the text of the condition alone picks the refusal.
        {"code taken", "aa_unit", "unitid=1", "'tablecode'<>''", "保存失败！编号重复！"},
        {"code and name", "aa_unit", "unitid=1", "name='箱' or 'tablecode'=''",
         "保存失败！编号重复！"},
        {"name taken", "aa_unit", "unitid=1", "name='箱'", "保存失败！名称重复！"},
        {"mnemonic counts as name", "aa_unit", "unitid=1", "namecode='X'", "保存失败！名称重复！"},
        {"other duplicate", "aa_unit", "unitid=1", "unitid=2", "保存失败！该资料已存在！"},
        {"empty duplicate counts all", "aa_unit", "unitid=1", "", "保存失败！该资料已存在！"},
        {"upper-case NAME is not a name", "aa_unit", "unitid=1", "NAME='箱'",
         "保存失败！该资料已存在！"},
    };
    db::Connection c(PoolDataDef);
    c.execute("insert into pr_printcfg(printcfgid,stylename) values (91,'样式一')");
    for (const Case& k : cases) {
        // The update condition stays empty, which would rewrite the whole table if a refusal
        // failed to stop the update. The counts of '改' after the loop would then no longer be 0.
        CheckedUpdateArgs a;
        a.table = k.table;
        a.setList = k.table == "pr_printcfg" ? "stylename='改'" : "name='改'";
        a.existCondition = k.exist;
        a.duplicateCondition = k.duplicate;
        a.countColumn = k.table == "pr_printcfg" ? "printcfgid" : "unitid";
        EXPECT_EQ(CheckedUpdate(a), k.expected) << k.label;
    }
    CheckedUpdateArgs styleDuplicate;
    styleDuplicate.table = "pr_printcfg";
    styleDuplicate.setList = "stylename='改'";
    styleDuplicate.existCondition = "printcfgid=91";
    // Style 91 matches its own duplicate condition, as nothing excludes it by id. The same kind of
    // condition on aa_unit gives the plain name refusal; the table decides on the wording for
    // styles.
    styleDuplicate.duplicateCondition = "stylename='样式一'";
    styleDuplicate.countColumn = "printcfgid";
    EXPECT_EQ(CheckedUpdate(styleDuplicate), "保存失败！样式名称重复！");
    EXPECT_EQ(c.scalar("select count(*) from aa_unit where name='改'").toInt(), 0);
    EXPECT_EQ(c.scalar("select count(*) from pr_printcfg where stylename='改'").toInt(), 0);
    EXPECT_TRUE(test::ErrorLogLines().isEmpty()); // refusals are never logged
}

TEST_F(CheckedUpdateTest, EmptyConditionsTestTheWholeTableAndUpdateEveryRow) {
    CheckedUpdateArgs a;
    a.table = "aa_unit";
    a.setList = "namecode=?";
    a.setValues = {"Z"};
    // This condition matches no row and so switches the duplicate test off. An empty text would
    // not do so: it counts the whole table and refuses.
    a.duplicateCondition = "unitid<0";
    a.countColumn = "unitid";
    EXPECT_EQ(CheckedUpdate(a), "");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from aa_unit where namecode='Z'").toInt(), 2);

    c.execute("delete from aa_unit");
    // With no condition, existence means that the table has at least one row, so the same
    // arguments that just updated two rows are now refused.
    EXPECT_EQ(CheckedUpdate(a), CheckedUpdateNotFound); // empty table: nothing to update
}

TEST_F(CheckedUpdateTest, AnUpdateMatchingNoRowStillAnswersEmpty) {
    CheckedUpdateArgs a = renameUnit(1, "新");
    // Existence is tested for unit 1, but the update aims at 42. An empty answer thus means that
    // nothing was refused and nothing failed, not that a row was changed.
    a.updateCondition = "unitid=?";
    a.updateValues = {42};
    EXPECT_EQ(CheckedUpdate(a), "");
    EXPECT_EQ(unitName(1), "个");
}

TEST_F(CheckedUpdateTest, ADatabaseFailureIsLoggedAndLeavesNothingBehind) {
    CheckedUpdateArgs a = renameUnit(1, "新");
    // The unknown column passes both tests and fails only in the update itself. The operator gets
    // the general text, and the database's own message goes to the log.
    a.setList = "name=?,nosuchcolumn=1";
    EXPECT_EQ(CheckedUpdate(a), "保存失败！");
    EXPECT_EQ(unitName(1), "个");
    const QStringList log = test::ErrorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("[2026-12-16 10:00:00] [A_10002] [0_-1_0] "))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("nosuchcolumn")) << log[0].toStdString();

    // A trigger failing after the row changed: the rollback leaves the old value.
    db::Connection c(PoolDataDef);
    // The trigger stays in place and blocks later updates of aa_unit in this test, so it is
    // created after the checks that do not need it.
    c.execute(
        "create trigger refuse after update on aa_unit begin select raise(abort,'拒绝'); end");
    EXPECT_EQ(CheckedUpdate(renameUnit(1, "新")), "保存失败！");
    EXPECT_EQ(unitName(1), "个");
}
