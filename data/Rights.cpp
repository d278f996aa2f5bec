/*
 * Decides whether an operator holds a right code and words the refusals shown when one is missing.
 * The check reads only the operator passed in, or the live session in the short form, while the
 * texts take their operation words from the rights catalogue.
 */
#include "data/Rights.h"

#include "data/RightsCatalogue.h"
#include "data/SessionState.h"

namespace arap {

namespace {
const QString RefusalHead = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：");

/// The catalogue's word of an operation: the enumeration follows the catalogue's order.
QString operationWord(RightOperation operation) {
    // Browse is 0 and gives operation 2, Unvoid is 7 and gives 9; reordering the enumeration would
    // name the wrong operation.
    return RightOperationName(FirstRightOperation + int(operation));
}
} // namespace

// The search is for a substring: the "-" between codes keeps a seven-digit code from matching
// across two neighbours.
bool HasRight(const LoggedOperator& op, const QString& code) {
    if (op.isAdministrator())
        return true;
    // QString::contains finds the empty text everywhere; an empty code grants nothing.
    return !code.isEmpty() && op.OperatorRights.contains(code, Qt::CaseSensitive);
}

bool HasRight(const QString& code) {
    return HasRight(Session(), code);
}

QString RightRefusalText(const QString& module, RightOperation operation, RightsMenuPath path) {
    const QString menu = path == RightsMenuPath::MasterData
                             ? QStringLiteral("基础数据->员工资料->")
                             : QStringLiteral("员工目录->员工资料->");
    return RefusalHead + QStringLiteral("请联系管理员在") + menu + module +
           QStringLiteral("中添加【") + operationWord(operation) + QStringLiteral("】权限！");
}

QString OperatorRemovedRefusalText() {
    return QStringLiteral("操作被阻止！\r\n原因：您的员工资料已被删除、停用或不允许登录！\r\n"
                          "建议：请更换操作员后重新登录！");
}

QString AdminOnlyRefusalText(AdminRefusalKind kind) {
    if (kind == AdminRefusalKind::StaffList)
        return RefusalHead + QStringLiteral("增加管理员权限！");
    return RefusalHead +
           QStringLiteral("请联系管理员在基础数据->员工目录->员工资料中勾选管理员标志！");
}

} // namespace arap
