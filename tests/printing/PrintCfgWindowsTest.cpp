/*
 * Drives the print style list and its editor through their real widgets against the fixture's
 * database and Print folders, comparing rows, files and message texts with what is expected. The
 * editor, the designer and the preview run modally, so a test installs its script, message
 * answerer or dialog double before the click that opens them, and reads what these recorded after
 * the click returns. Loads and saves run in the background, so steps wait for busy() to clear or
 * for a signal before they check. Stored data is read back separately from the grid's rows, which
 * shows whether the window and the database agree.
 */
#include "app/ui/WindowRegistry.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "printing/PR_PrintCfgEdit1.h"
#include "printing/PR_PrintCfgList.h"
#include "printing/PrintColumns.h"
#include "printing/PrintingWindows.h"
#include "printing/ReportDesignerWindow.h"
#include "printing/ReportPreviewWindow.h"
#include "tests/printing/PrintCfgFixture.h"
#include "tests/support/CodeCells.h"
#include "tests/support/FailureListReader.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace arap {
namespace {

// Ends at the opening bracket on purpose: a test appends the right's word and the closing part,
// such as "浏览】权限！", to get the whole message.
const QString kRefusal = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理"
                                        "员在员工目录->员工资料->打印配置中添加【");

/// The list with its file dialogs answered by the test.
class ListUnderTest : public TFrm_PR_PrintCfgList {
public:
    using TFrm_PR_PrintCfgList::TFrm_PR_PrintCfgList;
    // An empty optional stands for a cancelled dialog, which is the state a new list starts in. A
    // test that wants a file chosen sets the path before it runs the command.
    std::optional<QString> importFile;
    std::optional<QString> exportTarget;
    QStringList proposedNames;
    // Counts the calls whether or not a file is returned, so a test can tell a dialog that was
    // cancelled from one that was never reached.
    int importDialogs = 0;

protected:
    std::optional<QString> chooseImportFile() override {
        ++importDialogs;
        return importFile;
    }
    std::optional<QString> chooseExportFile(const QString& proposedName) override {
        proposedNames << proposedName;
        return exportTarget;
    }
};

class PrintCfgWindowsTest : public test::PrintCfgTest {
protected:
    // The base fixture runs first. The administrator's sign-in comes next so that tests start with
    // every right; a test about refusals narrows the rights itself afterwards.
    void SetUp() override {
        test::PrintCfgTest::SetUp();
        test::SignInAdministrator();
        BuildPrintColumnLists();
    }
    /// Shows the list of `kind` and waits for its rows.
    std::unique_ptr<ListUnderTest> openList(int kind = 0) {
        // The window starts on kind 0, so only another kind needs the click and a second wait. The
        // waits use EXPECT because an ASSERT cannot return from a function that has a result; a
        // wait that fails is reported and the list is still handed over.
        auto list = std::make_unique<ListUnderTest>();
        list->show();
        EXPECT_TRUE(test::ProcessUntil([&] { return !list->busy(); }));
        if (kind != 0) {
            list->TreeView1Click(kind);
            EXPECT_TRUE(test::ProcessUntil([&] { return !list->busy(); }));
        }
        return list;
    }
    // Reads the names from the rows the window holds, in their order, and not from the database.
    // That is what lets tests tell a row changed in place from a reloaded list.
    QStringList listed(ListUnderTest& list) {
        QStringList names;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            names << list.rows().text(r, "stylename");
        return names;
    }
};

/// Runs `body` once on the editor as soon as it is open and has loaded.
class EditorScript {
public:
    explicit EditorScript(std::function<void(TFrm_PR_PrintCfgEdit1&)> body)
        : script_([this, body = std::move(body)] {
              auto* editor =
                  dynamic_cast<TFrm_PR_PrintCfgEdit1*>(QApplication::activeModalWidget());
              // The body processes events itself while it waits for a save, so the script can be
              // entered again in the middle of it. running_ stops that, and as it is never reset
              // the body runs at most once per object.
              if (!editor || editor->busy() || running_)
                  return false;
              running_ = true;
              body(*editor);
              ++runs;
              // A save that did not close the editor fails the test's checks, not its run.
              if (editor->isVisible())
                  editor->reject();
              return true;
          }) {}
    // Goes up only after the body has returned, so 1 means that the body ran to its end.
    int runs = 0;

private:
    // Declared before script_ so that it is initialised before the script can read it and
    // destroyed after the script is gone. The script's function holds this object's address, so
    // the object must stay where it was built.
    bool running_ = false;
    test::UiScript script_;
};

// Returns after a refused save as well as after a stored one. The caller tells them apart by the
// editor's visibility: still visible means refused.
void saveAndWait(TFrm_PR_PrintCfgEdit1& editor) {
    editor.BitBtn2Click();
    test::ProcessUntil([&] { return !editor.busy(); });
}

// The keys move the style kinds' mark and list nothing, the kind staying the one listed; a
// click lists the kind clicked, and a click on the kind already listed lists it again.
TEST_F(PrintCfgWindowsTest, TheKeysMoveTheKindsMarkAndOnlyAClickListsAKind) {
    // Gives each kind one style whose name carries the kind's number, so the first listed name
    // tells which kind is shown: kind 2 gets id 3 and the name 样式2.
    for (int kind = 0; kind < 4; ++kind)
        addStyle(kind + 1, QStringLiteral("样式%1").arg(kind), kind, 1, QString());
    auto list = openList();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    auto* kinds = list->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    ASSERT_NE(kinds, nullptr);
    kinds->setFocus();
    // Created after openList has finished, so the first load is not counted and the count of 0
    // expected below speaks for the keys alone.
    QSignalSpy loaded(list.get(), &TFrm_PR_PrintCfgList::listLoaded);
    // Each step starts from the mark the step before left: 0, then 1, 2, 3 by End, still 3 after
    // Enter, and 2 after Up.
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Down, 1},
                                             {Qt::Key_Down, 2},
                                             {Qt::Key_End, 3},
                                             {Qt::Key_Enter, 3},
                                             {Qt::Key_Up, 2}};
    for (const auto& [key, marked] : steps) {
        SCOPED_TRACE(key);
        // Goes to whichever widget has the focus, as a real key would. If a key moved the focus
        // away from the tree, the focus check below would catch it.
        QTest::keyClick(QApplication::focusWidget(), key);
        // A load the key started would have ended here.
        WaitForWorkers();
        // A worker's result posted to this thread arrives only when events are processed. Without
        // this line the spy could still read 0 although a key had started a load.
        QCoreApplication::processEvents();
        EXPECT_EQ(kinds->indexOfTopLevelItem(kinds->currentItem()), marked);
        EXPECT_EQ(QApplication::focusWidget(), kinds);
    }
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(list->StyleKind, 0);
    EXPECT_EQ(listed(*list), QStringList{QStringLiteral("样式0")});

    // The spy is cleared first and the wait needs a new load, because busy() alone could be false
    // before the click has taken effect. The ASSERT leaves only this lambda, not the test.
    // value(0) gives an empty string for an empty list, so that case fails the comparison instead
    // of reading out of range.
    const auto click = [&](int kind) {
        loaded.clear();
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, Qt::NoModifier,
                          kinds->visualItemRect(kinds->topLevelItem(kind)).center());
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0 && !list->busy(); }));
        EXPECT_EQ(list->StyleKind, kind);
        EXPECT_EQ(listed(*list).value(0), QStringLiteral("样式%1").arg(kind));
    };
    // The keys have left the mark on kind 2 while kind 0 is still listed, so this click does not
    // change the current item. It passes only if the click itself starts the load.
    click(2);
    addStyle(5, QStringLiteral("样式2乙"), 2, 2, QString());
    click(2);
    EXPECT_EQ(listed(*list).size(), 2) << "a click on the kind listed lists it again";

    // A click beside the kinds lists the marked kind again and leaves its mark.
    addStyle(6, QStringLiteral("样式2丙"), 2, 3, QString());
    loaded.clear();
    // Halfway across and 5 pixels above the bottom edge. The check that no item lies there keeps
    // the click from turning into an ordinary click on a kind if the tree's layout changes.
    const QPoint beside(kinds->viewport()->width() / 2, kinds->viewport()->height() - 5);
    ASSERT_EQ(kinds->itemAt(beside), nullptr);
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0 && !list->busy(); }));
    EXPECT_EQ(list->StyleKind, 2);
    EXPECT_EQ(listed(*list).size(), 3);
    EXPECT_EQ(kinds->indexOfTopLevelItem(kinds->currentItem()), 2);
    EXPECT_TRUE(kinds->currentItem()->isSelected());
}

TEST_F(PrintCfgWindowsTest, TheRibbonCommandOpensTheWindowOnlyWithItsRight) {
    RegisterPrintingWindows();
    test::SignInForMainWindow();
    auto main = test::StartMainWindow();
    QString caption;
    QStringList shown;
    // RunCommand does not return while the list is open, so this script reads the caption and rows
    // and closes the window from within the call. Returning false leaves it waiting for a list
    // that has finished loading.
    test::UiScript closeList([&] {
        auto* list = dynamic_cast<TFrm_PR_PrintCfgList*>(QApplication::activeModalWidget());
        if (!list || list->busy())
            return false;
        caption = list->windowTitle();
        shown = listed(static_cast<ListUnderTest&>(*list));
        list->close();
        return true;
    });
    addStyle(1, "标准", 0, 1, "ss_sale_s1.fr3");
    main->RunCommand("B_T_Dypz");
    EXPECT_EQ(caption, "打印配置");
    EXPECT_EQ(shown, QStringList{"标准"});

    EditSession().OperatorRole = QStringLiteral("其他权限");
    // Rights are codes joined by hyphens. These two cover adding and editing but not opening the
    // window, so the command must end in the 浏览 refusal.
    EditSession().OperatorRights = QStringLiteral("0103603-0103604");
    test::StoreSessionOperator();
    test::MessageBoxAnswerer boxes;
    main->RunCommand("B_T_Dypz");
    EXPECT_EQ(boxes.texts, QStringList{kRefusal + "浏览】权限！"});
}

TEST_F(PrintCfgWindowsTest, EachCommandTestsItsRightFirstAlsoOnAnEmptyList) {
    EditSession().OperatorRole = QStringLiteral("其他权限");
    // The one right held here is none of those the buttons test, so every command with a word in
    // the table must be refused. No style was added, which makes the list empty and shows that the
    // right is tested before the missing row.
    EditSession().OperatorRights = QStringLiteral("0103602");
    test::StoreSessionOperator();
    auto list = openList(3);
    ASSERT_EQ(list->rows().rowCount(), 0);
    const struct {
        const char* button;
        const char* word; // empty: no right is tested
    } cases[] = {
        {"BitBtn1", "修改"}, {"BitBtn2", "新增"}, {"BitBtn8", "修改"}, {"BitBtn10", "新增"},
        {"BitBtn4", "导出"}, {"BitBtn9", "修改"}, {"BitBtn7", "删除"}, {"BitBtn5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Answers Yes so that a question asked ahead of the right's test would be carried on
        // rather than stopped, and its text would then stand in the list beside the refusal.
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::Part<QPushButton>(list, c.button)->click();
        const QStringList expected =
            *c.word ? QStringList{kRefusal + QString::fromUtf8(c.word) + "】权限！"}
                    : QStringList{};
        EXPECT_EQ(boxes.texts, expected);
    }
    EXPECT_EQ(list->importDialogs, 0);
    // A double click on the empty list is 修改抬头's: its right comes first.
    {
        test::MessageBoxAnswerer boxes;
        QTableView* view = list->grid()->view();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                           view->viewport()->rect().center());
        EXPECT_EQ(boxes.texts, QStringList{kRefusal + QStringLiteral("修改】权限！")});
    }

    // With every right, an empty list ends the commands on rows without a word.
    test::SignInAdministrator();
    test::StoreSessionOperator();
    // BitBtn2 and BitBtn10 are left out because they add a style and need no current row, so with
    // the right they would go on to the editor or the file dialog.
    for (const char* button : {"BitBtn1", "BitBtn8", "BitBtn4", "BitBtn9", "BitBtn7", "BitBtn5"}) {
        SCOPED_TRACE(button);
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::Part<QPushButton>(list, button)->click();
        EXPECT_EQ(boxes.texts, QStringList{});
    }
    {
        test::MessageBoxAnswerer boxes;
        QTableView* view = list->grid()->view();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                           view->viewport()->rect().center());
        EXPECT_EQ(boxes.texts, QStringList{});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(list->proposedNames.isEmpty());
}

TEST_F(PrintCfgWindowsTest, DesignAndPreviewNeedTheTemplateFile) {
    addStyle(1, "无文件名", 2, 1, "");
    // The last argument keeps the fixture from creating the template, so this row names a file
    // that does not exist. The third row uses it too, so that the real sample copied into Print is
    // not replaced by the fixture's short text, which the designer and preview could not open as a
    // report.
    addStyle(2, "缺文件", 2, 2, "ss_charge_s2.fr3", 0, false);
    QFile::copy(path("Print_bak/Sample_Charge_S.fr3"), path("Print/ss_charge_s3.fr3"));
    addStyle(3, "正常", 2, 3, "ss_charge_s3.fr3", 0, false);
    auto list = openList(2);
    ASSERT_EQ(list->rows().rowCount(), 3);
    const struct {
        int row;
        const char* button;
        const char* text; // empty: the designer or the preview opens
    } cases[] = {
        {0, "BitBtn1", "请选择您要编辑的样式！"},
        {0, "BitBtn5", "请选择您要预览的样式！"},
        {1, "BitBtn1", "样式文件不存在或丢失！"},
        {1, "BitBtn5", "样式文件不存在或丢失！"},
        {2, "BitBtn5", ""},
        {2, "BitBtn1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " row " + std::to_string(c.row));
        list->grid()->setCurrentRow(c.row);
        int previews = 0;
        int designers = 0;
        // Closes whichever of the two windows opens and counts it by type, so a button that opened
        // the wrong one fails the counts below instead of leaving the test stuck in a modal
        // window.
        test::UiScript closeWindow([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = dynamic_cast<ReportPreviewWindow*>(modal)) {
                ++previews;
                preview->close();
                return true;
            }
            if (auto* designer = dynamic_cast<ReportDesignerWindow*>(modal)) {
                ++designers;
                designer->reject(); // nothing changed: it closes without asking
                return true;
            }
            return false;
        });
        test::MessageBoxAnswerer boxes;
        test::Part<QPushButton>(list, c.button)->click();
        EXPECT_EQ(boxes.texts, *c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList{});
        const bool opens = !*c.text;
        // Only the last two cases open a window: row 2 with BitBtn5 gives one preview and no
        // designer, and with BitBtn1 the reverse. In the other four both counts stay 0.
        EXPECT_EQ(previews, QByteArray(c.button) == "BitBtn5" && opens ? 1 : 0);
        EXPECT_EQ(designers, QByteArray(c.button) == "BitBtn1" && opens ? 1 : 0);
    }
    // Neither writes a print log row.
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_log").toInt(), 0);
}

TEST_F(PrintCfgWindowsTest, TheEditorsStoredRowGoesIntoTheListWithoutAReload) {
    addStyle(1, "标准", 0, 1, "ss_sale_s1.fr3");
    auto list = openList();
    test::MessageBoxAnswerer boxes;

    // 新增样式: a refused name keeps the editor open; the corrected one keeps its file name.
    QStringList seen;
    {
        // Records what a new style starts with, then tries the taken name 标准, then a free one. The
        // proposed file is ss_sale_s2.fr3 because style 1 already has ss_sale_s1.fr3. The "1"
        // recorded after the first save means the editor was still open.
        EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) {
            auto* kind = test::Part<QComboBox>(editor, "ComboBox1");
            seen << kind->currentText() << QString::number(kind->isEnabled())
                 << test::Part<QLineEdit>(editor, "Edit2")->text()
                 << test::Part<QLineEdit>(editor, "Edit3")->text();
            test::Part<QLineEdit>(editor, "Edit1")->setText("标准");
            saveAndWait(editor);
            seen << QString::number(editor.isVisible());
            test::Part<QLineEdit>(editor, "Edit1")->setText("新样式");
            test::Part<QCheckBox>(editor, "CheckBox1")->setChecked(true);
            saveAndWait(editor);
        });
        list->BitBtn2Click();
        EXPECT_EQ(script.runs, 1);
    }
    EXPECT_EQ(seen, (QStringList{"应收单", "0", "应收单", "ss_sale_s2.fr3", "1"}));
    EXPECT_EQ(boxes.texts, QStringList{"样式名称重复！"});
    // Appended at the end although it is a default: the list was not loaded again.
    EXPECT_EQ(listed(*list), (QStringList{"标准", "新样式"}));
    EXPECT_EQ(list->rows().text(1, "PrintFile"), "ss_sale_s2.fr3");
    // A ticked default box is held as -1, not 1.
    EXPECT_EQ(list->rows().integer(1, "defaultstyle"), -1);
    // A new style gets its own copy of the sample template for its kind, so it can be designed
    // without touching the sample.
    EXPECT_EQ(readFile("Print/ss_sale_s2.fr3"), readFile("Print_bak/Sample_Sale_S.fr3"));

    // 修改抬头 rewrites the current row in place.
    list->grid()->setCurrentRow(0);
    {
        EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) {
            EXPECT_EQ(test::Part<QLineEdit>(editor, "Edit1")->text(), "标准");
            test::Part<QLineEdit>(editor, "Edit2")->setText("新抬头");
            saveAndWait(editor);
        });
        list->BitBtn8Click();
        EXPECT_EQ(script.runs, 1);
    }
    EXPECT_EQ(list->rows().text(0, "MydefineName"), "新抬头");
    EXPECT_EQ(stored(1, "MydefineName").toString(), "新抬头");

    // Saving without a change rewrites the row with the stored values and closes.
    list->rows().setValue(0, "MydefineName", "屏幕上的旧值");
    {
        // The row was given a value that differs from the database, so the editor's unchanged save
        // shows where the row's text comes from: it must return to the stored 新抬头 and not keep
        // what was on screen.
        EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) { saveAndWait(editor); });
        list->BitBtn8Click();
        EXPECT_EQ(script.runs, 1);
    }
    EXPECT_EQ(list->rows().text(0, "MydefineName"), "新抬头");
    // The answerer covers the whole test, so the single text is still the duplicate name from the
    // first save; neither of the later saves raised a message.
    EXPECT_EQ(boxes.texts.size(), 1);
}

// The editor opens with the keys in 样式名称, its caret after the name; Enter walks 样式名称,
// 自定义抬头, 说明, 打印文件名称 to 保存(&S), where it saves (an empty name is refused and the
// keys go back to the name); Esc closes without saving.
TEST_F(PrintCfgWindowsTest, TheEditorsKeysWalkToSaveAndEscClosesWithoutSaving) {
    addStyle(1, "标准", 0, 1, "ss_sale_s1.fr3");
    auto list = openList();
    list->grid()->setCurrentRow(0);
    test::MessageBoxAnswerer boxes;
    QStringList walked;
    bool refusedBackInName = false, caretAtEnd = false, closedByEsc = false;
    {
        EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) {
            auto* name = test::Part<QLineEdit>(editor, "Edit1");
            caretAtEnd = name->hasFocus() && name->cursorPosition() == name->text().size();
            // An empty name makes the save at the end of the walk a refused one, which keeps the
            // editor open for the focus check and for Esc.
            name->clear();
            for (int step = 0; step < 4; ++step) {
                walked << QApplication::focusWidget()->objectName();
                // The press may move the focus, so the release looks up the focus widget again and
                // lands on the new one, as it does with a real keyboard. The walk must hold when a
                // field receives a release without its press.
                QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
            }
            walked << QApplication::focusWidget()->objectName();
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
            test::ProcessUntil([&] { return !editor.busy(); });
            refusedBackInName = editor.isVisible() && name->hasFocus();
            name->setText("改名");
            QTest::keyPress(name, Qt::Key_Escape);
            QTest::keyRelease(name, Qt::Key_Escape);
            // Noted inside the body because EditorScript rejects an editor that is still visible
            // afterwards; checked later, the editor would look closed in either case.
            closedByEsc = test::ProcessUntil([&] { return !editor.isVisible(); });
        });
        list->BitBtn8Click();
        EXPECT_EQ(script.runs, 1);
    }
    EXPECT_TRUE(caretAtEnd);
    EXPECT_EQ(walked, (QStringList{"Edit1", "Edit2", "Edit4", "Edit3", "BitBtn2"}));
    EXPECT_EQ(boxes.texts, QStringList{"样式名称不能为空，请重新输入！"});
    EXPECT_TRUE(refusedBackInName);
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(stored(1, "stylename").toString(), "标准");
    EXPECT_EQ(listed(*list), QStringList{"标准"});
}

// The editor's 确定 tests the right as stored when it is pressed: an administrator who took the
// right away after the editor opened (in this program or another) stops the save with the
// right's refusal, and nothing is stored; given back, the same editor saves.
TEST_F(PrintCfgWindowsTest, TheEditorsSaveTestsTheRightAsStoredWhenPressed) {
    addStyle(1, "标准", 0, 1, "ss_sale_s1.fr3");
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QStringLiteral("0103602-0103603-0103604");
    test::StoreSessionOperator();
    // Changes the stored rights only and leaves the session's own copy as it was, so a save that
    // relied on the session would not be refused. Deleting first means that granting leaves
    // exactly one row for the code, and the new id is the highest one plus 1, or 1 in an empty
    // table.
    const auto setRight = [](const char* code, bool granted) {
        db::Connection c(PoolDataDef);
        c.execute("delete from xt_authoritydetail where staffid=? and tablecode=?",
                  {Session().OperatorId, QString::fromLatin1(code)});
        if (granted)
            c.execute("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) "
                      "select coalesce(max(authoritydetailid),0)+1,?,? from xt_authoritydetail",
                      {Session().OperatorId, QString::fromLatin1(code)});
    };
    const struct {
        const char* command;
        const char* right;
        const char* word;
        const char* typed;
        /// Style 1's name while the right is away (the first case renames it once saved).
        const char* styleOneName;
    } cases[] = {
        {"BitBtn8", "0103604", "修改", "改过的", "标准"},
        {"BitBtn2", "0103603", "新增", "新样式", "改过的"},
    };
    auto list = openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        test::MessageBoxAnswerer boxes;
        QStringList seen;
        {
            EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) {
                test::Part<QLineEdit>(editor, "Edit1")->setText(QString::fromUtf8(c.typed));
                // Taken away only once the editor is open; any earlier, the list's button would
                // refuse and the editor's save would never be reached.
                setRight(c.right, false);
                saveAndWait(editor);
                seen << QString::number(editor.isVisible()) << stored(1, "stylename").toString()
                     << QString::number(styleCount());
                setRight(c.right, true);
                saveAndWait(editor);
                seen << QString::number(editor.isVisible());
            });
            test::Part<QPushButton>(list, c.command)->click();
            EXPECT_EQ(script.runs, 1);
        }
        // One text only: the refused save speaks once, and the save after the right is given back
        // says nothing.
        EXPECT_EQ(boxes.texts, QStringList{kRefusal + QString::fromUtf8(c.word) + "】权限！"});
        // Refused: the editor stays with what was typed and nothing is stored; then saved.
        EXPECT_EQ(seen, (QStringList{"1", QString::fromUtf8(c.styleOneName), "1", "0"}));
    }
    EXPECT_EQ(styleCount(), 2);
    EXPECT_EQ(stored(1, "stylename").toString(), "改过的");
}

TEST_F(PrintCfgWindowsTest, ImportProposesTheFileNameAsStyleName) {
    // The name has two dots to show that only the last extension is dropped: 送货单.A.fr3 must
    // propose 送货单.A and not 送货单.
    QFile::copy(path("Print_bak/Sample_Sale_F.fr3"), path("送货单.A.fr3"));
    auto list = openList(1);
    list->importFile = path("送货单.A.fr3");
    QString proposed;
    {
        EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) {
            proposed = test::Part<QLineEdit>(editor, "Edit1")->text();
            saveAndWait(editor);
        });
        list->ImportPrintStyle();
        EXPECT_EQ(script.runs, 1);
    }
    EXPECT_EQ(proposed, "送货单.A");
    EXPECT_EQ(listed(*list), QStringList{"送货单.A"});
    EXPECT_EQ(readFile("Print/ss_sale_f1.fr3"), readFile("送货单.A.fr3"));

    // Cancelling the file dialog opens no editor.
    list->importFile.reset();
    // No editor is expected here. If one opened, this script would reject it and count it, so the
    // test would fail rather than hang in a modal window.
    EditorScript none([](TFrm_PR_PrintCfgEdit1& editor) { editor.reject(); });
    list->ImportPrintStyle();
    QCoreApplication::processEvents();
    EXPECT_EQ(none.runs, 0);
    // Two calls show that the second command did reach the file dialog, so the missing editor is
    // due to the cancel.
    EXPECT_EQ(list->importDialogs, 2);
}

// Esc closes the window from its grid and from its tree of kinds.
TEST_F(PrintCfgWindowsTest, EscClosesTheWindowFromTheGridAndTheTree) {
    addStyle(1, "标准", 0, 1, "ss_sale_s1.fr3");
    for (const char* part : {"cxGrid1", "TreeView1"}) {
        SCOPED_TRACE(part);
        // Opened anew for each part, since Esc closes the window in the first round.
        auto list = openList();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        QWidget* keys = test::Part<QWidget>(*list, part);
        // The grid is a container and its inner view takes the keys, so the focus and the Esc must
        // go to the view. The tree is used directly.
        if (auto* grid = qobject_cast<DataGrid*>(keys))
            keys = grid->view();
        keys->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return keys->hasFocus(); }));
        QTest::keyPress(keys, Qt::Key_Escape);
        QTest::keyRelease(keys, Qt::Key_Escape);
        EXPECT_TRUE(test::ProcessUntil([&] { return !list->isVisible(); }));
    }
}

// The template dialogs of 导入样式 and 导出样式 offer one type, shown as "*.fr3".
TEST_F(PrintCfgWindowsTest, TheTemplateDialogsShowTheirTypeAsFr3) {
    addStyle(1, "标准", 0, 1, "ss_sale_s1.fr3");
    // The plain class is used here because ListUnderTest replaces the very dialogs being tested.
    // The style added above gives the export a row; on an empty list it would end without a
    // dialog.
    auto list = std::make_unique<TFrm_PR_PrintCfgList>();
    list->show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !list->busy(); }));
    for (const char* button : {"BitBtn10", "BitBtn4"}) {
        SCOPED_TRACE(button);
        test::FileDialogCancel cancel;
        test::Part<QPushButton>(*list, button)->click();
        ASSERT_TRUE(cancel.cancelled());
        EXPECT_EQ(cancel.types, QStringList{"*.fr3"});
    }
}

TEST_F(PrintCfgWindowsTest, ExportProposesTheStyleNameAndRestoreAsksFirst) {
    addStyle(1, "发货单", 0, 1, "ss_sale_s1.fr3");
    auto list = openList();
    list->grid()->setCurrentRow(0);
    list->exportTarget = path("out.fr3");
    test::MessageBoxAnswerer boxes;
    // The fixture's template holds the text "template " followed by its file name, so the exported
    // file can be compared with a fixed string.
    list->BitBtn4Click();
    EXPECT_EQ(list->proposedNames, QStringList{"发货单.fr3"});
    EXPECT_EQ(readFile("out.fr3"), "template ss_sale_s1.fr3");

    list->BitBtn9Click(); // answered No
    EXPECT_EQ(readFile("Print/ss_sale_s1.fr3"), "template ss_sale_s1.fr3");
    boxes.setAnswer(test::MessageBoxAnswerer::Yes);
    list->BitBtn9Click();
    EXPECT_EQ(readFile("Print/ss_sale_s1.fr3"), readFile("Print_bak/Sample_Sale_S.fr3"));
    // Four texts in order: the export's success, the question answered No with nothing after it,
    // then the question answered Yes and its success.
    EXPECT_EQ(boxes.texts, (QStringList{"导出成功！", "是否确定恢复默认样式？",
                                        "是否确定恢复默认样式？", "恢复成功！"}));
}

TEST_F(PrintCfgWindowsTest, DeleteWithOneRefusedRowRemovesTheOthersAndListsIt) {
    addStyle(1, "一", 0, 1, "ss_sale_s1.fr3");
    addStyle(2, "二", 0, 2, "ss_sale_s2.fr3");
    addStyle(3, "三", 0, 3, "ss_sale_s3.fr3");
    refuseDeleteOf(2);
    auto list = openList();
    list->grid()->selectAll();
    bool ended = false;
    // Connected before the delete starts, so the signal cannot be missed. The wait is on the
    // signal because the deletion is still going on when the click returns.
    QObject::connect(list.get(), &TFrm_PR_PrintCfgList::stylesDeleted, [&] { ended = true; });
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    test::FailureListReader failures;
    list->BitBtn7Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return ended; }));
    EXPECT_EQ(failures.text.trimmed(), "序号2：删除失败！");
    EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？"});
    EXPECT_EQ(listed(*list), QStringList{"二"});
    // Styles 1 and 3 are gone, so the refused style has moved from row 1 to row 0. It stays
    // selected, and its template is the only one left in the folder.
    EXPECT_TRUE(list->grid()->isRowSelected(0));
    EXPECT_EQ(printFolder(), QStringList{"ss_sale_s2.fr3"});
    EXPECT_EQ(styleCount(), 1);
}

// Pictures of the two windows, saved into $ARAP_SHOT_DIR when it is set.
// 打印文件名称 shows every file name whole on one line in the window a small screen gives the list
// (835 x 500, 1024 x 600, the screen at scale 2), at the grid fonts 9 and 16: a name broken over
// two lines ("ss_sale_s1.f" over "r3") reads as another file's.
TEST_F(PrintCfgWindowsTest, TheFileNamesShowWholeOnOneLineOnASmallScreenAtEveryGridFont) {
    addStyle(1, "标准应收单", 0, 1, "ss_sale_s1.fr3", -1);
    addStyle(2, "送货单（二联）", 0, 2, "ss_sale_s12.fr3");
    for (const int font : {9, 16}) {
        SCOPED_TRACE(font);
        // Set before the list is opened, and a new list is opened for each size, so the window is
        // built with the font under test.
        dm_->GridDataFontSize = font;
        auto list = openList();
        ASSERT_GE(list->rows().rowCount(), 2);
        for (const QSize screen : {QSize(835, 500), QSize(1024, 600)}) {
            // Limited to the space the test's screen offers, so that the wait below asks for a
            // size the window can reach. The trace shows the size actually used.
            const QSize size = screen.boundedTo(list->screen()->availableGeometry().size());
            SCOPED_TRACE(
                QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            list->resize(size);
            ASSERT_TRUE(test::ProcessUntil([&] { return list->size() == size; }));
            // Joined into one string so that a failure prints the names that were cut; an empty
            // string means none were.
            EXPECT_EQ(test::CodesCutIn(*list->grid()).join(", ").toStdString(), "");
        }
    }
    dm_->GridDataFontSize = 9;
}

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for, and
// even then it skips without a target folder.
TEST_F(PrintCfgWindowsTest, DISABLED_Screens) {
    const QString shots = qEnvironmentVariable("ARAP_SHOT_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "ARAP_SHOT_DIR not set";
    addStyle(1, "标准应收单", 0, 1, "ss_sale_s1.fr3", -1);
    addStyle(2, "送货单（二联）", 0, 2, "ss_sale_s2.fr3");
    addStyle(3, "月结对账", 0, 3, "ss_sale_s3.fr3");
    // The list at the default grid font and at 16, in the windows small screens give it.
    for (const int font : {16, 9}) {
        // Size 16 comes first so that the loop ends on 9, which the list and the editor pictured
        // further down then use.
        dm_->GridDataFontSize = font;
        auto list = openList();
        for (const QSize size : {QSize(835, 500), QSize(1024, 600)}) {
            list->resize(size);
            test::ProcessUntil([&] { return list->size() == size; });
            list->grab().save(QStringLiteral("%1/PR_PrintCfgList-font%2-%3x%4.png")
                                  .arg(shots)
                                  .arg(font)
                                  .arg(size.width())
                                  .arg(size.height()));
        }
    }
    auto list = openList();
    list->resize(1000, 600);
    list->grab().save(shots + "/PR_PrintCfgList.png");
    list->grid()->setCurrentRow(1);
    // Takes the picture once the editor has loaded, then rejects it so that nothing is stored.
    EditorScript script([&](TFrm_PR_PrintCfgEdit1& editor) {
        editor.grab().save(shots + "/PR_PrintCfgEdit1.png");
        editor.reject();
    });
    list->BitBtn8Click();
}

} // namespace
} // namespace arap
