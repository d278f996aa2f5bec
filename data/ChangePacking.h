#pragma once
#include "data/SaveRequest.h"

#include <QString>
#include <QVector>
#include <optional>

namespace arap {

class MemTable;

/// The change rows of the detail table walked last by BuildDetailChangeLists: its inserted,
/// modified and deleted rows, in the order of the table's change log. Each packing call owns
/// its own lists, so two windows saving at the same time never mix their rows.
struct DetailChangeLists {
    QVector<DetailInsertRow> InsertChangeList;
    QVector<DetailEditRow> EditChangeList;
    QVector<DetailDeleteRow> DeleteChangeList;
};

/// Fills `lists` from the change log of a detail table whose first field is its row key,
/// emptying them first. For inserted and modified rows the fields from the second on are
/// listed, except fields whose name contains "by_", the field "picfile", byte fields and null
/// fields; a modified row whose field was cleared to null lists null. With the key names of the
/// zero-key rule (such as "saledetailid") a zero in one of the rule's fields (such as "goodsid")
/// is listed as null. Modified and deleted rows carry the key value they were loaded with and,
/// from a table read with its row versions, the version (`rowver`, never listed as a field).
/// Throws std::out_of_range when a modified or deleted row is met and `keyName` is no field.
void BuildDetailChangeLists(DetailChangeLists& lists, const MemTable& table,
                            const QString& keyName);

/// The version (`rowver`) row `row` of `rows` was read with; nothing when the rows carry none
/// or there is no such row.
std::optional<qint64> StoredRowVersion(const MemTable& rows, int row = 0);

/// Adds detail block `block` of `tableName` (key column `keyName`) to `request` with the change
/// rows of `table`; without a table (or without changes) the block has no rows. Blocks are
/// added in their order: `block` must be the number of blocks the request already has (else
/// std::invalid_argument). Errors of BuildDetailChangeLists pass to the caller.
void PackDetailChanges(SaveRequest& request, const MemTable* table, const QString& tableName,
                       const QString& keyName, int block);

/// Adds the attachments of a bill to `request` from the bill's attachment table (fields
/// `showflag`, `filename`, `defaultflag`, `bm`, `username`, `remark`, `filetype`, `filesize`,
/// `filepath`, `dfileuid`): `picfilecnt` is the number of rows of the table and `picfiledata`
/// holds every row, one whose source file has gone included (the save refuses it by name). `referBillType` is the bill's attachment kind
/// (2 + billtype for receivable and payable bills, 4 + billtype for receipts and payments,
/// 6 + billtype for invoices); the operator and the time are the logged-in operator's key and
/// the clock's time. GUI thread: reads the session state.
void PackAttachmentRows(SaveRequest& request, const MemTable& attachments, int referBillType);

} // namespace arap
