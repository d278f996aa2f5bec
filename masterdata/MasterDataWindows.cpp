#include "masterdata/MasterDataWindows.h"

namespace arap {

void RegisterMasterDataWindows() {}

} // namespace arap
