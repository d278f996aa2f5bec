// The data files SQLite has open are live: no routine that opens files by a path opens one, by
// whatever name it is given, so the program keeps SQLite's locks on them (a process loses every
// one of them on a file with the first descriptor of it that it closes).
#include "platform/sys/LiveDataFiles.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/export/GridFileWriter.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"
#include "tests/support/FakeGridExportView.h"
#include "tests/support/LocksHeld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace arap {
namespace {

const QString kRefused = QStringLiteral("不能使用程序正在使用的数据文件");

class LiveDataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataFile = dir.filePath("data.db");
        {
            auto made = db::Connection::openFile(dataFile, db::Connection::Mode::Create);
            made->executeScript(
                "create table xt_baklog(baklogid integer primary key, bakfile text);"
                "insert into xt_baklog values(1,'first')");
        }
        db::ConnectionDefs::add("live", dataFile);
        // Open and read, as the program's connections are while it runs: in WAL mode such a
        // connection holds a shared lock on the file for as long as it is open.
        held = std::make_unique<db::Connection>("live");
        ASSERT_EQ(held->scalar("select count(*) from xt_baklog").toInt(), 1);
        ASSERT_TRUE(QFileInfo::exists(dataFile + "-wal") && QFileInfo::exists(dataFile + "-shm"));
        ASSERT_TRUE(QFile::link(dataFile, dir.filePath("link.fr3")));
        ASSERT_EQ(::link(QFile::encodeName(dataFile).constData(),
                         QFile::encodeName(dir.filePath("second.name")).constData()),
                  0);
        ASSERT_TRUE(QFile::link(dataFile + "-wal", dir.filePath("log.txt")));
        QFile plain(dir.filePath("plain.txt"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("plain");
    }
    void TearDown() override {
        held.reset();
        db::ConnectionDefs::clear();
    }
    QString rows() const {
        return held->scalar("select group_concat(bakfile) from xt_baklog").toString();
    }

    QTemporaryDir dir;
    QString dataFile;
    std::unique_ptr<db::Connection> held;
};

TEST_F(LiveDataFilesTest, TheFilesOfOpenConnectionsAreLiveByWhateverName) {
    QTemporaryDir other;
    {
        auto unopened =
            db::Connection::openFile(other.filePath("other.db"), db::Connection::Mode::Create);
    }
    ASSERT_TRUE(QFile::link(dir.filePath("gone.db"), dir.filePath("to-nothing")));
    const struct {
        const char* what;
        QString path;
        bool live;
    } cases[] = {
        {"the data file", dataFile, true},
        {"a link to it", dir.filePath("link.fr3"), true},
        {"a second name of it", dir.filePath("second.name"), true},
        {"its write-ahead log", dataFile + "-wal", true},
        {"its index", dataFile + "-shm", true},
        {"a link to its log", dir.filePath("log.txt"), true},
        {"another file", dir.filePath("plain.txt"), false},
        {"a name where no file is", dataFile + "-journal", false},
        {"a link to nothing", dir.filePath("to-nothing"), false},
        {"a database no connection has open", other.filePath("other.db"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paths::IsLiveDataFile(c.path), c.live);
        EXPECT_EQ(paths::LiveDataFileRefusal(c.path),
                  c.live ? kRefused + "：" + c.path : QString());
    }

    // The rollback journal is there only inside a write, and live while it is.
    const QString journalled = other.filePath("journalled.db");
    {
        auto c = db::Connection::openFile(journalled, db::Connection::Mode::Create);
        c->executeScript("pragma journal_mode=delete; create table t(x)");
        db::Transaction write(*c);
        c->execute("insert into t values(1)");
        ASSERT_TRUE(QFileInfo::exists(journalled + "-journal"));
        EXPECT_TRUE(paths::IsLiveDataFile(journalled + "-journal"));
        EXPECT_TRUE(paths::IsLiveDataFile(journalled));
        write.commit();
    }
    // Once its connections have closed a file is no longer live.
    EXPECT_FALSE(paths::IsLiveDataFile(journalled));
    held.reset();
    db::ConnectionDefs::releaseIdle();
    EXPECT_FALSE(paths::IsLiveDataFile(dir.filePath("link.fr3")));
    // A bare handle, as a tool of the program's own opens one, makes it live too.
    sqlite3* bare = db::OpenBareHandle(dataFile);
    EXPECT_TRUE(paths::IsLiveDataFile(dir.filePath("second.name")));
    sqlite3_close_v2(bare);
    EXPECT_FALSE(paths::IsLiveDataFile(dir.filePath("second.name")));
}

// Each reader and writer that opens a file by a path refuses a live data file in its own way of
// failing, before it has opened it: the file keeps what it held, and the program its locks, so
// that a sqlite3 session that ends afterwards leaves the log in place and the program's next save
// is seen by every other process.
TEST_F(LiveDataFilesTest, NoRoutineThatOpensFilesByPathOpensALiveOneAndTheLocksStay) {
    const QString link = dir.filePath("link.fr3");
    const QString second = dir.filePath("second.name");
    const QString text = paths::LiveDataFileText(link);
    const struct {
        const char* what;
        std::function<QString()> run;
        QString outcome;
    } cases[] = {
        {"ReadFileBytes of a link", [&] { return test::ThrownText([&] { ReadFileBytes(link); }); },
         kRefused},
        {"FileReader of a second name",
         [&] { return test::ThrownText([&] { FileReader(second).read(-1); }); }, kRefused},
        {"OpenForReading of the file",
         [&] {
             QFile file(dataFile);
             QString failure;
             return OpenForReading(file, &failure) ? QStringLiteral("opened") : failure;
         },
         kRefused},
        {"NotAPlainFile of a link",
         [&] {
             const std::optional<FileReadError> why = NotAPlainFile(link);
             return why ? QString::fromUtf8(why->what()) : QStringLiteral("plain");
         },
         kRefused},
        {"a copy of a link",
         [&] {
             QString failure;
             const bool copied =
                 paths::copyToNewOwnerOnlyFile(link, dir.filePath("copy.fr3"), &failure);
             return copied || QFileInfo::exists(dir.filePath("copy.fr3")) ? QStringLiteral("copied")
                                                                          : failure;
         },
         kRefused},
        {"openOwnerOnly of a link",
         [&] {
             QFile file(link);
             return paths::openOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append) ||
                            errno != paths::LiveDataFileError
                        ? QStringLiteral("opened")
                        : QStringLiteral("refused");
         },
         QStringLiteral("refused")},
        {"openOwnerOnly of an existing file only",
         [&] {
             QFile file(second);
             return paths::openOwnerOnly(file, QIODevice::ReadWrite | QIODevice::ExistingOnly) ||
                            errno != paths::LiveDataFileError
                        ? QStringLiteral("opened")
                        : QStringLiteral("refused");
         },
         QStringLiteral("refused")},
        {"openOwnerOnlyFd of the log",
         [&] {
             const int fd = paths::openOwnerOnlyFd(dataFile + "-wal", O_RDWR, false);
             if (fd >= 0)
                 ::close(fd);
             return fd < 0 && errno == paths::LiveDataFileError ? QStringLiteral("refused")
                                                                : QStringLiteral("opened");
         },
         QStringLiteral("refused")},
        {"a whole file written over a link",
         [&] { return test::ThrownText([&] { paths::WriteOwnerOnlyFile(link, "x"); }); }, text},
        {"a scratch file put in the data file's place",
         [&] {
             return test::ThrownText([&] {
                 paths::OwnerOnlyScratch scratch(dataFile);
                 scratch.write("x");
                 scratch.place(paths::Placing::Replacing);
             });
         },
         paths::LiveDataFileText(dataFile)},
        {"a grid's workbook written onto the file",
         [&] {
             return test::ThrownText([&] {
                 WriteGridFile(test::FakeGridExportView::bills(), dataFile, GridFileFormat::Xlsx);
             });
         },
         paths::LiveDataFileText(dataFile)},
        {"a grid's text written onto a second name of it",
         [&] {
             return test::ThrownText([&] {
                 WriteGridFile(test::FakeGridExportView::bills(), second, GridFileFormat::Txt);
             });
         },
         paths::LiveDataFileText(second)},
        {"the journal the file keeps, read from its header",
         [&] { return db::JournalModeFor(dataFile); }, QStringLiteral("wal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.outcome);
        EXPECT_EQ(rows(), "first");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(test::LostLocks(*held), "");
    }
    EXPECT_EQ(held->scalar("pragma integrity_check").toString(), "ok");
    EXPECT_EQ(QDir(dir.path()).entryList({"*.fr3*", "data.db.*"}, QDir::Files | QDir::System),
              QStringList{"link.fr3"});
}

} // namespace
} // namespace arap
