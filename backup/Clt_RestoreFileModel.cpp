#include "backup/Clt_RestoreFileModel.h"

#include "app/FolderHelpers.h"
#include "app/Globals.h"
#include "backup/BackupRun.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>
#include <zip.h>

namespace arap {

namespace {

const QString kDataKind = QStringLiteral("数据文件");
const QString kPrintKind = QStringLiteral("打印样式");

[[noreturn]] void failRestore(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype separator =
        std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'), name.lastIndexOf(':')});
    return dot > separator ? name.mid(dot).toLower() : QString();
}

/// Whether the file ends with a ZIP end-of-central-directory record.
bool hasEndOfCentralDirectory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failRestore(file.errorString() + " (" + path + ")");
    const qint64 size = file.size();
    const qint64 tail = std::min<qint64>(size, 22 + 65535);
    if (tail < 22 || !file.seek(size - tail))
        return false;
    const QByteArray bytes = file.read(tail);
    for (qsizetype i = bytes.size() - 22; i >= 0; --i)
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 5 && bytes[i + 3] == 6)
            return true;
    return false;
}

struct ZipHandle {
    zip_t* archive = nullptr;
    ~ZipHandle() {
        if (archive)
            zip_discard(archive);
    }
};

bool isLinkEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

/// Unpacks one entry into `target`, never writing more than its stated size.
void extractEntry(zip_t* archive, zip_uint64_t index, qint64 size, const QString& target) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        failRestore(QString::fromUtf8(zip_strerror(archive)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(entry);
        failRestore(out.errorString() + " (" + target + ")");
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            const QString message = QString::fromUtf8(zip_file_strerror(entry));
            zip_fclose(entry);
            failRestore(message);
        }
        if (n == 0)
            break;
        written += n;
        if (written > size) {
            zip_fclose(entry);
            failRestore(QStringLiteral("压缩项大小不符：") + target);
        }
        if (out.write(buffer.constData(), n) != n) {
            zip_fclose(entry);
            failRestore(out.errorString() + " (" + target + ")");
        }
    }
    // Closing checks the entry's CRC.
    if (zip_fclose(entry) != 0)
        failRestore(QStringLiteral("压缩项已损坏：") + target);
    if (written != size)
        failRestore(QStringLiteral("压缩项大小不符：") + target);
}

void stageArchive(const QString& chosenFile, const QString& staging, const ArchiveLimits& limits,
                  RestoreVerification& result) {
    int error = 0;
    ZipHandle zip;
    zip.archive = zip_open(QFile::encodeName(chosenFile).constData(), ZIP_RDONLY, &error);
    if (!zip.archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        failRestore(message);
    }
    const zip_int64_t count = zip_get_num_entries(zip.archive, 0);
    if (count > limits.maxEntries)
        failRestore(QStringLiteral("压缩文件的项数过多！"));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.archive, zip_uint64_t(i), 0, &st) != 0)
            failRestore(QString::fromUtf8(zip_strerror(zip.archive)));
        const QString name = QString::fromUtf8(st.name);
        const int kind = RestoreKindOf(name);
        if (kind < 0 || !IsSafeEntryName(name) || isLinkEntry(zip.archive, zip_uint64_t(i)))
            continue;
        const qint64 size = qint64(st.size);
        total += size;
        if (size > limits.maxEntrySize || total > limits.maxTotalSize)
            failRestore(QStringLiteral("压缩项过大：") + name);
        const QString target = staging + '/' + name;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            failRestore(QStringLiteral("无法创建目录：") + QFileInfo(target).absolutePath());
        extractEntry(zip.archive, zip_uint64_t(i), size, target);
        result.entries.append({name, kind == 0 ? kDataKind : kPrintKind, kind, target});
    }
}

} // namespace

int RestoreKindOf(const QString& name) {
    const QString ext = extensionOf(name);
    if (ext == QStringLiteral(".bak"))
        return 0;
    if (ext == QStringLiteral(".fr3"))
        return 1;
    return -1;
}

bool IsSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':'))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    for (const QString& part : name.split('/'))
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    return true;
}

RestoreVerification VerifyBackupFile(const QString& chosenFile, const QString& programFolder,
                                     const ArchiveLimits& limits) {
    RestoreVerification result;
    std::lock_guard hold(StagingLock());
    const QString staging = StagingFolder(programFolder);
    try {
        if (QFileInfo(staging).isDir())
            EmptyFolder(staging);
        else if (!QDir().mkpath(staging))
            failRestore(QStringLiteral("无法创建目录：") + staging);
        const QString ext = extensionOf(chosenFile);
        if (ext == QStringLiteral(".bak")) {
            const QString name = FileNamePart(chosenFile);
            const QString target = staging + '/' + name;
            QFile::remove(target);
            if (!QFile::copy(chosenFile, target))
                failRestore(QStringLiteral("无法复制备份文件：") + chosenFile);
            result.entries.append({name, kDataKind, 0, target});
        } else if (ext == QStringLiteral(".zip")) {
            if (!hasEndOfCentralDirectory(chosenFile)) {
                result.message = QStringLiteral("备份文件不是有效的zip压缩文件！");
                return result;
            }
            stageArchive(chosenFile, staging, limits, result);
        } else {
            result.message = QStringLiteral("无效的备份文件！");
        }
    } catch (const std::exception& e) {
        result.entries.clear();
        result.message =
            QStringLiteral("验证备份文件失败！详细信息：") + QString::fromUtf8(e.what());
        EmptyFolder(staging);
    }
    return result;
}

void CheckRestorableDataFile(const QString& path) {
    std::unique_ptr<db::Connection> connection;
    try {
        connection = db::Connection::openFile(path);
    } catch (const db::DbError& e) {
        failRestore(QStringLiteral("不是有效的数据文件：") + e.text());
    }
    try {
        const QString integrity =
            connection->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != QStringLiteral("ok"))
            failRestore(QStringLiteral("数据文件已损坏：") + integrity);
        for (const char* table : {"xt_accountset", "xt_baklog", "xt_tablekey", "aa_company"})
            if (!connection->hasTable(QString::fromLatin1(table)))
                failRestore(QStringLiteral("不是本软件的数据文件！"));
        const QVariant stored = connection->scalar(
            QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 and cfgkey=?"),
            {QStringLiteral("dbver")});
        bool numeric = false;
        const int version = stored.toString().trimmed().toInt(&numeric);
        if (stored.isValid() && (!numeric || version > DataVersion))
            failRestore(QStringLiteral("备份数据的版本高于本软件，不能恢复！"));
        // The data files keep WAL journalling; closing the connection leaves no log behind.
        connection->executeScript(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const db::DbError& e) {
        failRestore(QStringLiteral("不是有效的数据文件：") + e.text());
    }
}

QString CopyRestoredFiles(const QVector<RestoreEntry>& entries, const QString& programFolder,
                          const QString& definition, const RestoreStepProbe& probe) {
    auto step = [&](const char* name) {
        if (probe)
            probe(name);
    };
    std::lock_guard hold(StagingLock());
    QString preparedCopy;
    try {
        const QString printFolder = programFolder + QStringLiteral("/Print");
        if (!QDir().mkpath(printFolder))
            failRestore(QStringLiteral("无法创建目录：") + printFolder);
        const RestoreEntry* dataEntry = nullptr;
        for (const RestoreEntry& entry : entries)
            if (entry.ticked && entry.kindFlag == 0)
                dataEntry = &entry;
        step("prepare");
        if (dataEntry) {
            const QString target = db::ConnectionDefs::filePath(definition);
            // Copies left by a restore that never finished (the process ended) go first.
            const QDir dataFolder = QFileInfo(target).absoluteDir();
            for (const QString& stale : dataFolder.entryList({QStringLiteral(".restore-*.db")},
                                                             QDir::Files | QDir::Hidden))
                QFile::remove(dataFolder.filePath(stale));
            preparedCopy = QFileInfo(target).absolutePath() + QStringLiteral("/.restore-") +
                           QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db");
            if (!QFile::copy(dataEntry->stagedFile, preparedCopy))
                failRestore(QStringLiteral("无法复制备份文件：") + dataEntry->stagedFile);
            QFile::setPermissions(preparedCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            CheckRestorableDataFile(preparedCopy);
            for (const char* suffix : {"-wal", "-shm"})
                if (QFileInfo::exists(preparedCopy + QString::fromLatin1(suffix)))
                    failRestore(QStringLiteral("数据文件未能完整关闭！"));
        }
        step("templates");
        for (const RestoreEntry& entry : entries) {
            if (!entry.ticked || entry.kindFlag == 0)
                continue;
            const QString target = printFolder + '/' + FileNamePart(entry.stagedFile);
            if (!CopyReplacing(entry.stagedFile, target))
                failRestore(QStringLiteral("无法复制打印样式：") + target);
        }
        if (dataEntry) {
            db::ReplaceDataFile(definition, preparedCopy, std::chrono::seconds(30),
                                [&](const char* name) { step(name); });
            preparedCopy.clear();
        }
    } catch (const std::exception& e) {
        if (!preparedCopy.isEmpty())
            QFile::remove(preparedCopy);
        return QStringLiteral("恢复备份文件失败！详细信息：") + QString::fromUtf8(e.what());
    }
    return QString();
}

bool MarkRestartAfterRestore(const QString& programFolder) {
    IniFile ini(programFolder + QStringLiteral("/config.ini"));
    return ini.writeInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 1);
}

} // namespace arap
