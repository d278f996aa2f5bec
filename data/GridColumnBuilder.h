#pragma once
#include "platform/grid/GridTypes.h"

#include <QVector>

namespace arap {

class MemTable;
struct SettingValues;

/// What a window's grid reads of its layout rows; each grid reads only some attributes.
struct GridLayoutOptions {
    /// `d_footer`, `d_totalfooterkind`, `d_totalfooterposition`: footer summaries, and the
    /// label "合计" under the first column when that column has no summary of its own.
    bool footerSummaries = false;
    /// `d_groupfooter` and its kind and position: group summaries (grids that group), and the
    /// label "小计" in the group footers under the first column when it has no summary.
    bool groupSummaries = false;
    /// `d_decimalplaces` and `d_coldisplayformat` of currency columns.
    bool numberFormats = true;
    /// Calculator columns also take the resolved display format.
    bool calcDisplayFormat = false;
    /// Combo box columns (kind 8) become text columns.
    bool comboBoxAsText = false;
    /// `s_bycolname` names the column's top band and `d_groupfooterformat` its sub-band.
    bool bands = false;
    /// `d_popupcontrolflag` of pop-up columns: the pick list the column opens.
    bool popupLists = false;
    /// The number settings the display formats resolve with; null: the session state's, which
    /// only the GUI thread reads.
    const SettingValues* settings = nullptr;
};

/// The editor of a layout code 0 to 11; any other code shows the value as text, not editable.
GridEditorKind EditorKindOfCode(int code);
/// Summary kind of a layout code: 1 count, 2 maximum, 3 minimum, 4 none, 5 sum, any other
/// average.
GridSummaryKind SummaryKindOfCode(int code);
/// Position code 1 puts a summary in the group row, any other in the footer.
GridSummaryPosition SummaryPositionOfCode(int code);

/// The columns of a grid from its layout rows (as LoadGridLayout gives them), in their order:
/// field `s_truecolname`, caption `m_colcaption`, width `m_colwidth`, editor by
/// `d_colproperties`, read-only by `d_readonly`, a code column where the field holds codes
/// (IsCodeField), currency decimals and display format (resolved placeholders), summaries and
/// bands as the options ask. Missing attributes read as empty. The placeholders resolve with
/// the options' settings; without them with the session state's, on the GUI thread only.
QVector<GridColumnSpec> BuildGridColumns(const MemTable& layout,
                                         const GridLayoutOptions& options = {});

} // namespace arap
