#include "platform/ini/IniFile.h"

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
