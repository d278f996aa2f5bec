// Another tool keeps the data file open (the sqlite3 shell a user looks at the data with, idle
// between statements) while a command replaces or compacts the file. The command is refused
// while SQLite's lock shows the session, or is done into the same file; either way what the
// session writes afterwards is in the file the program reads.
#include "backup/Clt_RestoreFileModel.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "system/Maintenance.h"
#include "tests/support/SqliteShell.h"
#include "tests/system/OtherProgramFixture.h"

#include <functional>
#include <ostream>
#include <sqlite3.h>

namespace arap {
namespace {

struct SessionCase {
    const char* what;
    const char* journal;     // the data file's journal mode
    const char* sessionSql;  // what the session ran before it went idle
    const char* beforeWrite; // what it runs before its write (ends its transaction)
    bool refused;            // the command is refused rather than done
    /// The session holds back every write, as it holds back a save of the program: only the
    /// commands that write nothing before their replacement are asked.
    bool holdsWritesBack = false;
};

void PrintTo(const SessionCase& c, std::ostream* out) {
    *out << c.what;
}

class OutsideSessionTest : public test::OtherProgramTest,
                           public ::testing::WithParamInterface<SessionCase> {
protected:
    void SetUp() override {
        OtherProgramTest::SetUp();
        // A data file on a share, or one a program there put so, keeps the rollback journal.
        db::ConnectionDefs::releaseIdle();
        sqlite3* bare = db::OpenBareHandle(dataFile());
        const QByteArray mode = QByteArray("PRAGMA journal_mode=") + GetParam().journal;
        ASSERT_EQ(sqlite3_exec(bare, mode.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(bare);
        ASSERT_EQ(db::JournalModeFor(dataFile()), GetParam().journal);
    }
    static QVariant value(const QString& sql) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql);
    }
};

TEST_P(OutsideSessionTest, EachReplacementLeavesTheSessionsLaterWriteInTheFile) {
    const SessionCase& session = GetParam();
    int key = 700;
    for (const test::SwappingCommand& c : swappingCommands()) {
        SCOPED_TRACE(c.what);
        if (session.holdsWritesBack && c.writesFirst)
            continue;
        test::SqliteShell shell(dataFile());
        ASSERT_TRUE(shell.started()) << "the sqlite3 shell (Debian's sqlite3) is needed";
        const QStringList looked = shell.run(QString::fromLatin1(session.sessionSql));
        ASSERT_FALSE(looked.join(' ').contains("rror")) << looked.join('\n').toStdString();

        EXPECT_EQ(c.run(), session.refused ? c.refusedByAnotherProcess : c.succeeded);

        const QStringList wrote =
            shell.run(QString::fromLatin1(session.beforeWrite) +
                      QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(%1,'shell');"
                                     "select bakfile from xt_baklog where baklogid=%1;")
                          .arg(++key));
        EXPECT_EQ(wrote, QStringList{"shell"});
        ASSERT_TRUE(shell.quit());
        EXPECT_EQ(value(QStringLiteral("select bakfile from xt_baklog where baklogid=%1").arg(key))
                      .toString(),
                  "shell");
        EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
        EXPECT_EQ(db::JournalModeFor(dataFile()), session.journal);
    }
}

// In WAL mode a connection that has read the file keeps a shared lock while it is open.
const SessionCase walReadOnce{"WalReadOnce", "wal", "select count(*) from xt_baklog;", "", true};
// One that has read nothing yet holds no lock, only the file.
const SessionCase walNothingReadYet{"WalNothingReadYet", "wal", "", "", false};
// In the rollback journal an idle connection holds no lock between its statements.
const SessionCase rollbackIdle{"RollbackIdle", "delete", "select count(*) from xt_baklog;", "",
                               false};
const SessionCase rollbackInATransaction{"RollbackInATransaction",
                                         "delete",
                                         "begin; select count(*) from xt_baklog;",
                                         "commit;",
                                         true,
                                         true};

std::string caseName(const ::testing::TestParamInfo<SessionCase>& info) {
    return info.param.what;
}

INSTANTIATE_TEST_SUITE_P(Sessions, OutsideSessionTest,
                         ::testing::Values(walReadOnce, walNothingReadYet, rollbackIdle,
                                           rollbackInATransaction),
                         caseName);

using OutsideReaderTest = OutsideSessionTest;

// A reader inside its transaction in the rollback journal (the mode of a data file on a share)
// holds every write back: the repair and the initialisations, which rewrite whole tables, are
// refused at their start after the wait a compaction gives it, in the program's words, and the
// file is as it was; the reader goes on and writes afterwards.
TEST_P(OutsideReaderTest, CommandsThatRewriteTablesAreRefusedAsACompactionIsAndChangeNothing) {
    int key = 900;
    for (const test::SwappingCommand& c : swappingCommands()) {
        if (!c.writesFirst)
            continue;
        SCOPED_TRACE(c.what);
        test::SqliteShell shell(dataFile());
        ASSERT_TRUE(shell.started()) << "the sqlite3 shell (Debian's sqlite3) is needed";
        ASSERT_EQ(shell.run(QString::fromLatin1(GetParam().sessionSql)).size(), 1);
        const QByteArray before = test::DataFileBytes(dataFile());

        EXPECT_EQ(c.run(), DataFilesInUseText());

        EXPECT_EQ(test::DataFileBytes(dataFile()), before);
        const QStringList wrote =
            shell.run(QString::fromLatin1(GetParam().beforeWrite) +
                      QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(%1,'shell');"
                                     "select bakfile from xt_baklog where baklogid=%1;")
                          .arg(++key));
        EXPECT_EQ(wrote, QStringList{"shell"});
        ASSERT_TRUE(shell.quit());
        EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
    }
    // The refusals are the program's own: no error of SQLite's was logged or shown.
    EXPECT_FALSE(test::ReadTestErrorLog().contains("database is locked"));
}

INSTANTIATE_TEST_SUITE_P(Sessions, OutsideReaderTest, ::testing::Values(rollbackInATransaction),
                         caseName);

using OutsideWriterTest = OutsideSessionTest;

// A session inside a write of its own holds the write lock: the refreshes (of the keys, of the
// name codes) are refused at their start after the wait a compaction gives it, in the program's
// words, rather than after the busy timeout with "刷新失败！"; once the session has committed
// they are done.
TEST_P(OutsideWriterTest, TheRefreshesAreRefusedInTheProgramsWordsThenDoneOnceItCommitted) {
    for (const MaintenanceMode mode : {RefreshKeys, RefreshNameCodes}) {
        SCOPED_TRACE(mode);
        test::SqliteShell shell(dataFile());
        ASSERT_TRUE(shell.started()) << "the sqlite3 shell (Debian's sqlite3) is needed";
        ASSERT_EQ(shell.run(QString::fromLatin1(GetParam().sessionSql)), QStringList());

        EXPECT_EQ(RunMaintenance(mode, administrator()), DataFilesInUseText());

        ASSERT_EQ(shell.run(QString::fromLatin1(GetParam().beforeWrite)), QStringList());
        EXPECT_EQ(RunMaintenance(mode, administrator()), RefreshOkText);
        ASSERT_TRUE(shell.quit());
    }
    EXPECT_FALSE(test::ReadTestErrorLog().contains("database is locked"));
}

const SessionCase walWriting{"WalWriting", "wal", "begin immediate;", "commit;", true};
const SessionCase rollbackWriting{"RollbackWriting", "delete", "begin immediate;", "commit;", true};

INSTANTIATE_TEST_SUITE_P(Sessions, OutsideWriterTest,
                         ::testing::Values(walWriting, rollbackWriting), caseName);

using OutsideSessionWriteTest = OutsideSessionTest;

// A session that holds no lock writes while a compaction or a restore has copied the file and
// not yet written its new content: the write is refused (the file is held alone until then),
// never taken and then overwritten; written again afterwards, it stays.
TEST_P(OutsideSessionWriteTest, AWriteWhileTheFileIsHeldIsRefusedNeverLost) {
    const QString staged = stagedDataFile();
    const QString programFolder = folder();
    struct Command {
        const char* what;
        const char* step; // the step at which the session writes
        std::function<QString(const std::function<void(const char*)>&)> run;
        QString succeeded;
    };
    const Command commands[] = {
        {"compaction", "integrity",
         [](const std::function<void(const char*)>& probe) { return CompactDataFile(probe); },
         CompactOkText},
        {"restore", "write",
         [&](const std::function<void(const char*)>& probe) {
             RestoreEntry entry;
             entry.name = DataFileName();
             entry.stagedFile = staged;
             return CopyRestoredFiles({entry}, programFolder, PoolDataDef, probe).failure;
         },
         QString()},
    };
    int key = 800;
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        test::SqliteShell shell(dataFile());
        ASSERT_TRUE(shell.started());
        shell.run(QString::fromLatin1(GetParam().sessionSql));
        const QString insert =
            QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(%1,'shell');");
        QStringList duringTheHold;
        EXPECT_EQ(c.run([&](const char* step) {
            if (qstrcmp(step, c.step) == 0)
                duringTheHold = shell.run(insert.arg(++key));
        }),
                  c.succeeded);
        ASSERT_EQ(duringTheHold.size(), 1);
        EXPECT_TRUE(duringTheHold[0].contains("database is locked"))
            << duringTheHold[0].toStdString();
        EXPECT_FALSE(
            value(QStringLiteral("select count(*) from xt_baklog where baklogid=%1").arg(key))
                .toBool());
        EXPECT_EQ(shell.run(insert.arg(key)), QStringList());
        ASSERT_FALSE(shell.quit()) << "the refused statement counts as the session's error";
        EXPECT_EQ(value(QStringLiteral("select bakfile from xt_baklog where baklogid=%1").arg(key))
                      .toString(),
                  "shell");
        EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, OutsideSessionWriteTest,
                         ::testing::Values(walNothingReadYet, rollbackIdle), caseName);

} // namespace
} // namespace arap
