#include "masterdata/Clt_DepartmentEdit1.h"

#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "masterdata/AddNewRecord.h"
#include "masterdata/MasterDataWindows.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace arap;

namespace {

/// Departments 1 "销售部" and 2 "Finance".
class DepartmentEditWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        db::Connection(PoolDataDef)
            .executeScript("insert into aa_department(departmentid,name,namecode,useflag) values"
                           " (1,'销售部','XSB',0),(2,'Finance','FINANCE',0);"
                           "insert into xt_tablekey(tablename,maxkey) values('aa_department',2) "
                           "on conflict(tablename) do update set maxkey=2;");
    }
    QVariant scalar(const QString& sql) const { return db::Connection(PoolDataDef).scalar(sql); }
    static RecordOpen editing(qint64 key) {
        RecordOpen open;
        open.mode = RecordOpen::Mode::Edit;
        open.key = key;
        return open;
    }
    /// A department pick list's add-new with "仓储部" typed into its search, handing each saved
    /// department to `take`.
    static AddNewRequest pickListAdd(std::function<void(const MemTable&)> take) {
        RegisterMasterDataWindows();
        AddNewRequest request;
        request.window = AddNewPlan::Window::Department;
        request.presetName = QStringLiteral("仓储部");
        request.appendToList = std::move(take);
        return request;
    }
    static void save(MasterRecordWindow& w, const QString& name, const char* button) {
        test::Part<QLineEdit>(w, "Edit1")->setText(name);
        test::Part<QPushButton>(w, button)->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    }
};

} // namespace

// A new department needs a name of its own (letter case aside).
TEST_F(DepartmentEditWindowTest, NewDepartmentNeedsAnUnusedName) {
    test::MessageBoxAnswerer boxes;
    TFrm_Clt_DepartmentEdit1 w{RecordOpen()};
    test::ShowLoaded(w);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"", "名称不能为空，请重新输入！"},
                 {"销售部", "名称重复！"},
                 {"FINANCE", "名称重复！"},
                 {"采购部", nullptr}};
    for (const auto& c : cases) {
        boxes.texts.clear();
        save(w, c.name, "BitBtn1");
        EXPECT_EQ(boxes.texts, c.message ? QStringList{c.message} : QStringList()) << c.name;
        if (c.message) {
            // The refusal names the name box, which has the keys.
            EXPECT_EQ(w.focusWidget(), test::Part<QLineEdit>(w, "Edit1")) << c.name;
        }
    }
    EXPECT_EQ(scalar("select count(*) from aa_department").toInt(), 3);
    EXPECT_EQ(scalar("select count(*) from aa_department where name='采购部'").toInt(), 1);
}

// A rename that changes only the letter case is the department's own name; another's name is
// refused; an edit that changes nothing writes nothing and closes.
TEST_F(DepartmentEditWindowTest, RenamesAndUnchangedEdits) {
    test::MessageBoxAnswerer boxes;
    {
        TFrm_Clt_DepartmentEdit1 w(editing(2));
        test::ShowLoaded(w);
        save(w, "销售部", "BitBtn2");
        EXPECT_EQ(boxes.texts, QStringList{"保存失败！名称重复！"});
        save(w, "FINANCE", "BitBtn2");
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(scalar("select name from aa_department where departmentid=2").toString(), "FINANCE");
    // Any write would now fail and say so.
    db::Connection(PoolDataDef)
        .executeScript("create trigger no_write before update on aa_department "
                       "begin select raise(abort,'写入'); end;");
    TFrm_Clt_DepartmentEdit1 w(editing(1));
    test::ShowLoaded(w);
    // Departments keep no change stamps: the last-change line stays hidden.
    EXPECT_FALSE(test::Part<QLabel>(w, "LB_UpdateLog")->isVisible());
    test::Part<QPushButton>(w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.savedAny());
}

// A pick list's add-new opens the department record with the typed text as its name and gets
// the saved department appended.
TEST_F(DepartmentEditWindowTest, PickListAddNewAppendsToTheList) {
    test::MessageBoxAnswerer boxes;
    MemTable appended;
    const AddNewRequest request =
        pickListAdd([&](const MemTable& saved) { appended = saved; });
    test::UiScript script([&] {
        auto* w = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
        if (!w || w->busy())
            return false;
        test::Part<QPushButton>(*w, "BitBtn2")->click();
        return true;
    });
    EXPECT_TRUE(OpenAddNewWindow(request));
    EXPECT_EQ(boxes.texts, QStringList());
    ASSERT_EQ(appended.rowCount(), 1);
    EXPECT_EQ(appended.text(0, "name"), "仓储部");
    EXPECT_EQ(appended.integer(0, "departmentid"), 3);
}

// Enter walks 名称, 助记码, 负责人, 单据代号 and 备注, a box of one line, and from 备注 goes to the
// first save button the operator may use, else to 取消退出: no line break is typed there.
TEST_F(DepartmentEditWindowTest, EnterWalksTheBoxesAndLeavesTheRemarkForTheFirstUsableButton) {
    const struct {
        const char* rights;
        const char* landing;
    } cases[] = {
        {"0100203-0100204", "BitBtn1"},
        {"0100204", "BitBtn2"},
        {"0100201", "BitBtn3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        EditSession().OperatorRole = QStringLiteral("其他权限");
        EditSession().OperatorRights = QString::fromLatin1(c.rights);
        TFrm_Clt_DepartmentEdit1 w{RecordOpen()};
        test::ShowLoaded(w);
        QApplication::setActiveWindow(&w);
        ASSERT_EQ(QApplication::focusWidget(), test::Part<QWidget>(w, "Edit1"));
        for (const char* next : {"Edit5", "Edit2", "Edit4", "Edit3"}) {
            test::TypeText(QStringLiteral("x"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(w, next)) << next;
        }
        auto* remark = test::Part<QLineEdit>(w, "Edit3");
        test::TypeText(QStringLiteral("第一行"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(w, c.landing));
        EXPECT_EQ(remark->text(), QStringLiteral("第一行"));
        EXPECT_FALSE(w.busy()) << "Enter only moves the keys: nothing is saved";
    }
}

// A new department's empty boxes are stored as empty texts, never as NULL, and so is a box
// emptied later.
TEST_F(DepartmentEditWindowTest, EmptyBoxesAreStoredAsEmptyTexts) {
    test::MessageBoxAnswerer boxes;
    {
        TFrm_Clt_DepartmentEdit1 w{RecordOpen()};
        test::ShowLoaded(w);
        test::Part<QLineEdit>(w, "Edit5")->setText(QString());
        save(w, QStringLiteral("研发部"), "BitBtn2");
    }
    EXPECT_EQ(boxes.texts, QStringList());
    const QString stored = QStringLiteral(
        "select count(*) from aa_department where name='研发部' and namecode is not null and "
        "controller='' and billmark='' and remark=''");
    EXPECT_EQ(scalar(stored).toInt(), 1);
    {
        TFrm_Clt_DepartmentEdit1 w(editing(3));
        test::ShowLoaded(w);
        test::Part<QLineEdit>(w, "Edit2")->setText(QStringLiteral("王"));
        save(w, QStringLiteral("研发部"), "BitBtn2");
    }
    {
        TFrm_Clt_DepartmentEdit1 w(editing(3));
        test::ShowLoaded(w);
        test::Part<QLineEdit>(w, "Edit2")->clear();
        save(w, QStringLiteral("研发部"), "BitBtn2");
    }
    EXPECT_EQ(scalar(stored).toInt(), 1);
}

// The fields stand on one panel without a tab, each label above its box and flush with it.
TEST_F(DepartmentEditWindowTest, EachLabelStandsAboveItsBoxOnAPanelWithoutATab) {
    TFrm_Clt_DepartmentEdit1 w(editing(1));
    test::ShowLoaded(w);
    EXPECT_FALSE(test::Part<QTabWidget>(w, "PageControl1")->tabBar()->isVisible());
    const struct {
        const char* box;
        const char* caption;
    } fields[] = {{"Edit1", "名称："}, {"Edit5", "助记码："}, {"Edit2", "负责人："},
                  {"Edit4", "单据代号："}, {"Edit3", "备注："}};
    int below = 0;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.box);
        auto* box = test::Part<QLineEdit>(w, f.box);
        auto* label = test::Part<QLabel>(w, (QByteArray("Label_") + f.box).constData());
        EXPECT_EQ(label->text(), QString::fromUtf8(f.caption));
        const QRect boxAt(box->mapTo(&w, QPoint(0, 0)), box->size());
        const QRect labelAt(label->mapTo(&w, QPoint(0, 0)), label->size());
        EXPECT_LE(labelAt.bottom(), boxAt.top());
        EXPECT_EQ(labelAt.left(), boxAt.left());
        EXPECT_GE(labelAt.top(), below) << "one column from top to bottom";
        below = boxAt.bottom();
    }
    auto* disabled = test::Part<QWidget>(w, "CheckBox1");
    EXPECT_GE(disabled->mapTo(&w, QPoint(0, 0)).y(), below);
}

// The pick list's typed text names the first new department only, its mnemonic code left empty
// until the name box is left: after 保存新增 the window is empty, and the next department
// starts with an empty name.
TEST_F(DepartmentEditWindowTest, ThePresetNameStartsTheFirstNewDepartmentOnly) {
    test::MessageBoxAnswerer boxes;
    QStringList appended;
    const AddNewRequest request =
        pickListAdd([&](const MemTable& saved) { appended << saved.text(0, "name"); });
    QStringList shown;
    test::UiScript script([&] {
        auto* w = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
        if (!w || w->busy() || shown.size() != appended.size())
            return false;
        auto* name = test::Part<QLineEdit>(*w, "Edit1");
        shown << name->text() + '|' + test::Part<QLineEdit>(*w, "Edit5")->text();
        if (shown.size() == 1) {
            test::Part<QPushButton>(*w, "BitBtn1")->click();
            return false;
        }
        name->setText(QStringLiteral("物流部"));
        test::Part<QPushButton>(*w, "BitBtn2")->click();
        return true;
    });
    EXPECT_TRUE(OpenAddNewWindow(request));
    EXPECT_EQ(boxes.texts, QStringList());
    // The mnemonic code waits for the name box to be left.
    EXPECT_EQ(shown, QStringList({"仓储部|", "|"}));
    EXPECT_EQ(appended, QStringList({"仓储部", "物流部"}));
}

// A failed insert is logged under "A_10001", a failed change under "A_10002"; the window says
// "保存失败！" and stays open with what was typed, and nothing is stored.
TEST_F(DepartmentEditWindowTest, FailedSavesAreLoggedUnderTheirOwnCodes) {
    test::MessageBoxAnswerer boxes;
    db::Connection(PoolDataDef)
        .executeScript("create trigger no_insert before insert on aa_department "
                       "begin select raise(abort,'不可写入'); end;"
                       "create trigger no_update before update on aa_department "
                       "begin select raise(abort,'不可写入'); end;");
    const struct {
        RecordOpen open;
        const char* code;
    } cases[] = {{RecordOpen(), "[A_10001]"}, {editing(2), "[A_10002]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int logged = int(test::ErrorLogLines().size());
        boxes.texts.clear();
        TFrm_Clt_DepartmentEdit1 w(c.open);
        test::ShowLoaded(w);
        save(w, QStringLiteral("研发部"), "BitBtn2");
        EXPECT_EQ(boxes.texts, QStringList{"保存失败！"});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(test::Part<QLineEdit>(w, "Edit1")->text(), QStringLiteral("研发部"));
        const QStringList lines = test::ErrorLogLines().mid(logged);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QString::fromLatin1(c.code))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("不可写入"))) << lines[0].toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from aa_department where name='研发部'").toInt(), 0);
    EXPECT_EQ(scalar("select maxkey from xt_tablekey where tablename='aa_department'").toInt(), 2);
}


// Leaving 名称 fills an empty 助记码 from the name, also a name the operator did not type there
// (a pick list's text), and never replaces a code that is there, typed or made; leaving an
// emptied 助记码 fills it again, but not from an empty name.
TEST_F(DepartmentEditWindowTest, LeavingTheNameOrTheCodeFillsAnEmptyCode) {
    RecordOpen open;
    open.presets.insert(QStringLiteral("name"), QStringLiteral("财务部"));
    TFrm_Clt_DepartmentEdit1 w(open);
    test::ShowLoaded(w);
    QApplication::setActiveWindow(&w);
    auto* name = test::Part<QLineEdit>(w, "Edit1");
    auto* code = test::Part<QLineEdit>(w, "Edit5");
    ASSERT_EQ(QApplication::focusWidget(), name);
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    const auto backTab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    };
    const auto emptyBox = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    };
    tab();
    EXPECT_EQ(code->text(), QStringLiteral("CWB")) << "the preset name, left untouched";
    emptyBox();
    test::TypeText(QStringLiteral("CW"));
    backTab();
    emptyBox();
    test::TypeText(QStringLiteral("销售部"));
    tab();
    EXPECT_EQ(code->text(), QStringLiteral("CW")) << "a code that is there stays";
    emptyBox();
    tab();
    EXPECT_EQ(code->text(), QStringLiteral("XSB"));
    backTab();
    backTab();
    emptyBox();
    tab();
    emptyBox();
    tab();
    EXPECT_EQ(code->text(), QString()) << "nothing from an empty name";
}

// Opened to edit, 保存新增 stores the boxes as a new department (the unchanged name is taken by
// the department itself), appends it to the opener's rows and clears the window; the edited
// department stays as it was.
TEST_F(DepartmentEditWindowTest, SaveAndNewInAnEditedDepartmentAddsAnother) {
    test::MessageBoxAnswerer boxes;
    MemTable rows;
    SelectIntoMemTable(QStringLiteral("aa_department"), rows, QString(),
                       QStringLiteral("departmentid asc"), QStringLiteral("*"));
    RecordOpen open = editing(1);
    open.callerRows = &rows;
    open.callerRow = 0;
    TFrm_Clt_DepartmentEdit1 w(open);
    test::ShowLoaded(w);
    save(w, QStringLiteral("销售部"), "BitBtn1");
    EXPECT_EQ(boxes.texts, QStringList{"名称重复！"});
    test::Part<QLineEdit>(w, "Edit3")->setText(QStringLiteral("二部"));
    save(w, QStringLiteral("销售二部"), "BitBtn1");
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(w.isVisible());
    for (const char* box : {"Edit1", "Edit5", "Edit2", "Edit4", "Edit3"})
        EXPECT_EQ(test::Part<QLineEdit>(w, box)->text(), QString()) << box;
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(0, "name"), QStringLiteral("销售部"));
    EXPECT_EQ(rows.text(2, "name"), QStringLiteral("销售二部"));
    EXPECT_EQ(rows.integer(2, "departmentid"), 3);
    EXPECT_EQ(rows.text(2, "namecode"), QStringLiteral("XSB"));
    EXPECT_EQ(scalar("select name||'/'||coalesce(remark,'') from aa_department where departmentid=1").toString(),
              QStringLiteral("销售部/"));
    EXPECT_EQ(scalar("select remark from aa_department where departmentid=3").toString(),
              QStringLiteral("二部"));
}
