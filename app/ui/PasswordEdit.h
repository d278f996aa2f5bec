#pragma once

class QLineEdit;

namespace arap {

/// Turns `edit` into a password box that shows every typed character as "*", whatever the
/// widget style would show.
void MakePasswordEdit(QLineEdit* edit);

} // namespace arap
