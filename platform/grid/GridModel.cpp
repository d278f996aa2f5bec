#include "platform/grid/GridModel.h"

#include "platform/grid/DisplayFormat.h"
#include "platform/grid/GridSortKeys.h"
#include "platform/grid/GridSummary.h"
#include "platform/memtable/MemTable.h"

#include <QDate>
#include <QDateTime>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>

namespace arap {

namespace {
bool sameItemValue(const QVariant& a, const QVariant& b) {
    if (IsNumericValue(a) || IsNumericValue(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        return okA && okB && x == y;
    }
    return a.toString() == b.toString();
}

// Values the sort puts side by side as equal share a group: texts that differ in letter case
// alone (two partners named "Acme" and "ACME") are one.
bool sameGroupValue(const QVariant& a, const QVariant& b) {
    if (IsNumericValue(a) || IsNumericValue(b))
        return sameItemValue(a, b);
    return SameSortText(a.toString(), b.toString());
}

bool editorEdits(GridEditorKind kind) {
    switch (kind) {
    case GridEditorKind::Image:
    case GridEditorKind::ProgressBar:
    case GridEditorKind::None:
        return false;
    default:
        return true;
    }
}

QString fixedDecimalsFormat(int decimals) {
    return decimals > 0 ? "0." + QString(decimals, '0') : QStringLiteral("0");
}
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

/// A model of its own over a table of its own: the copy of the table shares the rows of the
/// one shown, so that planning copies no row, and the rows it makes are the table's rows.
class GridModel::PlannedRows {
public:
    MemTable table;
    GridModel model;
    quint64 version = 0;
    bool made = false;
    GridFooterSums footer;
};

// ---- table, columns, hold ------------------------------------------------------------------

void GridModel::setTable(MemTable* table) {
    post();
    resetRows(false, [&] { table_ = table; });
}

void GridModel::setColumns(const QVector<GridColumnSpec>& columns) {
    post();
    resetRows(true, [&] {
        columns_ = columns;
        if (sortColumn_ >= columns_.size())
            sortColumn_ = -1;
    });
}

int GridModel::columnOfField(const QString& field) const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GridModel::beginUpdate() {
    // Every hold may refill the table: rows planned before it no longer answer for it.
    ++version_;
    planned_.reset();
    if (hold_++ > 0)
        return;
    post();
    beginResetModel();
    editingRow_ = -1;
    pending_.clear();
    endResetModel();
    Q_EMIT rowsRebuilt();
    Q_EMIT footerChanged();
}

void GridModel::endUpdate() {
    if (hold_ == 0 || --hold_ > 0)
        return;
    resetRows(false);
}

void GridModel::refresh() {
    if (isHeld()) {
        ++version_;
        planned_.reset();
        return;
    }
    post();
    resetRows(true);
}

void GridModel::refresh(const GridFooterSums& sums) {
    if (isHeld())
        return;
    post();
    resetRows(true, {}, &sums);
}

void GridModel::refreshTableRow(int tableRow) {
    ++version_;
    invalidateSummaries();
    if (isGrouped())
        computeGroupSummaries();
    emitRowChanged(tableRow);
    Q_EMIT footerChanged();
}

void GridModel::resetRows(bool keepSelection, const std::function<void()>& change,
                          const GridFooterSums* taken) {
    beginResetModel();
    ++version_;
    if (change)
        change();
    editingRow_ = -1;
    inserting_ = false;
    pending_.clear();
    resolveFields();
    const int n = (table_ && !isHeld()) ? table_->rowCount() : 0;
    if (!keepSelection || selection_.size() != n)
        selection_.reset(n);
    const std::shared_ptr<PlannedRows> planned = std::exchange(planned_, nullptr);
    if (planned && !isHeld()) {
        GridModel& made = planned->model;
        order_ = std::move(made.order_);
        ordered_ = made.ordered_;
        groups_ = std::move(made.groups_);
        topGroups_ = std::move(made.topGroups_);
        flat_ = std::move(made.flat_);
        inverseValid_ = false;
        // A window's own group summaries answer on its thread.
        if (groupSummarySource_ || made.groupsSummedByWindow_)
            computeGroupSummaries();
    } else if (!isHeld()) {
        rebuildOrder();
        rebuildGroups();
        flatten();
    }
    invalidateSummaries();
    // The footer is summed in the step that shows the rows, as their groups and the groups'
    // summaries are: a load's last step runs behind its wait box, where its first paint after
    // the box went would walk them all with nothing on screen to say why.
    if (!isHeld() && table_ && hasFooter()) {
        const GridFooterSums now = footerSums();
        const auto fits = [&](const GridFooterSums& sums) {
            return sums.taken && sums.columns == now.columns && sums.summaries == now.summaries &&
                   sums.values.size() == sums.columns.size();
        };
        if (planned)
            storeFooter(planned->footer);
        else if (taken && !rowFilter_ && fits(*taken))
            storeFooter(*taken);
        else
            storeFooter(summedFooter());
    }
    endResetModel();
    Q_EMIT rowsRebuilt();
    Q_EMIT footerChanged();
    Q_EMIT selectionChanged();
}

void GridModel::resolveFields() {
    fields_.resize(columns_.size());
    for (int c = 0; c < columns_.size(); ++c)
        fields_[c] = table_ ? table_->fieldIndex(columns_[c].field) : -1;
}

// ---- order and groups ----------------------------------------------------------------------

void GridModel::rebuildOrder() {
    order_.clear();
    groups_.clear();
    topGroups_.clear();
    flat_.clear();
    inverseValid_ = false;
    ordered_ = table_ && (sortColumn_ >= 0 || !groupFields_.isEmpty() || rowFilter_);
    if (!ordered_)
        return;
    order_ = orderFor(sortColumn_, sortOrder_);
}

QVector<int> GridModel::orderFor(int column, Qt::SortOrder order) const {
    QVector<int> rows;
    if (!table_)
        return rows;
    const int n = table_->rowCount();
    rows.resize(n);
    std::iota(rows.begin(), rows.end(), 0);
    if (rowFilter_)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](int row) { return !rowFilter_(*table_, row); }),
                   rows.end());
    std::vector<std::unique_ptr<GridSortKeys>> levels;
    for (const QString& f : groupFields_)
        levels.push_back(std::make_unique<GridSortKeys>(*table_, table_->fieldIndex(f)));
    std::unique_ptr<GridSortKeys> sortKeys;
    if (column >= 0)
        sortKeys = std::make_unique<GridSortKeys>(*table_, fieldOf(column));
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const auto& level : levels) {
            const int c = level->compare(a, b);
            if (c != 0)
                return c < 0;
        }
        if (sortKeys) {
            const int c = sortKeys->compare(a, b);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    return rows;
}

void GridModel::rebuildGroups() {
    groups_.clear();
    topGroups_.clear();
    if (!table_ || groupFields_.isEmpty())
        return;
    QVector<int> levelFields;
    QVector<int> levelColumns;
    for (const QString& f : groupFields_) {
        levelFields << table_->fieldIndex(f);
        levelColumns << columnOfField(f);
    }
    // Splits order_[first, last) at level `level` into runs of equal values, recursively.
    std::function<void(int, int, int, int)> split = [&](int level, int first, int last,
                                                        int parent) {
        const int field = levelFields[level];
        int start = first;
        while (start < last) {
            const QVariant key = field >= 0 ? table_->value(order_[start], field) : QVariant();
            int end = start + 1;
            while (end < last) {
                const QVariant other = field >= 0 ? table_->value(order_[end], field) : QVariant();
                if (!(other.isNull() == key.isNull() && sameGroupValue(other, key)))
                    break;
                ++end;
            }
            Group g;
            g.level = level;
            g.parent = parent;
            g.first = start;
            g.last = end;
            const int column = levelColumns[level];
            const QString caption = column >= 0 ? columns_[column].caption : groupFields_.at(level);
            const QString value =
                column >= 0 ? displayText(order_[start], column) : PlainValueText(key);
            g.text = caption + QStringLiteral(" : ") + value;
            const int index = int(groups_.size());
            groups_.push_back(g);
            if (parent >= 0)
                groups_[parent].children.push_back(index);
            else
                topGroups_.push_back(index);
            if (level + 1 < levelFields.size())
                split(level + 1, start, end, index);
            start = end;
        }
    };
    split(0, 0, int(order_.size()), -1);
    computeGroupSummaries();
}

void GridModel::setGroupSummarySource(GridGroupSummarySource source) {
    groupSummarySource_ = std::move(source);
    if (isGrouped() && !isHeld()) {
        computeGroupSummaries();
        Q_EMIT rowsRebuilt();
    }
}

void GridModel::setFooterSummarySource(GridFooterSummarySource source) {
    footerSummarySource_ = std::move(source);
    Q_EMIT footerChanged();
}

void GridModel::computeGroupSummaries() {
    if (groupsSummedByWindow_)
        return;
    for (Group& g : groups_) {
        g.summaries.fill(QVariant(), columns_.size());
        QVariantList values;
        if (groupSummarySource_ && g.first < g.last)
            for (int level = 0; level <= g.level; ++level) {
                const int field = table_->fieldIndex(groupFields_.at(level));
                values << (field >= 0 ? table_->value(order_[g.first], field) : QVariant());
            }
        for (int c = 0; c < columns_.size(); ++c) {
            const GridSummarySpec& s = columns_[c].group;
            if (!s.enabled)
                continue;
            g.summaries[c] = groupSummarySource_
                                 ? groupSummarySource_(values, c)
                                 : ComputeSummary(*table_, fieldOf(c), s.kind,
                                                  order_.constData() + g.first, g.last - g.first);
        }
    }
}

bool GridModel::hasGroupFooterRows() const {
    for (const GridColumnSpec& c : columns_)
        if (c.group.enabled && c.group.position == GridSummaryPosition::Footer)
            return true;
    return false;
}

void GridModel::flatten() {
    flat_.clear();
    inverseValid_ = false;
    if (groups_.isEmpty() && groupFields_.isEmpty())
        return;
    const bool footers = hasGroupFooterRows();
    const int leafLevel = int(groupFields_.size()) - 1;
    std::function<void(int)> emitGroup = [&](int index) {
        const Group& g = groups_[index];
        flat_.push_back({RowKind::Group, index, 0});
        if (!g.expanded)
            return;
        if (g.level == leafLevel) {
            for (int i = g.first; i < g.last; ++i)
                flat_.push_back({RowKind::Data, order_[i], i - g.first + 1});
        } else {
            for (int child : g.children)
                emitGroup(child);
        }
        if (footers)
            flat_.push_back({RowKind::GroupFooter, index, 0});
    };
    for (int top : topGroups_)
        emitGroup(top);
}

// ---- row mapping ---------------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_ || isHeld())
        return 0;
    if (isGrouped())
        return int(flat_.size());
    return ordered_ ? int(order_.size()) : table_->rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

GridModel::RowKind GridModel::rowKind(int viewRow) const {
    return isGrouped() ? flat_.value(viewRow).kind : RowKind::Data;
}

int GridModel::tableRow(int viewRow) const {
    if (viewRow < 0 || viewRow >= rowCount())
        return -1;
    if (isGrouped()) {
        const ViewRow& v = flat_[viewRow];
        return v.kind == RowKind::Data ? v.ref : -1;
    }
    return ordered_ ? order_[viewRow] : viewRow;
}

int GridModel::viewRowOf(int tableRow) const {
    if (!table_ || tableRow < 0 || tableRow >= table_->rowCount() || isHeld())
        return -1;
    if (!isGrouped() && !ordered_)
        return tableRow;
    if (!inverseValid_) {
        inverse_.fill(-1, table_->rowCount());
        if (isGrouped()) {
            for (int v = 0; v < flat_.size(); ++v)
                if (flat_[v].kind == RowKind::Data)
                    inverse_[flat_[v].ref] = v;
        } else {
            for (int v = 0; v < order_.size(); ++v)
                inverse_[order_[v]] = v;
        }
        inverseValid_ = true;
    }
    return inverse_.value(tableRow, -1);
}

int GridModel::dataRowCount() const {
    if (!table_ || isHeld())
        return 0;
    return ordered_ ? int(order_.size()) : table_->rowCount();
}

int GridModel::tableRowAtDataPosition(int position) const {
    return ordered_ ? order_.value(position, -1) : position;
}

QString GridModel::indicatorText(int viewRow) const {
    if (!isGrouped())
        return QString::number(viewRow + 1);
    const ViewRow& v = flat_.value(viewRow);
    switch (v.kind) {
    case RowKind::Data:
        return QString::number(v.number);
    case RowKind::GroupFooter:
        return QString();
    case RowKind::Group: {
        const Group& g = groups_[v.ref];
        if (groupFields_.size() == 2)
            return g.level == 0 ? QStringLiteral("[+]")
                                : QStringLiteral("(%1+)").arg(v.ref - g.parent);
        return QStringLiteral("(%1+)").arg(v.ref + 1);
    }
    }
    return QString();
}

int GridModel::groupLevelOf(int viewRow) const {
    if (!isGrouped())
        return -1;
    const ViewRow& v = flat_.value(viewRow);
    return v.kind == RowKind::Data ? -1 : groups_[v.ref].level;
}

// ---- values --------------------------------------------------------------------------------

QVariant GridModel::cellValue(int tableRow, int column) const {
    const int field = fieldOf(column);
    if (!table_ || field < 0)
        return QVariant();
    if (tableRow == editingRow_) {
        auto it = pending_.constFind(field);
        if (it != pending_.constEnd())
            return *it;
    }
    return table_->value(tableRow, field);
}

bool GridModel::IsChecked(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumericValue(value))
        return value.toDouble() != 0;
    const QString t = value.toString().trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        return d != 0;
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

QString GridModel::displayText(int tableRow, int column) const {
    const GridColumnSpec& col = columns_.at(column);
    const QVariant v = cellValue(tableRow, column);
    switch (col.editor) {
    case GridEditorKind::CheckBox:
    case GridEditorKind::Image:
    case GridEditorKind::ProgressBar:
        return QString();
    case GridEditorKind::ImageComboBox:
        if (!col.showItemDescription)
            return QString();
        for (const GridImageComboItem& item : col.imageItems)
            if (!v.isNull() && sameItemValue(item.value, v))
                return item.description;
        return QString();
    case GridEditorKind::Currency:
    case GridEditorKind::Calc: {
        if (v.isNull())
            return QString();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return v.toString();
        const QString format = numberFormat(column);
        return format.isEmpty() ? PlainValueText(v) : FormatFloat(format, d);
    }
    case GridEditorKind::Date: {
        const QString text = PlainValueText(v);
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text;
    }
    case GridEditorKind::Blob:
        return PlainValueText(v).section('\n', 0, 0);
    default:
        return PlainValueText(v);
    }
}

QString GridModel::numberFormat(int column) const {
    const GridColumnSpec& col = columns_.at(column);
    if (col.editor != GridEditorKind::Currency && col.editor != GridEditorKind::Calc)
        return QString();
    if (!col.displayFormat.isEmpty())
        return col.displayFormat;
    if (col.editor == GridEditorKind::Currency && col.decimals >= 0)
        return fixedDecimalsFormat(col.decimals);
    return QString();
}

bool GridModel::isNumericColumn(int column) const {
    const GridColumnSpec& col = columns_.at(column);
    if (col.editor == GridEditorKind::Currency || col.editor == GridEditorKind::Calc)
        return true;
    const int field = fieldOf(column);
    if (!table_ || field < 0 || col.editor != GridEditorKind::Text)
        return false;
    const MemTable::FieldType t = table_->fields().at(field).type;
    return t == MemTable::FieldType::Integer || t == MemTable::FieldType::Float;
}

bool GridModel::isTextColumn(int column) const {
    switch (columns_.at(column).editor) {
    case GridEditorKind::Text:
    case GridEditorKind::None:
    case GridEditorKind::ButtonEdit:
    case GridEditorKind::Popup:
    case GridEditorKind::ComboBox:
        return !isNumericColumn(column);
    default:
        return false;
    }
}

bool GridModel::isCellEditable(int viewRow, int column) const {
    if (!editable_ || column < 0 || column >= columns_.size() || fieldOf(column) < 0)
        return false;
    if (rowKind(viewRow) != RowKind::Data)
        return false;
    const GridColumnSpec& col = columns_.at(column);
    return !col.readOnly && editorEdits(col.editor);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_ || isHeld())
        return QVariant();
    const int viewRow = index.row(), column = index.column();
    const RowKind kind = rowKind(viewRow);
    if (role == RowKindRole)
        return int(kind);
    if (kind != RowKind::Data) {
        const Group& g = groups_[flat_[viewRow].ref];
        if (role == GroupLevelRole)
            return g.level;
        if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
            return QVariant();
        const bool inSpan = kind == RowKind::Group && column < groupTextSpan();
        if (role == Qt::TextAlignmentRole)
            return int((inSpan || !isNumericColumn(column) ? Qt::AlignLeft : Qt::AlignRight) |
                       Qt::AlignVCenter);
        return groupCellText(flat_[viewRow].ref, kind == RowKind::GroupFooter, column);
    }
    const int tr = tableRow(viewRow);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(tr, column);
    case Qt::EditRole: {
        const QVariant v = cellValue(tr, column);
        const GridColumnSpec& col = columns_.at(column);
        if (col.editor == GridEditorKind::CheckBox)
            return IsChecked(v);
        if (col.editor == GridEditorKind::Date)
            return QDate::fromString(PlainValueText(v).left(10), QStringLiteral("yyyy-MM-dd"));
        if (IsNumericValue(v))
            return PlainValueText(v);
        return v;
    }
    case RawValueRole:
        return cellValue(tr, column);
    case ValueTextRole:
        return PlainValueText(cellValue(tr, column));
    case TableRowRole:
        return tr;
    case Qt::TextAlignmentRole: {
        const GridEditorKind e = columns_.at(column).editor;
        if (e == GridEditorKind::CheckBox || e == GridEditorKind::Image ||
            e == GridEditorKind::ProgressBar)
            return int(Qt::AlignCenter);
        return int((isNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? columns_[section].caption : QString();
    return indicatorText(section);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (rowKind(index.row()) != RowKind::Data)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCellEditable(index.row(), index.column()) &&
        columns_.at(index.column()).editor != GridEditorKind::CheckBox)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- editing -------------------------------------------------------------------------------

QVariant GridModel::convertForField(const QVariant& value, int column, bool* ok) const {
    *ok = true;
    const GridColumnSpec& col = columns_.at(column);
    const MemTable::FieldType type = table_->fields().at(fieldOf(column)).type;
    const bool numberField =
        type == MemTable::FieldType::Integer || type == MemTable::FieldType::Float;
    if (col.editor == GridEditorKind::CheckBox) {
        const bool checked = IsChecked(value);
        if (col.checkedValue.isValid())
            return checked ? col.checkedValue
                           : (col.uncheckedValue.isValid() ? col.uncheckedValue : QVariant(0));
        if (type == MemTable::FieldType::Text)
            return checked ? QStringLiteral("True") : QStringLiteral("False");
        return checked ? -1 : 0; // yes/no columns store -1 and 0
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? QVariant(value.toDate().toString("yyyy-MM-dd"))
                                        : QVariant();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!numberField)
        return type == MemTable::FieldType::Blob ? QVariant(value.toByteArray())
                                                 : QVariant(value.toString());
    const QString text = value.toString().trimmed();
    if (value.isNull() || (value.typeId() == QMetaType::QString && text.isEmpty()))
        return QVariant();
    const double d = IsNumericValue(value) ? value.toDouble() : text.toDouble(ok);
    if (!*ok)
        return QVariant();
    if (type == MemTable::FieldType::Integer)
        return QVariant(qlonglong(std::llround(d)));
    return QVariant(d);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !isCellEditable(index.row(), index.column()))
        return false;
    const int tr = tableRow(index.row());
    bool ok = false;
    const QVariant converted = convertForField(value, index.column(), &ok);
    if (!ok)
        return false;
    if (editingRow_ >= 0 && editingRow_ != tr)
        post();
    const QVariant current = cellValue(tr, index.column());
    const bool same = current.isNull() == converted.isNull() &&
                      (converted.isNull() || current == converted ||
                       PlainValueText(current) == PlainValueText(converted));
    if (editingRow_ < 0) {
        if (same)
            return true;
        editingRow_ = tr;
        inserting_ = false;
    }
    if (!same) {
        pending_[fieldOf(index.column())] = converted;
        emitRowChanged(tr);
        Q_EMIT valueEdited(tr, index.column());
    }
    if (immediatePost_ == GridImmediatePost::EveryCell ||
        (immediatePost_ == GridImmediatePost::NumberCells && isNumericColumn(index.column())))
        post();
    return true;
}

void GridModel::post() {
    if (editingRow_ < 0 || !table_)
        return;
    const int tr = editingRow_;
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it)
        table_->setValue(tr, it.key(), it.value());
    const bool changed = !pending_.isEmpty() || inserting_;
    pending_.clear();
    editingRow_ = -1;
    inserting_ = false;
    if (changed) {
        refreshTableRow(tr);
    }
    Q_EMIT rowPosted(tr);
}

void GridModel::cancel() {
    if (editingRow_ < 0)
        return;
    const int tr = editingRow_;
    const bool wasInserting = inserting_;
    pending_.clear();
    editingRow_ = -1;
    inserting_ = false;
    if (wasInserting)
        removeTableRow(tr);
    else
        emitRowChanged(tr);
    Q_EMIT editCanceled(tr);
}

int GridModel::appendRow() {
    if (!table_ || isHeld() || !table_->isActive())
        return -1;
    post();
    ++version_;
    const int tr = table_->rowCount();
    if (isGrouped() || rowFilter_) {
        table_->appendRow();
        resetRows(true);
    } else {
        beginInsertRows(QModelIndex(), tr, tr);
        table_->appendRow();
        if (ordered_)
            order_.push_back(tr);
        inverseValid_ = false;
        selection_.appendRow();
        endInsertRows();
    }
    editingRow_ = tr;
    inserting_ = true;
    invalidateSummaries();
    Q_EMIT footerChanged();
    return tr;
}

void GridModel::removeTableRow(int tableRow) {
    if (!table_ || isHeld() || tableRow < 0 || tableRow >= table_->rowCount())
        return;
    ++version_;
    if (editingRow_ == tableRow) {
        editingRow_ = -1;
        inserting_ = false;
        pending_.clear();
    } else if (editingRow_ > tableRow) {
        --editingRow_;
    }
    selection_.removeRow(tableRow);
    if (isGrouped() || rowFilter_) {
        beginResetModel();
        table_->deleteRow(tableRow);
        rebuildOrder();
        rebuildGroups();
        flatten();
        endResetModel();
        Q_EMIT rowsRebuilt();
    } else {
        const int v = viewRowOf(tableRow);
        beginRemoveRows(QModelIndex(), v, v);
        table_->deleteRow(tableRow);
        if (ordered_) {
            order_.remove(v);
            for (int& r : order_)
                if (r > tableRow)
                    --r;
        }
        inverseValid_ = false;
        endRemoveRows();
    }
    invalidateSummaries();
    Q_EMIT footerChanged();
    Q_EMIT selectionChanged();
}

void GridModel::emitRowChanged(int tableRow) {
    const int v = viewRowOf(tableRow);
    if (v >= 0 && !columns_.isEmpty())
        Q_EMIT dataChanged(index(v, 0), index(v, int(columns_.size()) - 1));
}

// ---- sorting and grouping ------------------------------------------------------------------

void GridModel::sort(int column, Qt::SortOrder order) {
    changeRows({.sort = std::pair(column, order)});
}

void GridModel::takeChange(const RowChange& change) {
    if (change.sort) {
        const int column = change.sort->first;
        sortColumn_ = (column >= 0 && column < columns_.size()) ? column : -1;
        sortOrder_ = change.sort->second;
    }
    if (change.filter)
        rowFilter_ = *change.filter;
}

std::shared_ptr<GridModel::PlannedRows> GridModel::planRows(const RowChange& change) const {
    auto planned = std::make_shared<PlannedRows>();
    planned->version = version_;
    GridModel& copy = planned->model;
    if (table_) {
        planned->table = *table_;
        copy.table_ = &planned->table;
    }
    copy.columns_ = columns_;
    copy.fields_ = fields_;
    copy.sortColumn_ = sortColumn_;
    copy.sortOrder_ = sortOrder_;
    copy.groupFields_ = groupFields_;
    copy.rowFilter_ = rowFilter_;
    copy.groupsSummedByWindow_ = bool(groupSummarySource_);
    copy.takeChange(change);
    return planned;
}

void GridModel::MakeRows(PlannedRows& planned) {
    GridModel& copy = planned.model;
    // A table refilled under a hold may have its fields elsewhere than when the columns were set.
    copy.resolveFields();
    copy.rebuildOrder();
    copy.rebuildGroups();
    copy.flatten();
    if (copy.table_)
        planned.footer = copy.summedFooter();
    planned.made = true;
}

bool GridModel::isCurrent(const PlannedRows& planned) const {
    return planned.made && planned.version == version_ && !isHeld();
}

void GridModel::changeRows(const RowChange& change, std::shared_ptr<PlannedRows> planned) {
    // A window that puts its order back as a load ends asks for the one already shown: on hold,
    // that changes nothing, and the rows a worker made for the hold's end still answer.
    if (isHeld() && !change.filter && change.sort) {
        const int column = change.sort->first;
        const int asked = (column >= 0 && column < columns_.size()) ? column : -1;
        if (asked == sortColumn_ && (asked < 0 || change.sort->second == sortOrder_))
            return;
    }
    post();
    // A sort shows the same rows in another order; a filter shows other rows and no longer
    // knows which of them were ticked.
    const bool sameRows = !change.filter;
    const QScopedValueRollback rearranging(rearranging_, sameRows);
    if (planned && !isCurrent(*planned))
        planned.reset();
    resetRows(sameRows, [&] {
        planned_ = std::move(planned);
        takeChange(change);
    });
}

std::shared_ptr<GridModel::PlannedRows> GridModel::planHeldRows(int leastRows) const {
    // A footer walks every row as an order does, even over rows shown as the table holds them.
    const bool walks = sortColumn_ >= 0 || !groupFields_.isEmpty() || rowFilter_ || hasFooter();
    if (hold_ != 1 || !table_ || !walks || table_->rowCount() < leastRows)
        return nullptr;
    return planRows({});
}

void GridModel::takeHeldRows(std::shared_ptr<PlannedRows> planned) {
    if (planned && planned->made && planned->version == version_ && isHeld() && table_ &&
        planned->table.sharesRowsWith(*table_))
        planned_ = std::move(planned);
}

void GridModel::setGroupFields(const QStringList& fields) {
    post();
    const QScopedValueRollback rearranging(rearranging_, true);
    resetRows(true, [&] { groupFields_ = fields; });
}

bool GridModel::isGroupExpanded(int viewRow) const {
    return rowKind(viewRow) == RowKind::Group && groups_[flat_[viewRow].ref].expanded;
}

void GridModel::setGroupExpanded(int viewRow, bool expanded) {
    if (rowKind(viewRow) != RowKind::Group)
        return;
    Group& g = groups_[flat_[viewRow].ref];
    if (g.expanded == expanded)
        return;
    const QScopedValueRollback rearranging(rearranging_, true);
    beginResetModel();
    g.expanded = expanded;
    flatten();
    endResetModel();
    Q_EMIT rowsRebuilt();
}

void GridModel::setAllGroupsExpanded(bool expanded) {
    if (!isGrouped())
        return;
    const QScopedValueRollback rearranging(rearranging_, true);
    beginResetModel();
    for (Group& g : groups_)
        g.expanded = expanded;
    flatten();
    endResetModel();
    Q_EMIT rowsRebuilt();
}

int GridModel::groupTextSpan() const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].group.enabled && columns_[c].group.position == GridSummaryPosition::Group)
            return std::max(c, 1);
    return int(columns_.size());
}

// ---- summaries -----------------------------------------------------------------------------

bool GridModel::hasFooter() const {
    for (const GridColumnSpec& c : columns_)
        if (c.footer.enabled)
            return true;
    return false;
}

void GridModel::invalidateSummaries() {
    footerValid_ = false;
}

QVariant GridModel::footerValue(int column) const {
    if (!table_ || isHeld() || column < 0 || column >= columns_.size())
        return QVariant();
    if (!footerValid_)
        storeFooter(summedFooter());
    // Asked as it is shown: the whole the window gives may come after the rows it stands for.
    if (footerSummarySource_ && columns_[column].footer.enabled)
        if (QVariant whole = footerSummarySource_(column); !whole.isNull())
            return whole;
    return footer_.value(column);
}

GridFooterSums GridModel::summedFooter() const {
    GridFooterSums sums = footerSums();
    if (rowFilter_) {
        sums.values = ComputeSummaries(*table_, sums.summaries, order_.constData(), order_.size());
        sums.taken = true;
    } else {
        sums.take(*table_);
    }
    return sums;
}

GridFooterSums GridModel::footerSums() const {
    GridFooterSums sums;
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].footer.enabled) {
            sums.columns.append(c);
            sums.summaries.append({fieldOf(c), columns_[c].footer.kind});
        }
    return sums;
}

void GridModel::storeFooter(const GridFooterSums& sums) const {
    footer_.fill(QVariant(), columns_.size());
    for (qsizetype i = 0; i < sums.columns.size(); ++i)
        footer_[sums.columns[i]] = sums.values.value(i);
    footerValid_ = true;
}

QString GridModel::footerText(int column) const {
    if (column < 0 || column >= columns_.size() || !columns_[column].footer.enabled || isHeld() ||
        !table_)
        return QString();
    return SummaryText(columns_[column].footer, columns_[column], footerValue(column));
}

// ---- selection -----------------------------------------------------------------------------

void GridModel::setSelected(int tableRow, bool selected) {
    if (selection_.set(tableRow, selected))
        Q_EMIT selectionChanged();
}

void GridModel::selectOnly(int tableRow) {
    if (selection_.count() == 1 && selection_.contains(tableRow))
        return;
    selection_.setAll(false);
    selection_.set(tableRow, true);
    Q_EMIT selectionChanged();
}

void GridModel::selectOnly(const QVector<int>& tableRows) {
    selection_.setAll(false);
    for (int tableRow : tableRows)
        selection_.set(tableRow, true);
    Q_EMIT selectionChanged();
}

void GridModel::selectViewRange(int fromViewRow, int toViewRow) {
    if (fromViewRow > toViewRow)
        std::swap(fromViewRow, toViewRow);
    for (int v = std::max(0, fromViewRow); v <= toViewRow && v < rowCount(); ++v)
        selection_.set(tableRow(v), true);
    Q_EMIT selectionChanged();
}

void GridModel::selectAll() {
    selection_.setAll(true);
    Q_EMIT selectionChanged();
}

void GridModel::clearSelection() {
    selection_.setAll(false);
    Q_EMIT selectionChanged();
}

QVector<int> GridModel::selectedTableRows() const {
    QVector<int> rows;
    rows.reserve(selection_.count());
    const int n = dataRowCount();
    for (int p = 0; p < n && rows.size() < selection_.count(); ++p) {
        const int tr = tableRowAtDataPosition(p);
        if (selection_.contains(tr))
            rows.push_back(tr);
    }
    return rows;
}

} // namespace arap
