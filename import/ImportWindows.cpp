#include "import/ImportWindows.h"

namespace arap {

void RegisterImportWindows() {}

} // namespace arap
