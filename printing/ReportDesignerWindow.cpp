#include "printing/ReportDesignerWindow.h"

namespace arap {

bool OpenReportDesigner(QWidget*, const BillPrintOutcome&) {
    return false;
}

} // namespace arap
