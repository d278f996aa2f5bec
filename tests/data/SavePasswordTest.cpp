/*
 * Calls SavePassword and then reads the stored password and the error log back, so an outcome is
 * judged by the returned text and by what is left in the database. An empty return means success.
 * A change succeeds only if the old password matches the stored value, whether that is null,
 * empty, plain text or a hash. A reset ignores both passwords it is given.
 */
#include "data/SavePassword.h"
#include "data/Globals.h"
#include "data/PasswordHash.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StaffPassword.h"

using namespace arap;

using SavePasswordTest = test::ProgramFolderTest;

TEST_F(SavePasswordTest, TheOldPasswordIsCheckedAgainstEachStoredForm) {
    // The quote in the password shows that such text passes through hashing and checking
    // unchanged.
    const QString hashed = HashPassword("旧'1");
    struct Case {
        const char* label;
        QVariant stored;
        QString oldPassword;
        QString expected;
    } cases[] = {
        {"empty, empty old", QString(""), "", ""},
        {"empty, other old", QString(""), "x", "旧密码错误！"},
        {"null, empty old", QVariant(), "", ""},
        {"null, other old", QVariant(), "x", "旧密码错误！"},
        {"hash, right", hashed, "旧'1", ""},
        {"hash, wrong", hashed, "旧'2", "旧密码错误！"},
        {"plain with quote, right", QString("it's"), "it's", ""},
        {"plain with quote, wrong", QString("it's"), "its", "旧密码错误！"},
    };
    for (const Case& k : cases) {
        // Set afresh for each case, because an accepted change replaces the stored form with a
        // hash of the new password.
        test::SetAdminPassword(k.stored);
        EXPECT_EQ(SavePassword(PasswordSaveMode::Change, k.oldPassword, "新密码", 1), k.expected)
            << k.label;
        if (k.expected.isEmpty()) {
            EXPECT_TRUE(IsHashedPassword(test::AdminPassword().toString())) << k.label;
            EXPECT_TRUE(VerifyPassword("新密码", test::AdminPassword()).accepted) << k.label;
        } else {
            EXPECT_EQ(test::AdminPassword(), k.stored) << k.label; // nothing written
        }
    }
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST_F(SavePasswordTest, AnEmptyNewPasswordAndAResetStoreTheEmptyTextNeverNull) {
    test::SetAdminPassword(HashPassword("a"));
    EXPECT_EQ(SavePassword(PasswordSaveMode::Change, "a", "", 1), "");
    EXPECT_EQ(test::AdminPassword(), QVariant(QString("")));

    // A reset has to turn both a null and a hash into the empty text; isNull is checked apart
    // because a null also reads as "".
    for (const QVariant& before : {QVariant(), QVariant(HashPassword("b"))}) {
        test::SetAdminPassword(before);
        EXPECT_EQ(SavePassword(PasswordSaveMode::Reset, "ignored", "ignored", 1), "");
        EXPECT_FALSE(test::AdminPassword().isNull());
        EXPECT_EQ(test::AdminPassword().toString(), "");
    }
}

TEST_F(SavePasswordTest, AMissingOperatorGivesTheModesOwnMessage) {
    // With no such operator, a change answers just as it does for a wrong old password.
    EXPECT_EQ(SavePassword(PasswordSaveMode::Change, "", "x", 99), "旧密码错误！");
    EXPECT_EQ(SavePassword(PasswordSaveMode::Reset, "", "", 99), "操作员不存在！");
}

TEST_F(SavePasswordTest, ADatabaseFailureIsLoggedAndReportedAsSaveFailed) {
    db::Connection c(PoolDataDef);
    // The stored password is empty, so the old-password check passes and the trigger makes the
    // write itself fail.
    c.execute("create trigger refuse before update on aa_staff "
              "begin select raise(abort,'只读'); end");
    EXPECT_EQ(SavePassword(PasswordSaveMode::Change, "", "新", 1), "保存失败！");
    EXPECT_EQ(test::AdminPassword(), QVariant(QString("")));
    const QStringList log = test::ErrorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("[2026-12-16 10:00:00] [A_10002] [0_-1_0] 只读"))
        << log[0].toStdString();
}
