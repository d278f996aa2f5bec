#pragma once
#include <QDate>
#include <QString>

namespace arap {

/// Appends one line to the day's error log `ErrorLog/yyyy-mm-dd.txt` under the program folder:
/// "[time] [code] [0_second_third] message" and CR LF, UTF-16LE with one byte-order mark at the
/// start of a new file. Safe from any thread (writes are serialised); never throws.
void WriteErrorLog(const QString& code, const QString& message, int second = -1, int third = 0);

/// Path of the log file of a day.
QString ErrorLogPath(const QDate& day);

} // namespace arap
