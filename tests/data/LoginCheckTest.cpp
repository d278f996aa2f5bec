/*
 * Drives a login from the staff row to the session, on a data file in a test program folder.
 * RunLogin checks the password and fills a profile, and ApplyOperator then moves that profile into
 * the session, so a refused login leaves the session as it was. The results are read back from the
 * session, the remembered-login table and the error log. Mode 3 is the leave-lock, which finds the
 * operator by key instead of by name and leaves the remembered login alone. The session is shared
 * by the whole process, so what one login leaves there can be seen by the next.
 */
#include "data/LoginCheck.h"
#include "data/Globals.h"
#include "data/PasswordHash.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StaffPassword.h"

using namespace arap;

namespace {

// Tests add staff with addClerk(), log in through login() and then look at the session or at
// rememberedRows(). The data file already holds an administrator, who is staff row 1.
class LoginCheckTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A login by someone who is not a salesman leaves this name standing, so without the reset
        // a salesman from an earlier test would still be here.
        EditSession().SalesmanName.clear();
    }
    /// A clerk who may log in, without administrator rights; `columns` overrides or adds.
    void addClerk(int id, const QString& name, const QVariantMap& columns = {}) {
        // The defaults describe someone in service who may log in with an empty password. The code
        // is the key padded to four digits: 2 becomes "0002".
        QVariantMap row{{"staffid", id},  {"tablecode", QString("%1").arg(id, 4, 10, QChar('0'))},
                        {"name", name},   {"gly_flag", 0},
                        {"loginflag", 1}, {"useflag", 0},
                        {"loginpwd", ""}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row[it.key()] = it.value();
        db::Connection c(PoolDataDef);
        // keys() and values() of the map run in the same sorted order, which keeps each value
        // under its column. The values are bound, so a name such as O'Brien needs no escaping; the
        // column names are pasted in and must be real ones.
        c.execute("insert into aa_staff(" + row.keys().join(',') + ") values (" +
                      QString("?,").repeated(int(row.size())).chopped(1) + ")",
                  row.values());
    }
    // Returns the refusal text, or an empty text once the operator is in the session.
    QString login(const QString& name, const QString& password, bool remember = false,
                  int mode = 1) {
        MemTable staff, rights;
        // Fresh for each call, so nothing from an earlier login can pass for this one's result.
        OperatorProfile profile;
        // As the login window asks: the leave-lock for the operator who locked.
        const QString message =
            RunLogin({name, password, remember, mode, mode == 3 ? Session().OperatorId : 0}, staff,
                     rights, profile);
        if (message.isEmpty())
            ApplyOperator(profile); // as the login window's last step does
        return message;
    }
    // The rows come in key order, and a NULL reads as an empty text.
    QList<QStringList> rememberedRows() {
        db::Connection c(PoolDataDef);
        db::Statement s = c.prepare("select name,pwd from xt_userloginpwd order by userloginpwdid");
        QList<QStringList> rows;
        while (s.step())
            rows << QStringList{s.value(0).toString(), s.value(1).toString()};
        return rows;
    }
};

} // namespace

TEST_F(LoginCheckTest, EachStoredPasswordFormAgainstRightAndWrongPasswords) {
    // `stored` is a QVariant so that NULL and an empty text can be told apart in the table. Both
    // must accept an empty password and nothing else.
    struct Case {
        const char* label;
        QVariant stored;
        QString typed;
        bool opens;
    } cases[] = {
        {"empty, empty", QString(""), "", true},
        {"empty, other", QString(""), "x", false},
        {"null, empty", QVariant(), "", true},
        {"null, other", QVariant(), "x", false}, // never any password
        {"hash, right", HashPassword("密码1"), "密码1", true},
        {"hash, wrong", HashPassword("密码1"), "密码2", false},
        {"plain, right", QString("old'pw"), "old'pw", true},
        {"plain, wrong", QString("old'pw"), "old", false},
    };
    for (const Case& k : cases) {
        test::SetAdminPassword(k.stored);
        MemTable staff;
        // CheckLogin answers with the row it accepted, 0 for the first, or -1 with the refusal
        // text.
        const LoginCheckResult r = CheckLogin("管理员", k.typed, staff);
        EXPECT_EQ(r.message, k.opens ? QString() : LoginRefusedText) << k.label;
        EXPECT_EQ(r.row, k.opens ? 0 : -1) << k.label;
    }
    // A wrong password is an ordinary refusal and leaves nothing in the error log.
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST_F(LoginCheckTest, APlainPasswordIsReplacedByItsHashAtTheFirstLogin) {
    test::SetAdminPassword("plain'1");
    EXPECT_EQ(login("管理员", "plain'1"), "");
    // Read after the first login: the second must then succeed against the hash, and the last
    // check shows that an existing hash is not written again.
    const QString stored = test::AdminPassword().toString();
    EXPECT_TRUE(IsHashedPassword(stored)) << stored.toStdString();
    EXPECT_EQ(login("管理员", "plain'1"), "");
    EXPECT_EQ(login("管理员", "plain'2"), LoginRefusedText);
    EXPECT_EQ(test::AdminPassword().toString(), stored);
}

TEST_F(LoginCheckTest, OnlyStaffInServiceAndAllowedToLogInAreFound) {
    addClerk(2, "O'Brien");
    // A useflag of 1 marks someone who has left, while loginflag 0 bars a person still in service.
    // Both get the same text as an unknown name, so the answer does not tell which it was.
    addClerk(3, "离职", {{"useflag", 1}});
    addClerk(4, "不许登录", {{"loginflag", 0}});
    EXPECT_EQ(login("O'Brien", ""), "");
    EXPECT_EQ(Session().OperatorName, "O'Brien");
    EXPECT_EQ(login("o'brien", ""), ""); // names compare as Access did, case ignored
    EXPECT_EQ(login("离职", ""), LoginRefusedText);
    EXPECT_EQ(login("不许登录", ""), LoginRefusedText);
    EXPECT_EQ(login("无此人", ""), LoginRefusedText);
    EXPECT_EQ(Session().OperatorName, "O'Brien"); // a refusal changes no global
}

TEST_F(LoginCheckTest, OfTwoRowsWithOneNameTheFirstThatAcceptsThePasswordIsTheOperator) {
    // The first namesake refuses "bbb", so the check has to go on to the second row instead of
    // ending at the first match by name.
    addClerk(2, "同名", {{"loginpwd", "aaa"}});
    addClerk(3, "同名", {{"loginpwd", "bbb"}});
    EXPECT_EQ(login("同名", "bbb"), "");
    EXPECT_EQ(Session().OperatorId, 3);
}

// Staff names may repeat: the leave-lock opens for the locked operator's own row, by its key,
// and never for a namesake, whose password and rights stay out of it.
TEST_F(LoginCheckTest, TheLeaveLockOpensForTheLockedOperatorsOwnRowOnly) {
    // Row 4 carries another name on purpose: every attempt below gives the name 同名, so opening row
    // 4 shows that the key decides and the name does not.
    addClerk(2, "同名", {{"loginpwd", ""}});
    addClerk(3, "同名", {{"loginpwd", HashPassword("甲的")}, {"gly_flag", -1}});
    addClerk(4, "改了名", {{"loginpwd", "丁的"}});
    struct Case {
        const char* label;
        int locked;
        QString typed;
        int opensAs; // 0: refused
    } cases[] = {
        {"namesake's empty password", 3, "", 0},
        {"own password", 3, "甲的", 3},
        {"namesake's password", 2, "甲的", 0},
        {"own empty password", 2, "", 2},
        {"renamed meanwhile, own password", 4, "丁的", 4},
        {"no operator", 0, "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        MemTable staff, rights;
        OperatorProfile profile;
        // RunLogin is called without ApplyOperator, as the profile itself is judged and the
        // session plays no part.
        const QString message =
            RunLogin({"同名", k.typed, false, 3, k.locked}, staff, rights, profile);
        EXPECT_EQ(message, k.opensAs ? QString() : LoginRefusedText);
        // On a refusal the profile keeps its id of 0, which is also the `opensAs` of the refused
        // cases.
        EXPECT_EQ(profile.id, k.opensAs);
        EXPECT_EQ(profile.role == "管理员权限", k.opensAs == 3); // the namesake's flag stays his
    }

    // An operator who left meanwhile opens the lock no more.
    db::Connection c(PoolDataDef);
    c.execute("update aa_staff set useflag=1 where staffid=3");
    MemTable staff, rights;
    OperatorProfile profile;
    // Key and password are both still right, so the service flag alone causes this refusal.
    EXPECT_EQ(RunLogin({"同名", "甲的", false, 3, 3}, staff, rights, profile), LoginRefusedText);
    // Outside the lock, the name still finds either row by its password.
    EXPECT_EQ(RunLogin({"同名", "", false, 2}, staff, rights, profile), QString());
    EXPECT_EQ(profile.id, 2);
}

TEST_F(LoginCheckTest, TheRightsTextIsBuiltFromTheOperatorsRowsInCodeOrder) {
    // The two print flags are set to 1 and -1, and both must read as true.
    addClerk(2, "会计",
             {{"department_name", "财务部"},
              {"idlemin", 15},
              {"printpreview", 1},
              {"defaultprint", -1}});
    db::Connection c(PoolDataDef);
    // The rights are inserted out of code order, so the sorted text below cannot come from the key
    // order. The fourth row belongs to the administrator and must not show up among the clerk's.
    c.execute("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values "
              "(1,2,'0101203'),(2,2,'0103502'),(3,2,'0101202'),(4,1,'0109902')");
    EXPECT_EQ(login("会计", ""), "");
    EXPECT_EQ(Session().OperatorRole, "其他权限");
    EXPECT_EQ(Session().OperatorRights, "0101202-0101203-0103502");
    EXPECT_EQ(Session().OperatorId, 2);
    EXPECT_EQ(Session().OperatorDept, "财务部");
    EXPECT_EQ(Session().IdleMinutes, 15);
    EXPECT_TRUE(Session().PrintPreview);
    EXPECT_TRUE(Session().PrintAfterSave);

    // The administrator's own rows are not read: an empty list and the administrator role.
    EXPECT_EQ(login("管理员", ""), "");
    // The clerk's values are still in the session at this point, so the empty rights and
    // department and the cleared print flag show that a login overwrites them even with nothing to
    // load.
    EXPECT_EQ(Session().OperatorRole, "管理员权限");
    EXPECT_EQ(Session().OperatorRights, "");
    EXPECT_EQ(Session().OperatorDept, "");
    EXPECT_FALSE(Session().PrintAfterSave);
}

TEST_F(LoginCheckTest, NullsReadAsEmptyAndASalesmanStaysTheDefaultUntilTheNextSalesman) {
    addClerk(2, "业务甲", {{"ywy_flag", 1}});
    // An empty QVariant is stored as NULL, replacing the column's default where the table has one.
    addClerk(3, "无值",
             {{"department_name", QVariant()},
              {"idlemin", QVariant()},
              {"printpreview", QVariant()},
              {"gly_flag", QVariant()}});
    EXPECT_EQ(login("业务甲", ""), "");
    EXPECT_EQ(Session().SalesmanName, "业务甲");
    EXPECT_EQ(login("无值", ""), "");
    EXPECT_EQ(Session().OperatorDept, "");
    EXPECT_EQ(Session().IdleMinutes, 0);
    EXPECT_FALSE(Session().PrintPreview);
    EXPECT_EQ(Session().OperatorRole, "其他权限");
    // The second operator has no salesman flag, so the name from the login before stays.
    EXPECT_EQ(Session().SalesmanName, "业务甲");
}

TEST_F(LoginCheckTest, AStaffRowWithoutAColumnEndsTheLoadingThereWithNothingOldLeft) {
    // Values of an earlier operator, which must be gone even though the loading stops before it
    // reaches the columns that would replace them.
    EditSession().OperatorRights = "0101202";
    EditSession().OperatorDept = "旧部门";
    MemTable partial;
    // Only the columns needed for name, role and key exist. The loading gets that far and ends at
    // the first column it misses, without an exception.
    partial.addField("name", MemTable::FieldType::Text);
    partial.addField("gly_flag", MemTable::FieldType::Integer);
    partial.addField("staffid", MemTable::FieldType::Integer);
    partial.appendLoadedRow({"半行", 0, 9});
    MemTable rights;
    LoadOperator(partial, 0, rights);
    EXPECT_EQ(Session().OperatorName, "半行");
    EXPECT_EQ(Session().OperatorRole, "其他权限");
    EXPECT_EQ(Session().OperatorId, 9);
    EXPECT_EQ(Session().OperatorDept, "");
    EXPECT_EQ(Session().OperatorRights, "");
}

// The login runs on a worker while the windows read the operator globals on the GUI thread; a
// leave-lock login stores the same operator again while other windows' workers may read them.
TEST_F(LoginCheckTest, ALoginOnAWorkerChangesNoGlobalAndTheSameOperatorIsNotWrittenAgain) {
    addClerk(2, "出纳", {{"department_name", "财务部"}, {"ywy_flag", 1}});
    // A previous operator is put in place, so that a write by the worker would be visible before
    // ApplyOperator runs.
    EditSession().OperatorName = "前任";
    EditSession().OperatorDept = "旧部门";
    StartWorker([] {
        MemTable staff, rights;
        OperatorProfile profile;
        const QString message = RunLogin({"出纳", "", false, 2}, staff, rights, profile);
        // The checks and ApplyOperator run on the main thread, where the session is written. The
        // inner lambda borrows the worker's locals by reference, so it has to finish before the
        // worker's own lambda returns.
        RunOnMainThread([&] {
            EXPECT_EQ(message, "");
            EXPECT_EQ(Session().OperatorName, "前任");
            EXPECT_EQ(Session().OperatorDept, "旧部门");
            EXPECT_EQ(Session().SalesmanName, "");
            ApplyOperator(profile);
        });
    });
    // The checks below need the worker's result, so they must wait for it.
    WaitForWorkers();
    EXPECT_EQ(Session().OperatorName, "出纳");
    EXPECT_EQ(Session().OperatorDept, "财务部");
    EXPECT_EQ(Session().SalesmanName, "出纳");

    // QString shares its buffer, and assigning even an equal text would bring in another one.
    // Unchanged addresses therefore show that the strings were not assigned again, which comparing
    // the texts could not.
    const QChar* name = Session().OperatorName.constData();
    const QChar* dept = Session().OperatorDept.constData();
    const QChar* role = Session().OperatorRole.constData();
    EXPECT_EQ(login("出纳", "", false, 3), "");
    EXPECT_EQ(Session().OperatorName.constData(), name);
    EXPECT_EQ(Session().OperatorDept.constData(), dept);
    EXPECT_EQ(Session().OperatorRole.constData(), role);
}

TEST_F(LoginCheckTest, TheRememberedLoginKeepsOneRowAndIsClearedWhenUnticked) {
    addClerk(2, "出纳", {{"loginpwd", "cash'1"}});
    EXPECT_EQ(login("管理员", "", false), "");
    EXPECT_TRUE(rememberedRows().isEmpty()); // unticked on an empty table writes nothing

    // The password goes in protected, so the row is checked for its protected form here and for
    // its readable one further down, through FirstRememberedLogin.
    EXPECT_EQ(login("出纳", "cash'1", true), "");
    ASSERT_EQ(rememberedRows().size(), 1);
    const QStringList row = rememberedRows().first();
    EXPECT_EQ(row[0], "出纳");
    EXPECT_TRUE(SecretStore::isProtected(row[1])); // never in the clear

    // A second remembered login takes over the row instead of adding one, and an empty password is
    // stored as empty and not as a protected value.
    EXPECT_EQ(login("管理员", "", true, 2), "");
    EXPECT_EQ(rememberedRows(), (QList<QStringList>{{"管理员", ""}}));

    EXPECT_EQ(login("出纳", "cash'1", true), "");
    MemTable table;
    LoadRememberedLogins(table);
    // The way back: the stored form must turn into the password that was typed, quote mark
    // included.
    const RememberedLogin remembered = FirstRememberedLogin(table);
    EXPECT_EQ(remembered.name, "出纳");
    EXPECT_EQ(remembered.password, "cash'1");

    // Lock mode neither writes nor blanks it, ticked or not.
    EXPECT_EQ(login("出纳", "cash'1", false, 3), "");
    EXPECT_EQ(login("出纳", "cash'1", true, 3), "");
    EXPECT_EQ(rememberedRows().first()[0], "出纳");

    // Unticking blanks name and password but keeps the row, so the table still holds one row
    // afterwards.
    EXPECT_EQ(login("出纳", "cash'1", false, 2), "");
    EXPECT_EQ(rememberedRows(), (QList<QStringList>{{"", ""}}));

    // A refused login leaves it alone.
    EXPECT_EQ(login("出纳", "wrong", true), LoginRefusedText);
    EXPECT_EQ(rememberedRows(), (QList<QStringList>{{"", ""}}));
}

TEST_F(LoginCheckTest, RememberedPasswordsOfOlderFilesAndOtherUsers) {
    db::Connection c(PoolDataDef);
    // A value without the protection marker is taken as it stands, which keeps older files usable.
    c.execute("insert into xt_userloginpwd(name,pwd) values ('管理员','clear text')");
    MemTable table;
    LoadRememberedLogins(table);
    EXPECT_EQ(FirstRememberedLogin(table).password, "clear text");

    // Protected under another user's key: the name stays, the password is lost.
    const QString foreign = QString(SecretStore::kMarker) + QByteArray(60, 'x').toBase64();
    // The marker makes the value count as protected, but the 60 filler bytes behind it cannot be
    // unlocked. The result has to be an empty password and not the raw text.
    c.execute("update xt_userloginpwd set pwd=?", {foreign});
    LoadRememberedLogins(table);
    EXPECT_EQ(FirstRememberedLogin(table).name, "管理员");
    EXPECT_EQ(FirstRememberedLogin(table).password, "");

    // An empty table still has its columns, so reading the first login gives empty texts and does
    // not throw.
    c.execute("delete from xt_userloginpwd");
    LoadRememberedLogins(table);
    EXPECT_EQ(FirstRememberedLogin(table).name, "");

    // Without the table the load itself still returns, but leaves no columns to read, and the
    // exception comes when the first login is asked for.
    c.execute("drop table xt_userloginpwd");
    LoadRememberedLogins(table);
    EXPECT_THROW(FirstRememberedLogin(table), std::out_of_range);
}

TEST_F(LoginCheckTest, AFailedInsertOfTheRememberedLoginIsLoggedAndTheLoginCompletes) {
    db::Connection c(PoolDataDef);
    // The trigger makes just the writing of the remembered login fail, a step that comes after the
    // password was accepted.
    c.execute("create trigger refuse before insert on xt_userloginpwd "
              "begin select raise(abort,'写入被拒绝'); end");
    EXPECT_EQ(login("管理员", "", true), "");
    EXPECT_EQ(Session().OperatorName, "管理员");
    EXPECT_TRUE(rememberedRows().isEmpty());
    const QStringList log = test::ErrorLogLines();
    // Exactly one line; ASSERT guards the access to log[0] below. The time is compared as text, so
    // the test relies on a fixed clock.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(
        log[0].startsWith("[2026-12-16 10:00:00] [Clt_LoginUser_10000] [0_-1_0] 写入被拒绝"))
        << log[0].toStdString();
}

TEST_F(LoginCheckTest, AFailedHashReplacementIsLoggedAndTheLoginStillCompletes) {
    test::SetAdminPassword("plain");
    db::Connection c(PoolDataDef);
    // Replacing the plain password by its hash is the update that fails here.
    c.execute("create trigger refuse before update on aa_staff "
              "begin select raise(abort,'只读'); end");
    EXPECT_EQ(login("管理员", "plain"), "");
    EXPECT_EQ(Session().OperatorName, "管理员");
    // The plain password is still stored, so the operator is not locked out and a later login can
    // try the replacement again.
    EXPECT_EQ(test::AdminPassword(), QVariant(QString("plain")));
    const QStringList log = test::ErrorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("[2026-12-16 10:00:00] [Clt_LoginUser_10000] [0_-1_0] 只读"))
        << log[0].toStdString();
}

// A staff row that ends the operator's loading early ends the login's own steps there too: the
// remembered login is neither written nor blanked, and the login still completes.
TEST_F(LoginCheckTest, ALoadingEndedEarlyLeavesTheRememberedLoginAlone) {
    db::Connection c(PoolDataDef);
    c.execute("insert into xt_userloginpwd(name,pwd) values ('前一位','')");
    // The loading reads this column after the name, so the operator's name still arrives while the
    // steps behind the missing column are skipped.
    c.execute("alter table aa_staff drop column printpreview");
    EXPECT_EQ(login("管理员", "", true), "");
    EXPECT_EQ(Session().OperatorName, "管理员");
    EXPECT_EQ(rememberedRows(), (QList<QStringList>{{"前一位", ""}}));
    // Ticked and unticked are both tried, because the first would overwrite the row and the second
    // would blank it.
    EXPECT_EQ(login("管理员", "", false, 2), "");
    EXPECT_EQ(rememberedRows(), (QList<QStringList>{{"前一位", ""}}));
}
