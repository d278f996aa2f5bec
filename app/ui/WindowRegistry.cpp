#include "app/ui/WindowRegistry.h"

#include "app/NamedRegistry.h"

namespace arap {
namespace {

NamedRegistry<TabWindowFactory>& tabs() {
    static NamedRegistry<TabWindowFactory> registry;
    return registry;
}

NamedRegistry<CommandRunner>& runners() {
    static NamedRegistry<CommandRunner> registry;
    return registry;
}

} // namespace

void RegisterTabWindow(const QString& button, TabWindowFactory factory) {
    tabs().add(button, std::move(factory));
}

void RegisterCommandRunner(const QString& button, CommandRunner runner) {
    runners().add(button, std::move(runner));
}

TabWindowFactory TabWindowFor(const QString& button) {
    return tabs().find(button);
}

CommandRunner CommandRunnerFor(const QString& button) {
    return runners().find(button);
}

} // namespace arap
