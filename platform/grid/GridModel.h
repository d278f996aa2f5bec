#pragma once
#include <optional>
#include "platform/grid/GridRowFilter.h"
#include "platform/grid/GridRowSelection.h"
#include "platform/grid/GridSummary.h"
#include "platform/grid/GridTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <memory>

namespace arap {

class MemTable;

/// The one row-table model of every grid: shows the rows of a MemTable without copying them.
/// View rows map to table rows directly, through a sort permutation, or through a flat list
/// of group rows, data rows and group footer rows. It keeps the selection (one byte per table
/// row), the footer and group summaries, and the edit buffer of the row being edited: edited
/// values reach the table when the row is posted, and are dropped when it is cancelled.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowKind { Data, Group, GroupFooter };
    enum Role {
        RowKindRole = Qt::UserRole + 1,
        TableRowRole,
        RawValueRole,
        ValueTextRole,
        GroupLevelRole,
    };

    explicit GridModel(QObject* parent = nullptr);

    /// The table shown (not owned); null shows nothing. Clears the selection.
    void setTable(MemTable* table);
    MemTable* table() const { return table_; }
    void setColumns(const QVector<GridColumnSpec>& columns);
    const QVector<GridColumnSpec>& columns() const { return columns_; }
    const GridColumnSpec& column(int column) const { return columns_.at(column); }
    /// Sets the width of one column's spec; the rows and the view are left as they are.
    void setColumnWidth(int column, int width) { columns_[column].width = width; }
    /// Table field of a column; -1 when the table lacks it.
    int fieldOf(int column) const { return fields_.value(column, -1); }
    /// First column bound to a field (case ignored); -1 when none.
    int columnOfField(const QString& field) const;

    /// While held the model shows no rows, so the table may be refilled (also from a worker
    /// thread); the last endUpdate() shows the new rows with the selection cleared. Nested.
    void beginUpdate();
    void endUpdate();
    bool isHeld() const { return hold_ > 0; }
    /// Shows the table again after the caller changed it; keeps the selection when the number
    /// of rows did not change.
    void refresh();
    /// As refresh(), the footer showing `sums` a worker took (GridFooterSums::take) over the
    /// table now shown; sums of another footer, or while rows are filtered, are not used.
    void refresh(const GridFooterSums& sums);
    /// Repaints one table row after the caller changed its values.
    void refreshTableRow(int tableRow);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    RowKind rowKind(int viewRow) const;
    /// Table row of a data row; -1 for group and group footer rows.
    int tableRow(int viewRow) const;
    /// View row of a table row; -1 when its group is collapsed or it is not shown.
    int viewRowOf(int tableRow) const;
    /// Table rows in display order (the rows in collapsed groups included).
    int dataRowCount() const;
    int tableRowAtDataPosition(int position) const;
    /// Text of the row indicator: row numbers from 1 (within their group when grouped), group
    /// markers "(n+)" and "[+]", nothing for group footers.
    QString indicatorText(int viewRow) const;
    int groupLevelOf(int viewRow) const;

    /// A cell's value, its pending edit included, and the text the grid shows for it.
    QVariant cellValue(int tableRow, int column) const;
    QString displayText(int tableRow, int column) const;
    /// The display format a currency or calculator column shows its numbers with ("#,##0.00",
    /// "0.00" from its decimals); empty when it shows them as they are.
    QString numberFormat(int column) const;
    bool isNumericColumn(int column) const;
    /// Whether a column holds texts a row is named by: no number, date, tick, picture or bar.
    bool isTextColumn(int column) const;
    bool isCellEditable(int viewRow, int column) const;
    static bool IsChecked(const QVariant& value);

    // Editing.
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }
    /// Which committed cells post their row at once.
    void setImmediatePost(GridImmediatePost post) { immediatePost_ = post; }
    bool isEditing() const { return editingRow_ >= 0; }
    int editingRow() const { return editingRow_; }
    /// Writes the edit buffer into the table and signals rowPosted.
    void post();
    /// Drops the edit buffer (an appended row is removed again) and signals editCanceled.
    void cancel();
    /// Appends an empty row in the inserted state and starts editing it; returns its table row.
    int appendRow();
    void removeTableRow(int tableRow);

    // Sorting (by value; texts in Chinese order). Column -1 removes the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Changes of the rows shown made elsewhere.
    /// A change of the rows shown: their sort (column -1: the table's order), their filter (an
    /// empty one keeps every row), or both.
    struct RowChange {
        std::optional<std::pair<int, Qt::SortOrder>> sort;
        std::optional<GridRowFilter> filter;
    };
    /// The rows a change shows, in order, with their groups, the groups' summaries and the
    /// footer's sums, made (MakeRows) over a copy of the table that shares its rows and of what
    /// the model shows them by, so that any thread may make them while the model goes on
    /// showing its rows, and the window may close meanwhile.
    class PlannedRows;
    /// The rows `change` would show, to be made by MakeRows. GUI thread.
    std::shared_ptr<PlannedRows> planRows(const RowChange& change) const;
    /// Makes the rows planned (any thread; walks every row).
    static void MakeRows(PlannedRows& planned);
    /// Whether `planned` still answers for the model: nothing changed its rows, their values,
    /// its columns or how it shows them since it was planned (a reload, an edit, another sort
    /// or filter), and it is not on hold.
    bool isCurrent(const PlannedRows& planned) const;
    /// Makes `change` in one reset, taking the rows `planned` made for it where they are current
    /// (isCurrent), else making them here.
    void changeRows(const RowChange& change, std::shared_ptr<PlannedRows> planned = {});
    /// The rows the end of the hold under way will show, planned as planRows plans them over the
    /// table as it stands, for MakeRows to make off the GUI thread and takeHeldRows to hand back
    /// before the hold ends; null unless this is the last hold and its end has many rows to make
    /// (`leastRows` or more, sorted, grouped, filtered or summed in a footer). GUI thread.
    std::shared_ptr<PlannedRows> planHeldRows(int leastRows) const;
    /// Keeps the rows `planned` made for the hold's end to show, where nothing changed the rows or
    /// how they are shown since they were planned and the table still holds the rows they were
    /// made over; else the hold's end makes them itself.
    void takeHeldRows(std::shared_ptr<PlannedRows> planned);

    // Grouping by fields, outermost first.
    void setGroupFields(const QStringList& fields);
    QStringList groupFields() const { return groupFields_; }
    bool isGrouped() const { return !groupFields_.isEmpty(); }
    bool isGroupExpanded(int viewRow) const;
    void setGroupExpanded(int viewRow, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    /// Whether the reset under way shows the rows held in another order or grouping (a sort, a
    /// grouping, a group expanded or collapsed) rather than other rows: what their texts were
    /// measured to need still holds.
    bool isRearranging() const { return rearranging_; }
    /// Columns from 0 up to this one hold the group row's text.
    int groupTextSpan() const;
    /// Group summaries from `source` instead of the rows (empty: from the rows).
    void setGroupSummarySource(GridGroupSummarySource source);
    /// Footer summaries from `source` where it gives a value (asked as the footer is shown),
    /// else from the rows.
    void setFooterSummarySource(GridFooterSummarySource source);

    // Outline for exports and printouts.
    /// A row of the grouped rows with every group expanded: a data row (its position among the
    /// data rows), a group row or a group footer (the group's index).
    struct OutlineRow {
        RowKind kind = RowKind::Data;
        int ref = 0;
    };
    /// Every row with every group expanded, collapsed ones included; empty when not grouped.
    QVector<OutlineRow> expandedOutline() const;
    /// The text a group row (or with `footer` its footer row) shows in a column.
    QString groupCellText(int group, bool footer, int column) const;

    // Row filter: the rows it drops are not shown, counted, summed, grouped or exported.
    /// Sets the filter (empty: every row) and shows the rows it keeps; queries nothing.
    void setRowFilter(GridRowFilter filter);
    bool isFiltered() const { return bool(rowFilter_); }
    const GridRowFilter& rowFilter() const { return rowFilter_; }

    // Summaries.
    bool hasFooter() const;
    QVariant footerValue(int column) const;
    /// The footer's columns and what they sum, for a worker to take over a copy of the table.
    GridFooterSums footerSums() const;
    QString footerText(int column) const;

    // Selection, by table row.
    bool isSelected(int tableRow) const { return selection_.contains(tableRow); }
    void setSelected(int tableRow, bool selected);
    void selectOnly(int tableRow);
    /// Makes `tableRows` the selection, with one change signal for them all.
    void selectOnly(const QVector<int>& tableRows);
    /// Adds the data rows between two view rows (both included).
    void selectViewRange(int fromViewRow, int toViewRow);
    void selectAll();
    void clearSelection();
    int selectedCount() const { return selection_.count(); }
    /// Selected table rows in display order.
    QVector<int> selectedTableRows() const;

Q_SIGNALS:
    void selectionChanged();
    void valueEdited(int tableRow, int column);
    void rowPosted(int tableRow);
    void editCanceled(int tableRow);
    /// The rows were rebuilt (reload, sort, grouping, expand): spans and footers follow.
    void rowsRebuilt();
    void footerChanged();

private:
    struct Group {
        int level = 0;
        int parent = -1;
        int first = 0; // range in order_
        int last = 0;
        bool expanded = true;
        QString text;
        QVector<int> children;
        QVector<QVariant> summaries; // per column
    };
    struct ViewRow {
        RowKind kind = RowKind::Data;
        int ref = 0;    // table row, or group index
        int number = 0; // indicator number of a data row
    };

    /// Shows the rows again after `change`, summing the footer unless `taken` holds its sums.
    void resetRows(bool keepSelection, const std::function<void()>& change = {},
                   const GridFooterSums* taken = nullptr);
    void resolveFields();
    void rebuildOrder();
    /// The rows shown, in order, for a sort by `column` in `order`.
    QVector<int> orderFor(int column, Qt::SortOrder order) const;
    /// Sets the sort or the filter as `change` says, rebuilding nothing.
    void takeChange(const RowChange& change);
    /// The footer's sums over the rows shown (every thread).
    GridFooterSums summedFooter() const;
    void rebuildGroups();
    void flatten();
    void computeGroupSummaries();
    bool hasGroupFooterRows() const;
    QVariant convertForField(const QVariant& value, int column, bool* ok) const;
    void emitRowChanged(int tableRow);
    void invalidateSummaries();
    void storeFooter(const GridFooterSums& sums) const;

    MemTable* table_ = nullptr;
    QVector<GridColumnSpec> columns_;
    QVector<int> fields_;
    int hold_ = 0;

    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QStringList groupFields_;
    QVector<int> order_;   // data rows in display order; unused while it is the table's order
    bool ordered_ = false; // order_ holds the rows shown (sorted, grouped or filtered)
    /// The rows made elsewhere for the change the next rebuild shows (changeRows).
    std::shared_ptr<PlannedRows> planned_;
    /// Counts the changes of the rows, their values and how they are shown (isCurrent).
    quint64 version_ = 0;
    bool rearranging_ = false;
    GridRowFilter rowFilter_;
    GridGroupSummarySource groupSummarySource_;
    /// A copy made for planned rows of a model whose window gives the group summaries: the model
    /// asks the window for them as it takes the rows, so the copy sums none.
    bool groupsSummedByWindow_ = false;
    GridFooterSummarySource footerSummarySource_;
    QVector<Group> groups_;
    QVector<int> topGroups_;
    QVector<ViewRow> flat_;
    mutable QVector<int> inverse_;
    mutable bool inverseValid_ = false;

    mutable QVector<QVariant> footer_;
    mutable bool footerValid_ = false;

    GridRowSelection selection_;

    bool editable_ = false;
    GridImmediatePost immediatePost_ = GridImmediatePost::Off;
    int editingRow_ = -1;
    bool inserting_ = false;
    QHash<int, QVariant> pending_; // field -> value
};

} // namespace arap
