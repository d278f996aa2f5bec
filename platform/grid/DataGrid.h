#pragma once
#include <optional>
#include "platform/grid/GridExportView.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowFilter.h"
#include "platform/grid/GridStyleSet.h"
#include "platform/grid/GridSummary.h"
#include "platform/grid/GridTypes.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>

class QTableView;

namespace arap {

class GridColumnHeader;
class GridDelegate;
class GridModel;
class GridRowHeights;
class GridRowIndicator;
class GridTableView;
class MemTable;

/// The one grid component: a table view over a MemTable (never copied) whose columns come from
/// column specs, with a row indicator (numbers, check-box selection with tick-all in its
/// corner), banded column headers, a footer with summaries, grouping with group summaries,
/// sorting by a header click, the no-data text, cell looks set by the window's rule, and
/// editing with post and cancel of a row. Windows configure it; it knows no business rule.
class DataGrid : public QWidget, public GridExportView {
    Q_OBJECT
public:
    /// Makes the editor of a cell instead of the grid's own (null: the grid's own). The editor
    /// exchanges its value through its user property.
    using EditorFactory =
        std::function<QWidget*(QWidget* parent, const GridColumnSpec& column, int tableRow)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Data and columns.
    void setTable(MemTable* table);
    MemTable* table() const;
    /// The columns, each shown as wide as its spec says for grid fonts of the default size
    /// and wider in proportion to larger ones (GridStyleSet::widthScale), so that a larger
    /// font shows every text the default one does. A code column (`noBreak`) is never narrower
    /// than the widest of its texts in the rows it has shown, in the faces they are painted in,
    /// widened as a row comes into view before that row is painted and never narrowed while the
    /// grid shows the same rows (cellWidthsNeeded); an entry grid's (setEditable) takes its width
    /// as it opens instead (setCodesToReceive). It is never wider than the view leaves beside the
    /// row's name (the columns kept in view, else the first text column) and the widest figure
    /// column: a longer code wraps whole in its cell, its row growing. The other columns beside
    /// it keep six ideographs a line (their own width where less), and where the columns are
    /// wider so than the view, the grid scrolls across, also when its columns share its width.
    /// A figure column is never narrower than the widest of its figures, its subtotals and its
    /// footer's total, measured as the codes are, so that none shows as "#" but one entered
    /// after an entry grid took its widths.
    void setColumns(const QVector<GridColumnSpec>& columns);
    void clearColumns() { setColumns({}); }
    /// The width `shown` (in pixels) the operator gave column `column` by dragging its header's
    /// edge, taken in the units of its spec (for the default font size): called by the header as
    /// the drag ends, and by nothing else, since a sort, a reload or a measure sizes a column for
    /// the rows it shows, not for the operator. The column keeps it, and columnWidthDragged tells
    /// the window.
    void takeDraggedWidth(int column, int shown);
    /// The codes each code column may receive while the operator enters rows (by field): the
    /// longest codes stored, the longest number the numbering makes. An entry grid (one the
    /// operator types in, setEditable) sizes its code columns for them and for the codes of the
    /// rows it shows as it is shown after its columns, faces or these change (the grid of a
    /// window that tells none, when its first rows show), and keeps those widths while rows are
    /// added, picked into, typed into or loaded again, so that no column moves under the
    /// operator's hand; a longer code wraps whole in its cell. A grid that only shows rows
    /// measures the rows in view instead.
    void setCodesToReceive(QHash<QString, QStringList> codes);
    const QHash<QString, QStringList>& codesToReceive() const { return codesToReceive_; }
    /// The widest codes of the rows the window has just loaded into an entry grid (by field),
    /// which a load keeps no column for: measured as the codes to receive are, in place of those
    /// of the rows loaded before, so that a loaded code that fits in the view shows on one line.
    void setCodesLoaded(QHash<QString, QStringList> codes);
    /// The columns the operator types a line's figures into (by field; none by default): the
    /// code columns before the last of them share what the columns up to it leave of the view,
    /// so that those stay in sight before the view scrolls across and a longer code wraps whole
    /// in its cell, never narrower than four ideographs. Where the other columns leave less than
    /// that, the typed columns cannot show beside the codes at all: the codes keep their widths
    /// and the view scrolls across to them.
    void setTypedColumns(QStringList fields);
    /// The code columns (by field; none by default) whose codes never wrap, as the bill numbers
    /// an offset line cites, each of which the operator reads and compares whole: such a column
    /// is as wide as its widest code, which no typed column or neighbour bounds, and where the
    /// typed columns cannot show beside it, the view scrolls across to them.
    void setWholeCodeColumns(QStringList fields);
    const QVector<GridColumnSpec>& columns() const;
    GridModel* model() const { return model_; }
    QTableView* view() const;

    /// Puts the grid on hold: it shows no rows until the matching endUpdate(), so the table may
    /// be refilled meanwhile (also on a worker thread). Nested.
    void beginUpdate();
    void endUpdate();
    bool isHeld() const;
    /// Shows the table again after the window changed it outside the grid.
    void refresh();
    /// As refresh(), with the footer's sums a worker took over the new rows (footerSums()).
    void refresh(const GridFooterSums& sums);
    /// The footer's columns and what they sum, for a worker to take over a copy of the table.
    GridFooterSums footerSums() const;
    void refreshRow(int tableRow);

    // Look.
    /// The shared style set the grid paints with (not owned; null: the grid's own defaults).
    void setStyleSet(const GridStyleSet* styles);
    const GridStyleSet& styles() const { return styles_ ? *styles_ : ownStyles_; }
    /// Re-reads row heights and fonts after the style set changed.
    void applyStyles();
    int rowHeight() const;
    /// The top of `cell` (a cell of the view less the `gridLine` under it, or a row number of
    /// the indicator) as high as a row of one line; the cell itself in a row of one line. A row
    /// grown past one line (a code wrapped whole, a text in a grid whose rows grow) shows its
    /// figures, one-line texts, boxes and number there and opens its cell editors there, so
    /// that they stay in sight beside its first line where the row is taller than the view.
    QRect firstLineBand(const QRect& cell, int gridLine = 0) const;
    /// The height of the row at the top as it has grown to its text (at least rowHeight()):
    /// what the grid's least height holds whole unless a limit is set.
    int topRowHeight() const;
    /// Caps the row height the grid's least height holds (0: no cap, a whole row), for a pane
    /// that a window area too low for its row gives less: the view then scrolls by pixels, so
    /// the operator scrolls within such a row.
    void setLeastRowLimit(int height);
    int leastRowLimit() const { return leastRowLimit_; }
    /// Holds the grid's least height to its caption row, one line of rowHeight() and its footer,
    /// however tall its rows grow to their text (an entry grid whose code wraps whole), so that
    /// what gives way in a low window is the window's part around the grid, never the grid; once
    /// a row has grown past one line the view scrolls by pixels, so the operator scrolls within
    /// a row taller than the view.
    void setLeastOfOneLine(bool one);
    bool leastOfOneLine() const { return leastOfOneLine_; }
    /// The height of a row of one line in the data face `content`.
    static int RowHeightOf(const QFont& content);
    void setNoDataText(const QString& text);
    QString noDataText() const { return noDataText_; }
    void setIndicatorVisible(bool visible);
    void setIndicatorWidth(int width);
    int indicatorWidth() const;
    void setIndicatorCaption(const QString& caption);
    /// Check boxes on the rows and, with `tickAll`, a tick-all box in the indicator's corner.
    void setCheckBoxSelection(bool on, bool tickAll = true);
    bool checkBoxSelection() const { return checkBoxes_; }
    /// Which rows an export takes while the grid shows check boxes on its rows: the ticked
    /// ones, or every row when none is ticked, unless its window says otherwise.
    void setTickedRowsExport(TickedRowsExport rows) { tickedRowsExport_ = rows; }
    /// How columns that share the grid's width share it.
    enum class WidthShare {
        /// In proportion to the widths their specs give.
        Given,
        /// By what their cells' texts need in the rows the grid has shown (ShareWidthsByNeeds),
        /// in the faces the rows are painted in, so that a larger font widens the columns of
        /// long texts and not the empty ones.
        Contents,
    };
    /// The columns share the grid's width, as `share` says, each code column (`noBreak`) taking
    /// at least what its texts need and the others sharing the rest, each of them keeping six
    /// ideographs a line (its own width where less); the grid scrolls across only where those
    /// leasts side by side pass its width.
    void setColumnAutoWidth(bool on, WidthShare share = WidthShare::Given);
    /// Rows grow in height to fit the text of their cells, which wraps instead of ending in
    /// "…" (numbers keep one line). Rows are measured as they come into view, so a long list
    /// stays as quick to show.
    void setCellAutoHeight(bool on);
    bool cellAutoHeight() const { return cellAutoHeight_; }
    /// The row heights of the cell auto height, or of codes that may wrap: an entry grid's, a
    /// list's once it has shown a code column narrower than a code (null when neither).
    GridRowHeights* rowHeights() const { return rowHeights_; }
    /// Shows the footer row even when no column has a footer summary.
    void setShowFooter(bool on);
    bool footerShown() const;
    void setCellStyleRule(GridCellStyleRule rule);
    const GridCellStyleRule& cellStyleRule() const { return cellRule_; }
    void setEditorFactory(EditorFactory factory) { editorFactory_ = std::move(factory); }
    const EditorFactory& editorFactory() const { return editorFactory_; }
    /// Told the caption of a number column and the text typed into its cell when the cell
    /// refused that number.
    using NumberCellRefusal = std::function<void(const QString& caption, const QString& typed)>;
    /// A number cell refuses a typed number whose magnitude passes `largest` as the typing ends
    /// (Enter, Tab, the cell left, commitOpenEditor): it keeps its value, its editor shows that
    /// value again, a beep sounds and `refusal` is told once the event at hand is done. Enter
    /// and commitOpenEditor leave the editor open then.
    void setNumberCellRange(double largest, NumberCellRefusal refusal);
    double largestCellNumber() const { return largestCellNumber_; }
    /// Tells the refusal set with setNumberCellRange, once the event at hand is done.
    void refuseCellNumber(const QString& caption, const QString& typed);

    // Behaviour.
    void setSortingEnabled(bool on);
    /// Sorts by a column (-1: the table's own order). The current cell stays on its row, which
    /// the view scrolls to; the columns do not scroll away from the sorted one.
    void sortByColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    /// What a grid's long work does, which its wait box says.
    enum class LongWork { Sort, Filter };
    /// What runs a grid's long work for every grid of the program: `work` off the GUI thread
    /// while the window of `grid` waits behind its wait box saying what `kind` does, then `done`
    /// on the GUI thread, only while `grid` still exists. Set once by the program; without it
    /// the work runs in place.
    using LongWorkRunner = std::function<void(QWidget* grid, LongWork kind,
                                              std::function<void()> work,
                                              std::function<void()> done)>;
    static void setLongWorkRunner(LongWorkRunner runner);
    /// Who asks for a change of the rows shown: the program, whose next step counts on the rows
    /// being shown as the call returns, or the operator (a click on a caption, a tick), for whom
    /// a grid of LongWorkRows rows or more makes them as long work (setLongWorkRunner).
    enum class AskedBy { Program, Operator };
    /// Rows from which a sort or a filter the operator asks for runs as long work: one of fewer
    /// takes the GUI thread for well under 100 ms. One the program asks for is done at once, as
    /// the step that asks for it goes on.
    static constexpr int LongWorkRows = 20000;
    /// A header click hands the column and the order it asks for to `handler` instead of
    /// sorting the rows shown (empty: the grid sorts them): for a list shown a page at a time,
    /// which the window reads again in that order.
    void setSortRequestHandler(std::function<void(int column, Qt::SortOrder order)> handler);
    /// Cells take typed values; Tab then walks them (GridTableView::leaveByTab), where a grid
    /// that edits nothing is one Tab stop.
    void setEditable(bool on);
    /// Which committed cells post their row at once (rowPosted); the others wait until the row
    /// is left or posted.
    void setImmediatePost(GridImmediatePost post);
    /// Enter moves to the next cell (and on to the next row) instead of activating the row.
    void setEnterMovesToNextCell(bool on) { enterMovesNext_ = on; }
    bool enterMovesToNextCell() const { return enterMovesNext_; }

    // Grouping.
    void setGroupFields(const QStringList& fields);
    /// Group summaries from `source` instead of the rows shown (empty: from the rows): for a
    /// list shown a page at a time, whose groups run on beyond the page.
    void setGroupSummarySource(GridGroupSummarySource source);
    /// Footer summaries from `source` where it gives a value, else from the rows shown: for a
    /// list shown a page at a time, whose total is the whole list's.
    void setFooterSummarySource(GridFooterSummarySource source);
    void expandAll();
    void collapseAll();

    // Rows and selection (rows are table rows).
    int currentRow() const;
    /// Moves the focus to a row, and with `select` makes it the only selected row; without, the
    /// selection (the ticks) stays as it is.
    void setCurrentRow(int tableRow, bool select = true);
    /// Focuses the grid on its first row at the top, when there is one: the only selected row
    /// with `select`, else with the selection (the ticks) left as they are. Without `takeKeys`
    /// the row is current but the keys stay where they are.
    void focusFirstRow(bool select = true, bool takeKeys = true);
    QVector<int> selectedRows() const;
    int selectedRowCount() const;
    bool isRowSelected(int tableRow) const;
    void setRowSelected(int tableRow, bool selected);
    /// Makes `tableRows` the only selected rows.
    void setSelectedRows(const QVector<int>& tableRows);
    void selectAll();
    void clearSelection();

    // Editing of rows.
    bool isEditing() const;
    /// Commits a value still being typed in a cell editor to the edit buffer; false when the cell
    /// refused the number typed (setNumberCellRange), whose editor stays open.
    bool commitOpenEditor();
    /// Refuses a number past its cell's range (setNumberCellRange) typed into the open cell
    /// editor with the keys: the editor shows the cell's value again, selected, open and with
    /// the keys, a beep sounds and the refusal is told. True when it refused one; commits
    /// nothing either way.
    bool refuseTypedNumberPastRange();
    /// Closes an open cell editor without committing what it holds: for a window going away
    /// whose tables are gone before its widgets, where a commit would write into freed rows.
    void dropOpenEditor();
    /// Posts the row in edit, the value still being typed included; false (nothing posted) when
    /// the open cell refused its number.
    bool post();
    void cancel();
    int appendRow();
    void deleteRow(int tableRow);

    // Report grids (DataGridReport.cpp).
    /// Shows only the rows `filter` keeps (empty: every row); totals, groups, exports and the
    /// no-data text follow it. Queries and changes nothing. Asked by the operator, a grid of
    /// LongWorkRows rows or more filters them on a worker behind the wait box (`filter` then
    /// runs there, over a copy of the table that shares its rows).
    void setRowFilter(GridRowFilter filter, AskedBy asker = AskedBy::Program);
    /// The look of a band's header cell, by its caption and level (0 top band, 1 sub-band); null
    /// (or no rule) keeps the style set's band look.
    using BandStyleRule = std::function<const GridStyle*(const QString& band, int level)>;
    void setBandStyleRule(BandStyleRule rule) { bandStyleRule_ = std::move(rule); }
    const GridStyle* bandStyle(const QString& band, int level) const;
    /// Fields whose cells show nothing under an equal cell of the row above (within one group),
    /// so that runs of equal values read as one merged cell.
    void setMergedFields(const QStringList& fields) { mergedFields_ = fields; }
    /// Whether the cell at a view row shows nothing because it merges with the row above.
    bool mergesWithRowAbove(int viewRow, int column) const;
    /// Keeps the leading columns under `band` in view while the grid scrolls sideways (empty:
    /// none); follows later column changes.
    void setFixedBand(const QString& band);
    /// How many leading columns stay in view: those of the fixed band (which name the rows on
    /// paper too).
    int fixedColumnCount() const;
    /// How many of them the view keeps still now: those that take at most half of its width.
    int fixedColumnsInView() const;
    /// How much of the view's width, from its left edge, those columns cover (0: none shown).
    int fixedColumnsWidth() const;

    // GridExportView: the visible columns in order and every data row in display order.
    int exportColumnCount() const override;
    QString exportCaption(int column) const override;
    ValueKind exportKind(int column) const override;
    QString exportNumberFormat(int column) const override;
    int exportRowCount() const override;
    QVariant exportValue(int row, int column) const override;
    QString exportText(int row, int column) const override;
    QString exportFooter(int column) const override;
    TickedRowsExport exportTickedRows() const override {
        return checkBoxes_ ? tickedRowsExport_ : TickedRowsExport::EveryRow;
    }
    bool exportRowChecked(int row) const override;
    QVector<QStringList> exportBandRows() const override;
    QVector<OutlineRow> exportOutline() const override;

Q_SIGNALS:
    /// The focused row changed (-1: none).
    void currentRowChanged(int tableRow);
    void rowDoubleClicked(int tableRow);
    /// A double click of the left button in the rows area beside the rows (below the last one),
    /// where no row of its own is announced.
    void besideRowsDoubleClicked();
    /// Enter on a row (when Enter does not move between cells).
    void rowActivated(int tableRow);
    void selectionChanged();
    /// A cell of the edited row changed (not yet posted).
    void valueEdited(int tableRow, const QString& field);
    void rowPosted(int tableRow);
    void editCanceled(int tableRow);
    /// The button of a pop-up or button-edit cell was pressed.
    void editorButtonClicked(int tableRow, const QString& field);
    /// The operator dragged the column of `field` to `width`, in the units of its spec.
    void columnWidthDragged(const QString& field, int width);
    /// The row at the top grew or shrank: the grid's least height may follow it.
    void topRowHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Shows the rows a change of their sort or filter shows (`show`, given the rows made for it
    /// elsewhere, or null to make them in place): a change the operator asks for on a grid of
    /// LongWorkRows rows or more has them made as long work `kind`, the grid showing its rows as
    /// they were meanwhile; where the rows changed meanwhile, they are made again so.
    using ShowRows = std::function<void(std::shared_ptr<GridModel::PlannedRows>)>;
    void changeRowsAsAsked(LongWork kind, AskedBy asker, const GridModel::RowChange& change,
                           const ShowRows& show);
    void sortRows(int column, Qt::SortOrder order,
                  std::shared_ptr<GridModel::PlannedRows> planned);
    void filterRows(const GridRowFilter& filter, std::shared_ptr<GridModel::PlannedRows> planned);
    /// The cell editor open in the grid and holding the focus; null when none.
    QWidget* openEditor() const;
    void applyColumnGeometry();
    /// Whether column widths follow the texts of the rows: columns that share the width by
    /// them, a code column (GridColumnSpec::noBreak) or a figure column, which are never
    /// narrower than their texts.
    bool sizesByTexts() const;
    /// The width each shown column's cells need on one line, in every face a row is painted in
    /// (the columns that share the width by their texts, the code columns and the figure
    /// columns, these with their subtotals and footer total; the others keep room for a
    /// character), in the rows measured so far: those in view when it is first asked for, and
    /// after that every row that came into view (measureRowsInView).
    QVector<int> cellWidthsNeeded();
    /// Widens cellWidths_ to what the rows in view need, so that what a change of the rows, a
    /// scroll or a taller view brings into view costs the screen it shows, not every row held:
    /// the rows from the first shown through as many as the viewport holds at the least row
    /// height. Widths only grow, so that the columns stay put as the view scrolls back and
    /// forth; other rows (a reload), columns, fonts or styles start them again. Answers whether
    /// a width grew (or was started). Only the view rows `from` to `to` among them where given
    /// (the rows an edit changed). An entry grid (setEditable) measures the codes it may receive
    /// and the rows it shows once, as it is shown, and then nothing until its columns, faces or
    /// codes change (setCodesToReceive).
    bool measureRowsInView(int from = 0, int to = std::numeric_limits<int>::max());
    /// When fitColumnsToRowsInView lays the columns out again.
    enum class ColumnRelayout { IfAWidthGrew, Always };
    /// Measures the rows in view (measureRowsInView, those of `from` to `to`) and lays the
    /// columns out again as `relayout` says.
    void fitColumnsToRowsInView(ColumnRelayout relayout, int from = 0,
                                int to = std::numeric_limits<int>::max());
    /// The most each shown column (model columns `shownColumns`, at their own `widths`) may take:
    /// a code column what the view `available` wide leaves beside the row's name (the columns
    /// kept in view, else the first text column) and the widest figure column, and, before the
    /// last typed column (setTypedColumns), its share of what the other columns up to it leave
    /// where that lets them show; never less than six ideographs, nor, before a typed column,
    /// than four; a column whose codes stay whole (setWholeCodeColumns) and any other column no
    /// bound (INT_MAX).
    QVector<int> codeColumnBounds(const QVector<int>& shownColumns, const QVector<int>& widths,
                                  int available) const;
    /// The shown columns (model columns), the widths their specs give and the least each may
    /// take: a code column what its texts need, a column beside codes a word a line.
    struct ShownColumnWidths {
        QVector<int> columns, given, leasts;
        bool anyCode = false;
    };
    ShownColumnWidths shownColumnWidths(const QVector<int>& needs) const;
    /// The bounds of the code columns (INT_MAX for the others) and the leasts kept within them.
    struct CodeBounds {
        QVector<int> bounds, leasts;
    };
    /// The code columns' bounds in a view `available` wide, the name and the figure beside a
    /// code at their own widths (`ownWidths`) or at their leasts; where a code then wraps, with
    /// room for the vertical scroll bar its taller row may bring.
    CodeBounds boundCodeColumns(const ShownColumnWidths& shown, bool ownWidths,
                                int available) const;
    /// Makes or drops the row heights as the rows grow to their texts or to codes that wrap
    /// (`codesNarrowed`: a code column is shown narrower than a code it has shown).
    void updateRowHeights(bool codesNarrowed = false);
    /// Gives the column header the height its band rows and wrapped captions need.
    void fitHeaderHeight();
    /// Counts the leading columns of the fixed band again (after the columns changed).
    void updateFixedColumns();
    void applySpans();
    void updateCorner();
    void paintCorner(QWidget* corner);
    int modelColumnOfExport(int column) const;
    void onIndicatorPressed(int viewRow, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                            bool onCheckBox);

    GridModel* model_;
    GridTableView* view_;
    GridColumnHeader* header_;
    GridRowIndicator* indicator_;
    GridDelegate* delegate_;
    QWidget* corner_ = nullptr;
    GridStyleSet ownStyles_;
    const GridStyleSet* styles_ = nullptr;
    QString noDataText_;
    QString indicatorCaption_;
    int indicatorWidth_ = 35;
    bool checkBoxes_ = false;
    TickedRowsExport tickedRowsExport_ = TickedRowsExport::TickedOrEveryRow;
    bool tickAll_ = true;
    bool autoWidth_ = false;
    WidthShare widthShare_ = WidthShare::Given;
    /// The widest need of each shown column among the rows measured (cellWidthsNeeded); empty
    /// until the rows, the columns or the faces are measured again.
    QVector<int> cellWidths_;
    /// The codes of setCodesToReceive, by field.
    QHash<QString, QStringList> codesToReceive_;
    /// The codes of setCodesLoaded, by field.
    QHash<QString, QStringList> codesLoaded_;
    /// The fields of setTypedColumns.
    QStringList typedColumns_;
    /// The fields of setWholeCodeColumns.
    QStringList wholeCodeColumns_;
    /// Whether an entry grid has measured the rows it shows as it opened (measureRowsInView).
    bool entryRowsMeasured_ = false;
    /// Whether the window told the codes its columns may receive (setCodesToReceive).
    bool codesGiven_ = false;
    bool cellAutoHeight_ = false;
    bool showFooter_ = false;
    bool sorting_ = true;
    /// A fit of the header's height waits for the sections resized together to settle.
    bool headerFitQueued_ = false;
    std::function<void(int, Qt::SortOrder)> sortRequestHandler_;
    bool enterMovesNext_ = false;
    GridCellStyleRule cellRule_;
    EditorFactory editorFactory_;
    double largestCellNumber_ = std::numeric_limits<double>::infinity();
    NumberCellRefusal numberRefusal_;
    BandStyleRule bandStyleRule_;
    QStringList mergedFields_;
    QString fixedBand_;
    class GridFrozenColumns* frozen_ = nullptr;
    int leastRowLimit_ = 0;
    /// Scrolls by pixels where a row is taller than what the grid's least height holds of it
    /// (setLeastRowLimit, setLeastOfOneLine), by rows elsewhere.
    void fitVerticalScrollMode();
    bool leastOfOneLine_ = false;
    /// A row of a grid of setLeastOfOneLine has grown past one line since its rows were last
    /// reset.
    bool rowPastOneLine_ = false;
    GridRowHeights* rowHeights_ = nullptr;
};

} // namespace arap
