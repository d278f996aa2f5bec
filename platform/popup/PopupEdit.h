#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPointer>

namespace arap {

/// A box that shows a chosen record's name and keeps the record's key in its tag, with a
/// drop-down that hosts a panel of the window (a pick list). One panel may serve several boxes:
/// each opening borrows it, and closing gives it back to the window that owns it.
///
/// The drop-down opens on a click, on the arrow button, on F4 or Alt+Down. Before each opening
/// the box emits initPopup(), in which the window configures the panel (its width included);
/// the drop-down then takes the panel's size and gives it the keyboard focus. Esc or a click
/// outside closes it.
class PopupEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PopupEdit(QWidget* parent = nullptr);
    ~PopupEdit() override;

    /// The panel shown as the drop-down; it stays owned by its own parent.
    void setPopupControl(QWidget* panel);
    QWidget* popupControl() const { return panel_; }

    /// The key of the record shown; 0 when none.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    /// Emits initPopup() and shows the panel under the box (above it when there is no room).
    void showPopup();
    /// Hides the drop-down, gives the box the focus and puts the caret after its text.
    void closePopup();
    bool isPopupVisible() const;
    /// The window that carries the panel while it is shown (null before the first opening).
    QWidget* popupWindow() const { return popup_; }

Q_SIGNALS:
    /// Before every opening, while the panel is not yet shown.
    void initPopup();
    /// After the drop-down has closed, however it was closed.
    void popupClosed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void returnPanel();

    QPointer<QWidget> panel_;
    QPointer<QWidget> panelHome_;
    QFrame* popup_ = nullptr;
    int tag_ = 0;
};

} // namespace arap
