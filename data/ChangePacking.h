#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace arap {

class MemTable;

/// The change rows of one save package while it is built. Each window (or each call that builds
/// a package) owns its own lists, so two windows saving at the same time never mix their rows.
///
/// After BuildDetailChangeLists the change lists hold the pieces of the table walked last, by
/// position: five per inserted row (column names joined by ",", the array of their values,
/// the pair {key: 0}, an empty text, the key column name), four per modified row (the
/// column/value pairs to set, the condition {key: value}, the pair {key: 0}, the condition
/// again) and one per deleted row (the condition {key: value}). The row counts count rows, not
/// pieces. The data numbers are the numbers of the next `insertdata`, `editdata` and `deldata`
/// members of the package: they run on from block to block until ClearDetailChangeLists.
struct DetailChangeLists {
    QJsonArray InsertChangeList;
    QJsonArray EditChangeList;
    QJsonArray DeleteChangeList;
    int InsertRowCount = 0;
    int EditRowCount = 0;
    int DeleteRowCount = 0;
    int InsertDataNo = 0;
    int EditDataNo = 0;
    int DeleteDataNo = 0;
};

/// Fills `lists` from the change log of a detail table whose first field is its row key.
/// Empties the three lists and row counts first; the data numbers are left alone.
/// For inserted and modified rows the fields from the second on are written, except fields whose
/// name contains "by_", the field "picfile", byte fields and null fields; a modified row whose
/// field was cleared to null writes null. With the key names of the zero-key rule (such as
/// "saledetailid") a zero in one of the rule's fields (such as "goodsid") is written as null.
/// Modified and deleted rows are found by the key value they were loaded with.
/// Throws std::out_of_range when a modified or deleted row is met and `keyName` is no field.
void BuildDetailChangeLists(DetailChangeLists& lists, const MemTable& table,
                            const QString& keyName);

/// Adds detail block `block` of `tableName` to `package`: `detailtbname`b, `insertcnt`b with
/// the rows `insertdata`n, `editcnt`b with `editdata`n, `delcnt`b with `deldata`n, n running on
/// from the lists' data numbers. Without a table (or without changes) the three counts are 0.
/// Errors of BuildDetailChangeLists pass to the caller.
void PackDetailChanges(QJsonObject& package, DetailChangeLists& lists, const MemTable* table,
                       const QString& tableName, const QString& keyName, int block);

/// Empties the three lists and sets the data numbers back to 0, so the next package numbers
/// its rows from 0. Call it after every save, also a failed one. Never fails.
void ClearDetailChangeLists(DetailChangeLists& lists);

/// Adds the attachment rows of a bill to `package` from the bill's attachment table (fields
/// `showflag`, `filename`, `defaultflag`, `bm`, `username`, `remark`, `filetype`, `filesize`,
/// `filepath`, `dfileuid`): `picfilecnt` is the number of rows of the table ("0" when it has
/// none) and `picfiledata`j the rows whose source file exists, j counting 0, 1, 2 … over the
/// rows added. `referBillType` is the bill's attachment kind (2 + billtype for receivable and
/// payable bills, 4 + billtype for receipts and payments, 6 + billtype for invoices); the
/// operator and the time are the logged-in operator's key and the clock's time. GUI thread: reads
/// the session state.
void PackAttachmentRows(QJsonObject& package, const MemTable& attachments, int referBillType);

} // namespace arap
