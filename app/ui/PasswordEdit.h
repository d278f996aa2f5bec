#pragma once

class QLineEdit;

namespace arap {

/// The most characters a login password has, alike in every box where one is typed: the login
/// and leave-lock window and the boxes of 更改登录密码, so that a password set is one that logs in.
inline constexpr int LoginPasswordLength = 50;

/// Turns `edit` into a password box that shows every typed character as "*", whatever the
/// widget style would show. With `maxLength` above 0 the box takes at most that many characters,
/// and a character typed or pasted beyond them is refused visibly: a beep and a hint under the
/// box (objectName "PasswordLengthHint") saying how many it takes, which stays until the text is
/// shorter or the box is left; a password is never cut short unseen.
void MakePasswordEdit(QLineEdit* edit, int maxLength = 0);

} // namespace arap
