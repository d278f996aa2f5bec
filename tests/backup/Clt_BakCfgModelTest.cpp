/*
 * Exercises the backup settings from the text in config.ini to the form's values and back.
 * LoadBakCfg fills a form from the file and the given defaults, CheckBakCfg corrects number fields
 * and returns the first refusal, and WriteBakCfg stores the values together with the next backup
 * date that NextBackupDate works out. The fixture tests share one config.ini in the fixture's
 * program folder, which the data module dm_ reads too; the table tests need no file. The order
 * load, edit, check, write matters, because the check changes the values it is given.
 */
#include "backup/Clt_BakCfgModel.h"
#include "backup/Clt_RestoreFileModel.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>

namespace arap {
namespace {

class BakCfgModelTest : public test::ProgramFolderTest {
protected:
    // The fixed moment keeps date results predictable, and the version and company texts are what
    // the default remote folders are built from: "u_DataBackup/", then 27.1, then the company
    // name.
    BakCfgDefaults defaults() const {
        return {.programFolder = folder(),
                .companyName = QStringLiteral("禾朗"),
                .versionText = QStringLiteral("27.1"),
                .shownAt = QDateTime(QDate(2026, 12, 16), QTime(9, 15, 0))};
    }
    QString config() const { return path("config.ini"); }
};

TEST_F(BakCfgModelTest, MissingKeysShowTheDefaults) {
    // The result is ignored on purpose: whether or not the fixture made a config.ini, the load
    // below meets none.
    QFile::remove(config());
    const BakCfgForm form = LoadBakCfg(config(), defaults());
    const BakCfgValues& v = form.values;
    EXPECT_TRUE(v.B_flag0);
    EXPECT_TRUE(v.B_print0);
    EXPECT_FALSE(v.B_flag1 || v.B_flag2 || v.E_flag || v.F_flag || v.B_N_flag);
    EXPECT_EQ(v.B_intervaldays, "1");
    EXPECT_EQ(v.B_cfgdate, defaults().shownAt);
    EXPECT_EQ(v.B_path, folder() + QStringLiteral("/自动备份数据/"));
    EXPECT_EQ(v.B_retentiondays, "30");
    EXPECT_EQ(v.E_host, "smtp.qq.com");
    EXPECT_EQ(v.E_port, "25");
    EXPECT_EQ(v.F_port, "21");
    EXPECT_EQ(v.F_folder, QStringLiteral("u_DataBackup/27.1/禾朗"));
    EXPECT_EQ(v.B_N_folder, QStringLiteral("u_DataBackup/27.1/禾朗"));
    EXPECT_TRUE(v.E_username.isEmpty() && v.E_password.isEmpty() && v.B_N_code.isEmpty());
    EXPECT_TRUE(form.StoredNextDate.isEmpty());
}

TEST_F(BakCfgModelTest, StoredValuesAndLegacyPlainSecretsAreShown) {
    IniFile ini(config());
    ini.writeString("Bak_Cfg", "B_flag0", "0");
    ini.writeString("Bak_Cfg", "B_cfgdate", "2026-01-02 10:30:00");
    ini.writeString("Bak_Cfg", "B_nextdate1", "2026-12-18 08:00:00");
    // Stored without SecretStore::protect, so the load has to hand back an unprotected secret
    // unchanged, while the FTP password on the next line has to come back unprotected from its
    // stored form.
    ini.writeString("Email_Cfg", "E_password", "plain-old");
    ini.writeString("Ftp_Cfg", "F_password", SecretStore::protect("ftp秘密"));
    ini.writeString("Ftp_Cfg", "F_folder", "kept/x");
    // Not a number, so the load must fall back to 25 instead of showing the stored text.
    ini.writeString("Email_Cfg", "E_port", "abc");
    const BakCfgForm form = LoadBakCfg(config(), defaults());
    EXPECT_FALSE(form.values.B_flag0);
    EXPECT_EQ(form.values.B_cfgdate.time(), QTime(10, 30));
    EXPECT_EQ(form.StoredNextDate, "2026-12-18 08:00:00");
    EXPECT_EQ(form.values.E_password, "plain-old");
    EXPECT_EQ(form.values.F_password, QStringLiteral("ftp秘密"));
    EXPECT_EQ(form.values.F_folder, "kept/x");
    EXPECT_EQ(form.values.E_port, "25");
}

// A text that is no number, or a number below the field's floor, is replaced by the field's
// default; any other number is kept in plain form, so "0587" becomes "587" and "+465" becomes
// "465". The floor need not be the default: Edit8 turns 1 into 21 but keeps 2. 99999999999 does
// not fit a 32-bit int and counts as no number.
TEST(BakCfgNumberRule, CorrectsEachFieldByItsFloor) {
    struct Case {
        BakCfgNumberField field;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {BakCfgNumberField::Edit6, "-3", "0"},
        {BakCfgNumberField::Edit6, "abc", "0"},
        {BakCfgNumberField::Edit6, "0", "0"},
        {BakCfgNumberField::Edit6, "", "0"},
        {BakCfgNumberField::Edit7, "1", "25"},
        {BakCfgNumberField::Edit7, "0", "25"},
        {BakCfgNumberField::Edit7, "", "25"},
        {BakCfgNumberField::Edit7, "0587", "587"},
        {BakCfgNumberField::Edit7, "70000", "70000"},
        {BakCfgNumberField::Edit7, "+465", "465"},
        {BakCfgNumberField::Edit7, "99999999999", "25"},
        {BakCfgNumberField::Edit8, "1", "21"},
        {BakCfgNumberField::Edit8, "2", "2"},
        {BakCfgNumberField::Edit12, "1", "1"},
        {BakCfgNumberField::Edit12, "-5", "1"},
        {BakCfgNumberField::Edit12, "3", "3"},
    };
    for (const Case& c : cases) {
        BakCfgValues v;
        // All four texts get the same input, so one table serves every field; only the one that
        // belongs to c.field is read back.
        v.B_retentiondays = v.E_port = v.F_port = v.B_intervaldays = c.typed;
        CorrectNumberField(v, c.field);
        // The last branch takes whatever is not Edit6, Edit7 or Edit8, so a new enumerator needs
        // its own branch here or its cases would be compared with B_intervaldays.
        const QString got = c.field == BakCfgNumberField::Edit6   ? v.B_retentiondays
                            : c.field == BakCfgNumberField::Edit7 ? v.E_port
                            : c.field == BakCfgNumberField::Edit8 ? v.F_port
                                                                  : v.B_intervaldays;
        EXPECT_EQ(got, c.kept) << int(c.field) << ' ' << c.typed;
    }
}

TEST(BakCfgChecks, StopAtTheFirstFailureInOrder) {
    struct Case {
        const char* name;
        // Turns values that would pass into the case's situation; what it leaves alone keeps the
        // default of BakCfgValues, where B_flag0 is on and the mail, FTP and netdisk flags are
        // off.
        std::function<void(BakCfgValues&)> set;
        const char* message; // empty: passes
        const char* field;
    };
    // One character over the limit: 501 is refused, and the case that takes the left 500 passes.
    // The lambdas below capture it by reference, so it has to outlive the table.
    const QString longPath(501, 'a');
    const Case cases[] = {
        {"empty path", [](BakCfgValues& v) { v.B_path.clear(); },
         "本地备份路径不能为空，请重新选择！", "Edit_OldPath"},
        {"long path", [&](BakCfgValues& v) { v.B_path = longPath; },
         "本地备份路径太长，请重新选择！", "Edit_OldPath"},
        {"500 characters", [&](BakCfgValues& v) { v.B_path = longPath.left(500); }, "", ""},
        {"no exit backup, empty path",
         [](BakCfgValues& v) {
             // With the exit backup off, the path is not checked at all, so an empty one passes.
             v.B_flag0 = false;
             v.B_path.clear();
         },
         "", ""},
        {"mail host and sender empty",
         [](BakCfgValues& v) {
             // The sender is empty as well, yet the refusal must name the host, since the host is
             // checked first.
             v.E_flag = true;
             v.E_host.clear();
         },
         "邮件服务器不能为空，请重新输入！", "Edit1"},
        {"mail receivers",
         [](BakCfgValues& v) {
             v.E_flag = true;
             v.E_host = v.E_username = v.E_password = "x";
         },
         "收件邮箱不能为空，请重新输入！", "Edit4"},
        {"mail unticked, fields empty", [](BakCfgValues& v) { v.E_host.clear(); }, "", ""},
        {"blanks count",
         [](BakCfgValues& v) {
             v.E_flag = true;
             // A single blank counts as filled in: the checks look for empty text and do not trim.
             v.E_host = v.E_username = v.E_password = v.E_rcvname = " ";
         },
         "", ""},
        {"ftp password",
         [](BakCfgValues& v) {
             v.F_flag = true;
             v.F_host = v.F_username = "x";
         },
         "密码不能为空，请重新输入！", "Edit10"},
        {"ftp folder",
         [](BakCfgValues& v) {
             v.F_flag = true;
             v.F_host = v.F_username = v.F_password = "x";
             v.F_folder.clear();
         },
         "ftp存放目录不能为空，请重新输入！", "Edit11"},
        {"netdisk code", [](BakCfgValues& v) { v.B_N_flag = true; }, "授权码不能为空，请重新输入！",
         "Edit13"},
        {"netdisk folder",
         [](BakCfgValues& v) {
             v.B_N_flag = true;
             v.B_N_code = "c";
         },
         "百度网盘存放目录不能为空，请重新输入！", "Edit14"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because both the case's edit and CheckBakCfg change it.
        BakCfgValues v;
        v.B_path = "/bak/";
        c.set(v);
        const auto refusal = CheckBakCfg(v);
        if (QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_FALSE(refusal) << c.name << ' '
                                  << (refusal ? refusal->message.toStdString() : std::string());
        } else {
            // Has to stop the test here, since the lines below dereference the refusal.
            ASSERT_TRUE(refusal) << c.name;
            EXPECT_EQ(refusal->message, QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(refusal->field, c.field) << c.name;
        }
    }
}

TEST(BakCfgChecks, CorrectionsBeforeTheFailureStay) {
    BakCfgValues v;
    v.B_path = "/bak/";
    v.E_flag = true;
    // The empty host is what makes the check fail. The retention days and the mail port are
    // corrected before that point, so their new texts remain in the caller's values after a
    // refusal.
    v.E_host.clear();
    v.E_port = "0";
    v.F_port = "1";
    v.B_retentiondays = "-3";
    ASSERT_TRUE(CheckBakCfg(v));
    EXPECT_EQ(v.E_port, "25");
    EXPECT_EQ(v.B_retentiondays, "0");
    EXPECT_EQ(v.F_port, "1"); // the FTP port's step comes after the mail checks
}

// Every case has the day 16 December, the time 10:30 and an interval of 3 days. With nothing
// stored, the result is that day while 10:30 is still ahead, otherwise the 19th; exactly 10:30
// counts as passed. A stored moment still ahead gives its date but not its time: the 18th at 08:00
// becomes the 18th at 10:30. One that has come gives the 19th, counted from the 16th: a stored
// 10th does not lead to the 13th.
TEST(NextBackupDate, FollowsTheClockAndTheStoredDate) {
    struct Case {
        const char* stored;
        QTime now;
        const char* next;
    };
    const Case cases[] = {
        {"", QTime(9, 0), "2026-12-16 10:30:00"},
        {"", QTime(10, 30), "2026-12-19 10:30:00"},
        {"", QTime(23, 0), "2026-12-19 10:30:00"},
        {"2026-12-18 08:00:00", QTime(9, 0), "2026-12-18 10:30:00"},
        {"2026-12-10 08:00:00", QTime(9, 0), "2026-12-19 10:30:00"},
        // a stored moment that has come moves on, though the time of day is still ahead
        {"2026-12-16 08:00:00", QTime(9, 0), "2026-12-19 10:30:00"},
        {"2026-12-16 08:00:00", QTime(7, 59, 59), "2026-12-16 10:30:00"},
        {"2026-12-16 12:00:00", QTime(11, 0), "2026-12-16 10:30:00"},
        {"2026-12-16 12:00:00", QTime(12, 0), "2026-12-19 10:30:00"},
    };
    const QDate day(2026, 12, 16);
    for (const Case& c : cases)
        EXPECT_EQ(NextBackupDate(c.stored, day, QTime(10, 30), 3, QDateTime(day, c.now)), c.next)
            << c.stored << ' ' << c.now.toString().toStdString();
    // A stored text that is no date throws instead of counting as empty; AFailedSaveWritesNothing
    // relies on this to make a save fail.
    EXPECT_THROW(NextBackupDate("no date", day, QTime(10, 30), 3, QDateTime(day, QTime(9, 0))),
                 std::runtime_error);
}

TEST_F(BakCfgModelTest, SaveWritesEveryKeyWithSecretsProtectedAndReadsBack) {
    BakCfgForm form = LoadBakCfg(config(), defaults());
    form.values.E_password = QStringLiteral("邮箱密码");
    form.values.B_N_code = "code";
    form.values.E_port = "0587";
    // More than a precondition: the check rewrites E_port from "0587" to "587", the text expected
    // in the file further down.
    ASSERT_FALSE(CheckBakCfg(form.values));
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 0));
    ASSERT_EQ(WriteBakCfg(config(), form.values, QString(), now), QString());
    IniFile ini(config());
    EXPECT_TRUE(SecretStore::isProtected(ini.readString("Email_Cfg", "E_password")));
    EXPECT_TRUE(SecretStore::isProtected(ini.readString("Baidu_NetDisk_Cfg", "B_N_code")));
    EXPECT_EQ(ini.readString("Email_Cfg", "E_port"), "587");
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_cfgdate"), "2026-12-16 09:15:00");
    // Nothing was stored and the clock says 09:00, so the configured 09:15 is still ahead and the
    // first backup falls on the same day.
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_nextdate1"), "2026-12-16 09:15:00");
    EXPECT_EQ(ini.readString("Ftp_Cfg", "F_folder"), QStringLiteral("u_DataBackup/27.1/禾朗"));
    // The file holds secrets, so neither the group nor others may read it.
    EXPECT_EQ(QFile(config()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The data module reads the same keys with its own loader, so a change to how a value is
    // written has to suit both readers; here the port arrives as a number and the password
    // unprotected.
    dm_->LoadConfigIni();
    EXPECT_EQ(dm_->E_password, QStringLiteral("邮箱密码"));
    EXPECT_EQ(dm_->E_port, 587);
    const BakCfgForm again = LoadBakCfg(config(), defaults());
    EXPECT_EQ(again.values.E_password, QStringLiteral("邮箱密码"));
    EXPECT_EQ(again.values.B_N_code, "code");
}

TEST_F(BakCfgModelTest, AFailedSaveWritesNothing) {
    IniFile(config()).writeString("Bak_Cfg", "B_flag0", "1");
    const QByteArray before = [&] {
        QFile f(config());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    BakCfgValues v = LoadBakCfg(config(), defaults()).values;
    // Differs from the stored "1", so a save that wrote even its first keys before failing would
    // show in the byte comparison.
    v.B_flag0 = false;
    const QString failure =
        WriteBakCfg(config(), v, "no date", QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("设置失败！详细信息：")))
        << failure.toStdString();
    QFile f(config());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // No working copy may stay beside config.ini after the failure.
    EXPECT_FALSE(QFile::exists(config() + ".saving"));
}

// A config.ini past the settings' bound (here a million keys a tool wrote, after the user's
// own) is not read: the start names it in the error log and goes on with the defaults, the
// backup settings show the defaults, and no write takes its place (a save says why in Chinese,
// the mark of a restart after a restore answers false), so the user's settings stay in the file.
TEST_F(BakCfgModelTest, AConfigurationPastTheBoundIsNamedAndNeverReplaced) {
    QByteArray text = "[Bak_Cfg]\r\nB_path=/srv/备份\r\nB_retentiondays=90\r\n[Tool]\r\n";
    // Each line is 7 bytes plus the digits of its number, 12,888,890 bytes in all, far beyond the
    // 1 MB named in the refusal. The user's keys stand first, so a reader that took only the
    // beginning of the file would still find B_path and fail the checks below.
    for (int i = 0; i < 1000000; ++i)
        text += "key" + QByteArray::number(i) + "=1\r\n";
    {
        QFile f(config());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }
    const QString refusal = QStringLiteral("设置文件超过1 MB，不能读取：") + config();
    // The old data module is destroyed first; assigning the new one directly would construct it
    // while the old one still lives.
    dm_.reset();
    dm_ = std::make_unique<TClt_DM1>();
    EXPECT_TRUE(test::ReadTestErrorLog().contains(refusal)) << test::ReadTestErrorLog().toStdString();
    EXPECT_EQ(dm_->B_path, QString());
    EXPECT_EQ(dm_->B_retentiondays, 30);
    BakCfgForm form = LoadBakCfg(config(), defaults());
    EXPECT_NE(form.values.B_path, QStringLiteral("/srv/备份"));
    form.values.B_path = QStringLiteral("/srv/新备份");
    ASSERT_FALSE(CheckBakCfg(form.values));
    EXPECT_EQ(WriteBakCfg(config(), form.values, QString(),
                          QDateTime(QDate(2026, 12, 16), QTime(9, 0))),
              QStringLiteral("设置失败！详细信息：") + refusal);
    EXPECT_FALSE(MarkRestartAfterRestore(folder()));
    QFile f(config());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two texts of
    // almost 13 MB.
    EXPECT_TRUE(f.readAll() == text) << "the file is as the user had it";
}

// The result starts from the base settings and takes over what the form shows, the port's text
// becoming a number. The appKey is not among the values set here, so it must come through from the
// base unchanged.
TEST(ShownTransferSettings, CarriesTheFieldsNotTheDataModule) {
    TransferSettings base;
    base.mail.host = "old";
    base.netdisk.appKey = "key";
    BakCfgValues v;
    v.E_host = "new";
    v.E_port = "465";
    v.F_folder = "a/b";
    v.B_N_code = "c";
    const TransferSettings s = ShownTransferSettings(base, v);
    EXPECT_EQ(s.mail.host, "new");
    EXPECT_EQ(s.mail.port, 465);
    EXPECT_EQ(s.ftp.folder, "a/b");
    EXPECT_EQ(s.netdisk.code, "c");
    EXPECT_EQ(s.netdisk.appKey, "key");
}

} // namespace
} // namespace arap
