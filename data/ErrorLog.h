#pragma once
#include <QDate>
#include <QString>

#include <exception>

namespace arap {

/// Appends one line to the day's error log `ErrorLog/yyyy-mm-dd.txt` under the program folder:
/// "[time] [code] [0_second_third] message" and CR LF, UTF-16LE with one byte-order mark at the
/// start of a new file. Safe from any thread (writes are serialised); never throws.
void WriteErrorLog(const QString& code, const QString& message, int second = -1, int third = 0);

/// The message of the error-log line of `failure`: a database failure's own text, without the
/// statement or file it failed on, and any other failure's what(); then, when `statement` is
/// given, "(" + statement + ")" once. Every catch site makes its line's message here: the sites
/// that name the statement they ran pass it, the others log the text alone.
QString ErrorLogMessage(const std::exception& failure, const QString& statement = QString());

/// The statement a database failure came from (db::DbError::statement), for a site that logs
/// the statement it ran and has no text of it at hand; empty for any other failure.
QString FailedStatement(const std::exception& failure);

/// Path of the log file of a day.
QString ErrorLogPath(const QDate& day);

} // namespace arap
