#pragma once
#include <QSize>
#include <QString>

class QDialog;
class QFrame;
class QWidget;

namespace arap {

/// The frame a dialog gets.
enum class DialogBorder {
    /// Title bar and a border the operator drags to resize.
    Sizeable,
    /// Title bar with only the close box; the size is fixed.
    Fixed,
    /// No title bar and no border; the size is fixed (the login window).
    Frameless,
};

/// What the windows set up alike when they are built.
struct DialogSetup {
    QString caption{};
    DialogBorder border = DialogBorder::Sizeable;
    /// Fixed and frameless dialogs: the size of the client area.
    QSize fixedSize{};
    /// Sizeable dialogs: never smaller than this, and the size before the first show.
    QSize minimumSize{};
    QSize size{};
    /// Pixel size of the dialog's font; 0 keeps the inherited font.
    int fontPixels = 12;
    /// White window background instead of the style's.
    bool whiteBackground = false;
};

/// Applies `setup` to `dialog` (the openers make it modal by running it with exec()). Fixed sizes
/// and minimums are capped to the room the screen gives the dialog (CappedToWorkArea,
/// app/ui/WorkArea.h), so a window never runs off a small or highly scaled screen. Where the
/// finished layout needs more than that room when the dialog first shows, the dialog keeps to the
/// room and its contents scroll (a scroll area "DialogScroller" then holds the layout's widgets:
/// FitToScreen, app/ui/ScreenFit.h), so that nothing is squeezed or cut off. GUI thread.
void SetUpDialog(QDialog& dialog, const DialogSetup& setup);

/// A fixed-size dialog whose layout needs more room than its size (sizes measured for another
/// platform's fonts) grows to the layout's minimum, within the work area, so that no control
/// overlaps another or is cut off. Call once the layout is built. GUI thread.
void GrowToLayout(QDialog& dialog);

/// A sunken horizontal rule two pixels high, named "Bevel1", for `parent`'s layout to lay out.
QFrame* SunkenRule(QWidget* parent);

} // namespace arap
