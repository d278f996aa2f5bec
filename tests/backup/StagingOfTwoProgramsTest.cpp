// Two programs on one program folder stage backups and restores in the same "T_Zip": each run
// keeps its files in a held folder of its own, which neither the other program's runs nor its
// start-up take away, and a backup is logged as done only when its archive gives its data back.
#include "backup/BackupRun.h"
#include "backup/Clt_RestoreFileModel.h"
#include "data/Clt_DM2.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "platform/sys/HeldFolder.h"
#include "tests/support/FileMode.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SecondProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iostream>
#include <map>
#include <string>

#include <sys/stat.h>

namespace arap {
namespace {

const QString kVersion = QStringLiteral("27.1");

/// The request of the `run`-th backup of the program named `tag`: its own archive and stamp.
BackupRequest twoProgramsRequest(const QString& folder, const QString& tag, int run) {
    BackupRequest r;
    r.kind = BackupKind::BackupData;
    r.archivePath = folder + QStringLiteral("/archives/%1-%2.zip").arg(tag).arg(run);
    r.stamp = test::DefaultTestMoment().addSecs(run);
    r.operatorName = tag;
    r.settings.B_print0 = 1;
    r.settings.transfer.programFolder = folder;
    r.settings.transfer.versionText = kVersion;
    return r;
}

/// The operation-log key of the `run`-th mark of the program named `tag`.
int markKey(const QString& tag, int run) {
    return (tag == QStringLiteral("A") ? 100000 : 200000) + run;
}

/// A program on the folder of its first argument that, told "go", backs up as often as its
/// third argument says, each time after saving a mark of its own (an operation-log row), and
/// writes "logged <archive>" or "failed <archive> <message>" for each run, then "done".
int backUpRepeatedly(const QStringList& arguments) {
    const QString folder = arguments.value(0);
    const QString tag = arguments.value(1);
    const int runs = arguments.value(2).toInt();
    Clock::setFixed(test::DefaultTestMoment());
    InitProgramGlobals(folder);
    TClt_DM1 dm;
    std::cout << "ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "go")
        return 1;
    for (int run = 0; run < runs; ++run) {
        {
            db::Connection c(PoolDataDef);
            c.execute(QStringLiteral("insert into xt_log(logid,opcontent) values(?,?)"),
                      {markKey(tag, run), tag});
        }
        const BackupRequest request = twoProgramsRequest(folder, tag, run);
        const BackupOutcome outcome = RunBackup(request, BackupChannels{});
        std::cout << (outcome.logged ? "logged " : "failed ") << request.archivePath.toStdString()
                  << ' ' << outcome.message.toStdString() << std::endl;
    }
    std::cout << "done" << std::endl;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}

/// A program on the folder of its argument caught in the middle of a backup: logged in with
/// a connection to the data file open, and its data file staged in a held folder of its own.
/// Writes "staged <file>" and waits to be told "quit" or killed.
int stageLikeABackup(const QStringList& arguments) {
    const QString folder = arguments.value(0);
    Clock::setFixed(test::DefaultTestMoment());
    InitProgramGlobals(folder);
    TClt_DM1 dm;
    db::Connection open(PoolDataDef);
    const HeldFolder staging(StagingFolder(folder), QStringLiteral("backup"));
    const QString staged = staging.path() + QStringLiteral("/27.1_B_手动备份_data.bak");
    SnapshotDataFile(PoolDataDef, staged);
    std::cout << "staged " << staged.toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}

/// A program on the folder of its first argument, named by its second, under the common umask
/// 022 and with the clock every program of these tests has, so that the stamps of its exit
/// backups are those of the others'. Told "mark", it saves its mark (an operation-log row) and
/// writes "marked"; told "go", it makes an exit backup of operator "admin" (a manual one into
/// the archive its fourth argument names, when given) that stops at the step its third argument
/// names, writes that step and goes on when told "on", then writes "logged <archive>" or
/// "failed <message>".
int exitBackUp(const QStringList& arguments) {
    const QString folder = arguments.value(0);
    const QString tag = arguments.value(1);
    const QByteArray stopAt = arguments.value(2).toUtf8();
    const QString manualArchive = arguments.value(3);
    ::umask(022);
    Clock::setFixed(test::DefaultTestMoment());
    InitProgramGlobals(folder);
    TClt_DM1 dm;
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        if (line == "mark") {
            db::Connection c(PoolDataDef);
            c.execute(QStringLiteral("insert into xt_log(logid,opcontent) values(?,?)"),
                      {markKey(tag, 0), tag});
            std::cout << "marked" << std::endl;
        } else if (line == "go") {
            BackupRequest r;
            r.kind = manualArchive.isEmpty() ? BackupKind::ExitBackup : BackupKind::BackupData;
            r.archivePath = manualArchive;
            r.stamp = Clock::now();
            r.operatorName = QStringLiteral("admin");
            r.settings.B_print0 = 1;
            r.settings.transfer.programFolder = folder;
            r.settings.transfer.versionText = kVersion;
            r.probe = [&](const char* step) {
                if (stopAt != step)
                    return;
                std::cout << step << std::endl;
                std::string on;
                std::getline(std::cin, on);
            };
            const BackupOutcome outcome = RunBackup(r, BackupChannels{});
            std::cout << (outcome.logged ? "logged " + outcome.archivePath.toStdString()
                                         : "failed " + outcome.message.toStdString())
                      << std::endl;
        }
    }
    return 0;
}

const bool exitRegistered = test::RegisterSecondProgram("exit-back-up", &exitBackUp);
const bool repeatedRegistered =
    test::RegisterSecondProgram("back-up-repeatedly", &backUpRepeatedly);
const bool stagingRegistered =
    test::RegisterSecondProgram("stage-like-a-backup", &stageLikeABackup);

class StagingOfTwoProgramsTest : public test::ProgramFolderTest {
protected:
    QStringList stagingEntries() const {
        return QDir(path(QStringLiteral("T_Zip")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static QVariant value(const QString& sql, const QVariantList& params = {}) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql, params);
    }
};

TEST_F(StagingOfTwoProgramsTest, EveryArchiveLoggedWhileTwoProgramsBackUpRestoresItsData) {
    constexpr int kRuns = 8;
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("archives"))));
    const QString runs = QString::number(kRuns);
    test::SecondProgram a("back-up-repeatedly", {folder(), QStringLiteral("A"), runs});
    test::SecondProgram b("back-up-repeatedly", {folder(), QStringLiteral("B"), runs});
    ASSERT_EQ(a.answer(), QStringLiteral("ready"));
    ASSERT_EQ(b.answer(), QStringLiteral("ready"));
    a.send("go");
    b.send("go");
    QStringList logged;
    for (test::SecondProgram* program : {&a, &b}) {
        for (QString line = program->answer(); line != QStringLiteral("done");
             line = program->answer()) {
            ASSERT_FALSE(line.isEmpty()) << "the program stopped before it was done";
            EXPECT_TRUE(line.startsWith(QStringLiteral("logged "))) << line.toStdString();
            if (line.startsWith(QStringLiteral("logged ")))
                logged << line.section(' ', 1, 1);
        }
    }
    ASSERT_TRUE(a.finish());
    ASSERT_TRUE(b.finish());
    EXPECT_EQ(logged.size(), 2 * kRuns);
    EXPECT_TRUE(stagingEntries().isEmpty()) << stagingEntries().join(' ').toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from xt_baklog")).toInt(), 2 * kRuns);

    // Each logged archive is restored through the restore window's routines: it holds its own
    // data file, and the data it brings back has every mark its program saved before it.
    dm_->ReleaseConnections();
    for (const QString& archive : logged) {
        SCOPED_TRACE(archive.toStdString());
        const QString tag = QFileInfo(archive).baseName().section('-', 0, 0);
        const int run = QFileInfo(archive).baseName().section('-', 1, 1).toInt();
        const RestoreVerification v = VerifyBackupFile(archive, folder());
        ASSERT_EQ(v.message, QString());
        QStringList dataFiles;
        for (const RestoreEntry& e : v.entries)
            if (e.kindFlag == 0)
                dataFiles << e.name;
        const QDateTime stamp = test::DefaultTestMoment().addSecs(run);
        EXPECT_EQ(dataFiles, QStringList{BackupStem(kVersion, tag, BackupKind::BackupData, stamp) +
                                         QStringLiteral("_data.bak")});
        ASSERT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, QString());
        EXPECT_EQ(value(QStringLiteral("select count(*) from xt_log where logid between ? and ?"),
                        {markKey(tag, 0), markKey(tag, run)})
                      .toInt(),
                  run + 1);
        EXPECT_EQ(value(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// Two programs leave at the same moment with one operator: their exit backups ask for one name.
// Each archive is written under a name of its own and then takes a name no other archive has,
// so each logged archive restores its own program's data, and neither run removes the other's.
TEST_F(StagingOfTwoProgramsTest, ExitBackupsOfOneStampKeepEachProgramsOwnArchive) {
    test::SecondProgram a("exit-back-up",
                          {folder(), QStringLiteral("A"), QStringLiteral("placing")});
    test::SecondProgram b("exit-back-up",
                          {folder(), QStringLiteral("B"), QStringLiteral("placing")});
    ASSERT_EQ(a.answer(), QStringLiteral("ready"));
    ASSERT_EQ(b.answer(), QStringLiteral("ready"));
    // A's backup is staged before B saves its mark; B's holds both marks.
    for (test::SecondProgram* program : {&a, &b}) {
        program->send("mark");
        ASSERT_EQ(program->answer(), QStringLiteral("marked"));
        program->send("go");
        ASSERT_EQ(program->answer(), QStringLiteral("placing"));
    }
    // Both archives are whole and read back; now both take their names at once.
    a.send("on");
    b.send("on");
    const QString answerA = a.answer();
    const QString answerB = b.answer();
    ASSERT_TRUE(answerA.startsWith(QStringLiteral("logged "))) << answerA.toStdString();
    ASSERT_TRUE(answerB.startsWith(QStringLiteral("logged "))) << answerB.toStdString();
    ASSERT_TRUE(a.finish());
    ASSERT_TRUE(b.finish());
    const std::map<QString, QString> archives{{QStringLiteral("A"), answerA.section(' ', 1)},
                                              {QStringLiteral("B"), answerB.section(' ', 1)}};
    const QString stampName = path(QStringLiteral("自动备份数据/")) +
                              BackupStem(kVersion, QStringLiteral("admin"), BackupKind::ExitBackup,
                                         test::DefaultTestMoment()) +
                              QStringLiteral(".zip");
    QStringList names{archives.at(QStringLiteral("A")), archives.at(QStringLiteral("B"))};
    names.sort();
    EXPECT_EQ(names, QStringList({stampName, QString(stampName).replace(".zip", "_2.zip")}));
    for (const QString& archive : names) {
        EXPECT_TRUE(QFileInfo(archive).isFile()) << archive.toStdString();
        EXPECT_EQ(value(QStringLiteral("select count(*) from xt_baklog where bakfile=?"), {archive})
                      .toInt(),
                  1)
            << archive.toStdString();
    }
    EXPECT_TRUE(stagingEntries().isEmpty()) << stagingEntries().join(' ').toStdString();

    dm_->ReleaseConnections();
    const struct {
        QString tag;
        int marks; // A's mark, and B's when B's backup holds it
    } restores[] = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}};
    for (const auto& r : restores) {
        SCOPED_TRACE(r.tag.toStdString());
        const RestoreVerification v = VerifyBackupFile(archives.at(r.tag), folder());
        ASSERT_EQ(v.message, QString());
        ASSERT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, QString());
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from xt_log where logid=?"), {markKey(r.tag, 0)})
                .toInt(),
            1);
        EXPECT_EQ(value(QStringLiteral("select count(*) from xt_log where logid in (?,?)"),
                        {markKey(QStringLiteral("A"), 0), markKey(QStringLiteral("B"), 0)})
                      .toInt(),
                  r.marks);
    }
}

// Killed while it writes its archive, under the common umask 022, a backup leaves no file that
// group or others may read: not the archive's file, not the staged data file.
TEST_F(StagingOfTwoProgramsTest, AKilledBackupLeavesNoFileOthersCanRead) {
    const QStringList written{path(QStringLiteral("自动备份数据")), path(QStringLiteral("T_Zip"))};
    test::SecondProgram other("exit-back-up",
                              {folder(), QStringLiteral("A"), QStringLiteral("writing")});
    ASSERT_EQ(other.answer(), QStringLiteral("ready"));
    other.send("go");
    ASSERT_EQ(other.answer(), QStringLiteral("writing"));
    QStringList partial = QDir(written.first()).entryList(QDir::Files | QDir::Hidden);
    partial.removeIf([](const QString& name) { return !IsArchiveScratchName(name); });
    ASSERT_EQ(partial.size(), 1) << "the archive is being written";
    EXPECT_GT(QFileInfo(written.first() + '/' + partial.first()).size(), 0);
    EXPECT_EQ(test::OpenToOthers(written), QStringList());
    other.kill();
    EXPECT_EQ(test::OpenToOthers(written), QStringList());
    for (const QString& file : QDir(written.first()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(IsBackupArchiveName(file)) << "nothing stands under a backup's name";
}

// A manual backup into a folder and under a name of the operator's, killed while it writes its
// archive, leaves its scratch file there; once it is an hour old, the next backup of any program
// on the folder, into whatever folder, takes it away, and nothing of the killed run is left.
TEST_F(StagingOfTwoProgramsTest, AKilledManualBackupUnderTheOperatorsNameLeavesNothing) {
    const QString chosen = path(QStringLiteral("月底备份"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    test::SecondProgram other("exit-back-up",
                              {folder(), QStringLiteral("A"), QStringLiteral("writing"),
                               chosen + QStringLiteral("/月底.zip")});
    ASSERT_EQ(other.answer(), QStringLiteral("ready"));
    other.send("go");
    ASSERT_EQ(other.answer(), QStringLiteral("writing"));
    other.kill();
    const QStringList left = QDir(chosen).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("月底.zip"))) << left.first().toStdString();
    // The hour since the killed run last wrote.
    {
        QFile scratch(chosen + '/' + left.first());
        ASSERT_TRUE(scratch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(scratch.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-2 * 3600),
                                        QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("archives"))));
    const BackupOutcome next =
        RunBackup(twoProgramsRequest(folder(), QStringLiteral("B"), 1), BackupChannels{});
    ASSERT_TRUE(next.logged) << next.message.toStdString();
    EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    HeldFolder::RemoveUnheld(StagingFolder(folder()));
    EXPECT_EQ(stagingEntries(), QStringList()) << "the killed run's staging goes at a start";
}

TEST_F(StagingOfTwoProgramsTest, StartUpAndRestoreLeaveALiveBackupsStagingAlone) {
    // What runs that ended without cleaning up left: an old file of the shared staging, a held
    // folder whose lock file went and a lock file whose folder went.
    const QString zip = path(QStringLiteral("T_Zip"));
    ASSERT_TRUE(QDir().mkpath(zip + QStringLiteral("/old/Print")));
    ASSERT_TRUE(QDir().mkpath(zip + QStringLiteral("/backup-0123456789abcdef0123456789abcdef")));
    for (const QString& file :
         {QStringLiteral("old/Print/a.fr3"), QStringLiteral("27.1_admin_手动备份_data.bak"),
          QStringLiteral("backup-0123456789abcdef0123456789abcdef/x.bak"),
          QStringLiteral("restore-fedcba9876543210fedcba9876543210.lock")}) {
        QFile f(zip + '/' + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    }

    test::SecondProgram other("stage-like-a-backup", {folder()});
    const QString answer = other.answer();
    ASSERT_TRUE(answer.startsWith(QStringLiteral("staged "))) << answer.toStdString();
    const QString staged = answer.section(' ', 1);
    const QString heldFolder = QFileInfo(staged).absolutePath();
    const QByteArray stagedBytes = [&] {
        QFile f(staged);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(stagedBytes.isEmpty());
    const QStringList live{QFileInfo(heldFolder).fileName(),
                           QFileInfo(heldFolder).fileName() + QStringLiteral(".lock")};
    // The other program's own start-up has already cleared the remains; what it holds stays.
    EXPECT_EQ(stagingEntries(), live);

    auto stagedUntouched = [&] {
        QFile f(staged);
        return f.open(QIODevice::ReadOnly) && f.readAll() == stagedBytes;
    };
    // This program starts beside it.
    dm_.reset();
    dm_ = std::make_unique<TClt_DM1>();
    EXPECT_TRUE(stagedUntouched());
    EXPECT_EQ(stagingEntries(), live);

    // A restore chosen here stages apart, is refused while the other program is on the folder,
    // and its staging goes when it is let go.
    dm_->ReleaseConnections();
    {
        ASSERT_TRUE(QFile::copy(path(DataFileName()), path(QStringLiteral("chosen.bak"))));
        const RestoreVerification v =
            VerifyBackupFile(path(QStringLiteral("chosen.bak")), folder());
        ASSERT_EQ(v.message, QString());
        ASSERT_EQ(v.entries.size(), 1);
        EXPECT_FALSE(v.entries.first().stagedFile.startsWith(heldFolder + '/'));
        EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure,
                  QStringLiteral("恢复备份文件失败！详细信息：") + DataFilesInUseText());
        EXPECT_TRUE(stagedUntouched());
    }
    EXPECT_EQ(stagingEntries(), live);

    // Killed in the middle of its backup, the other program holds nothing: the next start-up
    // clears what it left.
    other.kill();
    EXPECT_TRUE(stagedUntouched()) << "a kill removes nothing by itself";
    dm_.reset();
    dm_ = std::make_unique<TClt_DM1>();
    EXPECT_TRUE(stagingEntries().isEmpty()) << stagingEntries().join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(zip).isDir());
}

} // namespace
} // namespace arap
