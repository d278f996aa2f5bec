#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// The guard of records that two windows (of one program or of two programs on one folder) may
// edit at once. Every record a window edits carries a row version, `rowver`
// (factory/datacfg/170_row_versions.sql), which every write that changes what a window shows of
// the record raises: the save engine in its own statements, every other writer through the
// table's trigger. A window keeps the version it read; the save writes the record only while
// the stored version is still that one, tested inside the statement that writes it, so what
// another window or program committed meanwhile is never written over. Columns no window edits
// (a partner's open totals, a bill's print count) leave the version as it is.
namespace arap {
namespace db {
class Connection;
}

/// The version column of every record a window edits.
inline const QString RowVersionColumn = QStringLiteral("rowver");

/// The data version whose upgrade gives the stored records their versions (0 to start with): a
/// data file of an earlier version has no version column yet.
inline constexpr int RowVersionDataVersion = 11;

/// A record that a save found no longer as its window read it.
struct StaleRecord {
    /// The table and its key column, names the program checked.
    QString table;
    QString keyColumn;
    qint64 key = 0;
    /// The version the window read; nothing when the caller holds none.
    std::optional<qint64> readVersion;
    /// The operation-log kind of the record (`logflag`) when its operations are logged (bills):
    /// the refusal then names the operator of the change.
    std::optional<int> logFlag;
};

/// The refusal of a save whose record is no longer what its window read, read inside the
/// caller's transaction: "保存失败！该单据已被其他操作员【张三】修改，请关闭后重新打开再修改！",
/// "…作废，请关闭后重新打开！" for a bill voided meanwhile, "…删除，请关闭后重新打开！" for a
/// record that is gone. The noun follows the table ("单据" for bills, "系统设置", "编号设置",
/// "样式" for a print style, else "资料"); the operator is the one of the latest operation-log row
/// of the record that voided or deleted it, or that left it with a version above the one read, and
/// is left out when no such row is logged. Throws db::DbError.
QString StaleRecordText(db::Connection& connection, const StaleRecord& record);

} // namespace arap
