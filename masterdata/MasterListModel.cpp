/*
 * Keeps the state of a master-data list (search, paging, select list) apart from any widget and
 * turns it into SQL conditions and page loads. A search or page change alters the state,
 * loadRequest copies it into a value, loadPage reads with that copy alone, and takeTotals brings
 * the totals back into the paging state. The batch statements are static and take the kind as an
 * argument, so they can run on a worker without touching a model. They report by text: empty means
 * done, anything else is the reason that WalkTickedRows puts into the failure list.
 */
#include "masterdata/MasterListModel.h"

#include "data/CheckedUpdate.h"
#include "data/DbFailureText.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/SelectBuilder.h"

#include <algorithm>
#include <exception>

namespace arap {

// Rows count from 0 inside the program and from 1 for the user: prefix "序号" and row 4 give "序号5：",
// then the reason and the line end.
QString FailedRowLine(const QString& prefix, int row, const QString& reason) {
    return prefix + QString::number(row + 1) + QStringLiteral("：") + reason +
           QStringLiteral("\r\n");
}

QString BrokenWalkLine(const QString& lead, const QString& message) {
    return lead + message + QStringLiteral("！\r\n");
}

// The list is taken by value because it is sorted here. With rows 2, 5 and 7 ticked the walk goes
// 7, 5, 2; if row 5 throws, doneKeys still holds the key of row 7, so the caller can show what was
// done, and row 2 is not tried.
RowWalkResult WalkTickedRows(QVector<TickedRow> rows, const std::function<QString(qint64)>& perRow,
                             const QString& linePrefix, const QString& breakOffLead) {
    // Bottom row first: the rows still to come keep their positions while rows go.
    std::sort(rows.begin(), rows.end(),
              [](const TickedRow& a, const TickedRow& b) { return a.row < b.row; });
    RowWalkResult result;
    try {
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const QString reason = perRow(rows[i].key);
            if (reason.isEmpty())
                result.doneKeys << rows[i].key;
            else
                result.failures += FailedRowLine(linePrefix, rows[i].row, reason);
        }
    } catch (const std::exception& e) {
        result.failures += BrokenWalkLine(breakOffLead, FailureText(e));
    }
    return result;
}

// Members are initialised in the order of their declaration, and SelectFields is declared before
// kind_. That is why kind.fields can be copied here before the kind is moved away; declaring kind_
// first would read an emptied kind.
MasterListModel::MasterListModel(ListKind kind)
    : SelectFields(kind.fields), kind_(std::move(kind)) {
    if (!kind_.paged)
        Paging.all();
}

// A refused search returns before SearchWhere or the paging is touched, so the list keeps the
// search it had. The mode is looked at only when there is a text.
bool MasterListModel::search(int mode, const QString& text) {
    if (text.isEmpty()) {
        SearchWhere = {QStringLiteral("1=1"), {}};
    } else {
        if (mode < 0 || mode >= kind_.searchModes.size() ||
            kind_.searchModes[mode].columns.isEmpty())
            return false;
        SearchWhere = searchCondition(kind_.searchModes[mode].columns, text);
    }
    // A new condition can have fewer pages than the old one, so the page number does not carry
    // over.
    if (kind_.paged)
        Paging.first();
    else
        Paging.all();
    return true;
}

// With an empty text the mode is not looked at, so index 0 also works for a kind that has no
// search modes.
void MasterListModel::dropSearch() {
    search(0, QString());
}

// Text and parameters grow in step, because the question marks are bound by position. With no
// search or filter, state column "f", InUse, level column "c" and code "01" the result is "1=1 and
// f=0 and substr(c,1,length(?))=?" with "01" bound twice. The filter stands in brackets so that an
// "or" inside it cannot widen the rest.
SqlCondition MasterListModel::listCondition(ListState state, const QString& levelCode) const {
    SqlCondition where = SearchWhere;
    if (!kind_.filter.text.isEmpty()) {
        where.text += QStringLiteral(" and (%1)").arg(kind_.filter.text);
        where.params += kind_.filter.params;
    }
    // The column holds 0 for records in use and 1 for disabled ones.
    if (!kind_.stateColumn.isEmpty() && state != ListState::All)
        where.text += QStringLiteral(" and %1=%2")
                          .arg(kind_.stateColumn)
                          .arg(state == ListState::InUse ? 0 : 1);
    // A kind with a name column is matched by the whole name, and the level column is then left
    // aside even if it is set as well.
    if (!kind_.treeNameColumn.isEmpty() && !levelCode.isEmpty()) {
        where.text += QStringLiteral(" and %1=?").arg(kind_.treeNameColumn);
        where.params << levelCode;
    } else if (!kind_.treeLevelColumn.isEmpty() && !levelCode.isEmpty()) {
        // The level code is bound and matched as a prefix: a category and all below it.
        where.text += QStringLiteral(" and substr(%1,1,length(?))=?").arg(kind_.treeLevelColumn);
        where.params << levelCode << levelCode;
    }
    return where;
}

MasterListModel::LoadRequest MasterListModel::loadRequest(ListState state, const QString& levelCode,
                                                          int pageSize) const {
    // All of it is copied, so later clicks do not alter a load already under way. A page size of 0
    // or less becomes 1.
    return {SelectFields, listCondition(state, levelCode), Paging.FetchMode, Paging.PageNo,
            std::max(1, pageSize)};
}

SelectTotals MasterListModel::loadPage(const ListKind& kind, const LoadRequest& request,
                                       MemTable& target) {
    return PagedSelect(target, request.mode, kind.source,
                       request.fields.isEmpty() ? kind.fields : request.fields, kind.order,
                       request.page, request.pageSize, request.where.text, request.where.params);
}

void MasterListModel::takeTotals(const SelectTotals& totals) {
    // The totals go in first, since applyPageState gets no arguments and has only the fields of
    // Paging to work from.
    Paging.TotalRows = totals.recordTotal;
    Paging.PageCount = totals.pageCount;
    Paging.applyPageState();
}

QStringList MasterListModel::statusTexts() const {
    return PagingStatusTexts(Paging);
}

QString MasterListModel::LayoutSelectList(const ListKind& kind, const MemTable& layoutRows,
                                          const std::function<bool(const QString&)>& hasColumn) {
    // The key leads the list whatever the layout says, because ticked rows, patches and deletes
    // find their record by it. With key "id" and layout names "name", "NAME" and one the table
    // lacks, the result is "id,name".
    QStringList fields{kind.key};
    for (int r = 0; r < layoutRows.rowCount(); ++r)
        for (const char* column : {"s_truecolname", "s_bycolname"}) {
            const QString name = layoutRows.hasField(QLatin1String(column))
                                     ? layoutRows.text(r, QLatin1String(column)).trimmed()
                                     : QString();
            // Layout rows are data: only names the table has reach the statement.
            if (!name.isEmpty() && !fields.contains(name, Qt::CaseInsensitive) && hasColumn(name))
                fields << name;
        }
    return fields.join(',');
}

CategoryTree MasterListModel::loadNameTree(const ListKind& kind) {
    MemTable rows;
    SelectIntoMemTable(kind.treeTable, rows, QStringLiteral("useflag=0"),
                       QStringLiteral("name collate ZH asc"),
                       kind.treeKey + QStringLiteral(",name"));
    // Building from an empty table gives the root alone, which must be there as nodes[0] before
    // the loop hangs children on it.
    CategoryTree tree = BuildCategoryTree(MemTable(), kind.treeKey);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString name = rows.text(r, QStringLiteral("name"));
        // The child's index is the size before the push: with only the root present it is 1, which
        // is where the next line puts the node. Swapping the two lines would make each index one
        // too high.
        tree.nodes[0].children << int(tree.nodes.size());
        tree.nodes.push_back({rows.integer(r, kind.treeKey), -1, name, name, QString(), {}});
    }
    return tree;
}

QString MasterListModel::deleteRecord(const ListKind& kind, qint64 key) {
    if (kind.deleteRecord)
        return kind.deleteRecord(key);
    return DeleteWithReferenceCheck(kind.table, {{kind.key, key}});
}

QString MasterListModel::updateRecord(const ListKind& kind, const BatchValue& value,
                                      const QString& stamp, const QString& operatorName,
                                      qint64 key) {
    CheckedUpdateArgs args;
    args.table = kind.table;
    // A value without a key column is a name written as it is (a product's unit).
    const bool nameOnly = value.column.isEmpty();
    // The order of the set list and of setValues must agree. A column "c" gives
    // "c=?,updatetime=?,updateop=?" with the value, the stamp and the operator.
    args.setList =
        (nameOnly ? value.textColumn : value.column) + QStringLiteral("=?,updatetime=?,updateop=?");
    args.setValues = {nameOnly ? QVariant(value.text) : QVariant(value.value), stamp, operatorName};
    args.existCondition = kind.key + QStringLiteral("=?");
    args.existValues = {key};
    // No record has the key 0: only the existence test can refuse.
    args.duplicateCondition = kind.key + QStringLiteral("=0");
    args.updateCondition = args.existCondition;
    args.updateValues = args.existValues;
    args.countColumn = kind.key;
    return CheckedUpdate(args);
}

QString MasterListModel::batchStamp(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Gives -1 both when the key is missing and when the rows lack the key column. The search is
// linear and is made anew for each key, since deletions shift the positions.
int MasterListModel::rowOfKey(const MemTable& rows, const QString& keyColumn, qint64 key) {
    const int field = rows.fieldIndex(keyColumn);
    if (field < 0)
        return -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, field).toLongLong() == key)
            return r;
    return -1;
}

// Changes just the rows in memory, and skips a column that the select list did not fetch. The time
// stamp and operator that updateRecord wrote show in the list after the next load.
void MasterListModel::patchRow(MemTable& rows, const QString& keyColumn, qint64 key,
                               const BatchValue& value) {
    const int row = rowOfKey(rows, keyColumn, key);
    if (row < 0)
        return;
    if (!value.textColumn.isEmpty() && rows.hasField(value.textColumn))
        rows.setValue(row, value.textColumn, value.text);
    if (rows.hasField(value.column))
        rows.setValue(row, value.column, value.value);
}

} // namespace arap
