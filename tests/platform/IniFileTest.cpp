#include "platform/ini/IniFile.h"
#include "tests/support/FileMode.h"
#include "tests/support/Mutations.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

TEST(IniFile, ReadsIgnoringCaseAndWritesOneKeyKeepingTheRest) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/config.ini";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[Other]\r\nMoreSoft=1\r\nwarntype = "
            "1\r\n\r\n[Bak_Cfg]\r\nB_path=/tmp/备份\r\n");
    f.close();

    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("other", "MORESOFT", 0), 1);
    EXPECT_EQ(ini.readString("bak_cfg", "b_path"), QString("/tmp/备份"));
    EXPECT_EQ(ini.readString("Other", "missing", "d"), QString("d"));

    ASSERT_TRUE(ini.writeInteger("Other", "moresoft", 0));
    ASSERT_TRUE(ini.writeString("Other", "newkey", "x"));
    ASSERT_TRUE(ini.writeString("New_Cfg", "k", "v"));
    EXPECT_EQ(ini.readInteger("Other", "MoreSoft", 5), 0);
    EXPECT_EQ(ini.readString("Other", "newkey"), QString("x"));
    EXPECT_EQ(ini.readString("New_Cfg", "k"), QString("v"));
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_path"), QString("/tmp/备份"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(
        text.startsWith("; comment\r\n[Other]\r\nmoresoft=0\r\nwarntype = 1\r\nnewkey=x\r\n"));
}

TEST(IniFile, IntegersParseLikeTheOldProfileReader) {
    struct Case {
        const char* text;
        int expected; // with default 25
    } cases[] = {{"21", 21}, {"25x", 25}, {"0x1A", 26}, {"$1A", 26},
                 {"", 25},   {" 7 ", 7},  {"-3", -3},   {"abc", 25}};
    QTemporaryDir dir;
    IniFile ini(dir.path() + "/c.ini");
    for (const Case& k : cases) {
        ini.writeString("S", "p", k.text);
        EXPECT_EQ(ini.readInteger("S", "p", 25), k.expected) << k.text;
    }
    EXPECT_EQ(ini.readInteger("S", "absent", 25), 25);
    EXPECT_FALSE(IniFile(dir.path() + "/none.ini").exists());
}

// A loaded file is read and parsed once: its answers come from that one reading, even with a
// very long line in it. Its own writes start from the file as it is then, never from that
// reading (another program may have written since), and keep file and answers together.
TEST(IniFile, LoadReadsTheFileOnceForAllItsKeys) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/config.ini";
    const QByteArray longLine = "note=" + QByteArray(512 << 10, 'x') + "\r\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Other]\r\n" + longLine + "E_port=2525\r\n[Email_Cfg]\r\nE_host=smtp.example.com\r\n");
    f.close();

    IniFile ini = IniFile::Load(path);
    ASSERT_TRUE(QFile::remove(path)); // answers no longer depend on the file
    EXPECT_EQ(ini.readString("email_cfg", "E_HOST"), "smtp.example.com");
    EXPECT_EQ(ini.readInteger("Other", "E_port", 25), 2525);
    EXPECT_EQ(ini.readString("Other", "note").size(), 512 << 10);
    EXPECT_EQ(ini.sectionKeys("OTHER"), QStringList({"note", "E_port"}));
    EXPECT_TRUE(ini.hasKey("Email_Cfg", "e_host"));
    EXPECT_FALSE(ini.hasKey("Email_Cfg", "E_port"));

    // Another program's file in the meantime: its keys stay, the loaded ones are not put back.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Other]\r\nMoreSoft=1\r\n");
    f.close();
    ASSERT_TRUE(ini.writeString("Email_Cfg", "E_port", "465"));
    EXPECT_EQ(ini.readInteger("Email_Cfg", "E_port", 25), 465);
    EXPECT_EQ(ini.readString("Other", "MoreSoft"), "1");
    EXPECT_FALSE(ini.hasKey("Email_Cfg", "E_host"));
    EXPECT_EQ(IniFile(path).readString("Other", "MoreSoft"), "1");
    EXPECT_EQ(IniFile(path).readString("Email_Cfg", "E_port"), "465");
    EXPECT_FALSE(IniFile(path).hasKey("Other", "note"));
}

TEST(IniFile, WritesLeaveTheFileOwnerOnly) {
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    for (const char* situation : {"new file", "file made readable by all"}) {
        SCOPED_TRACE(situation);
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString("Sys_Cfg", "Key", "1"));
        EXPECT_EQ(test::FileMode(path), 0600);
        EXPECT_EQ(test::FileMode(path + ".lock"), 0600); // the writers' turns
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    }
}

TEST(IniFile, AnUnchangedFileIsParsedOnceWhateverReadsItAndAChangeIsSeen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    ASSERT_TRUE(IniFile(path).writeString("Sys_Cfg", "A", "1"));
    const int before = IniFile::parseCount();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(IniFile(path).readInteger("sys_cfg", "a", 0), 1);
        EXPECT_EQ(IniFile::Load(path).readString("SYS_CFG", "A"), "1");
    }
    EXPECT_EQ(IniFile::parseCount(), before) << "a file this process wrote is known already";

    // Written by someone else, in place.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray text = f.readAll().replace("A=1", "A=22");
        f.seek(0);
        f.write(text);
    }
    EXPECT_EQ(IniFile(path).readInteger("Sys_Cfg", "A", 0), 22);
    EXPECT_EQ(IniFile(path).readInteger("Sys_Cfg", "A", 0), 22);
    EXPECT_EQ(IniFile::parseCount(), before + 1);
    // Another program's new file in its place.
    QFile::remove(path);
    EXPECT_EQ(IniFile(path).readInteger("Sys_Cfg", "A", 0), 0);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Sys_Cfg]\r\nA=3\r\n");
    }
    EXPECT_EQ(IniFile(path).readInteger("Sys_Cfg", "A", 0), 3);
}

// Thousands of damaged copies of a config.ini the program wrote (flipped bytes, cuts, numbers no
// int holds, deep runs of brackets): every read answers, a whole number only when the text is
// one, within a bound of memory and of CPU time a copy.
TEST(IniFile, DamagedCopiesOfAWrittenFileAreReadSafely) {
    constexpr int kCopies = 3000;
    QTemporaryDir dir;
    IniFile written(dir.path() + "/config.ini");
    ASSERT_TRUE(written.writeStrings({{"Other", "MoreSoft", "1"},
                                      {"Other", "warntype", "2"},
                                      {"Bak_Cfg", "B_path", "/tmp/备份"},
                                      {"Bak_Cfg", "B_day", "7"},
                                      {"Bak_Cfg", "B_time", "2026-12-16 09:00:00"},
                                      {"Login", "LastUser", "管理员"},
                                      {"Grid", "PageSize", "500"}}));
    QFile source(written.path());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const arap::test::Mutator mutate(source.readAll(), 4132u);
    arap::test::ResetPeakResident();
    const qint64 before = arap::test::PeakResidentBytes();
    const int parsesBefore = IniFile::parseCount();
    arap::test::CpuBound cpu;
    for (int n = 0; n < kCopies; ++n) {
        const arap::test::Mutant m = mutate(n);
        const QString input = QStringLiteral("copy %1: %2").arg(n).arg(m.how);
        SCOPED_TRACE(input.toStdString());
        // The parse of a file is kept while it seems unchanged: each copy gets a time of its own.
        const QString path = dir.path() + QStringLiteral("/mutant.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(m.bytes);
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(n),
                                  QFileDevice::FileModificationTime));
        f.close();
        cpu.begin(input);
        const IniFile ini = IniFile::Load(path);
        for (const char* section : {"Other", "Bak_Cfg", "Login", "Grid"})
            for (const QString& key : ini.sectionKeys(section)) {
                const QString text = ini.readString(section, key);
                int parsed = 0;
                const int value = ini.readInteger(section, key, -12345);
                if (IniFile::parseInteger(text.trimmed(), &parsed)) {
                    EXPECT_EQ(value, parsed);
                } else {
                    EXPECT_EQ(value, -12345) << "read as a whole number: " << text.toStdString();
                }
            }
        cpu.end();
    }
    EXPECT_EQ(IniFile::parseCount() - parsesBefore, kCopies) << "every copy is read";
    // AddressSanitizer keeps what is freed for a while: a bound both builds keep.
    EXPECT_LT(arap::test::PeakResidentBytes() - before, qint64(512) << 20);
}

namespace {
/// A settings file of `keys` keys of [Other], as many as a tool or a fault could write.
QByteArray manyKeys(int keys) {
    QByteArray text = "[Other]\r\nMoreSoft=1\r\n";
    text.reserve(keys * 16);
    for (int i = 0; i < keys; ++i)
        text += "key" + QByteArray::number(i) + "=1\r\n";
    return text;
}
} // namespace

// A settings file past the bound is not read: its keys read as their defaults, as for a file
// that cannot be read, the refusal names the bound and the file, the read keeps within a small
// bound of memory, and no write replaces the file, so the settings it holds are never lost to
// a write of the new keys alone. A file of the bound's size reads.
TEST(IniFile, AFilePastTheBoundIsRefusedAndNeverWritten) {
    QTemporaryDir dir;
    const QByteArray atTheBound = [] {
        QByteArray text = "[Other]\r\nMoreSoft=1\r\nnote=";
        text += QByteArray(IniFile::kMaxFileBytes - text.size() - 2, 'x') + "\r\n";
        return text;
    }();
    ASSERT_EQ(atTheBound.size(), IniFile::kMaxFileBytes);
    const struct {
        const char* what;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"a million keys", manyKeys(1000000), true},
        {"one byte past the bound", atTheBound + "\n", true},
        {"at the bound", atTheBound, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("config.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        f.close();
        test::ResetPeakResident();
        const qint64 before = test::PeakResidentBytes();
        IniFile ini(path);
        EXPECT_EQ(ini.readInteger("Other", "MoreSoft", 0), c.refused ? 0 : 1);
        EXPECT_EQ(IniFile::Load(path).readInteger("Other", "MoreSoft", 0), c.refused ? 0 : 1);
        if (c.refused) {
            const QString refusal = QStringLiteral("设置文件超过1 MB，不能读取：") + path;
            EXPECT_EQ(ini.refusal(), refusal);
            EXPECT_LT(test::PeakResidentBytes() - before, qint64(64) << 20);
            EXPECT_FALSE(ini.writeString("Other", "MoreSoft", "0"));
            EXPECT_FALSE(ini.writeStrings({{"Bak_Cfg", "B_path", "/tmp"}}));
            EXPECT_FALSE(ini.deleteKey("Other", "MoreSoft"));
            EXPECT_EQ(ini.writeFailure(), refusal);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == c.bytes) << "the file is as it was";
            f.close();
        } else {
            EXPECT_EQ(ini.refusal(), QString());
            EXPECT_EQ(ini.readString("Other", "note").size(), atTheBound.size() - 28);
            // A write that would take the file past the bound is refused, the file kept.
            EXPECT_FALSE(ini.writeString("Other", "MoreSoft", "10"));
            EXPECT_EQ(IniFile(path).readInteger("Other", "MoreSoft", 0), 1);
            ASSERT_TRUE(ini.deleteKey("Other", "MoreSoft"));
            EXPECT_EQ(IniFile(path).readInteger("Other", "MoreSoft", 0), 0);
        }
    }
    EXPECT_EQ(IniFile(dir.filePath("none.ini")).refusal(), QString()) << "a missing file reads";

    // The most keys a file within the bound holds are read within a small bound of memory.
    QByteArray shortKeys = "[Other]\r\n";
    for (int i = 0; shortKeys.size() < IniFile::kMaxFileBytes - 16; ++i)
        shortKeys += QByteArray::number(i, 36) + "=\r\n";
    const QString path = dir.filePath(QStringLiteral("short.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(shortKeys);
    f.close();
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    EXPECT_EQ(IniFile(path).refusal(), QString());
    EXPECT_GT(IniFile(path).sectionKeys("Other").size(), 100000);
    EXPECT_LT(test::PeakResidentBytes() - before, qint64(128) << 20);
}

// A write that cannot reach its file (here its folder is a plain file) answers false and is said
// as the settings file's own failure, naming the file.
TEST(IniFile, AWriteThatCannotReachTheFileSaysUnableToWriteToIt) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("folder/config.ini");
    IniFile ini(path);
    EXPECT_FALSE(ini.writeString("Other", "warntype", "1"));
    EXPECT_FALSE(ini.writeInteger("Other", "warntype", 1));
    EXPECT_EQ(ini.writeFailure(), QStringLiteral("Unable to write to ") + path);
}
