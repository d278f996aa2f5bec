#include "app/ui/GridExport.h"

#include "app/ui/FileDialog.h"
#include "app/ui/MessageBoxes.h"
#include "data/ErrorLog.h"
#include "platform/grid/GridExportView.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTabWidget>

namespace arap {

namespace {

struct FormatEntry {
    const char* filter;
    GridFileFormat format;
};
// The dialog's types, in the order of its filter.
const FormatEntry Formats[] = {
    {"Excel2007 文件(*.xlsx)", GridFileFormat::Xlsx},
    {"Excel2003 文件(*.xls)", GridFileFormat::Xls},
    {"文本文件(*.txt)", GridFileFormat::Txt},
    {"HTML文件(*.html)", GridFileFormat::Html},
    {"XML文件(*.xml)", GridFileFormat::Xml},
};

/// The tab page caption when the grid lies directly on a page of a QTabWidget.
QString tabPageCaption(const QWidget* grid) {
    const QWidget* page = grid ? grid->parentWidget() : nullptr;
    const auto* stack = page ? qobject_cast<const QStackedWidget*>(page->parentWidget()) : nullptr;
    const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return QString();
    const int index = tabs->indexOf(const_cast<QWidget*>(page));
    return index >= 0 ? tabs->tabText(index).remove('&') : QString();
}

std::optional<ChosenExportFile> chooseFileInDialog(QWidget* parent, const QString& proposed) {
    QStringList filters;
    for (const FormatEntry& f : Formats)
        filters << QString::fromUtf8(f.filter);
    // The dialog adds no extension: the typed name is trimmed first (ExportTargetPath).
    const ChosenFiles chosen = RunFileDialog(
        parent,
        {.mode = FileDialogMode::SaveFile,
         .caption = QStringLiteral("另存为"), // the desktop's own title for this dialog
         .at = proposed,
         .filters = filters,
         // The export asks about the file it will really write, which may differ from
         // the typed name.
         .confirmOverwrite = false});
    if (chosen.paths.isEmpty())
        return std::nullopt;
    const qsizetype index = filters.indexOf(chosen.filter);
    return ChosenExportFile{chosen.paths.constFirst(), Formats[index < 0 ? 0 : index].format};
}

} // namespace

ExportDialogs StandardExportDialogs() {
    ExportDialogs d;
    d.chooseFile = chooseFileInDialog;
    d.confirmOverwrite = [](QWidget* parent, const QString&) {
        return AskToOverwrite(parent);
    };
    d.inform = [](QWidget* parent, const QString& message) { ShowMessage(parent, message); };
    return d;
}

QString ProposedExportName(const QWidget* grid, const QWidget* captionSource) {
    QString name;
    if (captionSource) {
        name = captionSource->windowTitle();
        const QString page = tabPageCaption(grid);
        if (!page.isEmpty())
            name += '_' + page;
    }
    return ProposedFileName(name);
}

namespace {
/// `text` without the blanks and control characters at either end.
QString withoutEndBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

QString ExportTargetPath(const ChosenExportFile& chosen) {
    // Blanks and control characters around the typed name are no part of it; the dialog hands
    // it back in its folder, so the name itself is trimmed too, before it gets its extension.
    QString path = withoutEndBlanks(chosen.path);
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const QString name = withoutEndBlanks(path.mid(nameStart));
    if (name.isEmpty())
        return QString();
    path = path.left(nameStart) + name;
    const QString extension = '.' + GridFileExtension(chosen.format);
    // The file takes the chosen type's extension in place of the one typed, whatever it was;
    // the type's own extension keeps the case it was typed in.
    if (path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    const qsizetype dot = path.lastIndexOf('.');
    // A name that begins with its only dot is a hidden file's name, not an extension.
    return (dot > nameStart ? path.left(dot) : path) + extension;
}

void ExportGridToFile(QWidget* grid, const QWidget* captionSource, const GridExportView& view,
                      const ExportDialogs& dialogs, const QString& failureCode,
                      const std::function<void()>& beforeWrite) {
    if (view.exportRowCount() == 0) {
        dialogs.inform(grid, QStringLiteral("当前无数据！"));
        return;
    }
    // Said before the dialog: a file of the captions alone reported as exported would leave
    // the operator to find out that nothing was in it.
    if (ExportFindsNoTickedRow(view)) {
        dialogs.inform(grid, QStringLiteral("请勾选您需要导出的数据！"));
        return;
    }
    const QString proposed = ProposedExportName(grid, captionSource);
    QString message;
    bool busy = false;
    try {
        const std::optional<ChosenExportFile> chosen = dialogs.chooseFile(grid, proposed);
        if (const QString target = chosen ? ExportTargetPath(*chosen) : QString();
            !target.isEmpty()) {
            // Refused before the overwrite question, which would offer to replace it.
            paths::RefuseLiveDataFile(target);
            if (!QFileInfo::exists(target) || dialogs.confirmOverwrite(grid, target)) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                busy = true;
                if (beforeWrite)
                    beforeWrite();
                WriteGridFile(view, target, chosen->format);
                message = QStringLiteral("导出成功！已保存到本机电脑上：") + target;
            }
        }
    } catch (const paths::LiveDataFileRefused& refused) {
        message = QStringLiteral("导出失败！\n") + refused.text();
    } catch (const std::exception& e) {
        WriteErrorLog(failureCode, ErrorLogMessage(e), 0, 0);
        message = QStringLiteral("导出失败！");
    }
    if (busy)
        QApplication::restoreOverrideCursor();
    if (!message.isEmpty())
        dialogs.inform(grid, message);
}

} // namespace arap
