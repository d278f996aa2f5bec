/*
 * Keeps one session record for the whole process, built on first use: readers and editors share
 * it, while a snapshot is a separate copy.
 */
#include "app/SessionState.h"

namespace arap {

namespace {
SessionState& live() {
    static SessionState state;
    return state;
}
} // namespace

bool LoggedOperator::isAdministrator() const {
    return OperatorRole.contains(QStringLiteral("管理员权限"));
}

const SessionState& Session() {
    return live();
}

SessionState& EditSession() {
    return live();
}

SessionState SessionSnapshot() {
    return live();
}

void ResetSession() {
    live() = SessionState{};
}

} // namespace arap
