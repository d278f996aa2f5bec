#include "masterdata/MasterDataWindows.h"

#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/RecordOpen.h"

namespace arap {

void RegisterMasterDataWindows() {
    RegisterRecordWindow(CompanyRecordKind().caption, [](QWidget* owner, const RecordOpen& open) {
        TFrm_AA_CompanyEdit1 window(open, owner);
        window.exec();
        return window.savedAny() ? 1 : 0;
    });
}

} // namespace arap
