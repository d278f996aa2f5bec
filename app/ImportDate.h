#pragma once
#include <QString>

namespace arap {

/// The date text of an imported spreadsheet cell. `mode` 0, 2 and 3 give "yyyy-mm-dd", every
/// other mode "yyyy-mm-dd hh:mm:ss". Read as dates are the date forms "2024-1-5", "2024/1/5",
/// "2024.1.5" and "2024年1月5日", each optionally followed by a time "h:mm" or "h:mm:ss" (after
/// a blank or "T"); a time alone; and a decimal number, taken as a spreadsheet serial (days
/// since 1899-12-30, the fraction being the time of day). A moment before 1899-12-31 keeps only
/// its time of day, on 1899-12-30. A text that is no date gives the empty text, or in mode 2
/// today's date (Clock); the empty text always gives the empty text. Callable on any thread.
QString FormatImportDate(int mode, const QString& cellText);

} // namespace arap
