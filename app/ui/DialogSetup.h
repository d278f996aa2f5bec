#pragma once
#include <QSize>
#include <QString>
#include <initializer_list>
#include <utility>

class QDialog;
class QObject;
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
/// and minimums are capped to the room the screen gives the dialog (CappedToWorkArea), so a
/// window never runs off a small or highly scaled screen. Where the finished layout needs more
/// than that room when the dialog first shows, the dialog keeps to the room and its contents
/// scroll (a scroll area "DialogScroller" then holds the layout's widgets), so that nothing is
/// squeezed or cut off. GUI thread.
void SetUpDialog(QDialog& dialog, const DialogSetup& setup);

/// A fixed-size dialog whose layout needs more room than its size (sizes measured for another
/// platform's fonts) grows to the layout's minimum, within the work area, so that no control
/// overlaps another or is cut off. Call once the layout is built. GUI thread.
void GrowToLayout(QDialog& dialog);

/// Runs `dialog` modally and answers exec()'s result. On return the dialog is no longer the
/// active window (its owner's window is, or none): Qt deactivates a window only after it has
/// freed the window's children, and the deactivation then reads them, so a dialog the caller
/// destroys next must not stay active. Every opener that destroys its dialog after the run uses
/// this instead of exec(). GUI thread.
int RunModal(QDialog& dialog);

/// Runs a dialog that Qt builds for printing (QPrintDialog, QPageSetupDialog) as RunModal does,
/// fitted to the room its screen gives it: what its layout holds above its button box scrolls
/// (the keys bringing each box into sight), the buttons stay below in sight, and the dialog
/// takes the size its contents ask for within that room, on showing and whenever they ask for
/// more (the print dialog's options shown), inside the screen's work area. A dialog it opens
/// itself that is built alike (the printer's properties) is fitted the same way. Its file name's
/// completion and browse button are the program's (TakeOverFileChoosers, app/ui/FileDialog.h),
/// so that no list of it opens a live data file. Every opener of such a dialog uses this instead
/// of RunModal. GUI thread.
int RunPrintDialog(QDialog& dialog);

/// Gives each widget its Part's name as objectName: the name tests and style rules find it by,
/// while the member says what the widget holds.
void NameParts(std::initializer_list<std::pair<QObject*, const char*>> parts);

/// `size` cut to the room the screen `window` shows on gives its own area: the work area (the
/// screen without panels and docks) less the frame the desktop draws around the window (its own
/// once it shows, else its owner window's); unchanged when no screen is known.
QSize CappedToWorkArea(const QSize& size, const QWidget& window);

/// The size of a window's own area that makes its outer size `outer`, the desktop's frame
/// (`frame`: title bar and borders) included, cut to what a work area of `workArea` leaves for
/// it. Pure.
QSize InnerSizeForOuter(const QSize& outer, const QSize& frame, const QSize& workArea);

/// InnerSizeForOuter for `window` on the screen it shows on, with the frame the desktop draws
/// around it (its own once it shows, else its owner window's; none without a desktop). A window
/// with a least outer size (the main window's 835 x 500) takes this as its minimum once its
/// frame is known. GUI thread.
QSize WindowSizeForOuter(const QSize& outer, const QWidget& window);

/// Moves `window` so that its centre lies on the centre of `over`'s window (of the screen's work
/// area when `over` is null, and of its screen's work area when `over`'s window is maximised),
/// whatever owns `window`.
void CentreOverWindow(QWidget& window, const QWidget* over);

/// On a sizeable window's first show: three quarters of the work area (never below the
/// window's minimum nor `least`, never beyond the room the work area gives it), centred over the
/// window's owner, or over the work area for a window without one.
void FitToWorkArea(QWidget& window, QSize least = {});

} // namespace arap
