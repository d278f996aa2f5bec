#pragma once
#include "printing/ReportData.h"
#include "printing/ReportEngine.h"
#include "printing/ReportTemplate.h"

#include <QString>

namespace arap::db {
class Connection;
}

namespace arap {

/// One bill to print with a print style.
struct BillPrintJob {
    /// The bill's table: "ss_sale" (receivable and payable bills) or "ss_charge" (receipts and
    /// payments). A style of another kind is refused.
    QString billTable = QStringLiteral("ss_sale");
    /// `saleid` or `chargeid`; below 1: no bill (the style's preview or design).
    qint64 billKey = 0;
    int printcfgid = 0;
    /// Print-image export instead of printing: the log row says so.
    bool exportImages = false;
    /// Only load the style and data for the designer: nothing is prepared, counted or logged.
    bool design = false;
};

/// What the run needs of the session, taken on the GUI thread.
struct BillPrintSession {
    QString programFolder;
    QString companyName;
    QString operatorName;
};

/// The style row a bill prints with.
struct PrintStyleRow {
    int printcfgid = 0;
    QString printFile;
    QString mydefineName;
    QString stylename;
    int flag = 0;
};

/// A bill's print: refused (`refusal` set; nothing stored), or its prepared report and, for a
/// saved bill, the print committed (log row written, `printqty` raised).
struct BillPrintOutcome {
    QString refusal;
    PrintStyleRow style;
    QString templatePath;
    ReportTemplate report;
    ReportDataSets data;
    PreparedReport prepared;
    QString billCode;
    /// The log row and the count were committed.
    bool counted = false;
    /// The bills whose print was committed.
    QVector<qint64> printed;
    /// The bills left out because they are gone from their table (deleted since the caller
    /// listed them): none of them is drawn, counted or logged.
    QVector<qint64> skipped;
    /// Every bill asked for is gone: nothing was prepared to output.
    bool everyBillGone() const { return !skipped.isEmpty() && printed.isEmpty(); }
};

/// Several bills in one report, with one style.
struct CombinedBillPrintJob {
    QString billTable = QStringLiteral("ss_sale");
    /// The selection, taken on the GUI thread in the order the rows were selected.
    QVector<qint64> billKeys;
    int printcfgid = 0;
    bool exportImages = false;
};

/// "样式文件不存在或丢失！"
QString MissingStyleText();

/// The table of the bills that print with styles of kind `flag`: "ss_charge" for receipts and
/// payments (2, 3), else "ss_sale".
QString BillTableOfStyle(int flag);

/// The template file of a style inside `<programFolder>/Print`, or the empty text when the stored
/// name is not a bare file name (separators, "..", control characters).
QString PrintTemplatePath(const QString& programFolder, const QString& printFile);

/// Loads the style and its template, reads the bill's master row and lines into the two data
/// sets, fills "Title" and the print header, prepares the report, and for a saved bill writes the
/// operation-log row ("【打印】单据【style】" or "【导出打印图片】单据【style】") and raises
/// `printqty` in one transaction, committed before anything is output (the printed count is the
/// one read before). A missing style row or template, or a style of another bill kind, is a
/// refusal and stores nothing. A saved bill that is gone (read or found so by the transaction)
/// is skipped: nothing prepared, nothing stored. Runs on any thread with its own connection. Throws db::DbError and
/// ReportExpressionError; nothing is then stored.
BillPrintOutcome PrepareBillPrint(db::Connection& connection, const BillPrintJob& job,
                                  const BillPrintSession& session);

/// Prepares the bills of a selection as one report, the last selected first, under one header,
/// and commits every bill's log row and count in one transaction once all are prepared. A
/// refusal or a failure at any bill stores nothing and prepares nothing to output. Bills that are
/// gone are skipped: the report is made of the others, and of none when every bill is gone. Runs on any
/// thread with its own connection. Throws db::DbError and ReportExpressionError.
BillPrintOutcome PrepareCombinedBillReport(db::Connection& connection,
                                           const CombinedBillPrintJob& job,
                                           const BillPrintSession& session);

} // namespace arap
