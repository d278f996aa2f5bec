#include "app/ui/FileDialog.h"

#include "app/ui/ModalRun.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace arap {

namespace {

/// Types and icons by the name alone: Qt's provider reads a file whose name matches no
/// pattern. A folder's and a drive's need no file opened.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        const QMimeType type = byName(info);
        const QIcon fallback = QFileIconProvider::icon(File);
        return QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), fallback));
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType type = byName(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    static QMimeType byName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

/// The one provider every list of files of the program asks: a list's model keeps no provider of
/// its own and may ask it from its gathering thread, which the provider's lookups allow, until
/// the process ends.
NameOnlyIcons& typesByName() {
    static auto* icons = new NameOnlyIcons;
    return *icons;
}

/// The extension of the first pattern of a name filter ("Excel2007 文件(*.xlsx)": "xlsx").
QString filterSuffix(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s*;)]+)"));
    return pattern.match(filter).captured(1);
}

/// The user's own file of the dialogs' folder: per user, not in the program folder, which other
/// users and computers may share.
IniFile dialogSettings() {
    return IniFile(paths::configFolder() + QStringLiteral("/dialogs.ini"));
}

const QString kDialogs = QStringLiteral("FileDialog");
const QString kLastFolder = QStringLiteral("LastFolder");

/// Keeps the folder of what was chosen for the next dialog; a failure to keep it costs only that.
void rememberChoice(FileDialogMode mode, const QStringList& chosen) {
    if (chosen.isEmpty())
        return;
    const QFileInfo first(chosen.constFirst());
    const QString folder = mode == FileDialogMode::Folder ? first.absoluteFilePath()
                                                          : first.absolutePath();
    if (folder == FileDialogStartFolder() || !paths::makeOwnerOnlyFolder(paths::configFolder()))
        return;
    dialogSettings().writeString(kDialogs, kLastFolder, folder);
}

/// Opens `dialog` where `at` says, as Qt's own dialog functions take the folder they are given,
/// a relative place taken inside the start folder rather than the working folder.
void openAt(QFileDialog& dialog, const QString& at) {
    const QString start = FileDialogStartFolder();
    if (at.isEmpty()) {
        dialog.setDirectory(start);
        return;
    }
    const QFileInfo place(QDir::isRelativePath(at) ? QDir(start).filePath(at) : at);
    if (place.isDir()) {
        dialog.setDirectory(place.absoluteFilePath());
        return;
    }
    dialog.setDirectory(place.absoluteDir().exists() ? place.absolutePath() : start);
    dialog.selectFile(place.fileName());
}

/// Widens the size, type and date columns of `dialog`'s detail list to what they show, as the
/// rows and their details come in: Qt sizes them for short samples of its own ("128.88 GB",
/// "10/29/81 02:02PM") and the type for none, narrower than the sizes, dates and type names the
/// locale writes, which it then cuts. A column the operator made wider stays so.
void showDetailsWhole(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list || !list->model())
        return;
    auto* widen = new QTimer(list);
    widen->setSingleShot(true);
    widen->setInterval(0);
    QObject::connect(widen, &QTimer::timeout, list, [list] {
        QHeaderView* header = list->header();
        const QAbstractItemView& view = *list;
        for (const int column : {1, 2, 3}) {
            const int needed = std::max(view.sizeHintForColumn(column),
                                        header->sectionSizeHint(column));
            if (column < header->count() && needed > header->sectionSize(column))
                header->resizeSection(column, needed);
        }
    });
    QAbstractItemModel* rows = list->model();
    const auto later = [widen] { widen->start(); };
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, widen, later);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, widen, later);
    QObject::connect(rows, &QAbstractItemModel::layoutChanged, widen, later);
    QObject::connect(rows, &QAbstractItemModel::modelReset, widen, later);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, widen, later);
}

} // namespace

QString FileDialogStartFolder() {
    const QString last = dialogSettings().readString(kDialogs, kLastFolder);
    if (!last.isEmpty() && QDir::isAbsolutePath(last) && QFileInfo(last).isDir())
        return QDir::cleanPath(last);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? QDir::cleanPath(documents)
                                                                 : QDir::homePath();
}

QString ProposedFileName(const QString& name) {
    return paths::sanitizeFileName(name + u'_' +
                                   Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")));
}

ChosenFiles RunFileDialog(QWidget* parent, const FileDialogRequest& request) {
    // Qt builds a desktop's dialog along with the file dialog, and points it at its folder,
    // before the dialog's own options are read; only the application's attribute keeps it out.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Built without a folder: the provider is in place before any file of one is looked at.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&typesByName());
    if (!request.caption.isEmpty())
        dialog.setWindowTitle(request.caption);
    switch (request.mode) {
    case FileDialogMode::OpenFile:
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        break;
    case FileDialogMode::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialogMode::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        break;
    case FileDialogMode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.filters.isEmpty()) {
        dialog.setOption(QFileDialog::HideNameFilterDetails, request.filterNamesOnly);
        dialog.setNameFilters(request.filters);
        if (!request.filter.isEmpty())
            dialog.selectNameFilter(request.filter);
    }
    if (request.mode == FileDialogMode::SaveFile && request.suffixFromFilter) {
        dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
    }
    showDetailsWhole(dialog);
    openAt(dialog, request.at);
    if (RunModal(dialog) != QDialog::Accepted)
        return {};
    rememberChoice(request.mode, dialog.selectedFiles());
    return {dialog.selectedFiles(), dialog.selectedNameFilter()};
}

void TakeOverFileChoosers(QDialog& dialog) {
    for (QFileSystemModel* files : dialog.findChildren<QFileSystemModel*>())
        files->setIconProvider(&typesByName());
    // The print dialog's file name, with its browse button.
    auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!browse || !name)
        return;
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, name, [name] {
        const ChosenFiles chosen = RunFileDialog(
            name->window(),
            {.mode = FileDialogMode::SaveFile,
             .caption = QCoreApplication::translate("QPrintDialog", "Print To File ..."),
             .at = name->text(),
             .confirmOverwrite = false});
        if (!chosen.paths.isEmpty())
            name->setText(QDir::toNativeSeparators(chosen.paths.first()));
    });
}

} // namespace arap
