#pragma once
// Every statement run on every connection opened while a trace lives.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace arap::test {

/// The statements run, each with its connection and whether it sorted rows, on every connection
/// opened while it lives.
class StatementsTraced {
public:
    struct Run {
        const void* on;
        QString sql;
        bool sorted;
    };
    StatementsTraced() {
        runs().clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
        db::ConnectionDefs::releaseIdle();
    }
    ~StatementsTraced() {
        db::ConnectionDefs::releaseIdle();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
    }
    static std::vector<Run>& runs() {
        static std::vector<Run> noted;
        return noted;
    }
    static QStringList sorted() {
        QStringList texts;
        for (const Run& r : runs())
            if (r.sorted)
                texts << r.sql;
        return texts;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int install(sqlite3* db, char**, const void*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &noted, nullptr);
        return SQLITE_OK;
    }
    static int noted(unsigned, void*, void* statement, void*) {
        auto* st = static_cast<sqlite3_stmt*>(statement);
        std::lock_guard lock(mutex());
        runs().push_back({sqlite3_db_handle(st), QString::fromUtf8(sqlite3_sql(st)),
                          sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 0) > 0});
        return 0;
    }
};

} // namespace arap::test
