#include "shell/Main.h"

#include "app/StatusTexts.h"
#include "app/ui/DesktopHandOff.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/PlainTexts.h"
#include "app/ui/WorkArea.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/ribbon/ResizeHook.h"
#include "platform/ribbon/Ribbon.h"
#include "platform/sys/Clock.h"
#include "platform/sys/InputIdleWatcher.h"
#include "platform/sys/ProgramFont.h"
#include "platform/sys/SystemClockSetter.h"
#include "printing/PrintColumns.h"
#include "shell/Clt_LoginUser.h"
#include "shell/MainCommands.h"
#include "shell/WindowAreaFit.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace arap {

namespace {

/// A status-bar panel.
class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent) : QLabel(parent) {}

protected:
    // On a narrow screen a panel may not hold its text: a label would cut it off mid-letter
    // and a folder or an address would read as another one, so the cut is marked with "…" and
    // the whole text is its tip.
    void paintEvent(QPaintEvent* event) override {
        const QRect room = contentsRect();
        const QString whole = text();
        // Measured to the fraction of a pixel, as the text is drawn.
        const QFontMetricsF metrics(font());
        const bool fits = metrics.horizontalAdvance(whole) <= room.width();
        setToolTip(fits ? QString() : whole);
        if (fits) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, int(alignment()) | Qt::TextSingleLine,
                         metrics.elidedText(whole, Qt::ElideRight, room.width()));
    }
};

const QColor kTabColours[] = {QColor(0x2e, 0x6d, 0xb4), QColor(0xc0, 0x39, 0x2b),
                              QColor(0x7d, 0x3c, 0x98), QColor(0x56, 0x65, 0x73),
                              QColor(0x1e, 0x84, 0x49), QColor(0xd6, 0x89, 0x10)};

/// The widths of panels of `needs` in `total` pixels: each its share of `total`, then the room a
/// panel needs beyond its share taken from the panels that need less than theirs, in proportion
/// to what each has to spare, as far as that room goes.
std::array<int, 5> panelWidths(int total, const std::array<int, 5>& needs) {
    static const double shares[5] = {0.1, 0.2, 0.3, 0.2, 0.2};
    std::array<int, 5> widths{};
    int missing = 0, spare = 0;
    for (int i = 0; i < 5; ++i) {
        widths[i] = int(total * shares[i]);
        missing += std::max(0, needs[i] - widths[i]);
        spare += std::max(0, widths[i] - needs[i]);
    }
    const int moved = std::min(missing, spare);
    if (moved == 0)
        return widths;
    std::array<int, 5> result = widths;
    for (int i = 0; i < 5; ++i) {
        if (needs[i] > widths[i])
            result[i] += int(qint64(needs[i] - widths[i]) * moved / missing);
        else // rounded up, so that the panels never take more than `total` together
            result[i] -= int((qint64(widths[i] - needs[i]) * moved + spare - 1) / spare);
    }
    return result;
}

/// The strip of window tabs: every tab as high as the strip, so that a caption is centred in
/// what shows of its tab rather than in a taller tab cut off at the strip's edge.
class WindowTabStrip : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize hint = QTabBar::tabSizeHint(index);
        hint.setHeight(std::min(hint.height(), height()));
        return hint;
    }
};

} // namespace

QIcon ProgramMark() {
    return Ribbon::glyphIcon(QStringLiteral("禾"), kTabColours[0]);
}

TFrm_Main::TFrm_Main(QWidget* parent) : QMainWindow(parent) {
    Frm_Main = this;
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(ApplicationTitle());
    setWindowIcon(ProgramMark());
    setMinimumSize(WindowSizeForOuter(SmallestOuterSize, *this));
    resize(CappedToWorkArea({1150, 520}, *this));
    setFont(ProgramFont(9));

    BuildPrintColumnLists();
    clockSetter = &DefaultSystemClockSetter();
    // exit(), unlike quit(), does not ask the windows to close: this window refuses to.
    endApplication = [] { QCoreApplication::exit(0); };
    runLogin = [this](int mode) {
        TFrm_Clt_LoginUser login(this);
        login.LoginMode = mode;
        RunModal(login);
        if (mode == 3 && login.ExitChosen)
            RunExitSequence();
    };
    InputIdleWatcher::instance();

    LockTM.setInterval(10000);
    connect(&LockTM, &QTimer::timeout, this, &TFrm_Main::LockTMTimer);

    buildRibbon();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("MdiArea"));
    // The window colour shows between the windows, as on the window itself.
    mdiArea->setBackground(QColor(Qt::white));
    // Each child keeps its own state: minimising one must not maximise or restore another.
    mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    column->addWidget(mdiArea, 1);
    cxPageControl1 = new WindowTabStrip(central);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setShape(QTabBar::RoundedSouth);
    cxPageControl1->setDrawBase(false);
    cxPageControl1->setExpanding(false);
    cxPageControl1->setElideMode(Qt::ElideNone);
    cxPageControl1->setFixedHeight(20);
    column->addWidget(cxPageControl1);
    setCentralWidget(central);

    // Ctrl+F4 closes the active window as its tab's close button does. The window area binds
    // the platform's Close keys in each child's window menu instead: Ctrl+F4 and Ctrl+W on the
    // Windows scheme, Ctrl+W alone on X, where Ctrl+F4 closed nothing. The main window holds
    // all of them, and AddChildWindow takes them off the children (a key with two holders fires
    // neither).
    auto* closeChild = new QAction(this);
    closeChild->setObjectName(QStringLiteral("CloseActiveChild"));
    QList<QKeySequence> closeKeys{QKeySequence(Qt::CTRL | Qt::Key_F4)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(key))
            closeKeys.append(key);
    closeChild->setShortcuts(closeKeys);
    addAction(closeChild);
    connect(closeChild, &QAction::triggered, this, &TFrm_Main::cxPageControl1CanClose);

    connect(cxPageControl1, &QTabBar::currentChanged, this, &TFrm_Main::cxPageControl1Change);
    // A click on the tab already current changes no tab; its window, minimised, comes back.
    connect(cxPageControl1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || index != cxPageControl1->currentIndex())
            return;
        if (QMdiSubWindow* window = ChildWindow(cxPageControl1->tabText(index));
            window && (window->isMinimized() || window != mdiArea->activeSubWindow()))
            showChild(window);
    });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (!window)
            return;
        // The window is already where the area put it: only its tab follows.
        followingWindow_ = true;
        SyncMainWindowTab(window->windowTitle(), true);
        followingWindow_ = false;
        giveBackKeys(window);
    });

    buildStatusBar();
}

TFrm_Main::~TFrm_Main() {
    LockTM.stop();
    if (Frm_Main == this)
        Frm_Main = nullptr;
    LetGoOfParts(*this);
}

void TFrm_Main::buildRibbon() {
    dxRibbon1 = new Ribbon(this);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
    dxRibbon1->applicationButton()->setText(QStringLiteral("系统"));

    QHash<QString, QAction*> actions;
    int colour = 0;
    auto actionFor = [&](const QString& button) {
        if (QAction* a = actions.value(button))
            return a;
        const MainCommand* command = FindMainCommand(button);
        Q_ASSERT(command);
        auto* action = new QAction(command->caption, this);
        action->setObjectName(button);
        action->setIcon(Ribbon::glyphIcon(command->glyph, kTabColours[colour % 6]));
        if (!command->hint.isEmpty())
            action->setToolTip(command->hint);
        connect(action, &QAction::triggered, this, [this, button] { ClickCommand(button); });
        actions.insert(button, action);
        return action;
    };

    QMenu* menu = dxRibbon1->applicationMenu();
    for (const QString& entry : ApplicationMenuLayout()) {
        if (entry.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = actionFor(entry);
        dxRibbon1->addApplicationItem(action, FindMainCommand(entry)->hint);
        if (entry == QLatin1String("B_S_Lock")) {
            action->setShortcut(QKeySequence(Qt::Key_F12));
            action->setShortcutContext(Qt::ApplicationShortcut);
            addAction(action);
        }
    }

    const auto& layout = RibbonLayout();
    for (const RibbonTabLayout& tabLayout : layout) {
        const int tab = dxRibbon1->addTab(tabLayout.caption);
        colour = tab + 1;
        for (const QList<RibbonItem>& items : tabLayout.groups) {
            const int group = dxRibbon1->addGroup(tab);
            for (const RibbonItem& item : items) {
                if (!item.button.isEmpty()) {
                    dxRibbon1->addButton(tab, group, actionFor(item.button));
                    continue;
                }
                QList<QAction*> entries;
                for (const QString& b : item.dropButtons)
                    entries << actionFor(b);
                dxRibbon1->addMenuButton(tab, group, item.dropCaption,
                                         Ribbon::glyphIcon(item.dropGlyph, kTabColours[colour % 6]),
                                         entries);
            }
        }
    }
    dxRibbon1->setCurrentTab(0);
    setMenuWidget(dxRibbon1);
}

void TFrm_Main::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setCursor(Qt::PointingHandCursor);
    // The row of the panels, laid out again whenever its width changes.
    auto* row = new ResizeHook(bar);
    // The panels take the row's width, never the row (nor the window) theirs.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        auto* panel = new StatusPanel(row);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setContentsMargins(4, 0, 4, 0);
        panels_[i] = panel;
        layout->addWidget(panel);
    }
    layout->addStretch(1);
    panels_[0]->setText(QStringLiteral("就绪"));
    // The program's own family: it draws the Chinese caption, where a family this system lacks
    // would leave the choice to a fallback that may be any decorative face.
    QFont underlined = ProgramFont(9);
    underlined.setUnderline(true);
    panels_[4]->setFont(underlined);
    // The panel's own tip is the whole text of a panel too narrow for it (StatusPanel).
    OnLabelClick(panels_[1], QString(), [this] {
        OpenWithDesktop(this, QUrl::fromLocalFile(ProgramFolder).toString(),
                        QStringLiteral("安装目录"));
    });
    OnLabelClick(panels_[4], QString(), [this] {
        OpenWithDesktop(this, OfficialSiteAddress, QStringLiteral("官方网站"));
    });
    bar->addWidget(row, 1);
    row->onResize = [this] { layoutStatusPanels(); };
    setStatusBar(bar);
}

QString TFrm_Main::PanelText(int panel) const {
    return panel >= 0 && panel < 5 ? panels_[panel]->text() : QString();
}

void TFrm_Main::layoutStatusPanels() {
    std::array<int, 5> needs{};
    for (int i = 0; i < 5; ++i) {
        const QMargins m = panels_[i]->contentsMargins();
        needs[i] = panels_[i]->fontMetrics().horizontalAdvance(panels_[i]->text()) + m.left() +
                   m.right() + 2 * panels_[i]->frameWidth() + 2;
    }
    // The shares of the window's width while every text fits its share; else the room moves
    // within the width the bar gives the panels.
    std::array<int, 5> widths = panelWidths(width(), {});
    if (!std::equal(needs.begin(), needs.end(), widths.begin(), std::less_equal<int>())) {
        QWidget* row = panels_[0]->parentWidget();
        widths = panelWidths(row->isVisible() ? row->width() : width(), needs);
    }
    for (int i = 0; i < 5; ++i)
        panels_[i]->setFixedWidth(widths[i]);
}

void TFrm_Main::keepOuterMinimum() {
    // The desktop frames the window only once it shows: the title bar and borders then count
    // within the smallest size, so that the whole window fits a screen of that size.
    const QSize least = WindowSizeForOuter(SmallestOuterSize, *this);
    if (least != minimumSize())
        setMinimumSize(least);
    // A size chosen before the frame was known may now put the frame off the screen.
    if (const QSize room = CappedToWorkArea(size(), *this); room != size())
        resize(room.expandedTo(least));
}

void TFrm_Main::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    keepOuterMinimum();
}

void TFrm_Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    keepOuterMinimum();
    layoutStatusPanels();
    EditSession().MainClientWidth = mdiArea->width();
    EditSession().MainClientHeight = mdiArea->height();
}

void TFrm_Main::FillStatusBar() {
    SetLiteralWindowTitle(*this, MainWindowCaption());
    panels_[1]->setText(StatusFolderText());
    panels_[2]->setText(StatusDateText(Clock::today()));
    panels_[3]->setText(StatusOperatorText());
    panels_[4]->setText(StatusSiteText());
    layoutStatusPanels();
    LockTM.start();
}

// --- Child windows and their tabs ---------------------------------------------------------

QList<QMdiSubWindow*> TFrm_Main::ChildWindows() const {
    return mdiArea->subWindowList(QMdiArea::CreationOrder);
}

QMdiSubWindow* TFrm_Main::ChildWindow(const QString& caption) const {
    for (QMdiSubWindow* w : ChildWindows()) {
        if (w->windowTitle() == caption)
            return w;
    }
    return nullptr;
}

QStringList TFrm_Main::TabCaptions() const {
    QStringList captions;
    for (int i = 0; i < cxPageControl1->count(); ++i)
        captions << cxPageControl1->tabText(i);
    return captions;
}

QString TFrm_Main::ActiveTabCaption() const {
    return cxPageControl1->tabText(cxPageControl1->currentIndex());
}

void TFrm_Main::showChild(QMdiSubWindow* window) {
    if (window->isMinimized()) {
        window->showMaximized();
        mdiArea->setActiveSubWindow(window);
        return;
    }
    mdiArea->setUpdatesEnabled(false);
    window->show();
    mdiArea->setActiveSubWindow(window);
    window->raise();
    mdiArea->setUpdatesEnabled(true);
}

bool TFrm_Main::ActivateChild(const QString& caption) {
    bool found = false;
    for (int i = 0; i < cxPageControl1->count(); ++i) {
        if (cxPageControl1->tabText(i) == caption) {
            cxPageControl1->setCurrentIndex(i);
            found = true;
            break;
        }
    }
    if (QMdiSubWindow* window = ChildWindow(caption)) {
        showChild(window);
        found = true;
    }
    return found;
}

void TFrm_Main::SyncChildTabs() {
    QMdiSubWindow* active = mdiArea->currentSubWindow();
    if (!active)
        return;
    const int index = cxPageControl1->addTab(active->windowTitle());
    cxPageControl1->setCurrentIndex(index);
    updateTabCloseButton();
}

QMdiSubWindow* TFrm_Main::AddChildWindow(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* frame = mdiArea->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(windowIcon());
    // Its window menu's Close keys are the main window's (see the constructor).
    for (QAction* action : frame->actions())
        action->setShortcuts({});
    // Its close is watched, so that the tab used before it comes back (eventFilter).
    frame->installEventFilter(this);
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this, frame](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
                    leaveMinimised(frame);
            });
    FitIntoWindowArea(*frame);
    frame->showMaximized();
    // The caption is the window's identity while it is open (a window may caption itself when
    // it first shows); its tab follows a new caption and leaves with the window.
    auto caption = std::make_shared<QString>(frame->windowTitle());
    connect(frame, &QWidget::windowTitleChanged, this, [this, caption](const QString& title) {
        for (int i = 0; i < cxPageControl1->count(); ++i) {
            if (cxPageControl1->tabText(i) == *caption) {
                cxPageControl1->setTabText(i, title);
                break;
            }
        }
        *caption = title;
    });
    connect(frame, &QObject::destroyed, this, [caption] { SyncMainWindowTab(*caption, false); });
    mdiArea->setActiveSubWindow(frame);
    SyncChildTabs();
    return frame;
}

bool TFrm_Main::eventFilter(QObject* watched, QEvent* event) {
    // The area activates the window created next to a closed active one; the tab used before it
    // comes back instead, in the order of use, for the close only (Ctrl+Tab keeps the tabs'
    // order).
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched)) {
        mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        QMetaObject::invokeMethod(
            this, [this] { mdiArea->setActivationOrder(QMdiArea::CreationOrder); },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrm_Main::giveBackKeys(QMdiSubWindow* window) {
    // The widget the window kept the keys in as it was left. The area then gives the keys to
    // its frame's next child where the frame last took them by Tab; they go back after that.
    const QPointer<QWidget> kept = window->widget() ? window->widget()->focusWidget() : nullptr;
    if (!kept)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, frame = QPointer<QMdiSubWindow>(window), kept] {
            if (frame && kept && frame == mdiArea->activeSubWindow() && !frame->isMinimized() &&
                kept->isVisible() && kept->isEnabled() && frame->isAncestorOf(kept))
                kept->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void TFrm_Main::leaveMinimised(QMdiSubWindow* window) {
    if (window != mdiArea->activeSubWindow())
        return;
    // The window used before it, that is still shown, takes over with its tab; a minimised
    // window comes back through its tab.
    const QList<QMdiSubWindow*> used = mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        if (*it != window && !(*it)->isMinimized() && !(*it)->isHidden()) {
            mdiArea->setActiveSubWindow(*it);
            return;
        }
}

void TFrm_Main::cxPageControl1Change(int index) {
    updateTabCloseButton();
    if (index < 0 || followingWindow_)
        return;
    if (QMdiSubWindow* window = ChildWindow(cxPageControl1->tabText(index)))
        showChild(window);
}

void TFrm_Main::updateTabCloseButton() {
    const int current = cxPageControl1->currentIndex();
    for (int i = 0; i < cxPageControl1->count(); ++i) {
        QWidget* button = cxPageControl1->tabButton(i, QTabBar::RightSide);
        const bool wanted = i == current && cxPageControl1->tabText(i) != NavigationCaption;
        if (button && !wanted) {
            cxPageControl1->setTabButton(i, QTabBar::RightSide, nullptr);
            button->deleteLater();
        } else if (!button && wanted) {
            auto* close = new QToolButton(cxPageControl1);
            close->setObjectName(QStringLiteral("TabCloseButton"));
            close->setText(QStringLiteral("×"));
            close->setAutoRaise(true);
            close->setFixedSize(16, 16);
            close->setToolTip(QStringLiteral("关闭"));
            connect(close, &QToolButton::clicked, this, &TFrm_Main::cxPageControl1CanClose);
            cxPageControl1->setTabButton(i, QTabBar::RightSide, close);
        }
    }
}

void TFrm_Main::cxPageControl1CanClose() {
    QMdiSubWindow* active = mdiArea->currentSubWindow();
    if (active && active->windowTitle() != NavigationCaption)
        active->close();
}

void SyncMainWindowTab(const QString& caption, bool flag) {
    TFrm_Main* main = Frm_Main;
    if (!main)
        return;
    QTabBar* tabs = main->cxPageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != caption)
            continue;
        if (flag)
            tabs->setCurrentIndex(i);
        else
            tabs->removeTab(i);
        return;
    }
}

// --- Window commands ----------------------------------------------------------------------

void TFrm_Main::B_C_CdClick() {
    mdiArea->cascadeSubWindows();
}

void TFrm_Main::B_C_PpClick() {
    // Qt's own tiling grows the main window until every window fits at its minimum, pushing the
    // tab strip and the status bar off the screen. Here the area keeps its size: the windows share
    // it in a grid, and a window whose minimum exceeds its cell keeps the minimum and overlaps its
    // neighbours, inside the area.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : ChildWindows()) {
        if (w->isVisible() && !w->isMinimized())
            shown.append(w);
    }
    if (shown.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int count = static_cast<int>(shown.size());
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized())
            w->showNormal();
        const int row = i / columns;
        const int column = i % columns;
        // The last row's windows share its width.
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const QRect cell(QPoint(area.left() + area.width() * column / inRow,
                                area.top() + area.height() * row / rows),
                         QPoint(area.left() + area.width() * (column + 1) / inRow - 1,
                                area.top() + area.height() * (row + 1) / rows - 1));
        const QSize size = cell.size()
                               .expandedTo(w->minimumSizeHint())
                               .expandedTo(w->minimumSize())
                               .boundedTo(area.size());
        const int x = std::max(area.left(), std::min(cell.left(), area.right() + 1 - size.width()));
        const int y = std::max(area.top(), std::min(cell.top(), area.bottom() + 1 - size.height()));
        w->setGeometry(QRect(QPoint(x, y), size));
    }
}

void TFrm_Main::B_C_PltbClick() {
    // Minimised windows line up along the bottom edge of the area, left to right.
    int x = 0;
    const int bottom = mdiArea->viewport()->height();
    for (QMdiSubWindow* w : ChildWindows()) {
        if (!w->isMinimized())
            continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > mdiArea->viewport()->width())
            x = 0;
        w->move(x, bottom - size.height());
        x += size.width();
    }
}

void TFrm_Main::B_C_QbgbClick() {
    if (!AskQuestion(this, QStringLiteral("是否确定全部关闭当前子窗口？")))
        return;
    const QList<QMdiSubWindow*> children = ChildWindows();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->windowTitle() != NavigationCaption)
            (*it)->close();
    }
}

void TFrm_Main::B_C_QbzxhClick() {
    const QList<QMdiSubWindow*> children = ChildWindows();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->windowTitle() != NavigationCaption && !(*it)->isMinimized())
            (*it)->showMinimized();
    }
    SyncMainWindowTab(NavigationCaption, true);
}

void TFrm_Main::ClickCommand(const QString& button) {
    // What a window raises reaches the operator as the application's error display would show
    // it; an exception must not cross Qt's event loop.
    try {
        RunCommand(button);
    } catch (const std::exception& e) {
        ShowError(this, ApplicationTitle(), FailureText(e));
    }
}

void TFrm_Main::ShowInfoBox(const QString& text) {
    ShowMessage(this, text);
}

} // namespace arap
