#include "system/LogListModel.h"

#include "bills/BillQueryModel.h"
#include "data/DeleteWithReferenceCheck.h"

#include <QFile>

namespace arap {

const QStringList& LogDateNodeTexts() {
    static const QStringList texts = QueryDateNodeTexts().mid(0, QueryDateNode::LastYear + 1);
    return texts;
}

LogListModel::LogListModel(LogListKind kind) : kind_(std::move(kind)) {}

SqlCondition LogListModel::condition(const QDate& today) const {
    SqlCondition where{QStringLiteral("1=1"), {}};
    if (!kind_.filter.isEmpty()) {
        where.text += QStringLiteral(" and (") + kind_.filter + ')';
        where.params += kind_.filterParams;
    }
    if (const auto range = kind_.dateTree ? dateNodeRange(DateNode, today) : std::nullopt) {
        where.text += QStringLiteral(" and ") + kind_.dateColumn + QStringLiteral(">=? and ") +
                      kind_.dateColumn + QStringLiteral("<?");
        where.params << range->from << range->to;
    }
    if (!kind_.searchColumns.isEmpty() && !SearchText.isEmpty()) {
        const SqlCondition search = searchCondition(kind_.searchColumns, SearchText);
        where.text += QStringLiteral(" and (") + search.text + ')';
        where.params += search.params;
    }
    return where;
}

LogListModel::LoadRequest LogListModel::loadRequest(const QDate& today, int pageSize) const {
    return {condition(today), Paging.FetchMode, Paging.PageNo, pageSize};
}

SelectTotals LogListModel::loadPage(const LogListKind& kind, const LoadRequest& request,
                                    MemTable& target) {
    return PagedSelect(target, request.mode, kind.table, QStringLiteral("*"), kind.order,
                       request.page, request.pageSize, request.where.text, request.where.params);
}

LogListModel::LoadedPage LogListModel::load(const LogListKind& kind, const LoadRequest& request) {
    LoadedPage page{std::make_shared<MemTable>(), {}};
    page.totals = loadPage(kind, request, *page.rows);
    return page;
}

void LogListModel::takePage(const LoadedPage& page, MemTable& target) {
    target.takeFrom(std::move(*page.rows));
    takeTotals(page.totals);
}

void LogListModel::takeTotals(const SelectTotals& totals) {
    Paging.TotalRows = totals.recordTotal;
    Paging.PageCount = totals.pageCount;
    Paging.applyPageState();
}

QStringList LogListModel::statusTexts() const {
    return PagingStatusTexts(Paging);
}

RowWalkResult LogListModel::deleteRows(const LogListKind& kind, const QVector<TickedRow>& rows,
                                       const QHash<qint64, QString>& files) {
    return WalkTickedRows(
        rows,
        [&](qint64 key) {
            const QString reason = DeleteWithReferenceCheck(kind.table, {{kind.keyColumn, key}});
            // The file goes only once its row is gone for good.
            const QString file = files.value(key);
            if (reason.isEmpty() && !kind.deleteAlsoFileColumn.isEmpty() && kind.removableFile &&
                kind.removableFile(file))
                QFile::remove(file);
            return reason;
        },
        QStringLiteral("序号"), QStringLiteral("操作失败："));
}

} // namespace arap
