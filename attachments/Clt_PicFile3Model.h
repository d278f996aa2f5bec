#pragma once
#include "attachments/Clt_PicFile1Model.h"
#include "data/SelectBuilder.h"
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The headless part of the attachment editor: the list's structure and columns, the rows made
// for files, the folder walk, copies of rows, and the save of the list into aa_picfile and
// MyFile.

namespace arap {

/// Save states of a row (`upstatus`) during one editor run.
enum AttachmentRowState { RowNotStored = 0, RowStored = 1, RowFailed = 2 };

/// An empty list with the columns of aa_picfile (for an opener whose list has none yet).
MemTable EmptyAttachmentList();

/// The eight grid columns of the editor: 状态 (states 0/1/2 shown by pictures 9/10/11 of
/// `toolbarImages`), 默认, 名称, 备注, 类型, 大小, 路径, 保密.
QVector<GridColumnSpec> EditorColumns(const QVector<QIcon>& toolbarImages);

/// The values of a new row for the file at `path`, in the order of `table`'s fields: name with
/// extension, lower-case type, a fresh stored name (MakeFileStamp + type), the size text (−1 B
/// for a folder or a missing file), picture mark and default by IsPictureExtension, state 0,
/// the kind `referBillType` with keys 0, and `dFileUid` where the table has that column.
QVector<QVariant> FileRowValues(const MemTable& table, const QString& path, int referBillType,
                                const QString& dFileUid);

/// Appends FileRowValues as a new row; returns its index.
int AddFileRow(MemTable& table, const QString& path, int referBillType, const QString& dFileUid);

/// Every entry of the tree under `folder`, depth first, names in order: a real subfolder is
/// walked; a link (to a file or a folder), a hidden folder and every file are one entry each and
/// never followed. A folder that cannot be read contributes nothing. Any thread.
QStringList WalkFolderFiles(const QString& folder);

/// Appends a copy of row `row` (every column but picfileid, opid, opdate, defaultflag and
/// upstatus), with a fresh stored name of the same type, state 0 and default cleared, when its
/// source file exists. Returns the new row's index, or -1 when nothing was added.
int CopyAttachmentRow(MemTable& table, int row);

/// What a save of the list needs besides the rows.
struct PicFileSaveContext {
    /// 0 add (new records and files), 1 edit (defaultflag, bm, username, remark of records).
    int editMode = 0;
    AttachmentLink link;
    int operatorId = 0;
};

/// The outcome of a save: the new state of each row (−1 left as it was), whether a row was
/// stored, and the sources of rows left unstored because their file has gone.
struct PicFileSaveResult {
    QVector<int> states;
    bool saved = false;
    QStringList gone;
    /// The refusals of sources that are live data files of the process (LiveDataFileText,
    /// platform/sys/LiveDataFiles.h).
    QStringList refused;
};

/// Stores the rows in state 0 or 2: in add mode, when the source exists (else it is listed in
/// `gone`) and is no live data file of the process (else its refusal is in `refused`), first the
/// file (under
/// a fresh name when its stored name is taken) and a picture's copies, then the record through
/// InsertWithDuplicateCheck; a failed record removes the files it brought. In edit mode the four
/// editable columns through CheckedUpdate. A failed row gets state 2 and is logged
/// ("clt_picfile3_10001" for files, the database routines' own codes for records); the others
/// go on; another mode stores nothing. `rowDone` (when given) is called after every row, skipped
/// ones included. Any thread.
PicFileSaveResult SavePicFileRows(const MemTable& rows, const PicFileSaveContext& context,
                                  const std::function<void()>& rowDone = {});

/// The rows of aa_picfile meeting `condition` (every column, by picfileid); a failure is logged
/// ("A_10000") and gives a closed table. Any thread.
MemTable LoadEditorList(const SqlCondition& condition);

} // namespace arap
