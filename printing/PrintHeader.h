#pragma once
#include <QString>

namespace arap {

struct ReportTemplate;

/// The header a bill prints: the company name, then the print style's custom header.
struct PrintHeader {
    QString companyName;
    QString customHeader;
};

/// Carries the header into a loaded template: the memos "Title1" to "Title4" get the company
/// name in front of their text (an empty one the whole header) and are made visible; a template
/// with none of the header memos ("Title", "Title1" to "Title4", "Memo9999") and not exactly one
/// master band at least 1 unit high gets a bold 16-point centred header memo in its report
/// title, else page header, else master, else page footer band of some height, else in a new
/// page header band. Changes `report` only; a second call adds once more.
void ApplyPrintHeader(const PrintHeader& header, ReportTemplate& report);

} // namespace arap
