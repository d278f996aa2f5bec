#include "platform/secret/SecretStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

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

TEST(SecretStore, ThreadsThatMakeTheKeyAtOnceAllGetIt) {
    const QString saved = SecretStore::keyFilePath();
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        SecretStore::setKeyFilePathForTests(dir.path() + "/arap/secret.key");
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&failures, i] {
                const QString secret = QString::number(i);
                try {
                    if (SecretStore::unprotect(SecretStore::protect(secret)) != secret)
                        ++failures;
                } catch (const std::exception&) {
                    ++failures;
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(failures.load(), 0) << "round " << round;
    }
    SecretStore::setKeyFilePathForTests(saved);
}
