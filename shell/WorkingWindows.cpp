#include "shell/MainCommands.h"

namespace arap {

void RegisterWorkingWindows() {
    static bool done = false;
    if (done)
        return;
    done = true;
}

} // namespace arap
