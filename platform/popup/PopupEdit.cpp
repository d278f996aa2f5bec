#include "platform/popup/PopupEdit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace arap {

PopupEdit::PopupEdit(QWidget* parent) : QLineEdit(parent) {
    // The text is the chosen record's name: it changes only through a pick.
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    QAction* arrow =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(arrow, &QAction::triggered, this, &PopupEdit::showPopup);
}

PopupEdit::~PopupEdit() {
    // The panel belongs to the window; never let it go down with this box's drop-down.
    returnPanel();
}

void PopupEdit::setPopupControl(QWidget* panel) {
    if (panel_ == panel)
        return;
    returnPanel();
    panel_ = panel;
    panelHome_ = panel ? panel->parentWidget() : nullptr;
    if (panel && !popup_)
        panel->hide();
}

bool PopupEdit::isPopupVisible() const {
    return popup_ && popup_->isVisible();
}

void PopupEdit::showPopup() {
    if (!panel_ || !isEnabled() || isPopupVisible())
        return;
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setFrameShape(QFrame::Box);
        popup_->setFrameShadow(QFrame::Plain);
        popup_->setLineWidth(1);
        popup_->installEventFilter(this);
    }
    // Between openings the panel rests, hidden, in the window that owns it.
    if (panel_->parentWidget() != popup_)
        panel_->setParent(popup_);
    Q_EMIT initPopup();
    if (!panel_)
        return;
    const int border = popup_->frameWidth();
    panel_->move(border, border);
    panel_->show();
    const QSize size = panel_->size() + QSize(2 * border, 2 * border);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + size.height() > area.bottom() &&
            mapToGlobal(QPoint(0, 0)).y() - size.height() >= area.top())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - size.width())));
    }
    popup_->setGeometry(QRect(at, size));
    popup_->show();
    popup_->raise();
    popup_->activateWindow();
    panel_->setFocus(Qt::PopupFocusReason);
}

void PopupEdit::closePopup() {
    if (isPopupVisible())
        popup_->hide();
    setFocus(Qt::OtherFocusReason);
    end(false);
}

void PopupEdit::returnPanel() {
    if (panel_ && popup_ && panel_->parentWidget() == popup_) {
        panel_->hide();
        panel_->setParent(panelHome_);
    }
}

bool PopupEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::Hide) {
        returnPanel();
        Q_EMIT popupClosed();
    }
    return QLineEdit::eventFilter(watched, event);
}

void PopupEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        showPopup();
}

void PopupEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showPopup();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace arap
