#pragma once
// The one file dialog of the program: every open, save and folder dialog is run here. A file
// dialog works out each file it lists a type and an icon for, and where the name tells none (a
// data file, its -wal and -shm) Qt's own reads the file's first bytes, in the program: a folder
// shown that holds one of the program's live data files (the program folder itself, or a link
// to one) opens and closes it, and SQLite's locks go with it (platform/sys/LiveDataFiles.h). So
// the dialog here tells types and icons by the name alone. A desktop's own dialog run inside
// the program (GTK's, through GIO) reads them too, and Qt picks one while it builds the dialog,
// before any option of it counts: none is used, for any dialog of the program.
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace arap {

/// What a file dialog chooses.
enum class FileDialogMode {
    OpenFile,  ///< one existing file (or any name: `mustExist`)
    OpenFiles, ///< one or more existing files
    SaveFile,  ///< a file to write, there or not
    Folder,    ///< an existing folder (only folders listed)
};

/// One file dialog, as its caller asks for it.
struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::OpenFile;
    /// The title; empty: Qt's own for the mode ("打开", "另存为" …).
    QString caption;
    /// Where it opens: a folder, or a file (a name alone or with its folder) that it selects
    /// or proposes in the folder it lies in; a name alone (or any relative path) lies in
    /// FileDialogStartFolder(), as does a file of a folder that is not there. Empty: that
    /// folder. Never the program's working folder.
    QString at;
    /// The name filters ("备份文件 (*.zip *.ZIP)"), in their order; none: every file.
    QStringList filters;
    /// The filter chosen when it opens; empty: the first.
    QString filter;
    /// The type list shows each filter by its name alone, without the patterns of its last
    /// brackets ("Excel文件(*.xls,*.xlsx) (*.xls *.xlsx)" as "Excel文件(*.xls,*.xlsx)"): for a
    /// name that words its patterns itself, otherwise than the dialog reads them.
    bool filterNamesOnly = false;
    /// OpenFile: the dialog takes only the name of a file that is there, and says so itself
    /// of a name typed that is not; false where the caller tells the operator itself, in its
    /// own words, that the file it was given is not there.
    bool mustExist = true;
    /// SaveFile: the dialog asks before a file already there is chosen; false where the
    /// caller asks itself, about the file it will really write.
    bool confirmOverwrite = true;
    /// SaveFile: a name typed without an extension takes the one of the filter chosen (its
    /// first pattern's).
    bool suffixFromFilter = false;
};

/// What the operator chose.
struct ChosenFiles {
    /// The files, or the folder, chosen: absolute paths; empty when the dialog was cancelled.
    QStringList paths;
    /// The filter chosen.
    QString filter;
};

/// Where a file dialog with nothing of its own to show opens: the folder of the last file (or the
/// folder) the user chose in one, kept for the user ($XDG_CONFIG_HOME/arap/dialogs.ini) across
/// runs, while it is there; else the user's documents folder (XDG), else the home folder.
QString FileDialogStartFolder();

/// The name a save dialog proposes for what it saves: `name` (a window's, a report's, a bill's)
/// and the time now ("应收单_20261216100000"), made a bare file name.
QString ProposedFileName(const QString& name);

/// Runs the file dialog `request` asks for modally over `parent`: Qt's own dialog (never the
/// desktop's, for the whole program from the first one on), whose list and completion tell a
/// file's type and icon by its name alone, so that no file is opened while the operator
/// browses. What is chosen becomes FileDialogStartFolder(). GUI thread.
ChosenFiles RunFileDialog(QWidget* parent, const FileDialogRequest& request);

/// Makes the lists of files and the file chooser that Qt builds into a dialog of its own (the
/// print dialog's completion of its file name, and its browse button "...") the program's: their
/// lists tell a file's type and icon by its name alone, and the button runs RunFileDialog,
/// asking nothing about a file that is there, as the print dialog asks itself. GUI thread,
/// before the dialog is shown.
void TakeOverFileChoosers(QDialog& dialog);

} // namespace arap
