#pragma once
#include <functional>

class QPrinter;
class QWidget;

namespace arap {

struct BillPrintJob;
struct PictureExportRequest;
struct PictureExportResult;

/// Registers this area's windows and fills the bill frames' and the bill queries' print seams.
/// Called once by the program's start-up.
void RegisterPrintingWindows();

/// Prints one bill with a print style: the report is prepared and the print committed first,
/// then it is previewed (the operator's setting 打印预览) or sent without a dialog to the
/// template's printer, else the default one. A refusal is shown; a failure is logged and shown
/// as "打印失败！" with its reason, and nothing is output. Returns true when the print was
/// committed. GUI thread.
bool PrintBill(QWidget* owner, const BillPrintJob& job);

/// Runs a print-image export on a worker behind the wait box "正在导出打印图片，请稍候......"
/// (over the main window when `owner` sits in it), with `owner`'s bill list held, and hands the
/// result to `onDone` on the GUI thread while `owner` (never null) is open. Returns at once.
/// GUI thread.
void ExportPrintPictures(QWidget* owner, const PictureExportRequest& request,
                         std::function<void(const PictureExportResult&)> onDone);

/// Sets up the printer of every print without a dialog before the pages go to it (a test sends
/// them to a PDF file this way); unset, they go to the template's printer, else the default one.
void SetDirectPrinterSetup(std::function<void(QPrinter&)> setup);

} // namespace arap
