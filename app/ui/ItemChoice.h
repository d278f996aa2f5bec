#pragma once
#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace arap {

class DataGrid;

/// The ways of the operator's that choose an item of a view.
enum class ChosenBy {
    /// The mouse and the keys alike.
    MouseAndKeys,
    /// The mouse alone: the keys move the view's mark and choose nothing, so what the marked
    /// item stands for counts from the window's next load of any kind.
    Mouse,
    /// The mouse alone, as `Mouse`, and a click beside the items chooses the current item
    /// again, as a click on it does: every click of the view loads what it marks.
    MouseAnywhere,
};

/// Runs `chosen` whenever the operator chooses an item of `view`, a tree or list whose choice
/// loads something: a click on an item (the current one too, which loads it again); a right
/// press on an item, which the view marks as a click does (so its context menu and the
/// window's commands act on the item shown); and, unless `by` is `ChosenBy::Mouse`, a key that
/// leaves another item current and selected (the arrows, Home, End, the page keys, a typed
/// letter; Space on an item Ctrl and the arrows moved to) and Enter on the current item. A key
/// that only moves the focus (Ctrl with an arrow where several items may be selected) chooses
/// nothing, nor does an item that code makes current. `chosen` gets the item chosen, which the
/// view also has as its current item. The view's keys are handled here before any filter the
/// view had: give the view its other key filters after this.
void OnItemChosen(QAbstractItemView& view, std::function<void(const QModelIndex& item)> chosen,
                  ChosenBy by = ChosenBy::MouseAndKeys);

/// Ends a list's load on its first row (DataGrid::focusFirstRow with `select`), which takes the
/// keys, unless the operator walks a tree or list of its window with the keys (an item chosen by
/// them, OnItemChosen): that keeps them, so that the next key chooses on.
void FocusFirstRowAfterLoad(DataGrid& grid, bool select);

} // namespace arap
