#include "backup/BackupRun.h"

#include "backup/BackupMail.h"
#include "backup/FtpTransfer.h"
#include "backup/NetdiskUpload.h"
#include "backup/TransferCancel.h"
#include "data/Clt_DM2.h"
#include "data/DbFailureText.h"
#include "data/DuplicateCheckedInsert.h"
#include "data/ErrorLog.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/HeldFolder.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <optional>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace arap {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

[[noreturn]] void failRun(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

/// Removes, on leaving unless kept, the archive this run placed under a name it took itself.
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

/// What stands between an archive's name and the six characters of its scratch file's.
const QString kArchiveScratchMark = QStringLiteral(".arap-backup-");

/// A folder compared by where it truly is.
QString canonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

/// Whether `fileName` is the scratch file of an archive of a backup run: the mark, or, as runs
/// of earlier versions named them, ".XXXXXX" after a backup's own archive name.
bool isStoppedArchiveWriteName(const QString& fileName) {
    static const QRegularExpression earlier(QStringLiteral("^(.+\\.zip)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = earlier.match(fileName);
    return IsArchiveScratchName(fileName) || (m.hasMatch() && IsBackupArchiveName(m.captured(1)));
}

/// Removes the scratch file `name` of the folder open as `folder` when no run holds it and it is
/// an archive's (empty, or a ZIP archive's first bytes): its lock is taken first, so its run can
/// neither be writing nor come back to it. Opened and removed through the folder's descriptor
/// and never through a link, so nothing outside the folder is touched.
void removeUnheldArchiveWrite(int folder, const QByteArray& name) {
    const int fd = ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    char head[4] = {};
    struct stat opened {};
    struct stat named {};
    if (paths::LockWholeFile(fd, paths::LockKind::Exclusive, false) == paths::LockResult::Taken &&
        ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        (opened.st_size == 0 || (::pread(fd, head, sizeof head, 0) == sizeof head &&
                                 std::memcmp(head, "PK\3\4", 4) == 0)) &&
        ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlinkat(folder, name.constData(), 0);
    ::close(fd);
}

/// Which folder `name` is, resolved from the folder open as `dir` (or the working folder), or
/// with an empty `name` which folder `dir` itself is; none when it cannot be read. One call
/// reads all three, so they are of one folder.
std::optional<FolderIdentity> folderIdentity(int dir, const char* name) {
    struct statx st {};
    if (::statx(dir, name, *name ? 0 : AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    FolderIdentity identity{qint64(makedev(st.stx_dev_major, st.stx_dev_minor)), qint64(st.stx_ino),
                            std::nullopt};
    if (st.stx_mask & STATX_BTIME)
        identity.birth = qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
    return identity;
}

/// Whether the folder found is the one noted. The inode of a folder deleted meanwhile may be
/// handed to a new one, which only a birth time tells apart; without one on either side the
/// device and inode decide.
bool isNotedFolder(const FolderIdentity& noted, const FolderIdentity& found) {
    return found.device == noted.device && found.inode == noted.inode &&
           (!noted.birth || !found.birth || *found.birth == *noted.birth);
}

/// How opening a folder to clean ended.
enum class FolderOpened { Open, NotThatFolder, Unreadable };

/// Opens the folder `path` (as the file system names it) for the clean-up: reached through no
/// link, its last part none (O_NOFOLLOW) and none before it (the kernel's name of the folder
/// opened is `path` itself), and, when `identity` is known, the very folder it names
/// (isNotedFolder). NotThatFolder when the name now leads elsewhere or to nothing.
FolderOpened openFolderToClean(const QString& path, const std::optional<FolderIdentity>& identity,
                               int* fd) {
    *fd = ::open(QFile::encodeName(path).constData(),
                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (*fd < 0)
        return errno == ELOOP || errno == ENOTDIR || errno == ENOENT ? FolderOpened::NotThatFolder
                                                                     : FolderOpened::Unreadable;
    char real[4096];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(*fd);
    const ssize_t n = ::readlink(self.constData(), real, sizeof real);
    bool same = n > 0 && QByteArray(real, int(n)) == QFile::encodeName(path);
    if (same && identity) {
        const std::optional<FolderIdentity> found = folderIdentity(*fd, "");
        same = found && isNotedFolder(*identity, *found);
    }
    if (same)
        return FolderOpened::Open;
    ::close(*fd);
    *fd = -1;
    return FolderOpened::NotThatFolder;
}

/// Removes from the open folder `folder` the scratch files of stopped runs (RemoveStoppedArchive
/// Writes): regular files only, links and everything else stay.
void removeStoppedWritesIn(int folder) {
    // A run writes to its own scratch file all the time; one untouched for an hour has
    // stopped, even where the folder takes no locks.
    const qint64 stale = QDateTime::currentDateTimeUtc().addSecs(-3600).toSecsSinceEpoch();
    const int listed = ::dup(folder);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        struct stat st {};
        if (name != "." && name != ".." && isStoppedArchiveWriteName(QFile::decodeName(name)) &&
            ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && qint64(st.st_mtime) < stale)
            names << name;
    }
    ::closedir(entries);
    for (const QByteArray& name : names)
        removeUnheldArchiveWrite(folder, name);
}

/// The archive's own file as libzip's output: libzip writes straight into the run's owner-only
/// scratch file. Left to itself it would write a temporary file of its own beside the archive,
/// made under the umask and so readable by everyone while it holds the data file.
struct ScratchSink {
    int fd = -1;
    const BackupStepProbe* probe = nullptr;
    bool writing = false;
    zip_error_t error;
};

zip_int64_t scratchSink(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ScratchSink& sink = *static_cast<ScratchSink*>(state);
    auto fail = [&](int zipError) {
        zip_error_set(&sink.error, zipError, errno);
        return zip_int64_t(-1);
    };
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: {
        // The scratch file is new and empty: the archive starts empty.
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &sink.error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = 0;
        st->valid |= ZIP_STAT_SIZE;
        return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return ::ftruncate(sink.fd, 0) == 0 && ::lseek(sink.fd, 0, SEEK_SET) == 0
                   ? 0
                   : fail(ZIP_ER_WRITE);
    case ZIP_SOURCE_WRITE: {
        const char* bytes = static_cast<const char*>(data);
        for (zip_uint64_t done = 0; done < length;) {
            const ssize_t n = ::write(sink.fd, bytes + done, length - done);
            if (n < 0 && errno != EINTR)
                return fail(ZIP_ER_WRITE);
            done += zip_uint64_t(std::max<ssize_t>(n, 0));
        }
        if (!sink.writing && sink.probe && *sink.probe) {
            sink.writing = true;
            // Nothing may be thrown through libzip: a probe's exception stops the write.
            try {
                (*sink.probe)("writing");
            } catch (...) {
                zip_error_set(&sink.error, ZIP_ER_CANCELLED, 0);
                return -1;
            }
        }
        return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &sink.error);
        if (!args)
            return -1;
        return ::lseek(sink.fd, off_t(args->offset), args->whence) < 0 ? fail(ZIP_ER_SEEK) : 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(sink.fd, 0, SEEK_CUR);
        return at < 0 ? fail(ZIP_ER_TELL) : zip_int64_t(at);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink.error, data, length);
    default:
        zip_error_set(&sink.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

/// The CRC-32 of a file's bytes, as ZIP stores it.
quint32 crcOfFile(const QString& path) {
    try {
        FileReader file(path);
        uLong crc = crc32(0, nullptr, 0);
        for (QByteArray block; !(block = file.read(1 << 20)).isEmpty();)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()), uInt(block.size()));
        return quint32(crc);
    } catch (const FileReadError& e) {
        failRun(QString::fromUtf8(e.what()) + " (" + path + ")");
    }
}

/// Packs every regular file below `folder` into a new archive written into `fd`; returns what
/// it packed, each with the CRC of the file as it lay in the folder.
QVector<PackedFile> packFolder(const QString& folder, int fd, const BackupStepProbe& probe) {
    ScratchSink sink;
    sink.fd = fd;
    sink.probe = &probe;
    zip_error_init(&sink.error);
    struct FiniError {
        zip_error_t* error;
        ~FiniError() { zip_error_fini(error); }
    } finiError{&sink.error};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* output = zip_source_function_create(&scratchSink, &sink, &error);
    zip_t* archive = output ? zip_open_from_source(output, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (output)
            zip_source_free(output);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        failRun(message);
    }
    zip_error_fini(&error);
    QVector<PackedFile> packed;
    try {
        const QDir base(folder);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.isSymLink() || !info.isFile())
                continue;
            const QString entryName = base.relativeFilePath(info.absoluteFilePath());
            packed.append({entryName, info.size(), crcOfFile(info.absoluteFilePath())});
            const QByteArray path = QFile::encodeName(info.absoluteFilePath());
            zip_source_t* source = zip_source_file(archive, path.constData(), 0, -1);
            if (!source)
                failRun(zipError(archive));
            const QByteArray entry = entryName.toUtf8();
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
        failRun(message);
    }
    return packed;
}

/// Reads the entry `file` of `archive` back whole: its stated size (and CRC, when known) must
/// be the packed file's, and its bytes must unpack to that size and pass the CRC.
void checkEntry(zip_t* archive, const QString& archivePath, const PackedFile& file) {
    const QString missing = QStringLiteral("备份文件中没有完整的文件：") + file.entryName +
                            QStringLiteral(" (") + archivePath + ')';
    const QByteArray name = file.entryName.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_int64_t(st.size) != file.size)
        failRun(missing);
    if (file.crc && (!(st.valid & ZIP_STAT_CRC) || st.crc != *file.crc))
        failRun(missing);
    zip_file_t* entry = zip_fopen_index(archive, st.index, 0);
    if (!entry)
        failRun(missing + " " + zipError(archive));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 read = 0;
    for (zip_int64_t n; (n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) != 0;) {
        if (n < 0) {
            const QString message = QString::fromUtf8(zip_file_strerror(entry));
            zip_fclose(entry);
            failRun(missing + " " + message);
        }
        read += n;
    }
    // Closing checks what was read against the entry's CRC.
    if (zip_fclose(entry) != 0 || read != file.size)
        failRun(missing);
}

/// Opens the archive at `path` for reading and discards it on leaving.
struct ReadArchive {
    zip_t* archive;
    explicit ReadArchive(const QString& path) : archive(openBackupArchive(path, ZIP_RDONLY)) {}
    ~ReadArchive() { zip_discard(archive); }
    ReadArchive(const ReadArchive&) = delete;
    ReadArchive& operator=(const ReadArchive&) = delete;
};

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
    // A grant's token is the one to use from then on: the code it was exchanged for, or the
    // refresh token it replaced, is spent, so the second attempt and later runs must not ask
    // with them again.
    c.grantedToken = std::make_shared<std::optional<NetdiskToken>>();
    c.netdisk = [granted = c.grantedToken](const TransferSettings& s, const TransferFiles& files,
                                           int mode) {
        TransferSettings settings = s;
        if (*granted)
            settings.netdisk.token = **granted;
        NetdiskToken renewed;
        const QString text = NetdiskVerifyAndUpload(settings, files, mode, &renewed);
        if (!renewed.accessToken.isEmpty())
            *granted = renewed;
        return text;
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
           target.startsWith(staging + '/') || target == staging || paths::IsLiveDataFile(target);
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
    // Made owner-only before SQLite writes its first page (SQLite takes an empty file as a new
    // database, and gives its journal the file's mode).
    {
        QFile created(target);
        if (!paths::openOwnerOnly(created, QIODevice::WriteOnly | QIODevice::NewOnly))
            failRun(created.errorString() + " (" + target + ")");
    }
    db::Connection source(definition);
    sqlite3* copy = nullptr;
    const QByteArray file = QFile::encodeName(target);
    if (sqlite3_open_v2(file.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(copy ? sqlite3_errmsg(copy) : "out of memory");
        sqlite3_close_v2(copy);
        failRun(message + " (" + target + ")");
    }
    db::NoteLiveDataFile(copy);
    // The copy is the archive's source only, removed with its staging folder: what reaches the
    // disk is the archive, synced before it takes its name. Synced itself, a copy of a large
    // file would wait for the disk to write it all out (and for what else the disk is writing
    // meanwhile) just before it is read into the archive and removed.
    sqlite3_exec(copy, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source.handle(), "main");
    if (!backup) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(copy));
        sqlite3_close_v2(copy);
        failRun(message);
    }
    // One step reads the whole file inside one read transaction: a consistent snapshot, while
    // writers on other connections go on through the write-ahead log (on a share, where the
    // file keeps the rollback journal, they wait for it meanwhile).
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
}

QString WriteZipArchive(const QString& folder, const QString& archivePath, paths::Placing placing,
                        bool readBack, const BackupStepProbe& probe) {
    // Written under a name of this run's own, owner-only from its first byte, and read back
    // before it takes its name: a failure leaves nothing under a backup's name, and no other
    // run's archive is replaced. Held while it is written, so that the clean-up of stopped
    // runs never takes it away; where the folder takes no locks the hour keeps it.
    paths::OwnerOnlyScratch scratch(archivePath, {.mark = kArchiveScratchMark});
    paths::LockWholeFile(scratch.fd(), paths::LockKind::Exclusive, false);
    const QVector<PackedFile> packed = packFolder(folder, scratch.fd(), probe);
    if (readBack)
        CheckArchivedFiles(scratch.path(), packed);
    if (probe)
        probe("placing");
    return scratch.place(placing);
}

void CheckArchivedFiles(const QString& archivePath, const QVector<PackedFile>& files) {
    const ReadArchive read(archivePath);
    if (zip_get_num_entries(read.archive, 0) != files.size())
        failRun(QStringLiteral("备份文件中的文件数不符：") + archivePath);
    for (const PackedFile& file : files)
        checkEntry(read.archive, archivePath, file);
}

void CheckArchivedFile(const QString& archivePath, const QString& entryName, qint64 size) {
    const ReadArchive read(archivePath);
    checkEntry(read.archive, archivePath, {entryName, size, std::nullopt});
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
        // A send the operator cancelled is not tried again.
        if (settings.transfer.cancel && settings.transfer.cancel->cancelled()) {
            failures << text;
            return;
        }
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

bool IsArchiveScratchName(const QString& fileName) {
    static const QRegularExpression name(QRegularExpression::escape(kArchiveScratchMark) +
                                         QStringLiteral("[A-Za-z0-9]{6}$"));
    return name.match(fileName).capturedStart() > 0;
}

void NoteBackupFolder(const QString& folder) {
    const QString noted = canonicalFolder(folder);
    QVariant device;
    QVariant inode;
    QVariant birth;
    if (const std::optional<FolderIdentity> identity =
            folderIdentity(AT_FDCWD, QFile::encodeName(noted).constData())) {
        device = identity->device;
        inode = identity->inode;
        if (identity->birth)
            birth = *identity->birth;
    }
    db::Connection connection(PoolDataDef);
    // Noted again by every run that writes there: the folder under the name may be another by
    // now, and it is the one this run writes to.
    connection.execute(
        QStringLiteral("insert into xt_bakfolder(bakfolder,device,inode,birthtime) "
                       "values(?,?,?,?) on conflict(bakfolder) do update set "
                       "device=excluded.device,inode=excluded.inode,birthtime=excluded.birthtime"),
        {noted, device, inode, birth});
}

void RemoveStoppedArchiveWrites(const QVector<BackupWriteFolder>& folders) {
    QStringList walked;
    QStringList forgotten;
    for (const BackupWriteFolder& folder : folders) {
        // A folder of the settings is where runs write now, links and all; a noted one is only
        // the folder it named when a run wrote there.
        const QString where = folder.noted ? folder.path : canonicalFolder(folder.path);
        if (walked.contains(where))
            continue;
        int fd = -1;
        switch (openFolderToClean(where, folder.identity, &fd)) {
        case FolderOpened::Open:
            walked << where;
            removeStoppedWritesIn(fd);
            ::close(fd);
            break;
        case FolderOpened::NotThatFolder:
            if (folder.noted)
                forgotten << folder.path;
            break;
        case FolderOpened::Unreadable:
            break;
        }
    }
    if (forgotten.isEmpty())
        return;
    try {
        db::Connection connection(PoolDataDef);
        for (const QString& path : std::as_const(forgotten))
            connection.execute(QStringLiteral("delete from xt_bakfolder where bakfolder=?"),
                               {path});
    } catch (const std::exception& e) {
        // Skipped either way; the next run forgets it.
        WriteErrorLog(QStringLiteral("S_10000"), ErrorLogMessage(e), -1, -1);
    }
}

QVector<BackupWriteFolder> BackupWriteFolders(const QString& programFolder,
                                              const BackupSettings& settings) {
    QVector<BackupWriteFolder> folders;
    for (const QString& folder : BackupFolders(programFolder, settings))
        folders.append({folder, std::nullopt, false});
    db::Connection connection(PoolDataDef);
    db::Statement noted = connection.prepare(
        QStringLiteral("select bakfolder,device,inode,birthtime from xt_bakfolder order by "
                       "bakfolder"));
    while (noted.step()) {
        std::optional<FolderIdentity> identity;
        if (!noted.value(1).isNull() && !noted.value(2).isNull()) {
            identity = FolderIdentity{noted.value(1).toLongLong(), noted.value(2).toLongLong(),
                                      std::nullopt};
            if (!noted.value(3).isNull())
                identity->birth = noted.value(3).toLongLong();
        }
        folders.append({noted.value(0).toString(), identity, true});
    }
    return folders;
}

bool IsBackupArchiveName(const QString& fileName) {
    static const QRegularExpression name(
        QStringLiteral("^[^/]+_(手动备份|退出备份)_\\d{14}(_\\d+)?\\.zip$"),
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
        WriteErrorLog(QStringLiteral("L_10000"), ErrorLogMessage(e), -1, 0);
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
        RemoveUnlessKept placed;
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
            if (request.settings.B_print0 == 1) {
                outcome.failedFiles = CopyFolder(programFolder + QStringLiteral("/Print"),
                                                 staging->path() + QStringLiteral("/Print"));
                if (!outcome.failedFiles.isEmpty())
                    failRun(outcome.failedFiles.join(QStringLiteral("；")));
            }
            // Logged as done only when the archive gives back every file it packed. An exit
            // backup's name is unique only to the second, and a manual backup's may be taken
            // meanwhile: such a name is left to the archive that holds it.
            const QString wanted = outcome.archivePath;
            NoteBackupFolder(QFileInfo(wanted).absolutePath());
            RemoveStoppedArchiveWrites(BackupWriteFolders(programFolder, request.settings));
            outcome.archivePath = WriteZipArchive(
                staging->path(), wanted,
                request.replaceExisting ? paths::Placing::Replacing : paths::Placing::OnAFreeName,
                true, request.probe);
            placed.path = outcome.archivePath;
            outcome.freeName = outcome.archivePath != wanted;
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
            placed.keep = true;
        } catch (const std::exception& e) {
            outcome.message = FailureText(e);
            WriteErrorLog(QStringLiteral("S_10000"), ErrorLogMessage(e), -1, -1);
        }
    }
    if (!outcome.logged)
        return outcome;
    try {
        outcome.channelFailures =
            DistributeBackup(outcome.archivePath, request.settings, channels);
        if (channels.grantedToken && *channels.grantedToken)
            outcome.netdiskToken = **channels.grantedToken;
        PurgeExpiredBackups(request.settings.B_retentiondays, Clock::today(),
                            BackupFolders(programFolder, request.settings));
        if (request.kind == BackupKind::ExitBackup) {
            IniFile ini(programFolder + QStringLiteral("/config.ini"));
            ini.writeString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_lastdate0"),
                            Clock::now().toString(kDateTimeFormat));
        }
    } catch (const std::exception& e) {
        // The archive stands logged; what stopped the steps after it is still this run's
        // failure, logged as such and told below its result.
        outcome.laterFailure = FailureText(e);
        WriteErrorLog(QStringLiteral("S_10000"), ErrorLogMessage(e), -1, -1);
    }
    return outcome;
}

QString BackupResultText(const BackupOutcome& outcome) {
    if (!outcome.logged)
        return (QStringList{QStringLiteral("备份失败！")} + outcome.failedFiles).join('\n');
    QString text = QStringLiteral("备份成功！");
    if (outcome.freeName)
        text += QStringLiteral("\n所选文件名已被占用，备份文件已保存为：") +
                QDir::toNativeSeparators(outcome.archivePath);
    for (const QString& failure : outcome.channelFailures)
        text += '\n' + failure;
    if (!outcome.laterFailure.isEmpty())
        text += '\n' + outcome.laterFailure;
    return text;
}

} // namespace arap
