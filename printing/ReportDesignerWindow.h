#pragma once

class QWidget;

namespace arap {

struct BillPrintOutcome;

/// Opens the template designer on a style's template as it is stored (`loaded` comes from a
/// design run of the bill print: the style, its template path and file, empty data sets).
/// Modal; returns true when the operator saved the template over its file.
bool OpenReportDesigner(QWidget* owner, const BillPrintOutcome& loaded);

} // namespace arap
