// The dictionary window, the entry editor and the opening balance window shown on a real display
// for a look (screenshots), run on demand, one at a time:
//   shot OUT.png -- masterdata_tests --gtest_also_run_disabled_tests
//        --gtest_filter='DictionaryDemo.DISABLED_AccountsWithMenu'
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_BaseList.h"
#include "masterdata/AA_ChargeaccountEdit1.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

// Gives the windows enough rows to look at: three accounts, of which 1 has defaultflag set and 3
// has useflag set, and three units. Nothing here asserts; each test ends when its window is closed
// by hand.
class DictionaryDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // OpeningBalanceFormat turns this pair into "#,##0.00", under which 125000.5 reads
        // 125,000.50.
        EditSession().point_amt = 2;
        EditSession().comma_amt = 1;
        db::Connection(PoolDataDef)
            .executeScript("insert into aa_chargeaccount(chargeaccountid,name,namecode,defaultflag,"
                           "useflag,qc_amt) values (1,'基本户','JBH',1,0,125000.5),"
                           "(2,'零用现金','LYXJ',0,0,3200),(3,'旧账户','JZH',0,1,0);"
                           "insert into aa_unit(unitid,name,namecode,defaultflag,useflag) values"
                           " (1,'千克','QK',1,0),(2,'箱','X',0,0),(3,'件','J',0,0);");
    }
};

} // namespace

TEST_F(DictionaryDemo, DISABLED_AccountsWithMenu) {
    TFrm_AA_BaseList list;
    // Both timers are set before exec(), which blocks until the window closes, so their steps run
    // inside its event loop. With the list as context object, a step still pending when the list
    // is destroyed is dropped.
    QTimer::singleShot(800, &list, [&] {
        auto* tree = list.findChild<QTreeWidget*>("TreeView1");
        tree->setCurrentItem(tree->findItems("结算账户", Qt::MatchExactly).value(0));
        list.TreeView1Click();
    });
    // Fires 1.2 seconds after the tree step, leaving the accounts time to load before the second
    // row is made current.
    QTimer::singleShot(2000, &list, [&] {
        DataGrid* grid = list.list()->grid();
        grid->setCurrentRow(1);
        list.list()->rowMenu()->popup(grid->mapToGlobal(QPoint(200, 80)));
    });
    list.exec();
}

TEST_F(DictionaryDemo, DISABLED_EntryEditor) {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = 1;
    TFrm_AA_BaseEdit1 editor(*DictionaryKindNamed("计量单位"), open);
    editor.exec();
}

TEST_F(DictionaryDemo, DISABLED_OpeningBalance) {
    TFrm_AA_ChargeaccountEdit1 window(1, nullptr, -1);
    window.exec();
}

// Two units saved with 保存新增 stand in the list behind the entry editor, which stays open for
// the next one.
TEST_F(DictionaryDemo, DISABLED_UnitsSavedBehindTheEntryEditor) {
    RegisterMasterDataWindows();
    // The fixture stores units 1 to 3 with explicit keys, so the key counter is brought up to 3
    // before new ones are added.
    db::Connection(PoolDataDef)
        .execute("insert or replace into xt_tablekey(tablename,maxkey) values('aa_unit',3)");
    TFrm_AA_BaseList list;
    list.move(20, 20);
    const QStringList names{QStringLiteral("桶"), QStringLiteral("袋")};
    int saved = 0;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        auto* editor = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
        // Each tick does nothing until an idle editor is in front. Once both names are used the
        // ticks stay idle, which leaves the editor open.
        if (!editor || editor->busy() || saved == names.size())
            return;
        auto* name = editor->findChild<QLineEdit*>("Edit1");
        // Text still in the box means the last entry has not been cleared away yet; typing now
        // would overwrite it.
        if (!name->text().isEmpty())
            return;
        editor->move(list.frameGeometry().topRight() + QPoint(20, 0));
        name->setText(names.at(saved++));
        editor->findChild<QPushButton*>("BitBtn1")->click();
    });
    QTimer::singleShot(800, &list, [&] {
        // Started before the click, so that the ticks go on even if the click does not return
        // while the editor is open.
        steps.start(300);
        list.findChild<QToolButton*>("SpBtAdd")->click();
    });
    list.exec();
}
