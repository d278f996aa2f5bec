#include "data/SessionState.h"

#include "data/Worker.h"

#include <QCoreApplication>

namespace arap {

namespace {
SessionState& live() {
    // Debug builds stop a worker that reaches for the live state; without an application object
    // (benchmarks) there is only one thread.
    Q_ASSERT_X(!QCoreApplication::instance() || IsMainThread(), "Session",
               "the session state is the GUI thread's: hand a worker a snapshot");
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
