#include "backup/BackupRun.h"

#include "app/DuplicateCheckedInsert.h"
#include "app/ErrorLog.h"
#include "app/FolderHelpers.h"
#include "app/Globals.h"
#include "backup/BackupMail.h"
#include "backup/FtpTransfer.h"
#include "backup/NetdiskUpload.h"
#include "data/Clt_DM2.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/HeldFolder.h"
#include "platform/sys/Paths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <optional>

#include <sqlite3.h>
#include <zip.h>

namespace arap {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

[[noreturn]] void failRun(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

/// Removes a file on leaving unless kept.
struct RemoveUnlessKept {
    QString path;
    bool keep = false;
    ~RemoveUnlessKept() {
        if (!keep && !path.isEmpty())
            QFile::remove(path);
    }
};

QString zipError(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

/// Opens the archive at `path` with libzip's `flags`; throws with libzip's reason.
zip_t* openBackupArchive(const QString& path, int flags) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), flags, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        failRun(message + " (" + path + ")");
    }
    return archive;
}

/// Removes what libzip left of archives that were never finished: it writes an archive as
/// "<name>.XXXXXX" beside it and renames that on close, so a run that was killed leaves the
/// temporary file for good. Only names of backup archives, and only files no run has written
/// to for an hour (a run writes to its own continuously).
void removeStoppedArchiveWrites(const QString& folder) {
    static const QRegularExpression temporary(QStringLiteral("^(.+\\.zip)\\.[A-Za-z0-9]{6}$"));
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch m = temporary.match(file.fileName());
        if (m.hasMatch() && IsBackupArchiveName(m.captured(1)) && !file.isSymLink() &&
            file.lastModified().toUTC() < stale)
            QFile::remove(file.absoluteFilePath());
    }
}

/// A folder compared by where it truly is.
QString canonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

} // namespace

QString BackupKindText(BackupKind kind) {
    return kind == BackupKind::ExitBackup ? QStringLiteral("退出备份") : QStringLiteral("手动备份");
}

BackupSettings BackupSettings::FromDataModule(const TClt_DM1& dm, const QString& companyName) {
    BackupSettings s;
    s.B_print0 = dm.B_print0;
    s.B_path = dm.B_path;
    s.B_retentiondays = dm.B_retentiondays;
    s.E_flag = dm.E_flag;
    s.F_flag = dm.F_flag;
    s.B_N_flag = dm.B_N_flag;
    s.transfer = TransferSettings::FromDataModule(dm, companyName);
    return s;
}

BackupChannels BackupChannels::Standard() {
    BackupChannels c;
    c.mail = &SendBackupMail;
    c.netdisk = [](const TransferSettings& s, const TransferFiles& files, int mode) {
        return NetdiskVerifyAndUpload(s, files, mode);
    };
    c.ftp = &FtpVerifyAndUpload;
    c.pause = [] { QThread::msleep(10); };
    return c;
}

QString StagingFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/T_Zip");
}

QString SafeNamePart(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool refused =
            c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
        out += refused ? QChar('_') : c;
    }
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("_"));
    return out;
}

bool IsRefusedBackupTarget(const QString& programFolder, const QString& archivePath) {
    const QString target = QFileInfo(archivePath).absoluteFilePath();
    const QString dataFile = QFileInfo(programFolder + '/' + DataFileName()).absoluteFilePath();
    const QString staging = QFileInfo(StagingFolder(programFolder)).absoluteFilePath();
    return target == dataFile || target.startsWith(dataFile + '-') ||
           target.startsWith(staging + '/') || target == staging;
}

QString BackupStem(const QString& versionText, const QString& operatorName, BackupKind kind,
                   const QDateTime& stamp) {
    return versionText + '_' + SafeNamePart(operatorName) + '_' + BackupKindText(kind) + '_' +
           stamp.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString ProposedBackupName(const QString& versionText, const QString& operatorName,
                           const QDateTime& stamp) {
    return BackupStem(versionText, operatorName, BackupKind::BackupData, stamp) +
           QStringLiteral(".zip");
}

QString ExitBackupArchivePath(const QString& programFolder, const QString& versionText,
                              const BackupRequest& request) {
    QString folder = request.settings.B_path;
    const QFileInfo configured(folder);
    if (folder.isEmpty() || !configured.isDir()) {
        folder = programFolder + QStringLiteral("/自动备份数据");
        if (!paths::makeOwnerOnlyFolder(folder))
            failRun(QStringLiteral("无法创建备份目录：") + folder);
    }
    // A folder typed without its closing separator still takes the archive inside it.
    if (!folder.endsWith('/'))
        folder += '/';
    return folder +
           BackupStem(versionText, request.operatorName, BackupKind::ExitBackup, request.stamp) +
           QStringLiteral(".zip");
}

void SnapshotDataFile(const QString& definition, const QString& target) {
    QFile::remove(target);
    db::Connection source(definition);
    sqlite3* copy = nullptr;
    const QByteArray file = QFile::encodeName(target);
    if (sqlite3_open_v2(file.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(copy ? sqlite3_errmsg(copy) : "out of memory");
        sqlite3_close_v2(copy);
        failRun(message + " (" + target + ")");
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source.handle(), "main");
    if (!backup) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(copy));
        sqlite3_close_v2(copy);
        failRun(message);
    }
    // One step reads the whole file inside one read transaction: a consistent snapshot, while
    // writers on other connections go on through the write-ahead log.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    const QString message = QString::fromUtf8(sqlite3_errmsg(copy));
    sqlite3_close_v2(copy);
    if (rc != SQLITE_DONE) {
        QFile::remove(target);
        failRun(message);
    }
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void WriteZipArchive(const QString& folder, const QString& archivePath) {
    removeStoppedArchiveWrites(QFileInfo(archivePath).absolutePath());
    // libzip writes into a temporary file beside the archive and renames it on close, so a
    // failure never leaves a partial archive under the chosen name.
    zip_t* archive = openBackupArchive(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
    try {
        const QDir base(folder);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.isSymLink() || !info.isFile())
                continue;
            const QByteArray path = QFile::encodeName(info.absoluteFilePath());
            zip_source_t* source = zip_source_file(archive, path.constData(), 0, -1);
            if (!source)
                failRun(zipError(archive));
            const QByteArray entry = base.relativeFilePath(info.absoluteFilePath()).toUtf8();
            const zip_int64_t index = zip_file_add(archive, entry.constData(), source,
                                                   ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(source);
                failRun(zipError(archive));
            }
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        }
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) != 0) {
        const QString message = zipError(archive);
        zip_discard(archive);
        failRun(message + " (" + archivePath + ")");
    }
    QFile::setPermissions(archivePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CheckArchivedFile(const QString& archivePath, const QString& entryName, qint64 size) {
    const QString missing = QStringLiteral("备份文件中没有完整的数据文件：");
    zip_t* archive = openBackupArchive(archivePath, ZIP_RDONLY);
    struct Discard {
        zip_t* archive;
        ~Discard() { zip_discard(archive); }
    } discard{archive};
    const QByteArray name = entryName.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_int64_t(st.size) != size)
        failRun(missing + entryName);
    zip_file_t* entry = zip_fopen_index(archive, st.index, 0);
    if (!entry)
        failRun(missing + entryName + " (" + zipError(archive) + ")");
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 read = 0;
    for (zip_int64_t n; (n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) != 0;) {
        if (n < 0) {
            const QString message = QString::fromUtf8(zip_file_strerror(entry));
            zip_fclose(entry);
            failRun(missing + entryName + " (" + message + ")");
        }
        read += n;
    }
    // Closing checks what was read against the entry's CRC.
    if (zip_fclose(entry) != 0 || read != size)
        failRun(missing + entryName);
}

QStringList DistributeBackup(const QString& archivePath, const BackupSettings& settings,
                             const BackupChannels& channels) {
    QStringList failures;
    if (!QFileInfo(archivePath).isFile())
        return failures;
    TransferFiles files;
    if (settings.E_flag == 1 || settings.F_flag == 1 || settings.B_N_flag == 1)
        files.append({QString(), archivePath, settings.transfer.versionText + ".zip"});
    if (files.isEmpty())
        return failures;
    const MailSettings& mail = settings.transfer.mail;
    const FtpSettings& ftp = settings.transfer.ftp;
    const bool mailOn = settings.E_flag == 1 && !mail.host.isEmpty() && mail.port != 0 &&
                        !mail.username.isEmpty() && !mail.password.isEmpty() &&
                        !mail.receivers.isEmpty();
    const bool netdiskOn = settings.B_N_flag == 1 && !settings.transfer.netdisk.code.isEmpty();
    const bool ftpOn = settings.F_flag == 1 && !ftp.host.isEmpty() && ftp.port != 0 &&
                       !ftp.username.isEmpty() && !ftp.password.isEmpty() && !ftp.folder.isEmpty();
    auto send = [&](bool on, const TransferChannel& channel) {
        if (!on || !channel)
            return;
        QString text = channel(settings.transfer, files, 1);
        if (text.isEmpty())
            return;
        if (channels.pause)
            channels.pause();
        text = channel(settings.transfer, files, 1);
        if (!text.isEmpty())
            failures << text;
    };
    send(mailOn, channels.mail);
    send(netdiskOn, channels.netdisk);
    send(ftpOn, channels.ftp);
    return failures;
}

bool IsBackupArchiveName(const QString& fileName) {
    static const QRegularExpression name(
        QStringLiteral("^[^/]+_(手动备份|退出备份)_\\d{14}\\.zip$"),
        QRegularExpression::CaseInsensitiveOption);
    return name.match(fileName).hasMatch();
}

QStringList BackupFolders(const QString& programFolder, const BackupSettings& settings) {
    QStringList folders;
    if (!settings.B_path.isEmpty())
        folders << settings.B_path;
    folders << programFolder + QStringLiteral("/自动备份数据");
    return folders;
}

void PurgeExpiredBackups(int retentionDays, const QDate& today, const QStringList& backupFolders) {
    if (retentionDays <= 0)
        return;
    QStringList files;
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        db::Statement rows = connection.prepare(
            QStringLiteral("select baklogid,bakfile from xt_baklog where substr(bakdate,1,10)<? "
                           "order by bakdate"));
        rows.bind(1, today.addDays(-retentionDays).toString(Qt::ISODate));
        QVector<qint64> ids;
        while (rows.step()) {
            ids << rows.value(0).toLongLong();
            files << rows.value(1).toString();
        }
        rows.reset();
        for (const qint64 id : ids)
            connection.execute(QStringLiteral("delete from xt_baklog where baklogid=?"), {id});
        transaction.commit();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("L_10000"), QString::fromUtf8(e.what()), 0, 0);
        return;
    }
    // Files go only once their rows are gone for good, and only archives of ours: a row names
    // any path (a restored backup brings its rows along), so its file must be where and how
    // backup runs write theirs.
    QStringList folders;
    for (const QString& folder : backupFolders)
        folders << canonicalFolder(folder);
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isSymLink() && info.isFile() && IsBackupArchiveName(info.fileName()) &&
            folders.contains(canonicalFolder(info.absolutePath())))
            QFile::remove(file);
    }
}

BackupOutcome RunBackup(const BackupRequest& request, const BackupChannels& channels) {
    BackupOutcome outcome;
    const QString programFolder = request.settings.transfer.programFolder.isEmpty()
                                      ? ProgramFolder
                                      : request.settings.transfer.programFolder;
    const QString version = request.settings.transfer.versionText.isEmpty()
                                ? VersionText()
                                : request.settings.transfer.versionText;
    {
        RemoveUnlessKept partial;
        // Staged in a folder of this run's own: other runs, of this program or of another on
        // the folder, neither add their files to its archive nor take its files away.
        std::optional<HeldFolder> staging;
        try {
            outcome.archivePath = request.kind == BackupKind::ExitBackup
                                      ? ExitBackupArchivePath(programFolder, version, request)
                                      : request.archivePath;
            if (outcome.archivePath.isEmpty() ||
                IsRefusedBackupTarget(programFolder, outcome.archivePath))
                failRun(QStringLiteral("不能备份到此文件：") + outcome.archivePath);
            staging.emplace(StagingFolder(programFolder), QStringLiteral("backup"));
            const QString dataEntry =
                BackupStem(version, request.operatorName, request.kind, request.stamp) +
                QStringLiteral("_data.bak");
            const QString stagedData = staging->path() + '/' + dataEntry;
            SnapshotDataFile(PoolDataDef, stagedData);
            if (request.settings.B_print0 == 1)
                CopyFolder(programFolder + QStringLiteral("/Print"),
                           staging->path() + QStringLiteral("/Print"));
            WriteZipArchive(staging->path(), outcome.archivePath);
            partial.path = outcome.archivePath;
            // Logged as done only when the archive gives the data file back whole.
            CheckArchivedFile(outcome.archivePath, dataEntry, QFileInfo(stagedData).size());
            DuplicateCheckedInsert row;
            row.table = QStringLiteral("xt_baklog");
            row.fields = QStringList{QStringLiteral("accountname"), QStringLiteral("bakdate"),
                                     QStringLiteral("bakfile"), QStringLiteral("operator")};
            row.values = {BackupKindText(request.kind), request.stamp.toString(kDateTimeFormat),
                          outcome.archivePath, request.operatorName};
            row.condition = QStringLiteral("baklogid=0");
            row.caption = QStringLiteral("备份日志");
            row.keyColumn = QStringLiteral("baklogid");
            outcome.message = InsertWithDuplicateCheck(row);
            outcome.logged = outcome.message.isEmpty();
            // An archive without its row is kept, as the operator may still restore it.
            partial.keep = true;
        } catch (const std::exception& e) {
            outcome.message = QString::fromUtf8(e.what());
            WriteErrorLog(QStringLiteral("S_10000"), outcome.message, -1, -1);
        }
    }
    if (!outcome.logged)
        return outcome;
    outcome.channelFailures = DistributeBackup(outcome.archivePath, request.settings, channels);
    PurgeExpiredBackups(request.settings.B_retentiondays, Clock::today(),
                        BackupFolders(programFolder, request.settings));
    if (request.kind == BackupKind::ExitBackup) {
        IniFile ini(programFolder + QStringLiteral("/config.ini"));
        ini.writeString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_lastdate0"),
                        Clock::now().toString(kDateTimeFormat));
    }
    return outcome;
}

QString BackupResultText(const BackupOutcome& outcome) {
    if (!outcome.logged)
        return QStringLiteral("备份失败！");
    QString text = QStringLiteral("备份成功！");
    for (const QString& failure : outcome.channelFailures)
        text += '\n' + failure;
    return text;
}

} // namespace arap
