#pragma once
#include <QString>

namespace arap {

/// The refusal shown when an operator lacks a right code: "操作被阻止！\r\n原因：您没有此项权限！
/// \r\n建议：请联系管理员在" + `place` + `module` + "中添加【" + `operation` + "】权限！".
/// `place` is "员工目录->员工资料->" in most windows, "基础数据->员工资料->" in the master-data
/// windows.
QString RightRefusalText(const QString& module, const QString& operation,
                         const QString& place = QStringLiteral("员工目录->员工资料->"));

/// The refusal of a command for administrators only.
QString AdminRefusalText();

/// True when the logged-in operator's role text marks an administrator.
bool IsAdministrator();

} // namespace arap
