#pragma once
#include <QString>

namespace arap {

struct LoggedOperator;

/// Whether `op` holds the right `code` (seven digits: "01", a module number of three digits and
/// an operation number of two). An administrator (OperatorRole contains "管理员权限") holds
/// every right; anyone else holds a code when it occurs in OperatorRights (the codes joined by
/// "-"). The empty code is held by administrators only. Pure: a worker passes its snapshot.
bool HasRight(const LoggedOperator& op, const QString& code);
/// HasRight for the logged-in operator of the live session state. GUI thread only.
bool HasRight(const QString& code);

/// The operations a right can grant, by the word the refusal names.
enum class RightOperation { Browse, Add, Edit, Delete, Export, Print, Void, Unvoid };

/// Where the refusal tells the administrator to grant the right: the staff directory path of
/// the working windows, or the master-data path of the master-data windows.
enum class RightsMenuPath { StaffDirectory, MasterData };

/// The refusal shown (caption "提示") when HasRight fails: "操作被阻止！", the reason, and the
/// advice to add the operation's right in `module` (the module's name in the rights catalogue,
/// such as "应收查询").
QString RightRefusalText(const QString& module, RightOperation operation,
                         RightsMenuPath path = RightsMenuPath::StaffDirectory);

/// Who refuses a command meant for administrators: most windows, or the staff list.
enum class AdminRefusalKind { General, StaffList };

/// The refusal shown (caption "提示") when a command for administrators is refused.
QString AdminOnlyRefusalText(AdminRefusalKind kind = AdminRefusalKind::General);

/// The refusal shown (caption "提示") when the logged-in operator's staff row was deleted, or
/// may no longer log in, since the login.
QString OperatorRemovedRefusalText();

} // namespace arap
