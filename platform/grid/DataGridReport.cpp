#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

namespace arap {

void DataGrid::setRowFilter(GridRowFilter filter) {
    model_->setRowFilter(std::move(filter));
}

const GridStyle* DataGrid::bandStyle(const QString& band, int level) const {
    return bandStyleRule_ ? bandStyleRule_(band, level) : nullptr;
}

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
    return here.isNull() == above.isNull() && here == above;
}

} // namespace arap
