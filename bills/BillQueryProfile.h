#pragma once
#include "data/SelectBuilder.h"
#include "platform/grid/GridExportView.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace arap {

struct GridCellContext;
struct GridCellStyle;
struct QueryView;

/// One mode of the field search: the columns it compares with the typed text. A mode over
/// related rows names them in `existsFrom` (a FROM text with the join to the bill `a`): the
/// bill matches when one of those rows does. `indexes` are what may answer the mode's search
/// without reading every bill.
struct QuerySearchMode {
    QString text;
    QStringList columns;
    QString existsFrom;
    SearchIndexes indexes;
};

/// What one kind of bill query window is: its side, texts, tables, layouts, rights and the
/// kinds it hands to the bill host, the operations and printing. The window and its model read
/// everything that differs between the query windows from here.
struct BillQueryProfile {
    int side = 0;           ///< 0 receivable, 1 payable (`billtype` of the listed bills)
    QString caption;        ///< window caption and tab text
    QString catchSite;      ///< the window's error-log code, before the site's number
    QString ribbonButton;   ///< the ribbon command that opens the window
    QString masterGridName; ///< layout of the bill list
    QString detailGridName; ///< layout of the lines
    QString masterTable;    ///< the bills' table
    QString masterKey;      ///< its key column
    QString detailTable;    ///< the lines' table
    QString detailKey;      ///< the lines' key column
    /// The bill list's FROM text and fields (a program view, filled at start-up) and order.
    const QueryView* masterView = nullptr;
    QString masterOrder;
    /// The lines' FROM text and fixed fields; none: the lines' own columns that the layout names.
    const QueryView* detailView = nullptr;
    QString detailOrder;
    QString linesCaption;    ///< caption of the lines' tab
    QStringList dateButtons; ///< the date columns offered: 开单 (billdate), then actdate, …
    bool dateTreeFramed = true; ///< the date tree has a frame
    int dateSideWidth = 195;    ///< the width of the date side ("日期范围") as the window opens
    /// The pixel height of the search's mode and text boxes' font (0: the window's).
    int searchFontPixels = 0;
    /// The pixel height of each entry of the search modes' drop-down (0: the style's).
    int searchModeItemHeight = 0;
    /// The size of 查询 and of the commands beside it, from which they give way down to what their
    /// texts need where the window is narrower (empty: as their texts need).
    QSize commandButtonSize;
    /// The field search's modes, "显示全部" last.
    const QVector<QuerySearchMode>& (*searchModes)() = nullptr;
    /// The bill list's cell rule.
    void (*masterCellRule)(const GridCellContext&, GridCellStyle&) = nullptr;
    QStringList hiddenColumns; ///< columns the cell rules read even when the layout hides them
    QString openRight;         ///< right to open the window
    QString deleteRight;       ///< "删除"
    QString exportRight;       ///< "导出数据"
    QString printRight;        ///< "打印", "导出打印图片"
    QString voidRight;         ///< "作废"
    QString unvoidRight;       ///< "反作废"
    int billKind = 0;          ///< kind for the bill operations and the operation log
    int hostKindBase = 0;      ///< bill host kind of a bill: `billtype` + this
    int attachmentKind = 0;    ///< `referbilltype` of the bills' attachments
    int logFlag = 0;           ///< `logflag` of the bills' operation-log rows
    int printFlag = 0;         ///< `pr_printcfg.flag` of the print styles offered
    bool printing = false;     ///< "打印" and "导出打印图片" exist
    /// 销账, 复制单据 and the product lines' adjustments exist (receivable and payable bills).
    bool saleCommands = false;
    /// The lines show a check box on each row (no tick-all, which is the bill list's alone);
    /// without, they show none.
    bool lineCheckBoxes = false;
    QString galleryItemName;     ///< objectName of "图文管理"
    QString exportItemName;      ///< objectName of "导出数据"
    /// The bills "导出数据" writes: the ticked ones, or every bill when none is ticked, unless
    /// the window exports its ticked bills alone.
    TickedRowsExport exportRows = TickedRowsExport::TickedOrEveryRow;
    QString unpaidWriteOffText;  ///< refusal of "销账" for a bill with nothing settled
    QString settledWriteOffText; ///< refusal of "销账" for a bill settled in full
};

/// The profile of the receivable and payable query of one side (0 receivable, 1 payable; any
/// other value: payable).
const BillQueryProfile& BillQueryProfileOf(int side);

/// The receipt (side 0) and payment (side 1) query.
const BillQueryProfile& ChargeQueryProfileOf(int side);

/// The query of invoices issued (side 0) and received (side 1).
const BillQueryProfile& InvoiceQueryProfileOf(int side);

} // namespace arap
