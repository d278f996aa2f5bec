#pragma once

class QWidget;

namespace arap {

struct BillPrintJob;

/// Registers this area's windows and fills the bill frames' print seam. Called once by the
/// program's start-up.
void RegisterPrintingWindows();

/// Prints one bill with a print style: the report is prepared and the print committed first,
/// then it is previewed (the operator's setting 打印预览) or sent without a dialog to the
/// template's printer, else the default one. A refusal is shown; a failure is logged and shown
/// as "打印失败！" with its reason, and nothing is output. Returns true when the print was
/// committed. GUI thread.
bool PrintBill(QWidget* owner, const BillPrintJob& job);

} // namespace arap
