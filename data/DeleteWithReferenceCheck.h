#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

namespace arap {

/// One term of a row condition: the column equals the value (bound, never spliced).
struct ColumnCondition {
    QString column;
    QVariant value;
};

/// Deletes the rows of `table` that meet every term of `condition`, in one transaction of its
/// own on the business data file. A trading partner (`aa_company`) cited by a
/// receivable/payable bill, a receipt/payment or an invoice, or a product (`aa_goods`) cited by
/// a bill line, is not deleted (table names in any letter case): the result is the refusal text
/// naming the first citing bill ("该往来单位已被应收单【B】引用，不能删除！" …), and nothing is
/// logged. Returns the empty text when the rows were deleted. An empty condition deletes nothing
/// (emptying a table is DeleteAllRows) and, like a database failure or a column the table does
/// not have, rolls back, writes an "A_10003" error-log line and returns "删除失败！".
QString DeleteWithReferenceCheck(const QString& table, const QVector<ColumnCondition>& condition);

/// Deletes every row of `table` as DeleteWithReferenceCheck deletes some: any citing bill keeps
/// every row and gives its refusal text.
QString DeleteAllRows(const QString& table);

} // namespace arap
