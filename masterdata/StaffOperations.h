#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace arap::db {
class Connection;
}

// What the staff directory does to stored staff members beside the record save: the delete,
// the password reset, the rule that keeps one administrator able to log in, and the birth date
// an identity-card number carries.

namespace arap {

/// Refusal of a save that would leave no administrator who may log in.
inline const QString LastAdministratorSaveText =
    QStringLiteral("保存失败！系统中至少要保留一个可登录的在职管理员！");
/// Refusal of deleting the last administrator who may log in.
inline const QString LastAdministratorDeleteText =
    QStringLiteral("删除失败！系统中至少要保留一个可登录的在职管理员！");
/// Answer of a password reset whose staff member is no longer stored.
inline const QString OperatorGoneText = QStringLiteral("操作员不存在！");

/// Whether `connection` (inside the caller's transaction) still holds an administrator who may
/// log in: `gly_flag` set, `loginflag` set and `useflag` 0 (in service).
bool HasLoginAdministrator(db::Connection& connection);

/// The save check of the staff record: LastAdministratorSaveText when the rows as written
/// leave no administrator who may log in, else the empty text.
QString LastAdministratorCheck(db::Connection& connection);

/// Deletes staff member `staffId` with his rights rows (`xt_authoritydetail`), his own grid
/// layouts (`aa_stafflvcfg`) and the remembered login of his name (`xt_userloginpwd`), in one
/// transaction of its own. Refuses with LastAdministratorDeleteText when he is the last
/// administrator who may log in. Returns the empty text when deleted (also when he was
/// already gone); a database failure rolls back, is logged under "A_10003" and answers
/// "删除失败！". Worker thread; never throws.
QString DeleteStaffMember(qint64 staffId);

/// Clears the login password of staff member `staffId`: stores the form of the empty password
/// and deletes the remembered login of his name, in one transaction of its own. Returns the
/// empty text when done, OperatorGoneText when no row has the key, "保存失败！" for a database
/// failure (logged under "A_10002"). Worker thread; never throws.
QString ResetLoginPassword(qint64 staffId);

/// The birth date of an identity-card number (blanks and control characters around it
/// ignored): characters 7-14 of 18 as yyyymmdd, or characters 7-12 of 15 as yymmdd in the
/// 1900s. Nothing for another length, other characters or a day that does not exist.
std::optional<QDate> BirthDateFromIdCard(const QString& number);

} // namespace arap
