#pragma once
// Writes a data file as an SQLite tool does, for tests of what other programs' writes leave.
#include "platform/db/Database.h"

#include <QString>
#include <sqlite3.h>

namespace arap::test {

/// Runs the statements `sql` on `file` through a handle of their own, without the program's
/// functions or settings, as any SQLite tool does. Returns the tool's error, empty when every
/// statement succeeded.
inline QString RunAsOutsideTool(const QString& file, const QString& sql) {
    sqlite3* bare = db::OpenBareHandle(file);
    char* error = nullptr;
    const int rc = sqlite3_exec(bare, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString text =
        rc == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    sqlite3_close_v2(bare);
    return text;
}

} // namespace arap::test
