#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"
#include "tests/support/FileMode.h"
#include "tests/support/ModeWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace arap {
namespace {

TEST(OwnerOnlyScratch, FreeNamesKeepTheNameAndItsExtension) {
    const struct {
        QString target;
        int n;
        QString name;
    } cases[] = {
        {"/b/27.1_admin_退出备份_20261216100000.zip", 1,
         "/b/27.1_admin_退出备份_20261216100000.zip"},
        {"/b/27.1_admin_退出备份_20261216100000.zip", 2,
         "/b/27.1_admin_退出备份_20261216100000_2.zip"},
        {"/b/a.tar.gz", 3, "/b/a.tar_3.gz"},
        {"/b.2026/backup", 2, "/b.2026/backup_2"},
        {"/b/.hidden", 2, "/b/.hidden_2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::FreeNameCandidate(c.target, c.n), c.name) << c.target.toStdString();
}

// Whatever the umask, the file is the owner's alone from its creation; it replaces only when
// told to, takes a free name otherwise, and goes when it is never placed.
TEST(OwnerOnlyScratch, WrittenOwnerOnlyAndPlacedAsAsked) {
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    const QString target = dir.filePath("a.zip");
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write(target, "other");
    const struct {
        paths::Placing placing;
        QString placed;
    } cases[] = {{paths::Placing::OnAFreeName, dir.filePath("a_2.zip")},
                 {paths::Placing::OnAFreeName, dir.filePath("a_3.zip")},
                 {paths::Placing::Replacing, target}};
    for (const auto& c : cases) {
        paths::OwnerOnlyScratch scratch(target);
        EXPECT_EQ(test::FileMode(scratch.path()), 0600);
        ASSERT_EQ(::write(scratch.fd(), "ours", 4), 4);
        EXPECT_EQ(scratch.place(c.placing), c.placed);
        EXPECT_EQ(read(c.placed), "ours");
        EXPECT_EQ(test::FileMode(c.placed), 0600);
        EXPECT_FALSE(QFile::exists(scratch.path()));
    }
    EXPECT_EQ(read(dir.filePath("a_2.zip")), "ours") << "a free name is never taken twice";
    {
        paths::OwnerOnlyScratch unplaced(target);
        ASSERT_EQ(::write(unplaced.fd(), "lost", 4), 4);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.zip", "a_2.zip", "a_3.zip"}));
    EXPECT_EQ(read(target), "ours");
}

// Placed only where no file is, on its name alone (a key file): a free name takes the whole file
// at once; a taken one fails, leaving that file as it was and no scratch behind.
TEST(OwnerOnlyScratch, PlacedIfFreeTakesAFreeNameOnlyAndLeavesATakenOne) {
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    const QString target = dir.filePath("secret.key");
    {
        test::ModeWatch watch({dir.path()});
        paths::OwnerOnlyScratch scratch(target, {.mark = QStringLiteral(".new-")});
        scratch.write("first");
        EXPECT_EQ(scratch.place(paths::Placing::IfFree), target);
        EXPECT_EQ(watch.faults(), QStringList());
    }
    EXPECT_EQ(test::FileMode(target), 0600);
    {
        paths::OwnerOnlyScratch scratch(target, {.mark = QStringLiteral(".new-")});
        scratch.write("second");
        EXPECT_THROW(scratch.place(paths::Placing::IfFree), std::runtime_error);
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "first");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"});
}

// The family's one way of making a file: made with its mode whatever the umask, an existing file
// opened as it is (its mode kept) unless only a new one will do.
TEST(OwnerOnlyScratch, TheFamilysOpenMakesFilesWithTheirModeAndKeepsAnExistingOnesMode) {
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    const QString made = dir.filePath("made.log");
    int fd = paths::openOwnerOnlyFd(made, O_WRONLY | O_APPEND, false);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(test::FileMode(made), 0600);
    const QString runnable = dir.filePath("tool");
    fd = paths::openOwnerOnlyFd(runnable, O_WRONLY, true, true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(test::FileMode(runnable), 0700);
    ASSERT_TRUE(QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    fd = paths::openOwnerOnlyFd(made, O_RDWR, false);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(test::FileMode(made), 0640) << "an existing file keeps its mode";
    EXPECT_EQ(paths::openOwnerOnlyFd(made, O_RDWR, true), -1);
    EXPECT_EQ(errno, EEXIST);
}

// A whole file at once, an updater runnable by its owner, a scratch named by its writer: each
// made with its mode (none is set later) and under its name only once whole.
TEST(OwnerOnlyScratch, KindsAreMadeWithTheirModeAndMark) {
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    test::ModeWatch watch({dir.path()});
    const QString target = dir.filePath("a.txt");
    paths::WriteOwnerOnlyFile(target, "first");
    paths::WriteOwnerOnlyFile(target, "second");
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "second");
    EXPECT_EQ(test::FileMode(target), 0600);
    {
        paths::OwnerOnlyScratch runnable(dir.filePath("run"), {.executable = true});
        runnable.write("#!/bin/sh\n");
        EXPECT_EQ(test::FileMode(runnable.path()), 0700);
        runnable.place(paths::Placing::Replacing);
    }
    EXPECT_EQ(test::FileMode(dir.filePath("run")), 0700);
    {
        paths::OwnerOnlyScratch marked(dir.filePath("b.zip"), {.mark = ".mark-"});
        EXPECT_TRUE(QFileInfo(marked.path())
                        .fileName()
                        .contains(QRegularExpression("^b\\.zip\\.mark-[A-Za-z0-9]{6}$")))
            << marked.path().toStdString();
    }
    EXPECT_EQ(watch.faults(), QStringList());
    EXPECT_THROW(paths::WriteOwnerOnlyFile(dir.filePath("no/folder/c.txt"), "x"),
                 std::runtime_error);
}

} // namespace
} // namespace arap
