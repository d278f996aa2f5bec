#pragma once
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace arap {

class MemTable;

/// The editor a grid column shows and edits its values with. The numbers are the codes that
/// grid layouts store.
enum class GridEditorKind {
    Text = 0,
    Image = 1,
    CheckBox = 2,
    ImageComboBox = 3,
    Currency = 4,
    Popup = 5,
    Date = 6,
    Calc = 7,
    ComboBox = 8,
    ProgressBar = 9,
    Blob = 10,
    ButtonEdit = 11,
    /// No editor of its own: shown as text, never edited.
    None = -1,
};

enum class GridSummaryKind { None, Count, Max, Min, Sum, Average };

/// When a cell's committed edit reaches the table, posting its row: only when the row is left or
/// the window posts it (Off), at once for every cell, or at once for the cells of number columns
/// (what a line's formula reads), the other cells waiting in the row's edit, which Esc cancels.
enum class GridImmediatePost { Off, EveryCell, NumberCells };

/// Where a group summary shows: in the group row itself or in the group's footer row.
enum class GridSummaryPosition { Footer, Group };

/// One summary of a column (in the grid footer or per group).
struct GridSummarySpec {
    bool enabled = false;
    GridSummaryKind kind = GridSummaryKind::None;
    GridSummaryPosition position = GridSummaryPosition::Footer;
    /// Display format of the value; a format without digit placeholders shows its text alone.
    QString format;
};

/// An item of an image combo box column: the value it stands for, its picture and its text.
struct GridImageComboItem {
    QVariant value;
    int imageIndex = -1;
    QString description;
};

/// Everything a grid needs to know about one column.
struct GridColumnSpec {
    /// Field of the table the column shows (case ignored); a missing field shows empty cells.
    QString field{};
    QString caption{};
    int width = 80;
    bool visible = true;
    GridEditorKind editor = GridEditorKind::Text;
    bool readOnly = false;
    /// A code or a file name: its text shows whole on one line, never wrapped nor cut short,
    /// since a part of a code reads as another code. The column is never narrower than the
    /// widest of its texts needs among the rows the grid has shown (DataGrid::setColumns), nor
    /// on paper among the rows printed (GridPrinter).
    bool noBreak = false;
    /// Decimal places of a currency column; -1 when not set.
    int decimals = -1;
    /// Display format of the cell values (currency and calculator columns); empty: none.
    QString displayFormat{};
    GridSummarySpec footer{};
    GridSummarySpec group{};
    /// Header bands above the caption: a top band and a sub-band under it (empty: none).
    QString band{};
    QString subBand{};
    /// Image combo box: its items and pictures.
    QVector<GridImageComboItem> imageItems{};
    QVector<QIcon> images{};
    bool showItemDescription = true;
    /// Combo box: the texts offered.
    QStringList comboItems{};
    /// Pop-up column: which of its window's pick lists it opens: 1 the two-column one, 0 the
    /// one-column one, any other value none.
    int popupList = 0;
    /// Check box: the values stored for ticked and cleared (invalid: the field type's yes/no).
    QVariant checkedValue{};
    QVariant uncheckedValue{};
};

/// How a cell is drawn: set by the window's rules before the grid paints the cell's text.
struct GridCellStyle {
    QColor textColor;       ///< invalid: the style's colour
    QColor backgroundColor; ///< invalid: the style's colour
    bool bold = false;
    /// The text regular whatever the style's weight (a selected row's bold included).
    bool regular = false;
    bool strikeOut = false;
};

/// What a cell rule sees of the cell being drawn.
struct GridCellContext {
    const MemTable* table = nullptr;
    int tableRow = -1;
    const GridColumnSpec* column = nullptr;
    /// Every column of the grid, shown or hidden: a rule that reads another value of the row
    /// reads it through the grid's column bound to it, as the grid holds it.
    const QVector<GridColumnSpec>* columns = nullptr;
    QString field;
    QVariant value;
    /// The stored value as text: numbers in plain form with "." and no grouping, null as "".
    QString valueText;
    bool selected = false;
};

/// A window's colouring of cells: called for every data cell before it is drawn.
using GridCellStyleRule = std::function<void(const GridCellContext&, GridCellStyle&)>;

/// Where a grid showing part of a list takes its group summaries from instead of the rows it
/// holds: the group's values of the group fields (outermost first, down to the group's own
/// level) and the column.
using GridGroupSummarySource = std::function<QVariant(const QVariantList& groupValues, int column)>;

/// Where such a grid takes a column's footer summary from: the whole list's, or a null value
/// for a column the grid sums over the rows it holds.
using GridFooterSummarySource = std::function<QVariant(int column)>;

} // namespace arap
