#include "system/SystemWindows.h"

#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace arap {
namespace {

class SystemCommandsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInForMainWindow();
        RegisterSystemWindows();
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TFrm_Main> main_;
};

// 系统日志 opens as a tab; a second click brings the open one to the front.
TEST_F(SystemCommandsTest, SystemLogOpensOnceAsATab) {
    main_ = test::StartMainWindow();
    main_->RunCommand(QStringLiteral("B_S_SysLog"));
    WaitForWorkers();
    main_->RunCommand(QStringLiteral("B_S_SysLog"));
    WaitForWorkers();
    EXPECT_EQ(main_->TabCaptions().count(QStringLiteral("系统日志")), 1);
    EXPECT_EQ(main_->ActiveTabCaption(), QStringLiteral("系统日志"));
}

// Others are refused the system log, the compaction and the initialisation: an operator logged
// in without the administrator flag, and one whose flag an administrator took away in another
// program after the login. The repair, which tests no right, runs for both.
TEST_F(SystemCommandsTest, OthersAreRefused) {
    const struct {
        const char* label;
        bool flagRemovedElsewhere;
    } ways[] = {{"logged in as another", false}, {"flag removed in another program", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        test::SignInForMainWindow();
        if (!way.flagRemovedElsewhere) {
            EditSession().OperatorRole = QStringLiteral("其他权限");
            EditSession().OperatorRights.clear();
        }
        test::StoreSessionOperator();
        main_ = test::StartMainWindow();
        if (way.flagRemovedElsewhere)
            db::Connection(PoolDataDef)
                .execute(QStringLiteral("update aa_staff set gly_flag=0 where staffid=?"),
                         {Session().OperatorId});
        test::MessageBoxAnswerer boxes;
        for (const char* button : {"B_S_SysLog", "B_T_Yssj", "B_T_Cshsj"}) {
            boxes.texts.clear();
            main_->RunCommand(QString::fromLatin1(button));
            ASSERT_EQ(boxes.texts.size(), 1) << button;
            EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("操作被阻止！"))) << button;
        }
        boxes.texts.clear();
        main_->RunCommand(QStringLiteral("B_T_Xfsj"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("修复成功！")});
        EXPECT_FALSE(main_->TabCaptions().contains(QStringLiteral("系统日志")));
        main_.reset();
        WaitForWorkers();
    }
}

} // namespace
} // namespace arap
