#include "backup/BackupWindows.h"

namespace arap {

void RegisterBackupWindows() {}

} // namespace arap
