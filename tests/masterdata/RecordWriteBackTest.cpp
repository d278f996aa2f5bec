// What a record window saves stands in the list behind it at once: after each 保存新增 the list's
// view shows the saved record as its current row while the window stays open for the next one,
// for every kind of record a list's 新增 opens.
#include "data/Globals.h"
#include "data/Worker.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/DepartmentListKind.h"
#include "masterdata/DictionaryListKind.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "masterdata/StaffListKind.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace arap;

namespace {

class RecordWriteBackTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        RegisterMasterDataWindows();
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
};

/// A directory with three records of its own (beside the administrator of the staff) and the
/// key counter past them.
struct ListCase {
    const char* caption;
    std::function<ListKind()> kind;
    const char* seed;
    const char* tick = nullptr; ///< a box a new record needs ticked (a partner's 客户)
};

ListKind DictionaryList(const char* caption) {
    return DictionaryListKind(*DictionaryKindNamed(QString::fromUtf8(caption)));
}

const ListCase kLists[] = {
    {"部门资料", DepartmentListKind,
     "delete from aa_department;insert into aa_department(departmentid,name,useflag) values"
     "(1,'张部',0),(2,'王部',0),(3,'李部',0);"
     "insert or replace into xt_tablekey values('aa_department',3)"},
    {"员工资料", StaffListKind,
     "delete from aa_staff where staffid>1;insert into aa_staff(staffid,tablecode,name,useflag)"
     " values(11,'Y11','张三',0),(12,'Y12','李四',0),(13,'Y13','王五',0);"
     "insert or replace into xt_tablekey values('aa_staff',13)"},
    {"往来单位资料", CompanyListKind,
     "delete from aa_company;insert into aa_company(companyid,tablecode,name,khflag,useflag)"
     " values(1,'DW1','甲公司',1,0),(2,'DW2','乙公司',1,0),(3,'DW3','丙公司',1,0);"
     "insert or replace into xt_tablekey values('aa_company',3)",
     "CB_KH"},
    {"产品资料", GoodsListKind,
     "delete from aa_goods;insert into aa_goods(goodsid,tablecode,name,useflag) values"
     "(1,'G1','螺丝',0),(2,'G2','螺母',0),(3,'G3','垫片',0);"
     "insert or replace into xt_tablekey values('aa_goods',3)"},
    {"计量单位", [] { return DictionaryList("计量单位"); },
     "delete from aa_unit;insert into aa_unit(unitid,name,useflag) values"
     "(1,'个',0),(2,'箱',0),(3,'kg',0);insert or replace into xt_tablekey values('aa_unit',3)"},
    {"结算账户", [] { return DictionaryList("结算账户"); },
     "delete from aa_chargeaccount;insert into aa_chargeaccount(chargeaccountid,name,useflag)"
     " values(1,'基本户',0),(2,'现金',0),(3,'微信',0);"
     "insert or replace into xt_tablekey values('aa_chargeaccount',3)"},
};

} // namespace

// Two records saved one after the other with 保存新增 from a list whose middle row was current:
// each shows in the list's view as its last row and its current one before the next is typed,
// and the list loads nothing for them.
TEST_F(RecordWriteBackTest, EachSaveAndNewShowsItsRecordInTheListBehindAtOnce) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.caption);
        db::Connection(PoolDataDef).executeScript(QString::fromUtf8(c.seed));
        MasterListWindow list(c.kind());
        test::ShowListLoaded(list, false);
        const int before = list.rows().rowCount();
        ASSERT_GE(before, 3);
        list.grid()->setCurrentRow(1);
        QSignalSpy loads(&list, &MasterListWindow::listLoaded);

        const QStringList names{QStringLiteral("新记录一"), QStringLiteral("新记录二")};
        QStringList shownAsCurrent;
        QList<int> viewRows;
        test::MessageBoxAnswerer boxes;
        int saved = 0;
        test::UiScript script([&] {
            auto* w = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
            if (!w || w->busy())
                return false;
            if (!boxes.texts.isEmpty()) {
                w->reject();
                return true;
            }
            auto* name = test::Part<QLineEdit>(*w, "Edit1");
            if (saved > 0) {
                // The save has come back once the window stands cleared for the next record.
                if (!name->text().isEmpty())
                    return false;
                QTableView* view = list.grid()->view();
                viewRows << view->model()->rowCount();
                const int current = list.grid()->currentRow();
                shownAsCurrent << (current < 0 ? QString() : list.rows().text(current, "name"));
                EXPECT_EQ(view->currentIndex().row(), view->model()->rowCount() - 1);
            }
            if (saved == names.size()) {
                w->reject();
                return true;
            }
            name->setText(names.at(saved++));
            if (c.tick)
                test::Part<QCheckBox>(*w, c.tick)->setChecked(true);
            QTest::mouseClick(test::Part<QPushButton>(*w, "BitBtn1"), Qt::LeftButton);
            return false;
        });
        test::Part<QToolButton>(list, "SpBtAdd")->click();
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(boxes.texts, QStringList());
        EXPECT_EQ(viewRows, (QList<int>{before + 1, before + 2}));
        EXPECT_EQ(shownAsCurrent, names);
        EXPECT_EQ(loads.count(), 0);
        EXPECT_EQ(list.rows().rowCount(), before + 2);
    }
}
