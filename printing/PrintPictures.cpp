/*
 * Exports bills as files, either the whole selection in one combined report or one report per
 * bill. RunPictureExport checks the table and the folder, then hands one result object to the
 * chosen way, which fills in the files written, the bills counted as printed and the bills that
 * failed. Both ways prepare a report through the bill print and finish in WritePictureFile. A
 * single bill's exception costs only that bill, while an exception in the combined report, or a
 * refusal in either way, ends the run.
 */
#include "printing/PrintPictures.h"
#include "data/DbFailureText.h"
#include "data/ErrorLog.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"
#include "printing/BillPrinting.h"
#include "printing/ReportOutput.h"

#include <QDateTime>
#include <QDir>
#include <optional>
#include <stdexcept>

namespace arap {

namespace {

const QString ExportFailureLead = QStringLiteral("导出失败！\n");
const QString PrintFailureLead = QStringLiteral("打印失败！\n");

/// The bill's code, or nothing when the bill is gone; `billTable` is one of the two bill tables.
std::optional<QString> storedBillCode(db::Connection& connection, const QString& billTable,
                                      qint64 key) {
    // A table name cannot be bound as a parameter, so one of two fixed statements is chosen. Any
    // name but ss_charge reads ss_sale, which relies on RunPictureExport having turned other
    // tables away.
    const QString sql = billTable == u"ss_charge"
                            ? QStringLiteral("select billcode from ss_charge where chargeid=?")
                            : QStringLiteral("select billcode from ss_sale where saleid=?");
    db::Statement statement = connection.prepare(sql);
    statement.bind(1, key);
    // No row means the bill is gone; a bill with an empty code still returns a value, an empty
    // text.
    if (!statement.step())
        return std::nullopt;
    return statement.value(0).toString();
}

/// Why a bill gets no file: it is gone since the list was read.
const char* const BillGoneReason = "单据不存在或已被删除";

} // namespace

// Page 1, sequence 3 and stem "X" give "1_3_X". The three texts go into one arg call, so a "%1"
// inside the stem is not replaced in turn. Sanitising comes last because the stem carries bill
// data such as the partner's name.
QString PictureFileName(int pageNo, int sequenceNo, const QString& stem) {
    return paths::sanitizeFileName(
        QStringLiteral("%1_%2_%3").arg(QString::number(pageNo), QString::number(sequenceNo), stem));
}

QString BillPictureStem(const ReportDataSet& master) {
    const QString booked = master.value(0, QStringLiteral("记账日期")).toString();
    // The first ten characters drop a time part: "2024-03-05 08:30:00" parses as 2024-03-05. A
    // text that is no ISO date goes into the name unchanged.
    const QDate date = QDate::fromString(booked.left(10), Qt::ISODate);
    return QStringList{master.value(0, QStringLiteral("单据类型")).toString(),
                       master.value(0, QStringLiteral("单据编号")).toString(),
                       date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : booked,
                       master.value(0, QStringLiteral("往来单位")).toString()}
        .join(u'_');
}

// 14:07:09 on 5 March 2024 gives "20240305140709".
QString FixedPictureStem(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString WritePictureFile(const BillPrintOutcome& outcome, const PictureExportRequest& request,
                         int sequenceNo, const QString& stem) {
    const QString path = QDir(request.choice.folder)
                             .filePath(PictureFileName(request.pageNo, sequenceNo, stem) +
                                       ReportFileTypeExtension(request.choice.typeIndex));
    // The pictures show the bills: the operator's alone from their first byte.
    paths::OwnerOnlyScratch scratch(path);
    // The report is written to the scratch path and takes its final name only afterwards; if the
    // export throws, place is not reached and a file already at `path` is not replaced.
    ExportReportFile(outcome.prepared, scratch.path(), request.choice.typeIndex);
    return scratch.place(paths::Placing::Replacing);
}

namespace {

// Bills 11, 12, 13 in the request are queued as 13, 12, 11, which makes 11 come first in the file.
void exportCombined(db::Connection& connection, const PictureExportRequest& request,
                    const BillPrintSession& session, PictureExportResult& result) {
    CombinedBillPrintJob job;
    job.billTable = request.billTable;
    // The combined report puts the last of its selection first; the request is in output order.
    for (auto bill = request.bills.crbegin(); bill != request.bills.crend(); ++bill)
        job.billKeys.append(bill->key);
    job.printcfgid = request.choice.printcfgid;
    job.exportImages = true;
    try {
        const BillPrintOutcome outcome = PrepareCombinedBillReport(connection, job, session);
        if (!outcome.refusal.isEmpty()) {
            result.refusal = outcome.refusal;
            return;
        }
        // Taken over before the file is written, so the counted bills stay reported even when
        // writing fails and `failure` is set.
        result.printed = outcome.printed;
        // The bills gone are left out of the one file, which is not written when none is left.
        for (const PictureExportBill& bill : request.bills)
            if (outcome.skipped.contains(bill.key)) {
                WriteErrorLog(QString::fromLatin1(PictureExportFailureCode),
                              QString::fromUtf8(BillGoneReason));
                // The bill code is left empty, as this way does not look it up; the row number
                // identifies the bill.
                result.failed.append({bill.rowNo, QString(), QString::fromUtf8(BillGoneReason)});
            }
        if (!outcome.everyBillGone())
            result.files << WritePictureFile(outcome, request, 1, FixedPictureStem(Clock::now()));
    } catch (const std::exception& e) {
        result.failure = PrintFailureLead + FailureText(e);
    }
}

void exportEach(db::Connection& connection, const PictureExportRequest& request,
                const BillPrintSession& session, PictureExportResult& result) {
    for (const PictureExportBill& bill : request.bills) {
        // Declared outside the try so that the handler can name the bill; it is still empty when
        // the lookup itself failed or found nothing.
        QString billCode;
        try {
            // A bill deleted since the list was read is neither counted nor written empty.
            const std::optional<QString> stored =
                storedBillCode(connection, request.billTable, bill.key);
            if (!stored)
                throw std::runtime_error(BillGoneReason);
            billCode = *stored;
            BillPrintJob job;
            job.billTable = request.billTable;
            job.billKey = bill.key;
            job.printcfgid = request.choice.printcfgid;
            job.exportImages = true;
            const BillPrintOutcome outcome = PrepareBillPrint(connection, job, session);
            if (!outcome.refusal.isEmpty()) {
                // The style serves every bill alike: the run ends with what was written.
                result.refusal = outcome.refusal;
                return;
            }
            // The bill can also vanish between the lookup above and the preparation, hence the
            // second test.
            if (outcome.everyBillGone())
                throw std::runtime_error(BillGoneReason);
            // Recorded before the file is written: a bill whose file then fails appears both in
            // `printed` and in `failed`.
            if (outcome.counted)
                result.printed.append(bill.key);
            // The row number serves as the sequence number in the file name; set 0 supplies the
            // master fields for the stem.
            result.files << WritePictureFile(outcome, request, bill.rowNo,
                                             BillPictureStem(outcome.data.set(0)));
        } catch (const std::exception& e) {
            // Log and operator get separately worded texts of the same exception, and the loop
            // goes on with the next bill.
            WriteErrorLog(QString::fromLatin1(PictureExportFailureCode),
                          QStringLiteral("%1：%2").arg(billCode, ErrorLogMessage(e)));
            result.failed.append({bill.rowNo, billCode, FailureText(e)});
        }
    }
}

} // namespace

PictureExportResult RunPictureExport(db::Connection& connection,
                                     const PictureExportRequest& request,
                                     const BillPrintSession& session) {
    PictureExportResult result;
    if (request.billTable != u"ss_sale" && request.billTable != u"ss_charge") {
        result.refusal = QStringLiteral("该打印样式不能打印此类单据！");
        return result;
    }
    // The empty folder is tested first, so no attempt is made to create one without a name.
    if (request.choice.folder.isEmpty() || !paths::makeOwnerOnlyFolder(request.choice.folder)) {
        result.failure =
            ExportFailureLead + QStringLiteral("无法创建文件夹%1").arg(request.choice.folder);
        return result;
    }
    if (request.printfixed)
        exportCombined(connection, request, session, result);
    else
        exportEach(connection, request, session, result);
    return result;
}

} // namespace arap
