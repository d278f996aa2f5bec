#include "data/Clt_DM2.h"

#include "data/ErrorLog.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "data/WorkCopies.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "platform/sys/Clock.h"
#include "platform/sys/HeldFolder.h"

#include <QFile>
#include <QFileInfo>

namespace arap {

namespace {
const QString kBak = QStringLiteral("Bak_Cfg");
const QString kMail = QStringLiteral("Email_Cfg");
const QString kNetdisk = QStringLiteral("Baidu_NetDisk_Cfg");
const QString kFtp = QStringLiteral("Ftp_Cfg");
const QString kOther = QStringLiteral("Other");
const QString kDefaultSite = QStringLiteral("https://www.example.com");
} // namespace

const QStringList& TClt_DM1::WorkFolders() {
    static const QStringList folders{"T_Zip", "T_Img", "T_Video", "T_Paste", "T_Act", "T_Camera"};
    return folders;
}

QString TClt_DM1::ConfigPath() const {
    return ProgramFolder + "/config.ini";
}

TClt_DM1::TClt_DM1() {
    Clt_DM1 = this;
    GridTitleFontSize = 9;
    GridDataFontSize = 9;
    UpdateIdle = true;
    UpdaterPath = ProgramFolder + "/arap-upgrader";
    try {
        if (QFileInfo::exists(UpdaterPath))
            QFile::remove(UpdaterPath);
        // Copies a stopped restore or compaction left beside the data file, unless another
        // program on the folder may still be writing them.
        RemoveStoppedWorkCopies(ProgramFolder + '/' + DataFileName());
        for (const QString& name : WorkFolders()) {
            const QString folder = ProgramFolder + '/' + name;
            if (!QFileInfo(folder).isDir())
                continue;
            // Backups and restores of other programs on the folder stage in held folders of
            // their own (T_Zip): only what nobody holds any more goes.
            HeldFolder::RemoveUnheld(folder);
            EmptyFolder(folder, &HeldFolder::IsHeldFolderName);
        }
    } catch (...) {
        // Left-overs of an earlier run never keep the program from starting.
    }
    UpdateBuildNumber = 33;
    const IniFile ini(ConfigPath());
    // A settings file that cannot be read leaves every setting at its default and takes no
    // write; it is named in the log once a start, so its settings are not lost unseen.
    if (const QString refusal = ini.refusal(); !refusal.isEmpty())
        WriteErrorLog(QStringLiteral("Ini_10000"), refusal, -1, -1);
    OfficialSiteAddress = ini.readString(kOther, QStringLiteral("siteaddress"), kDefaultSite);
    const QString soft = OfficialSiteAddress + "/down/upload/soft/";
    // The updater is a program of this platform; the version file is the same for every one.
    UpdateDownloadAddress = soft + "linux-x86_64/" + VersionText() + "/c/cltupdate";
    UpdateInfoAddress = soft + "x86/" + VersionText() + "/c/clt.ini";
    try {
        InitConnectionPool();
        BackupFileList.clear();
        LoadConfigIni();
    } catch (...) {
        Clt_DM1 = nullptr;
        throw;
    }
    NetdiskAppId = ini.readString(kNetdisk, QStringLiteral("B_N_appid"));
    NetdiskAppKey = ini.readString(kNetdisk, QStringLiteral("B_N_appkey"));
    NetdiskSecretKey =
        SecretStore::unprotect(ini.readString(kNetdisk, QStringLiteral("B_N_secretkey")));
}

TClt_DM1::~TClt_DM1() {
    ReleaseConnections();
    if (Clt_DM1 == this)
        Clt_DM1 = nullptr;
}

void TClt_DM1::InitConnectionPool() {
    ReleaseConnections();
    db::ConnectionDefs::clear();
    db::ConnectionDefs::add(PoolDataDef, ProgramFolder + '/' + DataFileName());
    db::ConnectionDefs::add(PoolGridDef, ProgramFolder + '/' + GridFileName());
    db::ConnectionDefs::add(PoolUpdateDef, ProgramFolder + '/' + UpdateFileName());
    try {
        idleConnection_ = std::make_unique<db::Connection>(PoolDataDef);
    } catch (const db::DbError&) {
        // A data file that cannot be opened is reported by the start-up's test connection.
    }
}

void TClt_DM1::ReleaseConnections() {
    idleConnection_.reset();
    db::ConnectionDefs::releaseIdle();
}

void TClt_DM1::LoadConfigIni() {
    // One reading for all the keys: a long line would otherwise be read and decoded per key.
    IniFile ini = IniFile::Load(ConfigPath());
    B_flag0 = ini.readInteger(kBak, "B_flag0", 1);
    B_flag1 = ini.readInteger(kBak, "B_flag1", 0);
    B_flag2 = ini.readInteger(kBak, "B_flag2", 0);
    B_print0 = ini.readInteger(kBak, "B_print0", 1);
    B_intervaldays = ini.readInteger(kBak, "B_intervaldays", 1);
    B_cfgdate = ini.readString(kBak, "B_cfgdate");
    B_path = ini.readString(kBak, "B_path");
    B_retentiondays = ini.readInteger(kBak, "B_retentiondays", 30);
    B_nextdate1 = ini.readString(kBak, "B_nextdate1");

    // Advance the next timed backup; a date that does not parse ends this step quietly.
    if (!B_cfgdate.isEmpty()) {
        const QDateTime cfg = db::parseStoredDateTime(B_cfgdate);
        if (cfg.isValid()) {
            BakCfgTime = cfg.time().toString("HH:mm:ss");
            const QDate today = Clock::today();
            if (B_nextdate1.isEmpty())
                B_nextdate1 = today.toString("yyyy-MM-dd") + ' ' + BakCfgTime;
            const QDateTime next = db::parseStoredDateTime(B_nextdate1);
            if (next.isValid() && Clock::now() > next) {
                B_nextdate1 =
                    today.addDays(B_intervaldays).toString("yyyy-MM-dd") + ' ' + BakCfgTime;
                ini.writeString(kBak, "B_nextdate1", B_nextdate1);
            }
        }
    }

    auto secret = [&ini](const QString& section, const char* key) {
        return SecretStore::unprotect(ini.readString(section, key));
    };
    E_flag = ini.readInteger(kMail, "E_flag", 0);
    E_host = ini.readString(kMail, "E_host");
    E_port = ini.readInteger(kMail, "E_port", 25);
    E_username = ini.readString(kMail, "E_username");
    E_password = secret(kMail, "E_password");
    E_rcvname = ini.readString(kMail, "E_rcvname");

    B_N_flag = ini.readInteger(kNetdisk, "B_N_flag", 0);
    B_N_username = secret(kNetdisk, "B_N_username");
    B_N_password = secret(kNetdisk, "B_N_password");
    B_N_code = secret(kNetdisk, "B_N_code");
    B_N_folder = ini.readString(kNetdisk, "B_N_folder");
    B_N_access_token = secret(kNetdisk, "B_N_access_token");
    B_N_refresh_token = secret(kNetdisk, "B_N_refresh_token");
    B_N_expires_in = ini.readInteger(kNetdisk, "B_N_expires_in", 0);
    B_N_date_token = ini.readString(kNetdisk, "B_N_date_token");

    F_flag = ini.readInteger(kFtp, "F_flag", 0);
    F_host = ini.readString(kFtp, "F_host");
    F_port = ini.readInteger(kFtp, "F_port", 21);
    F_username = ini.readString(kFtp, "F_username");
    F_password = secret(kFtp, "F_password");
    F_folder = ini.readString(kFtp, "F_folder");
}

} // namespace arap
