#include "app/ui/ScreenFit.h"
#include "app/ui/ScrollingPart.h"
#include "app/ui/WorkArea.h"

#include <QChildEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace arap {

namespace {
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
        // A dialog whose destructor has begun is no longer one, while this part of it still
        // sees its events as it goes.
        if (watched != &dialog_ || !qobject_cast<QDialog*>(parent()))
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
                FitBuiltDialogToScreen(*child);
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
        const QSize room = RoomOnScreen(dialog_, fittedFrame_);
        if (!room.isValid())
            return;
        if (dialog_.minimumWidth() > room.width() || dialog_.minimumHeight() > room.height())
            dialog_.setMinimumSize(dialog_.minimumSize().boundedTo(room));
        const QSize size = dialog_.size().expandedTo(layout->totalSizeHint()).boundedTo(room);
        if (size != dialog_.size())
            dialog_.resize(size);
        if (!place)
            return;
        const QPoint at = KeptInWorkArea(dialog_.pos(), dialog_, fittedFrame_);
        if (at != dialog_.pos())
            dialog_.move(at);
    }

    /// The desktop's frame around the dialog: its own once the desktop has framed it; until then
    /// a built dialog's owner's, which it will have too.
    QSize frame() const {
        const QSize own = FrameExtentOf(dialog_);
        if (built_ && own == QSize(0, 0) && dialog_.parentWidget())
            return FrameExtentOf(*dialog_.parentWidget()->window());
        return own;
    }

    void fit() {
        QLayout* layout = dialog_.layout();
        const QSize room = RoomOnScreen(dialog_, FrameExtentOf(dialog_));
        if (!layout || !room.isValid())
            return;
        fittedFrame_ = FrameExtentOf(dialog_);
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
        const QPoint at = KeptInWorkArea(dialog_.pos(), dialog_, FrameExtentOf(dialog_));
        if (at != dialog_.pos())
            dialog_.move(at);
    }

    QDialog& dialog_;
    const bool built_;
    /// The desktop's frame as the last fit saw it.
    QSize fittedFrame_{-1, -1};
};

} // namespace

void FitToScreen(QDialog& dialog) {
    new ScreenFit(dialog, false);
}

bool FitBuiltDialogToScreen(QDialog& dialog) {
    if (!scrollAboveButtons(dialog))
        return false;
    new ScreenFit(dialog, true);
    for (QDialog* child : dialog.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        FitBuiltDialogToScreen(*child);
    return true;
}

} // namespace arap
