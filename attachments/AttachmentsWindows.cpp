#include "attachments/AttachmentsWindows.h"

namespace arap {

void RegisterAttachmentsWindows() {}

} // namespace arap
