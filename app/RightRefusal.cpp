/*
 * Builds the refusal texts around one shared opening and tests the operator's role held in the
 * program-wide OperatorRole.
 */
#include "app/RightRefusal.h"

#include "app/Globals.h"

namespace arap {

namespace {
const QString kBlocked = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：");
}

QString RightRefusalText(const QString& module, const QString& operation, const QString& place) {
    return kBlocked + QStringLiteral("请联系管理员在") + place + module +
           QStringLiteral("中添加【") + operation + QStringLiteral("】权限！");
}

QString AdminRefusalText() {
    return kBlocked +
           QStringLiteral("请联系管理员在基础数据->员工目录->员工资料中勾选管理员标志！");
}

// Finds the marker anywhere in the role text; while that text is empty the answer is false.
bool IsAdministrator() {
    return OperatorRole.contains(QStringLiteral("管理员权限"));
}

} // namespace arap
