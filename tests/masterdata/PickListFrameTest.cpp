#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "app/ui/WaitBox.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/AddNewRecord.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterRecordWindow.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sqlite3.h>

using namespace arap;

namespace {

// A window in the manner of a receivable bill: a partner box whose pick fills the salesman and
// department boxes and the due date, a salesman box, a department box, and the two panels.
struct BillWindow {
    QWidget window;
    PopupEdit* Box_Company = new PopupEdit(&window);
    PopupEdit* Box_YWY = new PopupEdit(&window);
    PopupEdit* Box_Department = new PopupEdit(&window);
    QDateEdit* DateTimePicker2 = new QDateEdit(QDate(2026, 12, 16), &window);
    QDateEdit* DateTimePicker3 = new QDateEdit(QDate(2026, 12, 16), &window);
    QWidget* PL_TwoQuery = new QWidget(&window);
    QWidget* PL_OneQuery = new QWidget(&window);
    TFrm_AA_TwoQuery* Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery;
    TFrm_AA_OneQuery* Frm_AA_OneQuery1 = new TFrm_AA_OneQuery;
    int billSide = 0;

    BillWindow() {
        auto* l = new QGridLayout(&window);
        l->addWidget(new QLabel("往来单位："), 0, 0);
        l->addWidget(Box_Company, 0, 1);
        l->addWidget(new QLabel("业务员："), 1, 0);
        l->addWidget(Box_YWY, 1, 1);
        l->addWidget(new QLabel("部门："), 2, 0);
        l->addWidget(Box_Department, 2, 1);
        l->addWidget(DateTimePicker2, 3, 1);
        l->addWidget(DateTimePicker3, 4, 1);
        Frm_AA_TwoQuery1->PlaceOnPanel(PL_TwoQuery);
        Frm_AA_OneQuery1->PlaceOnPanel(PL_OneQuery);
        PL_TwoQuery->resize(300, 320);
        PL_OneQuery->resize(300, 320);
        Box_Company->setPopupControl(PL_TwoQuery);
        Box_YWY->setPopupControl(PL_TwoQuery);
        Box_Department->setPopupControl(PL_OneQuery);
        QObject::connect(Box_Company, &PopupEdit::initPopup, [this] {
            Frm_AA_TwoQuery1->SetCallerControls(0, billSide, nullptr, nullptr, Box_YWY,
                                                Box_Department, DateTimePicker2, DateTimePicker3);
            PickSetup s;
            s.popupPanel = PL_TwoQuery;
            s.targetEdit = Box_Company;
            s.tableName = "aa_company";
            s.keyFieldName = "companyid";
            s.baseFilter = billSide != 0 ? "csflag=1" : "khflag=1";
            Frm_AA_TwoQuery1->SetupTwoPickList(s);
        });
        QObject::connect(Box_YWY, &PopupEdit::initPopup, [this] {
            PickSetup s;
            s.popupPanel = PL_TwoQuery;
            s.targetEdit = Box_YWY;
            s.tableName = "aa_staff";
            s.keyFieldName = "staffid";
            s.fieldList = "staffid,tablecode,name,namecode,department_name";
            s.baseFilter = "ywy_flag=1";
            Frm_AA_TwoQuery1->SetupTwoPickList(s);
        });
        QObject::connect(Box_Department, &PopupEdit::initPopup, [this] {
            PickSetup s;
            s.popupPanel = PL_OneQuery;
            s.targetEdit = Box_Department;
            s.tableName = "aa_department";
            s.keyFieldName = "departmentid";
            Frm_AA_OneQuery1->SetupOnePickList(s);
        });
        window.resize(420, 260);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Lets the loads asked for run and show their rows.
    void settle() {
        EXPECT_TRUE(test::ProcessUntil([this] {
            return !Frm_AA_TwoQuery1->isLoadPending() && !Frm_AA_OneQuery1->isLoadPending();
        }));
        QCoreApplication::processEvents();
    }
    QStringList listed(PickListFrame* f) {
        QStringList names;
        for (int i = 0; i < f->FDM_Pop.rowCount(); ++i)
            names << f->FDM_Pop.text(i, "name");
        return names;
    }
    QString currentName(PickListFrame* f) {
        const int row = test::Part<DataGrid>(f, "cxGrid1")->currentRow();
        return row < 0 ? QString() : f->FDM_Pop.text(row, "name");
    }
};

// The SQL function pick_wait() on every connection opened while one lives: it answers 1 once the
// test lets it go (or admits the call among a number it lets through), or after ten seconds, so
// that a statement run on the GUI thread, which the test could never let go, fails the test
// rather than hanging it.
class HeldStatements {
public:
    HeldStatements() {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
        db::ConnectionDefs::releaseIdle();
    }
    ~HeldStatements() {
        letGo();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
        db::ConnectionDefs::releaseIdle();
    }
    void hold() {
        std::lock_guard lock(mutex());
        held() = true;
    }
    void letGo() {
        {
            std::lock_guard lock(mutex());
            held() = false;
            admitted() = 0;
        }
        changed().notify_all();
    }
    /// Lets the next `count` calls through while the statements are held, the waiting first.
    void admit(int count) {
        {
            std::lock_guard lock(mutex());
            admitted() += count;
        }
        changed().notify_all();
    }
    /// Calls waiting for the test now.
    static int waiting() {
        std::lock_guard lock(mutex());
        return waitingCalls();
    }
    /// Calls made since the first one lived, waiting or not.
    static int calls() {
        std::lock_guard lock(mutex());
        return allCalls();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& changed() {
        static std::condition_variable c;
        return c;
    }
    static bool& held() {
        static bool h = false;
        return h;
    }
    static int& waitingCalls() {
        static int n = 0;
        return n;
    }
    static int& allCalls() {
        static int n = 0;
        return n;
    }
    static int& admitted() {
        static int n = 0;
        return n;
    }
    static void wait(sqlite3_context* context, int, sqlite3_value**) {
        std::unique_lock lock(mutex());
        ++allCalls();
        ++waitingCalls();
        changed().wait_for(lock, std::chrono::seconds(10),
                           [] { return !held() || admitted() > 0; });
        if (held() && admitted() > 0)
            --admitted();
        --waitingCalls();
        sqlite3_result_int(context, 1);
    }
    static int install(sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_create_function_v2(db, "pick_wait", 0, SQLITE_UTF8, nullptr, &wait, nullptr,
                                   nullptr, nullptr);
        return SQLITE_OK;
    }
};

// A partner box of `w` whose list reads the customers through aa_company_held, a view whose
// statements wait while HeldStatements holds them.
PopupEdit* heldPartnerBox(BillWindow& w) {
    auto* box = new PopupEdit(&w.window);
    box->setPopupControl(w.PL_TwoQuery);
    QObject::connect(box, &PopupEdit::initPopup, [&w, box] {
        PickSetup s;
        s.popupPanel = w.PL_TwoQuery;
        s.targetEdit = box;
        s.tableName = "aa_company_held";
        s.keyFieldName = "companyid";
        s.baseFilter = "khflag=1";
        w.Frm_AA_TwoQuery1->SetupTwoPickList(s);
    });
    return box;
}

// The partner list of heldPartnerBox opened in a window of its own and loaded.
struct HeldPartnerList {
    HeldPartnerList() {
        db::Connection(PoolDataDef)
            .execute("create view aa_company_held as select * from aa_company where pick_wait()");
        box->showPopup();
        w.settle();
    }
    HeldStatements statements;
    BillWindow w;
    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    PopupEdit* box = heldPartnerBox(w);
};

class PickListFrameTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        EditSession().OperatorRole = "管理员权限";
        EditSession().OperatorRights.clear();
        test::StoreSessionOperator();
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        // Customers 甲 and 乙 (乙 with credit days 30, discount 0.95), a supplier, a disabled
        // customer, a customer whose name holds a quote.
        const char* partners =
            "insert into aa_company(companyid,name,namecode,tablecode,khflag,csflag,useflag,"
            "ywy_name,department_name,s_disc,act_s_days,act_f_days,bank_no) values "
            "(1,'甲公司','JGS','C001',1,0,0,'张三','销售部',1,-1,10,'6222'),"
            "(2,'乙公司','YGS','C002',1,0,0,'李四','二部',0.95,30,20,'6333'),"
            "(3,'丙供应商','BGYS','S001',0,1,0,'','',1,0,15,''),"
            "(4,'丁公司','DGS','C004',1,0,1,'','',1,0,0,''),"
            "(5,'O''Neil贸易','ONEIL','C005',1,0,0,'','',1,0,0,'')";
        c.execute(partners);
        for (int i = 1; i <= 35; ++i)
            c.execute("insert into aa_staff(staffid,name,namecode,tablecode,ywy_flag,useflag,"
                      "phone) values(?,?,?,?,?,0,?)",
                      {100 + i, QString("业务员%1").arg(i, 2, 10, QChar('0')),
                       QString("YWY%1").arg(i), QString("E%1").arg(i), i == 35 ? 0 : 1,
                       QString("1380000%1").arg(i, 4, 10, QChar('0'))});
        c.execute("insert into aa_department(departmentid,name,namecode,useflag) values "
                  "(1,'销售部','XSB',0),(2,'财务部','CWB',0),(3,'旧部门','JBM',1)");
        tx.commit();
    }
    void TearDown() override {
        AddNewWindowStandIn = nullptr;
        test::ProgramFolderTest::TearDown();
    }
    /// A record as a record window hands it to the list: its key and name.
    static MemTable savedRecord(const char* keyField, int key, const char* name) {
        MemTable saved;
        saved.addField(QLatin1String(keyField), MemTable::FieldType::Integer);
        saved.addField("name", MemTable::FieldType::Text);
        saved.appendRow({QVariant(key), QVariant(QString::fromUtf8(name))});
        return saved;
    }
    // Runs `action`, answering the message box it shows; returns the box's caption and text.
    static QString messageOf(const std::function<void()>& action) {
        test::MessageBoxAnswerer boxes;
        action();
        return boxes.texts.isEmpty() ? QString()
                                     : boxes.captions.constFirst() + '|' + boxes.texts.constFirst();
    }
};

} // namespace

TEST_F(PickListFrameTest, PartnerPickedByKeyboard) {
    BillWindow w;
    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    QSignalSpy terms(f, &TFrm_AA_TwoQuery::PartnerTermsPicked);
    w.Box_Company->setFocus();
    QTest::keyClick(w.Box_Company, Qt::Key_F4);
    ASSERT_TRUE(w.Box_Company->isPopupVisible());
    EXPECT_TRUE(f->isLoadPending()); // the list loads after the set-up has returned
    w.settle();
    // Customers in use only, by key; the search box has the focus.
    EXPECT_EQ(w.listed(f), (QStringList{"甲公司", "乙公司", "O'Neil贸易"}));
    EXPECT_EQ(w.currentName(f), QString("甲公司"));
    EXPECT_EQ(test::Part<QLabel>(f, "LB_Total")->text(), QString("第1/1[3]页"));
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QLineEdit>(f, "Edit1"));
    EXPECT_EQ(w.PL_TwoQuery->width(), 600);
    EXPECT_EQ(test::Part<DataGrid>(f, "cxGrid1")->columns().size(), 5);
    // The five columns share the list's width.
    QTableView* view = test::Part<DataGrid>(f, "cxGrid1")->view();
    int shown = 0;
    for (int c = 0; c < 5; ++c)
        shown += view->columnWidth(c);
    EXPECT_NEAR(shown, view->viewport()->width(), 5);
    EXPECT_GT(view->viewport()->width(), 500);

    // Arrows move the list's row, not the caret; Up stops at the first row.
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Down);
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Down);
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Down);
    EXPECT_EQ(w.currentName(f), QString("O'Neil贸易"));
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Up);
    EXPECT_EQ(w.currentName(f), QString("乙公司"));
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Return);

    EXPECT_FALSE(w.Box_Company->isPopupVisible());
    EXPECT_EQ(w.Box_Company->text(), QString("乙公司"));
    EXPECT_EQ(w.Box_Company->tag(), 2);
    EXPECT_EQ(w.Box_YWY->text(), QString("李四"));
    EXPECT_EQ(w.Box_Department->text(), QString("二部"));
    EXPECT_EQ(w.DateTimePicker3->date(), QDate(2027, 1, 15));
    ASSERT_EQ(terms.count(), 1);
    EXPECT_DOUBLE_EQ(terms.at(0).at(0).toDouble(), 0.95);
    EXPECT_EQ(terms.at(0).at(1).toInt(), 30);
    EXPECT_TRUE(w.Box_Company->hasFocus());
    EXPECT_EQ(w.Box_Company->cursorPosition(), w.Box_Company->text().size());

    // A partner with credit days -1 leaves the due date alone.
    QTest::keyClick(w.Box_Company, Qt::Key_F4);
    w.settle();
    EXPECT_EQ(f->PickedKey, 2); // the set-up takes the box's key
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(w.Box_Company->text(), QString("甲公司"));
    EXPECT_EQ(w.DateTimePicker3->date(), QDate(2027, 1, 15));
    EXPECT_EQ(terms.at(1).at(1).toInt(), -1);
}

TEST_F(PickListFrameTest, TypedSearchAndEscape) {
    BillWindow w;
    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    w.Box_Company->setText("甲公司");
    w.Box_Company->setTag(1);
    w.Box_Company->showPopup();
    w.settle();
    // A quote is a character like any other; each keystroke searches again.
    QTest::keyClicks(test::Part<QLineEdit>(f, "Edit1"), "O'N");
    w.settle();
    EXPECT_EQ(w.listed(f), QStringList{"O'Neil贸易"});
    // "%" keeps its wildcard meaning: "O'N%" still finds the partner; "O'N%无" finds nothing.
    QTest::keyClicks(test::Part<QLineEdit>(f, "Edit1"), "%");
    w.settle();
    EXPECT_EQ(w.listed(f), QStringList{"O'Neil贸易"});
    test::Part<QLineEdit>(f, "Edit1")->setText("O'N%无");
    w.settle();
    EXPECT_TRUE(w.listed(f).isEmpty());
    EXPECT_EQ(test::Part<QLabel>(f, "LB_Total")->text(), QString("第0/0[0]页"));
    EXPECT_FALSE(test::Part<QLabel>(f, "LB_Total")->isEnabled());
    // A bank account number finds its partner; a double-click empties the box and lists all.
    test::Part<QLineEdit>(f, "Edit1")->setText("6333");
    w.settle();
    EXPECT_EQ(w.listed(f), QStringList{"乙公司"});
    QTest::mouseDClick(test::Part<QLineEdit>(f, "Edit1"), Qt::LeftButton);
    w.settle();
    EXPECT_TRUE(test::Part<QLineEdit>(f, "Edit1")->text().isEmpty());
    EXPECT_EQ(w.listed(f).size(), 3);

    // Esc closes the list and leaves the box as it was.
    test::Part<QLineEdit>(f, "Edit1")->setText("乙");
    w.settle();
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Escape);
    EXPECT_FALSE(w.Box_Company->isPopupVisible());
    EXPECT_EQ(w.Box_Company->text(), QString("甲公司"));
    EXPECT_EQ(w.Box_Company->tag(), 1);

    // Opening again starts from an empty search box and page 1.
    w.Box_Company->showPopup();
    EXPECT_TRUE(test::Part<QLineEdit>(f, "Edit1")->text().isEmpty());
    w.settle();
    EXPECT_EQ(w.listed(f).size(), 3);
}

TEST_F(PickListFrameTest, StaffPickedByMouseWithPaging) {
    EditSession().PageSize = 30;
    BillWindow w;
    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    QTest::mouseClick(w.Box_YWY, Qt::LeftButton);
    ASSERT_TRUE(w.Box_YWY->isPopupVisible());
    w.settle();
    EXPECT_EQ(w.PL_TwoQuery->width(), 400);
    EXPECT_TRUE(test::Part<QToolButton>(f, "SpBtAdd")->isVisible());
    EXPECT_EQ(test::Part<QLabel>(f, "LB_Total")->text(),
              QString("第1/2[34]页")); // 业务员35 is no salesman
    EXPECT_FALSE(test::Part<QToolButton>(f, "SpBtFirst")->isEnabled());
    EXPECT_TRUE(test::Part<QToolButton>(f, "SpBtNext")->isEnabled());
    QTest::mouseClick(test::Part<QToolButton>(f, "SpBtNext"), Qt::LeftButton);
    w.settle();
    EXPECT_EQ(test::Part<QLabel>(f, "LB_Total")->text(), QString("第2/2[34]页"));
    EXPECT_EQ(w.listed(f), (QStringList{"业务员31", "业务员32", "业务员33", "业务员34"}));
    EXPECT_TRUE(test::Part<QToolButton>(f, "SpBtPrior")->isEnabled());
    EXPECT_FALSE(test::Part<QToolButton>(f, "SpBtNext")->isEnabled());
    QTest::mouseClick(test::Part<QToolButton>(f, "SpBtAll"), Qt::LeftButton);
    w.settle();
    EXPECT_EQ(test::Part<QLabel>(f, "LB_Total")->text(), QString("第1/1[34]页"));
    EXPECT_EQ(w.listed(f).size(), 34);
    for (QToolButton* b :
         {test::Part<QToolButton>(f, "SpBtFirst"), test::Part<QToolButton>(f, "SpBtPrior"),
          test::Part<QToolButton>(f, "SpBtNext"), test::Part<QToolButton>(f, "SpBtLast"),
          test::Part<QToolButton>(f, "SpBtAll")})
        EXPECT_FALSE(b->isEnabled());

    // A double-click on the third row picks that staff member.
    QTableView* view = test::Part<DataGrid>(f, "cxGrid1")->view();
    const QRect cell = view->visualRect(view->model()->index(2, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(w.Box_YWY->isPopupVisible());
    EXPECT_EQ(w.Box_YWY->text(), QString("业务员03"));
    EXPECT_EQ(w.Box_YWY->tag(), 103);

    // Enter in the list picks as well; "清空数据" empties the box.
    w.Box_YWY->showPopup();
    w.settle();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(w.Box_YWY->text(), QString("业务员02"));
    EXPECT_EQ(w.Box_YWY->tag(), 102);
    w.Box_YWY->showPopup();
    w.settle();
    QTest::mouseClick(test::Part<QToolButton>(f, "SpBtClear"), Qt::LeftButton);
    EXPECT_FALSE(w.Box_YWY->isPopupVisible());
    EXPECT_TRUE(w.Box_YWY->text().isEmpty());
    EXPECT_EQ(w.Box_YWY->tag(), 0);
}

TEST_F(PickListFrameTest, DepartmentPickedFromTheOneColumnList) {
    BillWindow w;
    TFrm_AA_OneQuery* f = w.Frm_AA_OneQuery1;
    w.Box_Department->setFixedWidth(520);
    w.Box_Department->showPopup();
    w.settle();
    EXPECT_EQ(w.PL_OneQuery->width(), 520);
    EXPECT_EQ(w.listed(f), (QStringList{"销售部", "财务部"}));
    QTest::keyClicks(test::Part<QLineEdit>(f, "Edit1"), "cw");
    w.settle();
    EXPECT_EQ(w.listed(f), QStringList{"财务部"}); // by mnemonic code, case ignored
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Enter);
    EXPECT_EQ(w.Box_Department->text(), QString("财务部"));
    EXPECT_EQ(w.Box_Department->tag(), 2);
    EXPECT_EQ(f->SetupKeyFieldName, QString("departmentid"));

    // Enter on an empty list empties the box.
    w.Box_Department->showPopup();
    w.settle();
    test::Part<QLineEdit>(f, "Edit1")->setText("无此部门");
    w.settle();
    EXPECT_TRUE(w.listed(f).isEmpty());
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Return);
    EXPECT_TRUE(w.Box_Department->text().isEmpty());
    EXPECT_EQ(w.Box_Department->tag(), 0);

    // A unit list tells the dictionary editor its kind; a department list keeps the last kind.
    PickSetup units;
    units.popupPanel = w.PL_OneQuery;
    units.targetEdit = w.Box_Department;
    units.tableName = "aa_unit";
    units.keyFieldName = "unitid";
    f->SetupOnePickList(units);
    EXPECT_EQ(f->KindCaption, QString("单位"));
    EXPECT_EQ(f->KindName, QString("计量单位"));
    EXPECT_EQ(f->SetupTableName, QString("aa_unit"));
    w.Box_Department->showPopup();
    EXPECT_EQ(f->SetupTableName, QString("aa_department"));
    EXPECT_EQ(f->KindCaption, QString("单位"));
}

TEST_F(PickListFrameTest, AddNewChecksItsRight) {
    BillWindow w;
    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    std::vector<AddNewRequest> requests;
    AddNewWindowStandIn = [&](const AddNewRequest& r) {
        requests.push_back(r);
        // The record window saves a new partner and hands it to the list.
        r.appendToList(savedRecord("companyid", 9, "戊公司"));
        return true;
    };
    EditSession().OperatorRole = "其他权限";
    EditSession().OperatorRights = "0100303-0100803";
    test::StoreSessionOperator();
    w.Box_Company->showPopup();
    w.settle();
    test::Part<QLineEdit>(f, "Edit1")->setText("戊");
    w.settle();
    const QString refusal = messageOf([&] { test::Part<QToolButton>(f, "SpBtAdd")->click(); });
    EXPECT_EQ(refusal, QString("提示|操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在"
                               "基础数据->员工资料->往来单位目录中添加【新增】权限！"));
    EXPECT_TRUE(requests.empty());

    EditSession().OperatorRights = "0100303-0100503";
    test::StoreSessionOperator();
    w.Box_Company->showPopup();
    w.settle();
    test::Part<QLineEdit>(f, "Edit1")->setText("戊");
    w.settle();
    test::Part<QToolButton>(f, "SpBtAdd")->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, AddNewPlan::Window::Company);
    EXPECT_EQ(requests[0].presetName, QString("戊"));
    EXPECT_EQ(requests[0].owner, &w.window);
    EXPECT_EQ(w.currentName(f), QString("戊公司"));
    QTest::keyClick(test::Part<QLineEdit>(f, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(w.Box_Company->text(), QString("戊公司"));
    EXPECT_EQ(w.Box_Company->tag(), 9);

    // The department list asks for the department right.
    requests.clear();
    w.Box_Department->showPopup();
    w.settle();
    EXPECT_EQ(messageOf([&] { test::Part<QToolButton>(w.Frm_AA_OneQuery1, "SpBtAdd")->click(); }),
              QString("提示|操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在"
                      "基础数据->员工资料->部门目录中添加【新增】权限！"));
    EXPECT_TRUE(requests.empty());
}

// 新增 in a list that found nothing: the record window opens centred over the window the list
// drops down from, and the saved record joins the list while the page label and the paging
// buttons keep what the load found.
TEST_F(PickListFrameTest, AddNewInAnEmptyListOpensOverItsWindowAndKeepsThePageLabel) {
    RegisterMasterDataWindows();
    // The departments of the fixture took their keys by hand: the record window's save takes
    // the next one from the key counter.
    db::Connection(PoolDataDef).execute("delete from aa_department");
    BillWindow w;
    w.window.setGeometry(QRect(QPoint(160, 120), QSize(480, 360)));
    QCoreApplication::processEvents();
    TFrm_AA_OneQuery* f = w.Frm_AA_OneQuery1;
    w.Box_Department->showPopup();
    w.settle();
    test::Part<QLineEdit>(f, "Edit1")->setText("仓储");
    ASSERT_TRUE(test::PickListLoaded(*f));
    ASSERT_EQ(f->FDM_Pop.rowCount(), 0);
    auto* pageLabel = test::Part<QLabel>(f, "LB_Total");
    EXPECT_EQ(pageLabel->text(), "第0/0[0]页");
    EXPECT_FALSE(pageLabel->isEnabled());

    test::MessageBoxAnswerer boxes;
    QRect recordWindow;
    test::UiScript script([&] {
        auto* record = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
        if (!record || record->busy())
            return false;
        recordWindow = record->frameGeometry();
        test::Part<QPushButton>(*record, "BitBtn2")->click();
        return true;
    });
    test::Part<QToolButton>(f, "SpBtAdd")->click();
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(boxes.texts, QStringList());
    const QPoint offCentre = recordWindow.center() - w.window.frameGeometry().center();
    const QRect host = w.window.frameGeometry();
    // Within a window frame's width: the record window's own frame is unknown before it shows.
    EXPECT_LE(offCentre.manhattanLength(), 8)
        << recordWindow.x() << "," << recordWindow.y() << " " << recordWindow.width() << "x"
        << recordWindow.height() << " over " << host.x() << "," << host.y() << " " << host.width()
        << "x" << host.height();

    ASSERT_EQ(w.listed(f), QStringList{"仓储"});
    EXPECT_EQ(w.currentName(f), QString("仓储"));
    EXPECT_EQ(pageLabel->text(), "第0/0[0]页");
    EXPECT_FALSE(pageLabel->isEnabled());
    for (const char* button : {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"})
        EXPECT_FALSE(test::Part<QToolButton>(f, button)->isEnabled()) << button;
}

// A name proposed from a pick list's search (the text typed there, then 新增) stands in the
// record window with the caret behind its last character and nothing selected: the next key
// continues the name rather than replacing it.
TEST_F(PickListFrameTest, AProposedNameIsContinuedByTheNextKey) {
    RegisterMasterDataWindows();
    const struct {
        const char* window;
        AddNewPlan::Window kind;
        const char* table;
        const char* searched;
    } cases[] = {
        {"部门资料", AddNewPlan::Window::Department, "aa_department", "研发部"},
        {"计量单位", AddNewPlan::Window::Dictionary, "aa_unit", "桶"},
        {"产品资料", AddNewPlan::Window::Goods, "aa_goods", "螺丝"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        BillWindow w;
        QApplication::setActiveWindow(&w.window);
        const DictionaryKind dictionary = DictionaryKindOf(c.table, QStringLiteral("unitid"));
        AddNewRequest request{.window = c.kind,
                              .owner = &w.window,
                              .presetName = QString::fromUtf8(c.searched),
                              .tableName = c.table,
                              .nameField = QStringLiteral("name"),
                              .keyField = dictionary.keyField,
                              .caption = dictionary.caption,
                              .kindName = dictionary.kindName};
        QString continued;
        test::UiScript script([&] {
            auto* record = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
            // The keys reach the record only once it is the active window and holds them: on a
            // busy desktop its activation comes after its show.
            if (!record || record->busy() || !record->isActiveWindow() ||
                !record->isAncestorOf(QApplication::focusWidget()))
                return false;
            test::TypeText(QStringLiteral("2"));
            continued = test::Part<QLineEdit>(*record, "Edit1")->text();
            record->reject();
            return true;
        });
        ASSERT_TRUE(OpenAddNewWindow(request));
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(continued, QString::fromUtf8(c.searched) + "2");
    }
}

// A record added through 新增 joins the page as its current row, and nothing is counted or
// loaded again: the page label and the paging buttons stay as the load left them, on a full
// page (which the record would overflow) as on one with room.
TEST_F(PickListFrameTest, ARecordAddedLeavesThePageLabelAndButtonsAsTheLoadLeftThem) {
    const struct {
        int pageSize;
        const char* label;
        bool nextPages; // 下一页, 尾页 and 全部
    } cases[] = {{2, "第1/1[2]页", false}, {1, "第1/2[2]页", true}, {30, "第1/1[2]页", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize);
        EditSession().PageSize = c.pageSize;
        BillWindow w;
        TFrm_AA_OneQuery* f = w.Frm_AA_OneQuery1;
        AddNewWindowStandIn = [&](const AddNewRequest& r) {
            r.appendToList(savedRecord("departmentid", 9, "仓储部"));
            return true;
        };
        w.Box_Department->showPopup();
        ASSERT_TRUE(test::PickListLoaded(*f));
        const int loaded = f->FDM_Pop.rowCount();
        auto* pageLabel = test::Part<QLabel>(f, "LB_Total");
        ASSERT_EQ(pageLabel->text(), QString::fromUtf8(c.label));
        test::Part<QToolButton>(f, "SpBtAdd")->click();
        EXPECT_EQ(f->FDM_Pop.rowCount(), loaded + 1);
        EXPECT_EQ(test::Part<DataGrid>(f, "cxGrid1")->model()->rowCount(), loaded + 1);
        EXPECT_EQ(w.currentName(f), QString("仓储部"));
        EXPECT_FALSE(f->isLoadPending());
        EXPECT_EQ(pageLabel->text(), QString::fromUtf8(c.label));
        EXPECT_TRUE(pageLabel->isEnabled());
        for (const char* button : {"SpBtNext", "SpBtLast", "SpBtAll"})
            EXPECT_EQ(test::Part<QToolButton>(f, button)->isEnabled(), c.nextPages) << button;
        for (const char* button : {"SpBtFirst", "SpBtPrior"})
            EXPECT_FALSE(test::Part<QToolButton>(f, button)->isEnabled()) << button;
    }
}

// Every command of a pick list takes the keyboard: Tab from the search box goes through 清空数据,
// the list (one stop, however many cells it shows), the page buttons that can be used, 新增 and
// 退出 and round to the search box, Shift+Tab the other way; Enter on a command runs it. On the
// two-column list of salesmen over two pages and on the one-column list of departments.
TEST_F(PickListFrameTest, EveryCommandTakesTheKeyboard) {
    EditSession().PageSize = 30;
    BillWindow w;
    std::vector<AddNewRequest> requests;
    AddNewWindowStandIn = [&](const AddNewRequest& r) {
        requests.push_back(r);
        return true;
    };
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto tab = [](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    };
    // Tabs on from where the keys are to `target`, then presses Enter there.
    const auto pressByKeys = [&](QWidget* target) {
        for (int i = 0; i < 12 && focused() != target; ++i)
            tab();
        ASSERT_EQ(focused(), target) << target->objectName().toStdString();
        QTest::keyClick(target, Qt::Key_Return);
        w.settle();
    };

    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    const auto part = [&](PickListFrame* list, const char* name) {
        return test::Part<QWidget>(list, name);
    };
    QWidget* search = part(f, "Edit1");
    QWidget* view = test::Part<DataGrid>(f, "cxGrid1")->view();
    w.Box_YWY->setText("业务员09");
    w.Box_YWY->setFocus();
    QTest::keyClick(w.Box_YWY, Qt::Key_F4);
    w.settle();
    ASSERT_TRUE(w.Box_YWY->isPopupVisible());
    ASSERT_EQ(focused(), search);
    QList<QWidget*> walk;
    for (int i = 0; i < 8; ++i) {
        tab();
        walk << focused();
    }
    EXPECT_EQ(walk, (QList<QWidget*>{part(f, "SpBtClear"), view, part(f, "SpBtNext"),
                                     part(f, "SpBtLast"), part(f, "SpBtAll"), part(f, "SpBtAdd"),
                                     part(f, "SpBtClose"), search}));
    tab(Qt::ShiftModifier);
    EXPECT_EQ(focused(), part(f, "SpBtClose"));
    tab();

    auto* pageLabel = test::Part<QLabel>(f, "LB_Total");
    const struct {
        const char* button;
        const char* page;
    } pages[] = {{"SpBtNext", "第2/2[34]页"},
                 {"SpBtFirst", "第1/2[34]页"},
                 {"SpBtLast", "第2/2[34]页"},
                 {"SpBtPrior", "第1/2[34]页"},
                 {"SpBtAll", "第1/1[34]页"}};
    for (const auto& p : pages) {
        pressByKeys(part(f, p.button));
        EXPECT_EQ(pageLabel->text(), QString::fromUtf8(p.page)) << p.button;
    }
    EXPECT_EQ(w.listed(f).size(), 34);
    pressByKeys(part(f, "SpBtAdd"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, AddNewPlan::Window::Staff);
    EXPECT_TRUE(w.Box_YWY->isPopupVisible()) << "新增 picks nothing";
    pressByKeys(part(f, "SpBtClear"));
    EXPECT_FALSE(w.Box_YWY->isPopupVisible());
    EXPECT_TRUE(w.Box_YWY->text().isEmpty());

    // The department list: two rows on one page, so no page button takes a Tab.
    TFrm_AA_OneQuery* one = w.Frm_AA_OneQuery1;
    w.Box_Department->setText("销售部");
    w.Box_Department->setFocus();
    QTest::keyClick(w.Box_Department, Qt::Key_F4);
    w.settle();
    ASSERT_EQ(focused(), part(one, "Edit1"));
    walk.clear();
    for (int i = 0; i < 5; ++i) {
        tab();
        walk << focused();
    }
    EXPECT_EQ(walk,
              (QList<QWidget*>{part(one, "SpBtClear"), test::Part<DataGrid>(one, "cxGrid1")->view(),
                               part(one, "SpBtAdd"), part(one, "SpBtClose"), part(one, "Edit1")}));
    pressByKeys(part(one, "SpBtAdd"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].window, AddNewPlan::Window::Department);
    pressByKeys(part(one, "SpBtClose"));
    EXPECT_FALSE(w.Box_Department->isPopupVisible());
    EXPECT_EQ(w.Box_Department->text(), QString("销售部"));
}

TEST_F(PickListFrameTest, OperatorListsAndProductColumns) {
    BillWindow w;
    TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
    PickSetup s;
    s.popupPanel = w.PL_TwoQuery;
    s.targetEdit = w.Box_YWY;
    s.tableName = "aa_staff";
    s.keyFieldName = "staffid";
    s.fieldList = "staffid,tablecode,name,namecode,department_name,gly_flag";
    s.baseFilter = "loginflag=1 and 9=9";
    f->SetupTwoPickList(s);
    w.settle();
    EXPECT_FALSE(test::Part<QToolButton>(f, "SpBtAdd")->isVisibleTo(f));
    EXPECT_EQ(test::Part<DataGrid>(f, "cxGrid1")->columns().back().field, QString("gly_flag"));
    EXPECT_EQ(test::Part<DataGrid>(f, "cxGrid1")->columns().back().editor,
              GridEditorKind::CheckBox);
    EXPECT_EQ(w.listed(f), QStringList{"管理员"});

    EditSession().point_price = 2;
    EditSession().comma_price = 1;
    w.billSide = 1;
    s.tableName = "aa_goods";
    s.keyFieldName = "goodsid";
    s.fieldList = "*";
    s.baseFilter.clear();
    f->SetCallerControls(0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    f->SetupTwoPickList(s);
    w.settle();
    EXPECT_TRUE(test::Part<QToolButton>(f, "SpBtAdd")->isVisibleTo(f));
    EXPECT_EQ(test::Part<DataGrid>(f, "cxGrid1")->columns().back().field, QString("pprice"));
    EXPECT_EQ(test::Part<DataGrid>(f, "cxGrid1")->columns().back().displayFormat,
              QString("#,##0.00"));
    EditSession().point_price = 0;
    EditSession().comma_price = 0;

    // Prices: a zero price is gray, another one takes the colour of prices; names stay plain.
    struct {
        const char* field;
        const char* text; // the stored value as the grid hands it to the rule
        QColor colour;
        bool bold;
    } cells[] = {{"pprice", "0", QColor(128, 128, 128), false},
                 {"pprice", "12.5", CellFontColor3, true},
                 {"lossqty", "-2", CellFontColor9, true},
                 {"t_amt", "0", QColor(128, 128, 128), false},
                 {"name", "甲", QColor(), false}};
    for (const auto& c : cells) {
        GridCellContext cell;
        cell.field = c.field;
        cell.valueText = QString::fromUtf8(c.text);
        GridCellStyle style;
        test::Part<DataGrid>(f, "cxGrid1")->cellStyleRule()(cell, style);
        EXPECT_EQ(style.textColor, c.colour) << c.field;
        EXPECT_EQ(style.bold, c.bold) << c.field;
    }
}

TEST_F(PickListFrameTest, GridModePicksGoToTheLineHooks) {
    BillWindow w;
    TFrm_AA_OneQuery* f = w.Frm_AA_OneQuery1;
    QStringList calls;
    f->LineHooks.copyToLine = [&](const MemTable& list, int row) {
        calls << "copy:" + (row < 0 ? QString() : list.text(row, "name"));
    };
    f->LineHooks.clearLineField = [&] { calls << "clear"; };
    f->LineHooks.leaveLineField = [&] { calls << "leave"; };
    PickSetup s;
    s.gridMode = 1;
    s.popupPanel = w.PL_OneQuery;
    s.tableName = "aa_department";
    s.keyFieldName = "departmentid";
    s.gridFieldName = "unit_name";
    f->SetupOnePickList(s);
    ASSERT_TRUE(test::PickListLoaded(*f));
    EXPECT_EQ(w.PL_OneQuery->width(), 400);
    test::Part<DataGrid>(f, "cxGrid1")->setCurrentRow(1);
    f->CopyPickedRow();
    f->SpBtClearClick();
    f->SpBtCloseClick();
    EXPECT_EQ(calls, (QStringList{"copy:财务部", "leave", "clear", "leave", "leave"}));
    EXPECT_EQ(f->GridFieldName, QString("unit_name"));
    EXPECT_EQ(f->PickedText, QString("财务部"));
}

// The list's search runs on a worker: while its statement is held the window goes on answering,
// the list's wait box is up and takes the keys, and the rows come once it is let go. A search
// asked for meanwhile runs after it, and only its rows are shown.
TEST_F(PickListFrameTest, TheSearchRunsOnAWorkerBehindTheListsWaitBox) {
    HeldPartnerList list;
    auto& [statements, w, f, box] = list;
    ASSERT_EQ(w.listed(f), (QStringList{"甲公司", "乙公司", "O'Neil贸易"}));
    auto* search = test::Part<QLineEdit>(f, "Edit1");

    statements.hold();
    QTest::keyClicks(search, "GS");
    // The window's thread answers a timer beside the held search, with the list's box up.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);
    ASSERT_TRUE(test::ProcessUntil([&] {
        return HeldStatements::waiting() > 0 && ticks >= 3 && WaitOverlayOf(f) &&
               WaitOverlayOf(f)->isVisible();
    }));
    EXPECT_TRUE(f->isLoadPending());
    EXPECT_EQ(w.listed(f).size(), 3) << "the rows before the search stay until its rows come";
    // The search box stays live: a key typed meanwhile is typed, and asks for a newer search.
    QTest::keyClicks(search, "x");
    EXPECT_EQ(search->text(), QString("GSx"));
    // A search the program asks for meanwhile runs after the held one.
    search->setText("乙");
    statements.letGo();
    w.settle();
    EXPECT_EQ(WaitOverlayOf(f), nullptr);
    EXPECT_EQ(w.listed(f), QStringList{"乙公司"});
    EXPECT_EQ(test::Part<QLabel>(f, "LB_Total")->text(), QString("第1/1[1]页"));
    // The keys are back in the search box, its caret after the text, and pick as before.
    EXPECT_EQ(QApplication::focusWidget(), search);
    EXPECT_FALSE(search->hasSelectedText());
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_FALSE(box->isPopupVisible());
    EXPECT_EQ(box->text(), QString("乙公司"));
}

// A search that a newer one replaced while it ran shows nothing of what it found: once its rows
// come, while the newer search still waits on its statements, the list shows the rows it had
// before either, and its page label too, and then the newer search's rows.
TEST_F(PickListFrameTest, TheRowsOfASearchANewerOneReplacedAreNeverShown) {
    HeldPartnerList list;
    auto& [statements, w, f, box] = list;
    const QStringList before{"甲公司", "乙公司", "O'Neil贸易"};
    ASSERT_EQ(w.listed(f), before);
    auto* search = test::Part<QLineEdit>(f, "Edit1");
    auto* pageLabel = test::Part<QLabel>(f, "LB_Total");
    const QString labelBefore = pageLabel->text();
    // The calls one search of "JGS" makes, run once unheld.
    int start = HeldStatements::calls();
    search->setText("JGS");
    w.settle();
    ASSERT_EQ(w.listed(f), QStringList{"甲公司"});
    const int oneSearch = HeldStatements::calls() - start;
    ASSERT_GT(oneSearch, 0);
    search->setText(QString());
    w.settle();
    ASSERT_EQ(w.listed(f), before);

    // The search of "JGS" waits on its statements; "YGS" is asked for behind it. The first is let
    // through to its end, the second held at its first calls.
    statements.hold();
    start = HeldStatements::calls();
    search->setText("JGS");
    ASSERT_TRUE(test::ProcessUntil([] { return HeldStatements::waiting() > 0; }));
    search->setText("YGS");
    statements.admit(oneSearch);
    // The second starts once the first has ended and its rows have come (the reads of one
    // search may run side by side).
    ASSERT_TRUE(test::ProcessUntil([&] {
        return HeldStatements::calls() > start + oneSearch && HeldStatements::waiting() > 0;
    }));
    EXPECT_TRUE(f->isLoadPending());
    EXPECT_EQ(w.listed(f), before) << "the rows of the search replaced are not taken";
    EXPECT_EQ(pageLabel->text(), labelBefore);
    statements.letGo();
    w.settle();
    EXPECT_EQ(w.listed(f), QStringList{"乙公司"});
    EXPECT_EQ(pageLabel->text(), QString("第1/1[1]页"));
}

// A code typed key by key while each search waits on its statement: the search box takes every
// key as typed, each key's search supersedes the running one, and the keys that act on the
// list (the arrows, Enter) wait for the latest rows and act on those.
TEST_F(PickListFrameTest, KeysTypedWhileTheSearchRunsAreTypedAndActOnTheLatestRows) {
    db::Connection(PoolDataDef)
        .execute("insert into aa_company(companyid,name,namecode,tablecode,khflag,csflag,useflag)"
                 " values (11,'目标公司','CP0500001','K11',1,0,0),"
                 "(12,'近邻公司','CP0500010','K12',1,0,0),(13,'远邻公司','CP0510001','K13',1,0,0)");
    HeldStatements statements;
    db::Connection(PoolDataDef)
        .execute("create view aa_company_held as select * from aa_company where pick_wait()");
    struct {
        const char* typed;
        QList<Qt::Key> then; // typed right after the last character, still behind the search
        QStringList rows;    // the list once the statements are let go
        const char* picked;  // the box's text after it all
        bool open;           // the list stays open
        bool clickBeside = false; // then a click beside the list, which closes it
    } cases[] = {
        {"CP0500001", {}, {"目标公司"}, "", true},
        {"CP0500001", {Qt::Key_Return}, {"目标公司"}, "目标公司", false},
        {"CP05000", {Qt::Key_Down, Qt::Key_Return}, {"目标公司", "近邻公司"}, "近邻公司", false},
        // Esc closes the list at once, as without a search running; closed by Esc or by a click
        // before its rows came, the list picks nothing.
        {"CP0500001", {Qt::Key_Escape}, {"目标公司"}, "", false},
        {"CP0500001", {Qt::Key_Return}, {"目标公司"}, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then " + std::to_string(c.then.size()) + " keys");
        BillWindow w;
        TFrm_AA_TwoQuery* f = w.Frm_AA_TwoQuery1;
        PopupEdit* box = heldPartnerBox(w);
        box->setFocus();
        box->showPopup();
        w.settle();
        auto* search = test::Part<QLineEdit>(f, "Edit1");
        ASSERT_EQ(QApplication::focusWidget(), search);

        statements.hold();
        const QString typed = QString::fromLatin1(c.typed);
        for (int i = 0; i < typed.size(); ++i) {
            const char key = c.typed[i];
            QTest::keyPress(QApplication::focusWidget(), key);
            // The search this key asks for starts (or waits for the held one) before the key
            // comes up, with the list's box up.
            ASSERT_TRUE(test::ProcessUntil([&] {
                return !f->isLoadPending() ||
                       (HeldStatements::waiting() > 0 && WaitOverlayOf(f) &&
                        WaitOverlayOf(f)->isVisible());
            }));
            QTest::keyRelease(QApplication::focusWidget(), key);
            ASSERT_EQ(search->text(), typed.left(i + 1));
            EXPECT_EQ(search->cursorPosition(), i + 1);
            EXPECT_EQ(QApplication::focusWidget(), search);
        }
        EXPECT_TRUE(f->isLoadPending());
        for (Qt::Key key : c.then) {
            QTest::keyPress(QApplication::focusWidget(), key, Qt::NoModifier);
            QTest::keyRelease(QApplication::focusWidget(), key, Qt::NoModifier);
        }
        if (!c.then.isEmpty() && c.then.constFirst() == Qt::Key_Escape) {
            EXPECT_FALSE(box->isPopupVisible()) << "Esc closes the list while its search runs";
        }
        if (c.clickBeside) {
            const QPoint beside(-5, -5);
            QTest::mousePress(w.PL_TwoQuery, Qt::LeftButton, {}, beside);
            ASSERT_FALSE(box->isPopupVisible());
            QTest::mouseRelease(&w.window, Qt::LeftButton, {},
                                w.window.mapFromGlobal(w.PL_TwoQuery->mapToGlobal(beside)));
        }
        EXPECT_EQ(box->text(), QString()) << "nothing is picked from rows not yet in";
        statements.letGo();
        w.settle();
        EXPECT_EQ(WaitOverlayOf(f), nullptr);
        EXPECT_EQ(search->text(), typed);
        EXPECT_EQ(w.listed(f), c.rows);
        EXPECT_EQ(box->isPopupVisible(), c.open);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.picked));
        if (c.open) {
            EXPECT_EQ(w.currentName(f), c.rows.constFirst());
            EXPECT_EQ(search->cursorPosition(), typed.size());
        }
        db::ConnectionDefs::releaseIdle();
    }
}
