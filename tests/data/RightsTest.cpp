#include "data/Rights.h"
#include "data/Globals.h"
#include "data/SessionState.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {
class RightsTest : public ::testing::Test {
protected:
    void TearDown() override {
        EditSession().OperatorRole.clear();
        EditSession().OperatorRights.clear();
    }
};
} // namespace

TEST_F(RightsTest, HasRightByRoleAndCodeList) {
    const struct {
        const char* role;
        const char* rights;
        const char* code;
        bool held;
    } cases[] = {
        {"管理员权限", "", "0100102", true},
        {"管理员权限", "", "", true},
        {"管理员权限", "", "9999999", true},
        {"其他权限", "0100102-0100103", "0100103", true},
        {"其他权限", "0100102-0100103", "0100102", true},
        {"其他权限", "0100102-0100103", "0100104", false},
        {"其他权限", "0100102-0100103", "", false},
        {"其他权限", "0100102-0100103", "01001", true}, // shorter codes match inside one
        {"其他权限", "0100102-0100103", "2-01", true},  // plain text search over the list
        {"其他权限", "0101203-0101204", "0101203 ", false}, // matched character for character
        {"其他权限", "", "0100102", false},
        {"其他权限", "", "", false},
        {"", "0103502", "0103502", true},
    };
    for (const auto& c : cases) {
        EditSession().OperatorRole = QString::fromUtf8(c.role);
        EditSession().OperatorRights = QString::fromUtf8(c.rights);
        EXPECT_EQ(HasRight(QString::fromUtf8(c.code)), c.held)
            << c.role << " [" << c.rights << "] " << c.code;
    }
}

TEST_F(RightsTest, RefusalTexts) {
    EXPECT_EQ(
        RightRefusalText(QStringLiteral("销账统计"), RightOperation::Export),
        QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                       "员工资料->销账统计中添加【导出】权限！"));
    EXPECT_EQ(
        RightRefusalText(QStringLiteral("产品目录"), RightOperation::Unvoid,
                         RightsMenuPath::MasterData),
        QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                       "员工资料->产品目录中添加【反作废】权限！"));
    EXPECT_EQ(
        AdminOnlyRefusalText(),
        QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                       "员工目录->员工资料中勾选管理员标志！"));
    EXPECT_EQ(AdminOnlyRefusalText(AdminRefusalKind::StaffList),
              QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加管理员权限！"));
}
