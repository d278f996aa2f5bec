#pragma once
#include <QString>

class QWidget;

namespace arap {

/// At the start of a command inside a window that changes data: whether the logged-in operator
/// holds the right `code` as the stored staff row holds it now (an empty code: the
/// administrator flag). An administrator in another program may have taken the right, the flag
/// or the row away since the window opened: RefreshOperatorRights reads the row and its codes
/// into the session first, then HasRight tests them. When it does not hold, shows the refusal
/// over `owner` (caption "提示") and answers false: OperatorRemovedRefusalText when the row is
/// gone, may no longer log in or has left, else `noRightText`, the command's own refusal. A
/// failed read tests the rights held before. Buttons that are shown or enabled by a right, and
/// commands that only read, test HasRight. GUI thread only.
bool HasStoredRight(QWidget* owner, const QString& code, const QString& noRightText);

} // namespace arap
