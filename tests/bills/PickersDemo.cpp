// The open-bill picker, the product picker and the price history, saved as pictures for a look,
// run on demand:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='PickersDemo.*'
#include "bills/Clt_GoodsSel1.h"
#include "bills/Clt_HistoryPrice1.h"
#include "bills/SS_SelBill1.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/bills/TestLineTargets.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

// Seeds a small set of partners, products and bills, opens one picker window per test and saves a
// picture of it as PNG. Each test builds its window and hands it to `shoot`, which shows it, waits
// for its list, runs the test's optional callback for selections and then grabs it. The tests
// check little beyond the list arriving in time; the pictures are for the eye.
QString PickersShotFolder() {
    return test::ShotFolder(QStringLiteral("bill-pickers"));
}

class PickersDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // The rows refer to one another by fixed ids, so change them together. They cover odd
        // cases too: a negative bill (-50), a bill in state 2, a product of type 0, which has no
        // type row, and a discounted line, where 34 x 0.95 gives 32.3 and 5 of them 161.5.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_company(companyid,name) "
                "values(12,'华东五金批发部'),(13,'城西建材店');"
                "insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) values"
                " (1,'五金',-1,'01','01'),(2,'螺丝',1,'0101','0101'),(3,'电料',-1,'02','02');"
                "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,unit_name,"
                "goodstypeid,useflag,pprice,sprice,remark) values"
                " (1,'M6螺丝','LS6','CP0001','M6x20','个',2,0,0.12,0.2,''),"
                "(2,'扳手','BS','CP0002','12寸','把',1,0,20,35.5,'进口'),"
                "(3,'胶带','JD','CP0003','','卷',0,0,0,3,'赠品不计价'),"
                "(4,'电线','DX','CP0004','2.5平方','米',3,0,1.8,0,'');"
                "insert into ss_sale(saleid,billtype,billstate,companyid,billcode,billdate,actdate,"
                "limitdate,t_amt,j_y_amt,j_w_amt,p_w_amt,op_name,ywy_name,m_remark) values"
                " (1,0,0,12,'YS-20240301-0001','2024-03-01','2024-03-01','2024-04-01',1200,200,"
                "1000,1200,'管理员','李四',''),"
                "(2,0,0,12,'YS-20240305-0002','2024-03-05','2024-03-05',NULL,-50,0,-50,0,'管理员',"
                "'李四','退货冲减'),"
                "(3,0,2,12,'YS-20240310-0003','2024-03-10','2024-03-10',NULL,80,0,80,80,'管理员',"
                "'','作废'),"
                "(4,0,0,13,'YS-20240312-0004','2024-03-12','2024-03-12',NULL,300,0,300,300,'管理员'"
                ","
                "'王五','');"
                "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,"
                "unit_name,qty,price,disc,newprice,amt) values"
                " (1,1,2,'CP0002','扳手','12寸','把',10,35.5,1,35.5,355),"
                "(2,3,2,'CP0002','扳手','12寸','把',2,36,1,36,72),"
                "(3,4,2,'CP0002','扳手','12寸','把',5,34,0.95,32.3,161.5);");
        // Saving a picture does not create missing folders; mkpath also succeeds when the folder
        // is already there.
        QDir().mkpath(PickersShotFolder());
    }
    /// Shows `window` until `loaded` fired, and saves it.
    void shoot(PickerWindow& window, const char* name,
               const std::function<void()>& afterLoad = {}) {
        // The spy is set up before the window is shown, so that a load finishing early is still
        // counted.
        QSignalSpy spy(&window, &PickerWindow::listLoaded);
        window.resize(1100, 560);
        window.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return spy.count() > 0; }));
        if (afterLoad)
            afterLoad();
        // The condition is never true, so this runs events for the whole time limit, longer on a
        // display, before the picture is taken.
        test::ProcessUntil([] { return false; }, qEnvironmentVariableIsSet("DISPLAY") ? 4000 : 300);
        window.grab().save(PickersShotFolder() + '/' + name);
    }
};

} // namespace

TEST_F(PickersDemo, DISABLED_OpenBillPicker) {
    test::TestOffsetLines lines;
    TFrm_SS_SelBill1 picker(nullptr, {12, 0, 0, &lines});
    shoot(picker, "open_bill_picker.png", [&] { picker.grid()->setRowSelected(1, true); });
}

TEST_F(PickersDemo, DISABLED_ProductPicker) {
    test::TestProductLines lines;
    TFrm_Clt_GoodsSel1 picker(nullptr, 0, &lines);
    QSignalSpy tree(&picker, &TFrm_Clt_GoodsSel1::treeLoaded);
    shoot(picker, "product_picker.png", [&] {
        // The tree reports its load separately from the list, and expandAll only reaches nodes
        // that already exist.
        test::ProcessUntil([&] { return tree.count() > 0; });
        picker.findChild<QTreeWidget*>("TreeView1")->expandAll();
        picker.grid()->setRowSelected(1, true);
        picker.grid()->setRowSelected(2, true);
    });
}

TEST_F(PickersDemo, DISABLED_PriceHistory) {
    // Partner 12 has two seeded lines of product 2, at 35.5 and 36; the third, at 32.3, belongs to
    // partner 13.
    TFrm_Clt_HistoryPrice1 history(nullptr, 0, 12, {2, "CP0002", "扳手", "12寸"});
    shoot(history, "price_history.png");
}
