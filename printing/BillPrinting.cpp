#include "printing/BillPrinting.h"
#include "app/Globals.h"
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

QString PrintTemplatePath(const QString& programFolder, const QString& printFile) {
    if (printFile.isEmpty() || printFile == u"." || printFile == u".." ||
        printFile.contains(u'/') || printFile.contains(u'\\'))
        return {};
    for (const QChar c : printFile)
        if (c.unicode() < 0x20)
            return {};
    return QDir(programFolder).filePath(QStringLiteral("Print/") + printFile);
}

BillPrintOutcome PrepareBillPrint(db::Connection& connection, const BillPrintJob& job,
                                  const BillPrintSession& session) {
    BillPrintOutcome out;
    {
        db::Statement style = connection.prepare(QStringLiteral(
            "select printcfgid,PrintFile,MydefineName,stylename,flag from pr_printcfg "
            "where printcfgid=? order by defaultstyle,curno asc"));
        style.bind(1, job.printcfgid);
        if (!style.step()) {
            out.refusal = MissingStyleText();
            return out;
        }
        out.style = {style.value(0).toInt(), style.value(1).toString(), style.value(2).toString(),
                     style.value(3).toString(), style.value(4).toInt()};
    }
    const bool sale = job.billTable == u"ss_sale";
    const bool charge = job.billTable == u"ss_charge";
    const int flag = out.style.flag;
    if (!((sale && (flag == 0 || flag == 1)) || (charge && (flag == 2 || flag == 3)))) {
        out.refusal = QStringLiteral("该打印样式不能打印此类单据！");
        return out;
    }
    out.templatePath = PrintTemplatePath(session.programFolder, out.style.printFile);
    if (out.templatePath.isEmpty() || !QFileInfo(out.templatePath).isFile()) {
        out.refusal = MissingStyleText();
        return out;
    }
    try {
        out.report = LoadReportTemplate(out.templatePath);
    } catch (const std::runtime_error&) {
        out.refusal = MissingStyleText();
        return out;
    }

    const BillTables tables = sale ? BillTables{"saleid", 0} : BillTables{"chargeid", 1};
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
    selectInto(connection, masterSql, job.billKey, out.data.set(0));
    selectInto(connection, detailSql, job.billKey, out.data.set(1));
    out.billCode = out.data.set(0).value(0, QStringLiteral("单据编号")).toString();
    if (job.design)
        return out;

    if (ReportObject* title = out.report.findObject(QStringLiteral("Title"))) {
        title->visible = true;
        title->text = session.companyName + out.style.mydefineName;
    }
    ApplyPrintHeader({session.companyName, out.style.mydefineName}, out.report);
    PrepareReport(out.report, out.data, out.prepared);
    out.prepared.pictureFolder = QFileInfo(out.templatePath).absolutePath();
    if (job.billKey < 1)
        return out;

    db::Transaction transaction(connection);
    const QString content = (job.exportImages ? QStringLiteral("【导出打印图片】单据【")
                                              : QStringLiteral("【打印】单据【")) +
                            out.style.stylename + QStringLiteral("】");
    AppendOperationLog(connection, session.operatorName, content, out.billCode, job.billKey,
                       tables.logFlag);
    connection.execute(QStringLiteral("update %1 set printqty=ifnull(printqty,0)+1 where %2=?")
                           .arg(job.billTable, QLatin1String(tables.keyColumn)),
                       {job.billKey});
    transaction.commit();
    out.counted = true;
    return out;
}

} // namespace arap
