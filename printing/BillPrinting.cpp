#include "printing/BillPrinting.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "platform/db/Database.h"
#include "printing/PrintHeader.h"

#include <QDir>

namespace arap {

namespace {

/// Reads a select into a data set, every value bound.
void selectInto(db::Connection& connection, const QString& sql, qint64 key, ReportDataSet& set) {
    db::Statement statement = connection.prepare(sql);
    statement.bind(1, key);
    set.fields.clear();
    set.rows.clear();
    for (int c = 0; c < statement.columnCount(); ++c)
        set.fields.append(statement.columnName(c));
    while (statement.step()) {
        QVector<QVariant> row;
        row.reserve(set.fields.size());
        for (int c = 0; c < set.fields.size(); ++c)
            row.append(statement.value(c));
        set.rows.append(row);
    }
}

struct BillTables {
    const char* keyColumn;
    int logFlag;
};

} // namespace

QString MissingStyleText() {
    return QStringLiteral("样式文件不存在或丢失！");
}

QString BillTableOfStyle(int flag) {
    return flag >= 2 ? QStringLiteral("ss_charge") : QStringLiteral("ss_sale");
}

QString PrintTemplatePath(const QString& programFolder, const QString& printFile) {
    if (printFile.isEmpty() || printFile == u"." || printFile == u".." ||
        printFile.contains(u'/') || printFile.contains(u'\\'))
        return {};
    for (const QChar c : printFile)
        if (c.unicode() < 0x20)
            return {};
    return QDir(programFolder).filePath(QStringLiteral("Print/") + printFile);
}

namespace {

/// Reads the style and loads its template into `out`; returns the refusal, empty when usable.
QString loadStyle(db::Connection& connection, const QString& billTable, int printcfgid,
                  const QString& programFolder, BillPrintOutcome& out) {
    {
        db::Statement style = connection.prepare(QStringLiteral(
            "select printcfgid,PrintFile,MydefineName,stylename,flag from pr_printcfg "
            "where printcfgid=? order by defaultstyle,curno asc"));
        style.bind(1, printcfgid);
        if (!style.step())
            return MissingStyleText();
        out.style = {style.value(0).toInt(), style.value(1).toString(), style.value(2).toString(),
                     style.value(3).toString(), style.value(4).toInt()};
    }
    const bool sale = billTable == u"ss_sale";
    const bool charge = billTable == u"ss_charge";
    const int flag = out.style.flag;
    if (!((sale && (flag == 0 || flag == 1)) || (charge && (flag == 2 || flag == 3))))
        return QStringLiteral("该打印样式不能打印此类单据！");
    out.templatePath = PrintTemplatePath(programFolder, out.style.printFile);
    if (out.templatePath.isEmpty())
        return MissingStyleText();
    if (QString refusal = ReadTemplateFile(QStringLiteral("样式文件"), out.templatePath,
                                           MissingStyleText(), &out.report);
        !refusal.isEmpty())
        return refusal;
    out.prepared.pictureFolder = QFileInfo(out.templatePath).absolutePath();
    return {};
}

/// Reads one bill's master row and lines into the two data sets; false when the bill has no
/// master row.
bool readBill(db::Connection& connection, bool sale, qint64 key, ReportDataSets& data) {
    const QString masterSql =
        sale ? QStringLiteral("select %1 from %2 where a.saleid=? order by a.saleid asc")
                   .arg(PrintSaleFields, SaleView.from)
             : QStringLiteral("select %1 from %2 where a.chargeid=? order by a.chargeid asc")
                   .arg(PrintChargeFields, ChargeView.from);
    const QString detailSql =
        sale ? QStringLiteral("select %1 from ss_saledetail a where a.saleid=? "
                              "order by a.saledetailid asc")
                   .arg(PrintSaleDetailFields)
             : QStringLiteral("select %1 from %2 where a.chargeid=? order by a.chargedetailid asc")
                   .arg(PrintChargeDetailFields, ChargeDetailView.from);
    selectInto(connection, masterSql, key, data.set(0));
    selectInto(connection, detailSql, key, data.set(1));
    return !data.set(0).rows.isEmpty();
}

/// The report's title: the heading it prints (the company and the style's bill name) and, for
/// one bill, its number.
QString reportTitle(const BillPrintSession& session, const BillPrintOutcome& out,
                    const QString& billCode) {
    const QString heading = session.companyName + out.style.mydefineName;
    return billCode.isEmpty() ? heading : heading + u' ' + billCode;
}

void applyHeader(const BillPrintSession& session, BillPrintOutcome& out) {
    if (ReportObject* title = out.report.findObject(QStringLiteral("Title"))) {
        title->visible = true;
        title->text = session.companyName + out.style.mydefineName;
    }
    ApplyPrintHeader({session.companyName, out.style.mydefineName}, out.report);
}

/// Writes a log row and raises `printqty` for each printed bill, in one transaction. A bill
/// that is gone by then (deleted after its read) stops the commit: nothing is stored and the
/// bills gone are returned, for the caller to prepare the report again without them.
QVector<qint64> commitPrints(db::Connection& connection, const QString& billTable,
                             bool exportImages, const BillPrintSession& session,
                             const QVector<std::pair<qint64, QString>>& bills,
                             BillPrintOutcome& out) {
    const bool sale = billTable == u"ss_sale";
    const BillTables tables = sale ? BillTables{"saleid", 0} : BillTables{"chargeid", 1};
    const QString content = (exportImages ? QStringLiteral("【导出打印图片】单据【")
                                          : QStringLiteral("【打印】单据【")) +
                            out.style.stylename + QStringLiteral("】");
    QVector<qint64> gone;
    db::Transaction transaction(connection);
    for (const auto& [key, code] : bills) {
        if (connection.execute(
                QStringLiteral("update %1 set printqty=ifnull(printqty,0)+1 where %2=?")
                    .arg(billTable, QLatin1String(tables.keyColumn)),
                {key}) == 0) {
            gone.append(key);
            continue;
        }
        AppendOperationLog(connection, session.operatorName, content, code, key, tables.logFlag,
                           false);
    }
    if (!gone.isEmpty())
        return gone;
    transaction.commit();
    out.counted = !bills.isEmpty();
    for (const auto& bill : bills)
        out.printed.append(bill.first);
    return {};
}

/// Prepares the bills of `keys` that are still there as one report, in that order, and commits
/// their prints; the bills gone go to `out.skipped`. Each commit that finds another bill gone
/// prepares the report again without it, so what is output is always what was committed.
void prepareAndCommit(db::Connection& connection, const QString& billTable, bool exportImages,
                      const BillPrintSession& session, QVector<qint64> keys,
                      BillPrintOutcome& out) {
    for (;;) {
        QVector<std::pair<qint64, QString>> bills;
        for (qint64 key : keys) {
            if (!readBill(connection, billTable == u"ss_sale", key, out.data)) {
                out.skipped.append(key);
                continue;
            }
            const QString code = out.data.set(0).value(0, QStringLiteral("单据编号")).toString();
            PrepareReport(out.report, out.data, out.prepared, !bills.isEmpty());
            bills.append({key, code});
        }
        if (bills.isEmpty()) {
            out.prepared.pages.clear();
            return;
        }
        out.billCode = bills.size() == 1 ? bills.first().second : QString();
        out.prepared.title = reportTitle(session, out, out.billCode);
        const QVector<qint64> gone =
            commitPrints(connection, billTable, exportImages, session, bills, out);
        if (gone.isEmpty())
            return;
        out.skipped += gone;
        keys.removeIf([&out](qint64 key) { return out.skipped.contains(key); });
    }
}

} // namespace

BillPrintOutcome PrepareBillPrint(db::Connection& connection, const BillPrintJob& job,
                                  const BillPrintSession& session) {
    BillPrintOutcome out;
    out.refusal = loadStyle(connection, job.billTable, job.printcfgid, session.programFolder, out);
    if (!out.refusal.isEmpty())
        return out;
    if (job.design || job.billKey < 1) {
        readBill(connection, job.billTable == u"ss_sale", job.billKey, out.data);
        out.billCode = out.data.set(0).value(0, QStringLiteral("单据编号")).toString();
        if (job.design)
            return out;
        applyHeader(session, out);
        PrepareReport(out.report, out.data, out.prepared);
        out.prepared.title = reportTitle(session, out, out.billCode);
        return out;
    }
    applyHeader(session, out);
    prepareAndCommit(connection, job.billTable, job.exportImages, session, {job.billKey}, out);
    return out;
}

BillPrintOutcome PrepareCombinedBillReport(db::Connection& connection,
                                           const CombinedBillPrintJob& job,
                                           const BillPrintSession& session) {
    BillPrintOutcome out;
    out.refusal = loadStyle(connection, job.billTable, job.printcfgid, session.programFolder, out);
    if (!out.refusal.isEmpty())
        return out;
    applyHeader(session, out);
    // Every bill is prepared before anything is stored: a bill that fails stores and shows none.
    prepareAndCommit(connection, job.billTable, job.exportImages, session,
                     {job.billKeys.crbegin(), job.billKeys.crend()}, out);
    return out;
}

} // namespace arap
