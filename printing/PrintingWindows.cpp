#include "printing/PrintingWindows.h"

namespace arap {

void RegisterPrintingWindows() {}

} // namespace arap
