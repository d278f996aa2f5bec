#include "platform/popup/PopupEdit.h"

#include "platform/popup/PopupPlacement.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

namespace arap {

namespace {

/// The control of `panel` that takes the keys the drop-down is opened for: the one its focus
/// proxy names (a pick list's search box), else its first control that takes keys (a category
/// tree); the panel itself only when it holds none. A bare panel takes no keys of its own, so
/// focusing it would leave the arrows and Enter to nothing.
QWidget* keysTakerOf(QWidget* panel) {
    if (panel->focusProxy() || panel->focusPolicy() != Qt::NoFocus)
        return panel;
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain())
        if (panel->isAncestorOf(w) && w->isVisibleTo(panel) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return panel;
}

} // namespace

void ShowPopupPanel(QWidget* panel, const QRect& box) {
    if (panel->windowType() != Qt::Popup)
        panel->setWindowFlags(Qt::Popup);
    PlacePopup(*panel, box);
    ShowPopupPanelAgain(panel);
}

void ShowPopupPanelAgain(QWidget* panel) {
    if (panel->windowType() != Qt::Popup)
        panel->setWindowFlags(Qt::Popup);
    // Shown as a pop-up, which takes the keys while it is open without being activated: an
    // activated pop-up takes the desktop's focus with it as it closes, and the window it served
    // would be left without the keys.
    panel->show();
    panel->raise();
    keysTakerOf(panel)->setFocus(Qt::PopupFocusReason);
}

namespace {

/// A long name whose end shows reads as another one ("装饰材料与五金紧固件"): a box the keys
/// have left shows its text from the beginning.
class StartWhenLeft : public QObject {
public:
    static constexpr const char* kName = "arap_startWhenLeft";

    explicit StartWhenLeft(QLineEdit& box) : QObject(&box), box_(box) {
        setObjectName(QLatin1String(kName));
        box.installEventFilter(this);
        connect(&box, &QLineEdit::textChanged, this, [this] {
            if (!keysIn())
                box_.setCursorPosition(0);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The box is no longer one once its destructor has begun, and a box destroyed with the
        // keys still sees them leave as it goes: nothing of it may be called then.
        if (!qobject_cast<QLineEdit*>(parent()))
            return QObject::eventFilter(watched, event);
        // A pop-up or another window taking the keys for a while leaves them the box's still.
        if (watched == &box_ && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !keysIn())
                box_.setCursorPosition(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    /// Whether the box is where its window keeps the keys.
    bool keysIn() const { return box_.window()->focusWidget() == &box_; }

    QLineEdit& box_;
};

} // namespace

void ShowsItsStartWhenLeft(QLineEdit& box) {
    if (box.findChild<QObject*>(QLatin1String(StartWhenLeft::kName), Qt::FindDirectChildrenOnly))
        return;
    new StartWhenLeft(box);
    if (box.window()->focusWidget() != &box)
        box.setCursorPosition(0);
}

PopupEdit::PopupEdit(QWidget* parent) : QLineEdit(parent) {
    ShowsItsStartWhenLeft(*this);
    // The text is the chosen record's name: it changes only through a pick.
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    QAction* arrow =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(arrow, &QAction::triggered, this, &PopupEdit::showPopup);
}

void PopupEdit::setPopupControl(QWidget* panel) {
    if (panel_ == panel)
        return;
    if (panel_)
        panel_->removeEventFilter(this);
    panel_ = panel;
    open_ = false;
    if (!panel)
        return;
    // The panel becomes a pop-up window owned by its parent; every box of the window that
    // shares it installs its own watch for the closing.
    if (panel->windowType() != Qt::Popup)
        panel->setWindowFlags(Qt::Popup);
    panel->hide();
    panel->installEventFilter(this);
}

bool PopupEdit::isPopupVisible() const {
    return open_ && panel_ && panel_->isVisible();
}

void PopupEdit::showPopup() {
    if (!panel_ || !isEnabled() || isPopupVisible())
        return;
    panel_->hide(); // another box of the window may still show it
    Q_EMIT initPopup();
    if (!panel_)
        return;
    open_ = true;
    ShowPopupPanel(panel_, GlobalRect(*this));
}

void PopupEdit::reopenPopup() {
    if (!panel_ || !isEnabled() || isPopupVisible())
        return;
    open_ = true;
    ShowPopupPanelAgain(panel_);
}

void PopupEdit::showPopupTyping(const QString& text) {
    showPopup();
    if (!isPopupVisible())
        return;
    QWidget* searchBox = panel_;
    while (searchBox->focusProxy())
        searchBox = searchBox->focusProxy();
    if (auto* edit = qobject_cast<QLineEdit*>(searchBox))
        edit->insert(text);
}

void PopupEdit::closePopup() {
    if (isPopupVisible())
        panel_->hide();
    setFocus(Qt::OtherFocusReason);
    end(false);
}

bool PopupEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Hide && open_) {
        open_ = false;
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
    // F4 and Alt+Down press the arrow through the program's key router, as they press every
    // box's button; a plain Down opens only the lists that ask for it.
    if (event->key() == Qt::Key_Down && opensOnDown_) {
        showPopup();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace arap
