#include "masterdata/AddNewRecord.h"

namespace arap {

bool OpenAddNewWindow(const AddNewRequest& request) {
    if (AddNewWindowStandIn)
        return AddNewWindowStandIn(request);
    switch (request.window) {
    // Each record window joins here when its area builds it: TFrm_AA_StaffEdit1 (Staff),
    // TFrm_AA_CompanyEdit1 (Company), TFrm_AA_GoodsEdit1 (Goods), TFrm_Clt_DepartmentEdit1
    // (Department) and TFrm_AA_BaseEdit1 (Dictionary), each created with request.owner as
    // owner in new-record mode, given the preset name (and for a dictionary entry its table,
    // columns, caption and kind name), shown modally, and told to hand a saved record to
    // request.appendToList.
    default:
        return false;
    }
}

} // namespace arap
