#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

namespace arap {

/// One column of a log list.
struct LogListColumn {
    QString field;
    QString caption;
    int width = 100;
    bool visible = true;
};

/// A log list as data: what LogListWindow shows and how its commands act.
struct LogListKind {
    QString caption;
    /// The table and its key column (names of the program, never of data).
    QString table;
    QString keyColumn;
    /// The date column the date tree narrows ("yyyy-mm-dd[ hh:mm:ss]" texts).
    QString dateColumn;
    /// The list order.
    QString order;
    QVector<LogListColumn> columns;
    /// The size the window opens at (capped to the work area; empty: three quarters of the
    /// work area) and its minimum.
    QSize size{878, 452};
    QSize minimumSize{835, 500};
    /// A fixed condition of the list (names of the program, values bound); empty: none.
    QString filter;
    QVariantList filterParams;
    /// Whether the list has the date tree, and whether it shows pages (else every row at once,
    /// without the paging bar).
    bool dateTree = true;
    bool paged = true;
    /// Columns the search box compares (empty: no search box), the box's label and its
    /// placeholder; the search runs by "查询" or Enter.
    QStringList searchColumns;
    QString searchLabel;
    QString searchPlaceholder;
    /// Whether the window offers "导出" as a button beside "退出".
    bool exportButton = false;
    /// Room left and right of the top bar's commands; unset: the style's.
    std::optional<std::pair<int, int>> commandBarSides;
    /// Whether the rows are ticked in check boxes (an export then writes the ticked rows only);
    /// without them rows are selected by the mouse and keys, and an export writes every row.
    bool rowCheckBoxes = true;
    /// Whether the grid has its menu ("刷新" with F5, "导出数据") and the hint that names it.
    bool gridMenu = true;
    /// Whether the window offers "删除" and its question.
    bool deletable = false;
    QString deleteQuestion;
    /// Whether the grid goes back to its first row after a delete.
    bool scrollToTopAfterDelete = true;
    /// A column whose file a delete also removes, after the row's own transaction; empty: none.
    QString deleteAlsoFileColumn;
    /// Which files of that column a delete may remove (a path from data: never just any file).
    std::function<bool(const QString& path)> removableFile;
};

/// The backup log: xt_baklog by bakdate, newest first, deletable with its archives.
LogListKind BakLogListKind();

/// The four columns of the operation-log lists: 操作员, 操作时间, 单据编号, 事件.
const QVector<LogListColumn>& OperationLogColumns();

/// The system log: all of xt_log, newest first, searchable, deletable row by row; a tab.
LogListKind SysLogListKind();

/// Whether a path names a backup archive a delete may remove: a regular ".zip" file, not a
/// link.
bool IsRemovableArchive(const QString& path);

} // namespace arap
