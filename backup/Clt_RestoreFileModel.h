#pragma once
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace arap {

class HeldFolder;

/// One restorable file found in a chosen backup.
struct RestoreEntry {
    /// The name as the archive stores it ("Print/sub/a.fr3"), or the chosen ".bak" file's name.
    QString name;
    /// "数据文件" or "打印样式".
    QString kindText;
    /// 0 a data file, 1 a print template.
    int kindFlag = 0;
    /// Its copy in the staging folder.
    QString stagedFile;
    bool ticked = true;
};

/// Bounds on what a chosen archive may unpack, against damaged and hostile archives.
struct ArchiveLimits {
    qint64 maxEntrySize = qint64(64) << 30;
    qint64 maxTotalSize = qint64(128) << 30;
    int maxEntries = 100000;
    /// What the unpacked entries may weigh at most for each byte of the archive: Deflate packs
    /// our data files ten- to a hundredfold, a hostile archive a thousandfold.
    int maxExpansionRatio = 200;
    /// The space the disk must keep free after the entries are unpacked.
    qint64 keepFree = qint64(64) << 20;
};

/// The outcome of a verification: the message to show (empty when none) and the entries.
struct RestoreVerification {
    QString message;
    QVector<RestoreEntry> entries;
    /// The held folder the entries are staged in (none when nothing was staged): the staged
    /// files stay for as long as a copy of it is kept, and go with the last one.
    std::shared_ptr<HeldFolder> staging;
};

/// The kind of a name by its extension: 0 ".bak", 1 ".fr3" (any letter case), -1 other.
int RestoreKindOf(const QString& name);

/// Whether an archive entry's name may be unpacked below the staging folder: relative, "/"
/// separated, no "." or ".." part, no backslash, drive or control character.
bool IsSafeEntryName(const QString& name);

/// Stages the restorable contents of `chosenFile` in a held folder of its own in the staging
/// folder of `programFolder` (what backups and other restores stage there stays untouched): a
/// ".bak" is copied; a ".zip" must be a ZIP archive,
/// and of its entries only ".bak" and ".fr3" files with safe names are unpacked (no links,
/// sizes within `limits`, each checked against its CRC). The stated sizes are weighed against
/// the limits, the archive's size and the free space before anything is unpacked, and no entry
/// unpacks to more than it states. Messages: "无效的备份文件！" (with the reason when an
/// archive holds nothing a restore may unpack), "备份文件不是有效的zip压缩文件！",
/// "验证备份文件失败！详细信息：" and the reason ("磁盘空间不足！" when the disk cannot take
/// the entries, "备份文件已损坏，不是可以恢复的备份文件！" when the archive is damaged: any fault
/// libzip finds but the system's, two entries to unpack of one name, an entry that is a file
/// where another needs a folder of its name, both named, or a name to unpack past 1,024 bytes or
/// with a part past 255); an entry that could not be unpacked is named, never its staged file.
RestoreVerification VerifyBackupFile(const QString& chosenFile, const QString& programFolder,
                                     const ArchiveLimits& limits = {});

/// Checks a data file before it may replace ours: it opens as a database, passes
/// `PRAGMA integrity_check`, holds every table and column of the program's own schema (the
/// factory tool's) and no trigger or view the program does not make, and has a data version
/// from 0 up to ours. Leaves it in the journal mode of the data file `dataFile` it is to
/// replace (db::JournalModeFor). Throws std::runtime_error with the reason.
void CheckRestorableDataFile(const QString& path, const QString& dataFile);

/// Steps of a restore that a test may interrupt ("prepare", "templates", then the data file
/// replacement's own steps, and within its "write" step "kept", once the copy of what the file
/// held is made and before it takes its name); whatever it throws fails the restore there.
using RestoreStepProbe = std::function<void(const char* step)>;

/// What a restore did.
struct RestoreOutcome {
    /// Empty on success, else "恢复备份文件失败！详细信息：" and the reason.
    QString failure;
    /// Where the data file that was replaced is kept ("恢复前_<time>.db" beside the data
    /// file); empty when no data file was restored.
    QString keptDataFile;
};

/// Restores the ticked entries. First, before anything is written, ticked entries that would be
/// written onto one file (two data files, two templates: "a.fr3" and "Print/a.fr3") or onto a
/// file another needs as its folder are refused naming both ("备份文件中的“…”和“…”都要恢复为…，
/// 请只勾选其中一个！"), and every disk it writes to must
/// have room for all it writes there (beside the data file the copy of the backup's data file,
/// the copy of what the data file holds, the log of the write and the file's growth; in "Print"
/// the templates), or it is refused with "磁盘空间不足！" naming the folder, and every ticked
/// template must load and its expressions read (ReportEngine's CheckReportExpressions), or it
/// is refused naming it ("打印样式“Print/a.fr3”不能恢复：…"). Then the ticked
/// data file is copied beside the data file under a work name (NewWorkCopyName), checked
/// and made whole (CheckRestorableDataFile), the ticked templates go into "Print" where the
/// backup kept them below its own "Print" folder, subfolders included ("Print/sub/a.fr3" into
/// Print/sub; an entry outside that folder by its whole name), each through a temporary name,
/// and the checked copy's content replaces that of the data file of
/// `definition` (db::ReplaceDataFile); a copy of what it held is made while the file is held
/// alone, under a work name, and named "恢复前_<time>.db" (a free one) only once whole. A
/// failure names the file that could not be written, or the backup's file when that could not
/// be read; before the replacement it leaves the data file as it was and keeps nothing, and it
/// removes the work copies with their logs (what a stopped run left goes with the next restore
/// or start, RemoveStoppedWorkCopies).
RestoreOutcome CopyRestoredFiles(const QVector<RestoreEntry>& entries, const QString& programFolder,
                                 const QString& definition, const RestoreStepProbe& probe = {});

/// The restore's success message: "恢复成功！" with the kept data file named when there is one.
QString RestoreSuccessText(const RestoreOutcome& outcome);

/// Marks the next start for the single-instance check ([Other] MoreSoft = 1); false when
/// config.ini cannot be written.
bool MarkRestartAfterRestore(const QString& programFolder);

} // namespace arap
