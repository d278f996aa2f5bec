#include "data/Globals.h"
#include "data/GridLayoutSource.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace arap;

namespace {
/// The editor with its message boxes answered by the test.
class Editor : public TFrm_Clt_GridCfg {
public:
    QStringList shown;
    bool answerYes = true;

protected:
    void ShowInfoBox(const QString& text) override { shown << text; }
    bool AskRestoreDefault() override { return answerYes; }
};

class GridCfgWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorId = 1;
        db::Connection grid(PoolGridDef);
        grid.execute("delete from xt_gridcfg where gridname=?", {"往来单位目录主项"});
        InsertGridLayoutSource(grid, QString::fromUtf8(R"(
grid = 往来单位目录主项
m_colno | m_showflag | m_colcaption | m_colwidth | s_truecolname
1       | 1          | 单位编号     | 100        | tablecode
2       | 1          | 单位名称     | 180        | name
3       | 0          | 助记码       | 80         | namecode
)"),
                               "test.layout");
    }
    void TearDown() override {
        EditSession().OperatorId = 0;
        ProgramFolderTest::TearDown();
    }
    /// Shows the editor for a grid and waits for its first load.
    void open(Editor& editor, const QString& gridName) {
        QSignalSpy loaded(&editor, &TFrm_Clt_GridCfg::columnsLoaded);
        editor.setGridName(gridName);
        editor.show();
        ASSERT_TRUE(loaded.wait(5000));
    }
    QStringList column(const Editor& editor, const char* field) {
        QStringList out;
        const MemTable& rows = editor.columnRows();
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, field);
        return out;
    }
    int operatorRows() {
        return db::Connection(PoolDataDef)
            .scalar("select count(*) from aa_stafflvcfg where staffid=1")
            .toInt();
    }
};
} // namespace

TEST_F(GridCfgWindowTest, LoadsTheFactoryListAndSavesItAsTheOperatorsOwn) {
    Editor editor;
    EXPECT_EQ(editor.windowTitle(), "表格列配置");
    open(editor, "往来单位目录主项");
    EXPECT_EQ(editor.windowTitle(), "表格列配置(当前：默认配置)");
    EXPECT_EQ(column(editor, "m_colcaption"), QStringList({"助记码", "单位编号", "单位名称"}));
    EXPECT_EQ(editor.layoutChanged(), 0);
    EXPECT_GE(editor.width(), 835);
    EXPECT_GE(editor.height(), 500);
    EXPECT_EQ(editor.grid()->currentRow(), 0);

    // The operator edits a caption through the grid's editor, ticks the hidden column and saves.
    GridModel* m = editor.grid()->model();
    QTableView* view = editor.grid()->view();
    EXPECT_FALSE(m->flags(m->index(0, 0)).testFlag(Qt::ItemIsEditable)); // 系统列名
    view->setCurrentIndex(m->index(1, 1));
    view->edit(m->index(1, 1));
    auto* typing = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(typing, nullptr);
    typing->setText("编号");
    ASSERT_TRUE(m->setData(m->index(0, 4), true)); // immediate post
    EXPECT_EQ(editor.columnRows().integer(0, "m_showflag"), 1);

    QSignalSpy saved(&editor, &TFrm_Clt_GridCfg::saveFinished);
    QSignalSpy reloaded(&editor, &TFrm_Clt_GridCfg::columnsLoaded);
    editor.BitBtn1Click(); // the caption still being typed is posted first
    ASSERT_TRUE(saved.wait(5000));
    EXPECT_EQ(saved.at(0).at(0).toString(), "");
    EXPECT_EQ(editor.shown, QStringList({"保存成功！"}));
    EXPECT_EQ(editor.layoutChanged(), 1);
    ASSERT_TRUE(reloaded.count() > 0 || reloaded.wait(5000));
    EXPECT_EQ(editor.windowTitle(), "表格列配置(当前：自定义配置)");
    // Every column is shown now, so the list runs by m_colno alone.
    EXPECT_EQ(column(editor, "m_colcaption"), QStringList({"编号", "单位名称", "助记码"}));
    EXPECT_EQ(operatorRows(), 3);
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select count(*) from aa_stafflvcfg where m_showflag=1")
                  .toInt(),
              3);
}

TEST_F(GridCfgWindowTest, RestoreDropsTheOperatorsRowsAfterConfirmation) {
    Editor editor;
    open(editor, "往来单位目录主项");
    QSignalSpy saved(&editor, &TFrm_Clt_GridCfg::saveFinished);
    editor.BitBtn1Click();
    ASSERT_TRUE(saved.wait(5000));
    QSignalSpy loaded(&editor, &TFrm_Clt_GridCfg::columnsLoaded);
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(operatorRows(), 3);

    Editor second;
    second.answerYes = false;
    open(second, "往来单位目录主项");
    EXPECT_EQ(second.windowTitle(), "表格列配置(当前：自定义配置)");
    second.SpeedButton7Click(); // "No": nothing changes
    EXPECT_EQ(second.layoutChanged(), 0);
    EXPECT_FALSE(second.isBusy());
    EXPECT_EQ(operatorRows(), 3);

    second.answerYes = true;
    QSignalSpy restored(&second, &TFrm_Clt_GridCfg::restoreFinished);
    QSignalSpy reloaded(&second, &TFrm_Clt_GridCfg::columnsLoaded);
    second.SpeedButton7Click();
    EXPECT_EQ(second.layoutChanged(), 1); // set at once, before the worker has run
    EXPECT_TRUE(second.isBusy());
    second.close(); // refused while a worker runs
    EXPECT_TRUE(second.isVisible());
    ASSERT_TRUE(restored.wait(5000));
    EXPECT_EQ(restored.at(0).at(0).toString(), "");
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_EQ(second.windowTitle(), "表格列配置(当前：默认配置)");
    EXPECT_EQ(operatorRows(), 0);
    EXPECT_TRUE(second.shown.isEmpty()); // a restore shows no success message
    second.BitBtn3Click();
    EXPECT_FALSE(second.isVisible());
}

TEST_F(GridCfgWindowTest, AGridWithoutRowsAndAFailedSave) {
    Editor editor;
    open(editor, "没有这个表格");
    EXPECT_EQ(editor.windowTitle(), "表格列配置(当前：默认配置)");
    EXPECT_EQ(editor.grid()->model()->rowCount(), 0);
    EXPECT_EQ(editor.grid()->noDataText(), "提示：当前没有可显示的数据！");

    Editor failing;
    open(failing, "往来单位目录主项");
    // The grid file of the operator rows is gone: the save fails and nothing reloads.
    db::ConnectionDefs::add(PoolDataDef, folder() + "/nosuchdir/data.db");
    QSignalSpy saved(&failing, &TFrm_Clt_GridCfg::saveFinished);
    failing.BitBtn1Click();
    ASSERT_TRUE(saved.wait(5000));
    EXPECT_EQ(failing.shown, QStringList({"保存失败！"}));
    EXPECT_EQ(failing.layoutChanged(), 0);
    EXPECT_EQ(failing.windowTitle(), "表格列配置(当前：默认配置)");
    EXPECT_EQ(failing.columnRows().rowCount(), 3);
}

// A width its cell refuses stops 保存, by its key as by a click: typed into 自定义列宽 of the
// middle column, it is refused once, the cell shows the width from before with the keys still in
// it, and nothing is saved.
TEST_F(GridCfgWindowTest, ACommandAfterAWidthItsCellRefusesRunsNothing) {
    const QString nines(17, QLatin1Char('9'));
    const struct {
        const char* way;
        bool click;
    } cases[] = {{"Alt+S", false}, {"a click on 保存", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        test::MessageBoxAnswerer boxes;
        Editor editor;
        open(editor, "往来单位目录主项");
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QSignalSpy saved(&editor, &TFrm_Clt_GridCfg::saveFinished);
        QTableView* view = editor.grid()->view();
        const QModelIndex width = view->model()->index(1, 2);
        const QString shown = width.data(Qt::EditRole).toString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(width).center());
        // The first key opens the cell's editor, which takes the rest.
        for (const QChar digit : nines)
            QTest::keyClicks(QApplication::focusWidget(), QString(digit));
        ASSERT_TRUE(view->viewport()->isAncestorOf(QApplication::focusWidget()));
        if (c.click)
            test::DesktopClick(test::Part<QPushButton>(editor, "BitBtn1"));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        EXPECT_FALSE(editor.isBusy());
        WaitForWorkers();
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("自定义列宽“%1”超出允许的数值范围！").arg(nines)});
        EXPECT_EQ(saved.count(), 0);
        EXPECT_EQ(editor.shown, QStringList());
        EXPECT_EQ(operatorRows(), 0);
        EXPECT_EQ(view->currentIndex(), width);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(cell && view->viewport()->isAncestorOf(cell));
        EXPECT_EQ(cell ? cell->text() : QStringLiteral("no cell with the keys"), shown);
        editor.close();
    }
}

// Tab and Enter walk the cells along a row and on from its last cell to the first cell of the
// next row; Esc right after opening closes the window with nothing changed.
TEST_F(GridCfgWindowTest, TabAndEnterWalkTheCellsAndEscCloses) {
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        Editor editor;
        open(editor, "往来单位目录主项");
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QTableView* view = editor.grid()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(1, 0)).center());
        ASSERT_EQ(view->currentIndex(), view->model()->index(1, 0));
        for (int column = 1; column < 5; ++column) {
            ASSERT_NE(QApplication::focusWidget(), nullptr) << column;
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(view->currentIndex(), view->model()->index(1, column));
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(view->currentIndex(), view->model()->index(2, 0));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(test::ProcessUntil([&] { return !editor.isVisible(); }));
        EXPECT_EQ(editor.layoutChanged(), 0);
    }
}

// Shows the column editor for a screenshot:
//   shot out.png 6 -- build/tests/masterdata_tests --gtest_also_run_disabled_tests
//        --gtest_filter=GridCfgWindowTest.DISABLED_Demo
TEST_F(GridCfgWindowTest, DISABLED_Demo) {
    Editor editor;
    open(editor, "往来单位目录主项");
    test::ProcessUntil([] { return false; }, 8000);
}
