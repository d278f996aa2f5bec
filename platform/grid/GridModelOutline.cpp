/*
 * Flattens the group tree into rows that ignore which groups are collapsed, and gives the text of
 * group cells. Outline rows carry only indexes: a group's goes to groupCellText, a data row's is a
 * display position for tableRowAtDataPosition, not a table row.
 */
#include "platform/grid/GridModel.h"
#include "platform/grid/GridSummary.h"

#include <functional>

// The outline of a grouped grid for exports and printouts, and the row filter.
namespace arap {

// ---- outline -------------------------------------------------------------------------------

QVector<GridModel::OutlineRow> GridModel::expandedOutline() const {
    QVector<OutlineRow> out;
    if (!isGrouped() || isHeld())
        return out;
    const bool footers = hasGroupFooterRows();
    // Levels count from 0: with two group fields, the groups at level 1 hold the data rows.
    const int leafLevel = int(groupFields_.size()) - 1;
    std::function<void(int)> walk = [&](int index) {
        const Group& g = groups_[index];
        out.push_back({RowKind::Group, index});
        if (g.level == leafLevel) {
            for (int i = g.first; i < g.last; ++i)
                out.push_back({RowKind::Data, i});
        } else {
            for (int child : g.children)
                walk(child);
        }
        // Pushed after the group's contents, so an inner footer precedes its outer group's.
        if (footers)
            out.push_back({RowKind::GroupFooter, index});
    };
    for (int top : topGroups_)
        walk(top);
    return out;
}

QString GridModel::groupCellText(int group, bool footer, int column) const {
    if (group < 0 || group >= groups_.size() || column < 0 || column >= columns_.size())
        return QString();
    const Group& g = groups_[group];
    // With a span of 3, columns 1 and 2 stay blank even if they have a group summary.
    if (!footer && column < groupTextSpan())
        return column == 0 ? g.text : QString();
    const GridColumnSpec& col = columns_.at(column);
    const GridSummaryPosition wanted =
        footer ? GridSummaryPosition::Footer : GridSummaryPosition::Group;
    if (col.group.enabled && col.group.position == wanted)
        return SummaryText(col.group, col, g.summaries.value(column));
    return QString();
}

// ---- row filter ----------------------------------------------------------------------------

void GridModel::setRowFilter(GridRowFilter filter) {
    // The sort is left unset, so only the filter is changed.
    changeRows({.filter = std::move(filter)});
}

} // namespace arap
