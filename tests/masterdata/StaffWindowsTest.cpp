#include "data/Globals.h"
#include "data/RightsCatalogue.h"
#include "data/SessionState.h"
#include "app/ui/WaitBox.h"
#include "data/Worker.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/AddNewRecord.h"
#include "masterdata/Clt_StaffList.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListModel.h"
#include "masterdata/StaffListKind.h"
#include "masterdata/StaffRightsGrid.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ExportAnswers.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// An administrator signed in; departments 销售部 and O'Brien部 in use, 停用部 not; 张三 (销售部),
/// 王五 (O'Brien部) in service, 李四 (销售部) has left; 张三 holds 0100102 and 0100303.
class StaffWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        RegisterMasterDataWindows();
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_department(departmentid,name,useflag) values"
                " (1,'销售部',0),(2,'O''Brien部',0),(3,'停用部',1);"
                "insert into aa_staff(staffid,tablecode,name,department_name,loginflag,useflag,"
                "gly_flag) values (2,'S01','张三','销售部',1,0,0),(3,'S02','李四','销售部',1,1,0),"
                "(4,'S03','王五','O''Brien部',1,0,0);"
                "update xt_tablekey set maxkey=4 where tablename='aa_staff';"
                "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
                " (10,2,'0100102'),(11,2,'0100303');"
                "insert into xt_tablekey(tablename,maxkey) values ('xt_authoritydetail',11)");
    }
    void TearDown() override {
        list_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static int count(const QString& sql) { return db::Connection(PoolDataDef).scalar(sql).toInt(); }

    TFrm_Clt_StaffList& openList() {
        list_ = std::make_unique<TFrm_Clt_StaffList>();
        test::ShowListLoaded(*list_);
        return *list_;
    }
    void reload(const std::function<void()>& command) {
        QSignalSpy loaded(list_.get(), &MasterListWindow::listLoaded);
        command();
        EXPECT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    }
    QStringList shownNames() const {
        QStringList names;
        for (int r = 0; r < list_->rows().rowCount(); ++r)
            names << list_->rows().text(r, "name");
        return names;
    }
    /// Fills the name (and number) of a new member and runs a save command to its end.
    static void save(MasterRecordWindow& w, const QString& name, const QString& code,
                     const char* button) {
        test::Part<QLineEdit>(w, "Edit1")->setText(name);
        test::Part<QLineEdit>(w, "Edit3")->setText(code);
        test::Part<QPushButton>(w, button)->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    }
    static QStringList rightsOf(const QString& name) {
        MemTable rows;
        SelectIntoMemTable("xt_authoritydetail a join aa_staff b on a.staffid=b.staffid", rows,
                           "b.name=?", "a.tablecode asc", "a.tablecode", {name});
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.text(r, "tablecode");
        return codes;
    }

    /// 张三's record, active, its rights page in front.
    static std::unique_ptr<TFrm_AA_StaffEdit1> openRightsOfZhangSan() {
        auto w = test::OpenActiveForEditing<TFrm_AA_StaffEdit1>(2);
        test::Part<QTabWidget>(*w, "PageControl1")->setCurrentIndex(1);
        return w;
    }

    std::unique_ptr<TFrm_Clt_StaffList> list_;
};

} // namespace

// The staff list writes its ticked members alone, as the partner list does: with none ticked it
// says so and writes no file.
TEST_F(StaffWindowsTest, TheExportWritesTheTickedMembersAlone) {
    class ExportingList : public TFrm_Clt_StaffList {
    public:
        QString exportPath;
        QStringList informed;

    protected:
        ExportDialogs exportDialogs() const override {
            return test::TextFileExport(&exportPath, &const_cast<ExportingList*>(this)->informed);
        }
    } list;
    list.exportPath = folder() + "/staff.txt";
    test::ShowListLoaded(list);
    ASSERT_GE(list.rows().rowCount(), 2);
    QAction* exportItem = test::Part<QMenu>(&list, "AutoResfreshPop1")->findChild<QAction*>("N8");
    ASSERT_NE(exportItem, nullptr);
    for (int r = 0; r < list.rows().rowCount(); ++r)
        list.grid()->setRowSelected(r, false);
    exportItem->trigger();
    EXPECT_EQ(list.informed, QStringList{"请勾选您需要导出的数据！"});
    EXPECT_FALSE(QFileInfo::exists(list.exportPath));

    list.informed.clear();
    list.grid()->setRowSelected(1, true);
    exportItem->trigger();
    EXPECT_EQ(list.informed, QStringList{"导出成功！已保存到本机电脑上：" + list.exportPath});
    QFile file(list.exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 1)
        << "captions and the ticked member: " << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].contains(list.rows().text(1, "name")));
}

// The directory opens on 在职 with the departments in use under "全部"; a department, even one
// whose name holds a quote, narrows the list; 离职 and 全部 switch the state; the select list
// is the key and the layout's fields.
TEST_F(StaffWindowsTest, ListFiltersByDepartmentAndState) {
    TFrm_Clt_StaffList& list = openList();
    EXPECT_EQ(list.windowTitle(), "员工目录");
    auto* inService = test::Part<QRadioButton>(list, "RadioButton2");
    EXPECT_EQ(inService->text(), "在职");
    EXPECT_TRUE(inService->isChecked());
    EXPECT_TRUE(inService->font().bold());
    EXPECT_EQ(test::Part<QRadioButton>(list, "RadioButton3")->text(), "离职");
    EXPECT_EQ(shownNames(), QStringList({"管理员", "张三", "王五"}));
    EXPECT_EQ(list.grid()->selectedRowCount(), 0) << "a load ticks no row";

    auto* tree = test::Part<QTreeWidget>(list, "TreeView1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "全部");
    QStringList departments;
    for (int i = 0; i < root->childCount(); ++i)
        departments << root->child(i)->text(0);
    EXPECT_EQ(departments.size(), 2);
    EXPECT_TRUE(departments.contains("O'Brien部") && departments.contains("销售部"));

    tree->setCurrentItem(list.categoryItem(2));
    reload([&] { list.FilterChanged(); });
    EXPECT_EQ(shownNames(), QStringList({"王五"}));
    tree->setCurrentItem(list.categoryItem(1));
    reload([&] { list.FilterChanged(); });
    EXPECT_EQ(shownNames(), QStringList({"张三"}));
    test::Part<QRadioButton>(list, "RadioButton3")->setChecked(true);
    reload([&] { list.FilterChanged(); });
    EXPECT_EQ(shownNames(), QStringList({"李四"}));
    test::Part<QRadioButton>(list, "RadioButton1")->setChecked(true);
    tree->setCurrentItem(root);
    reload([&] { list.FilterChanged(); });
    EXPECT_EQ(shownNames(), QStringList({"管理员", "张三", "李四", "王五"}));

    const QStringList fields = list.model().SelectFields.split(',');
    EXPECT_EQ(fields.value(0), "staffid");
    EXPECT_TRUE(fields.contains("department_name") && fields.contains("gly_flag"));
    EXPECT_FALSE(fields.contains("birthday")) << "hidden in the factory layout";

    // 删除 with nothing ticked asks, and after 是 deletes nothing and lists nothing.
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    QSignalSpy walked(&list, &MasterListWindow::rowsWalked);
    list.SpBtDeleteClick();
    ASSERT_TRUE(test::ProcessUntil([&] { return walked.count() > 0; }));
    EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？"});
    EXPECT_EQ(count("select count(*) from aa_staff"), 4);
    EXPECT_EQ(shownNames(), QStringList({"管理员", "张三", "李四", "王五"}));
}

// The layout's field names reach the statement only when the table has them.
TEST(StaffListSelectTest, LayoutFieldsCheckedAgainstTheTable) {
    MemTable layout;
    layout.addField("s_truecolname", MemTable::FieldType::Text);
    layout.addField("s_bycolname", MemTable::FieldType::Text);
    const std::pair<const char*, const char*> rows[] = {{"name", ""},
                                                        {"tablecode", "name"},
                                                        {"staffid", nullptr},
                                                        {"x;drop table aa_staff", "phone"},
                                                        {"nosuch", "NAME"}};
    for (const auto& [truecol, bycol] : rows)
        layout.appendRow({QString::fromLatin1(truecol),
                          bycol ? QVariant(QString::fromLatin1(bycol)) : QVariant()});
    const QStringList known{"staffid", "name", "tablecode", "phone"};
    EXPECT_EQ(MasterListModel::LayoutSelectList(
                  StaffListKind(), layout, [&](const QString& c) { return known.contains(c); }),
              "staffid,name,tablecode,phone");
}

// 重置密码 is for administrators only, asks first and then reports.
TEST_F(StaffWindowsTest, PasswordResetFromTheList) {
    TFrm_Clt_StaffList& list = openList();
    QStringList items;
    for (QAction* a : test::Part<QMenu>(list, "AutoResfreshPop1")->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items.last(), "重置密码");

    db::Connection(PoolDataDef).execute("update aa_staff set loginpwd='x' where staffid=2");
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QStringLiteral("0100302-0100303-0100304-0100305");
    test::StoreSessionOperator();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    list.N3Click();
    EXPECT_EQ(boxes.texts,
              QStringList({"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加管理员权限！"}));

    test::SignInAdministrator();
    test::StoreSessionOperator();
    boxes.texts.clear();
    list.grid()->setCurrentRow(1);
    QSignalSpy done(&list, &TFrm_Clt_StaffList::passwordResetDone);
    list.N3Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
    EXPECT_EQ(boxes.texts, QStringList({"是否确定重置登录密码为空？", "重置密码成功！"}));
    EXPECT_EQ(count("select count(*) from aa_staff where staffid=2 and loginpwd=''"), 1);
}

// The record page and the rights page: a new member may log in and is in charge; an edited one
// shows his stored rights in red bold marks; only an operator with the rights right sees the
// rights page and may tick 管理员标志.
TEST_F(StaffWindowsTest, RecordPagesAndRights) {
    {
        RecordOpen open;
        open.presets = {{"department_name", "销售部"}};
        TFrm_AA_StaffEdit1 w(open);
        test::ShowLoaded(w);
        EXPECT_EQ(w.windowTitle(), "员工资料");
        EXPECT_TRUE(test::Part<QCheckBox>(w, "CB_DL")->isChecked());
        EXPECT_TRUE(test::Part<QCheckBox>(w, "CB_JBR")->isChecked());
        EXPECT_FALSE(test::Part<QCheckBox>(w, "CB_GLY")->isChecked());
        EXPECT_TRUE(test::Part<QCheckBox>(w, "CB_GLY")->isEnabled());
        EXPECT_EQ(test::Part<QLineEdit>(w, "Box_Department")->text(), "销售部");
        auto* pages = test::Part<QTabWidget>(w, "PageControl1");
        ASSERT_EQ(pages->count(), 2);
        EXPECT_EQ(pages->tabText(1), "权限设置");
        StaffRightsGrid* grid = w.rightsGrid();
        EXPECT_EQ(grid->rowCount(), 42);
        EXPECT_EQ(grid->columnCount(), 10);
        EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), "反作废");
        EXPECT_EQ(grid->item(40, 1)->text(), "权限设置");
        EXPECT_FALSE(w.rightMarks().hasPendingChanges());
        EXPECT_TRUE(test::Part<QPushButton>(w, "BitBtn1")->isVisibleTo(&w));
    }
    {
        RecordOpen open;
        open.mode = RecordOpen::Mode::Edit;
        open.key = 2;
        TFrm_AA_StaffEdit1 w(open);
        test::ShowLoaded(w);
        EXPECT_FALSE(test::Part<QPushButton>(w, "BitBtn1")->isVisibleTo(&w));
        StaffRightsGrid* grid = w.rightsGrid();
        QStringList marked;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 2; c < grid->columnCount(); ++c)
                if (grid->item(r, c)->text() == "√") {
                    marked << RightCode(r + 1, c);
                    EXPECT_EQ(grid->item(r, c)->foreground().color(), QColor(Qt::red));
                    EXPECT_TRUE(grid->item(r, c)->font().bold());
                }
        EXPECT_EQ(marked, QStringList({"0100102", "0100303"}));
        grid->setCurrentCell(40, 3);
        grid->SetRowRights(true);
        EXPECT_EQ(w.rightMarks().pendingGrants().size(), 8);
        grid->SetColumnRights(false);
        EXPECT_FALSE(w.rightMarks().shown(41, 3));
        grid->SetAllRights(false);
        EXPECT_EQ(w.rightMarks().pendingRevokes(), QStringList({"0100102", "0100303"}));
    }
    EditSession().OperatorRole = QStringLiteral("其他权限");
    test::StoreSessionOperator();
    for (const char* rights : {"0100303-0100304", "0100303-0100304-0104103"}) {
        EditSession().OperatorRights = QString::fromLatin1(rights);
        test::StoreSessionOperator();
        TFrm_AA_StaffEdit1 w{RecordOpen()};
        test::ShowLoaded(w);
        const bool held = QString::fromLatin1(rights).contains("0104103");
        EXPECT_EQ(test::Part<QTabWidget>(w, "PageControl1")->count(), held ? 2 : 1) << rights;
        EXPECT_EQ(test::Part<QCheckBox>(w, "CB_GLY")->isEnabled(), held) << rights;
    }
}

// A member's rights load behind a ring of their own on the rights page, which turns until they
// are in and then is gone and still.
TEST_F(StaffWindowsTest, TheRightsRingTurnsOnTheirPageWhileTheyLoad) {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = 2;
    TFrm_AA_StaffEdit1 w(open);
    w.show();
    auto* ring = w.findChild<WaitActivityIndicator*>("AID_Right");
    ASSERT_TRUE(ring);
    EXPECT_TRUE(test::Part<QWidget>(w, "TabSheet2")->isAncestorOf(ring));
    EXPECT_FALSE(ring->isHidden());
    EXPECT_TRUE(ring->animating());
    EXPECT_EQ(ring->ringColor(), WaitBoxColor);
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    EXPECT_TRUE(test::ProcessUntil([&] { return ring->isHidden(); }));
    EXPECT_FALSE(ring->animating());
    EXPECT_EQ(w.rightMarks().shown(1, 2), true);
}

// An edited member's last change is written in maroon at the right of its row: the label's
// own pixels show the colour, whatever the palette the window inherits.
TEST_F(StaffWindowsTest, TheLastChangeStandsInMaroonAtTheRight) {
    db::Connection(PoolDataDef)
        .execute("update aa_staff set updateop='管理员',updatetime='2026-12-01 10:20:30' "
                 "where staffid=2");
    const std::unique_ptr<TFrm_AA_StaffEdit1> w = test::OpenActiveForEditing<TFrm_AA_StaffEdit1>(2);
    auto* stamp = test::Part<QLabel>(*w, "LB_UpdateLog");
    ASSERT_TRUE(stamp->isVisible());
    EXPECT_EQ(stamp->text(), "管理员最后更新于2026-12-01 10:20:30");
    EXPECT_EQ(stamp->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QImage drawn = stamp->grab().toImage();
    int maroon = 0, dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                ++dark;
            if (c.red() > 100 && c.green() < 40 && c.blue() < 40)
                ++maroon;
        }
    EXPECT_GT(maroon, 20);
    EXPECT_EQ(dark, 0) << "the stamp is drawn in black";
}

// Enter in 联系电话, the last box above the pages, goes on to 出生日期 on 基本信息 whichever page
// is in front: the page comes to the front first and the keys are in 出生日期, where the next
// Enter goes on along the page.
TEST_F(StaffWindowsTest, EnterFromTheLastBoxAbovePagesShowsTheNextBoxsPage) {
    TFrm_AA_StaffEdit1 w{RecordOpen()};
    test::ShowLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* pages = test::Part<QTabWidget>(w, "PageControl1");
    ASSERT_EQ(pages->count(), 2);
    auto* birthday = test::Part<QWidget>(w, "Edit_D1");
    for (const int front : {0, 1}) {
        SCOPED_TRACE(pages->tabText(front).toStdString());
        pages->setCurrentIndex(front);
        test::Part<QLineEdit>(w, "Edit4")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(pages->currentIndex(), 0);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == birthday || birthday->isAncestorOf(focus)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && test::Part<QWidget>(w, "Box_Sex") == focus);
    }
}

/// Counts the presses, releases and double clicks `watched` receives, by their kind's letter:
/// "p", "r" and "d".
class MouseButtonsSeen : public QObject {
public:
    explicit MouseButtonsSeen(QObject* watched) { watched->installEventFilter(this); }
    QString seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            seen += 'p';
        else if (event->type() == QEvent::MouseButtonRelease)
            seen += 'r';
        else if (event->type() == QEvent::MouseButtonDblClick)
            seen += 'd';
        return false;
    }
};

namespace {

/// The staff record of `key` opened to edit.
RecordOpen StaffToEdit(qint64 key) {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = key;
    return open;
}

/// Shows a staff record loaded, on its rights page, as the active window.
void ShowRightsPage(TFrm_AA_StaffEdit1& w) {
    test::ShowLoaded(w);
    test::Part<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

// A click on a middle operation cell of the rights turns its mark; a double click there, whose
// second press the desktop hands over as the double click, turns it twice and leaves it as it
// was; a click on another cell turns that one alone.
TEST_F(StaffWindowsTest, AClickTurnsARightsMarkAndADoubleClickLeavesItAsItWas) {
    const std::unique_ptr<TFrm_AA_StaffEdit1> record = openRightsOfZhangSan();
    TFrm_AA_StaffEdit1& w = *record;
    StaffRightsGrid* grid = w.rightsGrid();
    const auto mark = [&](int row, int column) {
        return w.rightMarks().shown(StaffRightsGrid::moduleOfRow(row),
                                    StaffRightsGrid::operationOfColumn(column));
    };
    const struct {
        const char* what;
        int row, column;
        bool doubleClick;
        const char* seen;
        bool marked; ///< after it
    } steps[] = {
        // Row 2, column 3: 0100303, which 张三 holds.
        {"a click on a held right", 2, 3, false, "pr", false},
        {"a double click on it", 2, 3, true, "prdr", false},
        {"a click on it again", 2, 3, false, "pr", true},
        {"a double click on a right not held", 20, 5, true, "prdr", false},
        {"a click on that one", 20, 5, false, "pr", true},
    };
    EXPECT_TRUE(mark(2, 3));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        grid->scrollTo(grid->model()->index(step.row, step.column));
        const QPoint at = grid->viewport()->mapTo(
            &w, grid->visualRect(grid->model()->index(step.row, step.column)).center());
        MouseButtonsSeen seen(grid->viewport());
        if (step.doubleClick)
            QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        else
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(seen.seen, QString::fromLatin1(step.seen)) << "as the desktop hands them over";
        EXPECT_EQ(mark(step.row, step.column), step.marked);
        EXPECT_EQ(grid->item(step.row, step.column)->text(), step.marked ? "√" : "");
    }
    EXPECT_TRUE(mark(0, 2)) << "0100102, a cell nobody clicked";
}

// The cell a click made current looks like any other: the window's background and the mark in
// red, not the selection's colours; inside the frame of the current cell it is, pixel for pixel,
// the cell beside it that holds the same mark, with the grid having the keys or not.
TEST_F(StaffWindowsTest, TheCurrentRightsCellLooksLikeAnyOther) {
    TFrm_AA_StaffEdit1 w(StaffToEdit(2));
    ASSERT_NO_FATAL_FAILURE(ShowRightsPage(w));
    StaffRightsGrid* grid = w.rightsGrid();
    const auto cellRect = [&](int row, int column) {
        return grid->visualRect(grid->model()->index(row, column));
    };
    // A middle row: 5, columns 4 and 5; the click marks column 4, the row command column 5.
    const QPoint at = grid->viewport()->mapTo(&w, cellRect(5, 4).center());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(grid->currentRow(), 5);
    ASSERT_EQ(grid->currentColumn(), 4);
    ASSERT_EQ(grid->item(5, 4)->text(), "√");
    grid->item(5, 5)->setText(QStringLiteral("√"));
    for (const bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "the grid has the keys" : "the keys are elsewhere");
        if (keys)
            grid->setFocus();
        else
            test::Part<QTabWidget>(w, "PageControl1")->tabBar()->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return grid->hasFocus() == keys; }));
        QApplication::processEvents();
        const QImage shown = grid->viewport()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const auto inside = [&](const QRect& cell) {
            const QRect r = cell.adjusted(3, 3, -3, -3);
            return shown.copy(QRect((r.topLeft() * ratio), (r.size() * ratio)));
        };
        const QImage current = inside(cellRect(5, 4));
        const QImage beside = inside(cellRect(5, 5));
        const QColor window = grid->palette().color(QPalette::Base);
        EXPECT_EQ(QColor(current.pixel(1, 1)), window) << "the background";
        int red = 0;
        for (int y = 0; y < current.height(); ++y)
            for (int x = 0; x < current.width(); ++x) {
                const QColor c(current.pixel(x, y));
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        EXPECT_GT(red, 0) << "the mark in red";
        EXPECT_EQ(current, beside);
    }
}

// Only a left press on an operation cell turns a mark: a right click opens the menu, and a
// press of another button, or a click on a module name, the number or a heading, turns no mark,
// neither the one pressed nor the current one.
TEST_F(StaffWindowsTest, OnlyALeftPressOnAnOperationCellTurnsAMark) {
    const std::unique_ptr<TFrm_AA_StaffEdit1> record = openRightsOfZhangSan();
    TFrm_AA_StaffEdit1& w = *record;
    StaffRightsGrid* grid = w.rightsGrid();
    grid->setFocus();
    grid->setCurrentCell(2, 3); // 0100303, held
    const auto atCell = [&](int row, int column) {
        grid->scrollTo(grid->model()->index(row, column));
        return grid->viewport()->mapTo(
            &w, grid->visualRect(grid->model()->index(row, column)).center());
    };
    const QPoint heading = grid->horizontalHeader()->mapTo(
        &w, QPoint(grid->horizontalHeader()->sectionViewportPosition(4) + 10, 5));
    const struct {
        const char* what;
        Qt::MouseButton button;
        QPoint at;
    } presses[] = {
        {"a right click on a right not held", Qt::RightButton, atCell(20, 5)},
        {"a middle click on a right not held", Qt::MiddleButton, atCell(21, 6)},
        {"a click on a module name", Qt::LeftButton, atCell(22, 1)},
        {"a click on a row number", Qt::LeftButton, atCell(23, 0)},
        {"a click on a heading", Qt::LeftButton, heading},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        QTest::mouseClick(w.windowHandle(), press.button, Qt::NoModifier, press.at);
        if (press.button == Qt::RightButton) {
            ASSERT_TRUE(test::ProcessUntil([&] { return grid->menu()->isVisible(); }));
            grid->menu()->close();
        }
        EXPECT_TRUE(w.rightMarks().pendingGrants().isEmpty());
        EXPECT_TRUE(w.rightMarks().pendingRevokes().isEmpty());
    }
}

// The menu's row and column commands act on the current cell, not on the cell the right press
// that opened the menu was over: a right press leaves the current cell where it was.
TEST_F(StaffWindowsTest, TheMenuActsOnTheCurrentCellNotTheOneUnderTheMouse) {
    const std::unique_ptr<TFrm_AA_StaffEdit1> record = openRightsOfZhangSan();
    TFrm_AA_StaffEdit1& w = *record;
    StaffRightsGrid* grid = w.rightsGrid();
    grid->setFocus();
    grid->setCurrentCell(2, 3); // 0100303, held
    const struct {
        int row, column;
        const char* command;
        QStringList grants, revokes;
    } steps[] = {
        {20,
         5,
         "N7",
         {"0100302", "0100304", "0100305", "0100306", "0100307", "0100308", "0100309"},
         {}},
        {30,
         7,
         "N11",
         {"0100302", "0100304", "0100305", "0100306", "0100307", "0100308", "0100309"},
         {"0100303"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        const QModelIndex under = grid->model()->index(step.row, step.column);
        grid->scrollTo(under);
        const QPoint at = grid->viewport()->mapTo(&w, grid->visualRect(under).center());
        QTest::mousePress(w.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_TRUE(test::ProcessUntil([&] { return grid->menu()->isVisible(); }));
        QTest::mouseRelease(w.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        EXPECT_EQ(grid->currentRow(), 2);
        EXPECT_EQ(grid->currentColumn(), 3);
        QAction* command = grid->menu()->findChild<QAction*>(QString::fromLatin1(step.command));
        ASSERT_NE(command, nullptr);
        QTest::mouseClick(grid->menu(), Qt::LeftButton, Qt::NoModifier,
                          grid->menu()->actionGeometry(command).center());
        ASSERT_TRUE(test::ProcessUntil([&] { return !grid->menu()->isVisible(); }));
        EXPECT_EQ(w.rightMarks().pendingGrants(), step.grants);
        EXPECT_EQ(w.rightMarks().pendingRevokes(), step.revokes);
    }
}

// Tab walks the rights cell by cell, along a row and on to the next, and leaves the grid past
// its last cell for the buttons and before its first for the box before it; Shift+Tab walks
// back. The cell with the keys is framed, not filled, and the grid fits its page: the number
// column as narrow as designed and no scroll bar across.
TEST_F(StaffWindowsTest, TabWalksTheRightsAndLeavesAtTheEndsAndTheCellsFitThePage) {
    const std::unique_ptr<TFrm_AA_StaffEdit1> record = openRightsOfZhangSan();
    TFrm_AA_StaffEdit1& w = *record;
    StaffRightsGrid* grid = w.rightsGrid();
    const int lastRow = grid->rowCount() - 1, lastColumn = grid->columnCount() - 1;
    const struct {
        const char* what;
        int row, column;
        bool back;
        int toRow, toColumn; ///< -1: the keys left the grid
    } steps[] = {
        {"along a middle row", 20, 4, false, 20, 5},
        {"from a row's end to the next row", 20, lastColumn, false, 21, 2},
        {"back from a row's start to the row before", 21, 2, true, 20, lastColumn},
        {"back along a row", 20, 5, true, 20, 4},
        {"past the last cell", lastRow, lastColumn, false, -1, -1},
        {"before the first cell", 0, 2, true, -1, -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        grid->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return grid->hasFocus(); }));
        grid->setCurrentCell(step.row, step.column);
        QTest::keyClick(grid, step.back ? Qt::Key_Backtab : Qt::Key_Tab,
                        step.back ? Qt::ShiftModifier : Qt::NoModifier);
        if (step.toRow < 0) {
            EXPECT_FALSE(grid->hasFocus());
            if (!step.back) {
                EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(w, "BitBtn2"));
            }
        } else {
            EXPECT_TRUE(grid->hasFocus());
            EXPECT_EQ(grid->currentRow(), step.toRow);
            EXPECT_EQ(grid->currentColumn(), step.toColumn);
        }
    }
    EXPECT_TRUE(w.rightMarks().pendingGrants().isEmpty()) << "no key turns a mark";
    EXPECT_TRUE(w.rightMarks().pendingRevokes().isEmpty());

    // 0100303, held, with the keys: framed on the window's colour, its mark red.
    grid->setFocus();
    grid->setCurrentCell(2, 3);
    QCoreApplication::processEvents();
    const QRect cell = grid->visualRect(grid->model()->index(2, 3));
    const QImage shown = grid->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(cell.left() + cell.width() / 5, cell.center().y()),
              grid->palette().color(QPalette::Base));
    EXPECT_EQ(grid->item(2, 3)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(grid->columnWidth(0), 25);
    EXPECT_EQ(grid->columnWidth(1), 160);
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    int widths = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        widths += grid->columnWidth(c);
    EXPECT_LE(widths, grid->viewport()->width());
}

// 保存新增 twice: the rights still ticked go with the second member too, each as a row of his
// own; a right unticked between the saves is his no more.
TEST_F(StaffWindowsTest, SaveAndNewKeepsTheTickedRightsForTheNextMember) {
    test::MessageBoxAnswerer boxes;
    MemTable& rows = openList().rows();
    RecordOpen open;
    open.callerRows = &rows;
    TFrm_AA_StaffEdit1 w(open);
    test::ShowLoaded(w);
    w.rightMarks().set(3, 2, true);
    w.rightMarks().set(8, 3, true);
    save(w, "赵一", "", "BitBtn1");
    EXPECT_TRUE(w.rightMarks().shown(3, 2));
    EXPECT_TRUE(w.rightMarks().shown(8, 3));
    EXPECT_EQ(w.rightMarks().pendingGrants(), QStringList({"0100302", "0100803"}));
    w.rightMarks().set(8, 3, false);
    save(w, "赵二", "", "BitBtn1");
    save(w, "赵三", "", "BitBtn1");
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(rightsOf("赵一"), QStringList({"0100302", "0100803"}));
    EXPECT_EQ(rightsOf("赵二"), QStringList({"0100302"}));
    EXPECT_EQ(rightsOf("赵三"), QStringList({"0100302"}));
    EXPECT_EQ(count("select count(distinct authoritydetailid) from xt_authoritydetail "
                    "where tablecode='0100302'"),
              3);
    EXPECT_EQ(rows.text(rows.rowCount() - 1, "name"), "赵三");
    EXPECT_EQ(rows.text(rows.rowCount() - 1, "tablecode"), "0006");
}

// A refused save keeps the rights pending; the retry sends each change once.
TEST_F(StaffWindowsTest, RefusedThenRetriedSendsEachChangeOnce) {
    test::MessageBoxAnswerer boxes;
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = 4;
    TFrm_AA_StaffEdit1 w(open);
    test::ShowLoaded(w);
    w.rightMarks().set(5, 2, true);
    w.rightMarks().set(5, 3, true);
    test::Part<QLineEdit>(w, "Edit3")->setText("S01");
    test::Part<QPushButton>(w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    EXPECT_EQ(boxes.texts, QStringList({"员工编号重复！"}));
    EXPECT_TRUE(rightsOf("王五").isEmpty());
    EXPECT_EQ(w.rightMarks().pendingGrants(), QStringList({"0100502", "0100503"}));

    test::Part<QLineEdit>(w, "Edit3")->setText("S03");
    test::Part<QPushButton>(w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(rightsOf("王五"), QStringList({"0100502", "0100503"}));
}

// Leaving the identity-card number fills a valid birth date and leaves it otherwise.
TEST_F(StaffWindowsTest, BirthDateFromTheIdentityCard) {
    TFrm_AA_StaffEdit1 w{RecordOpen()};
    test::ShowLoaded(w);
    auto* card = test::Part<QLineEdit>(w, "Edit9");
    card->setText(" 110105199003071234 ");
    w.Edit9Exit();
    EXPECT_EQ(w.ShownValues().value("birthday").toString(), "1990-03-07");
    card->setText("110105199002301234");
    w.Edit9Exit();
    EXPECT_EQ(w.ShownValues().value("birthday").toString(), "1990-03-07");
    card->clear();
    w.Edit9Exit();
    EXPECT_EQ(w.ShownValues().value("birthday").toString(), "1990-03-07");
}

// Every time the keys leave the identity-card number, typed in or only passed through, the
// birth date takes the number's; a message box over the window takes nothing.
TEST_F(StaffWindowsTest, EachLeavingOfTheIdentityCardSetsTheBirthDate) {
    TFrm_AA_StaffEdit1 w{RecordOpen()};
    test::ShowLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* card = test::Part<QLineEdit>(w, "Edit9");
    auto* birthday = test::Part<QDateEdit>(w, "Edit_D1");
    const auto enter = [] {
        QWidget* keys = QApplication::focusWidget();
        QTest::keyPress(keys, Qt::Key_Return);
        QTest::keyRelease(keys, Qt::Key_Return);
    };
    card->setFocus();
    QTest::keyClicks(card, "110105199003071234");
    enter();
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QLineEdit>(w, "Edit10"));
    EXPECT_EQ(w.ShownValues().value("birthday").toString(), "1990-03-07");

    birthday->setDate(QDate(2001, 2, 3));
    card->setFocus();
    enter();
    EXPECT_EQ(w.ShownValues().value("birthday").toString(), "1990-03-07")
        << "passed through without typing";

    birthday->setDate(QDate(2001, 2, 3));
    card->setFocus();
    QFocusEvent boxOver(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(card, &boxOver);
    EXPECT_EQ(w.ShownValues().value("birthday").toString(), "2001-02-03");
}

// 新增 opens the staff record with the selected department; the staff pick list's add-new opens
// it with the typed name and takes the saved member.
TEST_F(StaffWindowsTest, OpenersPresetTheNewMember) {
    QVector<RecordOpen> opened;
    RegisterRecordWindow(QStringLiteral("员工资料"), [&](QWidget*, const RecordOpen& open) {
        opened << open;
        return 0;
    });
    TFrm_Clt_StaffList& list = openList();
    test::Part<QTreeWidget>(list, "TreeView1")->setCurrentItem(list.categoryItem(2));
    list.SpBtAddClick();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].mode, RecordOpen::Mode::Add);
    EXPECT_EQ(opened[0].presets, (QVariantMap{{"department_name", "O'Brien部"}}));
    EXPECT_EQ(opened[0].callerRows, &list.rows());

    AddNewRequest request;
    request.window = AddNewPlan::Window::Staff;
    request.presetName = QStringLiteral("新人");
    request.appendToList = [](const MemTable&) {};
    EXPECT_TRUE(OpenAddNewWindow(request));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].presets.value("name"), "新人");
    EXPECT_TRUE(bool(opened[1].takeSaved));
    RegisterMasterDataWindows();
}

// A save that fails inside the engine shows "保存失败！", stores nothing and writes nothing into
// the caller's rows; the window stays open with the rights still pending.
TEST_F(StaffWindowsTest, AFailedSaveReachesNoCaller) {
    test::MessageBoxAnswerer boxes;
    MemTable& rows = openList().rows();
    const int shown = rows.rowCount();
    RecordOpen open;
    open.callerRows = &rows;
    TFrm_AA_StaffEdit1 w(open);
    test::ShowLoaded(w);
    w.rightMarks().set(3, 2, true);
    db::Connection(PoolDataDef).execute("alter table xt_authoritydetail rename to gone");
    save(w, "赵一", "", "BitBtn2");
    EXPECT_EQ(boxes.texts, QStringList({"保存失败！"}));
    EXPECT_EQ(rows.rowCount(), shown);
    EXPECT_EQ(count("select count(*) from aa_staff where name='赵一'"), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.rightMarks().hasPendingChanges());
    db::Connection(PoolDataDef).execute("alter table gone rename to xt_authoritydetail");
}

// Pictures for a look, run on demand:
//   masterdata_tests --gtest_also_run_disabled_tests --gtest_filter='StaffWindowsTest.DISABLED_*'
TEST_F(StaffWindowsTest, DISABLED_Pictures) {
    const QString folder = test::ShotFolder(QStringLiteral("staff"));
    TFrm_Clt_StaffList& list = openList();
    list.resize(1200, 520);
    QCoreApplication::processEvents();
    list.grab().save(folder + "/staff_list.png");

    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = 2;
    TFrm_AA_StaffEdit1 w(open);
    test::ShowLoaded(w);
    w.grab().save(folder + "/staff_record_basic.png");
    w.rightMarks().set(41, 3, true);
    w.rightsGrid()->showMarks();
    test::Part<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    w.rightsGrid()->setFocus();
    w.rightsGrid()->setCurrentCell(2, 3);
    QCoreApplication::processEvents();
    w.grab().save(folder + "/staff_record_rights.png");
}
