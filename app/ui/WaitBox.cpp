#include "app/ui/WaitBox.h"

#include "app/ui/ModalRun.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace arap {

namespace {

const QColor& BoxColor = WaitBoxColor;
const QColor ShadeColor(240, 240, 240, 8); // the button face at 8 of 255

// Every wait box that exists, so that each owner finds its own; GUI thread only.
QList<QPointer<TFrm_WaitLoading1>>& registry() {
    static QList<QPointer<TFrm_WaitLoading1>> boxes;
    return boxes;
}

/// The widget a wait box covers: the main window for a window inside its MDI area, else the
/// owner itself.
QWidget* coveredWidgetOf(QWidget* owner, bool* inMdiArea) {
    for (QWidget* w = owner; w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w)) {
            *inMdiArea = true;
            return w->window();
        }
        if (w->isWindow())
            break;
    }
    *inMdiArea = false;
    return owner;
}

/// The blue box: a rounded panel in four columns (25, 28, 28, 19 per cent) and two rows (60,
/// 40 per cent): the indicator left over both rows, the text in the middle columns of the
/// upper row, the close button at the top of the right column.
class WaitBoxPanel : public QWidget {
public:
    WaitBoxPanel(QWidget* parent, QWidget* indicator, QLabel* label, QToolButton* close)
        : QWidget(parent), indicator_(indicator), label_(label), close_(close) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(BoxColor);
        p.drawRoundedRect(QRectF(rect()), 10, 10); // corners of an ellipse of 20 by 20
    }
    void resizeEvent(QResizeEvent*) override {
        const int w = width();
        const int h = height();
        const int x1 = w * 25 / 100;
        const int x3 = x1 + 2 * (w * 28 / 100);
        const int upper = h * 60 / 100;
        const QSize ind = indicator_->sizeHint();
        indicator_->setGeometry((x1 - ind.width()) / 2, (h - ind.height()) / 2, ind.width(),
                                ind.height());
        label_->setGeometry(x1, 0, x3 - x1, std::max(0, upper - 9));
        const QSize btn(23, 22);
        close_->setGeometry(w - 6 - btn.width(), (30 - btn.height()) / 2, btn.width(),
                            btn.height());
    }

private:
    QWidget* indicator_;
    QLabel* label_;
    QToolButton* close_;
};

/// Esc alone (the keypad's flag aside), not a combination that means something else.
bool isPlainEscape(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == 0;
}

} // namespace

WaitActivityIndicator::WaitActivityIndicator(QWidget* parent, QColor color)
    : QWidget(parent), ring_(color) {
    timer_.setInterval(80);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % 12;
        update();
    });
}

void WaitActivityIndicator::setAnimate(bool on) {
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void WaitActivityIndicator::setRingColor(const QColor& color) {
    ring_ = color;
    update();
}

void WaitActivityIndicator::setTurning(bool on) {
    setVisible(on);
    setAnimate(on);
}

void WaitActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal thickness = outer.width() / 4;
    const QRectF inner = outer.adjusted(thickness, thickness, -thickness, -thickness);
    // Twelve sectors of a ring; the head is bright and the tail fades behind it.
    for (int i = 0; i < 12; ++i) {
        const int age = (frame_ - i + 12) % 12;
        QColor c = ring_;
        c.setAlpha(std::max(40, 255 - age * 36));
        const qreal start = 90 - i * 30;
        QPainterPath sector;
        sector.arcMoveTo(outer, start - 2);
        sector.arcTo(outer, start - 2, -26);
        sector.arcTo(inner, start - 28, 26);
        sector.closeSubpath();
        p.fillPath(sector, c);
    }
}

TFrm_WaitLoading1::TFrm_WaitLoading1(QWidget* covered, QWidget* owner, const QString& text,
                                     QWidget* live)
    : QWidget(covered), owner_(owner), live_(live) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);

    AID_Content = new WaitActivityIndicator(nullptr);
    LB_Content = new QLabel(text);
    QFont font = LB_Content->font();
    font.setBold(true);
    font.setPixelSize(16);
    LB_Content->setFont(font);
    LB_Content->setWordWrap(true);
    LB_Content->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    LB_Content->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"
                                               "QToolButton:hover { background: #4aa8ff; }"));
    GridPanel1 = new WaitBoxPanel(this, AID_Content, LB_Content, SpeedButton1);
    AID_Content->setParent(GridPanel1);
    LB_Content->setParent(GridPanel1);
    SpeedButton1->setParent(GridPanel1);
    GridPanel1->resize(BoxWidth, BoxHeight);
    QObject::connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    Timer_Run.setInterval(500);
    QObject::connect(&Timer_Run, &QTimer::timeout, this, [this] { Timer_RunTimer(); });
    StartAnimation();

    if (owner && owner != covered) {
        // The box lives in the main window; it must not outlive the child window it waits for.
        QObject::connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    } else {
        fitBoxToSmallOwner(covered->size());
    }
    covered->installEventFilter(this);
    installEventFilter(this);
    registry().append(this);

    setGeometry(covered->rect());
    layoutBox();
    // A question just answered or a context menu just closed may leave the application without
    // a focus widget until the window is active again: the keys are then where the covered
    // window keeps them, and go back there.
    focusBefore_ = QApplication::focusWidget();
    if (!focusBefore_)
        focusBefore_ = covered->window()->focusWidget();
    uncoverLive();
    show();
    raise();
    // Keys typed into the live box go on to it: it keeps them.
    if (!leavesLive(focusBefore_))
        setFocus(Qt::OtherFocusReason);
}

TFrm_WaitLoading1::~TFrm_WaitLoading1() {
    registry().removeAll(QPointer<TFrm_WaitLoading1>(this));
    registry().removeAll(QPointer<TFrm_WaitLoading1>());
    // The focus goes back only inside the window the box waited for. A box over a child window
    // shades the whole main window, and a window still being built is not yet a child window:
    // either way the focus it took may have come from another child window (the one whose link
    // opened this one), and handing it back there would bring that window to the front.
    QWidget* scope = owner_ ? owner_.data() : parentWidget();
    if (!scope)
        return;
    if (focusBefore_ && focusBefore_->isVisible() &&
        (focusBefore_ == scope || scope->isAncestorOf(focusBefore_))) {
        focusBefore_->setFocus(Qt::OtherFocusReason);
    } else if (hasFocus() || !QApplication::focusWidget()) {
        QWidget* first = scope;
        for (QWidget* w = scope->nextInFocusChain(); w != scope && scope->isAncestorOf(w);
             w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
                w != this && !isAncestorOf(w)) {
                first = w;
                break;
            }
        }
        first->setFocus(Qt::OtherFocusReason);
    }
}

QString TFrm_WaitLoading1::text() const {
    return LB_Content->text();
}

void TFrm_WaitLoading1::setText(const QString& text) {
    LB_Content->setText(text);
    StartAnimation();
}

void TFrm_WaitLoading1::StartAnimation() {
    AID_Content->setAnimate(true);
    dots_.clear();
    Timer_Run.start();
}

void TFrm_WaitLoading1::Timer_RunTimer() {
    QString base = LB_Content->text();
    base.remove(QLatin1Char('.'));
    if (base.isEmpty())
        return;
    if (dots_.size() >= 6)
        dots_ = QStringLiteral(".");
    else
        dots_ += QLatin1Char('.');
    LB_Content->setText(base + dots_);
}

void TFrm_WaitLoading1::SpeedButton1Click() {
    if (const std::function<void()> cancel = std::exchange(cancel_, {}))
        cancel();
    hiddenByButton_ = true;
    hide();
}

void TFrm_WaitLoading1::showAgain() {
    hiddenByButton_ = false;
    show();
    raise();
    if (!leavesLive(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void TFrm_WaitLoading1::fitBoxToSmallOwner(const QSize& ownerSize) {
    // Whole-number fifths, as the box's design sizes are scaled down.
    if (ownerSize.height() < DesignHeight)
        GridPanel1->resize(GridPanel1->width(), ownerSize.height() / 2);
    if (ownerSize.width() < DesignWidth)
        GridPanel1->resize(ownerSize.width() / 5 * 4, DesignHeight / 5 * 4);
}

void TFrm_WaitLoading1::layoutBox() {
    GridPanel1->move((width() - GridPanel1->width()) / 2, (height() - GridPanel1->height()) / 2);
}

void TFrm_WaitLoading1::resizeEvent(QResizeEvent*) {
    layoutBox();
    uncoverLive();
}

bool TFrm_WaitLoading1::leavesLive(const QObject* object) const {
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && live_ && (w == live_ || live_->isAncestorOf(w));
}

bool TFrm_WaitLoading1::passesEscapeOfLive(const QObject* object, const QEvent* event) const {
    // Esc typed into the live box and left by it closes the pop-up the box lies in (a pick
    // list), as the operator asked: the work it waited for then shows in nothing. A window's own
    // Esc waits with the window, as ever.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (!isPlainEscape(*static_cast<const QKeyEvent*>(event)))
        return false;
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && w->window()->windowType() == Qt::Popup && leavesLive(QApplication::focusWidget()) &&
           (w == QApplication::focusWidget() || w->isAncestorOf(QApplication::focusWidget()));
}

void TFrm_WaitLoading1::setLive(QWidget* live) {
    live_ = live;
    uncoverLive();
}

void TFrm_WaitLoading1::uncoverLive() {
    QWidget* covered = parentWidget();
    if (!live_ || !covered || !covered->isAncestorOf(live_)) {
        clearMask();
        return;
    }
    // Clicks in the live box reach it (its caret goes where the operator clicks).
    const QRect liveRect(live_->mapTo(covered, QPoint()), live_->size());
    setMask(QRegion(rect()) - QRegion(liveRect));
}

void TFrm_WaitLoading1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShadeColor);
}

bool TFrm_WaitLoading1::covers(QObject* object) const {
    auto* w = qobject_cast<QWidget*>(object);
    QWidget* covered = parentWidget();
    return w && covered && (w == covered || covered->isAncestorOf(w));
}

bool TFrm_WaitLoading1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        return false;
    }
    if (!isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // Clicks on the shade itself go nowhere; the box's close button still works.
        if (watched == this)
            return true;
        break;
    default:
        break;
    }
    return false;
}

namespace {
/// Input a window waiting for its work holds back: keys (and their shortcut overrides) and the
/// mouse's presses, releases, double clicks, wheel turns and context menus.
bool isHeldInput(QEvent::Type type) {
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

/// A press the operator meant to act: a key that is more than a modifier, or a mouse button.
bool meantToAct(const QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return false;
    default:
        return !key->isAutoRepeat();
    }
}
} // namespace

bool WaitBoxHoldsInput(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!isHeldInput(type))
        return false;
    // A click below may close a box and so change the registry: walk a copy of it.
    const QList<QPointer<TFrm_WaitLoading1>> boxes = registry();
    for (const QPointer<TFrm_WaitLoading1>& box : boxes) {
        if (!box || !box->covers(watched))
            continue;
        if (box->passesEscapeOfLive(watched, event))
            continue;
        if (box->leavesLive(watched)) {
            // Typed into the live box, a key is the box's: the window's shortcuts stay quiet
            // (the key comes to the box as typed), the rest goes on to it.
            if (type != QEvent::ShortcutOverride)
                continue;
            event->accept();
            return true;
        }
        const bool onScreen = box->isVisible();
        if (onScreen) {
            // The shade takes the mouse itself; the box's close button stays the way out. What
            // still comes to a widget under it (the release of the press that brought the box
            // back) is held.
            if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
                type != QEvent::KeyRelease) {
                const auto* widget = qobject_cast<QWidget*>(watched);
                if (!widget || widget == box || box->isAncestorOf(widget) ||
                    widget->window() != box->parentWidget()->window())
                    continue;
            }
        } else {
            // A box not on screen (its close button hid it, or its window is not shown yet)
            // holds its window from the moment the work starts just the same, but not a box
            // of another window raised over it (a question the work asks).
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || widget->window() != box->parentWidget()->window())
                continue;
            // The box its close button hid comes back with the next press, so that the window
            // says why the press does nothing; Esc, which asks the box away, leaves it hidden.
            // A window not yet shown has only the beep.
            if (meantToAct(event)) {
                QApplication::beep();
                const bool escape = type == QEvent::KeyPress &&
                                    isPlainEscape(*static_cast<QKeyEvent*>(event));
                if (box->hiddenByButton_ && !escape && box->parentWidget()->isVisible())
                    box->showAgain();
            }
        }
        // Accepting the override keeps menu and ribbon shortcuts of the covered window quiet.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        // The window's own Esc (its reject()) would end the wait its own way, or not at all:
        // the box's button is the one way out of a wait, whichever key or click asks for it.
        else if (onScreen && type == QEvent::KeyPress && box->cancels() &&
                 isPlainEscape(*static_cast<QKeyEvent*>(event)))
            box->SpeedButton1Click();
        return true;
    }
    return false;
}

bool WaitBoxUpOver(const QObject* object) {
    if (!object)
        return false;
    for (const QPointer<TFrm_WaitLoading1>& box : registry()) {
        if (!box)
            continue;
        for (const QObject* inside = box->owner(); inside; inside = inside->parent())
            if (inside == object)
                return true;
        // A box laid over the main window for a window of its area covers every window there.
        if (object->isWidgetType()) {
            const QWidget* covered = box->parentWidget();
            if (covered && covered->window() == static_cast<const QWidget*>(object)->window())
                return true;
        }
    }
    return false;
}

TFrm_WaitLoading1* WaitOverlayOf(QWidget* owner) {
    for (const auto& box : registry())
        if (box && box->owner() == owner)
            return box;
    return nullptr;
}

void TFrm_WaitLoading1::setCancel(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    SpeedButton1->setToolTip(cancel_ ? QStringLiteral("取消") : QString());
}

void OfferWaitBoxCancel(QWidget* owner, std::function<void()> cancel) {
    if (TFrm_WaitLoading1* box = WaitOverlayOf(owner))
        box->setCancel(std::move(cancel));
}

void ShowWaitOverlay(QWidget* owner, bool show, const QString& text, QWidget* live) {
    try {
        if (!owner)
            return;
        // A box on screen says the next piece of work in its place: the window under it is not
        // painted anew, as it would be for a box that went and one that came.
        if (TFrm_WaitLoading1* shown = WaitOverlayOf(owner); show && shown && shown->isVisible()) {
            shown->setText(text);
            shown->setLive(live);
            return;
        }
        // One box per owner: a second show replaces the first rather than orphaning it.
        while (TFrm_WaitLoading1* old = WaitOverlayOf(owner)) {
            old->hide();
            // A box asked from inside this one (the keys were in it) stands on it: it goes once
            // that box's run has ended, and meanwhile is no owner's box any more.
            if (HeldByModalRun(old)) {
                registry().removeAll(QPointer<TFrm_WaitLoading1>(old));
                old->deleteLater();
            } else {
                delete old;
            }
        }
        if (!show) {
            GiveBackAfterWork();
            return;
        }
        bool inMdiArea = false;
        QWidget* covered = coveredWidgetOf(owner, &inMdiArea);
        new TFrm_WaitLoading1(covered, owner, text, live);
    } catch (...) {
        // A wait box is decoration: failing to show or remove it must not stop the work.
    }
}

} // namespace arap
