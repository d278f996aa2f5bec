#include "app/ui/ItemChoice.h"

#include "platform/grid/DataGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <utility>

namespace arap {

namespace {

/// Set on a view while the item it shows as chosen was chosen by the keys.
const char* const ChosenByKeys = "arapItemChosenByKeys";

/// Watches one view for its operator's choices. A click says itself; what a key chose shows
/// only once the view has handled it, so the watcher hands the key to the view itself and looks
/// at the current item after it. An item that code makes current passes no key and is no choice.
class ItemChoice : public QObject {
public:
    ItemChoice(QAbstractItemView& view, std::function<void(const QModelIndex&)> chosen)
        : QObject(&view), view_(view), chosen_(std::move(chosen)) {
        connect(&view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            if (!index.isValid())
                return;
            view_.setProperty(ChosenByKeys, false);
            chosen_(index);
        });
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!view_.currentIndex().isValid())
                return false;
            view_.setProperty(ChosenByKeys, true);
            chosen_(view_.currentIndex());
            return true;
        }
        const QModelIndex before = view_.currentIndex();
        const bool wasChosen = isChosen(before);
        // The view's own handling, once; a key it leaves unused still goes on to its parents, as
        // the application hands an ignored key on whatever its receiver's filters answered.
        static_cast<QObject&>(view_).event(event);
        const QModelIndex after = view_.currentIndex();
        if (isChosen(after) && (after != before || !wasChosen)) {
            view_.setProperty(ChosenByKeys, true);
            chosen_(after);
        }
        return true;
    }

private:
    bool isChosen(const QModelIndex& index) const {
        return index.isValid() && view_.selectionModel()->isSelected(index);
    }

    QAbstractItemView& view_;
    std::function<void(const QModelIndex&)> chosen_;
};

} // namespace

void FocusFirstRowAfterLoad(DataGrid& grid, bool select) {
    const QWidget* keys = grid.window()->focusWidget();
    grid.focusFirstRow(select, !keys || !keys->property(ChosenByKeys).toBool());
}

void OnItemChosen(QAbstractItemView& view, std::function<void(const QModelIndex& item)> chosen) {
    new ItemChoice(view, std::move(chosen));
}

} // namespace arap
