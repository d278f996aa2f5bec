#include "backup/BackupRun.h"
#include "backup/Clt_RestoreFileModel.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Paths.h"
#include "tests/backup/ArchiveTestSupport.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/AsAnotherUser.h"
#include "tests/support/FileMode.h"
#include "tests/support/LocksHeld.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace arap {
namespace {

using test::LogLinesOf;

QVariant scalar(const QString& sql, const QVariantList& params = {}) {
    db::Connection c(PoolDataDef);
    return c.scalar(sql, params);
}

/// A backup test: a factory folder with only two print templates, one in a subfolder.
class BackupRunTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Only the templates written here: the factory's default styles are left out.
        QDir(path("Print")).removeRecursively();
        QDir().mkpath(path("Print/sub"));
        writeFile("Print/a.fr3", "A");
        writeFile("Print/sub/b.fr3", "B");
        stamp_ = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15));
    }
    void writeFile(const QString& relative, const QByteArray& bytes) {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    BackupRequest request(BackupKind kind, const QString& archive = QString()) const {
        BackupRequest r;
        r.kind = kind;
        r.archivePath = archive;
        r.stamp = stamp_;
        r.operatorName = QStringLiteral("管理员");
        r.settings.transfer = test::TestTransferSettings(folder());
        return r;
    }
    static BackupChannels noChannels() {
        BackupChannels c;
        c.pause = [] {};
        return c;
    }
    bool stagingEmpty() const {
        return QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    }
    QDateTime stamp_;
};

TEST_F(BackupRunTest, ArchiveEntriesAndLogRowPerKind) {
    QDir().mkpath(path("chosen"));
    const QString stem = QStringLiteral("27.1_管理员_%1_20261216093015");
    struct Case {
        const char* what;
        BackupKind kind;
        int print;
        QString configuredPath;
        QString expectedArchive;
        QStringList expectedEntries;
    };
    const QString exitDefault = path("自动备份数据/") + stem.arg("退出备份") + ".zip";
    const Case cases[] = {
        {"manual with templates",
         BackupKind::BackupData,
         1,
         {},
         path("chosen/x.zip"),
         {stem.arg("手动备份") + "_data.bak", "Print/a.fr3", "Print/sub/b.fr3"}},
        {"manual without templates",
         BackupKind::BackupData,
         0,
         {},
         path("chosen/y.zip"),
         {stem.arg("手动备份") + "_data.bak"}},
        {"exit into a missing B_path",
         BackupKind::ExitBackup,
         0,
         path("nowhere"),
         exitDefault,
         {stem.arg("退出备份") + "_data.bak"}},
        {"exit into B_path without its separator",
         BackupKind::ExitBackup,
         0,
         path("chosen"),
         path("chosen/") + stem.arg("退出备份") + ".zip",
         {stem.arg("退出备份") + "_data.bak"}},
    };
    for (const Case& c : cases) {
        BackupRequest r =
            request(c.kind, c.kind == BackupKind::BackupData ? c.expectedArchive : QString());
        r.settings.B_print0 = c.print;
        r.settings.B_path = c.configuredPath;
        const BackupOutcome outcome = RunBackup(r, noChannels());
        EXPECT_TRUE(outcome.logged) << c.what << outcome.message.toStdString();
        EXPECT_EQ(outcome.archivePath, c.expectedArchive) << c.what;
        QStringList names = test::EntryNames(c.expectedArchive);
        names.sort();
        EXPECT_EQ(names, c.expectedEntries) << c.what;
        for (const test::StoredEntry& e : test::CentralDirectory(c.expectedArchive)) {
            EXPECT_EQ(e.method, 8) << c.what << " deflate";
            // Names beyond ASCII carry the UTF-8 flag (ASCII reads the same either way).
            if (e.name.toUtf8() != e.name.toLatin1()) {
                EXPECT_TRUE(e.flags & 0x0800) << c.what << " UTF-8 names";
            }
        }
        db::Connection cn(PoolDataDef);
        db::Statement row = cn.prepare(QStringLiteral(
            "select accountname,bakdate,bakfile,operator from xt_baklog where bakfile=?"));
        row.bind(1, c.expectedArchive);
        ASSERT_TRUE(row.step()) << c.what;
        EXPECT_EQ(row.value(0).toString(), BackupKindText(c.kind)) << c.what;
        EXPECT_EQ(row.value(1).toString(), "2026-12-16 09:30:15") << c.what;
        EXPECT_EQ(row.value(3).toString(), "管理员") << c.what;
        EXPECT_TRUE(stagingEmpty()) << c.what;
    }
    // Only the exit backup stamps its time.
    EXPECT_EQ(IniFile(path("config.ini")).readString("Bak_Cfg", "B_lastdate0"),
              "2026-12-16 10:00:00");
}

TEST_F(BackupRunTest, TheStagedDataFileIsAWholeDatabaseWithTheLiveRows) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into xt_baklog(baklogid,accountname,bakfile) values(900,'x','marker')");
    }
    const QString archive = path("x.zip");
    ASSERT_TRUE(RunBackup(request(BackupKind::BackupData, archive), noChannels()).logged);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    const QByteArray entry = ("27.1_管理员_手动备份_20261216093015_data.bak");
    ASSERT_EQ(zip_stat(z, entry.constData(), 0, &st), 0);
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen(z, entry.constData(), 0);
    ASSERT_EQ(zip_fread(f, bytes.data(), st.size), zip_int64_t(st.size));
    zip_fclose(f);
    zip_discard(z);
    QFile out(path("copy.db"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    auto copy = db::Connection::openFile(path("copy.db"));
    EXPECT_EQ(copy->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(copy->scalar("select bakfile from xt_baklog where baklogid=900").toString(),
              "marker");
}

TEST_F(BackupRunTest, AFailureBeforeTheRowLeavesNoArchiveNoRowAndAnEmptyStagingFolder) {
    struct Case {
        const char* what;
        QString archive;
    };
    writeFile("afile", "a file where a folder should be");
    const Case cases[] = {
        {"folder missing", path("missing/x.zip")},
        {"folder is a file", path("afile/x.zip")},
        {"the data file itself", path(DataFileName())},
        {"inside the staging folder", path("T_Zip/x.zip")},
    };
    int logged = 0;
    for (const Case& c : cases) {
        const BackupOutcome outcome =
            RunBackup(request(BackupKind::BackupData, c.archive), noChannels());
        EXPECT_FALSE(outcome.logged) << c.what;
        EXPECT_EQ(BackupResultText(outcome), "备份失败！") << c.what;
        EXPECT_EQ(LogLinesOf("S_10000").size(), ++logged) << c.what;
        EXPECT_TRUE(stagingEmpty()) << c.what;
        if (c.archive != path(DataFileName())) {
            EXPECT_FALSE(QFileInfo::exists(c.archive)) << c.what;
        }
    }
    EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 0);
    // The data file refused as a target is still the program's database.
    EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
}

// A backup is logged only once its archive gives the data file back whole: an archive that
// lacks it, holds another size, or whose bytes do not unpack to their CRC fails the check.
TEST_F(BackupRunTest, TheArchiveIsReadBackForItsDataFile) {
    QByteArray data;
    for (int i = 0; i < 4000; ++i)
        data += "row " + QByteArray::number(i) + " 应收应付\n";
    test::ForgeArchive(path("good.zip"), {{"d_data.bak", data}, {"Print/a.fr3", "A"}});
    test::ForgeArchive(path("without.zip"), {{"Print/a.fr3", "A"}});
    QByteArray damaged = test::ReadAll(path("good.zip"));
    // 240 bytes in lies inside the first entry's packed bytes, which follow its local header
    // and name and run for some kilobytes.
    damaged[240] = char(damaged[240] ^ 0x5a);
    {
        QFile f(path("damaged.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    writeFile("text.zip", "no archive");
    struct Case {
        const char* what;
        QString archive;
        qint64 size;
        bool passes;
    };
    const Case cases[] = {
        {"whole", path("good.zip"), data.size(), true},
        {"another size", path("good.zip"), data.size() + 1, false},
        {"no data file", path("without.zip"), data.size(), false},
        {"damaged bytes", path("damaged.zip"), data.size(), false},
        {"not an archive", path("text.zip"), data.size(), false},
        {"missing", path("gone.zip"), data.size(), false},
    };
    for (const Case& c : cases) {
        bool passed = true;
        try {
            CheckArchivedFile(c.archive, QStringLiteral("d_data.bak"), c.size);
        } catch (const std::runtime_error&) {
            passed = false;
        }
        EXPECT_EQ(passed, c.passes) << c.what;
    }
}

quint32 crcOf(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// What a run packed is read back against the CRC of each file as it lay staged: another run's
// archive whose entries have the same names and sizes, as two programs' backups of one second
// have, fails; so does an archive with an entry more or less than was packed.
TEST_F(BackupRunTest, TheArchiveIsReadBackAgainstTheCrcOfEveryPackedFile) {
    const QByteArray ours = "ours: 0123456789";
    const QByteArray theirs = "them: 9876543210";
    test::ForgeArchive(path("ours.zip"), {{"d_data.bak", ours}, {"Print/a.fr3", "A"}});
    test::ForgeArchive(path("theirs.zip"), {{"d_data.bak", theirs}, {"Print/a.fr3", "B"}});
    test::ForgeArchive(path("more.zip"),
                       {{"d_data.bak", ours}, {"Print/a.fr3", "A"}, {"Print/x.fr3", "X"}});
    const QVector<PackedFile> packed{{"d_data.bak", ours.size(), crcOf(ours)},
                                     {"Print/a.fr3", 1, crcOf("A")}};
    const struct {
        const char* what;
        QString archive;
        QVector<PackedFile> files;
        bool passes;
    } cases[] = {
        {"ours", path("ours.zip"), packed, true},
        {"another run's of the same names and sizes", path("theirs.zip"), packed, false},
        {"an entry more", path("more.zip"), packed, false},
        {"an entry less", path("ours.zip"), packed + QVector<PackedFile>{{"b.fr3", 1, 0}}, false},
    };
    for (const auto& c : cases) {
        bool passed = true;
        try {
            CheckArchivedFiles(c.archive, c.files);
        } catch (const std::runtime_error&) {
            passed = false;
        }
        EXPECT_EQ(passed, c.passes) << c.what;
    }
}

// A name another file holds by the time the archive is done is left to it: the archive takes
// the first free "_<n>" name, which the log row records, the manual result names and the purge
// knows as a backup's. Only the operator's own yes replaces a file.
TEST_F(BackupRunTest, ANameAlreadyTakenIsLeftToItsFile) {
    QDir().mkpath(path("chosen"));
    const QString exitName = path("自动备份数据/27.1_管理员_退出备份_20261216093015.zip");
    const struct {
        const char* what;
        BackupKind kind;
        QString asked;
        bool replace;
        QStringList taken;
        QString expected;
    } cases[] = {
        {"manual, taken meanwhile",
         BackupKind::BackupData,
         path("chosen/m.zip"),
         false,
         {path("chosen/m.zip")},
         path("chosen/m_2.zip")},
        {"manual, replacing with the operator's yes",
         BackupKind::BackupData,
         path("chosen/r.zip"),
         true,
         {path("chosen/r.zip")},
         path("chosen/r.zip")},
        {"exit, the stamp's name and the next taken",
         BackupKind::ExitBackup,
         QString(),
         false,
         {exitName, path("自动备份数据/27.1_管理员_退出备份_20261216093015_2.zip")},
         path("自动备份数据/27.1_管理员_退出备份_20261216093015_3.zip")},
    };
    QDir().mkpath(path("自动备份数据"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& file : c.taken) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("another run's archive");
        }
        BackupRequest r = request(c.kind, c.asked);
        r.replaceExisting = c.replace;
        const BackupOutcome outcome = RunBackup(r, noChannels());
        ASSERT_TRUE(outcome.logged) << outcome.message.toStdString();
        EXPECT_EQ(outcome.archivePath, c.expected);
        EXPECT_EQ(scalar("select count(*) from xt_baklog where bakfile=?", {c.expected}).toInt(),
                  1);
        EXPECT_TRUE(test::EntryNames(c.expected).contains("Print/a.fr3"));
        for (const QString& file : c.taken) {
            if (file != c.expected) {
                EXPECT_EQ(test::ReadAll(file), "another run's archive") << file.toStdString();
            }
        }
        EXPECT_EQ(BackupResultText(outcome).contains(QDir::toNativeSeparators(c.expected)),
                  outcome.freeName);
        EXPECT_EQ(outcome.freeName, c.expected != (c.asked.isEmpty() ? exitName : c.asked));
    }
    EXPECT_TRUE(IsBackupArchiveName("27.1_admin_退出备份_20261216093015_12.zip"));
    EXPECT_FALSE(IsBackupArchiveName("27.1_admin_退出备份_20261216093015_.zip"));
}

// Under the common umask 022 nothing a backup writes is open to others at any moment: while the
// archive is being written, neither the archive's file nor the staged data file is. A run stopped
// at the write or before its archive takes its name leaves no file behind and leaves the
// archive of another run under the stamp's name as it was.
TEST_F(BackupRunTest, AnInterruptedBackupLeavesNothingAndNoFileIsEverOpenToOthers) {
    const test::CommonUmask umask022;
    const QString folder = path("自动备份数据");
    const QString stampName = folder + "/27.1_管理员_退出备份_20261216093015.zip";
    for (const char* stopAt : {"writing", "placing"}) {
        SCOPED_TRACE(stopAt);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(paths::makeOwnerOnlyFolder(folder));
        {
            QFile other(stampName);
            ASSERT_TRUE(paths::openOwnerOnly(other, QIODevice::WriteOnly));
            other.write("another run's archive");
        }
        BackupRequest r = request(BackupKind::ExitBackup);
        r.settings.B_print0 = 1;
        QStringList seen;
        QStringList openToOthers;
        r.probe = [&](const char* step) {
            seen << step;
            openToOthers << test::OpenToOthers({folder, path("T_Zip")});
            // The archive's own file holds bytes by now.
            QStringList scratch = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            scratch.removeIf([](const QString& name) { return !IsArchiveScratchName(name); });
            EXPECT_EQ(scratch.size(), 1) << step;
            for (const QString& file : scratch) {
                EXPECT_GT(QFileInfo(folder + '/' + file).size(), 0) << step;
            }
            if (qstrcmp(step, stopAt) == 0)
                throw std::runtime_error("stopped");
        };
        const BackupOutcome outcome = RunBackup(r, noChannels());
        EXPECT_FALSE(outcome.logged);
        EXPECT_EQ(seen.last(), stopAt);
        EXPECT_EQ(openToOthers, QStringList());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(stampName).fileName()});
        EXPECT_EQ(test::ReadAll(stampName), "another run's archive");
        EXPECT_TRUE(stagingEmpty());
        EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 0);
    }
    // Run to its end, the archive is the operator's alone as well.
    BackupRequest r = request(BackupKind::ExitBackup);
    QStringList openToOthers;
    r.probe = [&](const char*) { openToOthers << test::OpenToOthers({folder, path("T_Zip")}); };
    const BackupOutcome outcome = RunBackup(r, noChannels());
    ASSERT_TRUE(outcome.logged) << outcome.message.toStdString();
    EXPECT_EQ(openToOthers, QStringList());
    EXPECT_EQ(test::FileMode(outcome.archivePath), 0600);
    EXPECT_EQ(test::OpenToOthers({folder}), QStringList());
}

TEST_F(BackupRunTest, AFailedExitBackupNeitherSendsNorPurgesNorStampsItsTime) {
    BackupRequest r = request(BackupKind::ExitBackup);
    // The default backup folder cannot be made: a file holds its name.
    writeFile("自动备份数据", "not a folder");
    r.settings.E_flag = 1;
    int calls = 0;
    BackupChannels channels = noChannels();
    channels.mail = [&](const TransferSettings&, const TransferFiles&, int) {
        ++calls;
        return QString();
    };
    const BackupOutcome outcome = RunBackup(r, channels);
    EXPECT_FALSE(outcome.logged);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(IniFile(path("config.ini")).readString("Bak_Cfg", "B_lastdate0").isEmpty());
}

/// Gives `folder` and everything below it to the user nobody when the tests run as root, so that
/// a step run by test::AsAnotherUser works in it as its owner does; any other user owns it
/// already.
void GiveToTheOtherUser(const QString& folder) {
    if (geteuid() != 0)
        return;
    ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), test::kNobody, test::kNobody), 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), test::kNobody, test::kNobody),
                  0);
}

// A backup that met a template, a picture of the templates or a folder of them that its user may
// not read fails naming each with the system's reason, and leaves no archive and no row: a
// restore of it would have lacked them. Run as a user who is not root, whom the modes refuse.
TEST_F(BackupRunTest, AnUnreadableTemplateFailsTheBackupNamingItAndLeavesNoArchive) {
    QDir().mkpath(path("chosen"));
    QDir().mkpath(path("Print/pictures"));
    QDir().mkpath(path("Print/locked"));
    writeFile("Print/pictures/logo.png", "PNG");
    writeFile("Print/locked/c.fr3", "C");
    const QString refused = QStringLiteral("没有读取它的权限");
    const struct {
        const char* what;
        QStringList unreadable; // made mode 000
        QStringList told;       // the lines under "备份失败！"
    } cases[] = {
        {"a template",
         {"Print/a.fr3"},
         {"无法读取文件：" + path("Print/a.fr3") + " (" + refused + ')'}},
        {"a picture and a template in a subfolder",
         {"Print/pictures/logo.png", "Print/sub/b.fr3"},
         {"无法读取文件：" + path("Print/pictures/logo.png") + " (" + refused + ')',
          "无法读取文件：" + path("Print/sub/b.fr3") + " (" + refused + ')'}},
        {"a folder of templates",
         {"Print/locked"},
         {"无法读取文件：" + path("Print/locked") + " (" + refused + ')'}},
    };
    dm_->ReleaseConnections();
    GiveToTheOtherUser(folder());
    for (const auto& c : cases) {
        for (const BackupKind kind : {BackupKind::BackupData, BackupKind::ExitBackup}) {
            SCOPED_TRACE(std::string(c.what) + (kind == BackupKind::ExitBackup ? ", exit" : ""));
            for (const QString& file : c.unreadable)
                ASSERT_TRUE(QFile::setPermissions(path(file), {}));
            BackupRequest r =
                request(kind, kind == BackupKind::ExitBackup ? QString() : path("chosen/x.zip"));
            r.settings.B_print0 = 1;
            QString failure;
            const QString told = test::AsAnotherUser(
                [&] { return BackupResultText(RunBackup(r, noChannels())); }, &failure);
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
            EXPECT_EQ(told, (QStringList{"备份失败！"} + c.told).join('\n'));
            // Left out: nothing is called a backup, nothing is logged as one.
            EXPECT_TRUE(QDir(path("chosen")).isEmpty());
            EXPECT_TRUE(QDir(path("自动备份数据")).isEmpty());
            EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 0);
            EXPECT_TRUE(stagingEmpty());
            EXPECT_TRUE(LogLinesOf("S_10000").join('\n').contains(c.told.first()));
            for (const QString& file : c.unreadable)
                ASSERT_TRUE(QFile::setPermissions(path(file), QFile::ReadOwner | QFile::WriteOwner |
                                                                  QFile::ExeOwner));
        }
    }
    // With every file readable again the same backup is taken whole.
    BackupRequest r = request(BackupKind::BackupData, path("chosen/x.zip"));
    r.settings.B_print0 = 1;
    QString failure;
    EXPECT_EQ(
        test::AsAnotherUser([&] { return BackupResultText(RunBackup(r, noChannels())); }, &failure),
        "备份成功！");
    QStringList names = test::EntryNames(path("chosen/x.zip"));
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"27.1_管理员_手动备份_20261216093015_data.bak", "Print/a.fr3",
                           "Print/locked/c.fr3", "Print/pictures/logo.png", "Print/sub/b.fr3"}));
}

// A template in Print that is a link is packed as what it points to, under the link's name, a
// file or a folder, inside the program folder or outside it, and comes back from the archive
// into another program folder as a file of its own; a link that leads nowhere, or back into
// the folder being copied, fails the backup naming it, and nothing is called a backup.
TEST_F(BackupRunTest, ALinkedTemplateIsPackedAsWhatItPointsToAndALinkToNothingFailsNamingIt) {
    QDir().mkpath(path("chosen"));
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(outside.filePath("shared")));
    const auto writeOutside = [&](const QString& relative, const QByteArray& bytes) {
        QFile f(outside.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Templates a restore takes: each one's start names it.
    const auto named = [](const char* name) {
        return QStringLiteral("<report version=\"1\"><onstart>'%1'</onstart></report>")
            .arg(QLatin1String(name))
            .toUtf8();
    };
    writeFile("Print/a.fr3", named("A"));
    writeFile("Print/sub/b.fr3", named("B"));
    writeOutside("linked.fr3", named("L"));
    writeOutside("shared/c.fr3", named("C"));
    ASSERT_TRUE(QFile::link(outside.filePath("linked.fr3"), path("Print/linked.fr3")));
    ASSERT_TRUE(QFile::link(path("Print/a.fr3"), path("Print/alias.fr3")));
    ASSERT_TRUE(QFile::link(outside.filePath("shared"), path("Print/shared")));

    BackupRequest r = request(BackupKind::BackupData, path("chosen/x.zip"));
    r.settings.B_print0 = 1;
    ASSERT_EQ(BackupResultText(RunBackup(r, noChannels())), "备份成功！");
    QStringList names = test::EntryNames(path("chosen/x.zip"));
    names.sort();
    EXPECT_EQ(names, (QStringList{"27.1_管理员_手动备份_20261216093015_data.bak", "Print/a.fr3",
                                  "Print/alias.fr3", "Print/linked.fr3", "Print/shared/c.fr3",
                                  "Print/sub/b.fr3"}));

    QTemporaryDir second;
    const RestoreVerification v = VerifyBackupFile(path("chosen/x.zip"), second.path());
    ASSERT_EQ(v.message, "");
    QVector<RestoreEntry> templates;
    for (const RestoreEntry& e : v.entries)
        if (e.kindFlag == 1)
            templates << e;
    ASSERT_EQ(CopyRestoredFiles(templates, second.path(), PoolDataDef).failure, "");
    for (const auto& [name, content] :
         {std::pair{"linked.fr3", "L"}, std::pair{"alias.fr3", "A"},
          std::pair{"shared/c.fr3", "C"}}) {
        SCOPED_TRACE(name);
        const QString restored = second.filePath(QStringLiteral("Print/") + name);
        EXPECT_FALSE(QFileInfo(restored).isSymLink());
        QFile f(restored);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), named(content));
    }
    // What the links point to is only read.
    EXPECT_TRUE(QFileInfo(path("Print/linked.fr3")).isSymLink());
    EXPECT_EQ(QDir(outside.filePath("shared")).entryList(QDir::Files), QStringList{"c.fr3"});

    const struct {
        const char* what;
        const char* link;
        QString to;
        QString reason;
    } failing[] = {
        {"a link to a template that is gone", "Print/gone.fr3", outside.filePath("gone.fr3"),
         QStringLiteral("文件不存在")},
        {"a link back to the folder it is in", "Print/sub/again", path("Print"),
         QStringLiteral("链接指向正在复制的文件夹")},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("chosen/x.zip"));
        db::Connection(PoolDataDef).execute(QStringLiteral("delete from xt_baklog"));
        ASSERT_TRUE(QFile::link(c.to, path(c.link)));
        EXPECT_EQ(BackupResultText(RunBackup(r, noChannels())),
                  "备份失败！\n无法读取文件：" + path(c.link) + " (" + c.reason + ')');
        EXPECT_TRUE(QDir(path("chosen")).isEmpty());
        EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 0);
        EXPECT_TRUE(stagingEmpty());
        ASSERT_TRUE(QFile::remove(path(c.link)));
    }
}

// A name in Print that leads to the data file the program has open (a link to it, to its log or
// its index, or a second name of it) fails the backup naming that name: the file is never opened
// outside SQLite, whose locks on it the program would lose with the first descriptor of it
// closed, so a sqlite3 session that ends afterwards leaves the log in place and the program's
// next save is seen. The file keeps what it held, and nothing is called a backup.
TEST_F(BackupRunTest, ANameForTheOpenDataFileInPrintFailsTheBackupAndTheProgramKeepsItsLocks) {
    QDir().mkpath(path("chosen"));
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    const struct {
        const char* what;
        const char* name;
        QString to;
        bool second; // a hard link
    } cases[] = {
        {"a link to the data file", "Print/data.fr3", dataFile, false},
        {"a link to its write-ahead log", "Print/sub/log.fr3", dataFile + "-wal", false},
        {"a link to its index", "Print/shm.fr3", dataFile + "-shm", false},
        {"a second name of it", "Print/second.fr3", dataFile, true},
    };
    BackupRequest r = request(BackupKind::BackupData, path("chosen/x.zip"));
    r.settings.B_print0 = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.second ? ::link(QFile::encodeName(c.to).constData(),
                                      QFile::encodeName(path(c.name)).constData()) == 0
                             : QFile::link(c.to, path(c.name)));
        EXPECT_EQ(BackupResultText(RunBackup(r, noChannels())),
                  "备份失败！\n无法读取文件：" + path(c.name) +
                      " (不能使用程序正在使用的数据文件)");
        EXPECT_TRUE(QDir(path("chosen")).isEmpty());
        EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 0);
        EXPECT_TRUE(stagingEmpty());
        EXPECT_EQ(test::LostLocks(program), "");
        EXPECT_EQ(test::EveryRowText(program), rows);
        ASSERT_TRUE(QFile::remove(path(c.name)));
    }
    EXPECT_EQ(BackupResultText(RunBackup(r, noChannels())), "备份成功！");
}

TEST(BackupNames, OperatorNamesCannotLeaveTheFolder) {
    const QDateTime stamp(QDate(2025, 1, 5), QTime(9, 30, 15));
    struct Case {
        QString operatorName;
        QString expected;
    };
    const Case cases[] = {
        {"admin", "27.1_admin_手动备份_20250105093015.zip"},
        {"../../etc/x", "27.1_____etc_x_手动备份_20250105093015.zip"},
        {"a\\b:c", "27.1_a_b_c_手动备份_20250105093015.zip"},
        {QString("line\nbreak"), "27.1_line_break_手动备份_20250105093015.zip"},
        {"it's", "27.1_it's_手动备份_20250105093015.zip"},
    };
    for (const Case& c : cases) {
        const QString name = ProposedBackupName("27.1", c.operatorName, stamp);
        EXPECT_EQ(name, c.expected) << c.operatorName.toStdString();
        EXPECT_FALSE(name.contains('/'));
        EXPECT_FALSE(name.contains(".."));
    }
}

/// Fake channels that fail their first `failFirst` calls.
struct FakeChannel {
    int failFirst = 0;
    int calls = 0;
    QStringList paths;
    QStringList attachments;
    TransferChannel channel(const QString& failure) {
        return [this, failure](const TransferSettings&, const TransferFiles& files, int mode) {
            EXPECT_EQ(mode, 1);
            ++calls;
            for (const TransferFile& f : files)
                paths << f.path, attachments << f.attachmentName;
            return calls <= failFirst ? failure + QString::number(calls) : QString();
        };
    }
};

TEST_F(BackupRunTest, DistributionConditionsAndRetries) {
    const QString archive = path("a.zip");
    writeFile("a.zip", "zip");
    struct Case {
        const char* what;
        std::function<void(BackupSettings&)> set;
        int mailFails, netdiskFails, ftpFails;
        int mailCalls, netdiskCalls, ftpCalls;
        QStringList failures;
        int pauses;
    };
    auto allOn = [](BackupSettings& s) {
        s.E_flag = s.F_flag = s.B_N_flag = 1;
        s.transfer.mail = {"smtp.example", 25, "u@example", "pw", "r@example"};
        s.transfer.ftp = {"ftp.example", 21, "u", "pw", "backup"};
        s.transfer.netdisk.code = "code";
    };
    const Case cases[] = {
        {"all off", [](BackupSettings&) {}, 0, 0, 0, 0, 0, 0, {}, 0},
        {"all on, all fine", allOn, 0, 0, 0, 1, 1, 1, {}, 0},
        {"flag 2 is off",
         [&](BackupSettings& s) {
             allOn(s);
             s.E_flag = 2;
         },
         0,
         0,
         0,
         0,
         1,
         1,
         {},
         0},
        {"mail port 0",
         [&](BackupSettings& s) {
             allOn(s);
             s.transfer.mail.port = 0;
         },
         0,
         0,
         0,
         0,
         1,
         1,
         {},
         0},
        {"empty cloud-disk code",
         [&](BackupSettings& s) {
             allOn(s);
             s.transfer.netdisk.code.clear();
         },
         0,
         0,
         0,
         1,
         0,
         1,
         {},
         0},
        {"empty FTP folder",
         [&](BackupSettings& s) {
             allOn(s);
             s.transfer.ftp.folder.clear();
         },
         0,
         0,
         0,
         1,
         1,
         0,
         {},
         0},
        {"mail fails once", allOn, 1, 0, 0, 2, 1, 1, {}, 1},
        {"mail fails twice, the others still go", allOn, 2, 0, 0, 2, 1, 1, {"mail2"}, 1},
        {"every channel fails twice", allOn, 2, 2, 2, 2, 2, 2, {"mail2", "disk2", "ftp2"}, 3},
    };
    for (const Case& c : cases) {
        BackupSettings s;
        s.transfer = test::TestTransferSettings(folder());
        c.set(s);
        FakeChannel mail{c.mailFails}, disk{c.netdiskFails}, ftp{c.ftpFails};
        int pauses = 0;
        BackupChannels channels{mail.channel("mail"), disk.channel("disk"), ftp.channel("ftp"),
                                [&] { ++pauses; }};
        EXPECT_EQ(DistributeBackup(archive, s, channels), c.failures) << c.what;
        EXPECT_EQ(mail.calls, c.mailCalls) << c.what;
        EXPECT_EQ(disk.calls, c.netdiskCalls) << c.what;
        EXPECT_EQ(ftp.calls, c.ftpCalls) << c.what;
        EXPECT_EQ(pauses, c.pauses) << c.what;
        for (const FakeChannel* f : {&mail, &disk, &ftp}) {
            for (const QString& p : f->paths)
                EXPECT_EQ(p, archive) << c.what;
            for (const QString& a : f->attachments)
                EXPECT_EQ(a, "27.1.zip") << c.what;
        }
    }
    // A missing archive sends nothing.
    BackupSettings s;
    allOn(s);
    FakeChannel mail;
    EXPECT_TRUE(DistributeBackup(path("gone.zip"), s, {mail.channel("m"), {}, {}, {}}).isEmpty());
    EXPECT_EQ(mail.calls, 0);
}

TEST_F(BackupRunTest, TheManualResultNamesEachFailedChannel) {
    BackupRequest r = request(BackupKind::BackupData, path("m.zip"));
    r.settings.E_flag = 1;
    r.settings.transfer.mail = {"smtp.example", 25, "u@example", "pw", "r@example"};
    FakeChannel mail{5};
    BackupChannels channels = noChannels();
    channels.mail = mail.channel("验证失败！详细信息：refused ");
    const BackupOutcome outcome = RunBackup(r, channels);
    EXPECT_EQ(BackupResultText(outcome), "备份成功！\n验证失败！详细信息：refused 2");
}

TEST_F(BackupRunTest, PurgeDeletesExpiredRowsAndOnlyTheirRegularArchives) {
    // Today is 2026-12-16; retention 30 keeps 2026-11-16 and drops 2026-11-15.
    const QString old = "arch/27.1_admin_手动备份_20261115235959.zip";
    const QString kept = "arch/27.1_admin_退出备份_20261116000000.zip";
    const QString auto_ = "自动备份数据/27.1_admin_退出备份_20260101080000.zip";
    const QString outside = "user-documents/27.1_admin_手动备份_20260101080000.zip";
    const QString freeNamed = "自动备份数据/27.1_admin_退出备份_20260101080000_2.zip";
    QDir().mkpath(path("arch"));
    QDir().mkpath(path("自动备份数据"));
    QDir().mkpath(path("user-documents"));
    writeFile(old, "z");
    writeFile(kept, "z");
    writeFile(auto_, "z");
    writeFile("arch/notes.txt", "t");
    writeFile("arch/target.zip", "z");
    writeFile("user-documents/thesis.zip", "mine");
    writeFile(outside, "mine");
    writeFile(freeNamed, "z");
    QFile::link(path("arch/target.zip"), path("arch/27.1_admin_手动备份_20260101080000.zip"));
    struct Row {
        int id;
        QString date;
        QString file;
        bool rowGoes;
        bool fileGoes;
    };
    const Row rows[] = {
        {1, "2026-11-15 23:59:59", path(old), true, true},
        {2, "2026-11-16 00:00:00", path(kept), false, false},
        {3, "2026-01-01 08:00:00", path("arch/notes.txt"), true, false},
        {4, "2026-01-01 08:00:00", path("arch/27.1_admin_手动备份_20260101080000.zip"), true,
         false},
        {5, "2026-01-01 08:00:00", path("arch/missing.zip"), true, false},
        {6, "2026-01-01 08:00:00", QString(), true, false},
        {7, "2026-01-01 08:00:00", path(auto_), true, true},
        // Rows a restored backup may bring: files of the operator's outside the backup folders.
        {8, "2026-01-01 08:00:00", path("user-documents/thesis.zip"), true, false},
        {9, "2026-01-01 08:00:00", path(outside), true, false},
        {10, "2026-01-01 08:00:00", path("arch/../user-documents/thesis.zip"), true, false},
        // The free name an archive took when its stamp's name was taken.
        {11, "2026-01-01 08:00:00", path(freeNamed), true, true},
    };
    {
        db::Connection c(PoolDataDef);
        for (const Row& r : rows)
            c.execute("insert into xt_baklog(baklogid,bakdate,bakfile) values(?,?,?)",
                      {r.id, r.date, r.file});
    }
    const QStringList folders = BackupFolders(folder(), [&] {
        BackupSettings settings;
        settings.B_path = path("arch");
        return settings;
    }());
    EXPECT_EQ(folders, QStringList({path("arch"), path("自动备份数据")}));
    PurgeExpiredBackups(0, Clock::today(), folders);
    EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 11) << "retention 0 is off";
    PurgeExpiredBackups(30, Clock::today(), folders);
    for (const Row& r : rows) {
        EXPECT_EQ(scalar("select count(*) from xt_baklog where baklogid=?", {r.id}).toInt(),
                  r.rowGoes ? 0 : 1)
            << r.id;
        if (!r.file.isEmpty() && r.id != 5) {
            EXPECT_EQ(QFileInfo(r.file).exists() || QFileInfo(r.file).isSymLink(), !r.fileGoes)
                << r.id;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(path("arch/target.zip"))) << "a link's target stays";
}

// The purge's failure line carries the numbers 0, -1 and 0; that of a run's own clean-up, which
// belongs to the backup run, 0, -1 and -1. Both failures leave the rows as they were.
TEST_F(BackupRunTest, FailureLinesOfThePurgeAndTheCleanUpCarryTheirNumbers) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into xt_baklog(baklogid,bakdate,bakfile) values(1,?,?)",
                  {QStringLiteral("2026-01-01 08:00:00"), path("arch/gone.zip")});
        c.execute("create trigger keep_baklog before delete on xt_baklog "
                  "begin select raise(abort,'不许删除日志'); end");
        c.execute("create trigger keep_bakfolder before delete on xt_bakfolder "
                  "begin select raise(abort,'不许删除目录'); end");
    }
    PurgeExpiredBackups(30, Clock::today(), {path("arch")});
    EXPECT_EQ(scalar("select count(*) from xt_baklog").toInt(), 1);

    // A noted folder that is gone is forgotten by the next run's clean-up.
    ASSERT_TRUE(QDir().mkpath(path("旧目录")));
    NoteBackupFolder(path("旧目录"));
    ASSERT_TRUE(QDir(path("旧目录")).removeRecursively());
    RemoveStoppedArchiveWrites(BackupWriteFolders(folder(), BackupSettings{}));
    EXPECT_EQ(scalar("select count(*) from xt_bakfolder").toInt(), 1);

    const QStringList lines = test::ErrorLogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    const QString time = '[' + Clock::now().toString("yyyy-MM-dd hh:mm:ss") + "] ";
    EXPECT_TRUE(lines[0].startsWith(time + "[L_10000] [0_-1_0] ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("不许删除日志")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(time + "[S_10000] [0_-1_-1] ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("不许删除目录")) << lines[1].toStdString();
}

// The scratch files of archives whose runs stopped go with the next run, in the folder it writes
// to and in every folder a run wrote to before, whatever the operator called the archive: those
// untouched for an hour that no live run holds and that are an archive's. Every other file stays.
TEST_F(BackupRunTest, TemporaryArchivesOfStoppedRunsGoWithTheNextRun) {
    const QByteArray zip("PK\3\4 partial");
    const struct {
        const char* file;
        QByteArray content;
        bool old;
        bool goes;
    } cases[] = {
        {"arch/27.1_admin_手动备份_20261201090000.zip.AbC123", zip, true, true},
        {"arch/27.1_admin_手动备份_20261216093000.zip.XyZ789", zip, false, false},
        {"arch/thesis.zip.AbC123", zip, true, false},
        {"月底/月底.zip.arap-backup-AbC123", zip, true, true},
        {"月底/月底.zip.arap-backup-Empty0", "", true, true},
        {"月底/半年.zip.arap-backup-Recent", zip, false, false},
        {"月底/held.zip.arap-backup-Held00", zip, true, false},
        {"月底/notes.txt.arap-backup-Text00", "an operator's notes", true, false},
        {"月底/月底.zip.arap-backup-", zip, true, false},
        {"月底/.arap-backup-AbC123", zip, true, false},
    };
    ASSERT_TRUE(QDir().mkpath(path("arch")) && QDir().mkpath(path("月底")));
    // The operator's folder of an earlier run, which this run does not write to.
    NoteBackupFolder(path("月底"));
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
    for (const auto& c : cases) {
        writeFile(c.file, c.content);
        QFile f(path(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (c.old) {
            ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    }
    // A run that still writes, however long it has been at it, holds its file.
    QFile live(path("月底/held.zip.arap-backup-Held00"));
    ASSERT_TRUE(live.open(QIODevice::ReadWrite));
    ASSERT_EQ(paths::LockWholeFile(live.handle(), paths::LockKind::Exclusive, false),
              paths::LockResult::Taken);
    // A link to an archive's file is no file of a run.
    ASSERT_TRUE(
        QFile::link(path("arch/thesis.zip.AbC123"), path("月底/link.zip.arap-backup-Link00")));
    ASSERT_TRUE(RunBackup(request(BackupKind::BackupData,
                                  path("arch/27.1_admin_手动备份_20261216093015.zip")),
                          noChannels())
                    .logged);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(path(c.file)), !c.goes) << c.file;
    EXPECT_TRUE(QFileInfo(path("月底/link.zip.arap-backup-Link00")).isSymLink());
    EXPECT_EQ(scalar("select group_concat(bakfolder,'|') from (select * from xt_bakfolder order "
                     "by bakfolder)")
                  .toString(),
              path("arch") + '|' + path("月底"));
}

// A folder a run noted that is no longer the folder it wrote to is never walked: one now a link
// (to a folder of the operator's), one reached through a link in a folder above it, another
// folder under the old name, also one that took the old one's inode (told by its birth time).
// What lies there stays, scratch-named ZIP files included, and the note goes. A noted folder that
// is still the one is cleaned, and stays noted, also one noted without a birth time.
TEST_F(BackupRunTest, TheCleanUpNeverFollowsALinkNorWalksAnotherFolderUnderANotedName) {
    const QByteArray zip("PK\3\4 an operator's archive");
    const QString scratch = QStringLiteral("/月底.zip.arap-backup-AbC123");
    struct Case {
        const char* situation;
        const char* noted;
        /// Makes the noted name lead elsewhere; answers the folder the file then lies in.
        std::function<QString()> change;
        bool cleaned;
    } cases[] = {
        {"a noted folder replaced by a link", "c1/月底",
         [this] {
             EXPECT_TRUE(QDir().rename(path("c1/月底"), path("c1/旧")));
             EXPECT_TRUE(QDir().mkpath(path("c1/外面")));
             EXPECT_TRUE(QFile::link(path("c1/外面"), path("c1/月底")));
             return path("c1/外面");
         },
         false},
        {"a folder above a noted one replaced by a link", "c2/上/月底",
         [this] {
             EXPECT_TRUE(QDir().rename(path("c2/上"), path("c2/旧上")));
             EXPECT_TRUE(QDir().mkpath(path("c2/别处/月底")));
             EXPECT_TRUE(QFile::link(path("c2/别处"), path("c2/上")));
             return path("c2/别处/月底");
         },
         false},
        {"another folder under a noted name", "c3/月底",
         [this] {
             // Made before the old one goes, so it cannot take the old one's inode.
             EXPECT_TRUE(QDir().mkpath(path("c3/新")));
             EXPECT_TRUE(QDir(path("c3/月底")).removeRecursively());
             EXPECT_TRUE(QDir().rename(path("c3/新"), path("c3/月底")));
             return path("c3/月底");
         },
         false},
        {"a folder made again under a noted name with the old one's inode", "c5/月底",
         [this] {
             const QString folder = path("c5/月底");
             const QDateTime born = QFileInfo(folder).birthTime();
             EXPECT_TRUE(born.isValid()) << "the test folder's file system gives birth times";
             // The new folder is born on a later tick of the file system's clock than the old.
             do {
                 EXPECT_TRUE(QDir(folder).removeRecursively());
                 EXPECT_TRUE(QDir().mkpath(folder));
             } while (born.isValid() && QFileInfo(folder).birthTime() == born);
             // As ext4 does when it hands the freed inode out again.
             struct stat st {};
             EXPECT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
             db::Connection(PoolDataDef)
                 .execute("update xt_bakfolder set device=?,inode=? where bakfolder=?",
                          {qint64(st.st_dev), qint64(st.st_ino), folder});
             return folder;
         },
         false},
        {"a noted folder that is still the one", "c4/月底", [this] { return path("c4/月底"); },
         true},
        {"a folder noted before birth times were", "c6/月底",
         [this] {
             db::Connection(PoolDataDef)
                 .execute("update xt_bakfolder set birthtime=null where bakfolder=?",
                          {path("c6/月底")});
             return path("c6/月底");
         },
         true},
    };
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
    QStringList files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ASSERT_TRUE(QDir().mkpath(path(c.noted)));
        NoteBackupFolder(path(c.noted));
        const QString file = c.change() + scratch;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zip);
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        f.close();
        ASSERT_LT(QFileInfo(file).lastModified(), longAgo.addSecs(60));
        files << file;
    }
    // The run's own folder, noted before birth times were, gets its birth time from the run.
    ASSERT_TRUE(QDir().mkpath(path("arch")));
    NoteBackupFolder(path("arch"));
    db::Connection(PoolDataDef)
        .execute("update xt_bakfolder set birthtime=null where bakfolder=?", {path("arch")});
    ASSERT_TRUE(RunBackup(request(BackupKind::BackupData,
                                  path("arch/27.1_admin_手动备份_20261216093015.zip")),
                          noChannels())
                    .logged);
    EXPECT_FALSE(
        scalar("select birthtime from xt_bakfolder where bakfolder=?", {path("arch")}).isNull());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(QFileInfo::exists(files[i]), !c.cleaned);
        EXPECT_EQ(
            scalar("select count(*) from xt_bakfolder where bakfolder=?", {path(c.noted)}).toInt(),
            c.cleaned ? 1 : 0);
    }
}

TEST_F(BackupRunTest, ABackupTakenWhileWorkersSaveHoldsEveryRowCommittedBeforeIt) {
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    auto writer = [&](int base) {
        for (int i = 0; !stop; ++i) {
            db::Connection c(PoolDataDef);
            db::Transaction t(c);
            c.execute("insert into xt_baklog(baklogid,accountname,bakfile) values(?,?,?)",
                      {base + i, "bill", QString(200, 'x')});
            t.commit();
            ++committed;
        }
    };
    std::thread a(writer, 1000000), b(writer, 2000000);
    while (committed < 200)
        std::this_thread::yield();
    const int before = committed;
    const QString snapshot = path("snap.db");
    SnapshotDataFile(PoolDataDef, snapshot);
    stop = true;
    a.join();
    b.join();
    auto copy = db::Connection::openFile(snapshot);
    EXPECT_EQ(copy->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_GE(copy->scalar("select count(*) from xt_baklog where accountname='bill'").toInt(),
              before);
}

} // namespace
} // namespace arap
