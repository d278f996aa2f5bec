#include "masterdata/Clt_TreeEdit1.h"
#include "masterdata/Clt_TreeList.h"

#include "app/ui/WindowRegistry.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListWindow.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// The editor with the node form's set-up recorded instead of shown.
class RecordingTreeList : public TFrm_Clt_TreeList {
public:
    using TFrm_Clt_TreeList::TFrm_Clt_TreeList;
    QVector<NodeFormSetup> forms;
    bool formSaves = false;

protected:
    bool RunNodeForm(const NodeFormSetup& setup) override {
        forms << setup;
        return formSaves;
    }
};

/// The node form with the close question answered by the test.
class AnsweredNodeForm : public TFrm_Clt_TreeEdit1 {
public:
    SaveAnswer answer = SaveAnswer::Cancel;
    int asked = 0;

protected:
    SaveAnswer askToSave() override {
        ++asked;
        return answer;
    }
};

/// Readies a node form over the partner categories in `mode`.
void prepare(TFrm_Clt_TreeEdit1& form, int mode) {
    form.EditMode = mode;
    form.TableName = "aa_companytype";
    form.KeyField = "companytypeid";
}

/// The tree as text: "name(child,child)" per top-level item, joined by "|".
QString describe(const QTreeWidget* tree) {
    const std::function<QString(const QTreeWidgetItem*)> item = [&](const QTreeWidgetItem* i) {
        QStringList children;
        for (int c = 0; c < i->childCount(); ++c)
            children << item(i->child(c));
        return i->text(0) + (children.isEmpty() ? QString() : "(" + children.join(",") + ")");
    };
    QStringList top;
    for (int t = 0; t < tree->topLevelItemCount(); ++t)
        top << item(tree->topLevelItem(t));
    return top.join("|");
}

QTreeWidgetItem* find(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class CategoryTreeWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // Codes put 华南 before 华东; 孤儿 names a missing parent, 自指 itself.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) values"
                " (1,'批发',-1,'B','01'),(2,'华东',1,'Z','0101'),(3,'华南',1,'A','0102'),"
                "(4,'零售',-1,'C','02'),(5,'孤儿',99,'AA','0301'),(6,'自指',6,'D','04');"
                "insert into xt_tablekey(tablename,maxkey) values('aa_companytype',6) "
                "on conflict(tablename) do update set maxkey=6;"
                "insert into aa_company(companyid,name,companytypeid,useflag) values "
                "(1,'甲',4,0),(2,'乙',4,0),(3,'丙',1,0);");
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// Shows a tree window and waits for its first load.
    void open(TFrm_Clt_TreeList& window) {
        QSignalSpy loaded(&window, &TFrm_Clt_TreeList::treeLoaded);
        window.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    }
    QTreeWidget* tree(QWidget& window) { return window.findChild<QTreeWidget*>("TreeView1"); }
    int count(const QString& sql) { return db::Connection(PoolDataDef).scalar(sql).toInt(); }
};

} // namespace

// The editor shows the categories on top, the chooser under "全部" with the orphans beside it;
// siblings stand in code order; only "全部" opens; the chooser hides the editing commands.
TEST_F(CategoryTreeWindowTest, EditorAndChooserShapes) {
    struct Case {
        int mode;
        const char* shape;
        bool editing;
    };
    const Case cases[] = {
        {0, "孤儿|批发(华南,华东)|零售|自指", true},
        {1, "全部(批发(华南,华东),零售)|孤儿|自指", false},
    };
    for (const Case& c : cases) {
        TFrm_Clt_TreeList window(CompanyCategoryKind(), c.mode);
        open(window);
        QTreeWidget* t = tree(window);
        EXPECT_EQ(describe(t), QString(c.shape)) << c.mode;
        EXPECT_EQ(t->currentItem(), nullptr);
        EXPECT_EQ(t->topLevelItem(0)->isExpanded(), c.mode == 1);
        EXPECT_FALSE(find(t, "批发")->isExpanded());
        for (const char* name : {"SpBtAdd1", "SpBtAdd2", "SpBtEdit", "SpBtDelete"})
            EXPECT_EQ(window.findChild<QToolButton*>(name)->isVisibleTo(&window), c.editing)
                << name;
        EXPECT_EQ(window.findChild<QToolButton*>("SpeedButton1")->isVisibleTo(&window), !c.editing);
        EXPECT_EQ(window.windowTitle(), "往来单位分类");
    }
}

// An empty table: nothing in the editor, "全部" alone in the chooser.
TEST_F(CategoryTreeWindowTest, EmptyTable) {
    db::Connection(PoolDataDef).execute("delete from aa_companytype");
    for (int mode : {0, 1}) {
        TFrm_Clt_TreeList window(CompanyCategoryKind(), mode);
        open(window);
        EXPECT_EQ(describe(tree(window)), mode == 0 ? "" : "全部") << mode;
    }
}

// The chooser refuses a confirmation without a node, by 开始更新 or by a double-click beside the
// nodes, and returns the pick a double-click on a node makes as a value; "全部" is key -1; 退出
// picks nothing.
TEST_F(CategoryTreeWindowTest, ChooserReturnsThePick) {
    struct Case {
        const char* node; // null: no node, then 退出
        qint64 key;
    };
    const Case cases[] = {{"华东", 2}, {"全部", -1}, {nullptr, 0}};
    for (const Case& c : cases) {
        test::MessageBoxAnswerer answerer;
        bool refusedFirst = false;
        test::UiScript script([&] {
            auto* w = qobject_cast<TFrm_Clt_TreeList*>(QApplication::activeModalWidget());
            if (!w || tree(*w)->topLevelItemCount() == 0)
                return false;
            QWidget* nodes = tree(*w)->viewport();
            // As the desktop sends one: a click, then the second press as a double-click.
            const auto doubleClick = [nodes](QPoint at) {
                QTest::mousePress(nodes, Qt::LeftButton, {}, at);
                QTest::mouseRelease(nodes, Qt::LeftButton, {}, at);
                QTest::mouseDClick(nodes, Qt::LeftButton, {}, at);
                QTest::mouseRelease(nodes, Qt::LeftButton, {}, at);
            };
            w->findChild<QToolButton*>("SpeedButton1")->click();
            doubleClick(QPoint(10, nodes->height() - 4));
            refusedFirst =
                answerer.texts == QStringList({"请先选择类别！", "请先选择类别！"}) && w->isVisible();
            if (c.node) {
                w->N8Click();
                QTreeWidgetItem* item = find(tree(*w), c.node);
                tree(*w)->scrollToItem(item);
                doubleClick(tree(*w)->visualItemRect(item).center());
            } else {
                w->findChild<QToolButton*>("SpBtClose")->click();
            }
            return true;
        });
        const std::optional<CategoryNode> pick = ChooseCategory(nullptr, CompanyCategoryKind());
        EXPECT_TRUE(refusedFirst);
        EXPECT_EQ(pick.has_value(), c.node != nullptr);
        if (pick) {
            EXPECT_EQ(pick->id, c.key) << c.node;
        }
    }
}

// The add and edit commands hand the node form its parent, node and entries; 修改 without a
// node does nothing; a form that saved reloads the tree.
TEST_F(CategoryTreeWindowTest, AddAndEditOpenTheNodeFormUnderTheRightParent) {
    RecordingTreeList window(CompanyCategoryKind(), 0);
    open(window);
    QTreeWidget* t = tree(window);
    window.SpBtEditClick();
    window.SpBtAdd1Click();
    window.SpBtAdd2Click();
    t->setCurrentItem(find(t, "华东"));
    window.SpBtAdd1Click();
    window.SpBtAdd2Click();
    window.SpBtEditClick();
    t->setCurrentItem(find(t, "批发"));
    window.SpBtAdd1Click();
    ASSERT_EQ(window.forms.size(), 6);
    const qint64 parents[] = {-1, -1, 1, 2, 1, -1};
    const int modes[] = {0, 1, 0, 1, 2, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(window.forms[i].parentKey, parents[i]) << i;
        EXPECT_EQ(window.forms[i].editMode, modes[i]) << i;
    }
    EXPECT_EQ(window.forms[4].nodeKey, 2);
    EXPECT_EQ(window.forms[4].name, "华东");
    EXPECT_EQ(window.forms[4].code, "Z");

    window.formSaves = true;
    QSignalSpy loaded(&window, &TFrm_Clt_TreeList::treeLoaded);
    window.SpBtAdd1Click();
    EXPECT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(t->currentItem(), nullptr);
}

// 删除 asks first, then refuses a node with children; a cited category goes and its partners
// keep its key; 全部删除 empties the table; without the right nothing is asked.
TEST_F(CategoryTreeWindowTest, Deletes) {
    RecordingTreeList window(CompanyCategoryKind(), 0);
    open(window);
    QTreeWidget* t = tree(window);
    test::MessageBoxAnswerer answerer(test::MessageBoxAnswerer::Yes);
    window.SpBtDeleteClick(); // no node: nothing
    EXPECT_TRUE(answerer.texts.isEmpty());

    t->setCurrentItem(find(t, "批发"));
    window.SpBtDeleteClick();
    EXPECT_EQ(answerer.texts,
              QStringList({"是否确定删除数据？", "该类别包含下级分类，请先删除下级分类！"}));
    EXPECT_EQ(count("select count(*) from aa_companytype where companytypeid=1"), 1);

    answerer.texts.clear();
    t->setCurrentItem(find(t, "零售"));
    window.SpBtDeleteClick();
    EXPECT_EQ(answerer.texts, QStringList{"是否确定删除数据？"});
    EXPECT_EQ(describe(t), "孤儿|批发(华南,华东)|自指");
    EXPECT_EQ(count("select count(*) from aa_companytype where companytypeid=4"), 0);
    EXPECT_EQ(count("select count(*) from aa_company where companytypeid=4"), 2);

    answerer.texts.clear();
    answerer.setAnswer(test::MessageBoxAnswerer::No);
    window.N4Click();
    EXPECT_EQ(answerer.texts, QStringList{"是否确定删除所有数据？"});
    EXPECT_EQ(count("select count(*) from aa_companytype"), 5);
    answerer.setAnswer(test::MessageBoxAnswerer::Yes);
    window.N4Click();
    EXPECT_EQ(count("select count(*) from aa_companytype"), 0);
    EXPECT_EQ(t->topLevelItemCount(), 0);

    answerer.texts.clear();
    EditSession().OperatorRole = QStringLiteral("操作员");
    EditSession().OperatorRights = QStringLiteral("0100402");
    test::StoreSessionOperator();
    window.N4Click();
    window.SpBtDeleteClick();
    const QString refusal =
        "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
        "员工资料->往来单位分类中添加【删除】权限！";
    EXPECT_EQ(answerer.texts, QStringList({refusal, refusal}));
}

// The node form: adds under its parent, keeps the typed code for the next add (which is then
// a duplicate), refuses an empty name; an unchanged edit writes nothing; a changed one writes.
TEST_F(CategoryTreeWindowTest, NodeFormSaves) {
    test::MessageBoxAnswerer answerer;
    AnsweredNodeForm form;
    prepare(form, 1);
    form.ParentKey = 1;
    form.show();
    auto* name = form.findChild<QLineEdit*>("Edit1");
    auto* code = form.findChild<QLineEdit*>("Edit2");
    EXPECT_FALSE(form.SaveNode());
    EXPECT_EQ(answerer.texts, QStringList{"名称不能为空！"});
    EXPECT_EQ(form.focusWidget(), name);
    name->setText("华北");
    code->setText("H1");
    EXPECT_TRUE(form.SaveNode());
    EXPECT_EQ(form.DataSaved, 1);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(code->text(), "H1");
    EXPECT_EQ(count("select count(*) from aa_companytype where name='华北' and parentid=1 and "
                    "levelcode='0103' and tablecode='H1'"),
              1);
    // Entries equal to the new baseline close without a question.
    EXPECT_TRUE(form.ConfirmClose());
    name->setText("华西");
    EXPECT_FALSE(form.SaveNode());
    EXPECT_EQ(answerer.texts.last(), "编号重复，请重新输入！");
    // Cancel keeps the form open; No lets it go.
    EXPECT_FALSE(form.ConfirmClose());
    form.answer = AnsweredNodeForm::SaveAnswer::No;
    EXPECT_TRUE(form.ConfirmClose());
    EXPECT_EQ(form.asked, 2);

    AnsweredNodeForm edit;
    prepare(edit, 2);
    edit.NodeKey = 2;
    edit.ParentKey = 1;
    edit.setEntries("华东", "Z");
    edit.show();
    EXPECT_TRUE(edit.SaveNode());
    EXPECT_EQ(edit.DataSaved, 0);
    EXPECT_FALSE(edit.findChild<QPushButton*>("BitBtn1")->isVisibleTo(&edit));
    edit.findChild<QLineEdit*>("Edit2")->setText("A");
    EXPECT_FALSE(edit.SaveNode());
    EXPECT_EQ(answerer.texts.last(), "保存失败！编号重复！");
    edit.findChild<QLineEdit*>("Edit1")->setText("华东区");
    edit.findChild<QLineEdit*>("Edit2")->setText("Z1");
    EXPECT_TRUE(edit.SaveNode());
    EXPECT_EQ(edit.DataSaved, 1);
    EXPECT_EQ(count("select count(*) from aa_companytype where companytypeid=2 and name='华东区' "
                    "and tablecode='Z1' and levelcode='0101'"),
              1);
}

// With the add right alone, closing a new sibling asks, closing a new child drops it; Enter
// moves from name to code to the first usable save button.
TEST_F(CategoryTreeWindowTest, NodeFormCloseRuleAndEnterChain) {
    EditSession().OperatorRole = QStringLiteral("操作员");
    EditSession().OperatorRights = QStringLiteral("0100403");
    test::StoreSessionOperator();
    for (int mode : {0, 1}) {
        AnsweredNodeForm form;
        prepare(form, mode);
        form.show();
        QApplication::setActiveWindow(&form);
        auto* name = form.findChild<QLineEdit*>("Edit1");
        name->setText("新类");
        // Mode 0 looks at 保存新增 (usable: asked, Cancel keeps it open), mode 1 at 保存退出.
        EXPECT_EQ(form.ConfirmClose(), mode == 1) << mode;
        EXPECT_EQ(form.asked, mode == 0 ? 1 : 0) << mode;
        // 保存新增 is enabled in both add modes; so Enter goes there from the code.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>("Edit2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.findChild<QPushButton*>("BitBtn1"));
    }
}

// The save tests its right again, whatever the buttons say.
TEST_F(CategoryTreeWindowTest, NodeFormSaveTestsItsRight) {
    test::MessageBoxAnswerer answerer;
    EditSession().OperatorRole = QStringLiteral("操作员");
    EditSession().OperatorRights = QStringLiteral("0100403");
    test::StoreSessionOperator();
    TFrm_Clt_TreeEdit1 form;
    prepare(form, 2);
    form.NodeKey = 2;
    form.setEntries("华东", "Z");
    form.show();
    form.findChild<QLineEdit*>("Edit1")->setText("华东区");
    EXPECT_FALSE(form.SaveNode());
    EXPECT_EQ(answerer.texts,
              QStringList{"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在"
                          "员工目录->员工资料->往来单位分类中添加【修改】权限！"});
    EXPECT_EQ(count("select count(*) from aa_companytype where name='华东'"), 1);
}

// 更新单位类别 on the partner list: the chooser's pick goes into the ticked partners, in the file
// and in the grid; "全部" clears the category.
TEST_F(CategoryTreeWindowTest, PartnerListUpdatesTheCategoryOfTickedRows) {
    MasterListWindow list(CompanyListKind());
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.resize(1200, 700);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    const ListBatchCommand command = CompanyListKind().batchCommands.first();
    ASSERT_EQ(command.objectName, "N20");
    for (const char* pick : {"华东", "全部"}) {
        list.grid()->setRowSelected(0, true);
        list.grid()->setRowSelected(2, true);
        test::UiScript script([&] {
            auto* w = qobject_cast<TFrm_Clt_TreeList*>(QApplication::activeModalWidget());
            if (!w || tree(*w)->topLevelItemCount() == 0)
                return false;
            tree(*w)->setCurrentItem(find(tree(*w), pick));
            w->SpeedButton1Click();
            return true;
        });
        QSignalSpy walked(&list, &MasterListWindow::rowsWalked);
        list.BatchUpdate(command);
        ASSERT_TRUE(test::ProcessUntil([&] { return walked.count() > 0; }));
        const bool none = QString(pick) == "全部";
        EXPECT_EQ(count("select count(*) from aa_company where companytypeid=" +
                        QString(none ? "0" : "2")),
                  2);
        EXPECT_EQ(list.rows().text(0, "by_companytype"), none ? "" : "华东");
        EXPECT_EQ(list.rows().text(1, "by_companytype"), "零售");
    }
}

// The ribbon's three commands open their windows.
TEST_F(CategoryTreeWindowTest, RibbonCommandsOpenTheirWindows) {
    RegisterMasterDataWindows();
    struct Case {
        const char* button;
        const char* caption;
    };
    const Case cases[] = {{"B_B_CustomerType", "往来单位分类"},
                          {"B_B_GoodsType", "产品分类"},
                          {"B_B_DepartmentList", "部门目录"}};
    for (const Case& c : cases) {
        QString seen;
        test::UiScript script([&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return false;
            seen = w->windowTitle();
            w->close();
            return true;
        });
        ASSERT_TRUE(CommandRunnerFor(c.button)) << c.button;
        CommandRunnerFor(c.button)(nullptr);
        EXPECT_EQ(seen, QString(c.caption)) << c.button;
    }
}
