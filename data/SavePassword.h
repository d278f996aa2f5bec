#pragma once
#include <QString>

namespace arap {

/// What the password window asks the save to do.
enum class PasswordSaveMode {
    /// Set loginpwd to the empty text without asking for the old password.
    Reset = 0,
    /// Check the old password and store the new one.
    Change = 2,
};

/// Changes or resets the password of the operator `operatorId` (aa_staff.loginpwd).
/// Change: the old password must be accepted by the stored value (VerifyPassword: the empty
/// text and NULL accept only the empty password, a hash the password it was made from, a plain
/// value that very text); the new value is the empty text for an empty new password, else its
/// hash. The update runs only while the row still holds the value that was checked.
/// Returns the empty text on success, else the message to show: "旧密码错误！" (no such row,
/// old password refused, or the row changed meanwhile), "操作员不存在！" (reset of a missing
/// row), or "保存失败！" after a database failure, which is logged under "A_10002".
/// Worker thread; never throws.
QString SavePassword(PasswordSaveMode mode, const QString& oldPassword, const QString& newPassword,
                     int operatorId);

} // namespace arap
