#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterListWindow.h"
#include "shell/Main.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <QTabBar>
#include <QTest>

using namespace arap;

namespace {
class CompanyListTabTest : public test::ProgramFolderTest {};

/// The administrator signed in and the directories' commands registered.
void SignInWithTheDirectories() {
    UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    test::StoreSessionOperator();
    EditSession().LoginOk = true;
    EditSession().IdleMinutes = 0;
    RegisterMasterDataWindows();
}

/// `main` shown at 1200 × 800 without its login and its end.
void ShowMain(TFrm_Main& main) {
    main.runLogin = [](int) {};
    main.endApplication = [] {};
    main.resize(1200, 800);
    main.show();
    WaitForWorkers();
}

// A directory's ribbon command opens its list in its own tab; a second click brings that tab
// back.
void OpensItsTabOnceFromTheRibbon(const QString& command, const QString& caption) {
    SignInWithTheDirectories();
    {
        TFrm_Main main;
        ShowMain(main);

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

// A directory's tab window, taken out of its maximised state and shrunk by its frame toward
// nothing, stops at the least size its kind asks: 835 × 500 for the products, what its
// controls need for the partners.
TEST_F(CompanyListTabTest, ADragOfAListsCornerStopsAtItsLeastSize) {
    SignInWithTheDirectories();
    const struct {
        const char* command;
        const char* caption;
        bool least;
    } cases[] = {{"B_B_GoodsList", "产品目录", true}, {"B_B_CustomerList", "往来单位目录", false}};
    TFrm_Main main;
    ShowMain(main);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        main.RunCommand(QString::fromLatin1(c.command));
        QMdiSubWindow* frame = main.ChildWindow(QString::fromUtf8(c.caption));
        ASSERT_NE(frame, nullptr);
        WaitForWorkers();
        frame->showNormal();
        frame->setGeometry(QRect(0, 0, 900, 560));
        // What a drag of the frame's corner toward its top left asks of the frame (the frame
        // sizes itself within what its window asks as it follows the pointer).
        frame->resize(300, 120);
        QApplication::processEvents();
        const QSize shown = frame->widget()->size();
        EXPECT_LT(frame->width(), 900) << "the frame shrank";
        if (c.least) {
            EXPECT_EQ(shown, QSize(835, 500));
        } else {
            EXPECT_LT(shown.width(), 835);
            EXPECT_LT(shown.height(), 500);
        }
        frame->close();
        WaitForWorkers();
    }
}
