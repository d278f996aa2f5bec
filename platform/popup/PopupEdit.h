#pragma once
#include <QLineEdit>
#include <QPointer>

namespace arap {

/// Shows `panel` as the drop-down of the box `box` (global: a pick box's, a grid cell's), placed
/// for it inside the screen (PlacePopup), in front, with the keys in the control of it that
/// takes them (its focus proxy, else its first control that takes keys: a category tree); a
/// panel that is not a pop-up window yet becomes one (owned by its parent still).
void ShowPopupPanel(QWidget* panel, const QRect& box);
/// Shows `panel` again where and as it was last shown, with the keys as ShowPopupPanel gives
/// them: for a drop-down that a window opened from it took off the screen.
void ShowPopupPanelAgain(QWidget* panel);

/// Has `box` show its text from its beginning whenever the keys are not in it: as they leave it
/// for another control, and when its text is set while they are elsewhere (a name chosen through
/// a window of its own, a stored record shown). While it has them its caret stays where it was
/// put (after a pick, behind the name). Every PopupEdit does so, and every text box of a bill's
/// header and of a record window (a code or an account number whose end alone shows reads as
/// another one). A box asked twice does so once.
void ShowsItsStartWhenLeft(QLineEdit& box);

/// A box that shows a chosen record's name and keeps the record's key in its tag, with a
/// drop-down that shows a panel of the window (a pick list). One panel may serve several boxes
/// of its window: it becomes a pop-up window of its own, still owned by its parent, and each
/// box shows it under itself.
///
/// The drop-down opens on a click, on the arrow button, on F4 or Alt+Down. Before each opening
/// the box emits initPopup(), in which the window configures the panel (its width included);
/// the drop-down then shows at the panel's size and gives it the keyboard focus. Esc or a click
/// outside closes it.
class PopupEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PopupEdit(QWidget* parent = nullptr);

    /// The panel shown as the drop-down; it stays owned by its parent.
    void setPopupControl(QWidget* panel);
    QWidget* popupControl() const { return panel_; }

    /// The key of the record shown; 0 when none.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    /// Emits initPopup() and shows the panel for the box, inside the screen (PlacePopup).
    void showPopup();
    /// Opens the drop-down and types `text` into the panel's search box (the end of its focus
    /// proxies, when that is a line edit), so typing on the box starts a search.
    void showPopupTyping(const QString& text);
    /// Shows the drop-down again where it was and as it was left, without initPopup(): for a
    /// drop-down that a window opened from it took off the screen (a window that shows closes
    /// every pop-up).
    void reopenPopup();
    /// Hides the drop-down, gives the box the focus and puts the caret after its text.
    void closePopup();
    /// The drop-down is open, opened by this box.
    bool isPopupVisible() const;
    /// A plain Down arrow opens the drop-down too (F4 and Alt+Down always do).
    void setOpensOnDown(bool on) { opensOnDown_ = on; }

Q_SIGNALS:
    /// Before every opening, while the panel is not yet shown.
    void initPopup();
    /// After this box's drop-down has closed, however it was closed.
    void popupClosed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> panel_;
    bool open_ = false;
    int tag_ = 0;
    bool opensOnDown_ = false;
};

} // namespace arap
