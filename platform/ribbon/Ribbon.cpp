#include "platform/ribbon/Ribbon.h"
#include "platform/ribbon/DrawnIcon.h"
#include "platform/ribbon/ResizeHook.h"
#include "platform/sys/ProgramFont.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionMenuItem>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace arap {

namespace {

QFont ribbonFont() {
    return ProgramFont(9);
}

const char* const kRibbonStyle = R"(
arap--Ribbon { background: #dfe9f5; }
QTabBar#RibbonTabs::tab {
    background: transparent; color: #1e395b; padding: 4px 16px; border: 1px solid transparent;
    border-bottom: none; margin-right: 2px;
}
QTabBar#RibbonTabs::tab:selected {
    background: #f5f9fd; border: 1px solid #a9c2e0; border-bottom: none;
    border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar#RibbonTabs::tab:hover:!selected { background: #eaf1fa; }
QStackedWidget#RibbonPages {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f9fd, stop:1 #dbe6f4);
    border: 1px solid #a9c2e0;
}
QToolButton#RibbonAppButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b7bd4, stop:1 #1f5bb5);
    color: white; border: none; padding: 4px 14px; border-top-left-radius: 3px;
    border-top-right-radius: 3px; font-weight: bold;
}
QToolButton#RibbonAppButton::menu-indicator { image: none; }
QToolButton[ribbonLarge="true"] {
    border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; color: #1e395b;
}
QToolButton[ribbonLarge="true"]:hover { background: #fde9a8; border-color: #e3c35a; }
QToolButton[ribbonLarge="true"]:pressed { background: #fbd26b; }
QToolButton[ribbonLarge="true"]:disabled { color: #8a9bb0; }
QToolButton[ribbonLarge="true"]:focus { background: #fde9a8; border-color: #c9a43a; }
QTabBar#RibbonTabs::tab:selected:focus { background: #fde9a8; border-color: #c9a43a; }
QToolButton#RibbonAppButton:focus {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f0b64a, stop:1 #d88c12);
}
QFrame#RibbonSeparator { color: #b6c9e2; }
)";

constexpr const char* kDescriptionProperty = "ribbonDescription";
constexpr int kLargeIcon = 32;
constexpr int kLargeItemHeight = 44;

/// Draws the application menu's items large, as a desktop ribbon's application menu does: the
/// icon at 32 pixels, the caption, and under it the item's description in a smaller grey line.
/// Separators and everything else are the base style's.
class ApplicationMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SmallIconSize)
            return kLargeIcon;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Normal)
            return base;
        // Every item is as wide as the widest caption or description needs.
        int text = 0;
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            for (const QAction* action : menu->actions()) {
                text = std::max(text, captionMetrics(item->font).horizontalAdvance(
                                          action->text().remove(QLatin1Char('&'))));
                text = std::max(text, descriptionMetrics(item->font).horizontalAdvance(
                                          Ribbon::applicationItemDescription(action)));
            }
        const int shortcut = item->reservedShortcutWidth;
        return {std::max(base.width(), textLeft() + text + shortcut + 24),
                std::max(base.height(), kLargeItemHeight)};
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item ||
            item->menuItemType != QStyleOptionMenuItem::Normal) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QRect r = item->rect;
        const bool enabled = item->state & State_Enabled;
        painter->save();
        painter->fillRect(r, item->palette.window());
        if ((item->state & State_Selected) && enabled) {
            painter->setPen(QColor(0xe3, 0xc3, 0x5a));
            painter->setBrush(QColor(0xfd, 0xe9, 0xa8));
            painter->drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        }
        const QRect iconBox(r.left() + 6, r.top() + (r.height() - kLargeIcon) / 2, kLargeIcon,
                            kLargeIcon);
        item->icon.paint(painter, iconBox, Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);

        const QStringList parts = item->text.split(QLatin1Char('\t'));
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const QAction* action = menu ? menu->actionAt(r.center()) : nullptr;
        const QString description = Ribbon::applicationItemDescription(action);
        const QColor ink = enabled ? QColor(0x1e, 0x39, 0x5b) : QColor(0x8a, 0x9b, 0xb0);
        QRect text = r.adjusted(textLeft(), 0, -(item->reservedShortcutWidth + 12), 0);
        QFont caption = item->font;
        caption.setBold(true);
        painter->setFont(caption);
        painter->setPen(ink);
        const int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft;
        if (description.isEmpty()) {
            painter->drawText(text, flags | Qt::AlignVCenter, parts.value(0));
        } else {
            const int captionHeight = captionMetrics(item->font).height();
            const int lines = captionHeight + descriptionMetrics(item->font).height();
            const int top = r.top() + (r.height() - lines) / 2;
            painter->drawText(QRect(text.left(), top, text.width(), captionHeight),
                              flags | Qt::AlignTop, parts.value(0));
            painter->setFont(descriptionFont(item->font));
            painter->setPen(enabled ? QColor(0x5b, 0x73, 0x93) : ink);
            painter->drawText(QRect(text.left(), top + captionHeight, text.width(),
                                    r.bottom() - top - captionHeight),
                              Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop, description);
        }
        if (parts.size() > 1) {
            painter->setFont(item->font);
            painter->setPen(ink);
            painter->drawText(r.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter,
                              parts.value(1));
        }
        painter->restore();
    }

private:
    static int textLeft() { return 6 + kLargeIcon + 10; }
    static QFontMetrics captionMetrics(QFont font) {
        font.setBold(true);
        return QFontMetrics(font);
    }
    static QFont descriptionFont(QFont font) {
        font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() - 1 : 8);
        return font;
    }
    static QFontMetrics descriptionMetrics(const QFont& font) {
        return QFontMetrics(descriptionFont(font));
    }
};

/// Where a caption breaks onto its second line: at the even place nearest its middle (a later
/// one on a tie), so that the two-character words of a Chinese caption stay whole ("导入|应收单",
/// "应收应付|汇总账"); at the space nearest its middle where it has one. -1: it stays on one line.
int captionBreak(const QString& caption) {
    const int length = int(caption.size());
    if (length <= 3)
        return -1;
    const double middle = length / 2.0;
    int best = -1;
    const bool spaced = caption.contains(QLatin1Char(' '));
    for (int at = 1; at < length; ++at) {
        const bool fits = spaced ? caption[at] == QLatin1Char(' ') : at % 2 == 0;
        if (fits && (best < 0 || std::abs(at - middle) <= std::abs(best - middle)))
            best = at;
    }
    return best;
}

} // namespace

/// A large button of the ribbon: its caption under the icon, whole, on one line or, where the
/// ribbon is short of room, on two; never elided.
class RibbonButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    /// The caption as drawn: the button's text, broken onto two lines while wrapped.
    QString shownCaption() const { return captionShown(wrapped_); }
    QString captionShown(bool wrapped) const {
        const QString caption = text();
        const int at = wrapped ? captionBreak(caption) : -1;
        if (at < 0)
            return caption;
        return caption.left(at).trimmed() + QLatin1Char('\n') + caption.mid(at).trimmed();
    }
    /// True when the caption's lines changed.
    bool setWrapped(bool on) {
        if (wrapped_ == on)
            return false;
        wrapped_ = on;
        updateGeometry();
        update();
        return true;
    }
    QSize sizeHint() const override { return sizeFor(wrapped_); }
    /// The wrapped size: a ribbon narrower than one line of captions needs puts them on two.
    QSize minimumSizeHint() const override { return sizeFor(true); }
    /// The size the button asks for with its caption on one line or wrapped.
    QSize sizeFor(bool wrapped) const {
        ensurePolished();
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = captionShown(wrapped);
        option.iconSize = iconFor(wrapped);
        // As the tool button measures itself, with the caption as drawn.
        const QFontMetrics metrics = fontMetrics();
        QSize text = metrics.size(Qt::TextShowMnemonic, option.text);
        text.rwidth() += metrics.horizontalAdvance(QLatin1Char(' ')) * 2 + MenuArrowRoom(*this);
        const int width = std::max(option.iconSize.width(), text.width());
        const int height = option.iconSize.height() + 4 + text.height();
        option.rect.setSize({width, height});
        return style()->sizeFromContents(QStyle::CT_ToolButton, &option, {width, height}, this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = shownCaption();
        option.iconSize = iconFor(wrapped_);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    /// The icon's size: wrapped, smaller by the caption's second line (as a desktop ribbon's
    /// buttons turn small when short of room), so that the ribbon keeps its height and the
    /// window area below it keeps its room.
    QSize iconFor(bool wrapped) const {
        if (!wrapped)
            return iconSize();
        const QFontMetrics metrics = fontMetrics();
        const int line = metrics.size(Qt::TextShowMnemonic, QStringLiteral("国\n国")).height() -
                         metrics.size(Qt::TextShowMnemonic, QStringLiteral("国")).height();
        const int side = std::max(12, iconSize().height() - line);
        return {side, side};
    }

    bool wrapped_ = false;
};

int MenuArrowRoom(const QToolButton& button) {
    if (!button.menu() || button.popupMode() != QToolButton::InstantPopup)
        return 0;
    QStyleOptionToolButton option;
    option.initFrom(&button);
    // A style sheet's style answers 0 where its rules give the arrow no size, and then draws
    // the application style's arrow.
    const int arrow =
        std::max(button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button),
                 QApplication::style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option));
    return 2 * arrow;
}

QString Ribbon::applicationItemDescription(const QAction* action) {
    return action ? action->property(kDescriptionProperty).toString() : QString();
}

void Ribbon::addApplicationItem(QAction* action, const QString& description) {
    action->setProperty(kDescriptionProperty, description);
    appMenu_->addAction(action);
}

Ribbon::Ribbon(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setFont(ribbonFont());
    setStyleSheet(QString::fromLatin1(kRibbonStyle));

    appMenu_ = new QMenu(this);
    appMenu_->setObjectName(QStringLiteral("RibbonAppMenu"));
    auto* menuStyle = new ApplicationMenuStyle;
    menuStyle->setParent(appMenu_);
    appMenu_->setStyle(menuStyle);
    appButton_ = new QToolButton(this);
    appButton_->setObjectName(QStringLiteral("RibbonAppButton"));
    appButton_->setMenu(appMenu_);
    appButton_->setPopupMode(QToolButton::InstantPopup);
    appButton_->setFont(ribbonFont());

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("RibbonTabs"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    tabs_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    tabs_->setFont(ribbonFont());

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    top->setSpacing(6);
    top->addWidget(appButton_);
    top->addWidget(tabs_);
    top->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(pages_);

    // The page shown is laid out at once, not by the layout requests its show posts (its
    // captions fitted to its width as it shows, what changed in it while hidden): on a slow or
    // busy computer the click on a button comes with the one on its tab, and the desktop's
    // events of a batch are all handed over, the press mapped to a button, before any posted
    // event runs.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        pages_->setCurrentIndex(tab);
        if (tab >= 0)
            layOut(pageList_[tab]);
    });

    keepOutOfFocusChain(appButton_);
    keepOutOfFocusChain(tabs_);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this,
            [this] { keyboardActive() ? leaveKeyboard() : enterKeyboard(); });
}

void Ribbon::keepOutOfFocusChain(QWidget* part) {
    // Only the keyboard route puts the focus here: a click keeps it where the operator works.
    part->setFocusPolicy(Qt::NoFocus);
}

QWidget* Ribbon::windowFocus() const {
    // The window's own focus widget, not the application's: while a pop-up menu or a dialog
    // has the desktop's attention the application has none, yet this is the widget that gets
    // the keys again when the window is active once more.
    return window()->focusWidget();
}

bool Ribbon::keyboardActive() const {
    QWidget* focus = windowFocus();
    return focus && isAncestorOf(focus);
}

void Ribbon::enterKeyboard() {
    QWidget* focus = windowFocus();
    if (!focus || !isAncestorOf(focus))
        focusBefore_ = focus;
    tabs_->setFocus(Qt::ShortcutFocusReason);
}

void Ribbon::leaveKeyboard() {
    const QPointer<QWidget> back = std::exchange(focusBefore_, nullptr);
    if (back && back->isVisible() && back->isEnabled() && back->window() == window()) {
        back->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* focus = windowFocus(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

bool Ribbon::routeEvent(QObject* watched, QEvent* event) {
    // The lone Alt reaches whichever widget of the window has the focus; the keys of the route
    // are taken before the tab row or a button handles them.
    if (watchAlt(watched, event))
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* part = qobject_cast<QWidget*>(watched);
    if (!part || !isAncestorOf(part))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (type == QEvent::ShortcutOverride) {
        // The route's keys are the ribbon's while it has the keyboard, not a window's shortcut.
        static const int routeKeys[] = {
            Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Left,
            Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Tab,   Qt::Key_Backtab};
        if (std::find(std::begin(routeKeys), std::end(routeKeys), key) != std::end(routeKeys))
            event->accept();
        return false;
    }
    return routeKey(part, key);
}

bool Ribbon::watchAlt(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate ||
        type == QEvent::ApplicationDeactivate) {
        // A click, or Alt held while the desktop switched windows, is no lone Alt.
        altAlone_ = false;
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Alt) {
        // Alt with another key is that key's shortcut, not the way to the ribbon.
        altAlone_ = false;
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window() || key->isAutoRepeat())
        return true;
    const bool plain = (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
    if (type == QEvent::KeyPress)
        altAlone_ = plain;
    else if (type == QEvent::KeyRelease && std::exchange(altAlone_, false) && plain)
        keyboardActive() ? leaveKeyboard() : enterKeyboard();
    // A key event passes up the parents: the release toggles once, on its first stop.
    return true;
}

bool Ribbon::routeKey(QWidget* part, int key) {
    if (key == Qt::Key_Escape) {
        leaveKeyboard();
        return true;
    }
    const bool run = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Left and Shift+Tab move back, Right and Tab move on.
    const int step = key == Qt::Key_Left || key == Qt::Key_Backtab ? -1
                     : key == Qt::Key_Right || key == Qt::Key_Tab  ? 1
                                                                   : 0;
    if (part == tabs_ || part == appButton_) {
        if (step != 0)
            stepTabRow(part, step);
        else if (part == appButton_ && (run || key == Qt::Key_Down))
            runButton(appButton_);
        else if (const QList<QToolButton*> usable = usableButtons();
                 (run || key == Qt::Key_Down) && !usable.isEmpty())
            usable.front()->setFocus(Qt::ShortcutFocusReason);
        return step != 0 || run || key == Qt::Key_Up || key == Qt::Key_Down;
    }
    auto* button = qobject_cast<QToolButton*>(part);
    if (!button)
        return false;
    if (step != 0)
        stepButtons(button, step);
    else if (key == Qt::Key_Up)
        tabs_->setFocus(Qt::ShortcutFocusReason);
    else if (run || (key == Qt::Key_Down && button->menu()))
        runButton(button);
    return step != 0 || run || key == Qt::Key_Up || key == Qt::Key_Down;
}

void Ribbon::stepTabRow(QWidget* from, int step) {
    // The row: the application button, then the tabs; it wraps at both ends.
    const int count = tabs_->count() + 1;
    const int at = from == appButton_ ? 0 : tabs_->currentIndex() + 1;
    const int next = ((at + step) % count + count) % count;
    if (next == 0) {
        appButton_->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    tabs_->setCurrentIndex(next - 1);
    tabs_->setFocus(Qt::ShortcutFocusReason);
}

QList<QToolButton*> Ribbon::usableButtons() const {
    QList<QToolButton*> usable;
    const int tab = tabs_->currentIndex();
    if (tab < 0)
        return usable;
    for (QToolButton* b : buttons(tab))
        if (b->isVisible() && b->isEnabled())
            usable << b;
    return usable;
}

void Ribbon::stepButtons(QToolButton* from, int step) {
    const QList<QToolButton*> usable = usableButtons();
    if (usable.isEmpty())
        return;
    const int at = std::max(0, int(usable.indexOf(from)));
    const int count = int(usable.size());
    usable[((at + step) % count + count) % count]->setFocus(Qt::ShortcutFocusReason);
}

void Ribbon::runButton(QToolButton* button) {
    if (QMenu* menu = button->menu()) {
        // The menu runs its own loop; a command chosen in it ends the route.
        const QPointer<Ribbon> self(this);
        bool chosen = false;
        const auto watch = connect(menu, &QMenu::triggered, this, [&chosen] { chosen = true; });
        button->showMenu();
        if (!self)
            return;
        disconnect(watch);
        if (chosen && keyboardActive())
            leaveKeyboard();
        return;
    }
    // The command's window takes the focus from where the operator was, as after a click.
    leaveKeyboard();
    button->click();
}

int Ribbon::addTab(const QString& caption) {
    Page page;
    // The page fits its buttons' captions to its width as it is resized.
    auto* widget = new ResizeHook;
    const int tab = int(pageList_.size());
    widget->onResize = [this, tab] { fitCaptions(pageList_[tab]); };
    page.widget = widget;
    page.row = new QHBoxLayout(page.widget);
    page.row->setContentsMargins(4, 3, 4, 3);
    page.row->setSpacing(4);
    page.row->addStretch(1);
    pages_->addWidget(page.widget);
    pageList_.append(page);
    return tabs_->addTab(caption);
}

int Ribbon::oneLineWidth(const Page& page) const {
    const QMargins margins = page.row->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < page.row->count(); ++i) {
        QWidget* part = page.row->itemAt(i)->widget();
        if (!part || part->isHidden())
            continue;
        ++items;
        const auto group = std::find_if(page.groups.begin(), page.groups.end(),
                                        [part](const Group& g) { return g.box == part; });
        if (group == page.groups.end()) {
            width += part->sizeHint().width();
            continue;
        }
        int buttons = 0;
        for (const QToolButton* b : group->buttons) {
            if (b->isHidden())
                continue;
            width += static_cast<const RibbonButton*>(b)->sizeFor(false).width();
            ++buttons;
        }
        width += group->row->spacing() * std::max(0, buttons - 1);
    }
    return width + page.row->spacing() * std::max(0, items - 1);
}

void Ribbon::fitCaptions(Page& page) {
    // The captions go onto two lines only where one line would not leave each of them whole.
    const bool wrap = oneLineWidth(page) > page.widget->width();
    bool changed = false;
    for (Group& group : page.groups)
        for (QToolButton* b : group.buttons)
            changed |= static_cast<RibbonButton*>(b)->setWrapped(wrap);
    if (changed)
        layOut(page);
}

void Ribbon::layOut(Page& page) {
    // Each group's buttons, then the groups along the page, as their sizes now ask.
    for (Group& group : page.groups) {
        group.box->layout()->activate();
        group.box->updateGeometry();
    }
    page.row->activate();
}

void Ribbon::showEvent(QShowEvent* event) {
    // The tab row's size follows the style sheet, which applies only once the bar is polished.
    tabs_->ensurePolished();
    int width = 0;
    for (int i = 0; i < tabs_->count(); ++i)
        width += tabs_->tabRect(i).width() + 2;
    tabs_->setMinimumWidth(width);
    QWidget::showEvent(event);
}

int Ribbon::addGroup(int tab, const QString& caption) {
    Page& page = pageList_[tab];
    const int stretchAt = page.row->count() - 1;
    if (!page.groups.isEmpty()) {
        auto* line = new QFrame;
        line->setObjectName(QStringLiteral("RibbonSeparator"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        page.row->insertWidget(stretchAt, line);
    }
    Group group;
    group.box = new QWidget;
    auto* column = new QVBoxLayout(group.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    group.row = new QHBoxLayout;
    group.row->setSpacing(2);
    column->addLayout(group.row);
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#5b7393;"));
    label->setVisible(!caption.isEmpty());
    column->addWidget(label);
    page.row->insertWidget(page.row->count() - 1, group.box);
    page.groups.append(group);
    return int(page.groups.size()) - 1;
}

QToolButton* Ribbon::makeLargeButton(Group& group) {
    auto* button = new RibbonButton;
    button->setProperty("ribbonLarge", true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    // Narrower than one line of its caption it takes two (minimumSizeHint), never less.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setFont(ribbonFont());
    keepOutOfFocusChain(button);
    group.row->addWidget(button);
    group.buttons.append(button);
    return button;
}

QToolButton* Ribbon::addButton(int tab, int group, QAction* action) {
    QToolButton* button = makeLargeButton(pageList_[tab].groups[group]);
    button->setDefaultAction(action);
    button->setObjectName(action->objectName());
    return button;
}

QToolButton* Ribbon::addMenuButton(int tab, int group, const QString& caption, const QIcon& icon,
                                   const QList<QAction*>& items) {
    QToolButton* button = makeLargeButton(pageList_[tab].groups[group]);
    auto* menu = new QMenu(button);
    menu->addActions(items);
    button->setText(caption);
    button->setIcon(icon);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

namespace {
void enableMenuItems(QMenu* menu, bool enabled, int levels) {
    if (!menu || levels == 0)
        return;
    for (QAction* action : menu->actions()) {
        action->setEnabled(enabled);
        enableMenuItems(action->menu(), enabled, levels - 1);
    }
}
} // namespace

void Ribbon::setCommandsEnabled(bool enabled) {
    enableMenuItems(appMenu_, enabled, 3);
    for (const Page& page : pageList_)
        for (const Group& group : page.groups)
            for (QToolButton* button : group.buttons) {
                if (QAction* action = button->defaultAction())
                    action->setEnabled(enabled);
                else
                    button->setEnabled(enabled);
                enableMenuItems(button->menu(), enabled, 2);
            }
}

int Ribbon::tabCount() const {
    return tabs_->count();
}

QString Ribbon::tabCaption(int tab) const {
    return tabs_->tabText(tab);
}

int Ribbon::currentTab() const {
    return tabs_->currentIndex();
}

void Ribbon::setCurrentTab(int tab) {
    tabs_->setCurrentIndex(tab);
}

QList<QToolButton*> Ribbon::buttons(int tab) const {
    QList<QToolButton*> all;
    for (const Group& g : pageList_[tab].groups)
        all += g.buttons;
    return all;
}

QList<QStringList> Ribbon::groupCaptions(int tab) const {
    QList<QStringList> captions;
    for (const Group& g : pageList_[tab].groups) {
        QStringList names;
        for (const QToolButton* b : g.buttons)
            names << b->text();
        captions << names;
    }
    return captions;
}

QIcon Ribbon::glyphIcon(const QString& glyph, const QColor& color, int size) {
    return DrawnIcon(
        [glyph, color, size](QPainter& p, QIcon::Mode) {
            QPainterPath path;
            path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
            QLinearGradient fill(0, 0, 0, size);
            fill.setColorAt(0, color.lighter(125));
            fill.setColorAt(1, color);
            p.fillPath(path, fill);
            QFont font = ribbonFont();
            font.setPixelSize(size * 11 / 20);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
        },
        size);
}

} // namespace arap
