#include "backup/Clt_RestoreFileModel.h"

#include "app/FolderHelpers.h"
#include "app/Globals.h"
#include "backup/BackupRun.h"
#include "data/FactoryFolder.h"
#include "data/RowVersion.h"
#include "data/UpgradeScripts.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/HeldFolder.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUuid>

#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include <sys/stat.h>
#include <zip.h>

namespace arap {

namespace {

const QString kDataKind = QStringLiteral("数据文件");
const QString kNoRestorableEntries =
    QStringLiteral("无效的备份文件！其中没有可以恢复的数据文件或打印样式。");
const QString kPrintKind = QStringLiteral("打印样式");

[[noreturn]] void failRestore(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

const QString kDiskFull = QStringLiteral("磁盘空间不足！");

const QString kDamaged = QStringLiteral("备份文件已损坏，不是可以恢复的备份文件！");

/// The refusal of an archive whose entry `name` does not unpack as it states.
QString damagedEntry(const QString& name) {
    return kDamaged + QStringLiteral("（") + name + QStringLiteral("）");
}

/// libzip's reason for `error`, said plainly when the archive is damaged or packed as no backup
/// is (libzip's own texts are English and name no cause the operator can act on).
QString archiveReason(zip_error_t* error, const QString& entryName = QString()) {
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return entryName.isEmpty() ? kDamaged : damagedEntry(entryName);
    default:
        return QString::fromUtf8(zip_error_strerror(error));
    }
}

/// A failed write's reason, said plainly when the disk is full.
[[noreturn]] void failWrite(const QFile& out, const QString& target) {
    if (out.error() == QFileDevice::ResourceError || errno == ENOSPC)
        failRestore(kDiskFull + " (" + target + ")");
    failRestore(out.errorString() + " (" + target + ")");
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype separator =
        std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'), name.lastIndexOf(':')});
    return dot > separator ? name.mid(dot).toLower() : QString();
}

/// Whether the file ends with a ZIP end-of-central-directory record.
bool hasEndOfCentralDirectory(const QString& path) {
    QByteArray bytes;
    try {
        FileReader file(path);
        const qint64 size = file.size();
        const qint64 tail = std::min<qint64>(size, 22 + 65535);
        if (tail < 22)
            return false;
        file.seek(size - tail);
        bytes = file.read(tail);
    } catch (const FileReadError& e) {
        failRestore(QString::fromUtf8(e.what()) + " (" + path + ")");
    }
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

/// Unpacks the entry `name` into `target`, never writing more than its stated size.
void extractEntry(zip_t* archive, zip_uint64_t index, const QString& name, qint64 size,
                  const QString& target) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        failRestore(archiveReason(zip_get_error(archive), name));
    QFile out(target);
    if (!paths::openOwnerOnly(out, QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(entry);
        failRestore(out.errorString() + " (" + target + ")");
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            const QString message = archiveReason(zip_file_get_error(entry), name);
            zip_fclose(entry);
            failRestore(message);
        }
        if (n == 0)
            break;
        written += n;
        if (written > size) {
            zip_fclose(entry);
            failRestore(damagedEntry(name));
        }
        if (out.write(buffer.constData(), n) != n) {
            zip_fclose(entry);
            failWrite(out, target);
        }
    }
    if (!out.flush()) {
        zip_fclose(entry);
        failWrite(out, target);
    }
    // Closing checks the entry's CRC.
    if (zip_fclose(entry) != 0)
        failRestore(damagedEntry(name));
    if (written != size)
        failRestore(damagedEntry(name));
}

void stageArchive(const QString& chosenFile, const QString& staging, const ArchiveLimits& limits,
                  RestoreVerification& result) {
    int error = 0;
    ZipHandle zip;
    zip.archive = zip_open(QFile::encodeName(chosenFile).constData(), ZIP_RDONLY, &error);
    if (!zip.archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = archiveReason(&e);
        zip_error_fini(&e);
        failRestore(message);
    }
    const zip_int64_t count = zip_get_num_entries(zip.archive, 0);
    if (count > limits.maxEntries)
        failRestore(QStringLiteral("压缩文件的项数过多！"));
    // The entries to unpack and their stated sizes, all weighed before the first byte is
    // written: a small archive must not fill the disk before it is found out.
    struct Staged {
        zip_uint64_t index;
        QString name;
        int kind;
        qint64 size;
    };
    QVector<Staged> staged;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.archive, zip_uint64_t(i), 0, &st) != 0)
            failRestore(archiveReason(zip_get_error(zip.archive)));
        const QString name = QString::fromUtf8(st.name);
        const int kind = RestoreKindOf(name);
        if (kind < 0 || !IsSafeEntryName(name) || isLinkEntry(zip.archive, zip_uint64_t(i)))
            continue;
        const qint64 size = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
        total += size;
        if (size > limits.maxEntrySize || total > limits.maxTotalSize)
            failRestore(QStringLiteral("压缩项过大：") + name);
        staged.append({zip_uint64_t(i), name, kind, size});
    }
    const qint64 archiveSize = std::max<qint64>(QFileInfo(chosenFile).size(), 1);
    if (total / archiveSize >= limits.maxExpansionRatio)
        failRestore(QStringLiteral("压缩文件解压后的大小异常：%1 字节").arg(total));
    const QStorageInfo disk(staging);
    if (disk.isValid() && total > disk.bytesAvailable() - limits.keepFree)
        failRestore(kDiskFull);
    for (const Staged& entry : staged) {
        const QString target = staging + '/' + entry.name;
        if (!paths::makeOwnerOnlyFolder(QFileInfo(target).absolutePath()))
            failRestore(QStringLiteral("无法创建目录：") + QFileInfo(target).absolutePath());
        extractEntry(zip.archive, entry.index, entry.name, entry.size, target);
        result.entries.append(
            {entry.name, entry.kind == 0 ? kDataKind : kPrintKind, entry.kind, target});
    }
}

/// The tables with their columns, and the triggers and views, of a data file's schema.
struct SchemaShape {
    std::map<QString, std::set<QString>> columns;
    std::set<QString> others; // "type name: sql" of every trigger and view
    // The full-text index tables and those SQLite keeps for them, the bills' side counts, the
    // folders backups wrote into, the serials numbering kept and the partners' kept sums with
    // the writes they are kept against: the data upgrade makes them on a file made before them,
    // so a backup may lack them.
    std::set<QString> indexTables;
};

SchemaShape shapeOf(db::Connection& connection) {
    SchemaShape shape;
    db::Statement entries = connection.prepare(
        QStringLiteral("select type,name,coalesce(sql,'') from sqlite_master where type in "
                       "('table','trigger','view') and name not like 'sqlite_%'"));
    while (entries.step()) {
        const QString type = entries.value(0).toString();
        const QString name = entries.value(1).toString();
        if (type == QLatin1String("table")) {
            std::set<QString>& columns = shape.columns[name.toLower()];
            for (const QString& column : connection.columns(name))
                columns.insert(column.toLower());
        } else {
            shape.others.insert(type + ' ' + name + QStringLiteral(": ") +
                                entries.value(2).toString());
        }
    }
    db::Statement indexTables = connection.prepare(
        QStringLiteral("select name from pragma_table_list where schema='main' and "
                       "type in ('virtual','shadow')"));
    while (indexTables.step())
        shape.indexTables.insert(indexTables.value(0).toString().toLower());
    for (const QString& made :
         {QStringLiteral("xt_billcount"), QStringLiteral("xt_bakfolder"),
          QStringLiteral("xt_codewrites"), QStringLiteral("xt_codeserial"),
          QStringLiteral("xt_codeblockreads"), QStringLiteral("xt_codeblocks"),
          QStringLiteral("xt_codewritten"), QStringLiteral("xt_partnersums")})
        if (connection.hasTable(made))
            shape.indexTables.insert(made);
    return shape;
}

/// The program's own schema of the business data file, as the factory tool makes it. Its
/// triggers and views also count those an earlier data version made and the upgrade drops
/// (factory/datacfg/retired): a backup made by that version carries them.
SchemaShape programSchema() {
    auto reference =
        db::Connection::openFile(QStringLiteral(":memory:"), db::Connection::Mode::Create);
    RunFactoryScripts(*reference, QStringLiteral("datacfg"));
    SchemaShape shape = shapeOf(*reference);
    RunFactoryScripts(*reference, QStringLiteral("datacfg/retired"));
    const SchemaShape withRetired = shapeOf(*reference);
    shape.others.insert(withRetired.others.begin(), withRetired.others.end());
    return shape;
}

/// Refuses a data file whose schema lacks a table or column the program uses, or holds a
/// trigger or view the program does not make (one that changes or hides the data).
void checkSchemaShape(db::Connection& connection) {
    const SchemaShape ours = programSchema();
    const SchemaShape theirs = shapeOf(connection);
    // A file of an earlier data version lacks the columns later versions added; its next
    // start's upgrade adds them.
    std::optional<int> version;
    if (connection.hasTable(QStringLiteral("xt_accountset"))) {
        bool numeric = false;
        const int stored =
            connection
                .scalar(QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 and "
                                       "cfgkey='dbver'"))
                .toString()
                .toInt(&numeric);
        if (numeric)
            version = stored;
    }
    const auto addedLater = [&version](const QString& table, const QString& column) {
        return version && *version < DataVersionAddingColumn(table, column);
    };
    for (const auto& [table, columns] : ours.columns) {
        const auto found = theirs.columns.find(table);
        if (found == theirs.columns.end() && ours.indexTables.count(table))
            continue;
        if (found == theirs.columns.end())
            failRestore(QStringLiteral("不是本软件的数据文件！缺少数据表：") + table);
        for (const QString& column : columns)
            if (!found->second.count(column) && !addedLater(table, column))
                failRestore(QStringLiteral("不是本软件的数据文件！数据表%1缺少字段：%2")
                                .arg(table, column));
    }
    for (const QString& other : theirs.others)
        if (!ours.others.count(other))
            failRestore(QStringLiteral("数据文件含有本软件以外的触发器或视图：") +
                        other.section(':', 0, 0));
}

/// The data file as it was before a restore: "恢复前_<time>.db" beside it (a number added when
/// that name is taken).
QString keptDataFileName(const QString& dataFile) {
    const QString stem = QFileInfo(dataFile).absolutePath() + QStringLiteral("/恢复前_") +
                         Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString name = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + '_' + QString::number(n) + QStringLiteral(".db");
    return name;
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
    try {
        const QString ext = extensionOf(chosenFile);
        if (ext != QStringLiteral(".bak") && ext != QStringLiteral(".zip")) {
            result.message = QStringLiteral("无效的备份文件！");
            return result;
        }
        if (ext == QStringLiteral(".zip") && !hasEndOfCentralDirectory(chosenFile)) {
            result.message = QStringLiteral("备份文件不是有效的zip压缩文件！");
            return result;
        }
        result.staging =
            std::make_shared<HeldFolder>(StagingFolder(programFolder), QStringLiteral("restore"));
        const QString staging = result.staging->path();
        if (ext == QStringLiteral(".bak")) {
            const QString name = FileNamePart(chosenFile);
            const QString target = staging + '/' + name;
            QString unreadable;
            if (!paths::copyToNewOwnerOnlyFile(chosenFile, target, &unreadable))
                failRestore(QStringLiteral("无法复制备份文件：") + chosenFile +
                            (unreadable.isEmpty() ? QString() : " (" + unreadable + ')'));
            result.entries.append({name, kDataKind, 0, target});
        } else {
            stageArchive(chosenFile, staging, limits, result);
            // An archive of nothing but other files, or of entries no restore may unpack
            // (names leaving the folder, links), is no backup: said so, not left to the empty
            // list.
            if (result.entries.isEmpty())
                result.message = kNoRestorableEntries;
        }
    } catch (const std::exception& e) {
        result.entries.clear();
        result.message =
            QStringLiteral("验证备份文件失败！详细信息：") + QString::fromUtf8(e.what());
    }
    // Nothing to restore keeps nothing staged.
    if (result.entries.isEmpty())
        result.staging.reset();
    return result;
}

void CheckRestorableDataFile(const QString& path, const QString& dataFile) {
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
        checkSchemaShape(*connection);
        const QVariant stored = connection->scalar(
            QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 and cfgkey=?"),
            {QStringLiteral("dbver")});
        bool numeric = false;
        const int version = stored.toString().trimmed().toInt(&numeric);
        if (!stored.isValid() || !numeric || version < 0)
            failRestore(QStringLiteral("备份数据没有有效的数据版本，不能恢复！"));
        if (version > DataVersion)
            failRestore(QStringLiteral("备份数据的版本高于本软件，不能恢复！"));
        // The file keeps the journal of the one it replaces (the rollback journal where
        // programs on other computers share it); closing the connection leaves no log behind.
        connection->scalar(QStringLiteral("PRAGMA journal_mode=") + db::JournalModeFor(dataFile));
    } catch (const db::DbError& e) {
        failRestore(QStringLiteral("不是有效的数据文件：") + e.text());
    }
}

RestoreOutcome CopyRestoredFiles(const QVector<RestoreEntry>& entries, const QString& programFolder,
                                 const QString& definition, const RestoreStepProbe& probe) {
    auto step = [&](const char* name) {
        if (probe)
            probe(name);
    };
    QString preparedCopy;
    QString kept;
    bool replaced = false;
    try {
        const QString printFolder = programFolder + QStringLiteral("/Print");
        if (!paths::makeOwnerOnlyFolder(printFolder))
            failRestore(QStringLiteral("无法创建目录：") + printFolder);
        const RestoreEntry* dataEntry = nullptr;
        for (const RestoreEntry& entry : entries)
            if (entry.ticked && entry.kindFlag == 0)
                dataEntry = &entry;
        // While another program is logged in on the folder the restore is refused before it
        // writes anything, templates included; the replacement below nests in this hold.
        std::optional<db::DataFolderHold> alone;
        if (dataEntry)
            alone.emplace(db::ConnectionDefs::filePath(definition),
                          db::DataFolderHold::Kind::Exclusive);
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
            if (!paths::copyToNewOwnerOnlyFile(dataEntry->stagedFile, preparedCopy))
                failRestore(QStringLiteral("无法复制备份文件：") + dataEntry->stagedFile);
            CheckRestorableDataFile(preparedCopy, target);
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
            const QString target = db::ConnectionDefs::filePath(definition);
            db::ReplaceDataFile(definition, preparedCopy, std::chrono::seconds(30),
                                [&](const char* name, const db::HeldDataFile& held) {
                                    replaced = qstrcmp(name, "definitions") == 0;
                                    step(name);
                                    // The file is whole and held alone here: a wrong restore
                                    // can be undone with the copy kept now.
                                    // Named only once made: a name another program took
                                    // meanwhile is its file, never removed below.
                                    if (qstrcmp(name, "write") == 0) {
                                        const QString copy = keptDataFileName(target);
                                        held.copyTo(copy);
                                        kept = copy;
                                    }
                                });
            preparedCopy.clear();
        }
    } catch (const std::exception& e) {
        if (!preparedCopy.isEmpty())
            QFile::remove(preparedCopy);
        // Before the write the data file is still the one it was: nothing needs keeping.
        if (!kept.isEmpty() && !replaced)
            QFile::remove(kept);
        return {QStringLiteral("恢复备份文件失败！详细信息：") + QString::fromUtf8(e.what()),
                replaced ? kept : QString()};
    }
    return {QString(), kept};
}

QString RestoreSuccessText(const RestoreOutcome& outcome) {
    if (outcome.keptDataFile.isEmpty())
        return QStringLiteral("恢复成功！");
    return QStringLiteral("恢复成功！恢复前的数据文件已保存为：") +
           QDir::toNativeSeparators(outcome.keptDataFile) + '\n';
}

bool MarkRestartAfterRestore(const QString& programFolder) {
    IniFile ini(programFolder + QStringLiteral("/config.ini"));
    return ini.writeInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 1);
}

} // namespace arap
