/*
 * Making a TClt_DM1 loads config.ini from the program folder into its fields, works out the time
 * of the next backup, stores that time if it had to move on, and tidies the folder. Each test gets
 * its own temporary folder and a fixed clock. The files and the time have to be in place before
 * the object is made, because the constructor does the work and the checks look at what it left.
 */
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "platform/sys/Clock.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

namespace {
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::MakeFactoryFolder(dir.path());
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(1, 0, 0)));
    }
    // The clock is set through a static call, so without this the fixed time could reach tests
    // that run later.
    void TearDown() override { Clock::setFixed({}); }
    IniFile ini() { return IniFile(dir.path() + "/config.ini"); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(DataModuleTest, DefaultsWithoutConfigFile) {
    TClt_DM1 dm;
    EXPECT_EQ(Clt_DM1, &dm);
    EXPECT_EQ(dm.B_flag0, 1);
    EXPECT_EQ(dm.B_print0, 1);
    EXPECT_EQ(dm.B_intervaldays, 1);
    EXPECT_EQ(dm.B_retentiondays, 30);
    EXPECT_EQ(dm.E_port, 25);
    EXPECT_EQ(dm.F_port, 21);
    EXPECT_EQ(dm.B_flag1 + dm.B_flag2 + dm.E_flag + dm.F_flag + dm.B_N_flag + dm.B_N_expires_in, 0);
    EXPECT_TRUE(dm.B_nextdate1.isEmpty());
    EXPECT_EQ(dm.GridTitleFontSize, 9);
    EXPECT_EQ(dm.GridDataFontSize, 9);
    EXPECT_EQ(UpdateBuildNumber, 33);
    EXPECT_TRUE(UpdateInfoAddress.endsWith("/down/upload/soft/x86/27.1/c/clt.ini"));
    EXPECT_TRUE(UpdateDownloadAddress.endsWith("/down/upload/soft/linux-x86_64/27.1/c/cltupdate"));
    // Loading defaults must not write them out as a new file.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/config.ini"));
    // Every definition opens its own file.
    db::Connection data(PoolDataDef), grid(PoolGridDef), update(PoolUpdateDef);
    EXPECT_TRUE(data.hasTable("xt_tablekey"));
    EXPECT_TRUE(grid.hasTable("xt_gridcfg"));
    EXPECT_TRUE(update.hasTable("detaildb"));
}

TEST_F(DataModuleTest, NextTimedBackupAdvances) {
    struct Case {
        const char* cfgdate;
        const char* nextBefore; // nullptr: key missing
        int interval;
        QTime loadTime;
        const char* expected;
        // Whether loading stores the new date; if false, the key keeps its old value or stays
        // missing.
        bool written;
    } cases[] = {
        {"2026-03-01 02:30:00", nullptr, 7, QTime(1, 0), "2026-12-16 02:30:00", false},
        {"2026-03-01 02:30:00", nullptr, 7, QTime(9, 0), "2026-12-23 02:30:00", true},
        {"2026-03-01 02:30:00", "2026-12-10 02:30:00", 1, QTime(1, 0), "2026-12-17 02:30:00", true},
        {"2026-03-01 02:30:00", "2026-12-16 01:00:00", 1, QTime(1, 0), "2026-12-16 01:00:00",
         false},
        {"", "2020-01-01 00:00:00", 1, QTime(9, 0), "2020-01-01 00:00:00", false},
        {"abc", "2020-01-01 00:00:00", 1, QTime(9, 0), "2020-01-01 00:00:00", false},
    };
    // The time of day comes from B_cfgdate. At 01:00 today's 02:30 is still ahead, so it is taken
    // and not stored; at 09:00 it has passed, and 7 days lead to the 23rd. A stored date that has
    // passed moves to today plus the interval, the 17th, even at 01:00. One equal to the present
    // moment stays, and so does a past one when B_cfgdate cannot be read.
    for (const Case& k : cases) {
        QFile::remove(dir.path() + "/config.ini");
        IniFile f = ini();
        f.writeString("Bak_Cfg", "B_cfgdate", k.cfgdate);
        f.writeInteger("Bak_Cfg", "B_intervaldays", k.interval);
        if (k.nextBefore)
            f.writeString("Bak_Cfg", "B_nextdate1", k.nextBefore);
        // Hexadecimal, 1*16+10 = 26, which differs from the default 25, so the check below cannot
        // pass on a default.
        f.writeString("Email_Cfg", "E_port", "0x1A");
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), k.loadTime));
        TClt_DM1 dm;
        EXPECT_EQ(dm.B_nextdate1, QString(k.expected))
            << k.cfgdate << " " << (k.nextBefore ? k.nextBefore : "-");
        const QString expectedStored =
            k.written ? k.expected : (k.nextBefore ? k.nextBefore : "<none>");
        EXPECT_EQ(f.readString("Bak_Cfg", "B_nextdate1", "<none>"), expectedStored);
        EXPECT_EQ(dm.E_port, 26); // later sections still load
    }
}

TEST_F(DataModuleTest, ProtectedAndPlainCredentials) {
    IniFile f = ini();
    f.writeString("Email_Cfg", "E_password", SecretStore::protect("邮箱授权码"));
    f.writeString("Ftp_Cfg", "F_password", "plain-from-old-file");
    f.writeString("Baidu_NetDisk_Cfg", "B_N_access_token", SecretStore::protect("tok"));
    TClt_DM1 dm;
    EXPECT_EQ(dm.E_password, QString("邮箱授权码"));
    EXPECT_EQ(dm.F_password, QString("plain-from-old-file"));
    EXPECT_EQ(dm.B_N_access_token, QString("tok"));
}

TEST_F(DataModuleTest, RemovesLeftOverUpdaterAndEmptiesWorkFolders) {
    // The file lies one level down, so emptying T_Zip has to reach into subfolders while T_Zip
    // itself stays.
    QDir().mkpath(dir.path() + "/T_Zip/sub");
    QFile(dir.path() + "/T_Zip/sub/x").open(QIODevice::WriteOnly);
    QFile(dir.path() + "/arap-upgrader").open(QIODevice::WriteOnly);
    TClt_DM1 dm;
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/arap-upgrader"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/T_Zip").isDir());
    EXPECT_TRUE(QDir(dir.path() + "/T_Zip").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/T_Img")); // a missing one is not created
}
