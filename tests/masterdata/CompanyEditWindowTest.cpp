/*
 * Drives the partner record window through its own widgets, with the product and account windows
 * joining where a rule is shared. Results are read back from the boxes on screen, the tables
 * behind PoolDataDef and the MemTable rows an opener hands in. A typical test seeds rows, fills a
 * RecordOpen, shows the window until it is loaded, clicks or types, and waits for busy() to turn
 * false before reading, because a save runs on a worker. A MessageBoxAnswerer collects the message
 * texts, so an empty list means nothing was refused. Rights and settings live in the shared
 * EditSession(), which tests change before they build the window concerned.
 */
#include "app/NameCode.h"
#include "app/ui/MessageBoxes.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "masterdata/AA_ChargeaccountEdit1.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_GoodsEdit1.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/MasterDataWindows.h"
#include "platform/db/Database.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/NumberRefusal.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace arap;

namespace {

/// An administrator, category 3 "华东" and partner 1 "甲" (DW0001).
class CompanyEditWindowTest : public test::ProgramFolderTest {
protected:
    // The base class comes first because exec needs the database it sets up. Tests that look at
    // rights or settings overwrite the administrator's session afterwards.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().OperatorId = 1;
        exec("insert into aa_companytype(companytypeid,name,parentid,tablecode) "
             "values(3,'华东',-1,'01')");
        exec("insert into aa_company(companyid,name,tablecode,companytypeid,khflag) "
             "values(1,'甲','DW0001',3,1)");
        // The key counter is replaced so that it agrees with the one partner inserted above:
        // maxkey 1 is used up, and a new partner takes a key after it.
        exec("delete from xt_tablekey where tablename='aa_company'");
        exec("insert into xt_tablekey(tablename,maxkey) values('aa_company',1)");
    }
    void exec(const QString& sql) const { db::Connection(PoolDataDef).execute(sql); }
    QVariant scalar(const QString& sql) const { return db::Connection(PoolDataDef).scalar(sql); }

    /// Partner 1 opened to edit, written back into row 0 of `rows` when given.
    static RecordOpen editing(MemTable* rows = nullptr) {
        // Static, so that the plain lambdas in the failed-load test can call it without a fixture
        // object. Key 1 serves for the product there as well.
        RecordOpen open;
        open.mode = RecordOpen::Mode::Edit;
        open.key = 1;
        // May be null, in which case there is no opener's list to write back to and row 0 has no
        // meaning.
        open.callerRows = rows;
        open.callerRow = 0;
        return open;
    }
    /// Fills name and flag and runs a save command until its worker has ended.
    static void save(MasterRecordWindow& w, const QString& name, const char* button) {
        test::Part<QLineEdit>(w, "Edit1")->setText(name);
        // A partner must be marked as customer or supplier. Without this tick the save would be
        // refused before the worker starts.
        test::Part<QCheckBox>(w, "CB_KH")->setChecked(true);
        test::Part<QPushButton>(w, button)->click();
        // A failed ASSERT returns from this helper alone, so the calling test carries on with its
        // own checks.
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    }
};

// A number past a record's box's range is refused under the box's caption, never as a "数值":
// the partner's terms and discount, the product's prices and an account's opening balance.
TEST_F(CompanyEditWindowTest, ATooLargeNumberIsRefusedUnderTheBoxsCaption) {
    // Gives the account window below a record to open: key 1 is its first constructor argument,
    // and 5 is the stored opening balance.
    exec(
        "insert into aa_chargeaccount(chargeaccountid,name,useflag,qc_amt) values(1,'基本户',0,5)");
    TFrm_AA_CompanyEdit1 partner(editing());
    test::ShowLoaded(partner);
    RecordOpen newProduct;
    newProduct.mode = RecordOpen::Mode::Add;
    TFrm_AA_GoodsEdit1 product(newProduct);
    test::ShowLoaded(product);
    TFrm_AA_ChargeaccountEdit1 account(1, nullptr, 0);
    account.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !account.busy(); }));
    // The three windows stay open together, so a refusal has to take its caption from the box
    // being typed in. Two windows even share box names such as Edit2 and Edit5 in their designs,
    // which is why a case names its window too.
    const struct {
        QWidget* window;
        const char* box;
        const char* caption;
    } cases[] = {
        {&partner, "Edit23", "应收账期"}, {&partner, "Edit24", "应付账期"},
        {&partner, "Edit25", "销售折扣"}, {&product, "Edit10", "进价"},
        {&product, "Edit5", "售价"},      {&account, "Edit2", "初始余额"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // A new answerer for each case keeps the texts of one box out of the comparison for the
        // next.
        test::MessageBoxAnswerer boxes;
        // Keyboard focus follows the active window, and with three windows shown the one under
        // test need not be the active one.
        c.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        // The whole list is compared, so a second refusal for the same number fails the test as
        // much as a missing one.
        EXPECT_EQ(test::RefusalsOfATooLargeNumber(test::Part<QWidget>(c.window, c.box), boxes),
                  QStringList{test::TooLargeNumberRefusal(QString::fromUtf8(c.caption))});
    }
}

// A discount and credit days stored with more decimals than the settings show are shown rounded
// and saved back as they were when nobody typed new ones.
TEST_F(CompanyEditWindowTest, AnUnchangedSaveKeepsTheStoredNumbers) {
    test::MessageBoxAnswerer boxes;
    // With no decimals to show, the stored discount 0.9 appears as "1". The shown text and the
    // stored value differ from the start, which is what the test needs.
    EditSession().point_ratio = 0;
    exec("update aa_company set s_disc=0.9, act_s_days=30.5 where companyid=1");
    TFrm_AA_CompanyEdit1 w(editing());
    test::ShowLoaded(w);
    auto* discount = test::Part<QDoubleSpinBox>(w, "Edit25");
    EXPECT_EQ(discount->text(), "1");
    // Makes the spin box read its own text again, as it does when it is left. If that "1" were
    // taken for typed input, the save would replace 0.9 with 1.
    discount->interpretText();
    test::Part<QPushButton>(w, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    EXPECT_EQ(boxes.texts, QStringList());
    // Both numbers are joined into one text, so "0.9|30.5" proves in one comparison that neither
    // was rounded on its way back.
    EXPECT_EQ(scalar("select s_disc||'|'||act_s_days from aa_company where companyid=1").toString(),
              "0.9|30.5");
}

// The mode is left at its default here, which opens a new record.
TEST_F(CompanyEditWindowTest, NewPartnerUnderACategoryStartsAndStaysInIt) {
    test::MessageBoxAnswerer boxes;
    RecordOpen open;
    // The category comes as a pair: the id ends up in the popup box's tag and is what gets stored,
    // the name is the text the operator sees.
    open.presets = {{"companytypeid", 3}, {"by_companytype", "华东"}};
    TFrm_AA_CompanyEdit1 w(open);
    test::ShowLoaded(w);
    auto* category = test::Part<PopupEdit>(w, "Box_Goodstype");
    EXPECT_EQ(category->text(), "华东");
    EXPECT_EQ(category->tag(), 3);
    EXPECT_FALSE(test::Part<QLabel>(w, "LB_UpdateLog")->isVisible());

    // BitBtn1 saves and clears the window for another record, while BitBtn2 saves and closes it.
    save(w, "丙", "BitBtn1");
    EXPECT_EQ(boxes.texts, QStringList());
    // The code follows the seeded DW0001, the 3 is the preset category, and the last 1 comes from
    // the CB_KH tick made in save().
    EXPECT_EQ(scalar("select tablecode||'|'||companytypeid||'|'||khflag from aa_company "
                     "where name='丙'")
                  .toString(),
              "DW0002|3|1");
    // Refilled for the next partner, still in the opener's category.
    EXPECT_EQ(test::Part<QLineEdit>(w, "Edit1")->text(), "");
    // Id and name are tested apart, because a refill that restored the text but reset the tag
    // would look right and store the next partner without its category.
    EXPECT_EQ(category->tag(), 3);
    EXPECT_EQ(category->text(), "华东");
}

// Covers the change of meaning inside one window: it opens on partner 1, but save-and-new stores a
// new partner, and later saves must add partners too.
TEST_F(CompanyEditWindowTest, SaveAndNewTwiceThenSaveAndExitLeaveTheOpenedPartnerAlone) {
    test::MessageBoxAnswerer boxes;
    MemTable list;
    // Read with the list's own source and fields, so the rows the window appends fit the same
    // columns as in the real list.
    SelectIntoMemTable(CompanyView.from, list, "companyid=1", "companyid asc", CompanyView.fields);
    TFrm_AA_CompanyEdit1 w(editing(&list));
    test::ShowLoaded(w);
    EXPECT_EQ(test::Part<QLineEdit>(w, "Edit1")->text(), "甲");
    // Edit3 holds the partner's code. Left at DW0001, the first save as a new partner would be
    // refused as a duplicate; empty, it lets the save make the next code.
    test::Part<QLineEdit>(w, "Edit3")->clear();

    save(w, "乙", "BitBtn1");
    save(w, "丙", "BitBtn1");
    // This save-and-exit comes after two new partners, so it has to insert 丁 and not update 甲, the
    // partner the window was opened with.
    save(w, "丁", "BitBtn2");
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select name||tablecode from aa_company where companyid=1").toString(),
              "甲DW0001");
    // The inner select puts the rows in key order before group_concat joins them, so the text also
    // shows the order in which the partners were stored.
    EXPECT_EQ(scalar("select group_concat(name||tablecode,',') from (select name,tablecode "
                     "from aa_company order by companyid)")
                  .toString(),
              "甲DW0001,乙DW0002,丙DW0003,丁DW0004");
    // One row read at the start plus three saves gives 4. Row 0 keeps 甲 and the last save lands in
    // row 3.
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.text(0, "name"), "甲");
    EXPECT_EQ(list.text(3, "name"), "丁");
    EXPECT_EQ(list.text(3, "tablecode"), "DW0004");
}

TEST_F(CompanyEditWindowTest, RefusedSaveKeepsTheInputAndTheCallerRows) {
    test::MessageBoxAnswerer boxes;
    MemTable list;
    SelectIntoMemTable(CompanyView.from, list, "companyid=1", "companyid asc", CompanyView.fields);
    RecordOpen open;
    open.callerRows = &list;
    TFrm_AA_CompanyEdit1 w(open);
    test::ShowLoaded(w);
    // Typed in lower case on purpose: the stored code is DW0001, and the refusal shows that the
    // comparison ignores letter case.
    test::Part<QLineEdit>(w, "Edit3")->setText("dw0001");
    save(w, "戊", "BitBtn2");
    EXPECT_EQ(boxes.texts, QStringList{"单位编号重复！"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(test::Part<QLineEdit>(w, "Edit1")->text(), "戊");
    // Still the one row read above: a refused save must not append to the opener's rows.
    EXPECT_EQ(list.rowCount(), 1);
}

// A partner or a product whose read failed is logged, leaves no wait box and no save to run
// against a record never read, and still hands the keys to the name box.
TEST_F(CompanyEditWindowTest, AFailedLoadLeavesNoWaitBoxAndNoSave) {
    // Holds functions that build the windows instead of the windows themselves, so that a window
    // is made after its category table has been renamed and its read meets the missing table.
    const struct {
        const char* window;
        const char* categories;
        std::function<std::unique_ptr<MasterRecordWindow>()> open;
    } cases[] = {
        {"company", "aa_companytype",
         [] { return std::make_unique<TFrm_AA_CompanyEdit1>(editing()); }},
        {"goods", "aa_goodstype", [] { return std::make_unique<TFrm_AA_GoodsEdit1>(editing()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Both places marked %1 take the same name, so aa_companytype becomes gone_aa_companytype
        // and the load's query on it fails.
        exec(QStringLiteral("alter table %1 rename to gone_%1").arg(c.categories));
        const std::unique_ptr<MasterRecordWindow> w = c.open();
        test::ShowLoaded(*w);
        EXPECT_FALSE(test::Part<QPushButton>(*w, "BitBtn1")->isEnabled());
        EXPECT_FALSE(test::Part<QPushButton>(*w, "BitBtn2")->isEnabled());
        // Leaving must stay possible when saving is not, or the operator would be stuck in the
        // window.
        EXPECT_TRUE(test::Part<QPushButton>(*w, "BitBtn3")->isEnabled());
        // Asks the window for its own focus widget, which gives an answer even when the window is
        // not the active one on the desktop.
        const QWidget* keys = w->focusWidget();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->objectName(), "Edit1");
        // The name alone proves too little, since a pick list inside the window has a search box
        // called Edit1 as well, standing in a window of its own.
        EXPECT_EQ(keys->window(), w.get());
        EXPECT_TRUE(test::ReadTestErrorLog().contains("A_10000"));
    }
}

TEST_F(CompanyEditWindowTest, EachSaveNeedsItsOwnRightAndNoCloseWhileItRuns) {
    test::MessageBoxAnswerer boxes;
    EditSession().OperatorRole = QStringLiteral("其他权限");
    // These rights open save-and-new but not save-and-exit, so the two buttons must come out
    // differently.
    EditSession().OperatorRights = QStringLiteral("0100502-0100503");
    test::StoreSessionOperator();
    TFrm_AA_CompanyEdit1 w(RecordOpen{});
    test::ShowLoaded(w);
    EXPECT_TRUE(test::Part<QPushButton>(w, "BitBtn1")->isEnabled());
    EXPECT_FALSE(test::Part<QPushButton>(w, "BitBtn2")->isEnabled());
    test::Part<QLineEdit>(w, "Edit1")->setText("庚");
    test::Part<QCheckBox>(w, "CB_KH")->setChecked(true);
    // Called directly because click() on a disabled button does nothing, so the command's own test
    // would not be reached.
    w.BitBtn2Click(); // the command tests its right again
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("操作被阻止！"));
    // The 1 is the seeded partner: the blocked command stored nothing.
    EXPECT_EQ(scalar("select count(*) from aa_company").toInt(), 1);

    // The command returns while its worker is still running. That leaves a moment in which busy()
    // is true and a close can be tried; waiting first would lose it.
    w.BitBtn1Click();
    EXPECT_TRUE(w.busy());
    w.close(); // refused while the save runs
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    // Exactly one row shows that the close attempted during the save neither cut it off nor ran it
    // twice.
    EXPECT_EQ(scalar("select count(*) from aa_company where name='庚'").toInt(), 1);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CompanyEditWindowTest, LeavingTheNameMakesItsMnemonicCodeOnce) {
    struct Case {
        const char* name;
        bool lower2upper;
        QString typedName;
        QString typedCode;
        QString shownName;
        QString shownCode;
    };
    // The expected codes come from MakeNameCode itself, so the cases pin down which text it is
    // given: with upper case on, "abc甲" is first turned into "ABC甲" and the code is made from
    // that.
    const QList<Case> cases{
        {"upper case on", true, "abc甲", "", "ABC甲", MakeNameCode("ABC甲")},
        {"upper case off", false, "abc甲", "", "abc甲", MakeNameCode("abc甲")},
        {"a code that is there stays", true, "乙", "X1", "乙", "X1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window is built, so the window works under this case's setting from the
        // start.
        EditSession().lower2upper = c.lower2upper;
        TFrm_AA_CompanyEdit1 w(RecordOpen{});
        test::ShowLoaded(w);
        auto* name = test::Part<QLineEdit>(w, "Edit1");
        auto* code = test::Part<QLineEdit>(w, "Edit2");
        name->setText(c.typedName);
        code->setText(c.typedCode);
        // setText does not send this signal, so it is raised by hand to stand for the operator
        // leaving the box.
        Q_EMIT name->editingFinished();
        EXPECT_EQ(name->text(), c.shownName);
        EXPECT_EQ(code->text(), c.shownCode);
    }
}

// The remark holds 255 characters: keys typed past them are dropped where they were typed, the
// text there stays whole and the caret stays where the typing left it, also in the middle.
TEST_F(CompanyEditWindowTest, TheRemarkTakesNoKeysPastItsLength) {
    TFrm_AA_CompanyEdit1 w(RecordOpen{});
    test::ShowLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* memo = test::Part<QPlainTextEdit>(w, "Memo1");
    // 254 letters "a" and one "z" make 255. The different last letter shows whether text typed in
    // the middle pushed the end of the remark out.
    const QString full = QString(254, QLatin1Char('a')) + QLatin1Char('z');
    // In the first case 253 characters leave room for two, so of "XYZ" the "XY" stays, the "Z" is
    // dropped and the caret stops at 255. In the second there is no room at all, so text and caret
    // 10 stay as they were.
    const struct {
        const char* name;
        QString before;
        int caret;
        QString typed;
        QString after;
        int caretAfter;
    } cases[] = {
        {"at the end", QString(253, QLatin1Char('a')), 253, "XYZ",
         QString(253, QLatin1Char('a')) + "XY", 255},
        {"in the middle of a full remark", full, 10, "XY", full, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo->setPlainText(c.before);
        memo->setFocus();
        // textCursor() returns a copy. Moving it has no effect on the box until setTextCursor
        // hands it back, and setPlainText above has already reset the old position.
        QTextCursor caret = memo->textCursor();
        caret.setPosition(c.caret);
        memo->setTextCursor(caret);
        QTest::keyClicks(memo, c.typed);
        EXPECT_EQ(memo->toPlainText(), c.after);
        EXPECT_EQ(memo->textCursor().position(), c.caretAfter);
    }
}

// The remark stands with its vertical scroll bar beside it, as the product's does.
TEST_F(CompanyEditWindowTest, TheRemarkShowsItsVerticalScrollBar) {
    TFrm_AA_CompanyEdit1 w(RecordOpen{});
    test::ShowLoaded(w);
    test::ExpectRemarkKeepsItsScrollBar(w);
}

// A record window closed and destroyed while its name box has the keys and a typed name: the
// box ends its editing as the window takes the keys away on its way out, and nothing of the
// window that has gone runs for it (under the sanitizers' build such a call stops the test).
TEST_F(CompanyEditWindowTest, AWindowDestroyedWithTheKeysInATypedNameRunsNothingOfItsOwn) {
    // Made on the heap so that the test can destroy it in the middle of editing, while the name
    // box still has the focus.
    auto* w = new TFrm_AA_CompanyEdit1(RecordOpen{});
    test::ShowLoaded(*w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* name = test::Part<QLineEdit>(*w, "Edit1");
    name->setFocus();
    ASSERT_TRUE(test::ProcessUntil([&] { return name->hasFocus(); }));
    QTest::keyClicks(name, QStringLiteral("abc"));
    // Posted, not sent, so the Tab is still waiting in the queue when the window is deleted. Qt
    // drops the waiting events of a destroyed object.
    QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    const QPointer<QLineEdit> box = name;
    delete w;
    // Gives anything else left in the queue its chance to run, which is when a call into the
    // destroyed window would show.
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.isNull());
}

TEST_F(CompanyEditWindowTest, CategoryTreeNestsByParentAndChoosesOrClears) {
    // 上海 is inserted before 南京 although its code 0102 is the higher one, so the order in the tree
    // has to come from the codes. Category 6 names a parent 99 that does not exist.
    exec("insert into aa_companytype(companytypeid,name,parentid,tablecode) values"
         "(4,'上海',3,'0102'),(5,'南京',3,'0101'),(6,'孤',99,'09')");
    TFrm_AA_CompanyEdit1 w(RecordOpen{});
    test::ShowLoaded(w);
    auto* tree = test::Part<QTreeWidget>(w, "TreeView1");
    // The two are 全部, which takes in categories with parent -1 such as 华东, and 孤, which stands at
    // the top because its parent is missing.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "全部");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "孤");
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* east = root->child(0);
    EXPECT_FALSE(east->isExpanded());
    ASSERT_EQ(east->childCount(), 2); // in code order
    EXPECT_EQ(east->child(0)->text(0), "南京");
    EXPECT_EQ(east->child(1)->text(0), "上海");

    // Enter takes the marked category; a double-click beside the nodes takes the marked one too,
    // 全部 none.
    QApplication::setActiveWindow(&w);
    auto* box = test::Part<PopupEdit>(w, "Box_Goodstype");
    box->showPopup();
    ASSERT_TRUE(box->isPopupVisible());
    tree->setCurrentItem(east->child(1));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(box->tag(), 4);
    EXPECT_EQ(box->text(), "上海");
    EXPECT_FALSE(box->isPopupVisible());
    // Choosing with Enter also moves the keys on to the next box, Edit5, so the operator can keep
    // typing.
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(w, "Edit5"));
    box->showPopup();
    tree->setCurrentItem(root);
    QWidget* nodes = tree->viewport();
    // Four pixels above the bottom edge of the node area, below the few nodes shown, so the
    // double-click meets no node and the marked one counts.
    const QPoint beside(10, nodes->height() - 4);
    test::DoubleClick(nodes, beside);
    // 全部 stands for no category: the tag returns to 0 and the text is emptied, undoing the choice
    // of 上海 made above.
    EXPECT_EQ(box->tag(), 0);
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->isPopupVisible());
}

TEST_F(CompanyEditWindowTest, PickListAddNewAppendsTheSavedPartnerToTheList) {
    // Makes the record windows known to the pick list's add-new, which could not open the partner
    // window otherwise.
    RegisterMasterDataWindows();
    QWidget host;
    auto* panel = new QWidget(&host);
    auto* box = new PopupEdit(&host);
    auto* frame = new TFrm_AA_TwoQuery;
    frame->PlaceOnPanel(panel);
    PickSetup setup;
    setup.popupPanel = panel;
    setup.targetEdit = box;
    setup.tableName = "aa_company";
    setup.keyFieldName = "companyid";
    frame->SetupTwoPickList(setup);
    ASSERT_TRUE(test::PickListLoaded(*frame));
    test::Part<QLineEdit>(frame, "Edit1")->setText("己");
    // Typing in the search box starts another load. The row count below is right only after that
    // one has ended.
    ASSERT_TRUE(test::PickListLoaded(*frame));
    const int before = frame->FDM_Pop.rowCount();

    // An ASSERT that fails inside the timer's function leaves just that function, so this flag
    // tells the test whether it got to its end.
    bool drove = false;
    // Queued before the add-new is started, because SpBtAddClick does not return until the partner
    // window is closed. The function runs in that window's event loop.
    QTimer::singleShot(0, [&] {
        auto* w = test::VisibleWindow<TFrm_AA_CompanyEdit1>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(test::ProcessUntil([&] { return !w->busy(); }));
        EXPECT_EQ(test::Part<QLineEdit>(w, "Edit1")->text(), "己");
        // The supplier flag this time: one of the two flags is enough for a save.
        test::Part<QCheckBox>(w, "CB_CS")->setChecked(true);
        test::Part<QPushButton>(w, "BitBtn2")->click();
        drove = true;
    });
    frame->SpBtAddClick();
    ASSERT_TRUE(drove);
    ASSERT_EQ(frame->FDM_Pop.rowCount(), before + 1);
    // Rows count from 0, so the old row count is the index of the row just appended.
    EXPECT_EQ(frame->FDM_Pop.text(before, "name"), "己");
    EXPECT_EQ(frame->FDM_Pop.text(before, "tablecode"), "DW0002");
}

/// Shows the partner record with captions the operator renamed in the list's layout, and saves
/// a picture of it (run with --gtest_also_run_disabled_tests; ARAP_SHOTS names the folder).
TEST_F(CompanyEditWindowTest, DISABLED_RecordWithRenamedCaptionsDemo) {
    const QHash<QString, QString> renamed{
        {"单位名称", "客户名称"}, {"联系电话", "手机"}, {"业务员", "跟单员"}};
    int colNo = 0;
    for (const RecordField& f : CompanyRecordKind().fields) {
        if (f.label.isEmpty())
            continue;
        // Drops the label's closing character, since the captions looked up in `renamed` carry
        // none: "单位名称：" would give "单位名称".
        const QString factory = f.label.chopped(1);
        db::Connection(PoolDataDef)
            .execute("insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,"
                     "d_colcaption,m_colcaption) values(1,'往来单位目录主项',?,1,?,?)",
                     {++colNo, factory, renamed.value(factory, factory)});
    }
    TFrm_AA_CompanyEdit1 w(editing());
    test::ShowLoaded(w);
    const QString folder = test::ShotFolder(QStringLiteral("partners"));
    EXPECT_TRUE(w.grab().save(folder + "/company_record.png"));
}

} // namespace

namespace {

// On a small screen (835 x 500, or 640 x 400 here) the partner's flags lie below what its window
// shows: a save refused for want of a flag scrolls them into sight while the refusal is read,
// and the keys stay in the box they were in.
TEST_F(CompanyEditWindowTest, TheFlagRefusalBringsTheFlagsIntoSightAndLeavesTheKeys) {
    test::MessageBoxAnswerer boxes;
    QScreen* small = test::SmallScreen();
    ASSERT_NE(small, nullptr);
    QWidget owner;
    // The owner sits on the small screen so that the partner window, opened with it as parent, is
    // fitted to that screen and not to the main one.
    owner.setGeometry(QRect(small->availableGeometry().topLeft(), QSize(300, 200)));
    owner.show();
    TFrm_AA_CompanyEdit1 w(RecordOpen{}, &owner);
    test::ShowLoaded(w);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The scroll area exists when the window is larger than its screen; without it there would be
    // nothing for this test to look at.
    auto* scroller = w.findChild<QScrollArea*>(QStringLiteral("DialogScroller"));
    ASSERT_NE(scroller, nullptr) << "the window fits the screen";
    // The window's own, not a pick list's search box of that name.
    QLineEdit* name = nullptr;
    // findChildren also goes into the pick lists' popups. Those are windows of their own, so
    // comparing window() leaves the record's name box.
    for (QLineEdit* edit : w.findChildren<QLineEdit*>(QStringLiteral("Edit1")))
        if (edit->window() == &w)
            name = edit;
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("丙"));
    name->setFocus();
    for (const char* flag : {"CB_KH", "CB_CS"})
        test::Part<QCheckBox>(w, flag)->setChecked(false);
    // Back to the top left corner, so that any later scrolling is the work of the refusal.
    scroller->verticalScrollBar()->setValue(0);
    scroller->horizontalScrollBar()->setValue(0);
    QWidget* viewport = scroller->viewport();
    const auto wholeInSight = [&](const char* part) {
        auto* box = test::Part<QWidget>(w, part);
        // The box is mapped into the viewport's coordinates and must lie inside it completely; a
        // flag that is half cut off does not count.
        return viewport->rect().contains(QRect(box->mapTo(viewport, QPoint(0, 0)), box->size()));
    };
    // If the flags were already in view, the checks after the click would pass without any
    // scrolling.
    ASSERT_FALSE(wholeInSight("CB_KH")) << "the flags show without scrolling";
    // Read while the refusal shows.
    bool shownWithTheRefusal = false;
    // Takes over from the answerer's handler, so it adds the text to the list itself. It measures
    // before it answers, which is the moment the operator would be reading the refusal.
    SetMessageHandler([&](const MessageRequest& request) {
        boxes.texts << request.text;
        shownWithTheRefusal = wholeInSight("CB_KH") && wholeInSight("CB_CS");
        return MessageAnswer::Ok;
    });
    test::Part<QPushButton>(w, "BitBtn1")->click();
    // No wait is needed after the click, because the flags are tested before a worker is started.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("客户标志和厂商标志必选其一！")});
    EXPECT_TRUE(shownWithTheRefusal);
    EXPECT_TRUE(wholeInSight("CB_KH"));
    // The scrolling must not move the focus to a flag: the name box had it before the click and
    // keeps it.
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(scalar("select count(*) from aa_company").toInt(), 1);
    // The picture is an extra for looking at by hand and is written when the variable is set; the
    // test's result does not depend on it.
    if (qEnvironmentVariableIsSet("ARAP_SHOT_FOLDER")) {
        w.grab().save(test::ShotFolder(QStringLiteral("popups")) +
                      QStringLiteral("/partner-after-the-flag-refusal.png"));
    }
}

} // namespace
