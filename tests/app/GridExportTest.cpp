/*
 * Checks the export of a grid to a file, from the name proposed to the bytes on disk and the
 * messages shown. Most cases run ExportGridToFile with ScriptedDialogs in place of real dialogs,
 * so control goes from the emptiness check through the chosen file and the overwrite question to
 * the write and its message, and the recorded lists show how far it got. One case drives the real
 * save dialog instead. The expected names and log entries rest on a clock standing at 2026-12-16
 * 10:00:00, and files go to a temporary folder made anew for each test.
 */
#include "app/ui/GridExport.h"
#include "data/ErrorLog.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/FakeGridExportView.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace arap;
using arap::test::FakeGridExportView;

namespace {

/// Export dialogs that answer as the test says and remember what they were asked.
struct ScriptedDialogs {
    // Left empty, it stands for a cancelled save dialog.
    std::optional<ChosenExportFile> pick;
    bool overwrite = false;
    QStringList proposed;
    QStringList questions;
    QStringList messages;

    // The callbacks capture this object, so it must outlive the returned dialogs. Answers are read
    // when a callback runs, so a test may change `pick` or `overwrite` between exports. The lists
    // keep growing until a test clears them.
    ExportDialogs dialogs() {
        ExportDialogs d;
        d.chooseFile = [this](QWidget*, const QString& name) {
            proposed << name;
            return pick;
        };
        d.confirmOverwrite = [this](QWidget*, const QString& path) {
            questions << path;
            return overwrite;
        };
        d.inform = [this](QWidget*, const QString& message) {
            // The busy cursor is gone before any message shows.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            messages << message;
        };
        return d;
    }
};

class GridExportTest : public test::ProgramFolderTest {
protected:
    QByteArray read(const QString& p) {
        QFile f(p);
        // The marker tells a file that can't be opened from one that is there but empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The day must match the one in the expected time stamps, or the log would read as empty and
    // hide an entry.
    QString errorLog() { return test::ErrorLogText(QDate(2026, 12, 16)); }

    FakeGridExportView view = FakeGridExportView::bills();
    QWidget window;
    QTemporaryDir out;
};

} // namespace

TEST_F(GridExportTest, ProposedNameFromWindowTabPageAndTime) {
    window.setWindowTitle(QStringLiteral("应收单"));
    QTabWidget tabs(&window);
    auto* page = new QWidget;
    tabs.addTab(page, QStringLiteral("商品明细(&D)"));
    // Declared after `tabs`, so it is destroyed first and has left `page` by the time `tabs`
    // deletes that page; the other way round, the page would delete a label living on the stack.
    QLabel onPage(page);
    QLabel elsewhere(&window);

    // The tab's caption joins the name only for a widget inside the page, and it loses its `&`
    // shortcut mark: `商品明细(&D)` gives `商品明细(D)`.
    EXPECT_EQ(ProposedExportName(&onPage, &window),
              QStringLiteral("应收单_商品明细(D)_20261216100000"));
    EXPECT_EQ(ProposedExportName(&elsewhere, &window), QStringLiteral("应收单_20261216100000"));
    // Without a window the title and tab parts are empty, but the underscore before the time
    // stays.
    EXPECT_EQ(ProposedExportName(&onPage, nullptr), QStringLiteral("_20261216100000"));
    window.setWindowTitle(QStringLiteral("应收/应付"));
    // A slash left in the name would be taken for a folder separator.
    EXPECT_FALSE(ProposedExportName(&elsewhere, &window).contains('/'));
}

TEST_F(GridExportTest, TargetIsTheChosenNameWithTheChosenType) {
    // An extension that already fits the type is kept as typed, whatever its case, so `a.XLSX`
    // stays. Another one is replaced, even an unknown one such as `.v2`. Only a dot inside the
    // file name counts: `/d.v/a` has no extension, and the leading dot of `.hidden` starts none. A
    // name of blanks alone gives an empty path.
    const struct {
        const char* chosen;
        GridFileFormat format;
        const char* target;
    } cases[] = {
        {"/d/a.xlsx", GridFileFormat::Xlsx, "/d/a.xlsx"},
        {"/d/a.XLSX", GridFileFormat::Xlsx, "/d/a.XLSX"},
        {" /d/a.xls\t", GridFileFormat::Xls, "/d/a.xls"},
        {"/d/a", GridFileFormat::Txt, "/d/a.txt"},
        {"/d/a.dat", GridFileFormat::Xlsx, "/d/a.xlsx"},
        {"/d/a.", GridFileFormat::Xlsx, "/d/a.xlsx"},
        {"/d.v/a", GridFileFormat::Txt, "/d.v/a.txt"},
        {"/d/.hidden", GridFileFormat::Xls, "/d/.hidden.xls"},
        {"/d/a.xls", GridFileFormat::Xlsx, "/d/a.xlsx"},
        {"/d/a.XLSX", GridFileFormat::Txt, "/d/a.txt"},
        {"/d/a.html", GridFileFormat::Xml, "/d/a.xml"},
        {"/d/报表.v2", GridFileFormat::Html, "/d/报表.html"},
        {"/d/a.xml", GridFileFormat::Xml, "/d/a.xml"},
        // Blanks typed around the name go before it gets its extension; those inside stay.
        {"/d/  st2  ", GridFileFormat::Xlsx, "/d/st2.xlsx"},
        {"/d/\t报 表 \r", GridFileFormat::Txt, "/d/报 表.txt"},
        {"/d/ st2  .dat ", GridFileFormat::Xls, "/d/st2  .xls"},
        {"/d/   ", GridFileFormat::Xlsx, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportTargetPath({QString::fromUtf8(c.chosen), c.format}),
                  QString::fromUtf8(c.target))
            << c.chosen;
}

TEST_F(GridExportTest, EmptyGridSaysSoAndOpensNoDialog) {
    FakeGridExportView empty;
    // A column but no rows: having columns is not enough to count as data.
    empty.columns = {FakeGridExportView::column("a")};
    ScriptedDialogs s;
    ExportGridToFile(&window, &window, empty, s.dialogs());
    EXPECT_EQ(s.messages, QStringList{"当前无数据！"});
    EXPECT_TRUE(s.proposed.isEmpty());
}

TEST_F(GridExportTest, WritesTheChosenFileAndAsksBeforeOverwritingThatVeryFile) {
    window.setWindowTitle(QStringLiteral("应收单"));
    const QString typed = out.path() + QStringLiteral("/明细.dat");
    const QString target = out.path() + QStringLiteral("/明细.xls");
    // This file exists under the typed name while the target doesn't, so a question asked on the
    // first export would show that the wrong path was checked.
    write(typed, "typed name, never touched");
    ScriptedDialogs s;
    s.pick = ChosenExportFile{" " + typed + " ", GridFileFormat::Xls};
    // The message names the file written: the blanks typed around the name are no part of it.
    const QString success = "导出成功！已保存到本机电脑上：" + target;

    ExportGridToFile(&window, &window, view, s.dialogs());
    EXPECT_EQ(s.proposed, QStringList{"应收单_20261216100000"});
    EXPECT_TRUE(s.questions.isEmpty());
    EXPECT_EQ(s.messages, QStringList{success});
    // The leading bytes show that the file was written in the chosen type, not merely created.
    EXPECT_TRUE(read(target).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));

    // Known contents make any write after the answer No visible.
    write(target, "keep");
    s.messages.clear();
    ExportGridToFile(&window, &window, view, s.dialogs()); // answered No
    EXPECT_EQ(s.questions, QStringList{target});
    EXPECT_TRUE(s.messages.isEmpty());
    EXPECT_EQ(read(target), QByteArray("keep"));

    s.overwrite = true;
    ExportGridToFile(&window, &window, view, s.dialogs()); // answered Yes
    // The list was not cleared: one question from the export answered No, one from this one.
    EXPECT_EQ(s.questions.size(), 2);
    EXPECT_EQ(s.messages, QStringList{success});
    EXPECT_TRUE(read(target).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    EXPECT_EQ(read(typed), QByteArray("typed name, never touched"));
    EXPECT_EQ(errorLog(), QString());
}

// The operator types a name with blanks around it into the save dialog, on its first type: the
// file written, and named in the message, is the name alone with that type's extension.
TEST_F(GridExportTest, BlanksTypedAroundTheNameInTheDialogAreNoPartOfTheFile) {
    window.setWindowTitle(QStringLiteral("员工统计"));
    window.show();
    // Set up before the export, because that call doesn't return until the modal dialog is closed.
    // The step returns false while no dialog is visible and does its typing once one is.
    test::UiScript answer([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        dialog->setDirectory(out.path());
        // This is the object name of the line edit in Qt's own file dialog; a native dialog has no
        // such child to type into.
        auto* name = test::Part<QLineEdit>(dialog, "fileNameEdit");
        name->setText(QStringLiteral("  st2  "));
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    test::MessageBoxAnswerer boxes;
    // No dialogs are passed here, so the real ones open.
    ExportGridToFile(&window, &window, view);
    ASSERT_TRUE(answer.finished());
    EXPECT_EQ(boxes.texts,
              QStringList{"导出成功！已保存到本机电脑上：" + out.path() + "/st2.xlsx"});
    // Listing the folder also rules out a second file with the blanks still in its name.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"st2.xlsx"});
}

TEST_F(GridExportTest, CancelWritesAndShowsNothing) {
    ScriptedDialogs s;
    // `pick` is still empty, so the dialog is asked for a name and the export ends there without a
    // message.
    ExportGridToFile(&window, nullptr, view, s.dialogs());
    EXPECT_EQ(s.proposed, QStringList{"_20261216100000"});
    EXPECT_TRUE(s.messages.isEmpty());
    s.pick = ChosenExportFile{"  ", GridFileFormat::Txt}; // a blank name is no choice either
    ExportGridToFile(&window, nullptr, view, s.dialogs());
    EXPECT_TRUE(s.messages.isEmpty());
    s.pick = ChosenExportFile{out.path() + "/ \t ", GridFileFormat::Txt}; // nor in its folder
    ExportGridToFile(&window, nullptr, view, s.dialogs());
    EXPECT_TRUE(s.messages.isEmpty());
    EXPECT_TRUE(s.questions.isEmpty());
    // A blank name must not turn into a file called just `.txt` in the chosen folder.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GridExportTest, WriteFailureIsLoggedAndReported) {
    ScriptedDialogs s;
    // The folder `missing` doesn't exist, so the file can't be created.
    s.pick = ChosenExportFile{out.path() + "/missing/a", GridFileFormat::Txt};
    ExportGridToFile(&window, &window, view, s.dialogs());
    EXPECT_EQ(s.messages, QStringList{"导出失败！"});
    // The busy cursor has to be taken back on the failure path as well, or it would stay over the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const QString log = errorLog();
    EXPECT_TRUE(log.startsWith("[2026-12-16 10:00:00] [gridtofile_10000] [0_0_0] "))
        << log.toStdString();
    // One line break means one entry: the failure is logged once.
    EXPECT_EQ(log.count("\r\n"), 1);
    // The export doesn't create missing folders on its way to the target.
    EXPECT_FALSE(QFileInfo::exists(out.path() + "/missing"));
}

// Shows the export's save dialog for a screenshot:
//   shot out.png -- build/tests/app_tests --gtest_also_run_disabled_tests
//        --gtest_filter=GridExportDemo.*
TEST(GridExportDemo, DISABLED_ShowSaveDialog) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("应收单"));
    window.resize(900, 560);
    window.show();
    // Started before the dialog opens, since chooseFile blocks; the timer fires inside the
    // dialog's own event loop and closes it after six seconds, so the run ends unattended.
    QTimer::singleShot(6000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // The chosen file is dropped, so nothing is exported.
    StandardExportDialogs().chooseFile(&window, ProposedExportName(&window, &window));
}
