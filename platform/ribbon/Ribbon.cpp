#include "platform/ribbon/Ribbon.h"
#include "platform/sys/ProgramFont.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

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
QFrame#RibbonSeparator { color: #b6c9e2; }
)";

} // namespace

Ribbon::Ribbon(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setFont(ribbonFont());
    setStyleSheet(QString::fromLatin1(kRibbonStyle));

    appMenu_ = new QMenu(this);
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

    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

int Ribbon::addTab(const QString& caption) {
    Page page;
    page.widget = new QWidget;
    page.row = new QHBoxLayout(page.widget);
    page.row->setContentsMargins(4, 3, 4, 3);
    page.row->setSpacing(4);
    page.row->addStretch(1);
    pages_->addWidget(page.widget);
    pageList_.append(page);
    return tabs_->addTab(caption);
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
    auto* button = new QToolButton;
    button->setProperty("ribbonLarge", true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    button->setFont(ribbonFont());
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
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.end();
    return QIcon(pixmap);
}

} // namespace arap
