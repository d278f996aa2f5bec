#pragma once
#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace arap {

/// Shows (`show` true) or removes (`show` false) the wait box of `owner`: a nearly transparent
/// shade over the owner that takes its mouse clicks and keys, and a centred rounded blue box
/// with `text` followed by animated dots, an activity indicator and a close button. For a
/// window inside the main window's MDI area the shade covers the whole main window. Each owner
/// has its own box; showing again replaces it, and a box disappears with its owner. GUI thread
/// only (workers call it inside RunOnMainThread). Never throws; removing when nothing is shown
/// does nothing.
///
/// `live`, a box inside the owner whose typing asks for the work the box waits for (a search
/// box), stays live: it keeps the keys it has, what is typed or clicked in it goes on to it, and
/// the shade leaves it uncovered; the rest of the owner is held as ever.
void ShowWaitOverlay(QWidget* owner, bool show, const QString& text, QWidget* live = nullptr);

class TFrm_WaitLoading1;

/// The wait box of `owner` while it exists (shown or closed by its button), else null.
TFrm_WaitLoading1* WaitOverlayOf(QWidget* owner);

/// Makes the close button of the wait box `owner` shows now cancel the work behind it: a press
/// runs `cancel` (once) and hides the box, as the button always does; Esc does the same. For
/// work that waits on something outside the program (a mail or FTP server) and can be ended at
/// once. Nothing happens when `owner` shows no box. GUI thread.
void OfferWaitBoxCancel(QWidget* owner, std::function<void()> cancel);

/// Whether a wait box stands over `object`: one of `object`'s own or of a widget inside it
/// (its owner lies inside), or one covering the window it lies in, while the work behind the box
/// runs (shown, or hidden by its close button). GUI thread.
bool WaitBoxUpOver(const QObject* object);

/// Whether a wait box holds back `event`, a key event (or its shortcut override) or a click,
/// wheel turn or context menu for `watched`: the window a box covers takes no input while its
/// work runs, from the moment the work starts, whether the box is on screen or not (hidden by its
/// close button, or its window not yet shown); held input is dropped, as it would act on a
/// window the work is still changing, and a press held while no box is on screen beeps; a press
/// other than Esc shows the box its close button hid again, so the window says why. Esc on a
/// box whose work can be cancelled (OfferWaitBoxCancel) presses the box's close button, and is
/// held back as well. Input for the box a wait box leaves live (ShowWaitOverlay) is not held:
/// what is typed there is typed, and the work it asks for follows the running one; only the
/// window's shortcuts stay quiet, the key coming to the box instead. Esc typed there closes the
/// pop-up the box lies in (a pick list), as it would without the wait. The
/// program's key router asks it before any input has a meaning.
bool WaitBoxHoldsInput(QObject* watched, QEvent* event);

/// The wait box's blue, in which a ring over a light panel turns.
inline const QColor WaitBoxColor{24, 145, 255};

/// The spinning sector ring of the wait box, white on its dark shade; on a light ground the
/// ring takes a colour that shows there.
class WaitActivityIndicator : public QWidget {
public:
    explicit WaitActivityIndicator(QWidget* parent, QColor color = Qt::white);
    void setAnimate(bool on);
    /// Shown and turning, or hidden and still.
    void setTurning(bool on);
    bool animating() const { return timer_.isActive(); }
    /// The sectors' colour: white on the wait box's blue, a colour of its own over a light panel.
    void setRingColor(const QColor& color);
    const QColor& ringColor() const { return ring_; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    int frame_ = 0;
    QColor ring_;
};

/// The wait box: shade and box in one widget laid over the covered window.
class TFrm_WaitLoading1 : public QWidget {
public:
    static constexpr int DesignWidth = 451;
    static constexpr int DesignHeight = 182;
    static constexpr int BoxWidth = 450;
    static constexpr int BoxHeight = 180;

    /// Covers `covered` (the owner, or the main window for an MDI child) on behalf of `owner`.
    TFrm_WaitLoading1(QWidget* covered, QWidget* owner, const QString& text,
                      QWidget* live = nullptr);
    ~TFrm_WaitLoading1() override;

    QWidget* owner() const { return owner_; }
    QWidget* box() const { return GridPanel1; }
    QString text() const;
    /// Says `text` instead, its dots from none.
    void setText(const QString& text);
    WaitActivityIndicator* indicator() const { return AID_Content; }

    /// Starts the indicator and the dots from none.
    void StartAnimation();
    /// One tick of the dots (every 500 ms): the text without its dots, then one to six dots.
    void Timer_RunTimer();
    /// The close button: cancels the work behind the box when it can be (OfferWaitBoxCancel),
    /// and hides the box without freeing it; the worker's hide call frees it.
    void SpeedButton1Click();
    /// Shows the box its close button hid again, over the window whose work still runs.
    void showAgain();
    /// What the close button cancels (OfferWaitBoxCancel); empty: nothing.
    void setCancel(std::function<void()> cancel);
    bool cancels() const { return bool(cancel_); }
    /// The box of the owner that stays live while the work runs (ShowWaitOverlay), or null.
    QWidget* live() const { return live_; }
    void setLive(QWidget* live);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void fitBoxToSmallOwner(const QSize& ownerSize);
    void layoutBox();
    bool covers(QObject* object) const;
    /// `object` is the live box or lies inside it.
    bool leavesLive(const QObject* object) const;
    /// `event` is Esc typed into the live box that goes on, as the box leaves it, to `object`,
    /// a widget of the pop-up the box lies in.
    bool passesEscapeOfLive(const QObject* object, const QEvent* event) const;
    /// The shade's mask: everything but the live box.
    void uncoverLive();
    friend bool WaitBoxHoldsInput(QObject* watched, QEvent* event);

    QPointer<QWidget> owner_;
    QPointer<QWidget> focusBefore_;
    QPointer<QWidget> live_;
    QWidget* GridPanel1 = nullptr;
    WaitActivityIndicator* AID_Content = nullptr;
    QLabel* LB_Content = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QTimer Timer_Run;
    QString dots_;
    std::function<void()> cancel_;
    /// The close button hid the box while its work runs on.
    bool hiddenByButton_ = false;
};

} // namespace arap
