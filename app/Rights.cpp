/*
 * Decides whether an operator may do something and words the refusal if not. The check works on a
 * given operator or, in the short overload, on the current session; the texts share one opening
 * and differ in the advice that follows. Checking and wording are separate, so a caller does both.
 */
#include "app/Rights.h"

#include "app/SessionState.h"

namespace arap {

namespace {
const QString RefusalHead = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：");

// There is no default label, so compilers that check enum switches can point out a new operation
// without a word; a value outside the enum gives an empty word.
QString operationWord(RightOperation operation) {
    switch (operation) {
    case RightOperation::Browse:
        return QStringLiteral("浏览");
    case RightOperation::Add:
        return QStringLiteral("新增");
    case RightOperation::Edit:
        return QStringLiteral("修改");
    case RightOperation::Delete:
        return QStringLiteral("删除");
    case RightOperation::Export:
        return QStringLiteral("导出");
    case RightOperation::Print:
        return QStringLiteral("打印");
    case RightOperation::Void:
        return QStringLiteral("作废");
    case RightOperation::Unvoid:
        return QStringLiteral("反作废");
    }
    return QString();
}
} // namespace

// Administrators pass before the code is looked at, even with an empty one. For others the code is
// searched as a case-sensitive substring of the rights text.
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
    // Every path other than MasterData gets the staff-directory wording.
    const QString menu = path == RightsMenuPath::MasterData
                             ? QStringLiteral("基础数据->员工资料->")
                             : QStringLiteral("员工目录->员工资料->");
    return RefusalHead + QStringLiteral("请联系管理员在") + menu + module +
           QStringLiteral("中添加【") + operationWord(operation) + QStringLiteral("】权限！");
}

QString AdminOnlyRefusalText(AdminRefusalKind kind) {
    if (kind == AdminRefusalKind::StaffList)
        return RefusalHead + QStringLiteral("增加管理员权限！");
    return RefusalHead +
           QStringLiteral("请联系管理员在基础数据->员工目录->员工资料中勾选管理员标志！");
}

} // namespace arap
