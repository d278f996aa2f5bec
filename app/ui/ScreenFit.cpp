#include "app/ui/ScreenFit.h"
#include "app/ui/ScrollingPart.h"
#include "app/ui/WorkArea.h"

#include <QChildEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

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

/// A panel of commands: a widget whose layout holds push buttons and, beside them, only what
/// takes no keys (a busy bar, a caption, room); a record window stacks its commands so at its side.
bool isCommandPanel(QWidget& widget) {
    QLayout* layout = widget.layout();
    if (!layout)
        return false;
    bool buttons = false;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* inner = layout->itemAt(i)->widget();
        if (!inner)
            continue;
        if (qobject_cast<QPushButton*>(inner))
            buttons = true;
        else if (inner->focusPolicy() != Qt::NoFocus)
            return false;
    }
    return buttons;
}

/// A push button or a button box, a panel of commands, or a layout that holds one: a row (or a
/// column) of the dialog's commands.
bool holdsCommands(QLayoutItem* item) {
    if (QWidget* widget = item->widget())
        return qobject_cast<QPushButton*>(widget) || qobject_cast<QDialogButtonBox*>(widget) ||
               isCommandPanel(*widget);
    if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i)
            if (holdsCommands(inner->itemAt(i)))
                return true;
    }
    return false;
}

/// Moves the items of a box `layout` before `split` into `part`, in their place.
void moveAbove(QBoxLayout& layout, int split, ScrollingPart& part) {
    auto* contents = new QBoxLayout(layout.direction(), part.contents());
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setSpacing(layout.spacing());
    for (int moved = 0; moved < split; ++moved) {
        const int stretch = layout.stretch(0);
        QLayoutItem* item = layout.takeAt(0);
        if (QWidget* widget = item->widget()) {
            contents->addWidget(widget, stretch, item->alignment());
            delete item;
        } else if (QLayout* inner = item->layout()) {
            contents->addLayout(inner, stretch);
        } else {
            contents->addItem(item);
        }
    }
    // As in a grid, the part takes all the room the commands leave.
    for (int i = 0; i < layout.count(); ++i)
        layout.setStretch(i, 0);
    layout.insertWidget(0, &part, 1);
}

/// The row of `grid` its commands begin at: the top of the lowest item holding a button, where
/// no item above reaches into it; -1 where there is no such row with something above it.
int commandRow(QGridLayout& grid) {
    int row = -1;
    for (int i = 0; i < grid.count(); ++i) {
        int r = 0, c = 0, rows = 0, columns = 0;
        grid.getItemPosition(i, &r, &c, &rows, &columns);
        if (holdsCommands(grid.itemAt(i)))
            row = std::max(row, r);
    }
    if (row <= 0)
        return -1;
    for (int i = 0; i < grid.count(); ++i) {
        int r = 0, c = 0, rows = 0, columns = 0;
        grid.getItemPosition(i, &r, &c, &rows, &columns);
        if (r < row && r + rows > row)
            return -1;
    }
    return row;
}

/// Moves the items of `grid` above row `split` into `part`, on the same rows and columns of a
/// grid of its own, and puts the part in their place.
void moveAbove(QGridLayout& grid, int split, ScrollingPart& part) {
    auto* contents = new QGridLayout(part.contents());
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setHorizontalSpacing(grid.horizontalSpacing());
    contents->setVerticalSpacing(grid.verticalSpacing());
    for (int c = 0; c < grid.columnCount(); ++c) {
        contents->setColumnStretch(c, grid.columnStretch(c));
        contents->setColumnMinimumWidth(c, grid.columnMinimumWidth(c));
    }
    for (int r = 0; r < split; ++r) {
        contents->setRowStretch(r, grid.rowStretch(r));
        contents->setRowMinimumHeight(r, grid.rowMinimumHeight(r));
        grid.setRowStretch(r, 0);
        grid.setRowMinimumHeight(r, 0);
    }
    for (int i = grid.count() - 1; i >= 0; --i) {
        int r = 0, c = 0, rows = 0, columns = 0;
        grid.getItemPosition(i, &r, &c, &rows, &columns);
        if (r >= split)
            continue;
        QLayoutItem* item = grid.takeAt(i);
        if (QWidget* widget = item->widget()) {
            contents->addWidget(widget, r, c, rows, columns, item->alignment());
            delete item;
        } else if (QLayout* inner = item->layout()) {
            contents->addLayout(inner, r, c, rows, columns, item->alignment());
        } else {
            contents->addItem(item, r, c, rows, columns, item->alignment());
        }
    }
    // The part takes all the room the commands leave: a stretch below them, which kept the
    // dialog's contents together at its top, would take half of it.
    for (int r = split; r < grid.rowCount(); ++r)
        grid.setRowStretch(r, 0);
    grid.addWidget(&part, 0, 0, 1, grid.columnCount());
    grid.setRowStretch(0, 1);
}

/// Moves what lies above the row of `dialog`'s commands (its buttons) into a part that scrolls,
/// in their place, so that the commands stay below it in sight: in a box layout the items before
/// the last that holds a button (`buttonBoxOnly`: only where that last item is a button box, as
/// Qt builds its dialogs), in a grid the rows above the lowest holding one. False, and nothing
/// moved, where the dialog is not laid out so (a message box, a file dialog) or already scrolls.
bool scrollAboveCommands(QDialog& dialog, bool buttonBoxOnly) {
    QLayout* layout = dialog.layout();
    if (!layout || dialog.findChild<QScrollArea*>(QStringLiteral("DialogScroller"),
                                                  Qt::FindDirectChildrenOnly))
        return false;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    auto* grid = qobject_cast<QGridLayout*>(layout);
    int split = -1;
    if (box && buttonBoxOnly) {
        if (box->count() >= 2 &&
            qobject_cast<QDialogButtonBox*>(box->itemAt(box->count() - 1)->widget()))
            split = box->count() - 1;
    } else if (box) {
        for (int i = box->count() - 1; i > 0 && split < 0; --i)
            if (holdsCommands(box->itemAt(i)))
                split = i;
    } else if (grid && !buttonBoxOnly) {
        split = commandRow(*grid);
    }
    if (split <= 0)
        return false;
    // A dialog of the program may be wider than a small screen too; Qt's never are.
    auto* part = new ScrollingPart(dialog, &dialog, !buttonBoxOnly);
    part->setObjectName(QStringLiteral("DialogScroller"));
    // The widgets stay in the dialog's window, so the order Tab takes them in stays Qt's.
    if (box)
        moveAbove(*box, split, *part);
    else
        moveAbove(*grid, split, *part);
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
        // A dialog the program has not placed itself stands centred over its owner's window (on
        // the screen without one) by the program's own routine, not by Qt's, which centres a
        // frame the desktop has not drawn yet by a guess of it. Qt leaves its own placing
        // unmarked (Qt::WA_Moved off again), the program's is marked.
        if (event->type() == QEvent::Show && !placed_) {
            placed_ = true;
            if (!dialog_.testAttribute(Qt::WA_Moved))
                CentreOverWindow(dialog_, dialog_.parentWidget());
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
        if (!place) {
            if (size != dialog_.size())
                dialog_.resize(size);
            return;
        }
        // Until Qt has heard of the desktop's frame, the dialog's place is its own area's and
        // the frame it will have reaches above it: a dialog as tall as the room, kept at the
        // screen's top by its own area, has its title above the screen once framed, and no event
        // comes when Qt learns that frame. Its own area is placed, as CentreOverWindow does, and
        // with its new size in one request: a busy desktop that answers a resize after the move
        // asked next leaves the dialog where the resize found it, reaching past the screen.
        const QMargins margins = FrameMarginsOf(dialog_);
        const QRect outer = dialog_.geometry().marginsAdded(margins);
        const QPoint at = KeptInWorkArea(outer.topLeft(), dialog_, fittedFrame_ + size - dialog_.size());
        const QRect placed(at + QPoint(margins.left(), margins.top()), size);
        if (placed != dialog_.geometry())
            dialog_.setGeometry(placed);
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
        // What lies above the commands scrolls, the commands stay in sight below it; a dialog
        // with no row of commands scrolls whole.
        if (!scrolls && (needed.width() > room.width() || needed.height() > room.height()) &&
            !scrollAboveCommands(dialog_, false))
            scrollContents(dialog_);
        else if (dialog_.width() <= room.width() && dialog_.height() <= room.height() &&
                 (fixed || (dialog_.width() >= needed.width() && dialog_.height() >= needed.height()))) {
            // Qt places a dialog as tall as the room with its frame's lower edge past the screen:
            // it counts only the frame above the dialog.
            keepInside();
            return;
        }
        // A sizeable dialog given less than its layout needs (a size set beside a least size of
        // its own, which the layout then leaves alone) grows to the need within the room.
        const QSize size = (fixed ? dialog_.size() : dialog_.size().expandedTo(needed)).boundedTo(room);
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
    /// The first show has placed the dialog.
    bool placed_ = false;
    /// The desktop's frame as the last fit saw it.
    QSize fittedFrame_{-1, -1};
};

} // namespace

void FitToScreen(QDialog& dialog) {
    new ScreenFit(dialog, false);
}

bool FitBuiltDialogToScreen(QDialog& dialog) {
    if (!scrollAboveCommands(dialog, true))
        return false;
    new ScreenFit(dialog, true);
    for (QDialog* child : dialog.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        FitBuiltDialogToScreen(*child);
    return true;
}

} // namespace arap
