#pragma once
#include "platform/grid/GridTypes.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace arap {

class MemTable;
struct RowWalkResult;
struct TickedRow;

// The print styles of the four bill kinds: rows of `pr_printcfg` whose templates lie in
// `Print/`, each kind with one factory sample in `Print_bak/`.

/// The rights of "打印配置" that its commands test: adding a style (新增样式, 导入样式), editing
/// one (编辑样式, 修改抬头, 恢复样式, and the style editor's 确定 for an edit), deleting,
/// exporting.
inline const QString PrintStyleModule = QStringLiteral("打印配置");
inline const QString PrintStyleAddRight = QStringLiteral("0103603");
inline const QString PrintStyleEditRight = QStringLiteral("0103604");
inline const QString PrintStyleDeleteRight = QStringLiteral("0103605");
inline const QString PrintStyleExportRight = QStringLiteral("0103606");

/// Style kinds run from 0 (应收单) to 3 (付款单); `flag` of a style.
inline constexpr int StyleKindCount = 4;

/// "应收单", "应付单", "收款单", "付款单"; empty outside 0 to 3.
QString StyleKindName(int kind);

/// The file name of a new style's template: the kind's prefix ("ss_sale_s", "ss_sale_f",
/// "ss_charge_s", "ss_charge_f"), `curNo` and ".fr3"; empty outside 0 to 3.
QString NewPrintFileName(int kind, int curNo);

/// The kind's factory sample `<programFolder>/Print_bak/Sample_….fr3`; empty outside 0 to 3.
QString PrintSamplePath(const QString& programFolder, int kind);

/// The list's five columns: 样式名称, 自定义抬头, 说明, 默认, 打印文件名称.
QVector<GridColumnSpec> PrintStyleColumns();

/// The styles of one kind, every column, defaults first (yes is −1), then by `curno`. A failed
/// read is logged and leaves the table closed. Any thread.
MemTable LoadPrintStyles(int kind);

/// The style name an imported file proposes: its name without folder and last extension.
QString ImportedStyleName(const QString& path);

/// The file name an export proposes: the style's name and ".fr3".
QString ExportedFileName(const QString& stylename);

/// Writes a copy of `source` at `target` whole or not at all: a file already at `target` is
/// replaced only once the copy is complete, and stays as it was when anything fails. Returns
/// the empty text, or the reason it failed: "无法读取文件：<source> (<reason>)" with the
/// reader's reason (FileReadFailureReason of platform/sys/FileBytes.h), or
/// "无法复制文件：<source> → <target>".
QString CopyFileReplacing(const QString& source, const QString& target);

/// Copies the template `printFile` of `Print/` to `target`: "导出成功！", or "导出失败！" after
/// a failure, which is logged; a `target` or a template that is a live data file of the process
/// (a link to it) gets "导出失败！" with its refusal below naming that file
/// (platform/sys/LiveDataFiles.h), unlogged. Any thread.
QString ExportPrintStyle(const QString& programFolder, const QString& printFile,
                         const QString& target);

/// Puts the factory sample of `kind` over the template `printFile` of `Print/`:
/// "请选择您要恢复的样式！" (no file name), "样式文件不存在或丢失！" (no sample; nothing
/// changed), "恢复成功！", or "恢复失败！" after a failure, which is logged and keeps the old
/// template ("恢复失败！" with the refusal below, unlogged, for a template or a sample that is a
/// live data file of the process). Any thread.
QString RestorePrintStyle(const QString& programFolder, int kind, const QString& printFile);

/// Deletes the ticked styles from the bottom row up, each row in its own transaction, then its
/// template (`files`: each key's `PrintFile`, taken with the selection; only a bare name inside
/// `Print/` is removed). A row the database refuses keeps its file and gives the line
/// "序号n：…"; a failure that escapes ends the walk with "操作失败：…！". Worker.
RowWalkResult DeletePrintStyles(const QVector<TickedRow>& rows, const QHash<qint64, QString>& files,
                                const QString& programFolder);

} // namespace arap
