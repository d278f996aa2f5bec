/*
 * Holds the rules behind the backup settings, free of widgets. LoadBakCfg turns config.ini into a
 * BakCfgForm with defaults filled in; CheckBakCfg corrects and checks the values edited since;
 * WriteBakCfg works out the next backup date and stores everything through keysOf. For a
 * verification, ShownTransferSettings lays the values over the transfer settings and VerifyChannel
 * tries them. Refusals and failures come back as values or texts, so the caller decides how to
 * show them.
 */
#include "backup/Clt_BakCfgModel.h"

#include "backup/BackupMail.h"
#include "backup/FtpTransfer.h"
#include "backup/NetdiskUpload.h"
#include "platform/db/AccessFunctions.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"

#include <stdexcept>

namespace arap {

namespace {

// The section names are shared by LoadBakCfg and keysOf. The key names are written out in both,
// and a key changed in one alone would no longer be read back.
const QString kBak = QStringLiteral("Bak_Cfg");
const QString kMail = QStringLiteral("Email_Cfg");
const QString kFtp = QStringLiteral("Ftp_Cfg");
const QString kNetdisk = QStringLiteral("Baidu_NetDisk_Cfg");
const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Ignores whether the text was a number, so it relies on CorrectNumberField having run. A passed
// CheckBakCfg guarantees that for all four number fields.
int settingNumber(const QString& text) {
    int v = 0;
    IniFile::parseInteger(text, &v);
    return v;
}

// A number below lowestKept, or a text that is no number, is replaced by defaultText, which must
// itself be a number.
struct NumberRule {
    QString BakCfgValues::*member;
    int lowestKept;
    const char* defaultText;
};

// The lowest kept value need not equal the default: for the interval, 0 and 1 both end as 1 and 2
// is the first value kept as typed. For the retention days 0 is allowed, and -5 becomes 0.
NumberRule ruleOf(BakCfgNumberField field) {
    switch (field) {
    case BakCfgNumberField::Edit12:
        return {&BakCfgValues::B_intervaldays, 2, "1"};
    case BakCfgNumberField::Edit6:
        return {&BakCfgValues::B_retentiondays, 0, "0"};
    case BakCfgNumberField::Edit7:
        return {&BakCfgValues::E_port, 2, "25"};
    case BakCfgNumberField::Edit8:
        return {&BakCfgValues::F_port, 2, "21"};
    }
    throw std::logic_error("unknown number field");
}

/// A required text of a ticked part: its field's objectName and message.
struct Required {
    QString BakCfgValues::*member;
    const char* field;
    const char* message;
};

// Stops at the first empty member, so the order of the list decides which field is named when
// several are empty. Blanks are not trimmed: a text of spaces counts as filled.
std::optional<BakCfgRefusal> firstEmpty(const BakCfgValues& v,
                                        std::initializer_list<Required> list) {
    for (const Required& r : list)
        if (v.*r.member == QString())
            return BakCfgRefusal{QString::fromUtf8(r.message), QString::fromLatin1(r.field)};
    return std::nullopt;
}

// Lists every key that a save writes. Numbers pass through settingNumber, so they are stored in
// plain form, and the two passwords and the cloud-disk code go through SecretStore::protect, which
// LoadBakCfg undoes on reading.
QList<IniEntry> keysOf(const BakCfgValues& v, const QString& nextDate) {
    return {
        {kBak, "B_flag0", flagText(v.B_flag0)},
        {kBak, "B_flag1", flagText(v.B_flag1)},
        {kBak, "B_flag2", flagText(v.B_flag2)},
        {kBak, "B_print0", flagText(v.B_print0)},
        {kBak, "B_intervaldays", QString::number(settingNumber(v.B_intervaldays))},
        {kBak, "B_cfgdate", v.B_cfgdate.toString(kStamp)},
        {kBak, "B_path", v.B_path},
        {kBak, "B_retentiondays", QString::number(settingNumber(v.B_retentiondays))},
        {kBak, "B_nextdate1", nextDate},
        {kMail, "E_flag", flagText(v.E_flag)},
        {kMail, "E_host", v.E_host},
        {kMail, "E_port", QString::number(settingNumber(v.E_port))},
        {kMail, "E_username", v.E_username},
        {kMail, "E_password", SecretStore::protect(v.E_password)},
        {kMail, "E_rcvname", v.E_rcvname},
        {kFtp, "F_flag", flagText(v.F_flag)},
        {kFtp, "F_host", v.F_host},
        {kFtp, "F_port", QString::number(settingNumber(v.F_port))},
        {kFtp, "F_username", v.F_username},
        {kFtp, "F_password", SecretStore::protect(v.F_password)},
        {kFtp, "F_folder", v.F_folder},
        {kNetdisk, "B_N_flag", flagText(v.B_N_flag)},
        {kNetdisk, "B_N_code", SecretStore::protect(v.B_N_code)},
        {kNetdisk, "B_N_folder", v.B_N_folder},
    };
}

} // namespace

// With version text V1 and company ABC this gives u_DataBackup/V1/ABC, without a slash at the end.
QString DefaultRemoteFolder(const QString& versionText, const QString& companyName) {
    return QStringLiteral("u_DataBackup/") + versionText + '/' + companyName;
}

BakCfgForm LoadBakCfg(const QString& configPath, const BakCfgDefaults& d) {
    const IniFile ini = IniFile::Load(configPath);
    // Any number other than 0 counts as on; a save then writes it back as 1.
    auto flag = [&ini](const QString& s, const char* key, int def) {
        return ini.readInteger(s, key, def) != 0;
    };
    // Reads as an integer and returns text, because the form edits numbers in text fields.
    auto number = [&ini](const QString& s, const char* key, int def) {
        return QString::number(ini.readInteger(s, key, def));
    };
    auto secret = [&ini](const QString& s, const char* key) {
        return SecretStore::unprotect(ini.readString(s, key));
    };
    BakCfgForm form;
    BakCfgValues& v = form.values;
    v.B_flag0 = flag(kBak, "B_flag0", 1);
    v.B_flag1 = flag(kBak, "B_flag1", 0);
    v.B_flag2 = flag(kBak, "B_flag2", 0);
    v.B_print0 = flag(kBak, "B_print0", 1);
    v.B_intervaldays = number(kBak, "B_intervaldays", 1);
    v.B_cfgdate = db::parseStoredDateTime(ini.readString(kBak, "B_cfgdate"));
    // Covers a missing stamp as well as one that cannot be parsed, so the time field always gets a
    // valid value.
    if (!v.B_cfgdate.isValid())
        v.B_cfgdate = d.shownAt;
    v.B_path = ini.readString(kBak, "B_path");
    v.B_retentiondays = number(kBak, "B_retentiondays", 30);
    form.StoredNextDate = ini.readString(kBak, "B_nextdate1");
    v.E_flag = flag(kMail, "E_flag", 0);
    v.E_host = ini.readString(kMail, "E_host", d.mailHost);
    v.E_port = number(kMail, "E_port", 25);
    v.E_username = ini.readString(kMail, "E_username");
    v.E_password = secret(kMail, "E_password");
    v.E_rcvname = ini.readString(kMail, "E_rcvname");
    v.F_flag = flag(kFtp, "F_flag", 0);
    v.F_host = ini.readString(kFtp, "F_host");
    v.F_port = number(kFtp, "F_port", 21);
    v.F_username = ini.readString(kFtp, "F_username");
    v.F_password = secret(kFtp, "F_password");
    v.F_folder = ini.readString(kFtp, "F_folder");
    v.B_N_flag = flag(kNetdisk, "B_N_flag", 0);
    v.B_N_code = secret(kNetdisk, "B_N_code");
    v.B_N_folder = ini.readString(kNetdisk, "B_N_folder");
    // Tested after reading rather than passed as a read default, so that a key which is present
    // but blank also gets the default folder. The two remote folders below are treated alike.
    if (v.B_path.isEmpty())
        v.B_path = d.programFolder + QStringLiteral("/自动备份数据/");
    const QString remote = DefaultRemoteFolder(d.versionText, d.companyName);
    if (v.F_folder.isEmpty())
        v.F_folder = remote;
    if (v.B_N_folder.isEmpty())
        v.B_N_folder = remote;
    return form;
}

// With lowest 2 and default 25, the text 1 is parsed but too low and gives 25, an unreadable text
// gives 25 as well, and 2 stays 2. The result is always rebuilt from the number, so a kept text
// loses any odd spelling.
QString ApplyNumberRule(const QString& text, int lowestKept, const QString& defaultText) {
    int n = 0;
    if (!IniFile::parseInteger(text, &n) || n < lowestKept)
        IniFile::parseInteger(defaultText, &n);
    return QString::number(n);
}

// Changes the member in place through its reference; the other members are left alone.
void CorrectNumberField(BakCfgValues& values, BakCfgNumberField field) {
    const NumberRule rule = ruleOf(field);
    QString& text = values.*rule.member;
    text = ApplyNumberRule(text, rule.lowestKept, QString::fromLatin1(rule.defaultText));
}

// Does not look at the channel's flag: a save calls it for ticked channels only, a verification
// for the channel whose button was pressed. Ports are not in the lists because the number rules
// have already given them a value.
std::optional<BakCfgRefusal> CheckChannelFields(const BakCfgValues& v, BakCfgChannel channel) {
    switch (channel) {
    case BakCfgChannel::Mail:
        return firstEmpty(
            v, {{&BakCfgValues::E_host, "Edit1", "邮件服务器不能为空，请重新输入！"},
                {&BakCfgValues::E_username, "Edit2", "发件邮箱不能为空，请重新输入！"},
                {&BakCfgValues::E_password, "Edit3", "授权码/密码不能为空，请重新输入！"},
                {&BakCfgValues::E_rcvname, "Edit4", "收件邮箱不能为空，请重新输入！"}});
    case BakCfgChannel::Ftp:
        return firstEmpty(
            v, {{&BakCfgValues::F_host, "Edit5", "ftp服务器不能为空，请重新输入！"},
                {&BakCfgValues::F_username, "Edit9", "用户名不能为空，请重新输入！"},
                {&BakCfgValues::F_password, "Edit10", "密码不能为空，请重新输入！"},
                {&BakCfgValues::F_folder, "Edit11", "ftp存放目录不能为空，请重新输入！"}});
    case BakCfgChannel::Netdisk:
        return firstEmpty(
            v, {{&BakCfgValues::B_N_code, "Edit13", "授权码不能为空，请重新输入！"},
                {&BakCfgValues::B_N_folder, "Edit14", "百度网盘存放目录不能为空，请重新输入！"}});
    }
    return std::nullopt;
}

QString VerifyQuestion(BakCfgChannel channel) {
    switch (channel) {
    case BakCfgChannel::Mail:
        return QStringLiteral("是否确定验证发件邮箱？");
    case BakCfgChannel::Ftp:
        return QStringLiteral("是否确定验证ftp服务器？");
    case BakCfgChannel::Netdisk:
        return QStringLiteral("是否确定验证百度网盘？");
    }
    return {};
}

// Goes through the form from top to bottom, correcting numbers on the way, and returns at the
// first refusal. Numbers further down are then not corrected yet: a missing mail server leaves the
// ftp port as typed. Only an empty result means that all four numbers are in order.
std::optional<BakCfgRefusal> CheckBakCfg(BakCfgValues& v) {
    CorrectNumberField(v, BakCfgNumberField::Edit12);
    // The local path matters only when some kind of backup is switched on; otherwise it may stay
    // empty.
    if (v.B_flag0 || v.B_flag1 || v.B_flag2) {
        const QString field = QStringLiteral("Edit_OldPath");
        if (v.B_path.isEmpty())
            return BakCfgRefusal{QStringLiteral("本地备份路径不能为空，请重新选择！"), field};
        if (v.B_path.size() >= 501)
            return BakCfgRefusal{QStringLiteral("本地备份路径太长，请重新选择！"), field};
    }
    CorrectNumberField(v, BakCfgNumberField::Edit6);
    CorrectNumberField(v, BakCfgNumberField::Edit7);
    if (v.E_flag)
        if (auto refusal = CheckChannelFields(v, BakCfgChannel::Mail))
            return refusal;
    CorrectNumberField(v, BakCfgNumberField::Edit8);
    if (v.F_flag)
        if (auto refusal = CheckChannelFields(v, BakCfgChannel::Ftp))
            return refusal;
    if (v.B_N_flag)
        if (auto refusal = CheckChannelFields(v, BakCfgChannel::Netdisk))
            return refusal;
    return std::nullopt;
}

// Example with an interval of 1 day, a stored moment on the 10th at 08:00 and a new time of 23:00.
// A save on the 10th at 09:00 is past the due moment and gives the 11th at 23:00; a save at 07:00
// keeps the stored day and gives the 10th at 23:00. With nothing stored, the due moment is the
// save day at the new time.
QString NextBackupDate(const QString& storedNextDate, const QDate& saveDay, const QTime& timeOfDay,
                       int intervalDays, const QDateTime& now) {
    const QString time = timeOfDay.toString(QStringLiteral("HH:mm:ss"));
    // The moment due is the stored one as it stands, its own time of day included: once it
    // has come, the next backup is a whole interval after the save, even where the new time
    // of day would still lie ahead on the stored day.
    QDateTime due(saveDay, timeOfDay);
    if (!storedNextDate.isEmpty()) {
        due = db::parseStoredDateTime(storedNextDate);
        // An unreadable stored date is an error and not treated as absent. WriteBakCfg catches it
        // and turns it into its failure text.
        if (!due.isValid())
            throw std::runtime_error(
                ("'" + storedNextDate + "' is not a valid date and time").toStdString());
    }
    const QDate day = now >= due ? saveDay.addDays(intervalDays) : due.date();
    return day.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time;
}

// Returns an empty text on success and a message otherwise. Standard exceptions end here, so the
// worker that runs it has only a text to pass on.
QString WriteBakCfg(const QString& configPath, const BakCfgValues& values,
                    const QString& storedNextDate, const QDateTime& now) {
    try {
        // Worked out before the file is opened for writing, so a bad stored date leaves all
        // settings as they were.
        const QString next = NextBackupDate(storedNextDate, now.date(), values.B_cfgdate.time(),
                                            settingNumber(values.B_intervaldays), now);
        // The settings hold the transfer secrets: the file stays owner-only from the first
        // byte. The keys go in one turn and one replacement, so a one-key write of another
        // program (an exit backup's date) neither falls between them nor takes them back.
        IniFile ini(configPath);
        if (!ini.writeStrings(keysOf(values, next)))
            throw std::runtime_error(ini.writeFailure().toStdString());
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral("设置失败！详细信息：") + QString::fromUtf8(e.what());
    }
}

// Works on its own copy of `base` and replaces only the fields the form shows. Everything else,
// such as the cloud-disk token, stays as the data module had it.
TransferSettings ShownTransferSettings(TransferSettings base, const BakCfgValues& v) {
    base.mail.host = v.E_host;
    base.mail.port = settingNumber(v.E_port);
    base.mail.username = v.E_username;
    base.mail.password = v.E_password;
    base.mail.receivers = v.E_rcvname;
    base.ftp.host = v.F_host;
    base.ftp.port = settingNumber(v.F_port);
    base.ftp.username = v.F_username;
    base.ftp.password = v.F_password;
    base.ftp.folder = v.F_folder;
    base.netdisk.code = v.B_N_code;
    base.netdisk.folder = v.B_N_folder;
    return base;
}

// Runs on a worker and reaches the channel through the settings passed in, so it needs neither the
// form nor the data module.
QString VerifyChannel(BakCfgChannel channel, const TransferSettings& shown) {
    QString failure;
    switch (channel) {
    case BakCfgChannel::Mail:
        failure = SendBackupMail(shown, {}, 0);
        break;
    case BakCfgChannel::Ftp:
        failure = FtpVerifyAndUpload(shown, {}, 0);
        break;
    case BakCfgChannel::Netdisk: {
        // Without a token the channel exchanges the code shown for a new one.
        TransferSettings fresh = shown;
        // Cleared in a copy, as the caller's settings are const. With an old token kept, the code
        // typed in the form would not be put to the test.
        fresh.netdisk.token = NetdiskToken{};
        failure = NetdiskVerifyAndUpload(fresh, {}, 0);
        break;
    }
    }
    // The channel functions report success as an empty text, which is replaced here so that the
    // user always gets a message.
    return failure.isEmpty() ? QStringLiteral("验证成功！") : failure;
}

} // namespace arap
