/*
 * Parts of the grid for filtering rows, merging repeated cells, freezing a band of columns and
 * laying out data for export. A filter request goes through changeRowsAsAsked, whose callback
 * hands the planned rows to filterRows. The frozen columns are counted again whenever the model
 * rebuilds its rows. The export methods number columns by export position and translate to model
 * columns before each lookup.
 */
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridFrozenColumns.h"
#include "platform/grid/GridModel.h"

namespace arap {

void DataGrid::setRowFilter(GridRowFilter filter, AskedBy asker) {
    changeRowsAsAsked(LongWork::Filter, asker, {.filter = filter},
                      [this, filter](auto planned) { filterRows(filter, std::move(planned)); });
}

void DataGrid::filterRows(const GridRowFilter& filter,
                          std::shared_ptr<GridModel::PlannedRows> planned) {
    // The operator stays on the row they were on while the filter keeps it, or else on the
    // first row: a filter changed by hand never leaves the grid without a highlighted row.
    const int current = currentRow();
    model_->changeRows({.filter = filter}, std::move(planned));
    // With no current row before the filter, none is chosen after it.
    if (current < 0)
        return;
    if (model_->viewRowOf(current) >= 0)
        setCurrentRow(current);
    else
        focusFirstRow();
}

const GridStyle* DataGrid::bandStyle(const QString& band, int level) const {
    return bandStyleRule_ ? bandStyleRule_(band, level) : nullptr;
}

// Two neighbouring data rows merge in a listed column when their values are equal; group rows and
// footers break the run.
bool DataGrid::mergesWithRowAbove(int viewRow, int column) const {
    if (mergedFields_.isEmpty() || viewRow <= 0 || column < 0 || column >= model_->columnCount())
        return false;
    if (!mergedFields_.contains(model_->column(column).field, Qt::CaseInsensitive))
        return false;
    if (model_->rowKind(viewRow) != GridModel::RowKind::Data ||
        model_->rowKind(viewRow - 1) != GridModel::RowKind::Data)
        return false;
    const QVariant here = model_->cellValue(model_->tableRow(viewRow), column);
    const QVariant above = model_->cellValue(model_->tableRow(viewRow - 1), column);
    // Null states are compared too, since a null variant can equal a zero or an empty text. Two
    // nulls do merge.
    return here.isNull() == above.isNull() && here == above;
}

void DataGrid::setFixedBand(const QString& band) {
    fixedBand_ = band;
    // Created on first use, so the rowsRebuilt connection is made once however often the band
    // changes.
    if (!frozen_) {
        frozen_ = new GridFrozenColumns(this);
        connect(model_, &GridModel::rowsRebuilt, this, &DataGrid::updateFixedColumns);
    }
    updateFixedColumns();
}

void DataGrid::updateFixedColumns() {
    int count = 0;
    const QVector<GridColumnSpec>& cols = model_->columns();
    // Counts the leading run only: bands A, A, B, A with A fixed give 2. An empty band name gives
    // 0 and so unfreezes everything.
    while (!fixedBand_.isEmpty() && count < cols.size() && cols[count].band == fixedBand_)
        ++count;
    if (count != frozen_->count())
        frozen_->setCount(count);
}

int DataGrid::fixedColumnCount() const {
    return frozen_ ? frozen_->count() : 0;
}

int DataGrid::fixedColumnsInView() const {
    return frozen_ ? frozen_->shownCount() : 0;
}

int DataGrid::fixedColumnsWidth() const {
    return frozen_ ? frozen_->coveredWidth() : 0;
}

QVector<QStringList> DataGrid::exportBandRows() const {
    QStringList bands, subBands;
    bool anyBand = false, anySub = false;
    for (int c = 0; c < exportColumnCount(); ++c) {
        const GridColumnSpec& spec = model_->column(modelColumnOfExport(c));
        // Empty names are kept, so each row has one entry per export column.
        bands << spec.band;
        subBands << spec.subBand;
        anyBand = anyBand || !spec.band.isEmpty();
        anySub = anySub || !spec.subBand.isEmpty();
    }
    QVector<QStringList> rows;
    if (anyBand)
        rows << bands;
    if (anySub)
        rows << subBands;
    return rows;
}

QVector<GridExportView::OutlineRow> DataGrid::exportOutline() const {
    QVector<OutlineRow> rows;
    const int columns = exportColumnCount();
    for (const GridModel::OutlineRow& r : model_->expandedOutline()) {
        if (r.kind == GridModel::RowKind::Data) {
            // A data row carries only its reference; group rows and footers carry finished texts
            // instead.
            rows.push_back({r.ref, {}});
            continue;
        }
        OutlineRow group;
        for (int c = 0; c < columns; ++c)
            group.texts << model_->groupCellText(r.ref, r.kind == GridModel::RowKind::GroupFooter,
                                                 modelColumnOfExport(c));
        rows.push_back(group);
    }
    return rows;
}

} // namespace arap
