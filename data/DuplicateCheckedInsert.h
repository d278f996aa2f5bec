#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace arap {

/// One row to insert unless a row meeting `condition` exists.
struct DuplicateCheckedInsert {
    QString table;       ///< such as "xt_baklog"
    QStringList fields;  ///< columns of the new row, without the key column; not empty
    QVariantList values; ///< one bound value per field, in the same order
    QString condition;   ///< duplicate test without "where", "?" placeholders; may be empty
    QVariantList conditionParams; ///< bound to the placeholders of `condition`
    QString caption;   ///< names the checked value in the refusal, such as "备份日志"
    QString keyColumn; ///< the table's key column, such as "baklogid"
};

/// Inserts `row` into the business data file with the next key of its table, unless a row
/// meets its condition (an empty condition: unless the table holds any row). The test, the key
/// and the insert are one transaction on a private connection. Returns the empty text when the
/// row was inserted, the caption followed by "重复！" when a matching row exists (nothing
/// written, nothing logged), or "保存失败！" after a failure, which it logs with the code
/// "A_10001" and rolls back. Table and column names must exist in the schema. Callable on any
/// thread; throws only what is not a std::exception.
QString InsertWithDuplicateCheck(const DuplicateCheckedInsert& row);

} // namespace arap
