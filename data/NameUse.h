#pragma once
#include <QString>
#include <QVector>
#include <optional>

namespace arap::db {
class Connection;
}

namespace arap {

/// A column of another table that stores a record's name as text, not its key.
struct NameUseColumn {
    QString table;
    QString column;
};

/// The columns that carry the names of `table`'s records ("aa_department": `department_name` of
/// staff, partners, bills, receipts and payments, invoices; "aa_staff": the bills' role columns
/// `op_name`, `zg_name`, `kj_name`, `jbr_name`, `ywy_name`, `zf_name` and the partners'
/// `ywy_name`); empty for a table whose names no other record carries.
QVector<NameUseColumn> NameUseColumns(const QString& table);

/// The first of `columns` in which some row carries `oldName`, read on the caller's connection
/// (inside the save's transaction, so nothing can change between the test and the save);
/// nothing when no row does. Throws db::DbError for a table or column the schema does not have.
std::optional<NameUseColumn> FindNameUse(db::Connection& connection, const QString& oldName,
                                         const QVector<NameUseColumn>& columns);

} // namespace arap
