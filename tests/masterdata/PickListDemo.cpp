// Windows of this area shown on a real display for a look (screenshots), run on demand:
//   masterdata_tests --gtest_also_run_disabled_tests --gtest_filter='PickListDemo.*'
#include "data/Globals.h"
#include "masterdata/AA_CompanySel1.h"
#include "masterdata/AA_PatchEdit1.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterRecordWindow.h"
#include "data/SessionState.h"
#include "tests/masterdata/AdministratorSession.h"
#include "platform/db/Database.h"
#include "platform/popup/PopupEdit.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace arap;

namespace {

// Seeds enough partners and units for the lists to look lived-in. The tests assert nothing: they
// show windows, let timers play the user and end after a fixed time.
class PickListDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        // Partner 1 holds three bank accounts, in the plain, d1 and d3 columns, which gives the
        // account chooser below several to show; d2 is left unset.
        c.execute(
            "insert into aa_company(companyid,name,bank_name,bank_no,bank_name_d1,"
            "bank_no_d1,bank_name_d3,bank_no_d3) values(1,'上海甲公司','中国工商银行上海分行',"
            "'6222 0210 0100 1234','中国建设银行浦东支行','6217 0012 3456 7890',"
            "'Bank of China','1234-5678')");
        c.execute("insert into aa_unit(unitid,name) values(1,'个'),(2,'箱'),(3,'千克')");
        const char* names[] = {"北京华联商贸有限公司", "上海浦东机电设备厂",
                               "广州白云五金批发部",   "深圳南山电子科技有限公司",
                               "杭州西湖茶叶合作社",   "成都锦江建材经营部"};
        // Keys run from 100 to 144. Six names are reused with a running number to stay distinct: i
        // = 44 gives name 2 with number 8, 广州白云五金批发部8, and code KH0045.
        for (int i = 0; i < 45; ++i)
            c.execute("insert into aa_company(companyid,name,namecode,tablecode,bank_name,"
                      "bank_no,tax_no,khflag,useflag) values(?,?,?,?,?,?,?,1,0)",
                      {100 + i, QString::fromUtf8(names[i % 6]) + QString::number(i / 6 + 1),
                       QString("GS%1").arg(i), QString("KH%1").arg(i + 1, 4, 10, QChar('0')),
                       "中国工商银行", QString("6222%1").arg(i * 7919, 8, 10, QChar('0')),
                       QString("91310000%1X").arg(i * 131, 8, 10, QChar('0'))});
    }
    // Blocks in the event loop until the time is up, so windows and captured locals of the calling
    // test stay alive meanwhile. Steps set on timers must fall due within these seconds to be
    // seen.
    void run(int seconds) {
        QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
        qApp->exec();
    }
};

/// A bill's window with one box whose drop-down is `frame`, set up by `setup` each time it opens.
struct DemoHost {
    // Declared first because the box and the panel are created as its children; it also deletes
    // them when the host goes.
    QWidget window;
    PopupEdit* box = new PopupEdit(&window);
    QWidget* panel = new QWidget(&window);

    // The set-up is connected to initPopup, so it runs anew with a fresh PickSetup at each
    // opening. The connection captures this, so the host must stay where it was built while its
    // box can open.
    DemoHost(const char* label, PickListFrame* frame, std::function<void(PickSetup&)> setup) {
        window.setWindowTitle("应收开单");
        auto* form = new QFormLayout(&window);
        form->addRow(QString::fromUtf8(label), box);
        frame->PlaceOnPanel(panel);
        panel->resize(300, 330);
        box->setPopupControl(panel);
        QObject::connect(box, &PopupEdit::initPopup, [this, setup = std::move(setup)] {
            PickSetup s;
            s.popupPanel = panel;
            s.targetEdit = box;
            setup(s);
        });
        window.setGeometry(40, 40, 420, 120);
        window.show();
    }
};

} // namespace

// PartnerId 1 is the seeded partner with several accounts. The positions keep the three windows
// apart, as all are on screen together.
TEST_F(PickListDemo, DISABLED_Choosers) {
    TFrm_AA_CompanySel1 accounts;
    accounts.PartnerId = 1;
    accounts.move(20, 20);
    accounts.show();
    TFrm_AA_PatchEdit1 patch;
    patch.ChooserMode = 2;
    patch.move(800, 20);
    patch.show();
    TFrm_AA_PatchEdit1 flags;
    flags.ChooserMode = -11;
    flags.move(800, 260);
    flags.show();
    run(6);
}

// The unit chooser over forty units, dropped down.
TEST_F(PickListDemo, DISABLED_UnitChooserDroppedDown) {
    db::Connection c(PoolDataDef);
    // Keys 4 to 40 join the fixture's three units to make forty, stored before the chooser is
    // created.
    for (int i = 4; i <= 40; ++i)
        c.execute("insert into aa_unit(unitid,name) values(?,?)", {i, QString("单位%1").arg(i)});
    TFrm_AA_PatchEdit1 patch;
    patch.ChooserMode = 2;
    patch.move(600, 40);
    patch.show();
    // Dropping down after two seconds leaves about four of the six to look at the open list. With
    // the chooser as context, the call is dropped if the chooser is gone.
    QTimer::singleShot(2000, &patch,
                       [&] { patch.findChild<QComboBox*>("BoxGoodsFlag")->showPopup(); });
    run(6);
}

// The list opens at 300 ms and is turned to the next page at 600 ms; the paging must come second,
// since the set-up that fills the list runs only on opening.
TEST_F(PickListDemo, DISABLED_PartnerPickList) {
    auto* frame = new TFrm_AA_TwoQuery;
    DemoHost host("往来单位：", frame, [frame](PickSetup& s) {
        s.tableName = "aa_company";
        s.keyFieldName = "companyid";
        s.baseFilter = "khflag=1";
        frame->SetupTwoPickList(s);
    });
    QTimer::singleShot(300, host.box, &PopupEdit::showPopup);
    QTimer::singleShot(600, [&] { frame->SpBtNextClick(); });
    run(6);
}

// A unit list of two pages: 新增 saves 桶 in the entry editor, which then stands in the list
// as its current row while the page label and the paging buttons keep what the load counted.
TEST_F(PickListDemo, DISABLED_UnitAddedThroughTheList) {
    test::SignInAdministrator();
    RegisterMasterDataWindows();
    // Two rows a page split the three units into two pages; set before the list first loads.
    EditSession().PageSize = 2;
    // The fixture's units were inserted with keys of their own choosing, so the counter is put at
    // 3 for the saved unit to take 4 instead of a key in use.
    db::Connection(PoolDataDef)
        .execute("insert or replace into xt_tablekey(tablename,maxkey) values('aa_unit',3)");
    auto* frame = new TFrm_AA_OneQuery;
    DemoHost host("单位：", frame, [frame](PickSetup& s) {
        s.tableName = "aa_unit";
        s.keyFieldName = "unitid";
        frame->SetupOnePickList(s);
    });
    QTimer saving;
    // Polls for the entry editor: the cast gives null while no modal window, or one of another
    // kind, is active, and a busy editor is left for the next tick.
    QObject::connect(&saving, &QTimer::timeout, [&] {
        auto* editor = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
        if (!editor || editor->busy())
            return;
        // Stopped before the save is clicked, so that no later tick fills in and saves 桶 again.
        saving.stop();
        editor->findChild<QLineEdit*>("Edit1")->setText("桶");
        editor->findChild<QPushButton*>("BitBtn2")->click();
    });
    QTimer::singleShot(300, host.box, &PopupEdit::showPopup);
    QTimer::singleShot(1000, [&] {
        // The polling starts before the click, because a modal editor may hold this call until it
        // closes; the timer goes on firing in the editor's event loop.
        saving.start(200);
        frame->findChild<QToolButton*>("SpBtAdd")->click();
    });
    run(6);
}
