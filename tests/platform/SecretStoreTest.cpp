#include "platform/secret/SecretStore.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace arap;

TEST(SecretStore, ProtectsAndReadsLegacyPlainValues) {
    const QString secret = QStringLiteral("授权码 abc'123");
    const QString stored = SecretStore::protect(secret);
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_FALSE(stored.contains("abc"));
    EXPECT_NE(stored, SecretStore::protect(secret)); // a fresh nonce each time
    EXPECT_EQ(SecretStore::unprotect(stored), secret);
    EXPECT_EQ(SecretStore::unprotect("plain-old-password"), QString("plain-old-password"));
    EXPECT_EQ(SecretStore::protect(""), QString());
    EXPECT_EQ(QFileInfo(SecretStore::keyFilePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              0);
}

TEST(SecretStore, AValueOfAnotherKeyCountsAsEmpty) {
    const QString stored = SecretStore::protect("x");
    QString tampered = stored;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(SecretStore::unprotect(tampered), QString());
    EXPECT_EQ(SecretStore::unprotect("enc1:%%%"), QString());
}
