#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListWindow.h"
#include "shell/Main.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <QTabBar>

using namespace arap;

namespace {
class CompanyListTabTest : public test::ProgramFolderTest {};

// A directory's ribbon command opens its list in its own tab; a second click brings that tab
// back.
void OpensItsTabOnceFromTheRibbon(const QString& command, const QString& caption) {
    UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    test::StoreSessionOperator();
    EditSession().LoginOk = true;
    EditSession().IdleMinutes = 0;
    RegisterMasterDataWindows();
    {
        TFrm_Main main;
        main.runLogin = [](int) {};
        main.endApplication = [] {};
        main.resize(1200, 800);
        main.show();
        WaitForWorkers();

        main.RunCommand(command);
        EXPECT_EQ(main.ActiveTabCaption(), caption);
        QMdiSubWindow* list = main.ChildWindow(caption);
        ASSERT_NE(list, nullptr);
        EXPECT_NE(qobject_cast<MasterListWindow*>(list->widget()), nullptr);

        main.cxPageControl1->setCurrentIndex(0);
        EXPECT_NE(main.ActiveTabCaption(), caption);
        main.RunCommand(command);
        EXPECT_EQ(main.ChildWindows().size(), 2) << "the navigation window and one list";
        EXPECT_EQ(main.mdiArea->currentSubWindow(), list);
        EXPECT_EQ(main.ActiveTabCaption(), caption);
        WaitForWorkers();
    }
}
} // namespace

TEST_F(CompanyListTabTest, CompanyListOpensItsTabOnceFromTheRibbon) {
    OpensItsTabOnceFromTheRibbon(QStringLiteral("B_B_CustomerList"),
                                 QStringLiteral("往来单位目录"));
}

TEST_F(CompanyListTabTest, GoodsListOpensItsTabOnceFromTheRibbon) {
    OpensItsTabOnceFromTheRibbon(QStringLiteral("B_B_GoodsList"), QStringLiteral("产品目录"));
}

TEST_F(CompanyListTabTest, StaffListOpensItsTabOnceFromTheRibbon) {
    OpensItsTabOnceFromTheRibbon(QStringLiteral("B_B_StaffList"), QStringLiteral("员工目录"));
}
