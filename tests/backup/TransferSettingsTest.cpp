/*
 * Checks three helpers of the backup transfers against literal expected values. The settings test
 * goes through a real config.ini in the fixture's program folder: the ini is written, the data
 * module loads it, and the settings are built from the data module. The other two tests call pure
 * functions on fixed strings.
 */
#include "backup/TransferSettings.h"
#include "backup/JsonMembers.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/ProgramFolderFixture.h"

namespace arap {
namespace {

class TransferSettingsTest : public test::ProgramFolderTest {};

TEST_F(TransferSettingsTest, CopiesTheDataModuleAndTheServiceAddresses) {
    IniFile ini(path("config.ini"));
    ini.writeString("Email_Cfg", "E_host", "smtp.example.com");
    // Stored protected, yet expected below as plain text, so the round trip through SecretStore is
    // covered too.
    ini.writeString("Email_Cfg", "E_password", SecretStore::protect("邮箱密码"));
    ini.writeString("Ftp_Cfg", "F_folder", "a/b");
    ini.writeString("Baidu_NetDisk_Cfg", "B_N_access_token", SecretStore::protect("AT"));
    ini.writeString("Baidu_NetDisk_Cfg", "B_N_fileaddress", "http://127.0.0.1:8080");
    // Must come after the writes and before FromDataModule, which takes its values from the data
    // module.
    dm_->LoadConfigIni();
    const TransferSettings s = TransferSettings::FromDataModule(*dm_, QStringLiteral("禾朗"));
    EXPECT_EQ(s.mail.host, "smtp.example.com");
    // No port was written above, so 25 is a default, as are the two Baidu addresses below.
    EXPECT_EQ(s.mail.port, 25);
    EXPECT_EQ(s.mail.password, QStringLiteral("邮箱密码"));
    EXPECT_EQ(s.ftp.folder, "a/b");
    EXPECT_EQ(s.netdisk.token.accessToken, "AT");
    EXPECT_EQ(s.netdisk.fileAddress, "http://127.0.0.1:8080");
    EXPECT_EQ(s.netdisk.oauthAddress, "https://openapi.baidu.com");
    EXPECT_EQ(s.netdisk.uploadAddress, "https://d.pcs.baidu.com");
    EXPECT_EQ(s.companyName, QStringLiteral("禾朗"));
    EXPECT_EQ(s.programFolder, folder());
    EXPECT_TRUE(s.secrets().contains(QStringLiteral("邮箱密码")));
}

TEST(ReadJsonMembers, KeepsValuesAsWritten) {
    const auto members = ReadJsonMembers(
        R"( {"errno" : -6, "size":1.50e3, "s":"a\"b\u4e2d", "list":[1,{"x":"]"}], "o":{"k":[]},)"
        R"( "t":true, "n":null} )");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->value("errno"), "-6");
    // Numbers stay source text: 1.50e3 does not become 1500.
    EXPECT_EQ(members->value("size"), "1.50e3");
    // Strings, by contrast, lose their quotes and have their escapes decoded.
    EXPECT_EQ(members->value("s"), QStringLiteral("a\"b中"));
    // The bracket inside the string "]" must not end the list.
    EXPECT_EQ(members->value("list"), R"([1,{"x":"]"}])");
    EXPECT_EQ(members->value("o"), R"({"k":[]})");
    EXPECT_EQ(members->value("t"), "true");
    EXPECT_EQ(members->value("n"), "null");
    // Text after the closing brace is refused just like a missing brace.
    for (const char* notAnObject : {"", "[]", "\"x\"", "{", "{\"a\":1} x", "<html/>"})
        EXPECT_FALSE(ReadJsonMembers(notAnObject)) << notAnObject;
}

TEST(FileNamePart, TakesWhatFollowsTheLastSeparator) {
    EXPECT_EQ(FileNamePart("/a/b.zip"), "b.zip");
    EXPECT_EQ(FileNamePart("C:\\bak\\a.zip"), "a.zip");
    // With no slash at all, the drive's colon is the separator.
    EXPECT_EQ(FileNamePart("C:a.zip"), "a.zip");
    EXPECT_EQ(FileNamePart("a.zip"), "a.zip");
}

} // namespace
} // namespace arap
