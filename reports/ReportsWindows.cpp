#include "reports/ReportsWindows.h"

namespace arap {

void RegisterReportsWindows() {}

} // namespace arap
