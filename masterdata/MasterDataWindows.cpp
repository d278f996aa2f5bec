#include "masterdata/MasterDataWindows.h"

#include "app/ui/WindowRegistry.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/MasterListWindow.h"

namespace arap {

void RegisterMasterDataWindows() {
    RegisterTabWindow(QStringLiteral("B_B_CustomerList"),
                      [](QWidget* owner) { return OpenMasterList(CompanyListKind(), owner); });
}

} // namespace arap
