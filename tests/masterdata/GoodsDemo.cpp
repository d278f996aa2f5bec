// The product list and record, saved as pictures for a look, run on demand:
//   masterdata_tests --gtest_also_run_disabled_tests --gtest_filter='GoodsDemo.*'
#include "data/Globals.h"
#include "masterdata/AA_GoodsEdit1.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/RecordOpen.h"
#include "platform/db/Database.h"
#include "platform/popup/PopupEdit.h"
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

QString ProductShotFolder() {
    return test::ShotFolder(QStringLiteral("products"));
}

// The seeded rows vary what the pictures show: a category with a child, a product without
// category, model or barcode, one with a purchase price of 0 and one with a sale price of 0.
class GoodsDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // The rows carry ids written by hand, so the last statement sets the key counter for
        // aa_goods to 4, the highest goodsid inserted here.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) values"
                " (1,'五金',-1,'01','01'),(2,'螺丝',1,'0101','0101'),(3,'电料',-1,'02','02');"
                "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,unit_name,"
                "barcode,goodstypeid,useflag,pprice,sprice,remark) values"
                " (1,'M6螺丝','LS6','CP0001','M6x20','个','690001',2,0,0.12,0.2,''),"
                "(2,'扳手','BS','CP0002','12寸','把','690002',1,0,20,35.5,'进口'),"
                "(3,'胶带','JD','CP0003','','卷','',0,0,0,3,'赠品不计价'),"
                "(4,'电线','DX','CP0004','2.5平方','米','690004',3,0,1.8,0,'');"
                "update xt_tablekey set maxkey=4 where tablename='aa_goods';");
        // Saving a picture does not create folders, so the whole path is made before a test writes
        // into it.
        QDir().mkpath(ProductShotFolder());
    }
};

} // namespace

TEST_F(GoodsDemo, DISABLED_List) {
    MasterListWindow list(GoodsListKind());
    // The spy is attached before show(), so a load that finishes early is still counted.
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.resize(1100, 520);
    list.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    // Expanding brings 螺丝 into view below 五金; without a tree of that name the picture is still
    // taken.
    if (auto* tree = list.findChild<QTreeWidget*>("TreeView1"))
        tree->expandAll();
    QCoreApplication::processEvents();
    list.grab().save(ProductShotFolder() + "/product_list.png");
}

TEST_F(GoodsDemo, DISABLED_Record) {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    // Product 2 has a category, a unit, both prices and a remark, so few boxes stay empty.
    open.key = 2;
    TFrm_AA_GoodsEdit1 record(open);
    record.show();
    // The condition never holds, so the wait runs to its limit of 1500 and gives the window time
    // to fill before the grab.
    test::ProcessUntil([] { return false; }, 1500);
    record.grab().save(ProductShotFolder() + "/product_record.png");
    // On a real display (the shot tool) the category pop-up stays open long enough to be seen.
    test::Part<PopupEdit>(record, "Box_Goodstype")->showPopup();
    // The record picture is already saved at this point, so the open pop-up does not appear in it.
    test::ProcessUntil([] { return false; }, qEnvironmentVariableIsSet("DISPLAY") ? 8000 : 500);
}
