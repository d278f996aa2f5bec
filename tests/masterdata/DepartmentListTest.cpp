#include "masterdata/DepartmentListKind.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListModel.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "masterdata/StaffListKind.h"

#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/ColumnsFillView.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace arap;

namespace {
class DepartmentListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        db::Connection(PoolDataDef)
            .executeScript("insert into aa_department(departmentid,name,controller,useflag) values"
                           " (1,'张部','王',0),(2,'安部','李',1),(3,'王部','赵',0)");
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
};
} // namespace

// Every department by name in pinyin order (安 an, 王 wang, 张 zhang; by code point 王 would come
// last), in the fixed columns, with 刷新 and 导出数据 only; 删除 with nothing
// ticked asks nothing.
TEST_F(DepartmentListTest, ListsEveryDepartmentByName) {
    const ListKind kind = DepartmentListKind();
    EXPECT_TRUE(kind.modal);
    MasterListWindow list(kind);
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    QStringList names;
    for (int r = 0; r < list.rows().rowCount(); ++r)
        names << list.rows().text(r, "name");
    EXPECT_EQ(names, QStringList({"安部", "王部", "张部"}));
    QStringList captions;
    for (const GridColumnSpec& c : kind.fixedColumns)
        captions << QString("%1 %2").arg(c.caption).arg(c.width);
    EXPECT_EQ(captions, QStringList({"名称 150", "助记码 80", "负责人 80", "单据代号 80",
                                     "备注 160", "停用标志 80"}));
    QStringList items;
    for (QAction* a : list.findChild<QMenu*>("AutoResfreshPop1")->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, QStringList({"刷新", "导出数据"}));
    // 删除 with nothing ticked asks, and after 是 deletes nothing and lists nothing.
    test::MessageBoxAnswerer answerer(test::MessageBoxAnswerer::Yes);
    QSignalSpy walked(&list, &MasterListWindow::rowsWalked);
    list.SpBtDeleteClick();
    ASSERT_TRUE(test::ProcessUntil([&] { return walked.count() > 0; }));
    EXPECT_EQ(answerer.texts, QStringList{"是否确定删除？"});
    EXPECT_EQ(list.rows().rowCount(), 3);
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from aa_department").toInt(), 3);
}

// The department list's columns share the grid's width at every width of the window, as wide as
// the view and no wider, so no room is left beside them and nothing scrolls across.
TEST_F(DepartmentListTest, TheColumnsShareTheGridsWidth) {
    MasterListWindow list(DepartmentListKind());
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.resize(1300, 600);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    test::ExpectColumnsFillTheView(list, list.grid()->view(), {1300, 900, 1600});
}

// A department added through 新增 stands after the rows already there as the list's current row,
// however the middle row was current before: 修改 right after opens the department just added.
TEST_F(DepartmentListTest, AnAddedDepartmentIsTheCurrentRowWhichEditOpens) {
    RegisterMasterDataWindows();
    db::Connection(PoolDataDef)
        .execute("insert into xt_tablekey(tablename,maxkey) values('aa_department',3) "
                 "on conflict(tablename) do update set maxkey=3");
    MasterListWindow list(DepartmentListKind());
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    list.grid()->setCurrentRow(1);
    test::MessageBoxAnswerer boxes;
    QString opened;
    const auto recordWindow = [] {
        auto* w = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
        return w && !w->busy() ? w : nullptr;
    };
    {
        test::UiScript add([&] {
            MasterRecordWindow* w = recordWindow();
            if (!w)
                return false;
            test::Part<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("研发部"));
            test::Part<QPushButton>(*w, "BitBtn2")->click();
            return true;
        });
        test::Part<QToolButton>(list, "SpBtAdd")->click();
        ASSERT_TRUE(add.finished());
    }
    ASSERT_EQ(list.rows().rowCount(), 4);
    EXPECT_EQ(list.grid()->currentRow(), 3);
    EXPECT_EQ(list.rows().text(list.grid()->currentRow(), "name"), QStringLiteral("研发部"));
    test::UiScript edit([&] {
        MasterRecordWindow* w = recordWindow();
        if (!w)
            return false;
        opened = test::Part<QLineEdit>(*w, "Edit1")->text();
        w->reject();
        return true;
    });
    test::Part<QToolButton>(list, "SpBtEdit")->click();
    ASSERT_TRUE(edit.finished());
    EXPECT_EQ(opened, QStringLiteral("研发部"));
    EXPECT_EQ(boxes.texts, QStringList());
}

// Enter on the focused 退出 presses it, as Space does: the list closes.
TEST_F(DepartmentListTest, EnterPressesTheFocusedButton) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QPointer<MasterListWindow> list = new MasterListWindow(DepartmentListKind());
        QSignalSpy loaded(list.data(), &MasterListWindow::listLoaded);
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
        auto* close = test::Part<QToolButton>(list.data(), "SpBtClose");
        close->setFocus();
        QTest::keyClick(close, key);
        test::ProcessUntil([&] { return !list; }, 2000);
        EXPECT_TRUE(!list || !list->isVisible()) << key;
        delete list;
    }
}

// The staff list's department tree sorts the same way (the stopped 安部 is left out).
TEST_F(DepartmentListTest, TheStaffListsDepartmentTreeIsInPinyinOrder) {
    const CategoryTree tree = MasterListModel::loadNameTree(StaffListKind());
    QStringList names;
    for (int child : tree.nodes[0].children)
        names << tree.nodes[child].name;
    EXPECT_EQ(names, QStringList({"王部", "张部"}));
}

// Without its rights the list names the place the administrator grants them.
TEST_F(DepartmentListTest, RefusalsNameTheMasterDataMenu) {
    EditSession().OperatorRole = QStringLiteral("普通权限");
    EditSession().OperatorRights = QStringLiteral("0100202");
    test::StoreSessionOperator();
    MasterListWindow list(DepartmentListKind());
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    test::MessageBoxAnswerer answerer(test::MessageBoxAnswerer::Yes);
    list.SpBtAddClick();
    list.SpBtEditClick();
    list.SpBtDeleteClick();
    list.ExportRows();
    const QString head = "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                         "员工资料->部门目录中添加【";
    EXPECT_EQ(answerer.texts, QStringList({head + "新增】权限！", head + "修改】权限！",
                                           head + "删除】权限！", head + "导出】权限！"}));
}

// The commands stand at the bar's left and 退出 alone at its right; the columns share the
// grid's width; a list of every row at once has no status panels or paging buttons.
TEST_F(DepartmentListTest, CommandsAtTheLeftColumnsFillTheGridAndNoStatusBar) {
    MasterListWindow list(DepartmentListKind());
    list.resize(1000, 600);
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    QCoreApplication::processEvents();
    const auto left = [&](const char* name) {
        return test::Part<QToolButton>(list, name)->mapTo(&list, QPoint(0, 0)).x();
    };
    EXPECT_LT(left("SpBtAdd"), left("SpBtEdit"));
    EXPECT_LT(left("SpBtEdit"), left("SpBtDelete"));
    EXPECT_LT(left("SpBtDelete"), list.width() / 3);
    auto* close = test::Part<QToolButton>(list, "SpBtClose");
    EXPECT_GT(left("SpBtClose"), list.width() * 2 / 3);
    EXPECT_LE(list.width() - (left("SpBtClose") + close->width()), 20);
    EXPECT_FALSE(test::Part<QWidget>(list, "Panel4")->isVisible());
    QTableView* view = list.grid()->view();
    int widths = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths += view->columnWidth(c);
    EXPECT_NEAR(widths, view->viewport()->width(), 2);
}

// A load that fails shows no box: the grid stays empty and the error log gains one "A_10000"
// line with the statement in parentheses; 刷新 loads again once the table is back.
TEST_F(DepartmentListTest, AFailedLoadIsLoggedAndTheGridStaysEmpty) {
    db::Connection(PoolDataDef).execute("alter table aa_department rename to gone");
    test::MessageBoxAnswerer boxes;
    MasterListWindow list(DepartmentListKind());
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(list.rows().rowCount(), 0);
    const QStringList lines = test::ErrorLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("] [A_10000] [0_-1_0] ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("aa_department")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(")")) << lines[0].toStdString();
    db::Connection(PoolDataDef).execute("alter table gone rename to aa_department");
    list.findChild<QAction*>("N6")->trigger();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 1; }));
    EXPECT_EQ(list.rows().rowCount(), 3);
}
