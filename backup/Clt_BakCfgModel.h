#pragma once
#include "backup/TransferSettings.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace arap {

/// The 24 keys of the backup settings window as its fields hold them: numbers as the texts
/// typed, secrets as plain texts.
struct BakCfgValues {
    // [Bak_Cfg]
    bool B_flag0 = true, B_flag1 = false, B_flag2 = false, B_print0 = true;
    QString B_intervaldays = QStringLiteral("1");
    QDateTime B_cfgdate;
    QString B_path;
    QString B_retentiondays = QStringLiteral("30");
    // [Email_Cfg]
    bool E_flag = false;
    QString E_host, E_port = QStringLiteral("25"), E_username, E_password, E_rcvname;
    // [Ftp_Cfg]
    bool F_flag = false;
    QString F_host, F_port = QStringLiteral("21"), F_username, F_password, F_folder;
    // [Baidu_NetDisk_Cfg]
    bool B_N_flag = false;
    QString B_N_code, B_N_folder;
};

/// What the window shows and keeps: the values and `B_nextdate1` as it was read.
struct BakCfgForm {
    BakCfgValues values;
    QString StoredNextDate;
};

/// What the loading puts in place of missing keys besides the fixed defaults.
struct BakCfgDefaults {
    QString programFolder;
    QString companyName;
    QString versionText;
    /// The mail server shown when `E_host` is missing.
    QString mailHost = QStringLiteral("smtp.qq.com");
    /// The moment the window is shown: `B_cfgdate` when missing or unreadable.
    QDateTime shownAt;
};

/// A failed save check: its message and the objectName of the field that takes the focus.
struct BakCfgRefusal {
    QString message;
    QString field;
};

/// Reads the window's keys from `configPath` (a missing file gives every default), secrets
/// turned back into texts (a plain legacy value stands as it is), the empty local and remote
/// folders replaced by their defaults.
BakCfgForm LoadBakCfg(const QString& configPath, const BakCfgDefaults& defaults);

/// The default remote folder of the FTP server and the cloud disk.
QString DefaultRemoteFolder(const QString& versionText, const QString& companyName);

/// The number rule of a number field: a text that is no 32-bit whole number, or a number below
/// `lowestKept`, becomes `defaultText`; the result is written back in plain decimal.
QString ApplyNumberRule(const QString& text, int lowestKept, const QString& defaultText);

/// The number fields and their rules, by objectName.
enum class BakCfgNumberField { Edit12, Edit6, Edit7, Edit8 };
/// Applies the number rule of `field` to its value in `values`.
void CorrectNumberField(BakCfgValues& values, BakCfgNumberField field);

/// The channels the window verifies.
enum class BakCfgChannel { Mail, Ftp, Netdisk };

/// The required texts of one channel, in their order: the first empty one, or nothing.
std::optional<BakCfgRefusal> CheckChannelFields(const BakCfgValues& values, BakCfgChannel channel);
/// The question asked before a channel is verified.
QString VerifyQuestion(BakCfgChannel channel);

/// The save checks in their order; corrections made before a failed check stay in `values`.
/// Nothing when the values may be written.
std::optional<BakCfgRefusal> CheckBakCfg(BakCfgValues& values);

/// The next moment a timed backup falls due: the stored moment's day (or the day of the save
/// when none is stored) at `timeOfDay`, moved to `intervalDays` after the day of the save once
/// `now` has reached it. Throws std::runtime_error when `storedNextDate` is no date and time.
QString NextBackupDate(const QString& storedNextDate, const QDate& saveDay, const QTime& timeOfDay,
                       int intervalDays, const QDateTime& now);

/// Writes the 24 keys into `configPath`, computed first (next date, protected secrets) and then
/// written in one turn of the file with one rename (IniFile::writeStrings), so a failure leaves
/// the file as it was, other keys that other programs write meanwhile stay, and a save that
/// answers success is what the file holds. Returns "设置失败！详细信息：" and the failure's
/// message, or the empty text.
QString WriteBakCfg(const QString& configPath, const BakCfgValues& values,
                    const QString& storedNextDate, const QDateTime& now);

/// `base` with the mail, FTP and cloud-disk values the window shows, saved or not.
TransferSettings ShownTransferSettings(TransferSettings base, const BakCfgValues& values);

/// Verifies one channel with the values shown: the channel's failure text, or "验证成功！".
/// A token the cloud disk grants is stored in config.ini by the channel itself; nothing else
/// changes the data module.
QString VerifyChannel(BakCfgChannel channel, const TransferSettings& shown);

} // namespace arap
