#include "app/ui/ItemChoice.h"

#include "platform/grid/DataGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace arap {

namespace {

/// Set on a view while the item it shows as chosen was chosen by the keys.
const char* const ChosenByKeys = "arapItemChosenByKeys";

/// Watches one view for its operator's choices. A click says itself; what a key chose shows
/// only once the view has handled it, so the watcher hands the key to the view itself and looks
/// at the current item after it. An item that code makes current passes no key and is no choice.
///
/// The view marks the item under a right press as it does under a left one, and the menu the
/// right button asks for comes with the press on X, before any release: the item is chosen on
/// that press, so that what the view marks and what its window shows (and what the menu and the
/// window's commands act on) are one item.
class ItemChoice : public QObject {
public:
    ItemChoice(QAbstractItemView& view, std::function<void(const QModelIndex&)> chosen,
               ChosenBy by)
        : QObject(&view), view_(view), chosen_(std::move(chosen)), by_(by) {
        connect(&view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                choose(index, false);
        });
        connect(&view, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
            if (rightPress_ && index.isValid() && index == view_.currentIndex())
                choose(index, false);
        });
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The view is no longer one once its destructor has begun, while its parts, this
        // watcher among them, still see events as they go: nothing of it may be asked then.
        if (!qobject_cast<QAbstractItemView*>(parent()))
            return false;
        if (watched == view_.viewport()) {
            if (event->type() == QEvent::MouseButtonRelease)
                return releasedBeside(*static_cast<QMouseEvent*>(event));
            if (event->type() != QEvent::MouseButtonPress &&
                event->type() != QEvent::MouseButtonDblClick)
                return false;
            const auto* press = static_cast<QMouseEvent*>(event);
            const bool beside = !view_.indexAt(press->position().toPoint()).isValid();
            besidePress_ = event->type() == QEvent::MouseButtonPress && beside &&
                           press->button() == Qt::LeftButton;
            // A view of one choice would take its mark off the item chosen for a press beside
            // the items, while the window still shows that item.
            if (view_.selectionMode() == QAbstractItemView::SingleSelection && beside)
                return true;
            // Seen before the view handles the press, which says only which item it was on.
            rightPress_ = press->button() == Qt::RightButton;
            return false;
        }
        if (watched != &view_ || event->type() != QEvent::KeyPress ||
            by_ != ChosenBy::MouseAndKeys)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!view_.currentIndex().isValid())
                return false;
            choose(view_.currentIndex(), true);
            return true;
        }
        const QModelIndex before = view_.currentIndex();
        const bool wasChosen = isChosen(before);
        // The view's own handling, once; a key it leaves unused still goes on to its parents, as
        // the application hands an ignored key on whatever its receiver's filters answered.
        static_cast<QObject&>(view_).event(event);
        const QModelIndex after = view_.currentIndex();
        if (isChosen(after) && (after != before || !wasChosen))
            choose(after, true);
        return true;
    }

private:
    /// A left click beside the items, pressed and released there, chooses the current item
    /// again where the view asks for it.
    bool releasedBeside(const QMouseEvent& release) {
        const bool clicked = std::exchange(besidePress_, false) &&
                             release.button() == Qt::LeftButton &&
                             !view_.indexAt(release.position().toPoint()).isValid();
        if (!clicked || by_ != ChosenBy::MouseAnywhere)
            return false;
        if (isChosen(view_.currentIndex()))
            choose(view_.currentIndex(), false);
        return view_.selectionMode() == QAbstractItemView::SingleSelection;
    }

    void choose(const QModelIndex& index, bool byKeys) {
        view_.setProperty(ChosenByKeys, byKeys);
        chosen_(index);
    }

    bool isChosen(const QModelIndex& index) const {
        return index.isValid() && view_.selectionModel()->isSelected(index);
    }

    QAbstractItemView& view_;
    std::function<void(const QModelIndex&)> chosen_;
    const ChosenBy by_;
    /// The press the view handles now is the right button's.
    bool rightPress_ = false;
    /// The left button was pressed beside the items.
    bool besidePress_ = false;
};

} // namespace

void FocusFirstRowAfterLoad(DataGrid& grid, bool select) {
    const QWidget* keys = grid.window()->focusWidget();
    grid.focusFirstRow(select, !keys || !keys->property(ChosenByKeys).toBool());
}

void OnItemChosen(QAbstractItemView& view, std::function<void(const QModelIndex& item)> chosen,
                  ChosenBy by) {
    new ItemChoice(view, std::move(chosen), by);
}

} // namespace arap
