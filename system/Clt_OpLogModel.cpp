#include "system/Clt_OpLogModel.h"

namespace arap {

LogListKind OpLogListKind(qint64 BillId, int LogFlag) {
    LogListKind kind;
    kind.caption = QStringLiteral("操作日志");
    kind.table = QStringLiteral("xt_log");
    kind.keyColumn = QStringLiteral("logid");
    kind.order = QStringLiteral("logid asc");
    kind.columns = OperationLogColumns();
    kind.filter = QStringLiteral("billid=? and logflag=?");
    kind.filterParams = {BillId, LogFlag};
    kind.dateTree = false;
    kind.paged = false;
    kind.size = QSize();
    kind.minimumSize = QSize(835, 500);
    kind.exportButton = true;
    kind.commandBarSides = std::pair{4, 6};
    // Loaded once per showing and exported whole through its button.
    kind.rowCheckBoxes = false;
    kind.gridMenu = false;
    return kind;
}

} // namespace arap
