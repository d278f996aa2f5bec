#pragma once
#include "data/PagedSelect.h"
#include "data/SelectBuilder.h"
#include "masterdata/MasterListModel.h"
#include "masterdata/PickListQuery.h"
#include "platform/memtable/MemTable.h"
#include "system/LogListKind.h"

#include <QDate>

#include <memory>

namespace arap {

/// The date tree of the log lists: 全部 (root), 今日, 昨日, 本周, 上周, 本月, 上月, 今年, 去年.
const QStringList& LogDateNodeTexts();

/// The headless side of a log list: the condition of the selected date node and search, the
/// paging state, the loads and the deletes.
class LogListModel {
public:
    explicit LogListModel(LogListKind kind);

    const LogListKind& kind() const { return kind_; }

    /// The selected date node (0 the root) and the search text.
    int DateNode = 1;
    QString SearchText;
    PickPaging Paging;

    /// The list condition on `today`: "1=1", the node's day range on the date column (bound),
    /// and the search over the kind's search columns.
    SqlCondition condition(const QDate& today) const;

    /// What a load needs, copied on the GUI thread.
    struct LoadRequest {
        SqlCondition where;
        int mode = 1;
        int page = 1;
        int pageSize = 30;
    };
    LoadRequest loadRequest(const QDate& today, int pageSize) const;
    /// Reads one page (or everything) into `target`; any thread.
    static SelectTotals loadPage(const LogListKind& kind, const LoadRequest& request,
                                 MemTable& target);
    /// A page read on a worker, to be taken on the GUI thread.
    struct LoadedPage {
        std::shared_ptr<MemTable> rows;
        SelectTotals totals;
    };
    static LoadedPage load(const LogListKind& kind, const LoadRequest& request);
    /// Moves a loaded page's rows into `target` and sets the paging by its totals.
    void takePage(const LoadedPage& page, MemTable& target);
    /// Sets the paging by a load's totals.
    void takeTotals(const SelectTotals& totals);
    /// "总记录：", "总页数：", "当前页：" with their numbers.
    QStringList statusTexts() const;

    /// Deletes the rows of `rows` (with the files of their `files`, same order), bottom-most
    /// first, each row in a transaction of its own, then its file when the kind allows it.
    /// Returns the keys deleted and the failure lines ("序号n：删除失败！"). Any thread.
    static RowWalkResult deleteRows(const LogListKind& kind, const QVector<TickedRow>& rows,
                                    const QHash<qint64, QString>& files);

private:
    LogListKind kind_;
};

} // namespace arap
