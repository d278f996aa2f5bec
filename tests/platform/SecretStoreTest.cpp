/*
 * Checks that SecretStore turns a text into a stored form and back, and that its key file stays
 * closed to group and others. The key file's path is shared by the whole process, so the tests
 * that need a new key point it into a temporary directory and put the saved path back at the end.
 * One of them has eight threads ask at once, the other makes keys while a second thread creates
 * files.
 */
#include "platform/secret/SecretStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace arap;

TEST(SecretStore, ProtectsAndReadsLegacyPlainValues) {
    const QString secret = QStringLiteral("授权码 abc'123");
    const QString stored = SecretStore::protect(secret);
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_FALSE(stored.contains(secret)); // Base64 may hold any three letters, never the text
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
    // The replacement always differs from what stood there: an 'A' becomes 'B', anything else
    // becomes 'A'.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(SecretStore::unprotect(tampered), QString());
    // Text with the prefix that can't be read gives an empty string, whereas text without it, as
    // in the test above, comes back unchanged.
    EXPECT_EQ(SecretStore::unprotect("enc1:%%%"), QString());
}

TEST(SecretStore, ThreadsThatMakeTheKeyAtOnceAllGetIt) {
    const QString saved = SecretStore::keyFilePath();
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        // A new directory each round, so that no key exists yet when the threads start.
        SecretStore::setKeyFilePathForTests(dir.path() + "/arap/secret.key");
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&failures, i] {
                const QString secret = QString::number(i);
                // An exception leaving a thread's function would end the whole program, so it is
                // counted as a failure instead.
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

// The umask belongs to the whole process: while the key is made, files that other threads make
// (error log, exports, backups) keep the permissions they always get.
TEST(SecretStore, MakingTheKeyLeavesTheFilesOfOtherThreadsAlone) {
    QTemporaryDir dir;
    const QString saved = SecretStore::keyFilePath();
    // With 022 new files are readable by the group, whatever umask the tests were started with; a
    // missing group bit then means the umask was changed meanwhile.
    const mode_t umaskBefore = umask(022);
    std::atomic<bool> stop{false};
    std::atomic<int> ownerOnly{0};
    std::thread maker([&] {
        for (int n = 0; !stop; ++n) {
            const QString path = dir.path() + QString("/file%1.txt").arg(n);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.close();
            if (!(QFileInfo(path).permissions() & QFileDevice::ReadGroup))
                ++ownerOnly;
            QFile::remove(path);
        }
    });
    for (int round = 0; round < 200; ++round) {
        SecretStore::setKeyFilePathForTests(dir.path() + QString("/%1/secret.key").arg(round));
        EXPECT_FALSE(SecretStore::protect("x").isEmpty());
    }
    // Must come before the join, as the maker loops until it is set.
    stop = true;
    maker.join();
    EXPECT_EQ(ownerOnly.load(), 0);
    EXPECT_EQ(QFileInfo(SecretStore::keyFilePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup),
              0);
    umask(umaskBefore);
    SecretStore::setKeyFilePathForTests(saved);
}
