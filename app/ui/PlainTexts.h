#pragma once

class QApplication;
class QString;
class QWidget;

namespace arap {

/// Gives the application a style over the one it has that shows the text of every label as the
/// characters it holds: the program's labels and panels, and those Qt builds itself (message
/// boxes, tooltips, the file and print dialogs). Qt reads a label's text as markup whenever it
/// looks like markup, and the names, remarks and file names the data holds are typed by
/// operators, a shared data file's by every operator of it: a name written as markup would
/// change what another operator's window shows, and one naming a picture by a path makes Qt
/// open that file, a data file of the program's among them, whose locks its close drops. Only a
/// label whose format the program sets itself (`setTextFormat(Qt::RichText)`, for markup the
/// program writes) keeps it. Install it once, before the first window.
void InstallPlainTexts(QApplication& app);

/// Sets `title` as the title of `window` as it stands: Qt reads "[*]" in a title as the place of
/// the window's modified mark and shows it only while the window is modified.
void SetLiteralWindowTitle(QWidget& window, const QString& title);

} // namespace arap
