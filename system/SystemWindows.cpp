#include "system/SystemWindows.h"

namespace arap {

void RegisterSystemWindows() {}

} // namespace arap
