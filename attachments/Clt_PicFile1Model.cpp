/*
 * Does the gallery's data work without touching a widget. LoadGalleryRows fetches the table that
 * BuildGalleryItems turns into items; the keys and names in those items later come back as input
 * for DeleteCheckedAttachments and EditListCondition. Nothing is remembered between calls but a
 * constant list of module names.
 */
#include "attachments/Clt_PicFile1Model.h"

#include "attachments/AttachmentFiles.h"
#include "platform/sys/PictureFile.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/RightsCatalogue.h"
#include "platform/sys/LiveDataFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace arap {

SqlCondition GalleryCondition(const AttachmentLink& link) {
    return {QStringLiteral("referbilltype=? and refermasterid=? and referdetailid=?"),
            {link.referBillType, link.referMasterId, link.referDetailId}};
}

MemTable LoadGalleryRows(const AttachmentLink& link) {
    const SqlCondition condition = GalleryCondition(link);
    MemTable rows;
    SelectIntoMemTable(QStringLiteral("aa_picfile a"), rows, condition.text,
                       QStringLiteral("defaultflag asc,picfileid asc"), QStringLiteral("*"),
                       condition.params);
    return rows;
}

QVector<GalleryItem> BuildGalleryItems(const MemTable& rows,
                                       const std::function<void(int step)>& progress) {
    const auto tell = [&progress](int step) {
        if (progress)
            progress(step);
    };
    QVector<GalleryItem> items;
    tell(0);
    // The bar goes however the walk ends.
    const auto ended = qScopeGuard([&] { tell(1); });
    if (!rows.isActive())
        return items;
    // The step is told in the loop's increment, which `continue` also runs, so a row without a
    // picture file still advances the bar.
    for (int r = 0; r < rows.rowCount(); ++r, tell(2)) {
        GalleryItem item{.picfileid = rows.integer(r, QStringLiteral("picfileid")),
                         .filename = rows.text(r, QStringLiteral("filename")),
                         .filetype = rows.text(r, QStringLiteral("filetype")),
                         .showflag = int(rows.integer(r, QStringLiteral("showflag"))),
                         .username = rows.text(r, QStringLiteral("username"))};
        const QString file = GalleryPictureFile(item.showflag, item.filetype, item.filename);
        if (file.isEmpty())
            continue;
        // A damaged thumbnail keeps its item, only without a picture.
        item.picture = ReadPicture(file);
        // Tells a refused data file from a merely unreadable picture; for the latter the refusal
        // stays empty.
        if (item.picture.isNull())
            item.refusal = paths::LiveDataFileRefusal(file);
        items.push_back(std::move(item));
    }
    return items;
}

QString DeleteCheckedAttachments(const QVector<CheckedAttachment>& items) {
    QStringList failures;
    for (const CheckedAttachment& item : items) {
        const QString failure = DeleteWithReferenceCheck(
            QStringLiteral("aa_picfile"), {{QStringLiteral("picfileid"), item.picfileid}});
        if (!failure.isEmpty()) {
            failures << failure;
            // A record that stays keeps its files, so it does not end up pointing at nothing.
            continue;
        }
        // The empty prefix stands for the stored file itself, the others for its copies.
        for (const char* prefix : {"", "l_", "s_", "m_"}) {
            const QString path = StoredAttachmentPath(item.filename, QString::fromLatin1(prefix));
            if (!path.isEmpty() && QFileInfo::exists(path))
                QFile::remove(path);
        }
    }
    return failures.join(QStringLiteral("\r\n"));
}

SqlCondition EditListCondition(const QVector<qint64>& keys) {
    SqlCondition condition;
    for (qint64 key : keys) {
        // Keys 4 and 9 give " picfileid=? or picfileid=?" with 4 and 9 bound in that order; no
        // keys give an empty condition.
        condition.text += condition.text.isEmpty() ? QStringLiteral(" picfileid=?")
                                                   : QStringLiteral(" or picfileid=?");
        condition.params << key;
    }
    return condition;
}

GalleryEditRight GalleryEditRightOf(int referBillType) {
    static const QStringList modules{"应收查询", "应付查询", "收款查询",
                                     "付款查询", "开票查询", "收票查询"};
    // Kinds start at 2, so 2 reads index 0 and 7 reads index 5. value() returns an empty name
    // outside the list, as for kind 8, instead of failing.
    const QString module = modules.value(referBillType - 2);
    const int number = RightModuleNumber(module);
    // An unknown kind asks for the empty code, which only administrators hold.
    return {number > 0 ? RightCode(number, 4) : QString(), module};
}

} // namespace arap
