// A program folder on a network share: programs on several computers may open its data files, so
// none of them is ever in WAL mode there (its index is shared memory of one computer). A file
// is put into the rollback journal by the first program that sees the share, and every program
// keeps to that, the one on the file server itself included; a share whose locks do not work is
// refused. The tests of two programs on one folder run again on a share (@network-share).
#include "backup/BackupRun.h"
#include "backup/Clt_RestoreFileModel.h"
#include "data/Clt_DM2.h"
#include "data/DbFailureText.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/HeldFolder.h"
#include "platform/sys/NetworkFileSystem.h"
#include "system/Maintenance.h"
#include "tests/support/DataFileHolder.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SecondProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <iostream>
#include <optional>
#include <string>

#include <sqlite3.h>

namespace arap {
namespace {

/// The journal mode the file's own header gives every program that opens it, read without the
/// program's connection (which would change a WAL file on a share).
QString headerMode(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return QString();
    }
    sqlite3_stmt* statement = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return mode;
}

/// While it lives, every folder is taken for a network share (or for a local disk).
class TakenForAShare {
public:
    explicit TakenForAShare(bool share = true) { paths::SetNetworkFileSystemForTests(share); }
    ~TakenForAShare() { paths::SetNetworkFileSystemForTests(std::nullopt); }
    TakenForAShare(const TakenForAShare&) = delete;
    TakenForAShare& operator=(const TakenForAShare&) = delete;
};

/// A program on a local disk (WAL) that saves as many log rows as its second argument says, one
/// transaction each, writes "saved" and waits to be killed: its saves stay in the log.
int saveIntoTheLog(const QStringList& arguments) {
    InitProgramGlobals(arguments.value(0));
    TClt_DM1 dm;
    db::Connection c(PoolDataDef);
    for (int n = 0; n < arguments.value(1).toInt(); ++n)
        c.execute(QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(?,?)"),
                  {5000 + n, QStringLiteral("saved in the log")});
    std::cout << "saved" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

const bool saverRegistered = test::RegisterSecondProgram("save-into-the-log", &saveIntoTheLog);

class NetworkShareTest : public test::ProgramFolderTest {
protected:
    /// This program keeps the data files open nowhere.
    void closeEverything() {
        dm_->ReleaseConnections();
        db::ConnectionDefs::releaseIdle();
    }
    QString dataFile() const { return path(DataFileName()); }
    static int savedRows() {
        return db::Connection(PoolDataDef)
            .scalar("select count(*) from xt_baklog where bakfile='saved in the log'")
            .toInt();
    }
};

// The factory tool makes the data files of a folder on a share in the rollback journal, and a
// program working on them keeps no log beside them; on a local disk they are in WAL mode.
TEST_F(NetworkShareTest, NewDataFilesOnAShareKeepTheRollbackJournalAndLocalOnesWal) {
    for (const bool share : {true, false}) {
        SCOPED_TRACE(share ? "share" : "local disk");
        const TakenForAShare taken(share);
        QTemporaryDir other;
        ASSERT_TRUE(CreateFactoryFolder(other.path()).ok);
        for (const QString& name : {DataFileName(), GridFileName(), UpdateFileName()}) {
            SCOPED_TRACE(name.toStdString());
            const QString file = other.path() + '/' + name;
            EXPECT_EQ(headerMode(file), share ? "delete" : "wal");
            auto c = db::Connection::openFile(file);
            c->executeScript("create table if not exists share_mark(x); insert into share_mark "
                             "values(1)");
            EXPECT_EQ(QFileInfo::exists(file + "-wal"), !share);
            EXPECT_EQ(c->scalar("pragma synchronous").toInt(), share ? 2 : 1) << "FULL, NORMAL";
        }
    }
}

// A file in WAL mode, whose last program was killed with its saves still in the log, is put into
// the rollback journal by the first program that opens it from the share, with every save; the
// program on the file server itself, which sees a local disk, keeps to that journal, also when
// it restores or compacts the file.
TEST_F(NetworkShareTest, AWalFileGoesIntoTheRollbackJournalWithItsSavesAndStaysThere) {
    closeEverything();
    {
        test::SecondProgram saver("save-into-the-log", {folder(), QStringLiteral("20")});
        ASSERT_EQ(saver.answer(), QStringLiteral("saved"));
        saver.kill();
    }
    ASSERT_GT(QFileInfo(dataFile() + "-wal").size(), 0) << "the saves are in the log";
    {
        const TakenForAShare taken;
        EXPECT_EQ(savedRows(), 20);
        EXPECT_EQ(headerMode(dataFile()), "delete");
        EXPECT_FALSE(QFileInfo::exists(dataFile() + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(dataFile() + "-shm"));
        EXPECT_EQ(db::Connection(PoolDataDef).scalar("pragma integrity_check").toString(), "ok");
        closeEverything();
    }
    // The file server's own program.
    const TakenForAShare local(false);
    EXPECT_EQ(savedRows(), 20);
    EXPECT_EQ(db::JournalModeFor(dataFile()), "delete");
    EXPECT_EQ(CompactDataFile(), CompactOkText);
    EXPECT_EQ(headerMode(dataFile()), "delete") << "compacted";
    // A backup made on a local disk (in WAL mode) restored in its place.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(CreateFactoryFolder(elsewhere.path()).ok);
    const QString copy = path(".restore-test.db");
    ASSERT_TRUE(QFile::copy(elsewhere.path() + '/' + DataFileName(), copy));
    ASSERT_EQ(headerMode(copy), "wal");
    CheckRestorableDataFile(copy, dataFile());
    EXPECT_EQ(headerMode(copy), "delete") << "restored";
    EXPECT_FALSE(QFileInfo::exists(dataFile() + "-wal"));
}

// A program that keeps the file open in WAL mode (one on the file server that opened it before
// anybody on the share) keeps programs on the share from it, with a clear text, until it ends.
TEST_F(NetworkShareTest, AFileAnotherProgramKeepsInWalIsRefusedUntilItCloses) {
    closeEverything();
    test::DataFileHolder server(dataFile());
    ASSERT_TRUE(server.ready());
    const TakenForAShare taken;
    try {
        db::Connection c(PoolDataDef);
        ADD_FAILURE() << "opened beside a program that keeps the file in WAL mode";
    } catch (const db::NotSafeToShare& e) {
        const QString told = DbFailureText(e);
        EXPECT_TRUE(told.startsWith(QStringLiteral("另一程序正以只能在本机共用的方式")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(DataFileName())) << told.toStdString();
    }
    EXPECT_EQ(headerMode(dataFile()), "wal") << "left as it was";
    ASSERT_TRUE(server.save(77));
    ASSERT_TRUE(server.finish());
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from xt_baklog where baklogid=77").toInt(), 1);
    EXPECT_EQ(headerMode(dataFile()), "delete");
}

// A share whose locks do not work is refused, rather than used unlocked: the data files and the
// staging folders of backups alike.
TEST_F(NetworkShareTest, AShareWhoseLocksDoNotWorkIsRefused) {
    closeEverything();
    paths::SetLocksNotWorkingForTests(true);
    const QString text = paths::LocksNotWorkingText(folder());
    try {
        db::Connection c(PoolDataDef);
        ADD_FAILURE() << "opened without the folder's lock";
    } catch (const db::NotSafeToShare& e) {
        EXPECT_EQ(e.text(), text);
    }
    EXPECT_THROW(
        {
            try {
                HeldFolder staging(StagingFolder(folder()), QStringLiteral("backup"));
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          paths::LocksNotWorkingText(StagingFolder(folder())));
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(QDir(StagingFolder(folder())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    paths::SetLocksNotWorkingForTests(false);
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_tablekey").toInt() > 0,
              true);
}

} // namespace
} // namespace arap
