/*
 * Runs the folder copying, replacing and emptying routines on real trees in temporary folders, and
 * the SQL text runners on a small database. Each test builds its tree with writeFile, calls the
 * routine, then reads the result back from disk by content, kind of entry or mode. Each has its
 * own QTemporaryDir, which removes the tree at the end, so the tests share no state and can run in
 * any order.
 */
#include "data/FolderHelpers.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

namespace {
// Makes the parent folders first, because opening a QFile for writing does not create them. An
// existing file is truncated, so the call also sets up the old content of a target. A failed
// ASSERT here leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}
// The marker for a file that cannot be opened keeps a missing file apart from an empty one when
// contents are compared.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(CopyFolder, CopiesTreesAndReplacesFiles) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/Print";
    const QString dst = dir.path() + "/T_Zip/Print";
    // A source that does not exist must not even leave an empty target folder behind.
    CopyFolder(dir.path() + "/missing", dst);
    EXPECT_FALSE(QFileInfo::exists(dst));

    writeFile(src + "/a.rpt", "new");
    // Qt's folder listings leave out dot files unless asked for them, so a hidden file needs its
    // own check.
    writeFile(src + "/.hidden", "h");
    writeFile(src + "/sub/b.rpt", "b");
    QDir().mkpath(src + "/empty");
    writeFile(dst + "/a.rpt", "old");
    writeFile(dst + "/only-target", "t");
    // The trailing slash must make no difference: the content lands in the target itself, not in a
    // folder below it.
    CopyFolder(src + "/", dst);
    EXPECT_EQ(readFile(dst + "/a.rpt"), QByteArray("new"));
    EXPECT_EQ(readFile(dst + "/.hidden"), QByteArray("h"));
    EXPECT_EQ(readFile(dst + "/sub/b.rpt"), QByteArray("b"));
    EXPECT_TRUE(QFileInfo(dst + "/empty").isDir());
    // The copy merges into the target and does not mirror the source: a file found only in the
    // target stays.
    EXPECT_EQ(readFile(dst + "/only-target"), QByteArray("t"));
}

// A link in the target is replaced by the copy, never written through: what it points to,
// outside the target, stays as it was.
TEST(CopyFolder, ALinkInTheTargetIsReplacedAndWhatItPointsToStays) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/Print";
    const QString dst = dir.path() + "/T_Zip/Print";
    const QString outside = dir.path() + "/outside";
    writeFile(src + "/a.rpt", "new");
    writeFile(src + "/sub/b.rpt", "b");
    writeFile(outside + "/a.rpt", "kept");
    QDir().mkpath(dst);
    ASSERT_TRUE(QFile::link(outside + "/a.rpt", dst + "/a.rpt"));
    // The second link stands where the source has a folder. Followed, it would send sub/b.rpt to
    // outside/b.rpt.
    ASSERT_TRUE(QFile::link(outside, dst + "/sub"));

    EXPECT_EQ(CopyFolder(src, dst), QStringList());
    EXPECT_FALSE(QFileInfo(dst + "/a.rpt").isSymLink());
    EXPECT_FALSE(QFileInfo(dst + "/sub").isSymLink());
    EXPECT_EQ(readFile(dst + "/a.rpt"), QByteArray("new"));
    EXPECT_EQ(readFile(dst + "/sub/b.rpt"), QByteArray("b"));
    EXPECT_EQ(readFile(outside + "/a.rpt"), QByteArray("kept"));
    // Comparing the whole listing shows that nothing was added outside, which the content of a.rpt
    // alone would not tell.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{"a.rpt"});
}

// A copy is owner-only whatever the source's mode and the umask: a template readable by everyone
// becomes the operator's alone once copied into the program folder, and so do the folders made.
TEST(CopyReplacing, CopiesAreOwnerOnlyWhateverTheSourceAndTheUmask) {
    // Held until the test ends. Under umask 022 a new file gets 0666 without the write bits of
    // group and others, thus 0644, so a 0600 seen later comes from the copy and not from the
    // surroundings.
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    const QString source = dir.path() + "/source.fr3";
    writeFile(source, "template");
    ASSERT_EQ(test::FileMode(source), 0644);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Print"));
    struct Case {
        const char* what;
        const char* existing; // the target's content before, or null
    } cases[] = {{"a new file", nullptr}, {"a file replaced", "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = dir.path() + "/Print/" + c.what + ".fr3";
        if (c.existing) {
            writeFile(target, c.existing);
            ASSERT_EQ(test::FileMode(target), 0644);
        }
        ASSERT_TRUE(CopyReplacing(source, target));
        EXPECT_EQ(readFile(target), QByteArray("template"));
        // In the second case both the source and the old target were 0644, so the mode was taken
        // from neither.
        EXPECT_EQ(test::FileMode(target), 0600);
        // The pattern asks for at least one character after the full file name, so it passes over
        // the target itself and finds a leftover whose name extends it.
        EXPECT_EQ(QDir(dir.path() + "/Print")
                      .entryList({QFileInfo(target).fileName() + "?*"}, QDir::Files | QDir::Hidden),
                  QStringList())
            << "nothing of the copy is left beside it";
    }

    const QString copied = dir.path() + "/T_Zip/Print";
    writeFile(dir.path() + "/Print/sub/b.fr3", "b");
    CopyFolder(dir.path() + "/Print", copied);
    // T_Zip did not exist either, so the parents made on the way are held to the same mode as the
    // copied folders.
    for (const QString& made : {dir.path() + "/T_Zip", copied, copied + "/sub"})
        EXPECT_EQ(test::FileMode(made), 0700) << made.toStdString();
    for (const QString& file : {copied + "/a new file.fr3", copied + "/sub/b.fr3"})
        EXPECT_EQ(test::FileMode(file), 0600) << file.toStdString();
}

TEST(EmptyFolder, EmptiesButKeepsTheFolderHiddenFoldersAndLinkTargets) {
    QTemporaryDir dir;
    const QString work = dir.path() + "/T_Img";
    const QString outside = dir.path() + "/outside";
    writeFile(work + "/a.jpg", "a");
    writeFile(work + "/sub/b.jpg", "b");
    writeFile(work + "/.cache/c", "c");
    writeFile(work + "/ro.txt", "r");
    // The file made read-only is expected to survive the emptying, unlike a.jpg beside it.
    QFile::setPermissions(work + "/ro.txt", QFileDevice::ReadOwner);
    writeFile(outside + "/keep.txt", "k");
    QFile::link(outside, work + "/link");

    // An empty path and a missing folder have to be accepted without an exception, which would
    // fail the test.
    EmptyFolder("");
    EmptyFolder(dir.path() + "/missing");
    EmptyFolder(work + "/");
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_FALSE(QFileInfo::exists(work + "/a.jpg"));
    EXPECT_FALSE(QFileInfo::exists(work + "/sub"));
    EXPECT_TRUE(QFileInfo::exists(work + "/.cache/c"));
    EXPECT_TRUE(QFileInfo::exists(work + "/ro.txt"));
    // The link itself goes, but it is not followed: the file behind it is read in the next check.
    EXPECT_FALSE(QFileInfo(work + "/link").isSymLink());
    EXPECT_EQ(readFile(outside + "/keep.txt"), QByteArray("k"));
}

// Table, row and query go through one connection, so each step sees the one before. An SQL error
// reaches the caller as DbError and is not swallowed.
TEST(SqlRunners, RunOnTheCallersConnectionAndRaise) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/r.db", db::Connection::Mode::Create);
    ExecSqlText(*c, "create table t(a integer)");
    ExecSqlText(*c, "insert into t values(?)", {7});
    MemTable m;
    OpenSqlText(*c, m, "select a from t");
    EXPECT_EQ(m.integer(0, "a"), 7);
    EXPECT_THROW(ExecSqlText(*c, "delete from nosuch"), db::DbError);
}
