#pragma once
#include "data/PagedSelect.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/ListKind.h"
#include "masterdata/PickListQuery.h"
#include "platform/memtable/MemTable.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

namespace arap {

/// The state radios of a directory.
enum class ListState { All, InUse, Disabled };

/// One ticked row: its position in the grid (from 0) and its record's key.
struct TickedRow {
    int row = -1;
    qint64 key = 0;
};

/// What a walk over ticked rows did: the keys done (in walk order) and the failure text.
struct RowWalkResult {
    QVector<qint64> doneKeys;
    QString failures;
};

/// The line of a failed row: `prefix` ("序号" or "序号："), the row number from 1, "：", the
/// reason and CR LF.
QString FailedRowLine(const QString& prefix, int row, const QString& reason);
/// The last line of a walk that broke off: `lead` ("操作失败：" or "更新失败："), the message,
/// "！" and CR LF.
QString BrokenWalkLine(const QString& lead, const QString& message);

/// Runs `perRow` (which returns the empty text when the row's record was done, else the reason)
/// for every ticked row from the bottom one up, each in its own transaction. A refusal adds a
/// line and the walk goes on; a failure that escapes `perRow` adds the break-off line and ends
/// the walk. Any thread.
RowWalkResult WalkTickedRows(QVector<TickedRow> rows, const std::function<QString(qint64)>& perRow,
                             const QString& linePrefix, const QString& breakOffLead);

/// The value a batch update writes: the column and the integer chosen, and the text shown for it
/// in the list's own column (`textColumn`, empty when there is none). Without a column, the text
/// itself is written into `textColumn`.
struct BatchValue {
    QString column;
    int value = 0;
    QString textColumn;
    QString text;
};

/// The headless part of a master-data directory: the list state (search, paging), the list's
/// condition, the page load, and the statements of the multi-row commands.
class MasterListModel {
public:
    explicit MasterListModel(ListKind kind);
    const ListKind& kind() const { return kind_; }

    /// The paging state and its buttons; PageSize is copied before each load.
    PickPaging Paging;
    /// The search in force ("1=1" when none).
    SqlCondition SearchWhere{QStringLiteral("1=1"), {}};
    /// The select list in force: the kind's fields, or those its layout gave.
    QString SelectFields;

    /// The search command for the mode's index and the typed text: false when nothing is to be
    /// loaded (the mode "显示全部" with a text). The empty text searches for everything.
    bool search(int mode, const QString& text);
    /// A state radio, a category node or "显示全部": the search is dropped, first page.
    void dropSearch();
    /// The whole condition of a load: the search, the state and the category's level code
    /// (empty: no category).
    SqlCondition listCondition(ListState state, const QString& levelCode) const;

    /// What one load reads, taken on the GUI thread.
    struct LoadRequest {
        QString fields;
        SqlCondition where;
        int mode = 1;
        int page = 1;
        int pageSize = 30;
    };
    LoadRequest loadRequest(ListState state, const QString& levelCode, int pageSize) const;
    /// Reads the page a request names into `target` (any thread).
    static SelectTotals loadPage(const ListKind& kind, const LoadRequest& request,
                                 MemTable& target);
    /// After a load: the totals and the paging buttons.
    void takeTotals(const SelectTotals& totals);
    /// "总记录：n", "总页数：n", "当前页：n".
    QStringList statusTexts() const;

    /// The select list of a kind whose fields come from its layout: the key, then each row's
    /// `s_truecolname` and `s_bycolname` that `hasColumn` finds in the kind's table, each once.
    static QString LayoutSelectList(const ListKind& kind, const MemTable& layoutRows,
                                    const std::function<bool(const QString&)>& hasColumn);
    /// The tree of a kind with a name tree: the rows of its tree table in use, by name, each a
    /// node under the root whose level code is its name (any thread). A failed read is logged
    /// and gives the root alone.
    static CategoryTree loadNameTree(const ListKind& kind);
    /// Deletes one record: the kind's own delete, else the reference-checked one (worker).
    static QString deleteRecord(const ListKind& kind, qint64 key);
    /// Writes a batch value to one record, with the batch's time stamp and operator (worker).
    static QString updateRecord(const ListKind& kind, const BatchValue& value, const QString& stamp,
                                const QString& operatorName, qint64 key);
    /// The time stamp of a batch, taken once before its first row.
    static QString batchStamp(const QDateTime& now);
    /// Puts a batch value into the list's row of `key` (flags kept as the column's type).
    static void patchRow(MemTable& rows, const QString& keyColumn, qint64 key,
                         const BatchValue& value);
    /// The row of a key in the list, -1 when it is not there.
    static int rowOfKey(const MemTable& rows, const QString& keyColumn, qint64 key);

private:
    ListKind kind_;
};

} // namespace arap
