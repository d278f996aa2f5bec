/*
 * Keeps two registries keyed by button, one of window factories and one of command runners, which
 * the areas fill and the main window looks up.
 */
#include "app/ui/WindowRegistry.h"

#include "app/NamedRegistry.h"
#include "app/ui/MessageBoxes.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"

namespace arap {
namespace {

// A local static is built on first use, so registering works whatever the order of start-up.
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

CommandRunner AloneOnTheFolder(CommandRunner runner) {
    return [runner = std::move(runner)](QWidget* owner) {
        // The folder is tested at each run, not when the command is registered, so another program
        // started since then is noticed.
        if (db::DataFolderLock::heldByAnotherProgram(db::ConnectionDefs::filePath(PoolDataDef))) {
            ShowMessage(owner, DataFilesInUseText());
            return 0;
        }
        return runner(owner);
    };
}

TabWindowFactory TabWindowFor(const QString& button) {
    return tabs().find(button);
}

CommandRunner CommandRunnerFor(const QString& button) {
    return runners().find(button);
}

} // namespace arap
