#include "attachments/Clt_PicFile3Model.h"

#include "attachments/AttachmentFiles.h"
#include "data/AttachmentStore.h"
#include "data/CheckedUpdate.h"
#include "data/CodeColumns.h"
#include "data/DuplicateCheckedInsert.h"
#include "data/ErrorLog.h"
#include "data/ImageVariants.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace arap {

namespace {

const QString FileFailureCode = QStringLiteral("clt_picfile3_10001");

/// The columns of aa_picfile in the table's order.
const QVector<MemTable::Field>& attachmentFields() {
    using T = MemTable::FieldType;
    static const QVector<MemTable::Field> fields{
        {"picfileid", T::Integer},     {"opid", T::Integer},
        {"opdate", T::Text},           {"referbilltype", T::Integer},
        {"refermasterid", T::Integer}, {"referdetailid", T::Integer},
        {"defaultflag", T::Integer},   {"bm", T::Integer},
        {"username", T::Text},         {"filename", T::Text},
        {"remark", T::Text},           {"filetype", T::Text},
        {"filesize", T::Text},         {"filepath", T::Text},
        {"dfileuid", T::Text},         {"upstatus", T::Integer},
        {"showflag", T::Integer}};
    return fields;
}

void setIfPresent(QVector<QVariant>& values, const MemTable& table, const char* field,
                  const QVariant& value) {
    const int at = table.fieldIndex(QLatin1String(field));
    if (at >= 0)
        values[at] = value;
}

/// Copies the source file into the attachment folder under `name`, or under a fresh name when
/// that one (or one of its copies) is taken; a picture also gets its reduced copies. Every file
/// written is recorded in `files`. Throws with the reason when the copy fails.
QString storeFile(const QString& source, QString name, bool picture, StoredFiles& files) {
    const QString folder = AttachmentFolder();
    if (!paths::makeOwnerOnlyFolder(folder))
        throw std::runtime_error(
            QStringLiteral("无法创建附件文件夹：%1").arg(folder).toStdString());
    if (!paths::isSafeFileName(name) || AttachmentNameTaken(folder, name))
        name = MakeFileStamp() + ExtensionOf(source).toLower();
    // An empty source is stored as a record alone.
    if (QFileInfo(source).size() == 0)
        return name;
    const QString target = folder + '/' + name;
    files.add(target);
    QString unreadable;
    if (!paths::copyToNewOwnerOnlyFile(source, target, &unreadable))
        throw std::runtime_error((QStringLiteral("附件文件无法复制：%1 → %2").arg(source, target) +
                                  (unreadable.isEmpty() ? QString() : " (" + unreadable + ')'))
                                     .toStdString());
    if (picture)
        files.add(MakeImageVariants(folder, name));
    return name;
}

/// Inserts one new record after its file; "" or the failure text.
QString insertRow(const MemTable& rows, int r, const PicFileSaveContext& context) {
    const QString source = rows.text(r, QStringLiteral("filepath"));
    const bool picture = rows.integer(r, QStringLiteral("showflag")) == 1;
    StoredFiles files;
    QString name;
    try {
        name = storeFile(source, rows.text(r, QStringLiteral("filename")), picture, files);
    } catch (const std::exception& e) {
        files.removeAll();
        WriteErrorLog(FileFailureCode, ErrorLogMessage(e));
        return QStringLiteral("保存失败！");
    }
    auto flag = [&](const char* field) {
        return rows.value(r, QLatin1String(field)).toBool() ? -1 : 0;
    };
    DuplicateCheckedInsert row{
        .table = QStringLiteral("aa_picfile"),
        .fields = {"opid", "opdate", "referbilltype", "refermasterid", "referdetailid",
                   "defaultflag", "bm", "username", "filename", "remark", "filetype", "filesize",
                   "filepath", "upstatus", "showflag"},
        .values = {context.operatorId, Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   context.link.referBillType, context.link.referMasterId,
                   context.link.referDetailId, flag("defaultflag"), flag("bm"),
                   rows.text(r, QStringLiteral("username")), name,
                   rows.text(r, QStringLiteral("remark")), rows.text(r, QStringLiteral("filetype")),
                   rows.text(r, QStringLiteral("filesize")), source, 0,
                   rows.integer(r, QStringLiteral("showflag"))},
        .condition = QStringLiteral("picfileid=0"),
        .caption = QStringLiteral("图文"),
        .keyColumn = QStringLiteral("picfileid")};
    const QString failure = InsertWithDuplicateCheck(row);
    if (failure.isEmpty())
        files.keep();
    else
        files.removeAll();
    return failure;
}

QString updateRow(const MemTable& rows, int r) {
    const qint64 key = rows.integer(r, QStringLiteral("picfileid"));
    auto flag = [&](const char* field) {
        return rows.value(r, QLatin1String(field)).toBool() ? -1 : 0;
    };
    return CheckedUpdate(
        {.table = QStringLiteral("aa_picfile"),
         .setList = QStringLiteral("defaultflag=?,bm=?,username=?,remark=?"),
         .setValues = {flag("defaultflag"), flag("bm"), rows.text(r, QStringLiteral("username")),
                       rows.text(r, QStringLiteral("remark"))},
         .existCondition = QStringLiteral("picfileid=?"),
         .existValues = {key},
         .duplicateCondition = QStringLiteral("picfileid=0"),
         .updateCondition = QStringLiteral("picfileid=?"),
         .updateValues = {key},
         .countColumn = QStringLiteral("picfileid")});
}

/// A check box column storing yes and no as -1 and 0.
GridColumnSpec yesNoColumn(const char* field, const char* caption) {
    return {.field = QString::fromLatin1(field),
            .caption = QString::fromUtf8(caption),
            .width = 60,
            .editor = GridEditorKind::CheckBox,
            .checkedValue = -1,
            .uncheckedValue = 0};
}

} // namespace

MemTable EmptyAttachmentList() {
    MemTable table;
    table.setFields(attachmentFields());
    return table;
}

QVector<GridColumnSpec> EditorColumns(const QVector<QIcon>& toolbarImages) {
    // Not yet stored, stored and failed are pictures 9, 10 and 11 of the tool bars' list.
    const QVector<GridImageComboItem> states{
        {0, 9, QString()}, {1, 10, QString()}, {2, 11, QString()}};
    // 名称 is the file's name, whatever its field is called.
    return WithCodeColumnsMarked({
        {.field = "upstatus",
         .caption = "状态",
         .width = 50,
         .editor = GridEditorKind::ImageComboBox,
         .readOnly = true,
         .imageItems = states,
         .images = toolbarImages,
         .showItemDescription = false},
        yesNoColumn("defaultflag", "默认"),
        {.field = "username", .caption = "名称", .width = 220, .noBreak = true},
        {.field = "remark", .caption = "备注", .width = 220},
        {.field = "filetype", .caption = "类型", .width = 70, .readOnly = true},
        {.field = "filesize", .caption = "大小", .width = 70, .readOnly = true},
        {.field = "filepath", .caption = "路径", .width = 220, .readOnly = true},
        yesNoColumn("bm", "保密"),
    });
}

QVector<QVariant> FileRowValues(const MemTable& table, const QString& path, int referBillType,
                                const QString& dFileUid) {
    QVector<QVariant> values(table.fieldCount());
    const QString type = ExtensionOf(path).toLower();
    const QFileInfo info(path);
    const bool picture = IsPictureExtension(type);
    setIfPresent(values, table, "referbilltype", referBillType);
    setIfPresent(values, table, "refermasterid", 0);
    setIfPresent(values, table, "referdetailid", 0);
    setIfPresent(values, table, "defaultflag", picture ? -1 : 0);
    setIfPresent(values, table, "bm", 0);
    setIfPresent(values, table, "username", BareNameOf(path));
    setIfPresent(values, table, "filename", MakeFileStamp() + type);
    setIfPresent(values, table, "remark", QString());
    setIfPresent(values, table, "filetype", type);
    setIfPresent(values, table, "filesize", FormatFileSize(info.isFile() ? info.size() : -1));
    setIfPresent(values, table, "filepath", path);
    setIfPresent(values, table, "dfileuid", dFileUid);
    setIfPresent(values, table, "upstatus", int(RowNotStored));
    setIfPresent(values, table, "showflag", picture ? 1 : 0);
    return values;
}

int AddFileRow(MemTable& table, const QString& path, int referBillType, const QString& dFileUid) {
    return table.appendRow(FileRowValues(table, path, referBillType, dFileUid));
}

QStringList WalkFolderFiles(const QString& folder) {
    QStringList files;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Following links or hidden folders could walk out of the tree or round in a circle.
        if (entry.isDir() && !entry.isSymLink() && !entry.isHidden())
            files << WalkFolderFiles(entry.filePath());
        else
            files << entry.filePath();
    }
    return files;
}

int CopyAttachmentRow(MemTable& table, int row) {
    if (row < 0 || row >= table.rowCount())
        return -1;
    const QString source = table.text(row, QStringLiteral("filepath"));
    if (!QFileInfo(source).isFile())
        return -1;
    static const QStringList skipped{"picfileid", "opid", "opdate", "defaultflag", "upstatus"};
    QVector<QVariant> values(table.fieldCount());
    for (int f = 0; f < table.fieldCount(); ++f)
        if (!skipped.contains(table.fields()[f].name, Qt::CaseInsensitive))
            values[f] = table.value(row, f);
    // A name of its own: two records naming one stored file would lose it together.
    setIfPresent(values, table, "filename",
                 MakeFileStamp() + table.text(row, QStringLiteral("filetype")).toLower());
    setIfPresent(values, table, "upstatus", int(RowNotStored));
    setIfPresent(values, table, "defaultflag", 0);
    return table.appendRow(values);
}

PicFileSaveResult SavePicFileRows(const MemTable& rows, const PicFileSaveContext& context,
                                  const std::function<void()>& rowDone) {
    PicFileSaveResult result;
    result.states.fill(-1, rows.rowCount());
    // A mode of neither kind writes nothing, though every row still steps the progress.
    const bool writes = context.editMode == 0 || context.editMode == 1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 state = rows.integer(r, QStringLiteral("upstatus"));
        const bool due = writes && (state == RowNotStored || state == RowFailed);
        const QString source = rows.text(r, QStringLiteral("filepath"));
        const QString refusal =
            due && context.editMode == 0 ? paths::LiveDataFileRefusal(source) : QString();
        // A source that has gone, or one that may not be opened, leaves its row as it was, and
        // is named to the operator.
        if (due && context.editMode == 0 && !QFileInfo(source).isFile()) {
            result.gone << source;
        } else if (!refusal.isEmpty()) {
            result.refused << refusal;
        } else if (due) {
            const QString failure =
                context.editMode == 1 ? updateRow(rows, r) : insertRow(rows, r, context);
            result.states[r] = failure.isEmpty() ? RowStored : RowFailed;
            result.saved = result.saved || failure.isEmpty();
        }
        if (rowDone)
            rowDone();
    }
    return result;
}

MemTable LoadEditorList(const SqlCondition& condition) {
    MemTable rows;
    SelectIntoMemTable(QStringLiteral("aa_picfile a"), rows, condition.text,
                       QStringLiteral("picfileid asc"), QStringLiteral("*"), condition.params);
    return rows;
}

} // namespace arap
