#include "app/ui/PasswordEdit.h"

#include <QLineEdit>

namespace arap {

void MakePasswordEdit(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace arap
