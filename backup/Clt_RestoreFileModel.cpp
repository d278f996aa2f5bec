#include "backup/Clt_RestoreFileModel.h"

#include "backup/BackupRun.h"
#include "data/DbFailureText.h"
#include "data/FactoryFolder.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "data/RowVersion.h"
#include "data/UpgradeScripts.h"
#include "data/WorkCopies.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/FreeSpace.h"
#include "platform/sys/HeldFolder.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"
#include "printing/ReportEngine.h"
#include "printing/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include <sqlite3.h>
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

// The longest name of an entry a restore unpacks, and of each of its parts: a file system takes
// no file name longer than 255 bytes, and no backup writes one near it.
constexpr int kMaxEntryNameBytes = 1024;
constexpr int kMaxEntryNamePartBytes = 255;

/// An entry's name as its archive's maker wrote it: UTF-8 (flagged so, or as the tools of this
/// system write names), else in the code page of the Chinese Windows desktop, where tools name
/// entries without the flag.
QString EntryNameOf(const char* raw) {
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString name = utf8(QByteArrayView(raw));
    if (!utf8.hasError())
        return name;
    QStringDecoder chinese("GB18030");
    return chinese.isValid() ? chinese(QByteArrayView(raw)) : name;
}

/// The refusal of an archive whose entry `name` does not unpack as it states.
QString damagedEntry(const QString& name) {
    return kDamaged + QStringLiteral("（") + name + QStringLiteral("）");
}

/// libzip's reason for `error` in the operator's words. Of a chosen archive opened only for
/// reading, every fault but the system's (the file would not open or read, memory ran out) is
/// damage: a size, offset or name its directory states that does not hold. libzip's own texts
/// are English and name no cause the operator can act on.
QString archiveReason(zip_error_t* error, const QString& entryName = QString()) {
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_OPEN:
        return FileReadFailureReason(zip_error_code_system(error), false);
    case ZIP_ER_READ:
        return FileReadFailureReason(zip_error_code_system(error), true);
    case ZIP_ER_MEMORY:
        return QStringLiteral("系统资源不足");
    default:
        return entryName.isEmpty() ? kDamaged : damagedEntry(entryName);
    }
}

/// The refusal of an entry that could not be unpacked into the staging, naming the entry (the
/// staging folder is the program's own business), the disk said plainly when it is full.
[[noreturn]] void failUnpacking(const QString& name, int writeError) {
    failRestore(QStringLiteral("无法解压压缩项“") + name + QStringLiteral("”") +
                (writeError == ENOSPC || writeError == EDQUOT ? "（" + kDiskFull + "）" : QString()));
}

/// Orders paths folder by folder: whatever lies inside a folder comes right after it, before
/// any name that only begins like it ("a/b" before "a b", "a.fr3/x" right after "a.fr3").
bool beforeByFolders(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) {
            if (a[i] == u'/' || b[i] == u'/')
                return a[i] == u'/';
            return a[i] < b[i];
        }
    return a.size() < b.size();
}

/// One file that unpacking or restoring writes, by its path below a folder, and the entry of
/// the backup it comes from.
struct PlacedEntry {
    QString path;
    QString entry;
};

/// Two entries that cannot both be written: onto one file, or the first onto a file whose name
/// the second needs as its folder.
struct EntryClash {
    PlacedEntry first;
    PlacedEntry second;
    bool oneFile = false;
};

/// The first two entries of `placed` that cannot both be written as they are placed.
std::optional<EntryClash> clashOf(QVector<PlacedEntry> placed) {
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedEntry& a, const PlacedEntry& b) {
        return beforeByFolders(a.path, b.path);
    });
    // In that order a file and whatever needs its name as a folder stand side by side.
    for (qsizetype i = 1; i < placed.size(); ++i) {
        const PlacedEntry& a = placed[i - 1];
        const PlacedEntry& b = placed[i];
        if (a.path == b.path)
            return EntryClash{a, b, true};
        if (b.path.size() > a.path.size() && b.path.startsWith(a.path) &&
            b.path[a.path.size()] == u'/')
            return EntryClash{a, b, false};
    }
    return std::nullopt;
}

/// Where the restore puts a template of the backup, below "Print": its place below the
/// backup's own "Print" folder, or its whole name, so the subfolders the backup kept are kept
/// and two templates of one name in two folders stay two.
QString templatePlaceOf(const QString& name) {
    static const QString print = QStringLiteral("Print/");
    return name.startsWith(print, Qt::CaseInsensitive) ? name.mid(print.size()) : name;
}

/// Whether the file system of `folder` (or of the nearest folder there is above it, for one not
/// made yet) has `needed` bytes free with `keepFree` to spare; true when it cannot be asked.
/// `free` gets what it has free.
bool roomFor(const QString& folder, qint64 needed, qint64 keepFree, qint64* free = nullptr) {
    QFileInfo at(folder);
    while (!at.isDir() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    const std::optional<qint64> bytes = paths::FreeBytes(at.absoluteFilePath());
    if (free)
        *free = bytes.value_or(0);
    return !bytes || needed <= *bytes - keepFree;
}

/// Where a copy of a backup's file could not be made: the file that could not be written and
/// why, or, when it was the backup's file that could not be read, that file. `source` is the
/// backup's file as the operator knows it (the chosen file, an entry's name), never its copy in
/// the staging folder; `target` is empty for a copy into the staging folder, whose files are
/// the program's own business: the backup's file is named then.
[[noreturn]] void failCopy(const QString& source, const QString& target, const QString& unreadable,
                           int writeError) {
    if (!unreadable.isEmpty())
        failRestore(QStringLiteral("无法复制备份文件：") + source + " (" + unreadable + ')');
    const QString full =
        writeError == ENOSPC || writeError == EDQUOT ? " (" + kDiskFull + ')' : QString();
    if (target.isEmpty())
        failRestore(QStringLiteral("无法复制备份文件：") + source + full);
    failRestore(QStringLiteral("无法写入文件：") + target + full);
}

/// Copies `from` into the new file `to`; fails naming the one at fault, as failCopy says.
void copyBackupFile(const QString& from, const QString& to, const QString& source,
                    const QString& target) {
    QString unreadable;
    if (!paths::copyToNewOwnerOnlyFile(from, to, &unreadable))
        failCopy(source, target, unreadable, errno);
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
        const int openError = errno;
        zip_fclose(entry);
        failUnpacking(name, openError);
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
            const int writeError = errno;
            zip_fclose(entry);
            failUnpacking(name, writeError);
        }
    }
    if (!out.flush()) {
        const int writeError = errno;
        zip_fclose(entry);
        failUnpacking(name, writeError);
    }
    // Closing checks the entry's CRC.
    if (zip_fclose(entry) != 0)
        failRestore(damagedEntry(name));
    if (written != size)
        failRestore(damagedEntry(name));
}

void stageArchive(const QString& chosenFile, const QString& staging, const ArchiveLimits& limits,
                  RestoreVerification& result) {
    if (const QString refusal = paths::LiveDataFileRefusal(chosenFile); !refusal.isEmpty())
        failRestore(refusal);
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
    std::set<QString> stagedNames;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0)
            failRestore(archiveReason(zip_get_error(zip.archive)));
        const QString name = EntryNameOf(st.name);
        const int kind = RestoreKindOf(name);
        if (kind < 0 || !IsSafeEntryName(name) || isLinkEntry(zip.archive, zip_uint64_t(i)))
            continue;
        // What the file system is given.
        const QByteArray written = name.toUtf8();
        const QList<QByteArray> parts = written.split('/');
        if (written.size() > kMaxEntryNameBytes ||
            std::any_of(parts.cbegin(), parts.cend(), [](const QByteArray& part) {
                return part.size() > kMaxEntryNamePartBytes;
            }))
            failRestore(kDamaged +
                        QStringLiteral("（压缩项的名称超过%1字节或其中一段超过%2字节：%3…）")
                            .arg(kMaxEntryNameBytes)
                            .arg(kMaxEntryNamePartBytes)
                            .arg(name.left(40)));
        // Two entries of one name would be unpacked into one file, the first one's content
        // lost unseen.
        if (!stagedNames.insert(name).second)
            failRestore(kDamaged + QStringLiteral("（压缩项重名：") + name + QStringLiteral("）"));
        const qint64 size = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
        total += size;
        if (size > limits.maxEntrySize || total > limits.maxTotalSize)
            failRestore(QStringLiteral("压缩项过大：") + name);
        staged.append({zip_uint64_t(i), name, kind, size});
    }
    // An entry that is a file where another needs a folder of its name cannot be unpacked with
    // it: refused naming both, before anything is written.
    QVector<PlacedEntry> unpacked;
    unpacked.reserve(staged.size());
    for (const Staged& entry : staged)
        unpacked.append({entry.name, entry.name});
    if (const std::optional<EntryClash> clash = clashOf(unpacked))
        failRestore(kDamaged + QStringLiteral("（压缩项“%1”是文件，压缩项“%2”却在同名的文件夹中）")
                                   .arg(clash->first.entry, clash->second.entry));
    const qint64 archiveSize = std::max<qint64>(QFileInfo(chosenFile).size(), 1);
    if (total / archiveSize >= limits.maxExpansionRatio)
        failRestore(QStringLiteral("压缩文件解压后的大小异常：%1 字节").arg(total));
    if (!roomFor(staging, total, limits.keepFree))
        failRestore(kDiskFull);
    for (const Staged& entry : staged) {
        const QString target = staging + '/' + entry.name;
        if (!paths::makeOwnerOnlyFolder(QFileInfo(target).absolutePath()))
            failUnpacking(entry.name, errno);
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
    // the writes they are kept against and what those writes changed, the row an insert may
    // replace and the code a numbered table's write may replace, the log's kept count: the
    // data upgrade makes
    // them on a file made before them, so a backup may lack them.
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
          QStringLiteral("xt_codewritten"), QStringLiteral("xt_partnersums"),
          QStringLiteral("xt_partnersumchanges"), QStringLiteral("xt_replacedrow"),
          QStringLiteral("xt_codereplaced"), QStringLiteral("xt_rowcount")})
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

/// The name the data file as it was before a restore is kept under: "恢复前_<time>.db" beside
/// it (paths::PlaceOnAFreeName adds a number when that name is taken).
QString keptDataFileName(const QString& dataFile) {
    return QFileInfo(dataFile).absolutePath() + QStringLiteral("/恢复前_") +
           Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".db");
}

/// Megabytes of `bytes`, rounded up, for the operator.
qint64 megabytes(qint64 bytes) {
    return (std::max<qint64>(bytes, 0) + (1 << 20) - 1) >> 20;
}

/// Refuses a restore, before it writes anything, when a disk cannot take what it writes there:
/// beside the data file the copy of the backup's data file, the copy of what the data file holds
/// now, the log its write keeps (the new pages in WAL, the old ones in the rollback journal) and
/// what the file grows by; in "Print" the templates. Folders of one file system are weighed
/// together; each refusal names the folder.
void checkRoomForRestore(const QVector<RestoreEntry>& entries, const RestoreEntry* dataEntry,
                         const QString& printFolder, const QString& dataFile) {
    struct Need {
        QString folder;
        std::optional<dev_t> device;
        qint64 bytes;
    };
    QVector<Need> needs;
    auto add = [&needs](const QString& folder, qint64 bytes) {
        QFileInfo at(folder);
        while (!at.isDir() && at.absolutePath() != at.absoluteFilePath())
            at = QFileInfo(at.absolutePath());
        struct stat st {};
        std::optional<dev_t> device;
        if (::stat(QFile::encodeName(at.absoluteFilePath()).constData(), &st) == 0)
            device = st.st_dev;
        for (Need& need : needs)
            if (device && need.device == device) {
                need.bytes += bytes;
                return;
            }
        needs.append({folder, device, bytes});
    };
    if (dataEntry) {
        const qint64 incoming = QFileInfo(dataEntry->stagedFile).size();
        const qint64 current =
            QFileInfo(dataFile).size() + QFileInfo(dataFile + QStringLiteral("-wal")).size();
        const bool wal = db::JournalModeFor(dataFile) == QLatin1String("wal");
        add(QFileInfo(dataFile).absolutePath(), incoming + current + (wal ? incoming : current) +
                                                    std::max<qint64>(incoming - current, 0));
    }
    qint64 templates = 0;
    for (const RestoreEntry& entry : entries)
        if (entry.ticked && entry.kindFlag == 1)
            templates += QFileInfo(entry.stagedFile).size();
    if (templates > 0)
        add(printFolder, templates);
    for (const Need& need : needs) {
        qint64 free = 0;
        if (!roomFor(need.folder, need.bytes, ArchiveLimits{}.keepFree, &free))
            failRestore(kDiskFull + QStringLiteral("（%1 需要 %2 MB，可用 %3 MB）")
                                        .arg(QDir::toNativeSeparators(need.folder))
                                        .arg(megabytes(need.bytes + ArchiveLimits{}.keepFree))
                                        .arg(megabytes(free)));
    }
}

/// Refuses ticked entries that would be written onto one file (two data files onto the data
/// file, two templates onto one template) or onto a file another needs as its folder, naming
/// both, before anything is written: a copy over another would lose it unseen.
void refuseClashingEntries(const QVector<RestoreEntry>& entries) {
    QVector<PlacedEntry> placed;
    for (const RestoreEntry& entry : entries)
        if (entry.ticked)
            placed.append({entry.kindFlag == 0 ? kDataKind
                                               : QStringLiteral("Print/") + templatePlaceOf(entry.name),
                           entry.name});
    const std::optional<EntryClash> clash = clashOf(placed);
    if (!clash)
        return;
    const QString place = clash->first.path == kDataKind
                              ? kDataKind
                              : kPrintKind + QStringLiteral("“") + clash->first.path + "”";
    if (clash->oneFile)
        failRestore(QStringLiteral("备份文件中的“%1”和“%2”都要恢复为%3，请只勾选其中一个！")
                        .arg(clash->first.entry, clash->second.entry, place));
    failRestore(
        QStringLiteral("备份文件中的“%1”要恢复为%3，“%2”却要恢复到同名的文件夹中，请只勾选其中一个！")
            .arg(clash->first.entry, clash->second.entry, place));
}

/// Refuses a template of the backup that would not print: one that does not load, or holds an
/// expression that cannot be read.
void checkRestoredTemplate(const RestoreEntry& entry) {
    try {
        CheckReportExpressions(LoadReportTemplate(entry.stagedFile));
    } catch (const std::exception& e) {
        failRestore(QStringLiteral("打印样式“%1”不能恢复：%2").arg(entry.name, FailureText(e)));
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
            if (!roomFor(staging, QFileInfo(chosenFile).size(), limits.keepFree))
                failRestore(kDiskFull);
            copyBackupFile(chosenFile, target, chosenFile, QString());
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
        result.message = QStringLiteral("验证备份文件失败！详细信息：") + FailureText(e);
    }
    // Nothing to restore keeps nothing staged.
    if (result.entries.isEmpty())
        result.staging.reset();
    return result;
}

void CheckRestorableDataFile(const QString& path, const QString& dataFile) {
    std::unique_ptr<db::Connection> connection;
    // SQLite's texts are not the operator's; a disk that took no more is the copy's fault,
    // not the backup's.
    auto fail = [&path](const db::DbError& e) {
        if ((e.code() & 0xFF) == SQLITE_FULL)
            failRestore(QStringLiteral("无法写入文件：") + path + " (" + kDiskFull + ')');
        failRestore(QStringLiteral("不是有效的数据文件：") + DbFailureText(e));
    };
    try {
        connection = db::Connection::openFile(path);
    } catch (const db::DbError& e) {
        fail(e);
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
        fail(e);
    }
}

RestoreOutcome CopyRestoredFiles(const QVector<RestoreEntry>& entries, const QString& programFolder,
                                 const QString& definition, const RestoreStepProbe& probe) {
    auto step = [&](const char* name) {
        if (probe)
            probe(name);
    };
    QString preparedCopy;
    QString keptCopy;
    QString kept;
    bool replaced = false;
    try {
        const QString printFolder = programFolder + QStringLiteral("/Print");
        const RestoreEntry* dataEntry = nullptr;
        for (const RestoreEntry& entry : entries)
            if (entry.ticked && entry.kindFlag == 0)
                dataEntry = &entry;
        refuseClashingEntries(entries);
        const QString target = db::ConnectionDefs::filePath(definition);
        // While another program is logged in on the folder the restore is refused before it
        // writes anything, templates included; the replacement below nests in this hold.
        std::optional<db::DataFolderHold> alone;
        if (dataEntry)
            alone.emplace(target, db::DataFolderHold::Kind::Exclusive);
        checkRoomForRestore(entries, dataEntry, printFolder, target);
        // A template that would not load, or whose expressions cannot be read, is refused here,
        // before anything is written, rather than at the next print of its bill kind.
        for (const RestoreEntry& entry : entries)
            if (entry.ticked && entry.kindFlag == 1)
                checkRestoredTemplate(entry);
        if (!paths::makeOwnerOnlyFolder(printFolder))
            failRestore(QStringLiteral("无法创建目录：") + printFolder);
        step("prepare");
        if (dataEntry) {
            // Copies left by a restore that never finished (the process ended) go first.
            RemoveStoppedWorkCopies(target);
            preparedCopy = NewWorkCopyName(target);
            copyBackupFile(dataEntry->stagedFile, preparedCopy, dataEntry->name, preparedCopy);
            CheckRestorableDataFile(preparedCopy, target);
            for (const char* suffix : {"-wal", "-shm"})
                if (QFileInfo::exists(preparedCopy + QString::fromLatin1(suffix)))
                    failRestore(QStringLiteral("数据文件未能完整关闭！"));
        }
        step("templates");
        // Each template goes where the backup kept it below Print (its subfolder included).
        struct Placing {
            const RestoreEntry* entry;
            QString to;
        };
        QVector<Placing> templates;
        for (const RestoreEntry& entry : entries)
            if (entry.ticked && entry.kindFlag != 0)
                templates.append({&entry, printFolder + '/' + templatePlaceOf(entry.name)});
        // A template's name that leads to a data file, or a folder that cannot be made, refuses
        // the restore before any is copied.
        for (const auto& [entry, to] : std::as_const(templates)) {
            if (const QString refusal = paths::LiveDataFileRefusal(to); !refusal.isEmpty())
                failRestore(refusal);
            if (!paths::makeOwnerOnlyFolder(QFileInfo(to).absolutePath()))
                failRestore(QStringLiteral("无法创建目录：") + QFileInfo(to).absolutePath());
        }
        for (const auto& [entry, to] : std::as_const(templates)) {
            QString unreadable;
            if (!CopyReplacing(entry->stagedFile, to, &unreadable))
                failCopy(entry->name, to, unreadable, errno);
        }
        if (dataEntry) {
            db::ReplaceDataFile(definition, preparedCopy, std::chrono::seconds(30),
                                [&](const char* name, const db::HeldDataFile& held) {
                                    replaced = qstrcmp(name, "definitions") == 0;
                                    step(name);
                                    // The file is whole and held alone here: a wrong restore
                                    // can be undone with the copy kept now. Written under a
                                    // work name and named only once whole, never over a file
                                    // another program named meanwhile: a run stopped on the
                                    // way leaves no file under a name that says it is whole.
                                    if (qstrcmp(name, "write") == 0) {
                                        keptCopy = NewWorkCopyName(target);
                                        held.copyTo(keptCopy);
                                        step("kept");
                                        kept = paths::PlaceOnAFreeName(keptCopy,
                                                                       keptDataFileName(target));
                                        keptCopy.clear();
                                    }
                                });
            preparedCopy.clear();
        }
    } catch (const std::exception& e) {
        if (!preparedCopy.isEmpty())
            db::RemoveDatabaseFile(preparedCopy);
        if (!keptCopy.isEmpty())
            db::RemoveDatabaseFile(keptCopy);
        // Before the write the data file is still the one it was: nothing needs keeping.
        if (!kept.isEmpty() && !replaced)
            QFile::remove(kept);
        return {QStringLiteral("恢复备份文件失败！详细信息：") + FailureText(e),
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
