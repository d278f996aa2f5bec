// The staff directory and record, saved as pictures for a look, run on demand:
//   masterdata_tests --gtest_also_run_disabled_tests --gtest_filter='StaffDemo.*'
#include "app/Globals.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_StaffList.h"
#include "masterdata/StaffRightsGrid.h"
#include "platform/db/Database.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

// An absolute path, so the pictures land in one place whatever the working folder; the file names
// are fixed, so a later run overwrites them.
const QString ShotFolder = QStringLiteral("/work/shots-staff");

class StaffDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // The rows carry explicit keys, so the key counters are brought level with the highest
        // ones, 4 for staff and 8 for rights; a counter left lower could hand out a key that is
        // already taken.
        db::Connection(PoolDataDef)
            .executeScript(
                "insert into aa_department(departmentid,name,useflag) values"
                " (1,'销售部',0),(2,'财务部',0),(3,'仓储部',0);"
                "insert into aa_staff(staffid,tablecode,name,namecode,phone,department_name,job,"
                "sex,entrydate,birthday,idcard,adr,loginflag,useflag,jbr_flag,ywy_flag,kj_flag,"
                "gly_flag,updateop,updatetime) values"
                " (2,'0002','张三','ZS','13800000001','销售部','销售经理','男','2019-03-01',"
                "'1990-03-07','110105199003071234','北京市朝阳区',1,0,1,1,0,0,'管理员',"
                "'2026-12-01 09:30:00'),"
                "(3,'0003','李四','LS','13800000002','财务部','会计','女','2020-07-15',NULL,'',"
                "'',1,0,1,0,1,0,'管理员','2026-12-02 10:00:00'),"
                "(4,'0004','王五','WW','13800000003','仓储部','库管','男','2021-01-04',NULL,'',"
                "'',0,0,1,0,0,0,'管理员','2026-12-03 11:00:00');"
                "update xt_tablekey set maxkey=4 where tablename='aa_staff';"
                "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
                " (1,2,'0100302'),(2,2,'0100303'),(3,2,'0100304'),(4,2,'0101202'),"
                "(5,2,'0101203'),(6,2,'0101302'),(7,2,'0101306'),(8,2,'0104003');"
                "insert into xt_tablekey(tablename,maxkey) values ('xt_authoritydetail',8)");
        // Saving a picture does not create folders, so the path is made first; mkpath also
        // succeeds when it is already there.
        QDir().mkpath(ShotFolder);
    }
    /// 张三's record, shown and loaded.
    static RecordOpen editing() {
        // Key 2 is the row seeded in SetUp, the only member given rights there, so the rights page
        // has marks to show.
        RecordOpen open;
        open.mode = RecordOpen::Mode::Edit;
        open.key = 2;
        return open;
    }
};

} // namespace

TEST_F(StaffDemo, DISABLED_List) {
    TFrm_Clt_StaffList list;
    test::ShowListLoaded(list);
    list.resize(1200, 520);
    // Lets the resize and its layout take effect before the window is grabbed.
    QCoreApplication::processEvents();
    list.grab().save(ShotFolder + "/staff_list.png");
}

TEST_F(StaffDemo, DISABLED_RecordBothPages) {
    TFrm_AA_StaffEdit1 w(editing());
    test::ShowLoaded(w);
    w.grab().save(ShotFolder + "/staff_record_basic.png");
    // Right 0104103 is not among the eight seeded ones, so the picture shows a newly ticked mark
    // beside stored ones. The mark is set directly in the marks object, hence the showMarks call
    // that brings the grid's cells into line.
    w.rightMarks().set(41, 3, true);
    w.rightsGrid()->showMarks();
    test::Part<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    w.grab().save(ShotFolder + "/staff_record_rights.png");
}
