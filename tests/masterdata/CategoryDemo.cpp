// The category and department windows shown on a real display for a look (screenshots), run
// on demand, one at a time:
//   shot OUT.png -- masterdata_tests --gtest_also_run_disabled_tests
//        --gtest_filter='CategoryDemo.DISABLED_Editor'
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/Clt_TreeEdit1.h"
#include "masterdata/Clt_TreeList.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/DepartmentListKind.h"
#include "masterdata/MasterListWindow.h"
#include "platform/db/Database.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

// Seeds a small, filled database for windows that stay open until someone closes them, which is
// why the tests carry the DISABLED_ prefix that keeps them out of an ordinary run.
class CategoryDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // Each child's codes extend its parent's: 华东区 has 0101 under 批发客户 with 01. The partners
        // cite categories 2, 3 and 4, so those ids must exist.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) values"
                " (1,'批发客户',-1,'01','01'),(2,'华东区',1,'0101','0101'),"
                "(3,'华南区',1,'0102','0102'),(4,'零售客户',-1,'02','02'),"
                "(5,'供应商',-1,'03','03'),(6,'原料供应商',5,'0301','0301');"
                "insert into aa_company(companyid,name,tablecode,companytypeid,useflag,khflag) "
                "values (1,'上海甲公司','C0001',2,0,1),(2,'广州乙商行','C0002',3,0,1),"
                "(3,'杭州丙超市','C0003',4,0,1);"
                "insert into aa_department(departmentid,name,namecode,controller,billmark,remark,"
                "useflag) values (1,'销售部','XSB','王芳','XS','',0),(2,'财务部','CWB','李强',"
                "'CW','兼管出纳',0),(3,'采购部','CGB','赵敏','CG','',1);");
    }
};

} // namespace

TEST_F(CategoryDemo, DISABLED_Editor) {
    TFrm_Clt_TreeList editor(CompanyCategoryKind(), 0);
    // Connected before exec() because the nodes exist only after the load. With the seeded codes,
    // child(1) of the first top-level item is 华南区 (0102), after 华东区 (0101).
    QObject::connect(&editor, &TFrm_Clt_TreeList::treeLoaded, &editor, [&] {
        editor.N8Click();
        auto* tree = editor.findChild<QTreeWidget*>("TreeView1");
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    });
    editor.exec();
}

TEST_F(CategoryDemo, DISABLED_ChooserOverPartnerList) {
    MasterListWindow list(CompanyListKind());
    list.resize(1200, 700);
    list.show();
    // The delay lets the list appear first, so the chooser opens on top of it from inside the
    // event loop.
    QTimer::singleShot(1000, &list, [&] { ChooseCategory(&list, CompanyCategoryKind()); });
    QApplication::exec();
}

TEST_F(CategoryDemo, DISABLED_NodeForm) {
    TFrm_Clt_TreeEdit1 form;
    // Mode 1 adds a child, so the new node goes under category 1, 批发客户.
    form.EditMode = 1;
    form.ParentKey = 1;
    form.TableName = "aa_companytype";
    form.KeyField = "companytypeid";
    form.setEntries("华北区", "");
    form.exec();
}

TEST_F(CategoryDemo, DISABLED_DepartmentList) {
    OpenMasterList(DepartmentListKind(), nullptr);
}

TEST_F(CategoryDemo, DISABLED_DepartmentRecord) {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    // Department 2, 财务部, is the seeded one with a remark, so the record shows that entry filled
    // too.
    open.key = 2;
    TFrm_Clt_DepartmentEdit1 record(open);
    record.exec();
}
