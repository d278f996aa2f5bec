/*
 * Turns a bill kind number into names and paths, reads the styles of one kind, and copies,
 * restores or deletes their templates. One table indexed by kind feeds the naming functions, which
 * test the index first, so an unknown kind gives empty text instead of a read past the table.
 * Export and restore resolve their paths, refuse live data files and then share one copy routine;
 * they return a text for the operator and send the cause of a failed copy to the error log.
 * Deletion removes the database row first and the template afterwards.
 */
#include "printing/PR_PrintCfgListModel.h"

#include "data/CodeColumns.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/ErrorLog.h"
#include "data/FolderHelpers.h"
#include "data/SelectBuilder.h"
#include "masterdata/MasterListModel.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/Paths.h"
#include "printing/BillPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace arap {

namespace {

/// Catch site of the file commands of the print configuration.
const QString FileCommandCode = QStringLiteral("PR_PrintCfgList_10001");

// The name is UTF-16 because it holds Chinese text; prefix and sample are plain ASCII and are read
// through QLatin1String.
struct StyleKindFiles {
    const char16_t* name;
    const char* prefix;
    const char* sample;
};

// The index is the value stored in `flag`, so the order of the rows is fixed: with the first two
// swapped, the styles with flag 0 would appear as 应付单.
constexpr StyleKindFiles kKinds[StyleKindCount] = {
    {u"应收单", "ss_sale_s", "Sample_Sale_S.fr3"},
    {u"应付单", "ss_sale_f", "Sample_Sale_F.fr3"},
    {u"收款单", "ss_charge_s", "Sample_Charge_S.fr3"},
    {u"付款单", "ss_charge_f", "Sample_Charge_F.fr3"},
};

bool knownKind(int kind) {
    return kind >= 0 && kind < StyleKindCount;
}

/// The refusal of the first of `files` that is a live data file of the process, else empty:
/// neither end of a copy may be one, and such a file is refused, not a failure to log.
QString liveDataFileRefusal(std::initializer_list<QString> files) {
    // The order of the list decides which file is named when several are live; both callers put
    // the target first.
    for (const QString& file : files)
        if (QString refusal = paths::LiveDataFileRefusal(file); !refusal.isEmpty())
            return refusal;
    return QString();
}

} // namespace

QString StyleKindName(int kind) {
    return knownKind(kind) ? QString::fromUtf16(kKinds[kind].name) : QString();
}

QString NewPrintFileName(int kind, int curNo) {
    if (!knownKind(kind))
        return {};
    // Kind 2 with curNo 15 gives "ss_charge_s15.fr3".
    return QLatin1String(kKinds[kind].prefix) + QString::number(curNo) + QStringLiteral(".fr3");
}

QString PrintSamplePath(const QString& programFolder, int kind) {
    if (!knownKind(kind))
        return {};
    return QDir(programFolder)
        .filePath(QStringLiteral("Print_bak/") + QLatin1String(kKinds[kind].sample));
}

QVector<GridColumnSpec> PrintStyleColumns() {
    return WithCodeColumnsMarked({
        {.field = QStringLiteral("stylename"),
         .caption = QStringLiteral("样式名称"),
         .width = 160,
         .readOnly = true},
        {.field = QStringLiteral("MydefineName"),
         .caption = QStringLiteral("自定义抬头"),
         .width = 160},
        {.field = QStringLiteral("remark"),
         .caption = QStringLiteral("说明"),
         .width = 260,
         .editor = GridEditorKind::Popup},
        {.field = QStringLiteral("defaultstyle"),
         .caption = QStringLiteral("默认"),
         .width = 80,
         .editor = GridEditorKind::CheckBox,
         .checkedValue = -1,
         .uncheckedValue = 0},
        {.field = QStringLiteral("PrintFile"),
         .caption = QStringLiteral("打印文件名称"),
         .width = 130,
         .readOnly = true},
    });
}

MemTable LoadPrintStyles(int kind) {
    MemTable rows;
    // Both sort columns ascend, and the ticked value -1 of `defaultstyle` comes before 0. Rows (0,
    // 1), (-1, 4), (0, 2) of defaultstyle and curno are therefore listed with curno 4, 1, 2.
    SelectIntoMemTable(QStringLiteral("pr_printcfg"), rows, QStringLiteral("1=1 and flag=?"),
                       QStringLiteral("defaultstyle,curno asc"), QStringLiteral("*"), {kind});
    return rows;
}

QString ImportedStyleName(const QString& path) {
    // Only the last extension goes: "D:/in/对账.v2.fr3" proposes "对账.v2".
    return QFileInfo(path).completeBaseName();
}

QString ExportedFileName(const QString& stylename) {
    return stylename + QStringLiteral(".fr3");
}

QString CopyFileReplacing(const QString& source, const QString& target) {
    QString unreadable;
    // The text in `unreadable` tells the two failures apart: filled, the source could not be read;
    // still empty, the copy itself failed.
    if (CopyReplacing(source, target, &unreadable))
        return QString();
    return unreadable.isEmpty() ? QStringLiteral("无法复制文件：%1 → %2").arg(source, target)
                                : QStringLiteral("无法读取文件：%1 (%2)").arg(source, unreadable);
}

QString ExportPrintStyle(const QString& programFolder, const QString& printFile,
                         const QString& target) {
    const QString source = PrintTemplatePath(programFolder, printFile);
    if (const QString refusal = liveDataFileRefusal({target, source}); !refusal.isEmpty())
        return QStringLiteral("导出失败！\n") + refusal;
    // An empty source path is reported as a name that is not a file name, and no copy is tried.
    const QString failure = source.isEmpty()
                                ? QStringLiteral("打印文件名称不是文件名：") + printFile
                                : CopyFileReplacing(source, target);
    if (failure.isEmpty())
        return QStringLiteral("导出成功！");
    // The log receives the paths and the reason; the operator sees just the short text.
    WriteErrorLog(FileCommandCode, failure);
    return QStringLiteral("导出失败！");
}

QString RestorePrintStyle(const QString& programFolder, int kind, const QString& printFile) {
    if (printFile.isEmpty())
        return QStringLiteral("请选择您要恢复的样式！");
    const QString sample = PrintSamplePath(programFolder, kind);
    // An unknown kind has an empty sample path and ends here too. The test comes before any work
    // on the target, so a missing sample cannot cost the style its present template.
    if (sample.isEmpty() || !QFileInfo(sample).isFile())
        return MissingStyleText();
    const QString target = PrintTemplatePath(programFolder, printFile);
    if (const QString refusal = liveDataFileRefusal({target, sample}); !refusal.isEmpty())
        return QStringLiteral("恢复失败！\n") + refusal;
    QString failure;
    // The steps depend on each other: the folder is taken from a target known to be non-empty, and
    // the copy runs once the folder exists.
    if (target.isEmpty())
        failure = QStringLiteral("打印文件名称不是文件名：") + printFile;
    else if (!paths::makeOwnerOnlyFolder(QFileInfo(target).absolutePath()))
        failure = QStringLiteral("无法建立文件夹：") + QFileInfo(target).absolutePath();
    else
        failure = CopyFileReplacing(sample, target);
    if (failure.isEmpty())
        return QStringLiteral("恢复成功！");
    WriteErrorLog(FileCommandCode, failure);
    return QStringLiteral("恢复失败！");
}

RowWalkResult DeletePrintStyles(const QVector<TickedRow>& rows, const QHash<qint64, QString>& files,
                                const QString& programFolder) {
    return WalkTickedRows(
        rows,
        [&](qint64 key) {
            const QString refusal = DeleteWithReferenceCheck(QStringLiteral("pr_printcfg"),
                                                             {{QStringLiteral("printcfgid"), key}});
            // Returning here keeps the template of a row that is still in the table.
            if (!refusal.isEmpty())
                return refusal;
            // The row is gone: a template that cannot be removed is only an unlisted file.
            const QString path = PrintTemplatePath(programFolder, files.value(key));
            // A template that is already missing is no failure; a line is logged just when the
            // file exists and cannot be removed.
            if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
                WriteErrorLog(FileCommandCode, QStringLiteral("无法删除样式文件：") + path);
            // Empty even when the file stayed behind, so the row still counts as deleted.
            return QString();
        },
        QStringLiteral("序号"), QStringLiteral("操作失败："));
}

} // namespace arap
