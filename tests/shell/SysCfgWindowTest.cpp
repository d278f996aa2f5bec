// The system settings window, opened on its own and from the main window's ribbon. The demo
// entry shows it for a screenshot:
//   shot out.png 8 -- build/tests/shell_tests --gtest_also_run_disabled_tests
//        --gtest_filter=SysCfgWindowTest.DISABLED_Demo
// (SHOW_RULES=1 for 编号设置; ARAP_DEMO_GRID_FONT and ARAP_DEMO_SIZE, below).
#include "app/ui/WaitBox.h"
#include "app/ui/WorkArea.h"
#include "data/BillNumbering.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridModel.h"
#include "shell/Clt_SysCfg.h"
#include "shell/Main.h"
#include "shell/ShellWindows.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/CodeCells.h"
#include "tests/support/HeaderCaptions.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace arap;

namespace {

class SysCfgWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().OperatorRights.clear();
        test::StoreSessionOperator();
        EditSession().LoginOk = true;
        EditSession().IdleMinutes = 0;
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        RegisterShellWindows();
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    TFrm_Main& StartMain() {
        main_ = test::StartMainWindow();
        return *main_;
    }
    static bool Loaded(const TFrm_Clt_SysCfg& w) {
        return !w.busy() && w.settings().rowCount() > 0 && w.rules().rowCount() > 0;
    }
    /// Types a value into a cell through the grid's model, as a committed cell editor does.
    static void Type(DataGrid* grid, const QString& keyField, const QVariant& key,
                     const QString& field, const QVariant& value) {
        const MemTable& t = *grid->table();
        GridModel* m = grid->model();
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.value(r, keyField) == key) {
                ASSERT_TRUE(m->setData(m->index(m->viewRowOf(r), m->columnOfField(field)), value));
                return;
            }
        }
        FAIL() << "no row " << key.toString().toStdString();
    }
    static QString Cell(const MemTable& t, const QString& keyField, const QVariant& key,
                        const QString& field) {
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.value(r, keyField) == key)
                return t.text(r, field);
        return QStringLiteral("<none>");
    }
    QVariant scalar(const QString& sql) { return db::Connection(PoolDataDef).scalar(sql); }

    std::unique_ptr<TFrm_Main> main_;
};

} // namespace

TEST_F(SysCfgWindowTest, AnAdministratorChangesSettingsAndARuleFromTheRibbon) {
    TFrm_Main& main = StartMain();
    ASSERT_EQ(Session().PageSize, 30);
    ASSERT_FALSE(Session().twoyear);

    bool saved = false;
    test::UiScript script([&] {
        auto* w = test::VisibleWindow<TFrm_Clt_SysCfg>();
        if (!w || !Loaded(*w))
            return false;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("系统设置"));
        Type(w->settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "50");
        Type(w->settingsGrid(), "cfgkey", "twoyear", "cfgvalues", "1");
        Type(w->rulesGrid(), "billconfigid", 4, "billmark", "YSD");
        EXPECT_EQ(Cell(w->rules(), "billconfigid", 4, "example"), QString("YSD-20261216-0001"));
        w->saveButton()->click();
        saved = true;
        return true;
    });
    QAction* command = main.findChild<QAction*>(QStringLiteral("B_S_SysSet"));
    ASSERT_NE(command, nullptr);
    command->trigger(); // runs the modal window until the save closes it
    WaitForWorkers();   // the reload of the settings behind the wait box

    ASSERT_TRUE(saved);
    EXPECT_EQ(test::VisibleWindow<TFrm_Clt_SysCfg>(), nullptr);
    EXPECT_EQ(Session().PageSize, 50);
    EXPECT_TRUE(Session().twoyear);
    EXPECT_EQ(
        scalar("select billmark||'|'||example from xt_billconfig where billconfigid=4").toString(),
        QString("YSD|YSD-20261216-0001"));
    EXPECT_EQ(scalar("select opcontent from xt_log").toString(),
              QString("【修改】系统设置、编号设置"));
    // The next receivable bill takes the new mark and the two-digit year.
    db::Connection c(PoolDataDef);
    EXPECT_EQ(MakeBillCode(c, 4, Session().twoyear, Session().OperatorDept),
              QString("YSD-261216-0001"));
}

TEST_F(SysCfgWindowTest, AnyOtherOperatorIsRefused) {
    TFrm_Main& main = StartMain();
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QStringLiteral("0100102-0103502");
    test::StoreSessionOperator();
    bool opened = false;
    test::UiScript watch([&] {
        opened = opened || test::VisibleWindow<TFrm_Clt_SysCfg>() != nullptr;
        return false;
    });
    test::MessageBoxAnswerer answer;
    main.findChild<QAction*>(QStringLiteral("B_S_SysSet"))->trigger();
    EXPECT_FALSE(opened);
    EXPECT_EQ(int(answer.texts.size()), 1);
    EXPECT_EQ(answer.captions.value(0), QStringLiteral("提示"));
    EXPECT_EQ(answer.texts.value(0),
              QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系"
                             "管理员在基础数据->员工目录->员工资料中勾选管理员标志！"));
}

TEST_F(SysCfgWindowTest, TheGridsCorrectWhatIsTypedAndOfferNoRowsToAddOrRemove) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("功能设置"));
    EXPECT_EQ(w.pages()->tabText(1), QStringLiteral("编号设置"));
    EXPECT_FALSE(w.rulesIndicator()->isVisible());
    EXPECT_EQ(w.settingsGrid()->model()->rowCount(), w.settings().rowCount());
    EXPECT_EQ(w.rulesGrid()->model()->rowCount(), 10);
    // The rules page was laid out while hidden: its columns still share the grid's width.
    w.pages()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QTableView* rulesView = w.rulesGrid()->view();
    int shared = 0;
    for (int c = 0; c < rulesView->model()->columnCount(); ++c)
        shared += rulesView->columnWidth(c);
    EXPECT_NEAR(shared, rulesView->viewport()->width(), 10);

    Type(w.settingsGrid(), "cfgkey", "amtminus", "cfgvalues", "2");
    Type(w.settingsGrid(), "cfgkey", "softname", "cfgvalues", " 我的账本 ");
    EXPECT_EQ(Cell(w.settings(), "cfgkey", "amtminus", "cfgvalues"), QString("1"));
    EXPECT_EQ(Cell(w.settings(), "cfgkey", "softname", "cfgvalues"), QString(" 我的账本 "));
    Type(w.rulesGrid(), "billconfigid", 6, "codetype", "按日");
    EXPECT_EQ(Cell(w.rules(), "billconfigid", 6, "codetype"), QString("自定义"));
    EXPECT_EQ(Cell(w.rules(), "billconfigid", 6, "example"), QString("SK-0001"));
    Type(w.rulesGrid(), "billconfigid", 7, "dateseparator", true);
    EXPECT_EQ(Cell(w.rules(), "billconfigid", 7, "dateseparator"), QString("-1"));
    EXPECT_EQ(Cell(w.rules(), "billconfigid", 7, "example"), QString("FK-2026-12-16-0001"));
    // Read-only columns take nothing.
    GridModel* rules = w.rulesGrid()->model();
    EXPECT_FALSE(rules->setData(rules->index(0, rules->columnOfField("example")), "x"));

    for (DataGrid* grid : {w.settingsGrid(), w.rulesGrid()}) {
        const int rows = grid->table()->rowCount();
        grid->setCurrentRow(0);
        for (auto key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Down})
            QTest::keyClick(grid->view(), key);
        QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(grid->table()->rowCount(), rows);
        for (const MemTable::Row& row : grid->table()->allRows())
            EXPECT_TRUE(row.state() == MemTable::RowState::Unchanged ||
                        row.state() == MemTable::RowState::Modified);
    }

    // The look: values bold, names dark slate on grey, descriptions on grey.
    const GridCellStyleRule& look = w.settingsGrid()->cellStyleRule();
    GridCellStyle name, value, remark;
    look({.field = "name"}, name);
    look({.field = "cfgvalues"}, value);
    look({.field = "remark"}, remark);
    EXPECT_EQ(name.textColor, QColor(31, 41, 55));
    EXPECT_EQ(name.backgroundColor, QColor(231, 231, 231));
    EXPECT_TRUE(value.bold);
    EXPECT_FALSE(name.bold);
    EXPECT_EQ(remark.backgroundColor, QColor(231, 231, 231));
    // As a middle row is drawn selected, in both grids: the name stays regular in dark slate on
    // grey, the edited values bold.
    for (const auto& [grid, nameField, valueField] :
         {std::tuple{w.settingsGrid(), "name", "cfgvalues"},
          std::tuple{w.rulesGrid(), "billtype", "billmark"}}) {
        SCOPED_TRACE(nameField);
        grid->setCurrentRow(4);
        const int shown = grid->model()->viewRowOf(4);
        const GridStyle selectedName =
            DataCellLook(*grid, shown, grid->model()->columnOfField(nameField));
        EXPECT_FALSE(selectedName.font.bold());
        EXPECT_EQ(selectedName.textColor, QColor(31, 41, 55));
        EXPECT_EQ(selectedName.backgroundColor, QColor(231, 231, 231));
        EXPECT_TRUE(DataCellLook(*grid, shown, grid->model()->columnOfField(valueField)).font.bold());
    }
}

// Neither list can be read: both pages show the empty grid's hint, each failure is logged once
// with its query, no box comes up, the wait box and the turning indicator are gone, and Esc
// still closes the window.
TEST_F(SysCfgWindowTest, ListsThatCannotBeReadLeaveEmptyGridsAndTheWindowCloses) {
    db::Connection(PoolDataDef)
        .execute("alter table xt_accountset rename to xt_accountset_gone");
    db::Connection(PoolDataDef).execute("alter table xt_billconfig rename to xt_billconfig_gone");
    test::MessageBoxAnswerer boxes;
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return !w.busy() && test::ErrorLogLines().filter("[A_10000]").size() == 2; }));
    EXPECT_FALSE(w.rulesIndicator()->isVisible());
    EXPECT_FALSE(WaitBoxUpOver(&w));
    const QStringList lines = test::ErrorLogLines().filter("[A_10000]");
    EXPECT_EQ(lines.filter("(select * from xt_accountset where typeflag=0 order by remark "
                           "asc,cfgkey asc)")
                  .size(),
              1);
    EXPECT_EQ(lines.filter("(select * from xt_billconfig where 1=1 order by billconfigid asc)")
                  .size(),
              1);
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        w.pages()->setCurrentIndex(page);
        DataGrid* grid = page == 0 ? w.settingsGrid() : w.rulesGrid();
        ASSERT_TRUE(test::ProcessUntil([&] { return grid->isVisible(); }));
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_EQ(test::TextShownWithin(*grid->view()->viewport()).text,
                  QStringLiteral("提示：当前没有可显示的数据！"));
    }
    EXPECT_EQ(boxes.texts, QStringList());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.SaveFlag, 0);
}

TEST_F(SysCfgWindowTest, EscapeLeavesWithoutSaving) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    Type(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "99");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.SaveFlag, 0);
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString(),
              QString("30"));
}

TEST_F(SysCfgWindowTest, AFailedSaveSaysSoAndKeepsTheEditsForAnotherTry) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    Type(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "40");
    db::Connection(PoolDataDef).execute("alter table xt_accountset rename to xt_accountset_gone");
    {
        test::MessageBoxAnswerer answer;
        w.saveButton()->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return int(answer.texts.size()) == 1 && !w.busy(); }));
        EXPECT_EQ(answer.texts.value(0), QStringLiteral("保存失败！"));
        EXPECT_EQ(answer.captions.value(0), QStringLiteral("提示"));
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.SaveFlag, 0);
    db::Connection(PoolDataDef).execute("alter table xt_accountset_gone rename to xt_accountset");
    w.saveButton()->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.SaveFlag, 1);
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString(),
              QString("40"));
}

TEST_F(SysCfgWindowTest, APageSizeThatIsNoNumberIsRefusedAndTheWindowStays) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    Type(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "50行");
    {
        test::MessageBoxAnswerer answer;
        w.saveButton()->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return int(answer.texts.size()) == 1 && !w.busy(); }));
        EXPECT_EQ(answer.texts.value(0),
                  QStringLiteral("“列表每页显示行数”只能填整数，“50行”不是整数，请改正后再保存！"));
    }
    // The keys are in the value the refusal names.
    DataGrid* grid = w.settingsGrid();
    EXPECT_EQ(w.focusWidget(), grid->view());
    EXPECT_EQ(grid->table()->text(grid->currentRow(), "cfgkey"), QStringLiteral("pagesize"));
    EXPECT_EQ(grid->view()->currentIndex().column(), grid->model()->columnOfField("cfgvalues"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.SaveFlag, 0);
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString(),
              QString("30"));
    EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), 0);
    // Mended, the same edit saves.
    Type(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "50");
    w.saveButton()->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.SaveFlag, 1);
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString(),
              QString("50"));
}

TEST_F(SysCfgWindowTest, AValueStillBeingTypedIsCheckedAndSaved) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    DataGrid* grid = w.settingsGrid();
    int row = 0;
    while (grid->table()->text(row, "cfgkey") != "amtminus")
        ++row;
    QTableView* view = grid->view();
    const QModelIndex cell = grid->model()->index(grid->model()->viewRowOf(row),
                                                  grid->model()->columnOfField("cfgvalues"));
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("是"); // not committed yet
    w.saveButton()->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.SaveFlag, 1);
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where cfgkey='amtminus'").toString(),
              QString("1"));
}

// The wheel turned over an open list cell of 编号设置 (编号方式, 分隔符, 起始编号) changes neither
// the cell's choice nor, after the save, any stored rule.
TEST_F(SysCfgWindowTest, TheWheelOverAListCellChangesNoRule) {
    const QString rules = QStringLiteral(
        "select group_concat(billconfigid||'|'||codetype||'|'||separator||'|'||startno||'|'||"
        "example, ';') from (select * from xt_billconfig order by billconfigid)");
    const QString stored = scalar(rules).toString();
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.pages()->setCurrentIndex(1);
    DataGrid* grid = w.rulesGrid();
    QTableView* view = grid->view();
    for (const char* field : {"codetype", "separator", "startno"}) {
        SCOPED_TRACE(field);
        for (int row : {0, 3}) {
            const QModelIndex cell = grid->model()->index(row, grid->model()->columnOfField(field));
            view->setFocus();
            view->setCurrentIndex(cell);
            view->edit(cell);
            auto* editor = qobject_cast<QComboBox*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            const QString chosen = editor->currentText();
            for (int notches : {1, -1, -3, 2})
                test::TurnWheel(editor, notches);
            EXPECT_EQ(editor->currentText(), chosen);
            EXPECT_TRUE(editor->hasFocus());
        }
    }
    w.saveButton()->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.isVisible(); }));
    WaitForWorkers();
    EXPECT_EQ(scalar(rules).toString(), stored);
}

TEST_F(SysCfgWindowTest, DISABLED_Demo) {
    // ARAP_DEMO_GRID_FONT=16 shows the grids at that font; ARAP_DEMO_SIZE=835x500 the window at
    // that size, at the screen's top left corner.
    if (const int font = qEnvironmentVariableIntValue("ARAP_DEMO_GRID_FONT"); font > 0)
        dm_->GridDataFontSize = font;
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    test::ProcessUntil([&] { return Loaded(w); });
    if (const QStringList size = qEnvironmentVariable("ARAP_DEMO_SIZE").split('x');
        size.size() == 2) {
        w.resize(size[0].toInt(), size[1].toInt());
        w.move(0, 0);
    }
    Type(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "50");
    w.settingsGrid()->setCurrentRow(3);
    if (qEnvironmentVariableIsSet("SHOW_RULES"))
        w.pages()->setCurrentIndex(1);
    test::ProcessUntil([] { return false; }, 7000);
}

// At the default grid font the window opens at three quarters of the work area, each quarter in
// whole pixels (1366 x 728 gives 1023 x 546), never below 835 x 500 (1024 x 600 gives 835 x 500),
// and is never made smaller than that.
TEST_F(SysCfgWindowTest, TheWindowOpensAtThreeQuartersOfTheWorkAreaAndKeeps835x500) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    const QSize room = w.screen()->availableGeometry().size();
    const QSize quarters(room.width() / 4 * 3, room.height() / 4 * 3);
    EXPECT_EQ(w.size(), CappedToWorkArea(quarters.expandedTo(QSize(835, 500)), w));
    for (const auto& [asked, kept] : {std::pair{QSize(600, 400), QSize(835, 500)},
                                       std::pair{QSize(835, 500), QSize(835, 500)},
                                       std::pair{QSize(834, 520), QSize(835, 520)}}) {
        w.resize(asked);
        EXPECT_EQ(w.size(), kept);
    }
}

TEST_F(SysCfgWindowTest, SaveAndExitLieWhollyInsideTheWindowAtItsSmallestSize) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    w.resize(w.minimumSize());
    w.layout()->activate();
    ASSERT_EQ(w.size(), w.minimumSize());
    for (QPushButton* button : {w.saveButton(), w.exitButton()}) {
        // Every panel between the button and the window shows it whole: none cuts it off.
        for (QWidget* part = button; part != &w; part = part->parentWidget())
            EXPECT_TRUE(part->parentWidget()->rect().contains(part->geometry()))
                << button->text().toStdString() << " cut by "
                << part->parentWidget()->metaObject()->className();
        EXPECT_TRUE(w.rect().contains(QRect(button->mapTo(&w, QPoint(0, 0)), button->size())));
    }
}

// On 编号设置 the columns share the window's width: in the window a small screen gives (three
// quarters of 835 x 500 or of 1024 x 600, or of the screen at scale 2) the captions that wrap
// (日期包含分隔符, 当日日期连续流水, 按部门生成编号) show every line in the header.
TEST_F(SysCfgWindowTest, OnASmallScreenTheNumberingCaptionsAreWhole) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    w.pages()->setCurrentIndex(1);
    QHeaderView* header = w.rulesGrid()->view()->horizontalHeader();
    for (const QSize screen : {QSize(835, 500), QSize(1024, 600)}) {
        const QSize size = (screen * 3 / 4).boundedTo(w.screen()->availableGeometry().size());
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QSize given = size.expandedTo(w.minimumSize());
        w.resize(given);
        ASSERT_TRUE(test::ProcessUntil([&] {
            return w.size() == given && header->height() == header->sizeHint().height();
        })) << "the window took "
            << w.width() << "x" << w.height() << ", its header " << header->height() << " of "
            << header->sizeHint().height();
        EXPECT_EQ(test::CaptionsCutIn(*header).join(", ").toStdString(), "");
    }
}

// At grid font 16 编号设置 shows each code whole on one line (示例 "YS-20260101-0001", 单据单号,
// 起始编号) and each 单据类型: the window grows with the font where the screen has room, and in the
// window a small screen gives it (835 x 500, 1024 x 600, the screen at scale 2) the code columns
// take what their texts need and the others share the rest. A code broken over two lines reads as
// another.
TEST_F(SysCfgWindowTest, AtGridFont16TheNumberingCodesShowWholeOnOneLine) {
    dm_->GridDataFontSize = 16;
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    w.pages()->setCurrentIndex(1);
    const QSize room = w.screen()->availableGeometry().size();
    // 1026 x 536 at the default font 9, or three quarters of the screen where that is more.
    EXPECT_EQ(w.size(), CappedToWorkArea(QSize(1824, 953).expandedTo(room * 3 / 4), w));
    DataGrid* grid = w.rulesGrid();
    QHeaderView* header = grid->view()->horizontalHeader();
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return grid->isVisible() && header->height() == header->sizeHint().height(); }));
    EXPECT_EQ(test::CodesCutIn(*grid).join(", ").toStdString(), "");
    for (const QSize screen : {QSize(835, 500), QSize(1024, 600)}) {
        const QSize size = screen.boundedTo(room);
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        w.resize(size);
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return w.size() == size && header->height() == header->sizeHint().height(); }));
        EXPECT_EQ(test::CodesCutIn(*grid).join(", ").toStdString(), "");
        EXPECT_EQ(test::CaptionsCutIn(*header).join(", ").toStdString(), "");
    }
    dm_->GridDataFontSize = 9;
}

// Ctrl+Tab turns the window's two pages round, from a cell of either page's table or from an open
// cell editor (what it holds is kept), and Ctrl+Shift+Tab turns them back: never out of
// the pages to 保存. Each page's table takes the keys as its page comes to the front.
TEST_F(SysCfgWindowTest, CtrlTabTurnsThePagesRoundFromEitherTable) {
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
    QTableView* settings = w.settingsGrid()->view();
    const int value = w.settingsGrid()->model()->columnOfField(QStringLiteral("cfgvalues"));
    // 每页显示记录数, a row among the others, takes any whole number typed.
    const MemTable& rows = *w.settingsGrid()->table();
    int pageSize = -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.text(r, "cfgkey") == QLatin1String("pagesize"))
            pageSize = w.settingsGrid()->model()->viewRowOf(r);
    ASSERT_GT(pageSize, 0);
    const QModelIndex cell = settings->model()->index(pageSize, value);
    settings->scrollTo(cell);
    QTest::mouseClick(settings->viewport(), Qt::LeftButton, {},
                      settings->visualRect(cell).center());
    ASSERT_TRUE(settings->hasFocus());
    const auto inGrid = [](const DataGrid* grid) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == grid || grid->isAncestorOf(focus));
    };
    const struct {
        const char* what;
        bool editing;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {
        {"Ctrl+Tab on the first page", false, Qt::ControlModifier, 1},
        {"Ctrl+Tab on the last page", false, Qt::ControlModifier, 0},
        {"Ctrl+Shift+Tab on the first page", false, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"Ctrl+Tab on the last page again", false, Qt::ControlModifier, 0},
        {"Ctrl+Tab in a cell editor of the first page", true, Qt::ControlModifier, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QTableView* view =
            (w.pages()->currentIndex() == 0 ? w.settingsGrid() : w.rulesGrid())->view();
        ASSERT_TRUE(view->hasFocus());
        QString typed;
        QModelIndex edited;
        if (step.editing) {
            edited = view->currentIndex();
            view->edit(edited);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            typed =
                editor->text() == QLatin1String("45") ? QStringLiteral("46") : QStringLiteral("45");
            editor->setText(typed);
        }
        const bool back = step.modifiers & Qt::ShiftModifier;
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        step.modifiers);
        EXPECT_EQ(w.pages()->currentIndex(), step.page);
        EXPECT_TRUE(inGrid(step.page == 0 ? w.settingsGrid() : w.rulesGrid()));
        EXPECT_FALSE(w.saveButton()->hasFocus());
        if (step.editing) {
            EXPECT_EQ(edited.data().toString(), typed);
        }
    }
}


// An unsaved edit goes with the window, without a question, whether it is left by the close box
// or by 退出 (Alt+C) from a cell of a middle row; Alt+S saves it as 保存 does.
TEST_F(SysCfgWindowTest, TheCloseBoxAndAltCLeaveWithoutAskingAndAltSSaves) {
    const auto pageSize = [&] {
        return scalar("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString();
    };
    const struct {
        const char* what;
        Qt::Key key; // the close box without one
        int saveFlag;
        const char* stored;
    } ways[] = {
        {"close box", Qt::Key_unknown, 0, "30"},
        {"Alt+C", Qt::Key_C, 0, "30"},
        {"Alt+S", Qt::Key_S, 1, "77"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        TFrm_Clt_SysCfg w(nullptr);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(test::ProcessUntil([&] { return Loaded(w); }));
        QTableView* view = w.settingsGrid()->view();
        GridModel* model = w.settingsGrid()->model();
        const QModelIndex cell = model->index(5, model->columnOfField("cfgvalues"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        Type(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "77");
        test::MessageBoxAnswerer boxes;
        if (way.key == Qt::Key_unknown)
            w.close();
        else
            QTest::keyClick(QApplication::focusWidget(), way.key, Qt::AltModifier);
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.isVisible(); }));
        WaitForWorkers();
        EXPECT_EQ(boxes.texts, QStringList());
        EXPECT_EQ(w.SaveFlag, way.saveFlag);
        EXPECT_EQ(pageSize(), QString(way.stored));
    }
}
