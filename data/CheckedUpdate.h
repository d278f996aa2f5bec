#pragma once
#include <QString>
#include <QVariantList>
#include <optional>

namespace arap {

/// One guarded update: the pieces of SQL with `?` placeholders and the values bound to them.
/// Conditions are WHERE texts without the word "where"; an empty one means "every row". Table,
/// column names and SQL pieces come from the program's code, never from data.
struct CheckedUpdateArgs {
    QString table;
    /// The assignments without the word "set", such as "name=?,pwd=?".
    QString setList;
    QVariantList setValues;
    /// Selects the record that must still exist.
    QString existCondition;
    QVariantList existValues;
    /// Selects records that would collide with the change; pass a condition no row meets
    /// (such as "staffid<0") for no duplicate test.
    QString duplicateCondition;
    QVariantList duplicateValues;
    /// The WHERE text of the update statement.
    QString updateCondition;
    QVariantList updateValues;
    /// The column both tests count, as a rule the table's key.
    QString countColumn;
    /// The row a window read: its key (in `countColumn`) and its version (`rowver`).
    struct ReadRow {
        qint64 key = 0;
        qint64 version = 0;
    };
    /// Given, the row must still have the version read: one that another window or program
    /// changed or deleted meanwhile is refused with StaleRecordText (data/RowVersion.h), ahead
    /// of the existence test.
    std::optional<ReadRow> read;
};

/// The refusal when the existence count is 0 (any table but "pr_printcfg"). Callers compare
/// the answer with it to tell "nothing there yet" from other outcomes.
inline const QString CheckedUpdateNotFound = QStringLiteral("保存失败！该资料不存在！");

/// Updates rows of one table of the business data file after an existence test and a duplicate
/// test, on a connection of its own, in one BEGIN IMMEDIATE transaction that also holds the two
/// counts (so nothing can change between the tests and the update).
///
/// Returns the empty text when the update was committed, else the reason to show:
/// "保存失败！该资料不存在！" / "保存失败！该样式不存在！" (existence count 0),
/// "保存失败！样式名称重复！" / "保存失败！编号重复！" / "保存失败！名称重复！" /
/// "保存失败！该资料已存在！" (duplicate count above 0, chosen from the table and the duplicate
/// condition's text), or "保存失败！" for a database failure, which is also logged under
/// "A_10002" with the failure's text. Refusals are neither logged nor raised. Never throws.
QString CheckedUpdate(const CheckedUpdateArgs& args);

} // namespace arap
