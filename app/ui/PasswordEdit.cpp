#include "app/ui/PasswordEdit.h"

#include "platform/popup/PopupPlacement.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace arap {

namespace {

/// The hint under a password box that refused a character beyond its length. A tooltip would
/// not do: the next key released takes it off the screen before the operator has read it.
class LengthHint : public QLabel {
public:
    LengthHint(QLineEdit* box, int maxLength)
        : QLabel(QStringLiteral("密码最多只能输入%1个字符！").arg(maxLength), box, Qt::ToolTip),
          box_(box), maxLength_(maxLength) {
        setObjectName(QStringLiteral("PasswordLengthHint"));
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        setFrameShape(QFrame::Box);
        setMargin(3);
        box->installEventFilter(this);
        box->window()->installEventFilter(this);
        // The key router beeps for the refused key.
        connect(box, &QLineEdit::inputRejected, this, [this] {
            adjustSize();
            PlacePopup(*this, GlobalRect(*box_));
            show();
        });
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.size() < maxLength_)
                hide();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box whose destructor has begun is no longer one, while this part of it still sees
        // its events as it goes.
        if (!qobject_cast<QLineEdit*>(parent()))
            return false;
        switch (event->type()) {
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowDeactivate:
            if (watched == box_ || watched == box_->window())
                hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* box_;
    int maxLength_;
};

} // namespace

void MakePasswordEdit(QLineEdit* edit, int maxLength) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    if (maxLength <= 0)
        return;
    edit->setMaxLength(maxLength);
    // The box refuses nothing but characters beyond its length: it has no validator.
    new LengthHint(edit, maxLength);
}

} // namespace arap
