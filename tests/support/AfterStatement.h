#pragma once
// A step of another program at a chosen moment of this one's work: right after one of its
// statements has run.
#include "platform/db/Database.h"

#include <QByteArray>
#include <atomic>
#include <functional>
#include <sqlite3.h>

namespace arap::test {

/// Runs `step` once, the moment a statement whose text begins with `prefix` has run on any
/// connection opened while it lives (inside that connection's step, its locks held), as another
/// program's write lands between two of this program's statements. One at a time.
class AfterStatement {
public:
    AfterStatement(QByteArray prefix, std::function<void()> step)
        : prefix_(std::move(prefix)), step_(std::move(step)) {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
        db::ConnectionDefs::releaseIdle();
    }
    ~AfterStatement() {
        db::ConnectionDefs::releaseIdle();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
        current() = nullptr;
    }
    AfterStatement(const AfterStatement&) = delete;
    AfterStatement& operator=(const AfterStatement&) = delete;
    /// Whether the step has run.
    bool done() const { return done_; }

private:
    static std::atomic<AfterStatement*>& current() {
        static std::atomic<AfterStatement*> c{nullptr};
        return c;
    }
    static int install(sqlite3* db, char**, const void*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &noted, nullptr);
        return SQLITE_OK;
    }
    static int noted(unsigned, void*, void* statement, void*) {
        AfterStatement* self = current();
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (!self || !sql || !QByteArray(sql).startsWith(self->prefix_) ||
            self->done_.exchange(true))
            return 0;
        self->step_();
        return 0;
    }

    QByteArray prefix_;
    std::function<void()> step_;
    std::atomic<bool> done_{false};
};

} // namespace arap::test
