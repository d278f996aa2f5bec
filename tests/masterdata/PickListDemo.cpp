// Windows of this area shown on a real display for a look (screenshots), run on demand:
//   masterdata_tests --gtest_also_run_disabled_tests --gtest_filter='PickListDemo.*'
#include "app/Globals.h"
#include "masterdata/TFrm_AA_CompanySel1.h"
#include "masterdata/TFrm_AA_PatchEdit1.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace arap;

namespace {

class PickListDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        c.execute(
            "insert into aa_company(companyid,name,bank_name,bank_no,bank_name_d1,"
            "bank_no_d1,bank_name_d3,bank_no_d3) values(1,'上海甲公司','中国工商银行上海分行',"
            "'6222 0210 0100 1234','中国建设银行浦东支行','6217 0012 3456 7890',"
            "'Bank of China','1234-5678')");
        c.execute("insert into aa_unit(unitid,name) values(1,'个'),(2,'箱'),(3,'千克')");
    }
    void run(int seconds) {
        QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
        qApp->exec();
    }
};

} // namespace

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
