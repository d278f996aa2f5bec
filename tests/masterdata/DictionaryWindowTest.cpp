#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_BaseList.h"
#include "masterdata/AA_ChargeaccountEdit1.h"

#include "app/NameCode.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/WindowRegistry.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/SystemSettings.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListWindow.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/FailureListReader.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TreeKeys.h"
#include "tests/support/ColumnsFillView.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace arap;

namespace {

/// Units 千克, kg (the default), 箱 (disabled) and Kg (stored before names were tested), five
/// remarks in four lists, three settlement methods (现金 the default), two accounts.
class DictionaryWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        RegisterMasterDataWindows();
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_unit(unitid,name,namecode,defaultflag,useflag) values"
                " (1,'千克','QK',0,0),(2,'kg','KG',1,0),(3,'箱','X',0,1),(4,'Kg','KG2',0,0);"
                "insert into aa_remark(remarkid,name,namecode,typeflag,defaultflag,useflag) values"
                " (1,'按时付款','ASFK',11,0,0),(2,'预收','YS',1,0,0),(3,'月结','YJ',2,0,0),"
                " (4,'现结','XJ',2,0,0),(5,'预付','YF',3,0,0);"
                "insert into aa_chargetype(chargetypeid,name,namecode,defaultflag,useflag) values"
                " (1,'现金','XJ',1,0),(2,'转账','ZZ',0,0),(3,'pos','POS',0,0);"
                "insert into aa_chargeaccount(chargeaccountid,name,namecode,defaultflag,useflag,"
                "qc_amt) values (1,'基本户','JBH',1,0,100),(2,'零用','LY',0,0,0);"
                "insert into xt_tablekey(tablename,maxkey) values ('aa_unit',4),('aa_remark',5),"
                "('aa_chargetype',3),('aa_chargeaccount',2)"
                " on conflict(tablename) do update set maxkey=excluded.maxkey;");
    }
    static QVariant scalar(const QString& sql) { return db::Connection(PoolDataDef).scalar(sql); }
    static RecordOpen opening(qint64 key) {
        RecordOpen open;
        open.mode = key > 0 ? RecordOpen::Mode::Edit : RecordOpen::Mode::Add;
        open.key = key;
        return open;
    }
    static void click(MasterRecordWindow& w, const char* button) {
        test::Part<QPushButton>(w, button)->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    }
    /// Shows the dictionary window and waits for its list.
    static void showLoaded(TFrm_AA_BaseList& w) {
        QSignalSpy loaded(w.list(), &MasterListWindow::listLoaded);
        w.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    }
    static void choose(TFrm_AA_BaseList& w, const char* caption) {
        auto* tree = test::Part<QTreeWidget>(w, "TreeView1");
        const auto found = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QSignalSpy loaded(w.list(), &MasterListWindow::listLoaded);
        tree->setCurrentItem(found[0]);
        w.TreeView1Click();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    }
    static QStringList names(TFrm_AA_BaseList& w) {
        QStringList shown;
        for (int r = 0; r < w.list()->rows().rowCount(); ++r)
            shown << w.list()->rows().text(r, "name");
        return shown;
    }
};

} // namespace

// New entries, and edits of the name, the code or a flag alone, in several dictionaries.
TEST_F(DictionaryWindowTest, EntryEditorSavesAndRefuses) {
    const struct {
        const char* kind;
        int key;
        const char* name;
        const char* code;
        int defaultFlag;
        const char* message;
        const char* check;
        QVariant expected;
    } cases[] = {
        // The name is unique within its list only.
        {"收票说明", 0, "按时付款", nullptr, -1, "说明重复！",
         "select count(*) from aa_remark where name='按时付款'", 1},
        {"收票说明", 0, "预收", nullptr, -1, nullptr,
         "select typeflag from aa_remark where remarkid=6 and name='预收'", 11},
        {"计量单位", 0, "箱", nullptr, -1, "单位重复！",
         "select count(*) from aa_unit where name='箱'", 1},
        {"计量单位", 0, "KG", nullptr, -1, "单位重复！", "select count(*) from aa_unit", 4},
        {"计量单位", 0, "", nullptr, -1, "单位不能为空，请重新输入！",
         "select count(*) from aa_unit", 4},
        // The code alone, though another unit carries the name in another letter case.
        {"计量单位", 4, nullptr, "KGX", -1, nullptr,
         "select name||namecode||defaultflag from aa_unit where unitid=4", "KgKGX0"},
        // A second default entry: the first keeps its flag.
        {"计量单位", 1, nullptr, nullptr, 1, nullptr,
         "select group_concat(unitid) from (select unitid from aa_unit where defaultflag=1 "
         "order by unitid)",
         "1,2"},
        {"结算方式", 3, "POS", nullptr, -1, nullptr,
         "select name from aa_chargetype where chargetypeid=3", "POS"},
        {"收款备注", 3, "现结", nullptr, -1, "保存失败！名称重复！",
         "select name from aa_remark where remarkid=3", "月结"},
        {"收款备注", 3, "预付", nullptr, -1, nullptr,
         "select name||typeflag from aa_remark where remarkid=3", "预付2"},
    };
    test::MessageBoxAnswerer boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + (c.name ? c.name : "") + (c.code ? c.code : ""));
        boxes.texts.clear();
        TFrm_AA_BaseEdit1 w(*DictionaryKindNamed(QString::fromUtf8(c.kind)), opening(c.key));
        test::ShowLoaded(w);
        if (c.name)
            test::Part<QLineEdit>(w, "Edit1")->setText(QString::fromUtf8(c.name));
        if (c.code)
            test::Part<QLineEdit>(w, "Edit2")->setText(QString::fromUtf8(c.code));
        if (c.defaultFlag >= 0)
            test::Part<QCheckBox>(w, "CheckBox2")->setChecked(c.defaultFlag == 1);
        click(w, "BitBtn2");
        EXPECT_EQ(boxes.texts,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(w.result(), c.message ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(scalar(QString::fromUtf8(c.check)).toString(), c.expected.toString());
    }
}

// An unchanged entry writes nothing and closes; one deleted meanwhile is refused; after 保存新增
// an edit window adds, and a later 保存退出 leaves the opened entry alone.
TEST_F(DictionaryWindowTest, UnchangedVanishedAndSaveAndAdd) {
    test::MessageBoxAnswerer boxes;
    const DictionaryKindRow& units = *DictionaryKindNamed("计量单位");
    {
        TFrm_AA_BaseEdit1 w(units, opening(2));
        test::ShowLoaded(w);
        EXPECT_EQ(w.windowTitle(), "单位");
        test::Part<QLineEdit>(w, "Edit1")->setText("吨");
        click(w, "BitBtn1");
        test::Part<QLineEdit>(w, "Edit1")->setText("斤");
        click(w, "BitBtn2");
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(scalar("select group_concat(name,',') from (select name from aa_unit where unitid "
                     "in (2,5,6) order by unitid)")
                  .toString(),
              "kg,吨,斤");
    {
        TFrm_AA_BaseEdit1 w(units, opening(1));
        test::ShowLoaded(w);
        db::Connection(PoolDataDef).execute("delete from aa_unit where unitid=1");
        test::Part<QLineEdit>(w, "Edit1")->setText("公斤");
        click(w, "BitBtn2");
        EXPECT_EQ(boxes.texts,
                  QStringList{"保存失败！该资料已被其他操作员删除，请关闭后重新打开！"});
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    // Any write would now fail and say so.
    db::Connection(PoolDataDef)
        .executeScript("create trigger no_write before update on aa_unit "
                       "begin select raise(abort,'写入'); end;");
    TFrm_AA_BaseEdit1 w(units, opening(4));
    test::ShowLoaded(w);
    click(w, "BitBtn2");
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.savedAny());
}

// A new entry whose mnemonic code was left empty stores the empty text, not NULL, as its code.
TEST_F(DictionaryWindowTest, AnEmptyCodeIsStoredAsTheEmptyText) {
    test::MessageBoxAnswerer boxes;
    {
        TFrm_AA_BaseEdit1 w(*DictionaryKindNamed("计量单位"), opening(0));
        test::ShowLoaded(w);
        test::Part<QLineEdit>(w, "Edit1")->setText("桶");
        test::Part<QLineEdit>(w, "Edit2")->clear();
        click(w, "BitBtn2");
    }
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(scalar("select count(*) from aa_unit where name='桶' and namecode=''").toInt(), 1);
}

// Enter moves from the name to the code and on to the first save the operator may use.
TEST_F(DictionaryWindowTest, EnterMovesToTheFirstUsableButton) {
    const struct {
        const char* rights;
        const char* target;
    } cases[] = {{"0100103-0100104", "BitBtn1"}, {"0100104", "BitBtn2"}, {"", "BitBtn3"}};
    EditSession().OperatorRole = "其他权限";
    test::StoreSessionOperator();
    for (const auto& c : cases) {
        EditSession().OperatorRights = c.rights;
        test::StoreSessionOperator();
        TFrm_AA_BaseEdit1 w(*DictionaryKindNamed("应收备注"), opening(0));
        test::ShowLoaded(w);
        QApplication::setActiveWindow(&w);
        auto* name = test::Part<QLineEdit>(w, "Edit1");
        EXPECT_EQ(name->maxLength(), 255);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), test::Part<QLineEdit>(w, "Edit2")) << c.rights;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), test::Part<QPushButton>(w, c.target)) << c.rights;
    }
}

// Each dictionary's columns share the grid's width, however wide the window is made.
TEST_F(DictionaryWindowTest, TheColumnsShareTheGridsWidth) {
    TFrm_AA_BaseList w;
    w.resize(1400, 600);
    showLoaded(w);
    test::ExpectColumnsFillTheView(w, w.list()->grid()->view(), {1400, 1000});
    choose(w, "结算账户"); // another dictionary, other columns
    test::ExpectColumnsFillTheView(w, w.list()->grid()->view(), {1200});
}

// The list: entries in the dictionary's order, nothing ticked after a load, the opening balance
// only for settlement accounts and only for administrators, 删除 without ticks asks and, on 是,
// deletes nothing.
TEST_F(DictionaryWindowTest, ListShowsEachDictionary) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    TFrm_AA_BaseList w;
    showLoaded(w);
    EXPECT_EQ(w.kind().KindCaption, "计量单位");
    EXPECT_EQ(test::Part<QTreeWidget>(w, "TreeView1")->currentItem()->text(0), "计量单位");
    EXPECT_EQ(names(w), (QStringList{"箱", "Kg", "千克", "kg"}));
    EXPECT_EQ(w.list()->grid()->selectedRowCount(), 0);
    EXPECT_FALSE(w.list()->grid()->footerShown());
    auto* balance = test::Part<QMenu>(w, "AutoResfreshPop1")->findChild<QAction*>("N2");
    ASSERT_TRUE(balance);
    EXPECT_FALSE(balance->isVisible());
    choose(w, "收款备注");
    EXPECT_EQ(names(w), (QStringList{"现结", "月结"}));
    choose(w, "结算账户");
    EXPECT_TRUE(balance->isVisible());
    EXPECT_EQ(names(w), (QStringList{"零用", "基本户"}));

    // Nothing ticked: the question, and after 是 the walk deletes nothing and lists nothing.
    {
        QSignalSpy walked(w.list(), &MasterListWindow::rowsWalked);
        test::Part<QToolButton>(w, "SpBtDelete")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return walked.count() > 0; }));
        EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？"});
        EXPECT_EQ(names(w), (QStringList{"零用", "基本户"}));
        EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from aa_chargeaccount").toInt(),
                  2);
        boxes.texts.clear();
    }

    w.list()->grid()->setCurrentRow(1);
    EditSession().OperatorRole = "其他权限";
    EditSession().OperatorRights = "0100102-0100103-0100104-0100105-0100106";
    test::StoreSessionOperator();
    w.N2Click();
    EXPECT_EQ(boxes.texts,
              QStringList{"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员"
                          "在基础数据->员工目录->员工资料中勾选管理员标志！"});
    test::SignInAdministrator();
    test::StoreSessionOperator();
    // The balance edit keeps as many decimals as amounts have.
    EditSession().point_amt = 2;
    // A balance typed beyond the largest amount is refused by the save that reads it while the
    // box still has the keys, and nothing is stored, neither it nor a prefix of it.
    QString shownName;
    bool refusedFirst = false;
    QVariant storedAfterRefusal;
    test::UiScript script([&] {
        auto* edit = dynamic_cast<TFrm_AA_ChargeaccountEdit1*>(QApplication::activeModalWidget());
        if (!edit || edit->busy())
            return false;
        shownName = test::Part<QLineEdit>(edit, "Edit1")->text();
        auto* balance = test::Part<NumberEdit>(edit, "Edit2");
        if (!refusedFirst) {
            refusedFirst = true;
            balance->setFocus();
            balance->selectAll();
            QTest::keyClicks(balance, QStringLiteral("20000000000000"));
            test::Part<QPushButton>(edit, "BitBtn2")->click();
            storedAfterRefusal = scalar("select qc_amt from aa_chargeaccount where "
                                        "chargeaccountid=1");
            return false;
        }
        balance->setValue(250.75);
        test::Part<QPushButton>(edit, "BitBtn2")->click();
        return true;
    });
    const QVariant before = scalar("select qc_amt from aa_chargeaccount where chargeaccountid=1");
    w.N2Click();
    EXPECT_EQ(shownName, "基本户");
    EXPECT_EQ(storedAfterRefusal, before);
    EXPECT_EQ(w.list()->rows().value(1, "qc_amt").toDouble(), 250.75);
    EXPECT_EQ(scalar("select qc_amt from aa_chargeaccount where chargeaccountid=1").toDouble(),
              250.75);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts.back().endsWith(QStringLiteral("“20000000000000”超出允许的数值范围！")))
        << qPrintable(boxes.texts.back());

    choose(w, "发票类别");
    EXPECT_FALSE(balance->isVisible());
    EXPECT_TRUE(names(w).isEmpty());
}

// The commands stand in one bar across the top of the window, over the list of kinds as over
// the entries, at its least size too, and they act on the entries listed.
TEST_F(DictionaryWindowTest, TheCommandBarStandsOverTheKindsAndTheEntries) {
    test::MessageBoxAnswerer boxes;
    TFrm_AA_BaseList w;
    showLoaded(w);
    for (const QSize size : {QSize(664, 687), w.minimumSizeHint()}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QCoreApplication::processEvents();
        auto* bar = test::Part<QWidget>(w, "Panel2");
        const QRect barArea(bar->mapTo(&w, QPoint()), bar->size());
        EXPECT_EQ(barArea.top(), 0);
        EXPECT_EQ(barArea.left(), 0);
        EXPECT_EQ(barArea.width(), w.width());
        EXPECT_EQ(barArea.height(), 60);
        for (const char* below : {"TreeView1", "cxGrid1"})
            EXPECT_GE(test::Part<QWidget>(w, below)->mapTo(&w, QPoint()).y(), barArea.bottom())
                << below;
        const QRect tree(test::Part<QWidget>(w, "TreeView1")->mapTo(&w, QPoint()),
                         test::Part<QWidget>(w, "TreeView1")->size());
        EXPECT_LT(test::Part<QToolButton>(w, "SpBtAdd")->mapTo(&w, QPoint()).x(), tree.right());
        auto* close = test::Part<QToolButton>(w, "SpBtClose");
        EXPECT_GT(close->mapTo(&w, QPoint()).x(), w.width() / 2);
    }
    // 修改 opens the entry the list stands on.
    QString opened;
    test::UiScript script([&] {
        auto* edit = dynamic_cast<TFrm_AA_BaseEdit1*>(QApplication::activeModalWidget());
        if (!edit || edit->busy())
            return false;
        opened = test::Part<QLineEdit>(edit, "Edit1")->text();
        test::Part<QPushButton>(edit, "BitBtn3")->click();
        return true;
    });
    w.list()->grid()->setCurrentRow(2);
    test::Part<QToolButton>(w, "SpBtEdit")->click();
    EXPECT_EQ(opened, "千克");
    EXPECT_EQ(boxes.texts, QStringList());
}

// 保存退出 of an entry left as it was writes nothing and puts the entry as stored into the list's
// row: a change another program made since the list was read shows there.
TEST_F(DictionaryWindowTest, AnUnchangedEntryPutsItsStoredValuesIntoTheList) {
    test::MessageBoxAnswerer boxes;
    TFrm_AA_BaseList w;
    showLoaded(w);
    ASSERT_EQ(names(w).indexOf("千克"), 2);
    db::Connection(PoolDataDef).execute("update aa_unit set namecode='QKG' where unitid=1");
    const QVariant version = scalar("select rowver from aa_unit where unitid=1");
    test::UiScript script([&] {
        auto* edit = dynamic_cast<TFrm_AA_BaseEdit1*>(QApplication::activeModalWidget());
        if (!edit || edit->busy())
            return false;
        test::Part<QPushButton>(edit, "BitBtn2")->click();
        return true;
    });
    w.list()->grid()->setCurrentRow(2);
    test::Part<QToolButton>(w, "SpBtEdit")->click();
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(w.list()->rows().text(2, "namecode"), "QKG");
    EXPECT_EQ(w.list()->rows().text(2, "name"), "千克");
    EXPECT_EQ(w.list()->rows().rowCount(), 4);
    EXPECT_EQ(scalar("select rowver from aa_unit where unitid=1"), version);
}

// The keys only move the mark in the list of kinds: the arrows, Home, End and Enter load
// nothing, the dictionary listed (with its 修改账户初始余额 and what 刷新 reloads) stays the one
// clicked last, and the keys stay in the tree. A click then lists the dictionary marked.
TEST_F(DictionaryWindowTest, TheKeysMoveTheMarkAndAClickChoosesTheDictionary) {
    TFrm_AA_BaseList w;
    showLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* kinds = test::Part<QTreeWidget>(w, "TreeView1");
    auto* balance = test::Part<QMenu>(w, "AutoResfreshPop1")->findChild<QAction*>("N2");
    const QStringList units{"箱", "Kg", "千克", "kg"};
    ASSERT_EQ(names(w), units);
    kinds->setFocus();
    QSignalSpy loaded(w.list(), &MasterListWindow::listLoaded);
    const struct {
        Qt::Key key;
        const char* marked;
    } steps[] = {
        {Qt::Key_Down, "业务项目"}, {Qt::Key_Down, "结算方式"}, {Qt::Key_Down, "结算账户"},
        {Qt::Key_Enter, "结算账户"}, {Qt::Key_End, "销账原因"}, {Qt::Key_Home, "计量单位"},
        {Qt::Key_Down, "业务项目"}, {Qt::Key_Down, "结算方式"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.marked);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // A load the key started would have ended here.
        WaitForWorkers();
        QCoreApplication::processEvents();
        ASSERT_NE(kinds->currentItem(), nullptr);
        EXPECT_EQ(kinds->currentItem()->text(0), QString::fromUtf8(step.marked));
        EXPECT_EQ(w.kind().KindCaption, QStringLiteral("计量单位"));
        EXPECT_EQ(names(w), units);
        EXPECT_FALSE(balance->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), kinds);
    }
    EXPECT_EQ(loaded.count(), 0);

    const QTreeWidgetItem* account =
        kinds->findItems(QStringLiteral("结算账户"), Qt::MatchExactly).value(0);
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, Qt::NoModifier,
                      kinds->visualItemRect(account).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(w.kind().KindCaption, QStringLiteral("结算账户"));
    EXPECT_EQ(names(w), (QStringList{"零用", "基本户"}));
    EXPECT_TRUE(balance->isVisible());
}

// A right press on a dictionary in the list of kinds shows that dictionary, as a click does:
// the kind marked is the kind listed, and 新增 and 修改 open its entries, not those of the
// dictionary shown before.
TEST_F(DictionaryWindowTest, ARightPressOnAKindShowsIt) {
    TFrm_AA_BaseList w;
    showLoaded(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QList<std::pair<QString, RecordOpen>> opened;
    for (const char* kind : {"结算方式", "结算账户"})
        RegisterRecordWindow(QString::fromUtf8(kind),
                             [&opened, kind](QWidget*, const RecordOpen& o) {
                                 opened.push_back({QString::fromUtf8(kind), o});
                                 return 0;
                             });
    auto* kinds = test::Part<QTreeWidget>(w, "TreeView1");
    const auto node = [&](const char* caption) {
        return kinds->findItems(QString::fromUtf8(caption), Qt::MatchExactly).value(0);
    };
    QSignalSpy loaded(w.list(), &MasterListWindow::listLoaded);
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, Qt::NoModifier,
                      kinds->visualItemRect(node("结算账户")).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    ASSERT_EQ(names(w), (QStringList{"零用", "基本户"}));

    ASSERT_TRUE(
        test::RightClickNode(*kinds, node("结算方式"), *w.list(), &MasterListWindow::listLoaded));
    EXPECT_EQ(kinds->currentItem(), node("结算方式"));
    EXPECT_EQ(kinds->selectedItems(), QList<QTreeWidgetItem*>{node("结算方式")});
    EXPECT_EQ(w.kind().KindCaption, QStringLiteral("结算方式"));
    EXPECT_EQ(names(w), (QStringList{"pos", "转账", "现金"}));
    w.list()->grid()->setCurrentRow(1);
    test::Part<QToolButton>(w, "SpBtAdd")->click();
    test::Part<QToolButton>(w, "SpBtEdit")->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].first, QStringLiteral("结算方式"));
    EXPECT_EQ(opened[0].second.mode, RecordOpen::Mode::Add);
    EXPECT_EQ(opened[1].first, QStringLiteral("结算方式"));
    EXPECT_EQ(opened[1].second.key, 2) << "转账";
    RegisterMasterDataWindows();
}

// 删除 deletes each ticked entry in a transaction of its own: a deleted entry leaves the list,
// one that could not be deleted stays and is listed with its row number.
TEST_F(DictionaryWindowTest, DeleteRemovesEntriesAndListsFailures) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    db::Connection(PoolDataDef)
        .executeScript("create trigger keep_unit before delete on aa_unit when old.unitid=1 "
                       "begin select raise(abort,'保留'); end;");
    TFrm_AA_BaseList w;
    showLoaded(w);
    w.list()->grid()->setRowSelected(1, true);
    w.list()->grid()->setRowSelected(2, true);
    test::FailureListReader failures;
    QSignalSpy walked(w.list(), &MasterListWindow::rowsWalked);
    ASSERT_EQ(w.list()->grid()->selectedRowCount(), 2);
    test::Part<QToolButton>(w, "SpBtDelete")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return walked.count() > 0; }));
    EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？"});
    EXPECT_EQ(failures.text.trimmed(), "序号3：删除失败！");
    EXPECT_EQ(names(w), (QStringList{"箱", "千克", "kg"}));
    EXPECT_EQ(scalar("select group_concat(unitid) from (select unitid from aa_unit order by "
                     "unitid)")
                  .toString(),
              "1,2,3");
}

// The ribbon's "系统字典" runs the window modally; a renamed default entry reaches the new-bill
// defaults that the main window reloads after it.
TEST_F(DictionaryWindowTest, RibbonWindowAndNewBillDefaults) {
    test::MessageBoxAnswerer boxes;
    LoadNewBillDefaults();
    EXPECT_EQ(Session().DefaultChargeType, "现金");
    int step = 0;
    QString modalCaption;
    test::UiScript script([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* list = dynamic_cast<TFrm_AA_BaseList*>(modal)) {
            if (list->list()->rows().rowCount() == 0 && step == 0)
                return false;
            if (step == 0) {
                modalCaption = list->windowTitle();
                auto* tree = test::Part<QTreeWidget>(list, "TreeView1");
                tree->setCurrentItem(tree->findItems("结算方式", Qt::MatchExactly).value(0));
                list->TreeView1Click();
                step = 1;
            } else if (step == 1 && names(*list).contains("现金")) {
                list->list()->grid()->setCurrentRow(names(*list).indexOf("现金"));
                QMetaObject::invokeMethod(test::Part<QToolButton>(list, "SpBtEdit"), "click",
                                          Qt::QueuedConnection);
                step = 2;
            } else if (step == 3) {
                EXPECT_TRUE(names(*list).contains("支票"));
                list->close();
                return true;
            }
            return false;
        }
        auto* edit = dynamic_cast<TFrm_AA_BaseEdit1*>(modal);
        if (step == 2 && edit && !edit->busy()) {
            test::Part<QLineEdit>(edit, "Edit1")->setText("支票");
            test::Part<QPushButton>(edit, "BitBtn2")->click();
            step = 3;
        }
        return false;
    });
    ASSERT_TRUE(CommandRunnerFor("B_B_BaseList"));
    CommandRunnerFor("B_B_BaseList")(nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(modalCaption, "系统字典");
    LoadNewBillDefaults();
    EXPECT_EQ(Session().DefaultChargeType, "支票");
    EXPECT_EQ(boxes.texts, QStringList());
}

// A unit pick list's 新增 opens the entry editor with the typed text once and appends the saved
// unit to the list as its current row; the box keeps its value until the operator picks.
TEST_F(DictionaryWindowTest, PickListAddNewAppendsTheUnit) {
    test::MessageBoxAnswerer boxes;
    QWidget panel;
    PopupEdit box;
    auto* frame = new TFrm_AA_OneQuery;
    frame->PlaceOnPanel(&panel);
    box.setPopupControl(&panel);
    PickSetup units;
    units.popupPanel = &panel;
    units.targetEdit = &box;
    units.tableName = "aa_unit";
    units.keyFieldName = "unitid";
    frame->SetupOnePickList(units);
    ASSERT_TRUE(test::PickListLoaded(*frame));
    test::Part<QLineEdit>(frame, "Edit1")->setText("毛巾");
    ASSERT_TRUE(test::PickListLoaded(*frame));
    QStringList offered;
    test::UiScript script([&] {
        auto* edit = dynamic_cast<TFrm_AA_BaseEdit1*>(QApplication::activeModalWidget());
        if (!edit || edit->busy())
            return false;
        offered << edit->windowTitle() << test::Part<QLineEdit>(edit, "Edit1")->text();
        if (offered.size() == 2) {
            test::Part<QPushButton>(edit, "BitBtn1")->click();
            return false;
        }
        // The preset name is offered once.
        test::Part<QPushButton>(edit, "BitBtn3")->click();
        return true;
    });
    test::Part<QToolButton>(frame, "SpBtAdd")->click();
    EXPECT_EQ(offered, (QStringList{"单位", "毛巾", "单位", ""}));
    EXPECT_EQ(boxes.texts, QStringList());
    const int current = test::Part<DataGrid>(frame, "cxGrid1")->currentRow();
    ASSERT_GE(current, 0);
    EXPECT_EQ(frame->FDM_Pop.text(current, "name"), "毛巾");
    EXPECT_EQ(frame->FDM_Pop.integer(current, "unitid"), 5);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.tag(), 0);
}

// 修改账户初始余额 opens with the caret after the balance, nothing selected, once its wait box
// has gone and the window has the keys: a digit typed goes on after the balance.
TEST_F(DictionaryWindowTest, TheOpeningBalanceTakesTheNextDigitAfterItsText) {
    db::Connection(PoolDataDef).execute("update aa_chargeaccount set qc_amt=1234.5 where "
                                        "chargeaccountid=1");
    EditSession().point_amt = 2;
    TFrm_AA_BaseList w;
    showLoaded(w);
    choose(w, "结算账户");
    ASSERT_EQ(names(w), (QStringList{"零用", "基本户"}));
    w.list()->grid()->setCurrentRow(1);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QString shown, typed;
    bool selected = true;
    int caret = -1;
    test::UiScript script([&] {
        auto* edit = dynamic_cast<TFrm_AA_ChargeaccountEdit1*>(QApplication::activeModalWidget());
        if (!edit || edit->busy() || !edit->isActiveWindow())
            return false;
        auto* balance = test::Part<NumberEdit>(edit, "Edit2");
        auto* text = balance->findChild<QLineEdit*>();
        if (QApplication::focusWidget() != text && QApplication::focusWidget() != balance)
            return false;
        shown = text->text();
        selected = text->hasSelectedText();
        caret = text->cursorPosition();
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_6);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_6);
        typed = text->text();
        edit->reject();
        return true;
    });
    w.N2Click();
    ASSERT_TRUE(script.finished());
    EXPECT_FALSE(selected) << qPrintable(shown);
    EXPECT_EQ(caret, shown.size()) << qPrintable(shown);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("1234.5"))) << qPrintable(shown);
    EXPECT_EQ(typed, shown + '6');
}

namespace {
// Leaving the name field makes a code from the name whenever the code is empty, also when the
// name was not touched: an entry stored without a code gets one as soon as the name is left.
TEST_F(DictionaryWindowTest, LeavingTheNameFillsAnEmptyCode) {
    db::Connection(PoolDataDef).execute("update aa_unit set namecode='' where unitid=1");
    TFrm_AA_BaseEdit1 w(*DictionaryKindNamed("计量单位"), opening(1));
    test::ShowLoaded(w);
    QApplication::setActiveWindow(&w);
    auto* name = test::Part<QLineEdit>(w, "Edit1");
    auto* code = test::Part<QLineEdit>(w, "Edit2");
    ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() == name; }));
    ASSERT_EQ(code->text(), "");
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(code->text(), MakeNameCode(name->text()));
    EXPECT_FALSE(code->text().isEmpty());
}
} // namespace

namespace {
// Tab walks the name, the code, 默认标志, 停用标志 and the three buttons in that order; Esc
// closes without a question and without a save.
TEST_F(DictionaryWindowTest, TabWalksTheFieldsThenTheButtons) {
    TFrm_AA_BaseEdit1 w(*DictionaryKindNamed("计量单位"), opening(1));
    test::ShowLoaded(w);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return QApplication::focusWidget() == test::Part<QLineEdit>(w, "Edit1"); }));
    QStringList walked;
    for (int i = 0; i < 7; ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(walked, QStringList({"Edit1", "Edit2", "CheckBox2", "CheckBox1", "BitBtn1",
                                   "BitBtn2", "BitBtn3"}));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Edit1");

    // Esc after a change closes at once, asks nothing and saves nothing.
    test::MessageBoxAnswerer boxes;
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(test::ProcessUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(scalar("select name from aa_unit where unitid=1").toString(), "千克");
}
} // namespace
