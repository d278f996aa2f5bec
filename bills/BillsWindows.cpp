#include "bills/BillsWindows.h"

namespace arap {

void RegisterBillsWindows() {}

} // namespace arap
