#include "backup/BackupRun.h"
#include "backup/Clt_RestoreFileModel.h"
#include "data/DbFailureText.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/SaveRecord.h"
#include "data/UpgradeScripts.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FreeSpace.h"
#include "platform/sys/HeldFolder.h"
#include "tests/backup/ArchiveTestSupport.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/DataFileHolder.h"
#include "tests/support/FileMode.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/Mutations.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RowVersions.h"
#include "tests/support/SecondProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <sys/mount.h>

namespace arap {
namespace {

/// The smallest template a print reads: one page, no band.
const QByteArray kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1"><page width="210" height="297"/></report>
)";

/// A restore test: a factory folder with one marked row, and a backup of it taken.
class RestoreTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        mark("in the backup");
        // Only the templates written here: the factory's default styles are left out.
        QDir(path("Print")).removeRecursively();
        QDir().mkpath(path("Print/sub"));
        writeFile("Print/sub/a.fr3", kTemplate);
        writeFile("Print/pic.png", "png");
        ASSERT_TRUE(backUp("backup.zip"));
        QFile::remove(path("Print/sub/a.fr3"));
        mark("after the backup");
        // The data module's own idle connection would hold every replacement back.
        dm_->ReleaseConnections();
    }
    /// Backs the program folder up into `archive` with its templates, as the program does.
    bool backUp(const QString& archive) {
        BackupRequest r;
        r.archivePath = path(archive);
        r.stamp = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
        r.operatorName = "admin";
        r.settings.B_print0 = 1;
        r.settings.transfer.programFolder = folder();
        r.settings.transfer.versionText = "27.1";
        return RunBackup(r, BackupChannels{}).logged;
    }
    void writeFile(const QString& relative, const QByteArray& bytes) {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& relative) {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// Puts the folder back as it was after the backup for the next case: the marker, no kept
    /// data file, no idle connection.
    void takeTheRestoreBack() {
        mark("after the backup");
        for (const QString& kept : QDir(folder()).entryList({"恢复前_*"}, QDir::Files))
            db::RemoveDatabaseFile(path(kept));
        dm_->ReleaseConnections();
    }
    static void mark(const QString& text) {
        db::Connection c(PoolDataDef);
        c.execute("delete from xt_baklog where baklogid=777");
        c.execute("insert into xt_baklog(baklogid,bakfile) values(777,?)", {text});
    }
    static QString marker() {
        db::Connection c(PoolDataDef);
        return c.scalar("select bakfile from xt_baklog where baklogid=777").toString();
    }
    static QString integrity() {
        db::Connection c(PoolDataDef);
        return c.scalar("PRAGMA integrity_check").toString();
    }
};

TEST_F(RestoreTest, VerificationListsDataFilesAndTemplatesOnly) {
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_TRUE(v.message.isEmpty()) << v.message.toStdString();
    // Staged in a held folder of the verification's own inside the staging folder.
    ASSERT_NE(v.staging, nullptr);
    EXPECT_EQ(QFileInfo(v.staging->path()).absolutePath(), path("T_Zip"));
    QStringList rows;
    for (const RestoreEntry& e : v.entries) {
        rows << e.name + '|' + e.kindText + '|' + QString::number(e.kindFlag);
        EXPECT_EQ(e.stagedFile, v.staging->path() + '/' + e.name);
        EXPECT_TRUE(QFileInfo::exists(e.stagedFile));
        EXPECT_TRUE(e.ticked);
    }
    rows.sort();
    EXPECT_EQ(rows, QStringList({"27.1_admin_手动备份_20261216090000_data.bak|数据文件|0",
                                 "Print/sub/a.fr3|打印样式|1"}));
    EXPECT_FALSE(QFileInfo::exists(v.staging->path() + "/Print/pic.png"))
        << "other entries stay packed";
}

// An entry's name is UTF-8 where the archive flags it so or its bytes are UTF-8, else in the
// code page a Chinese Windows desktop names entries in: listed and staged under that name.
TEST_F(RestoreTest, EntryNamesWithoutTheUtf8FlagAreReadInTheChineseCodePage) {
    const struct {
        const char* what;
        QByteArray raw;
    } cases[] = {
        {"utf-8", QByteArray("Print/应收单.fr3")},
        {"gbk", QByteArray("Print/\xd3\xa6\xca\xd5\xb5\xa5.fr3")},
    };
    for (const auto& c : cases) {
        test::ForgeArchive(path("named.zip"), {{c.raw, kTemplate}});
        const RestoreVerification v = VerifyBackupFile(path("named.zip"), folder());
        ASSERT_EQ(v.message, "") << c.what;
        ASSERT_EQ(v.entries.size(), 1) << c.what;
        EXPECT_EQ(v.entries[0].name, "Print/应收单.fr3") << c.what;
        EXPECT_EQ(v.entries[0].stagedFile, v.staging->path() + "/Print/应收单.fr3") << c.what;
        EXPECT_TRUE(QFileInfo::exists(v.entries[0].stagedFile)) << c.what;
    }
}

TEST_F(RestoreTest, ChosenFilesByExtension) {
    QFile::copy(path("backup.zip"), path("CAPS.ZIP"));
    QFile::copy(path(DataFileName()), path("plain.BAK"));
    writeFile("text.zip", "just text");
    writeFile("data.mdb", "x");
    struct Case {
        QString file;
        QString message;
        int entries;
    };
    const Case cases[] = {
        {path("CAPS.ZIP"), "", 2},
        {path("plain.BAK"), "", 1},
        {path("data.mdb"), "无效的备份文件！", 0},
        {path("noextension"), "无效的备份文件！", 0},
        {path("text.zip"), "备份文件不是有效的zip压缩文件！", 0},
        {path("missing.zip"), "验证备份文件失败！详细信息：", 0},
    };
    for (const Case& c : cases) {
        const RestoreVerification v = VerifyBackupFile(c.file, folder());
        if (c.message.isEmpty()) {
            EXPECT_EQ(v.message, QString()) << c.file.toStdString();
        } else {
            EXPECT_TRUE(v.message.startsWith(c.message)) << v.message.toStdString();
        }
        EXPECT_EQ(v.entries.size(), c.entries) << c.file.toStdString();
    }
}

TEST_F(RestoreTest, HostileArchivesWriteNothingOutsideTheStagingFolder) {
    struct Case {
        const char* what;
        QList<test::ForgedEntry> entries;
        QString message;
    };
    // An archive of nothing but entries no restore may unpack is no backup, and says so.
    const QString noBackup = "无效的备份文件！其中没有可以恢复的数据文件或打印样式。";
    const Case cases[] = {
        {"parent folder", {{"../escaped.bak", "x"}, {"Print/../../escaped.fr3", "x"}}, noBackup},
        {"absolute name", {{"/tmp/arap-escaped.bak", "x"}}, noBackup},
        {"backslashes and drives", {{"..\\escaped.bak", "x"}, {"C:/escaped.fr3", "x"}}, noBackup},
        {"link entry", {{"link.bak", "/etc/passwd", true}}, noBackup},
        {"nested link folder", {{"Print", "/", true}, {"Print/x.fr3", "x"}}, ""},
    };
    for (const Case& c : cases) {
        const QString archive = path("hostile.zip");
        test::ForgeArchive(archive, c.entries);
        const RestoreVerification v = VerifyBackupFile(archive, folder());
        EXPECT_EQ(v.message, c.message) << c.what;
        for (const RestoreEntry& e : v.entries)
            EXPECT_TRUE(QFileInfo(e.stagedFile).absoluteFilePath().startsWith(path("T_Zip/")))
                << c.what;
        EXPECT_FALSE(QFileInfo::exists(path("escaped.bak"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(folder() + "/../escaped.bak")) << c.what;
        EXPECT_FALSE(QFileInfo::exists("/tmp/arap-escaped.bak")) << c.what;
        if (v.staging) {
            EXPECT_FALSE(QFileInfo(v.staging->path() + "/link.bak").isSymLink()) << c.what;
        } else {
            EXPECT_TRUE(
                QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
                << c.what;
        }
    }
    // A small archive that unpacks to more than the limits allow stops before it fills a disk.
    test::ForgeArchive(path("bomb.zip"), {{"bomb.bak", QByteArray(8 << 20, '\0')}});
    ArchiveLimits limits;
    limits.maxEntrySize = 1 << 20;
    const RestoreVerification bomb = VerifyBackupFile(path("bomb.zip"), folder(), limits);
    EXPECT_TRUE(bomb.message.startsWith("验证备份文件失败！详细信息："));
    EXPECT_TRUE(bomb.entries.isEmpty());
    EXPECT_EQ(bomb.staging, nullptr);
    EXPECT_TRUE(QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_LT(QFileInfo(path("bomb.zip")).size(), 1 << 20);
}

// A chosen file that is no usable backup is refused in words the operator reads, never with an
// empty list (which would answer "请先选择备份文件！") nor with the ZIP reader's English: an
// archive whose only data entry may not be unpacked, one with nothing of a backup, and one damaged
// in the middle (in an entry's packed bytes, in an entry's header).
TEST_F(RestoreTest, AFileThatIsNoUsableBackupIsRefusedSayingSo) {
    const QString noBackup = "无效的备份文件！其中没有可以恢复的数据文件或打印样式。";
    const QString damaged = "验证备份文件失败！详细信息：备份文件已损坏，不是可以恢复的备份文件！";
    const QByteArray whole = readFile("backup.zip");
    const QByteArray dataEntry = "27.1_admin_手动备份_20261216090000_data.bak";
    // The data entry's local header: 30 bytes, then its name.
    const qsizetype dataHeader = whole.indexOf(dataEntry) - 30;
    ASSERT_GE(dataHeader, 0);
    ASSERT_EQ(whole.mid(dataHeader, 4), QByteArray("PK\x03\x04"));
    auto damage = [&](const char* name, qsizetype at) {
        QByteArray bytes = whole;
        bytes[at] = char(bytes[at] ^ 0x5a);
        writeFile(name, bytes);
        return path(name);
    };
    const struct {
        const char* what;
        QString file;
        QString message;
    } cases[] = {
        {"only a traversal data entry",
         [&] {
             test::ForgeArchive(path("traversal.zip"), {{"../../data.bak", "x"}});
             return path("traversal.zip");
         }(),
         noBackup},
        {"only a link data entry",
         [&] {
             test::ForgeArchive(path("link.zip"), {{"data.bak", "/etc/passwd", true}});
             return path("link.zip");
         }(),
         noBackup},
        {"nothing of a backup",
         [&] {
             test::ForgeArchive(path("notes.zip"), {{"notes.txt", "x"}});
             return path("notes.zip");
         }(),
         noBackup},
        // The data file makes up most of the archive.
        {"damaged in the middle", damage("middle.zip", whole.size() / 2), damaged},
        // Its name's length, which places its packed bytes.
        {"the data entry's header damaged", damage("header.zip", dataHeader + 26), damaged},
        {"a piece cut out of the middle",
         [&] {
             writeFile("cut.zip", whole.left(whole.size() / 2) + whole.mid(whole.size() / 2 + 512));
             return path("cut.zip");
         }(),
         damaged},
        {"the central directory damaged",
         damage("directory.zip", whole.lastIndexOf("PK\x01\x02") + 1), damaged},
    };
    for (const auto& c : cases) {
        const RestoreVerification v = VerifyBackupFile(c.file, folder());
        EXPECT_TRUE(v.message.startsWith(c.message)) << c.what << ": " << v.message.toStdString();
        EXPECT_FALSE(v.message.contains("zip", Qt::CaseInsensitive)) << c.what;
        EXPECT_TRUE(v.entries.isEmpty()) << c.what;
        EXPECT_EQ(v.staging, nullptr) << c.what;
    }
}

// The data file the program has open, chosen as the backup to restore by a name that leads to it,
// is refused naming that name before anything is staged, and a template whose place in Print
// leads to it refuses the restore before any template is copied. Neither opens the file outside
// SQLite: it keeps its rows and the program its locks (a sqlite3 session that ends afterwards
// leaves the log in place, and the program's next save is seen by every other process).
TEST_F(RestoreTest, TheOpenDataFileIsNeitherABackupToRestoreNorATemplatesPlace) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    ASSERT_TRUE(QFile::link(dataFile, path("账本.bak")));
    ASSERT_EQ(::link(QFile::encodeName(dataFile).constData(),
                     QFile::encodeName(path("账本.zip")).constData()),
              0);
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    const QString refused = QStringLiteral("不能使用程序正在使用的数据文件");
    const struct {
        QString chosen;
        QString message;
    } cases[] = {
        {path("账本.bak"), "验证备份文件失败！详细信息：无法复制备份文件：" + path("账本.bak") +
                               " (" + refused + ')'},
        {path("账本.zip"),
         "验证备份文件失败！详细信息：" + refused + " (" + path("账本.zip") + ')'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const RestoreVerification v = VerifyBackupFile(c.chosen, folder());
        EXPECT_EQ(v.message, c.message);
        EXPECT_TRUE(v.entries.isEmpty());
        EXPECT_EQ(v.staging, nullptr);
        EXPECT_EQ(test::EveryRowText(program), rows);
        EXPECT_EQ(test::LostLocks(program), "");
    }

    ASSERT_TRUE(QFile::link(dataFile, path("Print/sub/a.fr3")));
    RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_EQ(v.message, "");
    for (RestoreEntry& entry : v.entries)
        entry.ticked = entry.kindFlag != 0;
    EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure,
              "恢复备份文件失败！详细信息：" + refused + "：" + path("Print/sub/a.fr3"));
    EXPECT_TRUE(QFileInfo(path("Print/sub/a.fr3")).isSymLink());
    EXPECT_EQ(test::EveryRowText(program), rows);
    EXPECT_EQ(test::LostLocks(program), "");
}

TEST_F(RestoreTest, ArchivesThatWouldUnpackTooMuchAreRefusedBeforeAnythingIsWritten) {
    // 64 MiB of zeros pack into some 64 KiB: a thousandfold, as no backup of ours packs.
    test::ForgeArchive(path("bomb.zip"), {{"bomb.bak", QByteArray(64 << 20, '\0')}});
    ArchiveLimits roomy;
    roomy.keepFree = 0;
    ArchiveLimits fullDisk;
    fullDisk.keepFree = qint64(1) << 60;
    // Bytes that pack no smaller, so that only the size bounds stop them.
    const auto unpackable = [](qsizetype size, std::uint32_t seed) {
        std::mt19937 rng(seed);
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(rng());
        return bytes;
    };
    test::ForgeArchive(path("three.zip"), {{"a.bak", "1"}, {"b.bak", "2"}, {"c.fr3", "3"}});
    test::ForgeArchive(path("large.zip"), {{"large.bak", unpackable(2 << 20, 1)}});
    test::ForgeArchive(path("two.zip"),
                       {{"a.bak", unpackable(1 << 20, 2)}, {"b.bak", unpackable(1 << 20, 3)}});
    ArchiveLimits twoEntries = roomy;
    twoEntries.maxEntries = 2;
    ArchiveLimits oneMegabyte = roomy;
    oneMegabyte.maxEntrySize = oneMegabyte.maxTotalSize = 1 << 20;
    ArchiveLimits oneAndAHalf = roomy;
    oneAndAHalf.maxTotalSize = 3 << 19;
    const struct {
        const char* what;
        QString archive;
        ArchiveLimits limits;
        QString reason;
    } cases[] = {
        {"expansion", path("bomb.zip"), roomy, "压缩文件解压后的大小异常：67108864 字节"},
        {"full disk", path("backup.zip"), fullDisk, "磁盘空间不足！"},
        {"entries", path("three.zip"), twoEntries, "压缩文件的项数过多！"},
        {"entry", path("large.zip"), oneMegabyte, "压缩项过大：large.bak"},
        {"total", path("two.zip"), oneAndAHalf, "压缩项过大：b.bak"},
    };
    for (const auto& c : cases) {
        const RestoreVerification v = VerifyBackupFile(c.archive, folder(), c.limits);
        EXPECT_EQ(v.message, "验证备份文件失败！详细信息：" + c.reason) << c.what;
        EXPECT_TRUE(v.entries.isEmpty()) << c.what;
        EXPECT_TRUE(
            QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << c.what;
    }
    // A backup of ours passes the same limits.
    const RestoreVerification ours = VerifyBackupFile(path("backup.zip"), folder(), roomy);
    EXPECT_EQ(ours.message, "");
    EXPECT_EQ(ours.entries.size(), 2);
}

/// Makes paths::FreeBytes answer `free` for every folder, and asks the disk again on leaving.
struct FreeBytesSeam {
    explicit FreeBytesSeam(qint64 free) {
        paths::SetFreeBytesForTests([free](const QString&) { return std::optional<qint64>(free); });
    }
    ~FreeBytesSeam() { paths::SetFreeBytesForTests({}); }
    FreeBytesSeam(const FreeBytesSeam&) = delete;
    FreeBytesSeam& operator=(const FreeBytesSeam&) = delete;
};

// A disk that takes the copy of the backup and the copy of what the data file holds, but not the
// log the write keeps as well, refuses the restore before anything is written, naming the
// folder; with room for all it is done. A chosen ".bak" is weighed before it is staged.
TEST_F(RestoreTest, ADiskWithoutRoomForEveryCopyRefusesTheRestoreBeforeAnythingChanges) {
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_EQ(v.message, "");
    qint64 incoming = 0;
    for (const RestoreEntry& e : v.entries)
        if (e.kindFlag == 0)
            incoming = QFileInfo(e.stagedFile).size();
    const qint64 current =
        QFileInfo(path(DataFileName())).size() + QFileInfo(path(DataFileName()) + "-wal").size();
    const qint64 free = ArchiveLimits{}.keepFree + incoming + current;
    const QByteArray before = test::DataFileBytes(path(DataFileName()));
    {
        const FreeBytesSeam small(free);
        const RestoreOutcome refused = CopyRestoredFiles(v.entries, folder(), PoolDataDef);
        EXPECT_TRUE(refused.failure.startsWith("恢复备份文件失败！详细信息：磁盘空间不足！（" +
                                               QDir::toNativeSeparators(folder()) + " 需要 "))
            << refused.failure.toStdString();
        EXPECT_TRUE(refused.failure.endsWith(
            QStringLiteral("，可用 %1 MB）").arg((free + (1 << 20) - 1) >> 20)))
            << refused.failure.toStdString();
        EXPECT_EQ(refused.keptDataFile, "");
        ASSERT_TRUE(QFile::copy(path(DataFileName()), path("chosen.bak")));
        const RestoreVerification bak =
            VerifyBackupFile(path("chosen.bak"), folder(), {.keepFree = free});
        EXPECT_EQ(bak.message, "验证备份文件失败！详细信息：磁盘空间不足！");
        EXPECT_TRUE(bak.entries.isEmpty());
    }
    EXPECT_EQ(test::DataFileBytes(path(DataFileName())), before);
    EXPECT_FALSE(QFileInfo::exists(path("Print/sub/a.fr3"))) << "no template is written either";
    EXPECT_TRUE(
        QDir(folder()).entryList({"恢复前_*", ".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());
    {
        const FreeBytesSeam roomy(free + qint64(4) * (incoming + current));
        EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, "");
    }
    EXPECT_EQ(marker(), "in the backup");
}

// On a disk that is truly too small (a file system of its own, mounted by the test when it may)
// the restore is refused before it writes; where the disk fills although it was said to have
// room, the failure names the copy that could not be written, never the backup's file.
TEST_F(RestoreTest, ASmallDiskIsRefusedAndAFullOneNamesTheFileThatCouldNotBeWritten) {
    const QString small = path("small");
    ASSERT_TRUE(QDir().mkpath(small));
    const qint64 size = QFileInfo(path(DataFileName())).size();
    // The data file and half a copy of it.
    const QByteArray options = "size=" + QByteArray::number(size * 3 / 2 + (256 << 10));
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, options.constData()) !=
        0)
        GTEST_SKIP() << "a file system of the test's own cannot be mounted here";
    struct Unmount {
        QString at;
        ~Unmount() { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }
    } unmount{small};
    const QString dataFile = small + '/' + DataFileName();
    {
        db::Connection source(PoolDataDef);
        source.execute("vacuum into ?", {dataFile});
    }
    db::ConnectionDefs::add("small", dataFile);
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_EQ(v.message, "");
    QVector<RestoreEntry> data;
    for (const RestoreEntry& e : v.entries)
        if (e.kindFlag == 0)
            data << e;
    const QByteArray before = test::DataFileBytes(dataFile);
    const QString refused = CopyRestoredFiles(data, folder(), "small").failure;
    EXPECT_TRUE(refused.startsWith("恢复备份文件失败！详细信息：磁盘空间不足！（" +
                                   QDir::toNativeSeparators(small) + " 需要 "))
        << refused.toStdString();
    {
        const FreeBytesSeam saidToHaveRoom(qint64(1) << 40);
        const QString failure = CopyRestoredFiles(data, folder(), "small").failure;
        EXPECT_TRUE(
            failure.startsWith("恢复备份文件失败！详细信息：无法写入文件：" + small + "/.restore-"))
            << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(".db (磁盘空间不足！)")) << failure.toStdString();
        EXPECT_FALSE(failure.contains("_data.bak")) << "the backup's file is not at fault";
    }
    EXPECT_EQ(test::DataFileBytes(dataFile), before);
    EXPECT_EQ(QDir(small).entryList({".restore-*", "恢复前_*"}, QDir::Files | QDir::Hidden),
              QStringList());
    db::ConnectionDefs::releaseIdle();
}

/// The second program of a restore that is killed: restores the backup its arguments name into
/// the program folder they name, and once the copy of what the data file held is made, before
/// it takes its name, writes "kept" and waits to be killed.
int restoreUntilKilled(const QStringList& arguments) {
    Clock::setFixed(test::DefaultTestMoment());
    InitProgramGlobals(arguments.value(0));
    TClt_DM1 dataModule;
    dataModule.ReleaseConnections();
    const RestoreVerification v = VerifyBackupFile(arguments.value(1), arguments.value(0));
    const RestoreOutcome outcome =
        CopyRestoredFiles(v.entries, arguments.value(0), PoolDataDef, [](const char* step) {
            if (qstrcmp(step, "kept") != 0)
                return;
            std::cout << "kept" << std::endl;
            std::string line;
            std::getline(std::cin, line);
        });
    std::cout << "restored " << outcome.failure.toStdString() << std::endl;
    return 0;
}

const bool restorerRegistered =
    test::RegisterSecondProgram("restore-until-killed", &restoreUntilKilled);

// A restore killed while it keeps the data file as it was leaves no file under a name that says
// it holds that data; what it left under its work names goes with the next start, and the data
// file is the one from before.
TEST_F(RestoreTest, ARestoreKilledWhileItKeepsTheOldFileLeavesNothingUnderThatName) {
    dm_->ReleaseConnections();
    {
        test::SecondProgram restorer("restore-until-killed", {folder(), path("backup.zip")});
        ASSERT_EQ(restorer.answer(), "kept");
        restorer.kill();
    }
    EXPECT_EQ(QDir(folder()).entryList({"恢复前_*"}, QDir::Files), QStringList());
    EXPECT_FALSE(QDir(folder()).entryList({".restore-*"}, QDir::Files | QDir::Hidden).isEmpty())
        << "the kill left the work copies";
    dm_.reset();
    dm_ = std::make_unique<TClt_DM1>();
    EXPECT_EQ(QDir(folder()).entryList({".restore-*", "恢复前_*"}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(marker(), "after the backup");
    EXPECT_EQ(integrity(), "ok");
}

// What a restore or a compaction stopped on the way (the process killed) left beside the data
// file, its copies half written with their logs, goes with the next start of the program, unless
// another program on the folder may still be writing them; no file another program named is
// touched. A restore that fails once its copy of the old file is made leaves none either.
TEST_F(RestoreTest, WhatAStoppedRestoreLeftGoesWithTheNextStartAndNothingElse) {
    const QStringList leftByAKill = {".restore-0123456789abcdef0123456789abcdef.db",
                                     ".restore-0123456789abcdef0123456789abcdef.db-journal",
                                     ".restore-fedcba9876543210fedcba9876543210.db",
                                     ".restore-fedcba9876543210fedcba9876543210.db-wal",
                                     "temp.db",
                                     "temp.db-journal"};
    const QStringList others = {"恢复前_20261201080000.db", "恢复前_notes.db-journal",
                                ".restore-notes.txt", "mytemp.db", "temp.db.txt"};
    for (const QString& name : leftByAKill + others)
        writeFile(name, "half written");
    auto present = [&](const QStringList& names) {
        QStringList found;
        for (const QString& name : names)
            if (QFileInfo::exists(path(name)))
                found << name;
        return found;
    };
    {
        test::DataFileHolder other(path(DataFileName()));
        ASSERT_TRUE(other.ready());
        dm_.reset();
        dm_ = std::make_unique<TClt_DM1>();
        EXPECT_EQ(present(leftByAKill), leftByAKill) << "another program may be writing them";
        dm_->ReleaseConnections();
        ASSERT_TRUE(other.finish());
    }
    dm_.reset();
    dm_ = std::make_unique<TClt_DM1>();
    EXPECT_EQ(present(leftByAKill), QStringList());
    EXPECT_EQ(present(others), others);
    dm_->ReleaseConnections();

    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_EQ(v.message, "");
    const RestoreOutcome failed =
        CopyRestoredFiles(v.entries, folder(), PoolDataDef, [](const char* step) {
            if (qstrcmp(step, "kept") == 0)
                throw std::runtime_error("stopped");
        });
    EXPECT_EQ(failed.failure, "恢复备份文件失败！详细信息：stopped");
    EXPECT_EQ(marker(), "after the backup");
    EXPECT_EQ(QDir(folder()).entryList({".restore-*.db*", "恢复前_2026121610*"},
                                       QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(RestoreTest, UnfitDataFilesChangeNothing) {
    auto newer = [&](const QString& file) {
        QFile::copy(path(DataFileName()), file);
        auto c = db::Connection::openFile(file);
        c->execute("update xt_accountset set cfgvalues=? where typeflag=1 and cfgkey='dbver'",
                   {QString::number(DataVersion + 1)});
    };
    writeFile("notdb.bak", QByteArray(4096, 'x'));
    newer(path("newer.bak"));
    {
        auto c = db::Connection::openFile(path("foreign.bak"), db::Connection::Mode::Create);
        c->execute("create table other(x)");
    }
    // Our file changed by a script: the data file copied, then the statements run on it.
    auto changed = [&](const QString& file, const QStringList& statements) {
        QFile::copy(path(DataFileName()), file);
        auto c = db::Connection::openFile(file);
        for (const QString& statement : statements)
            c->executeScript(statement);
    };
    {
        QStringList drops;
        auto c = db::Connection::openFile(path(DataFileName()));
        db::Statement tables = c->prepare(
            "select name from sqlite_master where type='table' and name not like 'sqlite_%' and "
            "name not in ('xt_accountset','xt_baklog','xt_tablekey','aa_company')");
        while (tables.step())
            // A full-text index takes the tables SQLite keeps for it along.
            drops << "drop table if exists \"" + tables.value(0).toString() + '"';
        tables.reset();
        c.reset();
        changed(path("fourtables.bak"), drops);
    }
    changed(path("noamounts.bak"),
            {"drop index idx_ss_sale_side_company_sums",
             "drop index idx_ss_sale_state_company_sums", "drop index idx_ss_sale_open_amounts",
             // The row-version trigger, the partners' write count and the changes of their
             // sums read the columns' values.
             "drop trigger ss_sale_rowver_on_update", "drop trigger ss_sale_partnersums_update",
             "drop trigger ss_sale_partnersumchanges_insert",
             "drop trigger ss_sale_partnersumchanges_delete",
             "drop trigger ss_sale_partnersumchanges_update",
             "alter table ss_sale drop column j_w_amt", "alter table ss_sale drop column t_amt"});
    changed(path("trigger.bak"), {"create trigger wipe after insert on ss_sale begin "
                                  "delete from aa_company; end"});
    changed(path("view.bak"), {"create view aa_company_all as select * from aa_company"});
    changed(path("noversion.bak"),
            {"delete from xt_accountset where typeflag=1 and cfgkey='dbver'"});
    struct Case {
        const char* what;
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {"not a database", path("notdb.bak"), "不是有效的数据文件："},
        {"a newer data version", path("newer.bak"), "备份数据的版本高于本软件，不能恢复！"},
        {"another program's database", path("foreign.bak"), "不是本软件的数据文件！缺少数据表："},
        {"four of our tables", path("fourtables.bak"), "不是本软件的数据文件！缺少数据表："},
        {"bills without their amounts", path("noamounts.bak"),
         "不是本软件的数据文件！数据表ss_sale缺少字段："},
        {"a trigger of another's", path("trigger.bak"),
         "数据文件含有本软件以外的触发器或视图：trigger wipe"},
        {"a view of another's", path("view.bak"),
         "数据文件含有本软件以外的触发器或视图：view aa_company_all"},
        {"no data version", path("noversion.bak"), "备份数据没有有效的数据版本，不能恢复！"},
    };
    for (const Case& c : cases) {
        const RestoreVerification v = VerifyBackupFile(c.file, folder());
        ASSERT_EQ(v.entries.size(), 1) << c.what;
        const RestoreOutcome outcome = CopyRestoredFiles(v.entries, folder(), PoolDataDef);
        const QString& failure = outcome.failure;
        EXPECT_TRUE(failure.startsWith("恢复备份文件失败！详细信息：" + c.reason))
            << c.what << ": " << failure.toStdString();
        EXPECT_EQ(outcome.keptDataFile, QString()) << c.what;
        EXPECT_EQ(marker(), "after the backup") << c.what;
        EXPECT_EQ(integrity(), "ok") << c.what;
    }
    EXPECT_TRUE(QDir(folder()).entryList({".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(folder()).entryList({"恢复前_*"}, QDir::Files).isEmpty());
}

TEST_F(RestoreTest, ARestoreBringsTheBackupBackAndItsTemplatesIntoPrint) {
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_TRUE(v.message.isEmpty());
    const RestoreOutcome outcome = CopyRestoredFiles(v.entries, folder(), PoolDataDef);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(marker(), "in the backup");
    // The data file as it was before stays beside it, named in the message, and undoes it.
    EXPECT_EQ(outcome.keptDataFile, path("恢复前_20261216100000.db"));
    EXPECT_EQ(RestoreSuccessText(outcome),
              "恢复成功！恢复前的数据文件已保存为：" + path("恢复前_20261216100000.db") + "\n");
    {
        auto kept = db::Connection::openFile(outcome.keptDataFile);
        EXPECT_EQ(kept->scalar("select bakfile from xt_baklog where baklogid=777").toString(),
                  "after the backup");
        EXPECT_EQ(kept->scalar("PRAGMA integrity_check").toString(), "ok");
    }
    EXPECT_EQ(integrity(), "ok");
    // In the subfolder the backup kept it in.
    EXPECT_EQ(readFile("Print/sub/a.fr3"), kTemplate);
    EXPECT_FALSE(QFileInfo::exists(path("Print/a.fr3")));
    EXPECT_TRUE(MarkRestartAfterRestore(folder()));
    EXPECT_EQ(IniFile(path("config.ini")).readInteger("Other", "MoreSoft", 0), 1);
}

// Two templates of one name in two folders of Print, as the program's own backup keeps them,
// both come back, each into its own folder, and the restore says it succeeded only then.
TEST_F(RestoreTest, TemplatesOfOneNameInTwoFoldersBothComeBack) {
    const QByteArray top = kTemplate + "<!-- top -->\n";
    const QByteArray nested = kTemplate + "<!-- nested -->\n";
    writeFile("Print/a.fr3", top);
    writeFile("Print/sub/a.fr3", nested);
    ASSERT_TRUE(backUp("two.zip"));
    QFile::remove(path("Print/a.fr3"));
    QFile::remove(path("Print/sub/a.fr3"));
    const RestoreVerification v = VerifyBackupFile(path("two.zip"), folder());
    ASSERT_EQ(v.message, "");
    EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, "");
    EXPECT_EQ(readFile("Print/a.fr3"), top);
    EXPECT_EQ(readFile("Print/sub/a.fr3"), nested);
}

// Entries that a restore would write onto one file (two templates, two data files), or onto a
// file whose name another needs as its folder, are refused naming both, before anything is
// written: the data file and Print stay as they were. Left unticked, one of them restores.
TEST_F(RestoreTest, TickedEntriesOntoOneFileAreRefusedNamingBoth) {
    const QByteArray dataFile = readFile(DataFileName());
    const struct {
        const char* what;
        QList<test::ForgedEntry> entries;
        QString reason;
    } cases[] = {
        {"a template at the top and in Print",
         {{"a.fr3", kTemplate}, {"Print/a.fr3", kTemplate}},
         "备份文件中的“a.fr3”和“Print/a.fr3”都要恢复为打印样式“Print/a.fr3”，请只勾选其中一个！"},
        {"two data files",
         {{"x.bak", dataFile}, {"Print/b.fr3", kTemplate}, {"y.bak", dataFile}},
         "备份文件中的“x.bak”和“y.bak”都要恢复为数据文件，请只勾选其中一个！"},
        {"a template where another needs its folder",
         {{"Print/a.fr3/b.fr3", kTemplate}, {"a.fr3", kTemplate}},
         "备份文件中的“a.fr3”要恢复为打印样式“Print/a.fr3”，“Print/a.fr3/b.fr3”却要恢复到同名的"
         "文件夹中，请只勾选其中一个！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ForgeArchive(path("clash.zip"), c.entries);
        const RestoreVerification v = VerifyBackupFile(path("clash.zip"), folder());
        ASSERT_EQ(v.message, "");
        ASSERT_EQ(v.entries.size(), c.entries.size());
        EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure,
                  "恢复备份文件失败！详细信息：" + c.reason);
        EXPECT_EQ(marker(), "after the backup");
        EXPECT_EQ(QDir(path("Print")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"pic.png", "sub"}));
        EXPECT_TRUE(QDir(folder()).entryList({"恢复前_*"}, QDir::Files).isEmpty());
        QVector<RestoreEntry> one = v.entries;
        one.first().ticked = false;
        EXPECT_EQ(CopyRestoredFiles(one, folder(), PoolDataDef).failure, "");
        QDir(path("Print/a.fr3")).removeRecursively();
        QFile::remove(path("Print/a.fr3"));
        QFile::remove(path("Print/b.fr3"));
        takeTheRestoreBack();
    }
}

// An archive whose entry is a file where another entry needs a folder of its name cannot be
// unpacked: it is refused naming both entries in the operator's words, never the system's
// English nor the staging folder, and nothing stays staged.
TEST_F(RestoreTest, AnEntryThatIsAlsoAnotherEntrysFolderIsRefusedNamingBoth) {
    const QString refusal = "验证备份文件失败！详细信息：备份文件已损坏，不是可以恢复的备份文件！"
                            "（压缩项“Print/x.fr3”是文件，压缩项“Print/x.fr3/y.fr3”却在同名的文件夹中）";
    for (const QList<test::ForgedEntry>& entries :
         {QList<test::ForgedEntry>{{"Print/x.fr3", kTemplate}, {"Print/x.fr3/y.fr3", kTemplate}},
          QList<test::ForgedEntry>{{"Print/x.fr3/y.fr3", kTemplate}, {"Print/x.fr3", kTemplate}}}) {
        SCOPED_TRACE(entries.first().name.toStdString());
        test::ForgeArchive(path("both.zip"), entries);
        const RestoreVerification v = VerifyBackupFile(path("both.zip"), folder());
        EXPECT_EQ(v.message, refusal);
        EXPECT_FALSE(v.message.contains("T_Zip"));
        EXPECT_TRUE(v.entries.isEmpty());
        EXPECT_EQ(v.staging, nullptr);
        EXPECT_TRUE(
            QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A staged file the restore cannot read (gone since the verification) is named as the
// backup's entry, never as its copy in the staging folder; nothing is restored.
TEST_F(RestoreTest, AStagedFileThatCannotBeReadIsNamedAsTheBackupsEntry) {
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_EQ(v.message, "");
    for (const RestoreEntry& e : v.entries) {
        if (e.kindFlag == 0) {
            ASSERT_TRUE(QFile::remove(e.stagedFile));
        }
    }
    EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure,
              "恢复备份文件失败！详细信息：无法复制备份文件：27.1_admin_手动备份_20261216090000_data.bak"
              " (文件不存在)");
    EXPECT_EQ(marker(), "after the backup");
    EXPECT_FALSE(QFileInfo::exists(path("Print/sub/a.fr3")));
}

// Whatever the umask and the chosen file's mode, what a restore writes is the operator's alone:
// the staged entries and their folders, the templates in Print (made anew here), the data file
// and the one kept from before.
TEST_F(RestoreTest, EveryFileARestoreWritesIsOwnerOnly) {
    const test::CommonUmask umask022;
    QDir(path("Print")).removeRecursively();
    QDir(path("T_Zip")).removeRecursively();
    ASSERT_TRUE(QFile::copy(path(DataFileName()), path("plain.bak")));
    for (const QString& chosen : {path("backup.zip"), path("plain.bak")}) {
        SCOPED_TRACE(chosen.toStdString());
        QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const RestoreVerification v = VerifyBackupFile(chosen, folder());
        ASSERT_EQ(v.message, "");
        EXPECT_EQ(test::FileMode(path("T_Zip")), 0700);
        ASSERT_NE(v.staging, nullptr);
        EXPECT_EQ(test::FileMode(v.staging->path()), 0700);
        EXPECT_EQ(test::FileMode(v.staging->path() + ".lock"), 0600);
        for (const RestoreEntry& e : v.entries) {
            EXPECT_EQ(test::FileMode(e.stagedFile), 0600) << e.name.toStdString();
            EXPECT_EQ(test::FileMode(QFileInfo(e.stagedFile).absolutePath()), 0700);
        }
        const RestoreOutcome outcome = CopyRestoredFiles(v.entries, folder(), PoolDataDef);
        ASSERT_EQ(outcome.failure, "");
        EXPECT_EQ(test::FileMode(path(DataFileName())), 0600);
        EXPECT_EQ(test::FileMode(outcome.keptDataFile), 0600);
    }
    EXPECT_EQ(test::FileMode(path("Print")), 0700);
    EXPECT_EQ(test::FileMode(path("Print/sub")), 0700);
    EXPECT_EQ(test::FileMode(path("Print/sub/a.fr3")), 0600);
}

// A backup made by an earlier data version is restored as it is and brought up to the version
// at the next start: the triggers version 8 kept the partners' totals by (which the restore
// takes as the program's own) are dropped, the index of the open bills that version 10 added is
// made, the row versions that version 11 added are given to every record, the triggers of
// versions 11 and 12 that raised them on any assignment give way to those that count changes
// and the print styles get theirs (version 13), the noted backup folders get their birth times'
// column, the triggers that logged the codes written before each write give way to those that
// count and log in one step (version 21), those that took out only the row a REPLACE removes give
// way to those that take out the row a key's move removes too (version 22), and, whatever steps
// the upgrade ran, the totals summed afresh from the bills in force.
// A backup of the current version whose totals are stale (restored without them being summed) is
// healed by the next save of a bill of the partner.
TEST_F(RestoreTest, ABackupOfAnEarlierVersionIsRestoredAndItsPartnerTotalsSummed) {
    const int birthTimes = DataVersionAddingColumn("xt_bakfolder", "birthtime");
    ASSERT_GT(birthTimes, 13);
    struct Case {
        const char* what;
        int version;
        const char* retired; // the triggers of its own that a later version retired, if any
        QString afterStart;  // partner 5's totals after the next start
        void (*shape)(db::Connection&) = nullptr; // what else makes the file its version's
    } cases[] = {
        {"version 21, with the triggers that missed a key moved onto another row", 21, nullptr,
         "10.3 0.2 10.1", &test::MakeDataVersionTwentyOne},
        {"version 20, with the triggers that logged the codes written before each write", 20,
         nullptr, "10.3 0.2 10.1", &test::MakeDataVersionTwenty},
        {"version 17, with the insert triggers of the side counts and bill-number indexes", 17,
         "176_bill_insert_triggers.sql", "10.3 0.2 10.1"},
        {"version 12, with the row-version triggers that counted every assignment", 12, nullptr,
         "10.3 0.2 10.1"},
        {"version 10, without the row versions", 10, nullptr, "10.3 0.2 10.1"},
        {"version 9, without the index of the open bills", 9, nullptr, "10.3 0.2 10.1"},
        {"version 8 with its partner-total triggers", 8, "150_partner_totals.sql", "10.3 0.2 10.1"},
        {"version 7, without them", 7, nullptr, "10.3 0.2 10.1"},
        {"the version before the backup folders' birth times", birthTimes - 1, nullptr,
         "10.3 0.2 10.1"},
        {"the current version with stale totals", DataVersion, nullptr, "99.0 0.0 99.0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(path("older.bak"));
        // The file as the last case's saves left it, their log written into it.
        db::Connection(PoolDataDef).executeScript("PRAGMA wal_checkpoint(TRUNCATE)");
        QFile::copy(path(DataFileName()), path("older.bak"));
        {
            auto c = db::Connection::openFile(path("older.bak"));
            c->execute("update xt_accountset set cfgvalues=? where typeflag=1 and cfgkey='dbver'",
                       {QString::number(k.version)});
            if (k.retired)
                RunFactoryScript(*c, "datacfg/retired", k.retired);
            if (k.shape)
                k.shape(*c);
            if (k.version < 10)
                c->execute("drop index idx_ss_sale_open_amounts");
            if (k.version < RowVersionDataVersion)
                test::StripRowVersions(*c);
            else if (k.version < 13)
                test::MakeDataVersionTwelve(*c);
            else if (k.version < birthTimes)
                test::StripBackupFolderBirthTimes(*c);
            c->execute("delete from aa_company where companyid=5");
            c->execute("delete from ss_sale");
            c->execute("insert into aa_company(companyid,name) values(5,'甲')");
            c->execute("insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) values"
                       "(91,0,0,5,10.1),(92,1,0,5,0.2),(93,0,0,5,0.2),(94,0,2,5,7),(95,1,0,6,3)");
            // Stale whatever the triggers made of them.
            c->execute("update aa_company set t_s_amt=99,t_f_amt=0,t_balance=99 where companyid=5");
        }
        const RestoreVerification v = VerifyBackupFile(path("older.bak"), folder());
        ASSERT_EQ(v.entries.size(), 1);
        ASSERT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, "");

        ApplyUpgradeScripts();
        {
            db::Connection c(PoolDataDef);
            EXPECT_EQ(
                c.scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
                    .toString(),
                QString::number(DataVersion));
            EXPECT_EQ(c.scalar("select count(*) from sqlite_master where name in "
                               "('idx_aa_goods_tablecode_nocase','idx_ss_sale_open_amounts')")
                          .toInt(),
                      2);
            EXPECT_EQ(c.scalar("select count(*) from sqlite_master where name like "
                               "'%partnertotal%' or name like 'ss_sale_partner_totals_%'")
                          .toInt(),
                      0);
            EXPECT_TRUE(c.hasColumn("ss_sale", RowVersionColumn));
            EXPECT_TRUE(c.hasColumn("xt_log", RowVersionColumn));
            EXPECT_TRUE(c.hasColumn("pr_printcfg", RowVersionColumn));
            EXPECT_TRUE(c.hasColumn("xt_bakfolder", "birthtime"));
            EXPECT_EQ(c.scalar("select group_concat(name) from sqlite_master where type='trigger' "
                               "and name like '%codewritten%'")
                          .toString(),
                      "");
            EXPECT_EQ(c.scalar("select count(*) from sqlite_master where type='trigger' and name "
                               "like '%codewrites%'")
                          .toInt(),
                      5 * 7);
            EXPECT_EQ(c.scalar("select count(*) from sqlite_master where type='trigger' and "
                               "name like '%rowver%' and name not like '%on_update' and name "
                               "not like '%move_note' and name not like '%replace%'")
                          .toInt(),
                      0);
            EXPECT_EQ(c.scalar("select group_concat(name) from sqlite_master where type='trigger' "
                               "and (name like '%\\_add' escape '\\' or name like "
                               "'%\\_code\\_search\\_update' escape '\\')")
                          .toString(),
                      "");
            EXPECT_EQ(c.scalar("select printf('%.1f %.1f %.1f',t_s_amt,t_f_amt,t_balance) from "
                               "aa_company where companyid=5")
                          .toString(),
                      k.afterStart);
        }
        // The next save of a bill of the partner sums its totals from all of its bills.
        SaveRequest bill = test::SaleRequest(SaveUpdateFlag::Insert, 0, "YS-NEW");
        bill.m_content =
            test::Pairs({"billdate", "billtype", "billstate", "companyid", "t_amt", "j_w_amt"},
                        {"2026-12-16", 0, 0, 5, 1.25, 1.25});
        const SaveResult saved = SaveRecord(bill, SaveRecordOptions());
        ASSERT_GT(saved.m_pkid, 0) << saved.msg.toStdString();
        db::Connection c(PoolDataDef);
        EXPECT_EQ(c.scalar("select printf('%.2f %.2f %.2f',t_s_amt,t_f_amt,t_balance) from "
                           "aa_company where companyid=5")
                      .toString(),
                  "11.55 0.20 11.35");
    }
}

// A backup made before the bill-number indexes (the data upgrade adds them at the next start)
// is restored; one with the indexes but a trigger of another's on them is not.
TEST_F(RestoreTest, ABackupFromBeforeTheBillNumberIndexesIsRestored) {
    const auto copyChangedBy = [&](const QString& file, const QString& statements) {
        QFile::copy(path(DataFileName()), file);
        auto c = db::Connection::openFile(file);
        c->executeScript(statements);
    };
    QString dropIndexes;
    for (const char* table : {"ss_sale", "ss_charge", "ss_invoice"})
        dropIndexes += QString("drop trigger %1_code_search_added;"
                               "drop trigger %1_code_search_delete;"
                               "drop trigger %1_code_search_changed;"
                               "drop table %1_code_search;")
                           .arg(table);
    copyChangedBy(path("before.bak"), dropIndexes);
    copyChangedBy(path("foreigntrigger.bak"),
                  "create trigger ss_sale_code_search_wipe after insert on ss_sale begin "
                  "delete from ss_sale_code_search; end");
    {
        auto c = db::Connection::openFile(path("before.bak"));
        ASSERT_EQ(
            c->scalar("select count(1) from sqlite_master where name like '%code_search%'").toInt(),
            0);
    }
    const RestoreVerification foreign = VerifyBackupFile(path("foreigntrigger.bak"), folder());
    ASSERT_EQ(foreign.entries.size(), 1);
    const QString refused = CopyRestoredFiles(foreign.entries, folder(), PoolDataDef).failure;
    EXPECT_TRUE(
        refused.startsWith("恢复备份文件失败！详细信息：数据文件含有本软件以外的触发器或视图："
                           "trigger ss_sale_code_search_wipe"))
        << refused.toStdString();
    EXPECT_EQ(marker(), "after the backup");
    {
        auto c = db::Connection::openFile(path("before.bak"));
        c->execute("delete from xt_baklog where baklogid=777");
        c->execute("insert into xt_baklog(baklogid,bakfile) values(777,'from before')");
    }
    const RestoreVerification v = VerifyBackupFile(path("before.bak"), folder());
    ASSERT_EQ(v.entries.size(), 1);
    EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, "");
    EXPECT_EQ(marker(), "from before");
    EXPECT_EQ(integrity(), "ok");
}

// A backup whose pages are of another size than the data file's (made by another build of
// SQLite) is restored into the data file, which keeps its own size and journal.
TEST_F(RestoreTest, ABackupOfAnotherPageSizeIsRestored) {
    ASSERT_TRUE(QFile::copy(path(DataFileName()), path("bigpages.bak")));
    {
        auto c = db::Connection::openFile(path("bigpages.bak"));
        c->scalar("pragma journal_mode=delete");
        c->executeScript("pragma page_size=8192; vacuum");
        ASSERT_EQ(c->scalar("pragma page_size").toInt(), 8192);
        c->execute("update xt_baklog set bakfile='in big pages' where baklogid=777");
    }
    const RestoreVerification v = VerifyBackupFile(path("bigpages.bak"), folder());
    ASSERT_EQ(v.entries.size(), 1);
    EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, "");
    EXPECT_EQ(marker(), "in big pages");
    EXPECT_EQ(integrity(), "ok");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("pragma page_size").toInt(), 4096);
    EXPECT_EQ(c.scalar("pragma journal_mode").toString(), "wal");
}

TEST_F(RestoreTest, AFailureAfterEachStepLeavesAWholeDataFile) {
    struct Case {
        const char* step;
        const char* expectedMarker;
    };
    const Case cases[] = {{"prepare", "after the backup"},
                          {"templates", "after the backup"},
                          {"hold", "after the backup"},
                          {"write", "after the backup"},
                          {"definitions", "in the backup"}};
    for (const Case& c : cases) {
        mark("after the backup");
        const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
        ASSERT_TRUE(v.message.isEmpty());
        const QString failure =
            CopyRestoredFiles(v.entries, folder(), PoolDataDef, [&](const char* step) {
                if (QString::fromLatin1(step) == QString::fromLatin1(c.step))
                    throw std::runtime_error("injected");
            }).failure;
        EXPECT_EQ(failure, "恢复备份文件失败！详细信息：injected") << c.step;
        EXPECT_EQ(marker(), c.expectedMarker) << c.step;
        EXPECT_EQ(integrity(), "ok") << c.step;
    }
}

// Another instance on the same program folder has the data file open: the restore is refused
// before anything changed, and what that program saves afterwards is not lost.
TEST_F(RestoreTest, AnotherProgramOnTheDataFileKeepsTheRestoreBack) {
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_TRUE(v.message.isEmpty());
    writeFile("Print/a.fr3", "ours");
    {
        test::DataFileHolder other(path(DataFileName()));
        ASSERT_TRUE(other.ready());
        const RestoreOutcome refused = CopyRestoredFiles(v.entries, folder(), PoolDataDef);
        EXPECT_EQ(refused.failure,
                  "恢复备份文件失败！详细信息：其他程序正在使用数据文件，请先退出其他程序！");
        EXPECT_EQ(refused.keptDataFile, QString());
        ASSERT_TRUE(other.save(901));
        ASSERT_TRUE(other.finish());
    }
    EXPECT_EQ(marker(), "after the backup");
    {
        db::Connection c(PoolDataDef);
        EXPECT_EQ(c.scalar("select bakfile from xt_baklog where baklogid=901").toString(),
                  "holder");
    }
    EXPECT_TRUE(
        QDir(folder()).entryList({"恢复前_*", ".restore-*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(readFile("Print/a.fr3"), "ours") << "a refused restore writes no template";
    EXPECT_EQ(CopyRestoredFiles(v.entries, folder(), PoolDataDef).failure, "");
    EXPECT_EQ(marker(), "in the backup");
}

TEST_F(RestoreTest, TheReplacementWaitsForOpenConnections) {
    const RestoreVerification v = VerifyBackupFile(path("backup.zip"), folder());
    ASSERT_TRUE(v.message.isEmpty());
    QString failure;
    {
        db::Connection open(PoolDataDef);
        std::thread other([&] {
            const QString copy = path(".restore-wait.db");
            QFile::copy(v.entries.first().kindFlag == 0 ? v.entries.first().stagedFile
                                                        : v.entries.last().stagedFile,
                        copy);
            try {
                db::ReplaceDataFile(PoolDataDef, copy, std::chrono::milliseconds(50));
            } catch (const db::DbError& e) {
                failure = DbFailureText(e);
            }
            QFile::remove(copy);
        });
        other.join();
        EXPECT_EQ(open.scalar("select bakfile from xt_baklog where baklogid=777").toString(),
                  "after the backup");
    }
    EXPECT_EQ(failure, "数据文件正在使用，请稍后再试！");
    EXPECT_EQ(marker(), "after the backup");
}

/// A file of the hostile corpus beside the tests: "backup/…" or "printing/…".
QString hostileCorpusFile(const QString& relative) {
    const QStringList parts = relative.split('/');
    return QStringLiteral(ARAP_TEST_DATA_DIR "/../") + parts.at(0) + QStringLiteral("/corpus/") +
           parts.at(1);
}

/// Whether a refusal holds English words (libzip's texts: "No such file", "Unknown error").
bool holdsEnglish(const QString& message) {
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"));
    return message.contains(words);
}

// The corpus of damaged backups: each is refused in the operator's words (the archive damaged, or
// no ZIP at all), never libzip's English, and leaves nothing staged.
TEST_F(RestoreTest, DamagedBackupsOfTheCorpusAreRefusedAsDamaged) {
    const QString damaged = "验证备份文件失败！详细信息：备份文件已损坏，不是可以恢复的备份文件！";
    const struct {
        const char* file;
        QString message;
    } cases[] = {
        {"size-lies.zip", damaged},
        {"size-lies-small.zip", damaged},
        {"size-lies-large.zip",
         "验证备份文件失败！详细信息：压缩文件解压后的大小异常：2147492570 字节"},
        {"packed-size-lies.zip", damaged},
        {"offset-lies.zip", damaged},
        {"middle-missing.zip", damaged},
        {"cut-short.zip", "备份文件不是有效的zip压缩文件！"},
        {"long-name.zip", damaged + "（压缩项的名称超过1024字节或其中一段超过255字节：Print/" +
                              QString(34, u'长') + "…）"},
        {"duplicate-names.zip", damaged + "（压缩项重名：Print/a.fr3）"},
        {"file-and-folder.zip",
         damaged + "（压缩项“Print/x.fr3”是文件，压缩项“Print/x.fr3/y.fr3”却在同名的文件夹中）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const RestoreVerification v =
            VerifyBackupFile(hostileCorpusFile(QStringLiteral("backup/") + c.file), folder());
        EXPECT_TRUE(v.message.startsWith(c.message)) << v.message.toStdString();
        if (c.message.endsWith(u'）')) {
            EXPECT_EQ(v.message, c.message);
        }
        EXPECT_FALSE(holdsEnglish(v.message)) << v.message.toStdString();
        EXPECT_TRUE(v.entries.isEmpty());
        EXPECT_EQ(v.staging, nullptr);
    }
    EXPECT_TRUE(QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The whole archive the damaged ones were made from is a backup.
    const RestoreVerification whole =
        VerifyBackupFile(hostileCorpusFile("backup/small-backup.zip"), folder());
    EXPECT_EQ(whole.message, "");
    EXPECT_EQ(whole.entries.size(), 2);
}

// A backup made by the program whose template would not print (it does not load, or holds an
// expression nested past the reader's bound) is refused at the restore, naming the template and
// why, before anything is written: the data file, Print and the program folder stay as they
// were.
TEST_F(RestoreTest, ATemplateThatWouldNotPrintRefusesTheRestoreAndChangesNothing) {
    const struct {
        const char* corpus;
        QString reason;
    } cases[] = {
        {"nested-brackets.fr3", "报表区MasterData的对象Deep：表达式错误 [" + QString(80, u'(') +
                                    "…]：嵌套超过100层（括号、正负号、not或函数调用）"},
        {"nan-page-width.fr3", "页面设置（第3行）的属性width的值“nan”不在1到5000之间"},
        {"not-a-template.fr3", "不是报表模板文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corpus);
        QFile::remove(path("Print/deep.fr3"));
        QFile::remove(path("Print/ours.fr3"));
        ASSERT_TRUE(QFile::copy(hostileCorpusFile(QStringLiteral("printing/") + c.corpus),
                                path("Print/deep.fr3")));
        writeFile("Print/sub/a.fr3", kTemplate);
        mark("in the backup with deep.fr3");
        const QString archive = QStringLiteral("deep-%1.zip").arg(c.corpus);
        ASSERT_TRUE(backUp(archive));
        mark("after the backup");
        QFile::remove(path("Print/deep.fr3"));
        QFile::remove(path("Print/sub/a.fr3"));
        writeFile("Print/ours.fr3", "ours");
        const RestoreVerification v = VerifyBackupFile(path(archive), folder());
        ASSERT_EQ(v.message, "");
        ASSERT_EQ(v.entries.size(), 3);
        const RestoreOutcome outcome = CopyRestoredFiles(v.entries, folder(), PoolDataDef);
        EXPECT_EQ(outcome.failure,
                  "恢复备份文件失败！详细信息：打印样式“Print/deep.fr3”不能恢复：" + c.reason);
        EXPECT_EQ(outcome.keptDataFile, "");
        EXPECT_EQ(marker(), "after the backup");
        EXPECT_EQ(QDir(path("Print")).entryList(QDir::Files), QStringList({"ours.fr3", "pic.png"}));
        EXPECT_EQ(QDir(path("Print/sub")).entryList(QDir::Files), QStringList());
        EXPECT_TRUE(QDir(folder())
                        .entryList({"恢复前_*", ".restore-*"}, QDir::Files | QDir::Hidden)
                        .isEmpty());
        // Left unticked, the rest of the backup is restored.
        QVector<RestoreEntry> entries = v.entries;
        for (RestoreEntry& e : entries)
            e.ticked = e.name != "Print/deep.fr3";
        EXPECT_EQ(CopyRestoredFiles(entries, folder(), PoolDataDef).failure, "");
        EXPECT_EQ(marker(), "in the backup with deep.fr3");
        EXPECT_FALSE(QFileInfo::exists(path("Print/deep.fr3")));
        EXPECT_EQ(readFile("Print/sub/a.fr3"), kTemplate);
        QFile::remove(path("Print/sub/a.fr3"));
        takeTheRestoreBack();
    }
}

// Thousands of damaged copies of a small backup made by zip: each is refused in the operator's
// words or unpacks entries whose every byte is one of the backup's own (a copy damaged where it
// matters is never taken for whole); none crashes, hangs or takes more than a bound of memory.
TEST_F(RestoreTest, DamagedCopiesOfABackupAreRefusedOrUnpackWhole) {
    constexpr int kCopies = 2000;
    constexpr qint64 kMemoryBound = qint64(256) << 20;
    const QString original = hostileCorpusFile("backup/small-backup.zip");
    std::set<QByteArray> contents;
    {
        const RestoreVerification whole = VerifyBackupFile(original, folder());
        ASSERT_EQ(whole.message, "");
        for (const RestoreEntry& e : whole.entries)
            contents.insert(readFile(QDir(folder()).relativeFilePath(e.stagedFile)));
    }
    ASSERT_EQ(contents.size(), 2u);
    QFile source(original);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const test::Mutator mutate(source.readAll(), 9132u);
    const QStringList refusals = {"验证备份文件失败！详细信息：", "备份文件不是有效的zip压缩文件！",
                                  "无效的备份文件！"};
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    int unpacked = 0, refused = 0;
    test::CpuBound cpu;
    for (int n = 0; n < kCopies; ++n) {
        const test::Mutant m = mutate(n);
        const QString input = QStringLiteral("copy %1: %2").arg(n).arg(m.how);
        SCOPED_TRACE(input.toStdString());
        writeFile("mutant.zip", m.bytes);
        RestoreVerification v;
        cpu.weigh(input, [&] { v = VerifyBackupFile(path("mutant.zip"), folder()); });
        if (v.message.isEmpty()) {
            ++unpacked;
            for (const RestoreEntry& e : v.entries)
                EXPECT_TRUE(contents.count(readFile(QDir(folder()).relativeFilePath(e.stagedFile))))
                    << "a damaged entry was unpacked as whole: " << e.name.toStdString();
        } else {
            ++refused;
            EXPECT_TRUE(std::any_of(refusals.begin(), refusals.end(), [&](const QString& r) {
                return v.message.startsWith(r);
            })) << v.message.toStdString();
            EXPECT_FALSE(holdsEnglish(v.message)) << v.message.toStdString();
            EXPECT_TRUE(v.entries.isEmpty());
        }
    }
    EXPECT_LT(test::PeakResidentBytes() - before, kMemoryBound);
    EXPECT_GT(unpacked, 25);
    EXPECT_GT(refused, 100);
    EXPECT_TRUE(QDir(path("T_Zip")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace arap
