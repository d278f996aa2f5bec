#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class QDateTime;

namespace arap {

namespace db {
class Connection;
}
struct BillPrintOutcome;
struct BillPrintSession;
class ReportDataSet;

/// What the operator chose in the print-image export dialog.
struct PictureExportChoice {
    /// False when the dialog was left without 确定: nothing is exported.
    bool confirmed = false;
    int printcfgid = 0;
    /// The file type, 0 to 7 in the order of `ReportFileTypeName`.
    int typeIndex = 0;
    /// The folder the files go to, ending with "/".
    QString folder;
};

/// One selected bill of the list.
struct PictureExportBill {
    qint64 key = 0; ///< `saleid` or `chargeid`
    int rowNo = 1;  ///< its row on the list's page, 1 for the first: in front of its file name
};

/// A print-image export run, taken on the GUI thread when it starts.
struct PictureExportRequest {
    /// "ss_sale" or "ss_charge"
    QString billTable = QStringLiteral("ss_sale");
    /// In the order the files are written (the order the list prints them).
    QVector<PictureExportBill> bills;
    int pageNo = 1;
    PictureExportChoice choice;
    /// One file holding every bill's pages instead of a file per bill (the setting `printfixed`).
    bool printfixed = false;
};

/// A bill that got no file, and why.
struct FailedPicture {
    int rowNo = 0;
    QString billCode;
    QString reason;
};

/// What a run did.
struct PictureExportResult {
    /// The bills whose export was committed (log row written, `printqty` raised).
    QVector<qint64> printed;
    /// The files written, in order.
    QStringList files;
    /// The style's refusal ("样式文件不存在或丢失！" …): nothing was exported.
    QString refusal;
    /// Why the run as a whole failed (the folder could not be made, the one report of a
    /// `printfixed` run could not be prepared or written): nothing was exported. The caller
    /// logs and shows it.
    QString failure;
    /// The bills that got no file while the others did; each is logged.
    QVector<FailedPicture> failed;
};

/// The catch site under which a run logs what failed.
inline constexpr const char* PictureExportFailureCode = "ExportPrintPictures_10001";

/// The name of an exported file without its extension: page, "_", sequence number, "_", stem,
/// made a bare name (separators, "..", control characters become "_").
QString PictureFileName(int pageNo, int sequenceNo, const QString& stem);

/// The stem of a bill's file: "单据类型", "单据编号", "记账日期" (as yyyy-MM-dd) and "往来单位" of
/// its master row, joined by "_".
QString BillPictureStem(const ReportDataSet& master);

/// The stem of the one file of a `printfixed` run: `moment` as yyyyMMddHHmmss.
QString FixedPictureStem(const QDateTime& moment);

/// Writes the prepared report of `outcome` as `<folder><page>_<sequenceNo>_<stem><extension>`
/// and returns the path; the file always lies inside the folder. Throws std::runtime_error when
/// it cannot be written.
QString WritePictureFile(const BillPrintOutcome& outcome, const PictureExportRequest& request,
                         int sequenceNo, const QString& stem);

/// Runs an export on the caller's connection (any thread): creates the folder, then prepares
/// each bill through the bill print (export flag: a log row and a count per bill) and writes its
/// file, or under `printfixed` one combined report into one file. A bill that is gone or fails to
/// prepare or write is skipped, logged and listed; the others go on. Never throws.
PictureExportResult RunPictureExport(db::Connection& connection,
                                     const PictureExportRequest& request,
                                     const BillPrintSession& session);

} // namespace arap
