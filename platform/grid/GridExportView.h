#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace arap {

/// Which rows an export of a grid takes.
enum class TickedRowsExport {
    /// Every row, whatever is ticked: a grid without check boxes, or one whose ticks choose
    /// nothing for the file.
    EveryRow,
    /// The ticked rows, or every row when none is ticked.
    TickedOrEveryRow,
    /// The ticked rows alone: with none ticked there is nothing to export.
    TickedOnly,
};

/// What a grid shows, as the exports and printouts of a grid read it: the visible columns in
/// their display order with their captions, and each cell's value and display text. The grid
/// component implements it; exports depend only on this.
class GridExportView {
public:
    enum class ValueKind { Text, Number, Date, DateTime, Boolean, Image };

    virtual ~GridExportView() = default;
    virtual int exportColumnCount() const = 0;
    virtual QString exportCaption(int column) const = 0;
    virtual ValueKind exportKind(int column) const = 0;
    /// The display format a number column shows its numbers with, in the grid's format language
    /// ("#,##0.00", see FormatFloat); empty when it shows them as they are.
    virtual QString exportNumberFormat(int column) const = 0;
    virtual int exportRowCount() const = 0;
    /// The raw value of a cell (a number for number columns, a date text for dates).
    virtual QVariant exportValue(int row, int column) const = 0;
    /// The text the grid shows in a cell (display format applied).
    virtual QString exportText(int row, int column) const = 0;
    /// Footer texts under each column (empty when the grid has no footer).
    virtual QString exportFooter(int column) const { return QString(); }
    /// Which rows an export takes (exportRowChecked tells the ticked ones).
    virtual TickedRowsExport exportTickedRows() const { return TickedRowsExport::EveryRow; }
    /// Band rows above the captions, top row first: per column the band it stands under
    /// (neighbours with equal texts form one band). Empty when the view has no bands.
    virtual QVector<QStringList> exportBandRows() const { return {}; }
    /// A row of the outline of a grouped view: a data row (its index among the data rows) or,
    /// with `dataRow` -1, a group row or group footer with its texts per column.
    struct OutlineRow {
        int dataRow = -1;
        QStringList texts;
    };
    /// Every row with every group expanded, group rows and subtotals included; empty when the
    /// view is not grouped (the data rows alone are written then).
    virtual QVector<OutlineRow> exportOutline() const { return {}; }
    virtual bool exportRowChecked(int row) const { return true; }
};

} // namespace arap
