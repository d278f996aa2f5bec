#include "app/ui/WindowRegistry.h"

#include <QHash>
#include <QMutex>

namespace arap {
namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, TabWindowFactory> tabs;
    QHash<QString, CommandRunner> runners;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void RegisterTabWindow(const QString& button, TabWindowFactory factory) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.tabs.insert(button, std::move(factory));
}

void RegisterCommandRunner(const QString& button, CommandRunner runner) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.runners.insert(button, std::move(runner));
}

TabWindowFactory TabWindowFor(const QString& button) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.tabs.value(button);
}

CommandRunner CommandRunnerFor(const QString& button) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.runners.value(button);
}

} // namespace arap
