#pragma once
#include "backup/TransferSettings.h"
#include "platform/sys/OwnerOnlyScratch.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace arap {

class TClt_DM1;

/// Who made a backup: its kind text stands in the names and in the log row.
enum class BackupKind { BackupData, ExitBackup };

/// "手动备份" or "退出备份".
QString BackupKindText(BackupKind kind);

/// The backup settings a run reads, copied on the GUI thread when the run is asked for.
struct BackupSettings {
    int B_print0 = 1;
    QString B_path;
    int B_retentiondays = 30;
    int E_flag = 0;
    int F_flag = 0;
    int B_N_flag = 0;
    TransferSettings transfer;

    /// The data module's values as they stand (the saved settings, never unsaved fields).
    static BackupSettings FromDataModule(const TClt_DM1& dm, const QString& companyName);
};

/// One transfer channel: settings, files, mode; returns the failure text, empty on success.
using TransferChannel =
    std::function<QString(const TransferSettings&, const TransferFiles&, int mode)>;

/// The channels a finished backup is sent through, and the pause between two attempts.
struct BackupChannels {
    TransferChannel mail;
    TransferChannel netdisk;
    TransferChannel ftp;
    std::function<void()> pause;
    /// The cloud-disk token a grant of these channels obtained (config.ini holds it already):
    /// the channel's later calls use it, and the run hands it on in its outcome. Empty for
    /// channels that keep no token.
    std::shared_ptr<std::optional<NetdiskToken>> grantedToken;

    /// Mail, cloud disk and FTP as configured; a pause of 10 ms.
    static BackupChannels Standard();
};

/// Steps of a backup run that a test may stop at: "writing" once the first bytes of the archive
/// are in its file, "placing" once the archive is written and read back, before it takes its
/// name. A probe's exception at "writing" stops the write; at "placing" it fails the run.
using BackupStepProbe = std::function<void(const char* step)>;

/// What a backup run is asked to do. The archive path is the operator's choice for a manual
/// backup and is made by the run for an exit backup.
struct BackupRequest {
    BackupKind kind = BackupKind::BackupData;
    QString archivePath;
    /// The operator agreed to replace the file at `archivePath` (a manual backup's question);
    /// otherwise the archive takes a free name when that one is taken by then.
    bool replaceExisting = false;
    QDateTime stamp;
    QString operatorName;
    BackupSettings settings;
    BackupStepProbe probe;
};

/// What a run did.
struct BackupOutcome {
    /// The archive is written and its row is in the backup log.
    bool logged = false;
    /// Empty when logged; else the insert's refusal or the failure in the operator's words
    /// (FailureText).
    QString message;
    QString archivePath;
    /// The name asked for was taken by another file when the archive was done: `archivePath`
    /// is the free name it took instead.
    bool freeName = false;
    /// The last failure text of each channel that failed twice, in the order of the channels.
    QStringList channelFailures;
    /// What stopped the sending, the purge or an exit backup's B_lastdate0 after the row was
    /// written (in the operator's words); empty when nothing did.
    QString laterFailure;
    /// The cloud-disk token the sending obtained, for the data module to hold from now on.
    std::optional<NetdiskToken> netdiskToken;
    /// Each file the run could not copy into its archive, with why (CopyFolder's texts): the
    /// run then failed, as an archive without them would restore less than it was taken from.
    QStringList failedFiles;
};

/// The staging folder "T_Zip" of the program folder. Each backup run and each restore
/// verification stages in a held folder of its own inside it (HeldFolder,
/// platform/sys/HeldFolder.h), so runs of this and of other programs on the folder never mix
/// or remove each other's files.
QString StagingFolder(const QString& programFolder);

/// A text made fit to stand as part of a file name: path separators, "..", control characters
/// and the characters file systems refuse become "_".
QString SafeNamePart(const QString& text);

/// Whether `archivePath` may not take a backup: the business data file (or its log files), a
/// path inside the staging folder, or any live data file of the process by whatever name
/// (platform/sys/LiveDataFiles.h).
bool IsRefusedBackupTarget(const QString& programFolder, const QString& archivePath);

/// "version_operator_kind_yyyyMMddHHmmss" (the operator made safe).
QString BackupStem(const QString& versionText, const QString& operatorName, BackupKind kind,
                   const QDateTime& stamp);

/// The archive name a manual backup proposes: the stem and ".zip".
QString ProposedBackupName(const QString& versionText, const QString& operatorName,
                           const QDateTime& stamp);

/// The name an exit backup's archive asks for: in `B_path` when that folder exists, else in
/// "自动备份数据" of the program folder (unique only to the second of its stamp).
QString ExitBackupArchivePath(const QString& programFolder, const QString& versionText,
                              const BackupRequest& request);

/// Copies the data file of the connection definition `definition` into `target` as one
/// consistent snapshot (SQLite's online backup: what committed transactions hold, whatever
/// workers write meanwhile). Throws std::runtime_error.
void SnapshotDataFile(const QString& definition, const QString& target);

/// A file packed into an archive: its entry name, size and, when known, CRC-32.
struct PackedFile {
    QString entryName;
    qint64 size = 0;
    std::optional<quint32> crc;
};

/// Packs every regular file below `folder` into a new ZIP archive for `archivePath` (Deflate,
/// UTF-8 names with "/" separators, links skipped), written owner-only from its first byte
/// under a scratch name of its own beside it ("<archive>.arap-backup-XXXXXX", an
/// OwnerOnlyScratch held locked while it is written), with `readBack` read back against the CRC
/// of every file as it lay in the folder (CheckArchivedFiles), and only then given its name as
/// `placing` says. Returns the name it took. Throws std::runtime_error.
QString WriteZipArchive(const QString& folder, const QString& archivePath,
                        paths::Placing placing = paths::Placing::Replacing, bool readBack = false,
                        const BackupStepProbe& probe = {});

/// Reads every entry of the archive at `archivePath` back whole, as a restore unpacks it.
/// Throws std::runtime_error unless the archive holds exactly `files`, each stating the packed
/// file's size and CRC and unpacking to that many bytes that pass its CRC.
void CheckArchivedFiles(const QString& archivePath, const QVector<PackedFile>& files);

/// Reads the entry `entryName` of the archive at `archivePath` back whole. Throws
/// std::runtime_error when the archive cannot be opened, lacks the entry, or the entry does
/// not unpack to `size` bytes that pass its CRC.
void CheckArchivedFile(const QString& archivePath, const QString& entryName, qint64 size);

/// Sends the archive through every channel the settings switch on (mail, cloud disk, FTP, in
/// that order), each tried once more after a pause when it fails. Returns the last failure
/// text of each channel that failed. Nothing is sent when the archive is missing.
QStringList DistributeBackup(const QString& archivePath, const BackupSettings& settings,
                             const BackupChannels& channels);

/// Whether `fileName` is a name a backup run gives its archive: BackupStem, "_<n>" when the
/// stamp's name was taken, and ".zip".
bool IsBackupArchiveName(const QString& fileName);

/// Whether `fileName` is the scratch file of an archive that WriteZipArchive writes, whatever
/// the archive is called.
bool IsArchiveScratchName(const QString& fileName);

/// Notes `folder` among the folders backup runs write into (xt_bakfolder), before a run writes
/// there: its name as the file system gives it (links resolved) and which folder that is (its
/// device and inode, and its birth time where the file system gives one). Throws db::DbError.
void NoteBackupFolder(const QString& folder);

/// Which folder a noted folder was when a run noted it.
struct FolderIdentity {
    qint64 device = 0;
    qint64 inode = 0;
    /// Nanoseconds since 1970-01-01 UTC; none where the file system gives no birth time, or the
    /// folder was noted before birth times were.
    std::optional<qint64> birth;
};

/// A folder the clean-up of stopped runs walks: one of BackupFolders, where runs write now, or
/// one noted in xt_bakfolder, with its identity when the row keeps one.
struct BackupWriteFolder {
    QString path;
    std::optional<FolderIdentity> identity;
    bool noted = false;
};

/// The folders the clean-up of stopped runs walks: BackupFolders and every folder noted.
/// Throws db::DbError.
QVector<BackupWriteFolder> BackupWriteFolders(const QString& programFolder,
                                              const BackupSettings& settings);

/// Removes from `folders` the scratch files of archives whose runs stopped before their end (a
/// killed program): files named as WriteZipArchive names them (or as earlier versions named
/// those of backup names), empty or begun as a ZIP archive, untouched for an hour and held by
/// no run (their lock is taken first). Links and other files stay. The clean-up never follows
/// a link: a noted folder is walked only while its name leads, through no link, to the folder
/// it noted (its device and inode, when noted with them, and its birth time when both the note
/// and the file system have one: a folder made again under the name may have the old one's
/// inode); one that is now a link, or another folder or none, is skipped and its row removed.
/// Nothing outside the folders is opened.
void RemoveStoppedArchiveWrites(const QVector<BackupWriteFolder>& folders);

/// The folders backup runs write into on their own: the configured `B_path` (when set) and
/// "自动备份数据" of the program folder.
QStringList BackupFolders(const QString& programFolder, const BackupSettings& settings);

/// Deletes the log rows older than `retentionDays` calendar days before `today` (0 or less:
/// nothing) in one transaction, oldest first, and after the commit their archives that are
/// regular files named as a backup run names them (IsBackupArchiveName) and lie directly in
/// one of `backupFolders`: a row naming any other file (a link, a folder, a file of the
/// operator's) deletes nothing. Failures are logged under "L_10000" and not raised.
void PurgeExpiredBackups(int retentionDays, const QDate& today, const QStringList& backupFolders);

/// The backup run of both kinds on a worker: snapshot of the data file (and the print
/// templates when B_print0 is 1) staged in a held folder of its own in the staging folder, the
/// archive's folder noted and what stopped runs left in every noted folder removed
/// (RemoveStoppedArchiveWrites), zipped and read back (WriteZipArchive) onto a name no other run
/// writes (a free one when the
/// asked name is taken, unless the operator agreed to replace it), the log row inserted;
/// the held folder removed; then, only when the row was written, the distribution and the
/// purge, and for an exit backup [Bak_Cfg] B_lastdate0. Any failure before the row fails the
/// run (logged "S_10000", no archive left behind), a template file it cannot read or copy too
/// (each named in `failedFiles`); one after it is logged "S_10000" too and kept in
/// `laterFailure`.
BackupOutcome RunBackup(const BackupRequest& request,
                        const BackupChannels& channels = BackupChannels::Standard());

/// The manual backup's message: "备份成功！" (with the free name the archive took, when it took
/// one), each failed channel's text and what stopped the steps after the row each on a line
/// below, or "备份失败！" with each file it could not copy on a line below.
QString BackupResultText(const BackupOutcome& outcome);

} // namespace arap
