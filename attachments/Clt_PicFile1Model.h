#pragma once
#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <functional>

// The headless part of the attachment gallery: which rows it shows, the items it builds from
// them, the delete of checked attachments and the export of one file.

namespace arap {

/// The bill an attachment belongs to: its kind (2 receivable … 7 invoice received) and keys.
struct AttachmentLink {
    int referBillType = 0;
    qint64 referMasterId = 0;
    qint64 referDetailId = 0;
};

/// The gallery's list condition: the three link columns, bound.
SqlCondition GalleryCondition(const AttachmentLink& link);

/// The attachment rows of `link` (every column of aa_picfile), ordered by defaultflag, then
/// picfileid. A failed select is logged ("A_10000") and gives a closed table. Any thread.
MemTable LoadGalleryRows(const AttachmentLink& link);

/// One gallery item as the rows give it.
struct GalleryItem {
    qint64 picfileid = 0;
    QString filename;
    QString filetype;
    int showflag = 0;
    QString username;
    /// The thumbnail or icon, read on the worker (null when the file would not load).
    QImage picture;
    /// Why there is no picture when its file is one the program may not read, a data file it
    /// has open (LiveDataFileText, platform/sys/LiveDataFiles.h); empty otherwise.
    QString refusal;
};

/// The items of `rows` in their order: one per row whose picture file (GalleryPictureFile)
/// exists; a row without one gets none. Pictures are read capped (ReadPicture); a picture file
/// that is a live data file of the program is not read but refused. `progress`, where given, is
/// told 0 before the first row, 2 after each row (one without an item too) and 1 at the end.
/// Any thread.
QVector<GalleryItem> BuildGalleryItems(const MemTable& rows,
                                       const std::function<void(int step)>& progress = {});

/// The keys and stored names of the checked items, in gallery order.
struct CheckedAttachment {
    qint64 picfileid = 0;
    QString filename;
};

/// Deletes each attachment's record in a transaction of its own (DeleteWithReferenceCheck,
/// "A_10003" logged on failure) and, only after its record went, its stored file and the "l_",
/// "s_" and "m_" copies (the "u_" copy stays). Returns one "删除失败！" per failed record joined
/// by CR LF, empty when all went. A stored name that is no bare name deletes no file. Any
/// thread.
QString DeleteCheckedAttachments(const QVector<CheckedAttachment>& items);

/// The editor's list condition for the checked keys: " picfileid=?" then " or picfileid=?" per
/// further key, in gallery order, the keys bound.
SqlCondition EditListCondition(const QVector<qint64>& keys);

/// The right the gallery's 新增, 修改 and 删除 need: 修改 of the query module of the bill kind
/// (应收查询 for kind 2 … 收票查询 for kind 7), and that module's name for the refusal.
struct GalleryEditRight {
    QString code;
    QString module;
};
GalleryEditRight GalleryEditRightOf(int referBillType);

} // namespace arap
