#include "data/PasswordHash.h"

#include <gtest/gtest.h>

using namespace arap;

TEST(PasswordHash, HashedTextHasItsFixedFormAndANewSaltEachTime) {
    const QString a = HashPassword("secret");
    const QString b = HashPassword("secret");
    EXPECT_EQ(a.size(), 50);
    EXPECT_TRUE(a.startsWith("pb$"));
    EXPECT_EQ(a.at(25), '$');
    EXPECT_TRUE(IsHashedPassword(a));
    EXPECT_NE(a, b); // same password, different operators: different stored texts
    EXPECT_TRUE(VerifyPassword("secret", a).accepted);
    EXPECT_TRUE(VerifyPassword("secret", b).accepted);
}

TEST(PasswordHash, EachStoredFormAgainstRightAndWrongPasswords) {
    const QString hashed = HashPassword("密码 pass'1");
    struct Case {
        const char* label;
        QVariant stored;
        QString typed;
        bool accepted;
        bool replace;
    } cases[] = {
        {"null, empty typed", QVariant(), "", true, false},
        {"null, any other typed", QVariant(), "anything", false, false},
        {"empty, empty typed", QString(""), "", true, false},
        {"empty, other typed", QString(""), "x", false, false},
        {"hash, right", hashed, "密码 pass'1", true, false},
        {"hash, wrong case", hashed, "密码 PASS'1", false, false},
        {"hash, empty", hashed, "", false, false},
        {"plain, right", QString("abc'd"), "abc'd", true, true},
        {"plain, wrong", QString("abc'd"), "abc", false, false},
        {"plain, empty", QString("abc'd"), "", false, false},
    };
    for (const Case& c : cases) {
        const PasswordCheck check = VerifyPassword(c.typed, c.stored);
        EXPECT_EQ(check.accepted, c.accepted) << c.label;
        EXPECT_EQ(check.replaceWithHash, c.replace) << c.label;
    }
}

TEST(PasswordHash, OnlyTheExactHashedFormCountsAsAHash) {
    const QString good = HashPassword("x");
    QString badChar = good;
    badChar[10] = '*';
    QString noDollar = good;
    noDollar[25] = 'A';
    QString padded = good.left(49) + "=";
    // The last Base64 digit of the 16-byte salt carries 4 unused bits: setting them gives a
    // text that decodes but is not the canonical form.
    QString strayBits = good;
    strayBits[24] = strayBits[24] == 'B' ? 'C' : 'B';
    const QString candidates[] = {good.left(49), "PB$" + good.mid(3), badChar, noDollar, padded,
                                  strayBits};
    for (const QString& stored : candidates) {
        EXPECT_FALSE(IsHashedPassword(stored)) << stored.toStdString();
        // Not a hash: it is a plain password, opened by itself only.
        EXPECT_TRUE(VerifyPassword(stored, stored).replaceWithHash);
        EXPECT_FALSE(VerifyPassword("x", stored).accepted);
    }
}

TEST(PasswordHash, AnEmptyNewPasswordIsStoredAsTheEmptyText) {
    const QString empty = StoredPasswordValue("");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(IsHashedPassword(StoredPasswordValue("n")));
}
