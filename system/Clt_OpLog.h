#pragma once
#include "system/Clt_OpLogModel.h"
#include "system/LogListWindow.h"

namespace arap {

/// The window "操作日志": the operation log of one bill, which family `LogFlag` names.
class TFrm_Clt_OpLog : public LogListWindow {
    Q_OBJECT
public:
    TFrm_Clt_OpLog(qint64 BillId, int LogFlag, QWidget* owner)
        : LogListWindow(OpLogListKind(BillId, LogFlag), owner) {}
};

/// Shows the operation log of one bill modally over `owner`; the entry of the query windows
/// and bill frames for "操作日志". GUI thread.
void OpenOperationLog(QWidget* owner, qint64 billId, int logFlag);

} // namespace arap
