#pragma once
#include <QString>
#include <QStringList>

namespace arap {

/// What one kind of bill query window is: its side, texts, tables, layouts, rights and the
/// kinds it hands to the bill host, the operations and printing. The window and its model read
/// everything that differs between the query windows from here.
struct BillQueryProfile {
    int side = 0;                ///< 0 receivable, 1 payable (`billtype` of the listed bills)
    QString caption;             ///< window caption and tab text
    QString ribbonButton;        ///< the ribbon command that opens the window
    QString masterGridName;      ///< layout of the bill list
    QString detailGridName;      ///< layout of the product lines
    QString masterTable;         ///< the bills' table
    QString masterKey;           ///< its key column
    QString detailTable;         ///< the lines' table
    QString detailKey;           ///< the lines' key column
    QStringList hiddenColumns;   ///< columns the cell rules read even when the layout hides them
    QString openRight;           ///< right to open the window
    QString deleteRight;         ///< "删除"
    QString exportRight;         ///< "导出数据"
    QString printRight;          ///< "打印", "导出打印图片"
    QString voidRight;           ///< "作废"
    QString unvoidRight;         ///< "反作废"
    int billKind = 0;            ///< kind for the bill operations and the operation log
    int hostBillType = 0;        ///< bill type the bill host opens and copies
    int attachmentKind = 0;      ///< `referbilltype` of the bills' attachments
    int logFlag = 0;             ///< `logflag` of the bills' operation-log rows
    int printFlag = 0;           ///< `pr_printcfg.flag` of the print styles offered
    QString unpaidWriteOffText;  ///< refusal of "销账" for a bill with nothing settled
    QString settledWriteOffText; ///< refusal of "销账" for a bill settled in full
};

/// The profile of the query of one side (0 receivable, 1 payable; any other value: payable).
const BillQueryProfile& BillQueryProfileOf(int side);

} // namespace arap
