#pragma once
#include "platform/export/GridFileWriter.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace arap {

class GridExportView;

/// The file the operator picked in the export dialog.
struct ChosenExportFile {
    QString path;          ///< as the dialog returned it
    GridFileFormat format; ///< the type picked in the dialog's filter
};

/// The questions ExportGridToFile asks; tests replace them.
struct ExportDialogs {
    /// The save dialog: proposes `proposedName`, offers the five types (Excel2007 first) and
    /// returns the pick, or nothing when cancelled.
    std::function<std::optional<ChosenExportFile>(QWidget* parent, const QString& proposedName)>
        chooseFile;
    /// Asks "文件名已存在，是否覆盖？" (AskToOverwrite); true for Yes.
    std::function<bool(QWidget* parent, const QString& path)> confirmOverwrite;
    /// Shows an information message with the caption "提示".
    std::function<void(QWidget* parent, const QString& message)> inform;
};

/// The dialogs of the running program.
ExportDialogs StandardExportDialogs();

/// The name the save dialog proposes: the caption of `captionSource`, "_" and the caption of
/// the tab page that holds `grid` (when its parent is a QTabWidget page), "_" and the time
/// stamp "yyyyMMddHHmmss" (Clock); without a caption source only "_" and the stamp. Characters
/// that cannot stand in a file name are replaced.
QString ProposedExportName(const QWidget* grid, const QWidget* captionSource);

/// The file an export writes for the operator's pick: the name, without the blanks and control
/// characters around it, with its extension set to the type's (one that already ends with it,
/// in any case, is kept; "x.dat" becomes "x.xlsx", "  x  " becomes "x.xlsx"); empty when no
/// name is left.
QString ExportTargetPath(const ChosenExportFile& chosen);

/// Exports what `view` shows to a file the operator names: "当前无数据！" for an empty view,
/// "请勾选您需要导出的数据！" for a view that exports its ticked rows alone with none ticked
/// (ExportFindsNoTickedRow); otherwise the save dialog, the overwrite question for the very file to be written, the
/// file itself (GUI thread, busy cursor) and "导出成功！已保存到本机电脑上：" with the name of
/// that file (ExportTargetPath: trimmed, with the chosen type's extension; a name of blanks
/// alone is no choice, as a cancel). A failure is
/// logged (under `failureCode`, numbers 0 and 0) and shows "导出失败！"; a live data file of
/// the process as the file (platform/sys/LiveDataFiles.h) is refused before the question and
/// shows "导出失败！" with its refusal below, unlogged. A cancel or a No writes nothing and
/// shows nothing. `grid` parents the dialogs; `captionSource` may be null. `beforeWrite`, when
/// given, runs once the file is to be written, just before it is (a window whose grid opens its
/// groups as the file shows them).
void ExportGridToFile(QWidget* grid, const QWidget* captionSource, const GridExportView& view,
                      const ExportDialogs& dialogs = StandardExportDialogs(),
                      const QString& failureCode = QStringLiteral("gridtofile_10000"),
                      const std::function<void()>& beforeWrite = {});

} // namespace arap
