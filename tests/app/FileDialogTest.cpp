#include "app/ui/FileDialog.h"
#include "app/ui/FolderChooser.h"
#include "app/ui/PrintDialogs.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Paths.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <utility>

using namespace arap;

namespace {

using FileDialogTest = test::ProgramFolderTest;

// A file dialog of the program that shows the program folder, in the detail view that lists
// each file's type, opens none of its files: the data file, its -wal and -shm, whose names tell
// no type, keep the program's locks (a sqlite3 session that ends afterwards leaves the log in
// place, and the program's next save is seen by every other process), whatever the dialog
// chooses. It is Qt's own dialog, never a desktop's run inside the program.
TEST_F(FileDialogTest, BrowsingTheProgramFolderOpensNoFileOfIt) {
    const QString elsewhere = path("Print");
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    ASSERT_TRUE(QFileInfo::exists(dataFile + "-wal"));
    db::Connection program(PoolDataDef);
    ASSERT_EQ(test::LostLocks(program), "");
    const struct {
        const char* title;
        FileDialogMode mode;
        QStringList filters;
    } cases[] = {
        {"open", FileDialogMode::OpenFile, {}},
        {"open several", FileDialogMode::OpenFiles, {QStringLiteral("备份文件 (*.zip *.ZIP)")}},
        {"save", FileDialogMode::SaveFile, {QStringLiteral("Excel2007 文件(*.xlsx)")}},
        {"folder", FileDialogMode::Folder, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<QSignalSpy> loaded;
        bool native = true;
        int turnsAfter = -1;
        test::UiScript browse([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return false;
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* list = test::Part<QTreeView>(dialog, "treeView");
            if (!loaded) {
                native = dialog->testOption(QFileDialog::DontUseNativeDialog) == false;
                // The operator switches to the details and goes to the program folder.
                test::Part<QToolButton>(dialog, "detailModeButton")->click();
                loaded = std::make_unique<QSignalSpy>(model, &QFileSystemModel::directoryLoaded);
                dialog->setDirectory(folder());
                return false;
            }
            if (turnsAfter < 0) {
                if (!loaded->contains(QVariantList{folder()}) ||
                    list->model()->rowCount(list->rootIndex()) == 0)
                    return false;
                // Every row painted, with its icon and type.
                dialog->grab();
                turnsAfter = 0;
            }
            if (++turnsAfter < 5)
                return false;
            // Away again, so that the next dialog does not start in it.
            dialog->setDirectory(elsewhere);
            dialog->reject();
            return true;
        });
        const ChosenFiles chosen =
            RunFileDialog(nullptr, {.mode = c.mode, .at = elsewhere, .filters = c.filters});
        ASSERT_TRUE(browse.finished());
        EXPECT_FALSE(native);
        EXPECT_TRUE(chosen.paths.isEmpty());
        EXPECT_EQ(test::LostLocks(program), "");
    }
}

// A file dialog with nothing of its own to show opens in the user's documents folder, never in
// the program's working folder, a proposed name alone in it; the next opens where the user last
// chose (the folder of the file, or the folder chosen), also in a later run of the program, while
// that folder is there; a folder box left empty opens there too. Without a documents folder the
// home folder stands in.
TEST_F(FileDialogTest, TheFirstDialogOpensInTheDocumentsFolderThenWhereTheUserLastChose) {
    test::DocumentsFolder documents;
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("Print")));
    const QString elsewhere = documents.elsewhere();
    // Each dialog: where it opened, and the file it proposed.
    QStringList opened, proposed;
    // What the user does in the dialog: chooses `choice` or, when empty, cancels.
    QString choice;
    const auto run = [&](FileDialogRequest request) {
        test::UiScript answer([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return false;
            opened << dialog->directory().absolutePath();
            proposed << test::Part<QLineEdit>(dialog, "fileNameEdit")->text();
            if (choice.isEmpty()) {
                dialog->reject();
                return true;
            }
            if (QFileInfo(choice).isDir())
                dialog->setDirectory(choice);
            else
                dialog->selectFile(choice);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        const ChosenFiles chosen = RunFileDialog(nullptr, request);
        EXPECT_TRUE(answer.finished());
        return chosen.paths.value(0);
    };

    choice = elsewhere + "/应收单_20261231.pdf";
    EXPECT_EQ(run({.mode = FileDialogMode::SaveFile, .at = "应收单_20261231.pdf"}), choice);
    choice.clear();
    run({.mode = FileDialogMode::OpenFile});
    EXPECT_EQ(opened, (QStringList{documents.path(), elsewhere}));
    EXPECT_EQ(proposed.first(), "应收单_20261231.pdf");
    EXPECT_EQ(FileDialogStartFolder(), elsewhere) << "kept for the next run";
    EXPECT_EQ(FolderToOpenAt(QString()), elsewhere);

    // A folder chosen is where the next opens; one that is gone since gives way to the documents.
    opened.clear();
    choice = documents.path();
    EXPECT_EQ(run({.mode = FileDialogMode::Folder}), documents.path());
    choice.clear();
    run({.mode = FileDialogMode::SaveFile, .at = "备份.zip"});
    choice = elsewhere;
    EXPECT_EQ(run({.mode = FileDialogMode::Folder}), elsewhere);
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    choice.clear();
    run({.mode = FileDialogMode::OpenFile});
    EXPECT_EQ(opened,
              (QStringList{elsewhere, documents.path(), documents.path(), documents.path()}));

    test::DocumentsFolder::forgetLastFolder();
    ASSERT_TRUE(QDir(documents.path()).removeRecursively());
    EXPECT_EQ(FileDialogStartFolder(), QDir::homePath());
    QDir::setCurrent(working);
}

// A dialogs.ini past the settings' bound is not read: the dialog opens in the documents folder,
// and a choice made there does not put a file of the new folder alone in its place.
TEST_F(FileDialogTest, ADialogsFilePastTheBoundIsNotReadNorReplaced) {
    test::DocumentsFolder documents;
    const QString elsewhere = documents.elsewhere();
    QByteArray text = "[FileDialog]\r\nLastFolder=" + elsewhere.toUtf8() + "\r\n[Tool]\r\n";
    while (text.size() <= IniFile::kMaxFileBytes)
        text += "key" + QByteArray::number(text.size()) + "=1\r\n";
    const QString kept = paths::configFolder() + QStringLiteral("/dialogs.ini");
    ASSERT_TRUE(paths::makeOwnerOnlyFolder(paths::configFolder()));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }
    EXPECT_EQ(FileDialogStartFolder(), documents.path());
    QString opened;
    test::UiScript answer([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        opened = dialog->directory().absolutePath();
        dialog->setDirectory(elsewhere);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
    EXPECT_EQ(RunFileDialog(nullptr, {.mode = FileDialogMode::Folder}).paths.value(0), elsewhere);
    EXPECT_TRUE(answer.finished());
    EXPECT_EQ(opened, documents.path());
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == text) << "the file is as it was";
}

// The print dialog's file name lists the folder typed into it (its completion) and its "..."
// browses for a file: both keep to types by name as the program's dialogs do, so the program
// folder typed there, or browsed to, opens no file of it and the program keeps its locks; the
// file chosen by browsing becomes the print's file.
TEST_F(FileDialogTest, APrintDialogsFileNameOpensNoFileOfTheProgramFolder) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    ASSERT_TRUE(QFileInfo::exists(dataFile + "-wal"));
    db::Connection program(PoolDataDef);
    ASSERT_EQ(test::LostLocks(program), "");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("Print/表格.pdf"));
    QPrintDialog print(&printer);
    enum class Stage { Typing, Listed, Browsing, Browsed, Done } stage = Stage::Typing;
    std::unique_ptr<QSignalSpy> loaded;
    int turns = 0;
    QString chosen;
    test::UiScript work([&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* name = print.findChild<QLineEdit*>(QStringLiteral("filename"));
        switch (stage) {
        case Stage::Typing: {
            if (modal != &print || !print.isVisible() || !name || !name->isEnabled())
                return false;
            if (!loaded) {
                auto* files = qobject_cast<QFileSystemModel*>(name->completer()->model());
                loaded = std::make_unique<QSignalSpy>(files, &QFileSystemModel::directoryLoaded);
                name->setFocus();
                name->clear();
            }
            // A key a turn, as the operator types, so that the completion lists each folder on
            // the way.
            const QString typed = folder() + "/";
            QTest::keyClicks(name, QString(typed.at(name->text().size())));
            if (name->text() == typed)
                stage = Stage::Listed;
            return false;
        }
        case Stage::Listed: {
            QAbstractItemView* popup = name->completer()->popup();
            if (!loaded->contains(QVariantList{folder()}) || !popup->isVisible() ||
                popup->model()->rowCount() == 0)
                return false;
            // Every name listed painted, with its icon.
            popup->grab();
            if (++turns < 5)
                return false;
            popup->hide();
            turns = 0;
            // Clicked from the loop, not inside this step: the browse runs a dialog's loop.
            QTimer::singleShot(0, print.findChild<QToolButton*>(QStringLiteral("fileBrowser")),
                               &QAbstractButton::click);
            stage = Stage::Browsing;
            return false;
        }
        case Stage::Browsing: {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible())
                return false;
            test::Part<QToolButton>(dialog, "detailModeButton")->click();
            dialog->setDirectory(folder());
            stage = Stage::Browsed;
            return false;
        }
        case Stage::Browsed: {
            // The folder listed whole, however soon it was read (it may have been before).
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* files = dialog->findChild<QFileSystemModel*>();
            const QModelIndex shown = files->index(folder());
            if (files->rowCount(shown) == 0 || files->canFetchMore(shown))
                return false;
            dialog->grab();
            if (++turns < 5)
                return false;
            auto* typed = test::Part<QLineEdit>(dialog, "fileNameEdit");
            typed->setText(QStringLiteral("表格二.pdf"));
            QTest::keyClick(typed, Qt::Key_Return);
            stage = Stage::Done;
            return false;
        }
        case Stage::Done:
            if (modal != &print)
                return false;
            chosen = name->text();
            print.reject();
            return true;
        }
        return false;
    });
    RunPrintDialog(print);
    ASSERT_TRUE(work.finished());
    EXPECT_EQ(chosen, QDir::toNativeSeparators(path("表格二.pdf")));
    EXPECT_EQ(test::LostLocks(program), "");
}

// What the dialog hands back: the file typed in its folder, with the chosen filter's extension
// when typed without one, and the chosen filter; the folder chosen; nothing when cancelled.
TEST_F(FileDialogTest, ItAnswersWhatWasChosen) {
    const QStringList filters = {QStringLiteral("文本文件(*.txt)"),
                                 QStringLiteral("XML文件(*.xml)")};
    const struct {
        const char* title;
        FileDialogRequest request;
        const char* typed; // into the name box, then 保存/打开 (empty: 取消)
        QStringList paths;
        QString filter;
    } cases[] = {
        {"save with the filter's extension",
         {.mode = FileDialogMode::SaveFile,
          .at = path("Print/报表"),
          .filters = filters,
          .filter = filters[1],
          .suffixFromFilter = true},
         "",
         {path("Print/报表.xml")},
         filters[1]},
        {"save as typed",
         {.mode = FileDialogMode::SaveFile, .at = path("Print"), .filters = filters},
         "清单",
         {path("Print/清单")},
         filters[0]},
        {"folder", {.mode = FileDialogMode::Folder, .at = folder()}, "Print", {path("Print")}, {}},
        {"cancelled", {.mode = FileDialogMode::OpenFile, .at = folder()}, nullptr, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        test::UiScript answer([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return false;
            if (!c.typed) {
                dialog->reject();
                return true;
            }
            auto* name = test::Part<QLineEdit>(dialog, "fileNameEdit");
            if (*c.typed)
                name->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            return true;
        });
        const ChosenFiles chosen = RunFileDialog(nullptr, c.request);
        ASSERT_TRUE(answer.finished());
        EXPECT_EQ(chosen.paths, c.paths);
        if (!c.paths.isEmpty() && !c.filter.isEmpty()) {
            EXPECT_EQ(chosen.filter, c.filter);
        }
    }
}

// In the detail view every file's size, type and date of change show whole ("59.25 KiB", not
// "59.…KiB"; a workbook's type, not "Ex…表格"), at the locale's length, however the dialog was
// sized.
TEST_F(FileDialogTest, TheDetailsShowEverySizeTypeAndDateWhole) {
    const QString shown = path("体积");
    ASSERT_TRUE(QDir().mkpath(shown));
    for (const auto& [name, bytes] : {std::pair{"小.txt", 12}, std::pair{"中.zip", 60672},
                                      std::pair{"大.bin", 3 * 1024 * 1024 + 4321},
                                      std::pair{"表.xlsx", 8}, std::pair{"旧表.xls", 8}}) {
        QFile file(shown + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QStringList cut;
    bool details = false;
    int turnsAfter = -1;
    test::UiScript look([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        auto* list = test::Part<QTreeView>(dialog, "treeView");
        if (!std::exchange(details, true))
            test::Part<QToolButton>(dialog, "detailModeButton")->click();
        QAbstractItemModel* rows = list->model();
        const QModelIndex root = list->rootIndex();
        const auto text = [&](int row, int column) {
            return rows->index(row, column, root).data().toString();
        };
        if (turnsAfter < 0) {
            // The sizes and dates come in from Qt's gathering thread.
            if (rows->rowCount(root) < 5)
                return false;
            for (int row = 0; row < rows->rowCount(root); ++row)
                if (text(row, 1).isEmpty() || text(row, 2).isEmpty() || text(row, 3).isEmpty())
                    return false;
            turnsAfter = 0;
        }
        if (++turnsAfter < 5)
            return false;
        test::PaintedTexts drawn;
        list->viewport()->render(&drawn);
        QStringList texts;
        for (const test::PaintedTexts::Piece& piece : drawn.pieces())
            texts << piece.text;
        for (int row = 0; row < rows->rowCount(root); ++row)
            for (const int column : {1, 2, 3})
                if (!texts.contains(text(row, column)))
                    cut << text(row, column);
        if (!cut.isEmpty())
            cut << "drawn: " + texts.join('|');
        dialog->reject();
        return true;
    });
    RunFileDialog(nullptr, {.mode = FileDialogMode::OpenFile, .at = shown});
    ASSERT_TRUE(look.finished());
    EXPECT_EQ(cut, QStringList{});
}

} // namespace

// Shows a dialog on the program folder in the detail view, for a screenshot:
//   shot out.png 6 -- build/tests/app_tests --gtest_also_run_disabled_tests
//        --gtest_filter=FileDialogTest.DISABLED_ShowTheProgramFolder
TEST_F(FileDialogTest, DISABLED_ShowTheProgramFolder) {
    test::UiScript details([] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        dialog->resize(900, 560);
        test::Part<QToolButton>(dialog, "detailModeButton")->click();
        return true;
    });
    QTimer::singleShot(8000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    RunFileDialog(nullptr, {.mode = FileDialogMode::SaveFile,
                            .at = path("备份.zip"),
                            .filters = {QStringLiteral("备份文件 (*.zip *.ZIP)"),
                                        QStringLiteral("所有文件 (*)")},
                            .filter = QStringLiteral("所有文件 (*)")});
}
