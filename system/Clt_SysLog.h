#pragma once
#include "system/LogListWindow.h"

namespace arap {

/// The window "系统日志": the whole operation log for administrators, as a tab.
class TFrm_Clt_SysLog : public LogListWindow {
    Q_OBJECT
public:
    explicit TFrm_Clt_SysLog(QWidget* owner) : LogListWindow(SysLogListKind(), owner) {}
};

} // namespace arap
