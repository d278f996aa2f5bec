#include "data/OperationLog.h"

#include "app/KeyAllocator.h"
#include "data/SaveRun.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

namespace arap {

void AppendOperationLog(db::Connection& connection, const QString& operatorName,
                        const QString& content, const QString& billCode, qint64 billId,
                        int logFlag) {
    const int logId = GetNextKey(connection, QStringLiteral("xt_log"));
    connection.execute(
        QStringLiteral("insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid)"
                       "values(?,?,?,?,?,?,?)"),
        {operatorName, Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), content,
         billCode, billId, logFlag, logId});
}

namespace save {

void WriteOperationLog(SaveRun& run, const QString& operatorName) {
    if (run.modalflag != 1)
        return;
    const bool settings = run.billflag == 100;
    QString text;
    if (run.updateflag == 1) {
        text = QStringLiteral("【新增】单据、");
    } else {
        if (run.updateflag == 2)
            text = settings ? QStringLiteral("【修改】系统设置、")
                            : QStringLiteral("【修改】主单据、");
        if (run.deleteTotal > 0)
            text += QStringLiteral("【删除】明细、");
        if (run.insertTotal > 0)
            text += QStringLiteral("【新增】明细、");
        if (run.editTotal > 0)
            text += settings ? QStringLiteral("【修改】系统设置、编号设置、")
                             : QStringLiteral("【修改】明细、");
    }
    if (text.isEmpty())
        return;
    text.chop(1);
    AppendOperationLog(run.connection, operatorName, text, run.billCode, run.masterKey,
                       run.billflag);
}

} // namespace save
} // namespace arap
