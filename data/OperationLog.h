#pragma once
#include <QString>

namespace arap::db {
class Connection;
}

namespace arap {

/// Writes one row of the operation log `xt_log` on the caller's connection, inside its
/// transaction: `operatorName` (the logged-in operator, from the caller's snapshot), the clock's
/// time, `content` (pieces "【verb】object" joined by "、"), the code and key of the bill or record
/// and its kind (`logflag`: 0 receivable or payable bill, 1 receipt or payment, 2 invoice, 3
/// write-off, 100 settings). The key comes from GetNextKey("xt_log"). A row of an operation that
/// wrote the bill (`writesBill`, everything but a print) keeps the row version the bill has
/// now (`rowver`, data/RowVersion.h), so that a save refused for a bill changed meanwhile names
/// the operator of the change. Throws db::DbError; the caller's transaction then rolls the row
/// back with the rest of its work.
void AppendOperationLog(db::Connection& connection, const QString& operatorName,
                        const QString& content, const QString& billCode, qint64 billId, int logFlag,
                        bool writesBill = true);

} // namespace arap
