#include "app/ui/DialogSetup.h"
#include "app/ui/FileDialog.h"
#include "app/ui/PlainTexts.h"
#include "app/ui/ScrollingPart.h"
#include "platform/sys/ProgramFont.h"

#include <algorithm>

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace arap {

namespace {
/// The work area of the screen `window` shows on: its own screen once it has one, else its
/// owner's (a dialog opens over its owner), else the primary screen.
QRect workAreaOf(const QWidget& window) {
    const QWidget* placed = &window;
    if (!window.windowHandle() && window.parentWidget())
        placed = window.parentWidget()->window();
    const QScreen* screen = placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

/// What the desktop draws around `window` (title bar, borders): its own frame once it shows,
/// else its owner window's, which the same desktop frames alike; nothing without a desktop.
QSize frameExtentOf(const QWidget& window) {
    const QWidget* framed = &window;
    if (!window.isVisible() && window.parentWidget())
        framed = window.parentWidget()->window();
    if (!framed->isVisible())
        return QSize(0, 0);
    return (framed->frameGeometry().size() - framed->size()).expandedTo({0, 0});
}

/// The room the screen gives `window`'s own area: the work area less the desktop's `frame`.
/// Invalid when no screen is known.
QSize roomOnScreen(const QWidget& window, QSize frame) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return QSize();
    return (area.size() - frame).expandedTo({0, 0});
}

QSize roomOnScreen(const QWidget& window) {
    return roomOnScreen(window, frameExtentOf(window));
}

/// `topLeft` for `window` in the desktop's `frame`, moved as little as keeps the frame inside the
/// work area (where it is larger, its top left corner stays inside).
QPoint keptInWorkArea(QPoint topLeft, const QWidget& window, QSize frame) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return topLeft;
    const QSize outer = window.size() + frame;
    return {std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())),
            std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height()))};
}

QPoint keptInWorkArea(QPoint topLeft, const QWidget& window) {
    return keptInWorkArea(topLeft, window, frameExtentOf(window));
}

/// Moves what `dialog`'s layout holds into a scroll area that fills the dialog.
void scrollContents(QDialog& dialog) {
    QLayout* layout = dialog.layout();
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("DialogContents"));
    // Takes the layout and the widgets it places from the dialog.
    contents->setLayout(layout);
    auto* scroller = new QScrollArea(&dialog);
    scroller->setObjectName(QStringLiteral("DialogScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setBackgroundRole(QPalette::Window);
    scroller->setWidget(contents);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroller);
    scroller->show();
}

/// Moves every item of `dialog`'s box layout above its button box (its last item) into a part
/// that scrolls, in their place, so that the buttons stay below it in sight. False, and nothing
/// moved, where the dialog is not laid out so (a message box, a file dialog) or already scrolls.
bool scrollAboveButtons(QDialog& dialog) {
    auto* layout = qobject_cast<QBoxLayout*>(dialog.layout());
    if (!layout || layout->count() < 2 ||
        !qobject_cast<QDialogButtonBox*>(layout->itemAt(layout->count() - 1)->widget()) ||
        dialog.findChild<QScrollArea*>(QStringLiteral("DialogScroller"),
                                       Qt::FindDirectChildrenOnly))
        return false;
    auto* part = new ScrollingPart(dialog, &dialog);
    part->setObjectName(QStringLiteral("DialogScroller"));
    auto* contents = new QBoxLayout(layout->direction(), part->contents());
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setSpacing(layout->spacing());
    // The widgets stay in the dialog's window, so the order Tab takes them in stays Qt's.
    while (layout->count() > 1) {
        const int stretch = layout->stretch(0);
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            contents->addWidget(widget, stretch, item->alignment());
            delete item;
        } else if (QLayout* inner = item->layout()) {
            contents->addLayout(inner, stretch);
        } else {
            contents->addItem(item);
        }
    }
    layout->insertWidget(0, part, 1);
    return true;
}

bool fitBuiltDialog(QDialog& dialog);

/// On a dialog's first show, and again once the desktop has framed it: where its layout needs
/// more room than the screen gives, the dialog keeps to that room and scrolls its contents instead
/// of squeezing them, and a dialog larger than the room shrinks to it. A dialog the program opens
/// by itself as it starts comes before the desktop has framed its owner, whose frame its sizes
/// were cut by: only its own frame, known once it shows, says what the room is.
///
/// A dialog Qt builds (`built`), whose contents already scroll above its buttons, takes the size
/// they ask for within the room instead, also when they ask for more while it shows: Qt sizes it
/// by its layout alone, which gives a part that scrolls two thirds of the screen at most and lets
/// contents that grow (the print dialog's options) take the dialog past the screen's edge.
class ScreenFit : public QObject {
public:
    ScreenFit(QDialog& dialog, bool built) : QObject(&dialog), dialog_(dialog), built_(built) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_)
            return QObject::eventFilter(watched, event);
        // Sized before its window shows, which Qt then centres over its owner, and before the
        // desktop places it: a window shown larger than the room may be placed with its title
        // above the screen.
        if (built_ && event->type() == QEvent::Show) {
            fitToContents(false);
            return QObject::eventFilter(watched, event);
        }
        // After the dialog's own show, which places it over its owner (on the owner's screen);
        // the desktop's frame comes with a move of the dialog into it.
        if (event->type() == QEvent::ShowToParent ||
            ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
             dialog_.isVisible() && frame() != fittedFrame_)) {
            built_ ? fitToContents() : fit();
        } else if (built_ && event->type() == QEvent::LayoutRequest && dialog_.isVisible()) {
            // Once the layout has taken in what changed.
            QMetaObject::invokeMethod(
                this, [this] { fitToContents(); }, Qt::QueuedConnection);
        } else if (built_ && event->type() == QEvent::ChildPolished) {
            // Polished before it first shows, whenever Qt made it.
            auto* child = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
            if (child && child->isWindow())
                fitBuiltDialog(*child);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    /// A built dialog: as large as its contents ask for, never smaller than it is, within the room,
    /// and then (`place`) moved inside the work area where it reaches past it.
    void fitToContents(bool place = true) {
        QLayout* layout = dialog_.layout();
        if (!layout || !dialog_.isVisible())
            return;
        // The dialog's layout holds what its contents asked for when it last ran: a change on
        // its way (the options just hidden, the contents polished as it shows) is taken in now.
        if (auto* part = dialog_.findChild<QScrollArea*>(QStringLiteral("DialogScroller"),
                                                         Qt::FindDirectChildrenOnly)) {
            const int at = layout->indexOf(part);
            if (at >= 0 && layout->itemAt(at)->sizeHint() != part->sizeHint()) {
                part->updateGeometry();
                layout->activate();
            }
        }
        fittedFrame_ = frame();
        const QSize room = roomOnScreen(dialog_, fittedFrame_);
        if (!room.isValid())
            return;
        if (dialog_.minimumWidth() > room.width() || dialog_.minimumHeight() > room.height())
            dialog_.setMinimumSize(dialog_.minimumSize().boundedTo(room));
        const QSize size = dialog_.size().expandedTo(layout->totalSizeHint()).boundedTo(room);
        if (size != dialog_.size())
            dialog_.resize(size);
        if (!place)
            return;
        const QPoint at = keptInWorkArea(dialog_.pos(), dialog_, fittedFrame_);
        if (at != dialog_.pos())
            dialog_.move(at);
    }

    /// The desktop's frame around the dialog: its own once the desktop has framed it; until then
    /// a built dialog's owner's, which it will have too.
    QSize frame() const {
        const QSize own = frameExtentOf(dialog_);
        if (built_ && own == QSize(0, 0) && dialog_.parentWidget())
            return frameExtentOf(*dialog_.parentWidget()->window());
        return own;
    }

    void fit() {
        QLayout* layout = dialog_.layout();
        const QSize room = roomOnScreen(dialog_);
        if (!layout || !room.isValid())
            return;
        fittedFrame_ = frameExtentOf(dialog_);
        const QSize needed = layout->totalMinimumSize();
        const bool fixed = dialog_.minimumSize() == dialog_.maximumSize();
        const bool scrolls = dialog_.findChild<QScrollArea*>(QStringLiteral("DialogScroller"),
                                                             Qt::FindDirectChildrenOnly);
        if (!scrolls && (needed.width() > room.width() || needed.height() > room.height()))
            scrollContents(dialog_);
        else if (dialog_.width() <= room.width() && dialog_.height() <= room.height())
            return;
        const QSize size = dialog_.size().boundedTo(room);
        if (fixed) {
            dialog_.setFixedSize(size);
        } else {
            dialog_.setMinimumSize(dialog_.minimumSize().boundedTo(room));
            dialog_.resize(size);
        }
        keepInside();
    }

    /// Moves the dialog, its frame included, into the work area where it reaches past it.
    void keepInside() {
        const QPoint at = keptInWorkArea(dialog_.pos(), dialog_);
        if (at != dialog_.pos())
            dialog_.move(at);
    }

    QDialog& dialog_;
    const bool built_;
    /// The desktop's frame as the last fit saw it.
    QSize fittedFrame_{-1, -1};
};

/// Fits `dialog`, a dialog Qt builds with its contents over a button box, and the dialogs built
/// alike that it opens, to the screen; false for one built otherwise.
bool fitBuiltDialog(QDialog& dialog) {
    if (!scrollAboveButtons(dialog))
        return false;
    new ScreenFit(dialog, true);
    for (QDialog* child : dialog.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        fitBuiltDialog(*child);
    return true;
}

} // namespace

QSize InnerSizeForOuter(const QSize& outer, const QSize& frame, const QSize& workArea) {
    const QSize inner = (outer - frame).expandedTo({0, 0});
    return workArea.isValid() ? inner.boundedTo((workArea - frame).expandedTo({0, 0})) : inner;
}

QSize WindowSizeForOuter(const QSize& outer, const QWidget& window) {
    const QRect area = workAreaOf(window);
    return InnerSizeForOuter(outer, frameExtentOf(window), area.isEmpty() ? QSize() : area.size());
}

QSize CappedToWorkArea(const QSize& size, const QWidget& window) {
    const QSize room = roomOnScreen(window);
    return room.isValid() ? size.boundedTo(room) : size;
}

void SetUpDialog(QDialog& dialog, const DialogSetup& setup) {
    SetLiteralWindowTitle(dialog, setup.caption);
    switch (setup.border) {
    case DialogBorder::Sizeable:
        break;
    case DialogBorder::Fixed:
        dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        break;
    case DialogBorder::Frameless:
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        break;
    }
    if (setup.fixedSize.isValid())
        dialog.setFixedSize(CappedToWorkArea(setup.fixedSize, dialog));
    if (setup.minimumSize.isValid())
        dialog.setMinimumSize(CappedToWorkArea(setup.minimumSize, dialog));
    if (setup.size.isValid())
        dialog.resize(CappedToWorkArea(setup.size, dialog));
    if (setup.fontPixels > 0) {
        QFont font = ProgramFont(0);
        font.setPixelSize(setup.fontPixels);
        dialog.setFont(font);
    }
    if (setup.whiteBackground) {
        dialog.setAutoFillBackground(true);
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::Window, Qt::white);
        dialog.setPalette(palette);
    }
    new ScreenFit(dialog, false);
}

void CentreOverWindow(QWidget& window, const QWidget* over) {
    const QWidget* host = over ? over->window() : nullptr;
    QRect around = host ? host->frameGeometry() : workAreaOf(window);
    // A maximised window fills its screen's work area even before the desktop has given it that
    // size (the main window at start-up, when the first windows open over it).
    if (host && host->isMaximized() && host->screen())
        around = host->screen()->availableGeometry();
    if (around.isEmpty())
        return;
    // A window larger than the one it is centred over (or over one not yet placed) would reach
    // past the screen's edges: keep it inside the work area, its frame included.
    window.move(keptInWorkArea(around.center() - window.rect().center(), window));
}

void GrowToLayout(QDialog& dialog) {
    if (!dialog.layout())
        return;
    dialog.setFixedSize(
        CappedToWorkArea(dialog.size().expandedTo(dialog.layout()->totalMinimumSize()), dialog));
}

int RunModal(QDialog& dialog) {
    const int result = dialog.exec();
    // A late activation can leave the closed dialog active even after exec() returned.
    if (QApplication::activeWindow() == &dialog) {
        QWidget* owner = dialog.parentWidget();
        QApplication::setActiveWindow(owner ? owner->window() : nullptr);
    }
    return result;
}

int RunPrintDialog(QDialog& dialog) {
    TakeOverFileChoosers(dialog);
    // Laid out otherwise (another Qt version), it keeps to the room as the program's own do.
    if (!fitBuiltDialog(dialog))
        new ScreenFit(dialog, false);
    return RunModal(dialog);
}

void NameParts(std::initializer_list<std::pair<QObject*, const char*>> parts) {
    for (const auto& [widget, name] : parts)
        widget->setObjectName(QLatin1String(name));
}

void FitToWorkArea(QWidget& window, QSize least) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return;
    const QSize wanted(area.width() / 4 * 3, area.height() / 4 * 3);
    window.resize(
        wanted.expandedTo(window.minimumSize()).expandedTo(least).boundedTo(roomOnScreen(window)));
    CentreOverWindow(window, window.parentWidget());
}

} // namespace arap
