#pragma once
#include <QString>

#include <functional>
#include <vector>

namespace arap {

struct LoggedOperator;

/// What RunMaintenance does to the business data file.
enum MaintenanceMode {
    RefreshKeys = 0,      ///< the key counters from the highest keys
    RefreshNameCodes = 1, ///< the mnemonic codes of the master data
    RepairTables = 2,     ///< every table copied out and back, then the file compacted
    InitBaseData = 3,     ///< the master data emptied
    InitBusinessData = 4  ///< the bills emptied and the running totals reset
};

/// The texts the tool commands answer with.
inline const QString CompactOkText = QStringLiteral("压缩成功！");
inline const QString CompactFailedText = QStringLiteral("压缩失败！");
inline const QString RefreshOkText = QStringLiteral("刷新成功！");
inline const QString RefreshFailedText = QStringLiteral("刷新失败！");
inline const QString RepairOkText = QStringLiteral("修复成功！");
inline const QString RepairFailedText = QStringLiteral("修复失败！");

/// A table whose keys rows of other tables cite, and the citing columns.
struct KeyCitation {
    struct Column {
        const char* table;
        const char* column;
    };
    const char* table;
    std::vector<Column> citedBy;
};

/// Every key citation of the business data file: the key refresh (mode 0) keeps each table's
/// counter above the highest key its citing columns hold, so that a row made after its table
/// was emptied (an initialisation of the base data keeps the bills) never takes over what the
/// rows that stayed cite. The staff, departments, accounts, units and the other lists bills
/// name are cited by name, not by key.
const std::vector<KeyCitation>& KeyCitations();

/// Steps of CompactDataFile that a test may interrupt: called with the name of each step before
/// it runs ("vacuum", "integrity", and the replacement's "hold", "write", "definitions");
/// whatever it throws fails the compaction at that point.
using CompactStepProbe = std::function<void(const char* step)>;

/// Compacts the business data file (the connection definition PoolDataDef): a compacted copy
/// is written beside it as "temp.db", checked, and written back into it by db::ReplaceDataFile,
/// so open connections are waited for, new ones wait until the copy is in, and the old content
/// stays whole until then. The copy is made while the replacement holds the file alone, so no
/// write of any process can fall between the copy and its writing back. Returns "压缩成功！",
/// "其他程序正在使用数据文件，请先退出其他程序！" when another program is logged in on the
/// folder or another process has the data file open as db::ReplaceDataFile says (nothing done),
/// or "压缩失败！" (logged) with the old content in place and usable, its log included. Any
/// thread but one that holds a connection of the data file.
QString CompactDataFile(const CompactStepProbe& probe = {});

/// A mode's failure text: "刷新失败！" (modes 0, 1), "修复失败！" (mode 2),
/// "初始化基础失败！详情：<message>\r\n！" (mode 3) or "初始化业务失败！详情：<message>\r\n！"
/// (mode 4).
QString MaintenanceFailureText(int mode, const QString& message);

/// Runs one maintenance mode over the business data file on a connection of its own, in one
/// transaction, and returns the operator's text: "刷新成功！"/"刷新失败！" (modes 0, 1),
/// "修复成功！"/"修复失败！" (mode 2), the empty text or "初始化基础失败！详情：…\r\n！" /
/// "初始化业务失败！详情：…\r\n！" (modes 3, 4); a failed run changes nothing. Tables come from
/// the schema (SQLite's own tables are never visited), names are quoted, values bound. Modes 3
/// and 4 empty whole kinds of data: they are refused to an operator who is no administrator
/// (the refusal text is returned); the refreshes and the repair are any operator's. Mode 2 holds the data files' folder exclusively from its
/// start (db::DataFolderLock); every mode begins its transaction with the data file to itself
/// (db::Transaction::Begin::Alone): while another program holds the folder (mode 2), or another
/// process still holds a lock on the file after the wait a compaction gives it (a write of its
/// own, or in the rollback journal a read), it changes nothing and returns only
/// "其他程序正在使用数据文件，请先退出其他程序！". A failure of the database is said in the
/// program's words (DbFailureText), never in SQLite's.
/// Otherwise, after its commit, mode 2 compacts the file; a compaction that fails adds its text
/// under the success text. No mode removes a file of the attachment folder: files that no record
/// names (after an initialisation of the business data, every one) stay. Any thread that holds no connection of the data file; nothing is
/// raised.
QString RunMaintenance(int mode, const LoggedOperator& op);

} // namespace arap
