#include "masterdata/MasterListWindow.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/WaitBox.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/DepartmentListKind.h"
#include "masterdata/DictionaryListKind.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/RecordOpen.h"
#include "masterdata/StaffListKind.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/DropDownEntries.h"
#include "tests/support/ExportAnswers.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TreeKeys.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace arap;

namespace {

/// The partner list with its failure list and chooser answered by the test.
class TestList : public MasterListWindow {
public:
    explicit TestList(ListKind kind = CompanyListKind()) : MasterListWindow(std::move(kind)) {}
    QStringList failureLists;
    std::optional<BatchValue> chosen;
    QString exportPath;
    QStringList informed;
    /// Told, as each failure list comes, whether the list is on screen.
    std::function<void(bool shown)> onFailureList;

protected:
    ExportDialogs exportDialogs() const override {
        return test::TextFileExport(&exportPath, &const_cast<TestList*>(this)->informed);
    }
    void ShowFailureList(const QString& failures) override {
        failureLists << failures;
        if (onFailureList)
            onFailureList(isVisible());
    }
    std::optional<BatchValue> ChooseBatchValue(const ListBatchCommand&) override { return chosen; }
};

class MasterListWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("张三");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().OperatorId = 1;
        EditSession().PageSize = 30;
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        c.execute("insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) "
                  "values (1,'批发',-1,'01','01'),(2,'华东',1,'0101','0101'),"
                  "(3,'零售',-1,'02','02')");
        for (int i = 1; i <= 45; ++i)
            c.execute("insert into aa_company(companyid,name,tablecode,companytypeid,useflag,"
                      "khflag,t_s_amt,t_f_amt,t_balance) values(?,?,?,?,?,?,?,?,?)",
                      {i, QString("单位%1").arg(i, 2, 10, QChar('0')),
                       QString("C%1").arg(i, 4, 10, QChar('0')), (i % 3) + 1, i > 40 ? 1 : 0, i % 2,
                       i * 100.5, i % 4 == 0 ? 0.0 : 30.0, i * 100.5 - 30});
        c.execute("insert into ss_sale(saleid,billtype,billcode,companyid) values(1,0,'YS001',3)");
        tx.commit();
    }
    void TearDown() override {
        list_.reset();
        WaitForWorkers();
        RegisterRecordWindow(QStringLiteral("往来单位资料"), nullptr);
        ProgramFolderTest::TearDown();
    }
    /// Shows the list and waits for its tree and first page.
    TestList& open() {
        list_ = std::make_unique<TestList>();
        test::ShowListLoaded(*list_);
        return *list_;
    }
    void waitFor(void (MasterListWindow::*signal)(), const std::function<void()>& command) {
        QSignalSpy spy(list_.get(), signal);
        command();
        EXPECT_TRUE(test::ProcessUntil([&] { return spy.count() > 0; }));
    }
    QStringList shownNames() {
        QStringList out;
        for (int r = 0; r < list_->rows().rowCount(); ++r)
            out << list_->rows().text(r, "name");
        return out;
    }
    std::unique_ptr<TestList> list_;
};

} // namespace

// Every directory ticks its rows by check boxes; only the partner list shows the sums band under
// its rows: the product, staff, department and dictionary lists have none.
TEST_F(MasterListWindowTest, EachDirectoryShowsTheSumsBandOfItsKindOnly) {
    const struct {
        const char* name;
        ListKind kind;
        bool tree;
        bool footer;
    } cases[] = {{"partners", CompanyListKind(), true, true},
                 {"products", GoodsListKind(), true, false},
                 {"staff", StaffListKind(), true, false},
                 {"departments", DepartmentListKind(), false, false},
                 {"dictionary", DictionaryListKind(DictionaryKinds().first()), false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MasterListWindow list(c.kind);
        test::ShowListLoaded(list, c.tree);
        EXPECT_EQ(list.grid()->footerShown(), c.footer);
        EXPECT_TRUE(list.grid()->checkBoxSelection());
        WaitForWorkers();
    }
}

// The state radios stand on the tree's page, at its foot under the tree, in every directory with
// a tree, in a pane of its directory's width with the tree's menu of its name; the department
// list, which has neither, shows none.
TEST_F(MasterListWindowTest, TheStateRadiosStandOnTheTreePageUnderTheTree) {
    const struct {
        const char* name;
        ListKind kind;
        int paneWidth;
        const char* menu;
    } cases[] = {{"partners", CompanyListKind(), 195, "TreePop1"},
                 {"products", GoodsListKind(), 195, "TreePop1"},
                 {"staff", StaffListKind(), 200, "PopupMenu1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MasterListWindow list(c.kind);
        test::ShowListLoaded(list);
        auto* pages = test::Part<QTabWidget>(&list, "PageControl1");
        auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
        auto* states = test::Part<QWidget>(&list, "Panel8");
        ASSERT_TRUE(states->isVisible());
        ASSERT_TRUE(tree->isVisible());
        EXPECT_TRUE(pages->currentWidget()->isAncestorOf(states));
        EXPECT_GE(states->mapTo(&list, QPoint()).y(),
                  tree->mapTo(&list, QPoint(0, tree->height())).y());
        EXPECT_EQ(test::Part<QWidget>(&list, "Panel18")->width(), c.paneWidth);
        EXPECT_NE(tree->findChild<QMenu*>(QString::fromLatin1(c.menu)), nullptr);
        WaitForWorkers();
    }
    MasterListWindow departments(DepartmentListKind());
    test::ShowListLoaded(departments, false);
    const QWidget* none = departments.findChild<QWidget*>(QStringLiteral("Panel8"));
    EXPECT_TRUE(!none || !none->isVisible());
}

// While a directory's tree loads, a ring turns in the middle of the tree, in a colour that shows
// on the tree's ground; once the tree is in, the ring is gone and still.
TEST_F(MasterListWindowTest, ARingTurnsInTheMiddleOfTheTreeWhileItLoads) {
    MasterListWindow list(CompanyListKind());
    QSignalSpy treeLoaded(&list, &MasterListWindow::treeLoaded);
    list.resize(1200, 700);
    list.show();
    auto* ring = test::Part<WaitActivityIndicator>(&list, "AID_Tree");
    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    EXPECT_TRUE(ring->isVisible() && ring->animating());
    EXPECT_NE(ring->ringColor(), tree->palette().color(QPalette::Base));
    QCoreApplication::processEvents();
    const QPoint offCentre = ring->geometry().center() - tree->rect().center();
    EXPECT_LE(offCentre.manhattanLength(), 2)
        << offCentre.x() << "," << offCentre.y();
    ASSERT_TRUE(test::ProcessUntil([&] { return treeLoaded.count() > 0; }));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(ring->animating());
    WaitForWorkers();
}

// The grid menu's "批量更新" lists each directory's commands in their groups: the partners' category,
// then the two side flags, then the disuse flag; the products' three in one group.
TEST_F(MasterListWindowTest, TheBatchMenuShowsItsCommandsInTheirGroups) {
    const struct {
        const char* name;
        ListKind kind;
        QStringList items;
    } cases[] = {
        {"partners",
         CompanyListKind(),
         {"更新单位类别", "-", "更新客户标志", "更新厂商标志", "-", "更新单位标志"}},
        {"products", GoodsListKind(), {"更新产品类别", "更新产品单位", "更新产品标志"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MasterListWindow list(c.kind);
        QStringList items;
        for (QAction* a : test::Part<QMenu>(list, "N3")->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(items, c.items);
    }
}

// The first page of partners in use, focused on its first row without ticking it; the panels
// and the paging buttons; the next page; the tree under "全部".
TEST_F(MasterListWindowTest, LoadsTheFirstPageFocusedAndUnticked) {
    TestList& list = open();
    EXPECT_EQ(list.rows().rowCount(), 30);
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：40", "总页数：2", "当前页：1"}));
    EXPECT_EQ(list.grid()->currentRow(), 0);
    EXPECT_EQ(list.grid()->selectedRowCount(), 0);
    EXPECT_FALSE(test::Part<QToolButton>(&list, "SpBtPrior")->isEnabled());
    EXPECT_TRUE(test::Part<QToolButton>(&list, "SpBtNext")->isEnabled());
    EXPECT_FALSE(list.grid()->columns().isEmpty()) << "the factory layout gives the columns";

    waitFor(&MasterListWindow::listLoaded, [&] { list.SpBtNextClick(); });
    EXPECT_EQ(list.rows().rowCount(), 10);
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：40", "总页数：2", "当前页：2"}));

    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "全部");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);

    // A category node narrows the list to itself and below, from the first page.
    tree->setCurrentItem(list.categoryItem(1));
    waitFor(&MasterListWindow::listLoaded, [&] { list.FilterChanged(); });
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：27", "总页数：1", "当前页：1"}));

    // A search keeps the category; "显示全部" drops the search.
    test::Part<QLineEdit>(&list, "Edit1")->setText("单位0");
    waitFor(&MasterListWindow::listLoaded, [&] { list.SpeedButton3Click(); });
    EXPECT_EQ(list.rows().rowCount(), 6); // 单位01…单位09 outside 零售
}

/// Whether `button` draws its caption in the link blue (ink far bluer than red and green), as
/// against the grey of a command out of use.
static bool DrawnInLinkBlue(QWidget* button) {
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - std::max(c.red(), c.green()) > 80)
                return true;
        }
    return false;
}

// Only the moves to an existing page look available: a paging button out of use is drawn grey,
// one in use in the link blue, on the first page, the last and a list of one page.
TEST_F(MasterListWindowTest, PagingButtonsLookDisabledWhileTheyAre) {
    TestList& list = open();
    const char* const names[] = {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast"};
    const auto check = [&](const char* page) {
        for (const char* name : names) {
            auto* button = test::Part<QToolButton>(&list, name);
            EXPECT_EQ(DrawnInLinkBlue(button), button->isEnabled()) << page << " " << name;
        }
    };
    EXPECT_FALSE(test::Part<QToolButton>(&list, "SpBtFirst")->isEnabled());
    EXPECT_TRUE(test::Part<QToolButton>(&list, "SpBtLast")->isEnabled());
    check("first page");
    waitFor(&MasterListWindow::listLoaded, [&] { list.SpBtNextClick(); });
    EXPECT_TRUE(test::Part<QToolButton>(&list, "SpBtFirst")->isEnabled());
    check("last page");
    test::Part<QLineEdit>(&list, "Edit1")->setText("单位0");
    waitFor(&MasterListWindow::listLoaded, [&] { list.SpeedButton3Click(); });
    ASSERT_EQ(list.statusTexts().value(1), "总页数：1");
    for (const char* name : names)
        EXPECT_FALSE(test::Part<QToolButton>(&list, name)->isEnabled()) << name;
    check("one page");
}

// The bottom bar stands 21 high under the grid: its three panels 105 wide each and the paging
// buttons inside it, the counts and the captions whole.
TEST_F(MasterListWindowTest, TheStatusBarStands21HighWithItsTextsWhole) {
    TestList& list = open();
    auto* bar = test::Part<QWidget>(&list, "Panel4");
    EXPECT_EQ(bar->height(), 21);
    const QList<QLabel*> panels = test::Part<QWidget>(bar, "StatusBar1")->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 3);
    for (const QLabel* panel : panels) {
        SCOPED_TRACE(panel->text().toStdString());
        EXPECT_EQ(panel->width(), 105);
        EXPECT_LE(panel->fontMetrics().height(), panel->height());
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->width());
        EXPECT_TRUE(bar->rect().contains(QRect(panel->mapTo(bar, QPoint()), panel->size())));
    }
    for (const char* name : {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"}) {
        SCOPED_TRACE(name);
        const auto* button = test::Part<QToolButton>(bar, name);
        EXPECT_TRUE(bar->rect().contains(QRect(button->mapTo(bar, QPoint()), button->size())));
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
    }
}

// 删除: nothing ticked asks nothing; ticked rows go bottom first, a cited partner stays ticked
// and its line names its row.
// A partner whose name is longer than its column shows it whole on a row that grows to its
// lines; the other rows keep one line.
TEST_F(MasterListWindowTest, ALongNameWrapsOnATallerRow) {
    db::Connection(PoolDataDef)
        .execute("update aa_company set name=? where companyid=1",
                 {QString("华东区第一批发市场五金建材日用百货综合经营部及其下属的各个门店与仓库")
                      .repeated(2)});
    TestList& list = open();
    auto* grid = list.findChild<DataGrid*>("cxGrid1");
    ASSERT_NE(grid, nullptr);
    grid->view()->viewport()->repaint();
    ASSERT_EQ(list.rows().integer(0, "companyid"), 1);
    EXPECT_GT(grid->view()->rowHeight(0), grid->rowHeight());
    EXPECT_EQ(grid->view()->rowHeight(1), grid->rowHeight());
}

// 删除 asks before it looks at the ticks: with none ticked, 是 runs the walk behind the wait box
// and deletes nothing, with no failure list. With ticks, the deleted rows leave the grid, the
// refused stay ticked and are listed, and the status bar keeps the counts of the last load.
TEST_F(MasterListWindowTest, DeleteRemovesTickedRowsAndListsTheRefused) {
    TestList& list = open();
    {
        test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::Yes);
        waitFor(&MasterListWindow::rowsWalked, [&] { list.SpBtDeleteClick(); });
        EXPECT_EQ(answer.texts, QStringList{"是否确定删除？"});
        EXPECT_TRUE(list.failureLists.isEmpty());
        EXPECT_EQ(list.rows().rowCount(), 30);
        EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from aa_company").toInt(),
                  45);
    }
    for (int row : {1, 2, 4})
        list.grid()->setRowSelected(row, true);
    test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::Yes);
    waitFor(&MasterListWindow::rowsWalked, [&] { list.SpBtDeleteClick(); });
    EXPECT_EQ(answer.texts, QStringList{"是否确定删除？"});
    EXPECT_EQ(list.failureLists,
              QStringList{"序号3：该往来单位已被应收单【YS001】引用，不能删除！\r\n"});
    EXPECT_EQ(list.rows().rowCount(), 28);
    EXPECT_EQ(shownNames().mid(0, 3), (QStringList{"单位01", "单位03", "单位04"}));
    EXPECT_EQ(list.grid()->selectedRows(), QVector<int>{1});
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from aa_company").toInt(), 43);
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：40", "总页数：2", "当前页：1"}));
    waitFor(&MasterListWindow::listLoaded, [&] { list.LoadList(); });
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：38", "总页数：2", "当前页：1"}));
}

// The list closed while its question "是否确定删除？" is up, and the question answered 是: the
// close waits for the question, and then for the deletion the answer started behind the wait
// box, so the failures of the rows that could not go are listed over the list, which closes
// only then.
TEST_F(MasterListWindowTest,
       AListClosedUnderItsDeleteQuestionClosesOnceTheDeletionHasListedItsFailures) {
    TestList& list = open();
    // The list goes when it closes, as a tab of the main window does.
    list.setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<TestList> open = &list;
    QStringList failures;
    std::vector<bool> shownAtFailures;
    list.onFailureList = [&](bool shown) {
        failures = open->failureLists;
        shownAtFailures.push_back(shown);
    };
    for (int row : {1, 2, 4})
        list.grid()->setRowSelected(row, true);
    bool closedWhileUp = false;
    const MessageHandler previous = SetMessageHandler([&](const MessageRequest& request) {
        test::UiScript script([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return false;
            open->close();
            closedWhileUp = true;
            box->button(QMessageBox::Yes)->click();
            return true;
        });
        return ShowStandardMessageBox(request);
    });
    const auto restore = qScopeGuard([&] { SetMessageHandler(previous); });
    list.SpBtDeleteClick();
    EXPECT_TRUE(closedWhileUp);
    EXPECT_TRUE(test::ProcessUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !open;
    })) << "the close held under the question never went";
    if (!open)
        (void)list_.release();
    EXPECT_EQ(failures, QStringList{"序号3：该往来单位已被应收单【YS001】引用，不能删除！\r\n"});
    EXPECT_EQ(shownAtFailures, std::vector<bool>{true});
    WaitForWorkers();
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from aa_company").toInt(), 43);
}

// 更新客户标志: the ticked rows take the value in the file and in the grid.
TEST_F(MasterListWindowTest, BatchFlagUpdatePatchesTickedRows) {
    TestList& list = open();
    list.chosen = BatchValue{"khflag", 1, {}, "是"};
    list.grid()->setRowSelected(1, true); // 单位02, khflag 0
    list.grid()->setRowSelected(3, true); // 单位04, khflag 0
    waitFor(&MasterListWindow::rowsWalked,
            [&] { list.BatchUpdate(CompanyListKind().batchCommands[0]); });
    EXPECT_TRUE(list.failureLists.isEmpty());
    EXPECT_EQ(list.rows().value(1, "khflag").toInt(), 1);
    EXPECT_EQ(list.rows().value(3, "khflag").toInt(), 1);
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select count(*) from aa_company where companyid in (2,4) and khflag=1 "
                          "and updateop='张三'")
                  .toInt(),
              2);
}

// The keys move the category tree's mark and load nothing, Enter neither, and the tree keeps
// them; the next load of any kind (刷新) takes the node they marked, and a click on the marked
// node loads it again, dropping the search.
TEST_F(MasterListWindowTest, TheKeysMarkACategoryForTheNextLoad) {
    TestList& list = open();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    tree->setFocus();
    ASSERT_EQ(tree->currentItem(), list.categoryItem(-1));
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    const struct {
        Qt::Key key;
        qint64 marked;
    } steps[] = {{Qt::Key_Down, 1},
                 {Qt::Key_Down, 3},
                 {Qt::Key_Home, -1},
                 {Qt::Key_Down, 1},
                 {Qt::Key_Enter, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // A load the key started would have ended here.
        WaitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(tree->currentItem(), list.categoryItem(step.marked)) << step.key;
        EXPECT_EQ(QApplication::focusWidget(), tree) << step.key;
    }
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：40"));

    waitFor(&MasterListWindow::listLoaded, [&] { list.LoadList(); });
    EXPECT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：27"));
    test::Part<QLineEdit>(&list, "Edit1")->setText("单位0");
    waitFor(&MasterListWindow::listLoaded, [&] { list.SpeedButton3Click(); });
    ASSERT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：6"));
    waitFor(&MasterListWindow::listLoaded, [&] {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(list.categoryItem(1)).center());
    });
    EXPECT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：27"));
}

// A click anywhere in the tree, beside the nodes or on a node's branch sign, loads the node
// marked again from the first page, the search dropped; with no node marked it loads nothing.
TEST_F(MasterListWindowTest, AClickAnywhereInTheTreeLoadsTheMarkedNodeAgain) {
    TestList& list = open();
    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    QTreeWidgetItem* wholesale = list.categoryItem(1);
    const QRect node = tree->visualItemRect(wholesale);
    const QPoint beside(node.left() + 10, tree->viewport()->height() - 5);
    ASSERT_FALSE(tree->indexAt(beside).isValid());
    const QPoint branchSign(node.left() - tree->indentation() / 2, node.center().y());
    int found = 9;
    const auto search = [&] {
        test::Part<QLineEdit>(&list, "Edit1")->setText("单位0");
        waitFor(&MasterListWindow::listLoaded, [&] { list.SpeedButton3Click(); });
        ASSERT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：%1").arg(found));
    };
    search();
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    test::DesktopClick(tree->viewport(), beside);
    // A load the click started would have ended here.
    WaitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：9"));

    waitFor(&MasterListWindow::listLoaded,
            [&] { test::DesktopClick(tree->viewport(), node.center()); });
    ASSERT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：27"));
    found = 6;
    for (const QPoint at : {beside, branchSign}) {
        search();
        waitFor(&MasterListWindow::listLoaded, [&] { test::DesktopClick(tree->viewport(), at); });
        EXPECT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：27")) << at.x();
        EXPECT_EQ(tree->currentItem(), wholesale);
        EXPECT_TRUE(wholesale->isSelected());
    }
    EXPECT_TRUE(wholesale->isExpanded());
}

// 新增 under a tree node hands the record window the node's category; 修改 the focused row;
// without a registered record window nothing opens.
TEST_F(MasterListWindowTest, AddUnderANodePresetsTheCategory) {
    TestList& list = open();
    list.SpBtAddClick(); // nothing registered: nothing happens
    QList<RecordOpen> opened;
    RegisterRecordWindow(QStringLiteral("往来单位资料"), [&](QWidget*, const RecordOpen& o) {
        opened << o;
        return 0;
    });
    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    tree->setCurrentItem(list.categoryItem(2));
    list.SpBtAddClick();
    list.SpBtEditClick();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].mode, RecordOpen::Mode::Add);
    EXPECT_EQ(opened[0].presets.value("companytypeid").toInt(), 2);
    EXPECT_EQ(opened[0].presets.value("by_companytype").toString(), "华东");
    EXPECT_EQ(opened[0].callerRows, &list.rows());
    EXPECT_EQ(opened[1].mode, RecordOpen::Mode::Edit);
    EXPECT_EQ(opened[1].key, 1);
    EXPECT_EQ(opened[1].callerRow, 0);

    tree->setCurrentItem(list.categoryItem(-1)); // the root presets nothing
    list.SpBtAddClick();
    EXPECT_TRUE(opened.last().presets.isEmpty());
}

// A right press on a category node loads it as a click does, before the tree's menu: the tree
// marks the category the list shows, and 新增 files under it, 修改 opens a partner of it.
TEST_F(MasterListWindowTest, ARightPressOnACategoryLoadsIt) {
    TestList& list = open();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QList<RecordOpen> opened;
    RegisterRecordWindow(QStringLiteral("往来单位资料"), [&](QWidget*, const RecordOpen& o) {
        opened << o;
        return 0;
    });
    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    tree->expandAll();
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(list.categoryItem(3)).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    ASSERT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：13"));

    ASSERT_TRUE(
        test::RightClickNode(*tree, list.categoryItem(2), list, &MasterListWindow::listLoaded));
    EXPECT_EQ(tree->currentItem(), list.categoryItem(2));
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{list.categoryItem(2)});
    EXPECT_EQ(list.statusTexts().value(0), QStringLiteral("总记录：14"));
    ASSERT_GT(list.rows().rowCount(), 0);
    for (int r = 0; r < list.rows().rowCount(); ++r)
        EXPECT_EQ(list.rows().integer(r, "companyid") % 3, 1) << "a partner of 华东";
    list.grid()->setCurrentRow(1);
    test::Part<QToolButton>(&list, "SpBtAdd")->click();
    test::Part<QToolButton>(&list, "SpBtEdit")->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].presets.value("companytypeid").toInt(), 2);
    EXPECT_EQ(opened[0].presets.value("by_companytype").toString(), "华东");
    EXPECT_EQ(opened[1].mode, RecordOpen::Mode::Edit);
    EXPECT_EQ(opened[1].key, list.rows().integer(1, "companyid"));
}

// Records saved through 新增 ("保存并新增" saves several in one visit) join the page but leave
// the status bar and the paging buttons as the last load set them, from an empty list too;
// the next load counts afresh.
TEST_F(MasterListWindowTest, AddedRecordsLeaveTheCountsOfTheLastLoad) {
    db::Connection(PoolDataDef).execute("delete from aa_company where companyid>3");
    EditSession().PageSize = 2;
    TestList& list = open();
    const QStringList loaded{"总记录：3", "总页数：2", "当前页：1"};
    ASSERT_EQ(list.statusTexts(), loaded);
    int saves = 0;
    RegisterRecordWindow(QStringLiteral("往来单位资料"), [&](QWidget*, const RecordOpen& o) {
        for (int i = 0; i < saves; ++i) {
            const int key = 10 + o.callerRows->rowCount();
            db::Connection(PoolDataDef)
                .execute("insert into aa_company(companyid,name,useflag) values(?,?,0)",
                         {key, QString("新单位%1").arg(key)});
            o.callerRows->appendRow(QVector<QVariant>(o.callerRows->fieldCount()));
        }
        return 0;
    });
    for (int saved : {3, 0, 1}) {
        saves = saved;
        list.SpBtAddClick();
        EXPECT_EQ(list.statusTexts(), loaded) << saved << " saved";
    }
    EXPECT_EQ(list.rows().rowCount(), 6);
    waitFor(&MasterListWindow::listLoaded, [&] { list.LoadList(); });
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：7", "总页数：4", "当前页：1"}));
}

// 刷新 reloads the same page with the search in force; "全部" reads every row and turns the
// paging buttons off.
TEST_F(MasterListWindowTest, RefreshKeepsThePageAndAllRowsStopPaging) {
    TestList& list = open();
    waitFor(&MasterListWindow::listLoaded, [&] { list.SpBtNextClick(); });
    db::Connection(PoolDataDef).execute("update aa_company set name='改名' where companyid=31");
    waitFor(&MasterListWindow::listLoaded, [&] { list.LoadList(); });
    EXPECT_EQ(list.rows().text(0, "name"), "改名");
    EXPECT_EQ(list.statusTexts().value(2), "当前页：2");

    waitFor(&MasterListWindow::listLoaded, [&] { list.SpBtAllClick(); });
    EXPECT_EQ(list.rows().rowCount(), 40);
    EXPECT_EQ(list.statusTexts(), (QStringList{"总记录：40", "总页数：1", "当前页：1"}));
    for (const char* name : {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"})
        EXPECT_FALSE(test::Part<QToolButton>(&list, name)->isEnabled()) << name;

    // Choosing "显示全部" reloads at once, paged again from the first page.
    auto* modes = test::Part<QComboBox>(&list, "ComboBox1");
    modes->setCurrentIndex(modes->count() - 1);
    waitFor(&MasterListWindow::listLoaded, [&] { list.ComboBox1Change(); });
    EXPECT_EQ(list.rows().rowCount(), 30);
}

// Enter in the field selector moves on to the search text without running the search; it
// leaves the chosen field as it is.
TEST_F(MasterListWindowTest, EnterInTheFieldSelectorMovesOnToTheSearchText) {
    TestList& list = open();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    auto* modes = test::Part<QComboBox>(&list, "ComboBox1");
    modes->setCurrentIndex(1);
    modes->setFocus();
    ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() == modes; }));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        modes->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() == modes; }));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(test::ProcessUntil([&] {
            return QApplication::focusWidget() == test::Part<QLineEdit>(&list, "Edit1");
        })) << key;
        EXPECT_EQ(modes->currentIndex(), 1);
    }
}

// The partner list drops its search modes down 24 high each, written whole; the other
// directories keep the style's entries.
TEST_F(MasterListWindowTest, ThePartnerListsSearchModesDropDown24High) {
    const struct {
        const char* name;
        ListKind kind;
        bool tree;
        bool fixed;
    } cases[] = {{"partners", CompanyListKind(), true, true},
                 {"products", GoodsListKind(), true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MasterListWindow list(c.kind);
        test::ShowListLoaded(list, c.tree);
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        auto* modes = test::Part<QComboBox>(&list, "ComboBox1");
        const QStringList entries = test::DrawnDropDownEntries(*modes);
        ASSERT_EQ(entries.size(), modes->count());
        for (int row = 0; row < modes->count(); ++row) {
            EXPECT_TRUE(entries[row].startsWith(modes->itemText(row) + ' ')) << entries[row].toStdString();
            EXPECT_FALSE(entries[row].contains("(cut)")) << entries[row].toStdString();
            EXPECT_EQ(entries[row].endsWith(" 24"), c.fixed) << entries[row].toStdString();
        }
        WaitForWorkers();
    }
}

// 导出数据 from the grid's menu writes the rows ticked with the mouse and Space, and only those;
// with none ticked it says so and writes nothing.
TEST_F(MasterListWindowTest, ExportWritesTheTickedRowsAlone) {
    TestList& list = open();
    QTableView* view = list.grid()->view();
    auto* menu = test::Part<QMenu>(&list, "AutoResfreshPop1");
    const auto cellPoint = [&](int row) {
        const QModelIndex cell = list.grid()->model()->index(list.grid()->model()->viewRowOf(row),
                                                             1);
        view->scrollTo(cell);
        return view->visualRect(cell).center();
    };
    // The menu opened by the desktop's menu key, which ticks nothing, and its 导出数据 clicked.
    const auto exportedNames = [&] {
        QFile::remove(list.exportPath);
        list.informed.clear();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              view->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view->viewport(), &key);
        EXPECT_TRUE(test::ProcessUntil([&] { return menu->isVisible(); }));
        QAction* exportItem = menu->findChild<QAction*>(QStringLiteral("N8"));
        EXPECT_NE(exportItem, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(exportItem).center());
        EXPECT_TRUE(test::ProcessUntil([&] { return !menu->isVisible(); }));
        QFile file(list.exportPath);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts)
                   : QStringList();
    };
    const auto holds = [](const QStringList& lines, const QString& name) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(name); });
    };
    list.exportPath = folder() + "/list.txt";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellPoint(7));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellPoint(5));
    QTest::keyClick(view, Qt::Key_Space); // unticks the current row, 5
    EXPECT_EQ(list.grid()->selectedRows(), (QVector<int>{3, 7}));
    const QStringList lines = exportedNames();
    EXPECT_EQ(lines.size(), 1 + 2 + 1) << "captions, the two ticked rows, footer";
    EXPECT_TRUE(holds(lines, list.rows().text(3, "name") + ','));
    EXPECT_TRUE(holds(lines, list.rows().text(7, "name") + ','));
    EXPECT_FALSE(holds(lines, list.rows().text(5, "name") + ','));
    EXPECT_EQ(list.informed, QStringList{"导出成功！已保存到本机电脑上：" + list.exportPath});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellPoint(3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellPoint(7));
    ASSERT_TRUE(list.grid()->selectedRows().isEmpty());
    EXPECT_EQ(exportedNames(), QStringList());
    EXPECT_EQ(list.informed, QStringList{"请勾选您需要导出的数据！"});
    EXPECT_FALSE(QFileInfo::exists(list.exportPath));
}

// The product list ticks its rows by check boxes too, so 导出数据 writes the ticked products
// alone: with none ticked it says so and writes nothing, with the middle one ticked that one.
TEST_F(MasterListWindowTest, TheProductListExportsItsTickedRowsAlone) {
    db::Connection(PoolDataDef)
        .execute("insert into aa_goods(goodsid,name,tablecode,useflag) values"
                 "(1,'扳手','P001',0),(2,'螺丝刀','P002',0),(3,'卷尺','P003',0)");
    TestList list(GoodsListKind());
    test::ShowListLoaded(list);
    ASSERT_EQ(list.rows().rowCount(), 3);
    list.exportPath = folder() + "/goods.txt";
    list.ExportRows();
    EXPECT_EQ(list.informed, QStringList{"请勾选您需要导出的数据！"});
    EXPECT_FALSE(QFileInfo::exists(list.exportPath));

    list.informed.clear();
    list.grid()->setRowSelected(1, true);
    list.ExportRows();
    EXPECT_EQ(list.informed, QStringList{"导出成功！已保存到本机电脑上：" + list.exportPath});
    QFile file(list.exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains("螺丝刀"));
    EXPECT_FALSE(written.contains("扳手"));
    EXPECT_FALSE(written.contains("卷尺"));
    WaitForWorkers();
}

// Without its right each command shows its refusal and does nothing else, also on an empty list.
TEST_F(MasterListWindowTest, CommandsWithoutTheirRightsAreRefused) {
    TestList& list = open();
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QStringLiteral("0100502");
    test::StoreSessionOperator();
    list.chosen = BatchValue{"khflag", 1, {}, "是"};
    list.grid()->setRowSelected(0, true);
    const QString head = "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                         "员工资料->往来单位目录中添加【";
    const struct {
        std::function<void()> command;
        const char* word;
    } cases[] = {
        {[&] { list.SpBtAddClick(); }, "新增"},
        {[&] { list.SpBtEditClick(); }, "修改"},
        {[&] { list.SpBtDeleteClick(); }, "删除"},
        {[&] { list.BatchUpdate(CompanyListKind().batchCommands[0]); }, "修改"},
        {[&] { list.ExportRows(); }, "导出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::Yes);
        c.command();
        EXPECT_EQ(answer.texts, QStringList{head + c.word + "】权限！"});
        EXPECT_EQ(answer.captions, QStringList{"提示"});
    }
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from aa_company").toInt(), 45);
}

// The list with its tree, ticked rows and panels, for looking at it.
TEST_F(MasterListWindowTest, DISABLED_Demo) {
    TestList& list = open();
    auto* tree = test::Part<QTreeWidget>(&list, "TreeView1");
    tree->expandAll();
    for (int row : {1, 2, 5})
        list.grid()->setRowSelected(row, true);
    QCoreApplication::processEvents();
    const QString shots = test::ShotFolder(QStringLiteral("master-list"));
    list.grab().save(shots + "/partner_list.png");
    // The open totals and the balance at the right end, in their colours.
    QScrollBar* across = list.grid()->view()->horizontalScrollBar();
    across->setValue(across->maximum());
    QCoreApplication::processEvents();
    list.grab().save(shots + "/partner_list_totals.png");
    // The grid menu with its 批量更新 sub-menu open.
    QMenu* menu = test::Part<QMenu>(&list, "AutoResfreshPop1");
    QMenu* batch = test::Part<QMenu>(&list, "N3");
    menu->popup(list.mapToGlobal(QPoint(300, 150)));
    batch->popup(menu->geometry().topRight());
    QCoreApplication::processEvents();
    menu->grab().save(shots + "/partner_list_menu.png");
    batch->grab().save(shots + "/partner_list_batch_menu.png");
}

// Partners whose names and remarks are longer than their columns, on rows that grow to them.
TEST_F(MasterListWindowTest, DISABLED_GrownRowsDemo) {
    db::Connection c(PoolDataDef);
    c.execute("update aa_company set name=?, remark=? where companyid in (2,5)",
              {QString("华东区第一批发市场五金建材日用百货综合经营部及其下属的各个门店与仓库"),
               QString("每月月底前对账一次，发票随货同行，运费由我方承担，逾期超过三十天的货款按日"
                       "加收万分之五的滞纳金")});
    TestList& list = open();
    list.resize(1200, 640);
    QCoreApplication::processEvents();
    list.grid()->view()->viewport()->repaint();
    list.grab().save(test::ShotFolder(QStringLiteral("master-list")) +
                     "/partner_list_grown_rows.png");
}
