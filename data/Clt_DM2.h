#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace arap {
namespace db {
class Connection;
}

/// The shared data module: the named connection definitions of the three data files, the
/// backup and transfer settings of config.ini, the cloud-disk application credentials and the
/// grid font sizes. One instance (`Clt_DM1`) lives from start-up to exit.
class TClt_DM1 {
public:
    /// Runs the construction steps: font sizes, updater path, removal of a left-over updater,
    /// emptying of the work folders, update addresses, connection definitions, config.ini.
    /// Failures of the connection set-up or of reading config.ini propagate.
    TClt_DM1();
    ~TClt_DM1();

    /// Replaces every connection definition with the three of the program's data files, and
    /// holds one idle connection to the business data file (see `ReleaseConnections`).
    void InitConnectionPool();
    /// Closes the idle connection and every idle pooled connection, so that the data file's
    /// write-ahead log is checkpointed into it (before the file is copied, compacted or
    /// replaced, and at exit; a checkpoint the checkpoint thread runs on it ends first,
    /// WalCheckpoints.h). Nothing is measured as they close (no PRAGMA optimize): the
    /// planner statistics stay the program's, which every start puts back where a measure
    /// replaced them (ApplyUpgradeScripts).
    void ReleaseConnections();
    /// Reads [Bak_Cfg], [Email_Cfg], [Baidu_NetDisk_Cfg] and [Ftp_Cfg] of config.ini, and
    /// advances [Bak_Cfg] B_nextdate1 when it has passed.
    void LoadConfigIni();

    // [Bak_Cfg]
    int B_flag0 = 0, B_flag1 = 0, B_flag2 = 0, B_print0 = 0, B_intervaldays = 0,
        B_retentiondays = 0;
    QString B_cfgdate, B_path, B_nextdate1;
    QString BakCfgTime;
    // [Email_Cfg]
    int E_flag = 0, E_port = 0;
    QString E_host, E_username, E_password, E_rcvname;
    // [Ftp_Cfg]
    int F_flag = 0, F_port = 0;
    QString F_host, F_username, F_password, F_folder;
    // [Baidu_NetDisk_Cfg]
    int B_N_flag = 0, B_N_expires_in = 0;
    QString B_N_username, B_N_password, B_N_code, B_N_folder, B_N_access_token, B_N_refresh_token,
        B_N_date_token;

    // Cloud-disk application credentials: settings of the installation.
    QString NetdiskAppId, NetdiskAppKey, NetdiskSecretKey;

    QStringList BackupFileList;
    int GridTitleFontSize = 9;
    int GridDataFontSize = 9;

    /// Work folders under the program folder that start-up empties of everything but the held
    /// folders (platform/sys/HeldFolder.h) that a live run still holds.
    static const QStringList& WorkFolders();
    QString ConfigPath() const;

private:
    // While any connection to a WAL database is open, closing another one does not checkpoint
    // the log; without it every save would pay for a checkpoint as its connection closes.
    std::unique_ptr<db::Connection> idleConnection_;
};

/// The one data module; null before start-up creates it.
inline TClt_DM1* Clt_DM1 = nullptr;

} // namespace arap
