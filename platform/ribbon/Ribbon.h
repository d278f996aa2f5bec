#pragma once
#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;

namespace arap {

/// A small ribbon: an application button with its menu, and tabs that hold groups of large
/// tool buttons. Buttons run QActions, so the same action can sit in the ribbon, in the
/// application menu and behind a shortcut. It knows nothing of what the actions do.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    /// The button at the left of the tab row that opens the application menu.
    QToolButton* applicationButton() const { return appButton_; }
    QMenu* applicationMenu() const { return appMenu_; }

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

    int tabCount() const;
    QString tabCaption(int tab) const;
    int currentTab() const;
    void setCurrentTab(int tab);
    /// The buttons of a tab, in group order.
    QList<QToolButton*> buttons(int tab) const;
    /// Captions of the groups' buttons of a tab, one list per group.
    QList<QStringList> groupCaptions(int tab) const;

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

    QToolButton* appButton_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<Page> pageList_;
};

} // namespace arap
