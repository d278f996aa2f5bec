#pragma once
#include "system/LogListWindow.h"

namespace arap {

/// The window "备份日志": the backup log by date, deletable together with its archives.
class TFrm_Clt_BakLog : public LogListWindow {
    Q_OBJECT
public:
    explicit TFrm_Clt_BakLog(QWidget* owner) : LogListWindow(BakLogListKind(), owner) {}
};

} // namespace arap
