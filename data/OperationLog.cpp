/*
 * Composes a save's log text from its flags and line counts, then inserts it as one row of xt_log.
 * The insert takes the bill's row version through a subquery at that moment, so the bill must
 * already be written on the same connection when the row is added.
 */
#include "data/OperationLog.h"

#include "data/KeyAllocator.h"
#include "data/RowVersion.h"
#include "data/SaveRun.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <optional>
#include <utility>

namespace arap {

namespace {

/// The bill table and key of a log kind; none for the settings.
std::optional<std::pair<const char*, const char*>> loggedBillTable(int logFlag) {
    switch (logFlag) {
    case 0:
        return std::pair{"ss_sale", "saleid"};
    case 1:
        return std::pair{"ss_charge", "chargeid"};
    case 2:
        return std::pair{"ss_invoice", "invoiceid"};
    case 3:
        return std::pair{"ss_badact", "badactid"};
    default:
        return std::nullopt;
    }
}

} // namespace

void AppendOperationLog(db::Connection& connection, const QString& operatorName,
                        const QString& content, const QString& billCode, qint64 billId, int logFlag,
                        bool writesBill) {
    const int logId = GetNextKey(connection, QStringLiteral("xt_log"));
    const auto bill = writesBill ? loggedBillTable(logFlag) : std::nullopt;
    // A deleted bill leaves no version: the row names it as deleted by its text.
    const QString version =
        bill ? QStringLiteral("(select %1 from %2 where %3=?5)")
                   .arg(RowVersionColumn, QLatin1String(bill->first), QLatin1String(bill->second))
             : QStringLiteral("null");
    // ?5 is bound once and serves twice, as the logged billid and as the key inside the version
    // subquery: logFlag 1 reads ss_charge by chargeid.
    connection.execute(
        QStringLiteral("insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid,"
                       "%1)values(?1,?2,?3,?4,?5,?6,?7,%2)")
            .arg(RowVersionColumn, version),
        {operatorName, Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), content,
         billCode, billId, logFlag, logId});
}

namespace save {

void WriteOperationLog(SaveRun& run, const QString& operatorName) {
    if (run.modalflag != 1)
        return;
    const bool settings = run.billflag == 100;
    QString text;
    // A new bill gets this single piece; its line counts are not looked at.
    if (run.updateflag == 1) {
        text = QStringLiteral("【新增】单据、");
    } else {
        if (run.updateflag == 2)
            text = QStringLiteral("【修改】主单据、");
        if (run.deleteTotal > 0)
            text += QStringLiteral("【删除】明细、");
        if (run.insertTotal > 0)
            text += QStringLiteral("【新增】明细、");
        if (run.editTotal > 0)
            text += settings ? QStringLiteral("【修改】系统设置、编号设置、")
                             : QStringLiteral("【修改】明细、");
    }
    // A save with no matching flag or count leaves no row.
    if (text.isEmpty())
        return;
    // Every piece ends in the separator, so exactly one character goes: updateflag 2 with one
    // deleted line leaves "【修改】主单据、【删除】明细".
    text.chop(1);
    AppendOperationLog(run.connection, operatorName, text, run.billCode, run.masterKey,
                       run.billflag);
}

} // namespace save
} // namespace arap
