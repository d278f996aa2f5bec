#pragma once
#include "data/SaveRecord.h"
#include "data/SaveValues.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// What a window hands to the record save engine: one typed request, which the engine's phases
// read as it is (data/SaveRecord.cpp). Field names keep the names the save's parts have always
// had (`m_tbname`, `insertdata` …), so a reader can map them to the refusal and log texts.

namespace arap {

/// `modalflag`: which code column and which closing steps a save gets.
enum class SaveRecordFlag {
    MasterData = 0, ///< a master-data record: code column `tablecode`, duplicate test, no log row
    Bill = 1,       ///< a bill or the system settings: code column `billcode`, operation-log row
};

/// `billflag`: the kind of record saved; also the `logflag` of its log row and the kind of its
/// balance recomputation.
enum class SaveBillKind {
    Sale = 0,         ///< receivable or payable bill (`ss_sale`)
    Charge = 1,       ///< receipt or payment (`ss_charge`)
    Invoice = 2,      ///< invoice issued or received (`ss_invoice`)
    WriteOff = 3,     ///< write-off (`ss_badact`)
    Settings = 100,   ///< the system settings
    Product = 200,    ///< product record
    Staff = 201,      ///< staff record (`aa_staff`)
    Company = 202,    ///< trading partner record (`aa_company`)
    Department = 203, ///< department record (`aa_department`)
    Dictionary = 204, ///< entry of a system dictionary (`aa_unit`, `aa_remark`, …)
};

/// `updateflag`: what happens to the master row.
enum class SaveUpdateFlag {
    Unchanged = 0, ///< only detail rows or attachments change
    Insert = 1,    ///< a new master row: the engine gives it its key and code
    Update = 2,    ///< the columns of `m_content` are set on the row `m_pkid`
};

/// An inserted detail row (`insertdata`k): its listed columns and values. The engine adds the
/// master key and a new row key.
struct DetailInsertRow {
    QVector<ColumnValue> values;
};

/// An edited detail row (`editdata`k): the columns to set on the stored row whose key column
/// holds `key`.
struct DetailEditRow {
    QVector<ColumnValue> assignments;
    qint64 key = 0;
    /// The row's version as the window read it, for a table whose rows carry one (the settings
    /// and the numbering rules): the row is written only while it still has it.
    std::optional<qint64> rowver;
};

/// A deleted detail row (`deldata`k): the stored row whose key column holds `key`.
struct DetailDeleteRow {
    qint64 key = 0;
    /// As DetailEditRow::rowver.
    std::optional<qint64> rowver;
};

/// One detail block: the changed rows of one detail table. Its block number is its position in
/// SaveRequest::detailBlocks.
struct DetailBlock {
    /// `detailtbname`i: the detail table.
    QString detailtbname;
    /// The table's key column: the new key's column of an insert, the column of a row's key.
    QString keyColumn;
    /// Counted by `insertcnt`i.
    QVector<DetailInsertRow> insertdata;
    /// Counted by `editcnt`i.
    QVector<DetailEditRow> editdata;
    /// Counted by `delcnt`i.
    QVector<DetailDeleteRow> deldata;
};

/// One attachment of a bill (`picfiledata`j).
struct AttachmentRow {
    /// Element 1: 1 marks a picture, which also gets its reduced copies.
    qint64 showflag = 0;
    /// Element 3: the name under which the file is stored in the attachment folder.
    QString filename;
    /// Elements 4 and 5: the `aa_picfile` columns and their values; the engine adds the links
    /// to the bill and the new key.
    QVector<ColumnValue> values;
    /// Element 6: the file the engine copies into the attachment folder.
    QString filepath;
};

/// One save of a master record or bill with its detail blocks and attachments, as the record
/// save engine takes it.
struct SaveRequest {
    /// A request for a record of kind `billflag` whose master row is handled as `updateflag`
    /// says.
    SaveRequest(SaveBillKind billflag, SaveUpdateFlag updateflag)
        : billflag(billflag), updateflag(updateflag) {}

    /// `billflag`
    SaveBillKind billflag;
    /// `updateflag`
    SaveUpdateFlag updateflag;
    /// `m_tbname`: the master table; empty for a save without a master row (the settings).
    QString m_tbname;
    /// `m_pkname`: the master table's key column; detail rows carry the master key in a column
    /// of the same name.
    QString m_pkname;
    /// `m_pkid`: the key of the stored master row (not used by an insert).
    int m_pkid = 0;
    /// The stored master row's version (`rowver`) as the window read it: a save that edits the
    /// record, its master row or its lines, writes it only while the stored record still has
    /// that version (data/RowVersion.h). Nothing for a new record, or for a caller that edits
    /// without a read.
    std::optional<qint64> m_rowver;
    /// `m_fldname` and `m_content`: for an insert the master row's columns and values, without
    /// the code and key columns, which the engine adds; for an update the columns to set.
    QVector<ColumnValue> m_content;
    /// `m_billcodde`: the code the operator typed; empty asks the engine for a new one.
    QString m_billcodde;
    /// `m_billid`: the numbering rule (`billconfigid`) that gives a new code.
    int m_billid = 0;
    /// `m_checkfld`: a master-data record is a duplicate when another row of its table has all
    /// these values (letter case ignored). Empty: no duplicate test.
    QVector<ColumnValue> m_checkfld;
    /// `m_nocode`: a master record without a code column.
    bool m_nocode = false;
    /// The detail blocks, written in their order.
    QVector<DetailBlock> detailBlocks;
    /// `picfilecnt`: the number of rows of the bill's attachment table, rows without their file
    /// included; absent for records that carry no attachments. The engine stores
    /// `picfiledata` only; the count tells a reader of the request what the window held.
    std::optional<int> picfilecnt;
    /// `picfiledata`j: the attachments whose file exists.
    QVector<AttachmentRow> picfiledata;

    /// `modalflag`, which follows from the kind: product, staff and partner records are master
    /// data.
    SaveRecordFlag modalflag() const;
};

/// Saves one master record or bill with its detail rows and attachments, as `request`
/// describes it, in one BEGIN IMMEDIATE transaction on a connection of its own (`PoolDataDef`):
/// reference guard of an edited receivable or payable bill, duplicate test of a master record,
/// code and key of a new record, master row, detail blocks (deletes, inserts, edits; offset
/// lines given back before they are deleted), attachment rows with their files, operation-log
/// row, balances and the automatic offset, then the commit.
///
/// A master record is tested for duplicates inside the transaction, on its made code too,
/// letter case ignored, never against itself or on an empty value; an updated master record
/// that is no longer stored is refused ("保存失败！该资料不存在！"). With `m_nocode` the record
/// has no code column and gets no code.
///
/// A refusal (a bill that other bills cite, a duplicate code) writes nothing and answers with
/// its text, unlogged. Any other failure (an edited record that is no longer stored among
/// them) rolls everything back, removes the files the save had copied into the attachment
/// folder, writes one "B_10013" line to the error log and answers "保存失败！". Every value is
/// bound; every table and column name is checked against the schema.
SaveResult SaveRecord(const SaveRequest& request, const SaveRecordOptions& options);

/// Sees every request SaveRecord is given, on the saving thread, before the engine runs it:
/// tests record through it which request each window's save command sends. Empty by default.
using SaveRecordObserver =
    std::function<void(const SaveRequest& request, const SaveRecordOptions& options)>;
/// Installs `observer` (an empty one removes it); returns the one it replaces.
SaveRecordObserver SetSaveRecordObserver(SaveRecordObserver observer);

} // namespace arap
