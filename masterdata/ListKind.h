#pragma once
#include "data/Rights.h"
#include "data/SelectBuilder.h"
#include "platform/grid/GridExportView.h"
#include "platform/grid/GridTypes.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What one master-data directory is made of. The list window and its model know no table of
// their own: everything that tells one directory from another is written here as data.
namespace arap {

/// One item of the search bar's field selector: the columns its text is looked for in. An item
/// without columns is "显示全部", which lists everything as soon as it is chosen.
struct ListSearchMode {
    QString caption;
    QStringList columns;
};

/// The chooser mode of a batch command that picks a category in the category tree window
/// rather than a value in TFrm_AA_PatchEdit1.
inline constexpr int CategoryChooserMode = -20;

/// One command of the grid menu's "批量更新": the chooser mode of TFrm_AA_PatchEdit1 (or
/// CategoryChooserMode) and the column of the table the chosen value is written to; a category
/// command also names the list's column that shows the category's name.
struct ListBatchCommand {
    QString caption;
    QString objectName;
    int chooserMode = 0;
    QString column;
    QString textColumn;
    /// A separator stands above it in the sub-menu.
    bool separatorBefore = false;
};

/// The rights of a directory's commands and where their refusals send the administrator.
struct ListRights {
    QString module; ///< the module's name in the rights catalogue ("往来单位目录")
    RightsMenuPath path = RightsMenuPath::MasterData;
    QString add, edit, remove, exportRows;
    QString gridConfig = QStringLiteral("0104003");
};

/// A master-data directory: caption, data, filters, commands and the record window it opens.
struct ListKind {
    QString caption;
    /// A tab of the main window, or a modal window.
    bool modal = false;
    /// The window's least size; empty: what its layout needs. A modal window that has one opens
    /// at three quarters of the work area.
    QSize leastSize;
    /// The FROM text (the table as "a", joined tables) and the select list.
    QString source;
    QString fields = QStringLiteral("a.*");
    /// The table of the records (deletes and batch updates) and its integer key.
    QString table;
    QString key;
    QString order;
    /// A condition every load keeps to, its values bound (one list of a shared table); empty:
    /// none.
    SqlCondition filter;
    /// The grid layout's name, or fixed columns when there is none.
    QString gridName;
    QVector<GridColumnSpec> fixedColumns;
    /// Paged loads with the status panels and paging buttons; otherwise every row at once and
    /// no status bar.
    bool paged = true;
    /// The columns share the grid's width (each code column at least its codes), rather than
    /// keeping their own widths.
    bool columnsFitWidth = false;
    /// The grid's "合计" band under the rows; a directory without sums leaves it out.
    bool footer = true;
    /// The rows "导出数据" writes: the ticked ones, or every row when none is ticked, unless the
    /// list exports its ticked rows alone.
    TickedRowsExport exportRows = TickedRowsExport::TickedOrEveryRow;
    /// The radios "全部", "正常", "停用" over the disuse column ("a.useflag"); empty: none.
    QString stateColumn;
    /// The category tree: its table and key, and the level-code column of the list's source a
    /// node narrows the list by; an empty table: no tree.
    QString treeTable;
    QString treeKey;
    QString treeLevelColumn;
    /// The columns of the list a record's category is preset into (key, name); either may be
    /// empty.
    QString categoryColumn;
    QString categoryNameColumn;
    /// A tree of names rather than categories: the rows of `treeTable` in use (useflag 0) by
    /// name under "全部"; a node narrows the list to the rows whose `treeNameColumn` holds its
    /// name. Empty: the category tree.
    QString treeNameColumn;
    /// The tree's tab caption.
    QString treeCaption = QStringLiteral("类别");
    /// The tree's hint; empty: the pane's own.
    QString treeHint;
    /// The name of the tree's menu, and the width of the pane the tree stands in.
    QString treeMenuName = QStringLiteral("TreePop1");
    int treePaneWidth = 195;
    /// The captions of the three state radios (all, in use, not in use).
    QStringList stateCaptions = {QStringLiteral("全部"), QStringLiteral("正常"),
                                 QStringLiteral("停用")};
    /// The select list is the key and the grid layout's fields (`s_truecolname`, `s_bycolname`)
    /// that `table` has, rather than `fields`.
    bool fieldsFromLayout = false;
    /// Deletes one record on a worker and answers the empty text or the reason; empty: the
    /// reference-checked delete of the row of `table`.
    std::function<QString(qint64)> deleteRecord;
    QVector<ListSearchMode> searchModes;
    /// The pixel height of each entry of the search modes' drop-down (0: the style's).
    int searchModeItemHeight = 0;
    ListRights rights;
    QVector<ListBatchCommand> batchCommands;
    /// The first words of a failed row's line: deletes, batch updates.
    QString deleteLinePrefix = QStringLiteral("序号");
    QString batchLinePrefix = QStringLiteral("序号：");
    /// The record window's kind (RecordWindowFor).
    QString recordKind;
    /// Colours of the cells; empty: none.
    GridCellStyleRule cellStyle;
};

/// Gives a directory the state radios over "a.useflag" and the category tree `treeTable`
/// joined as "b", whose key `treeKey` and name `nameColumn` a new record's category is preset
/// into.
inline void UseStateAndCategoryTree(ListKind& kind, const QString& treeTable,
                                    const QString& treeKey, const QString& nameColumn) {
    kind.stateColumn = QStringLiteral("a.useflag");
    kind.treeTable = treeTable;
    kind.treeKey = treeKey;
    kind.treeLevelColumn = QStringLiteral("b.levelcode");
    kind.categoryColumn = treeKey;
    kind.categoryNameColumn = nameColumn;
}

} // namespace arap
