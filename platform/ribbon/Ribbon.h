#pragma once
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;

namespace arap {

/// The width a tool button that opens its menu at once needs beside its caption for the menu's
/// arrow: the style draws the arrow at the button's lower right corner, inside the width it asks
/// for its caption, and centres the caption, so as much again goes on the left. 0 for a button
/// with no such menu.
int MenuArrowRoom(const QToolButton& button);

/// A small ribbon: an application button with its menu, and tabs that hold groups of large
/// tool buttons. Each caption shows whole: where a tab's buttons would not fit its width with
/// their captions on one line, they take two lines (broken between two-character words), and
/// the ribbon asks for no more width than that. Buttons run QActions, so the same action can sit in
/// the ribbon, in the application menu and behind a shortcut. It knows nothing of what the actions
/// do.
///
/// The keyboard reaches it as it reaches a desktop menu bar: F10, or Alt pressed and released
/// alone, anywhere in the ribbon's window puts the focus on the current tab (again: back). On
/// the tab row Left and Right move between the application button and the tabs, Down or Enter
/// go into the tab's buttons; among the buttons Left and Right move, Up goes back to the tabs,
/// Enter or Space runs the button's command (or opens its menu). Esc, and every command run,
/// give the focus back to the widget that had it. Outside this route the ribbon never takes
/// the focus: Tab does not enter it and a click leaves the focus where it was.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    /// The button at the left of the tab row that opens the application menu.
    QToolButton* applicationButton() const { return appButton_; }
    QMenu* applicationMenu() const { return appMenu_; }

    /// Appends a large item for `action` to the application menu: its icon at 32 pixels, its
    /// caption, and under the caption `description` where one is given.
    void addApplicationItem(QAction* action, const QString& description = QString());
    /// The description the application menu shows under an item's caption.
    static QString applicationItemDescription(const QAction* action);

    /// Appends a tab; returns its index.
    int addTab(const QString& caption);
    /// Appends a group to a tab; returns its index within the tab. Groups are separated by a
    /// thin line; `caption` (may be empty) is shown under the group.
    int addGroup(int tab, const QString& caption = QString());
    /// Appends a large button for `action` to a group.
    QToolButton* addButton(int tab, int group, QAction* action);
    /// Appends a large drop-down button that lists `items` in its menu.
    QToolButton* addMenuButton(int tab, int group, const QString& caption, const QIcon& icon,
                               const QList<QAction*>& items);

    /// Enables or disables every command the ribbon offers: the application menu's items, the
    /// tabs' buttons and the items of their menus, down to the third level.
    void setCommandsEnabled(bool enabled);

    int tabCount() const;
    QString tabCaption(int tab) const;
    int currentTab() const;
    void setCurrentTab(int tab);
    /// The buttons of a tab, in group order.
    QList<QToolButton*> buttons(int tab) const;
    /// Captions of the groups' buttons of a tab, one list per group.
    QList<QStringList> groupCaptions(int tab) const;

    /// Whether the keyboard is on the ribbon: the window's focus is on its tabs or buttons
    /// (where the keys go once the window is active, also while a pop-up holds them).
    bool keyboardActive() const;
    /// Puts the keyboard on the current tab, noting the focus to give back.
    void enterKeyboard();
    /// Gives the focus back to the widget that had it before enterKeyboard.
    void leaveKeyboard();

    /// The ribbon's keys, seen by the program's key router for every event of the application
    /// (the ribbon installs no filter of its own): the lone Alt anywhere in its window, and the
    /// route's keys on its tab row and buttons. True when the route took the event.
    bool routeEvent(QObject* watched, QEvent* event);

    /// A plain icon: a rounded square of `color` with one glyph (a character) in white.
    static QIcon glyphIcon(const QString& glyph, const QColor& color, int size = 32);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Group {
        QWidget* box = nullptr;
        QHBoxLayout* row = nullptr;
        QList<QToolButton*> buttons;
    };
    struct Page {
        QWidget* widget = nullptr;
        QHBoxLayout* row = nullptr;
        QList<Group> groups;
    };
    QToolButton* makeLargeButton(Group& group);
    /// The width `page` needs with every caption on one line.
    int oneLineWidth(const Page& page) const;
    /// Puts the captions of `page` on two lines while one line would not fit its width, so that
    /// no caption is ever elided.
    void fitCaptions(Page& page);
    /// Lays `page` out now as its buttons' sizes ask, without waiting for a posted layout
    /// request, so that a press is never mapped to a button where it stood before.
    void layOut(Page& page);
    /// Watches the lone Alt of the ribbon's window (press and release with nothing between).
    bool watchAlt(QObject* watched, QEvent* event);
    /// A key on the tab row or a button; true when the route took it.
    bool routeKey(QWidget* part, int key);
    /// Moves the focus to the tab row entry `step` places on (application button first).
    void stepTabRow(QWidget* from, int step);
    /// Moves the focus among the current tab's usable buttons by `step`.
    void stepButtons(QToolButton* from, int step);
    /// Runs a button the keyboard chose: its menu, or its command after the focus went back.
    void runButton(QToolButton* button);
    /// The current tab's buttons that can be used (shown and enabled), in order.
    QList<QToolButton*> usableButtons() const;
    /// The focus widget of the ribbon's window, whether or not that window is active.
    QWidget* windowFocus() const;
    /// Keeps a part of the ribbon out of the focus chain.
    void keepOutOfFocusChain(QWidget* part);

    QToolButton* appButton_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<Page> pageList_;
    QPointer<QWidget> focusBefore_; ///< where the keyboard came from
    bool altAlone_ = false;         ///< Alt is down and no other key came since
};

} // namespace arap
