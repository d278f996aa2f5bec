#include "masterdata/AddNewRecord.h"

#include "masterdata/RecordOpen.h"

namespace arap {

bool OpenAddNewWindow(const AddNewRequest& request) {
    if (AddNewWindowStandIn)
        return AddNewWindowStandIn(request);
    switch (request.window) {
    case AddNewPlan::Window::Company: {
        const RecordWindowOpener open = RecordWindowFor(QStringLiteral("往来单位资料"));
        if (!open)
            return false;
        RecordOpen record;
        record.presets = {{QStringLiteral("name"), request.presetName}};
        record.takeSaved = request.appendToList;
        open(request.owner, record);
        return true;
    }
    // Each record window joins here when its area builds it: TFrm_AA_StaffEdit1 (Staff),
    // TFrm_AA_GoodsEdit1 (Goods), TFrm_Clt_DepartmentEdit1
    // (Department) and TFrm_AA_BaseEdit1 (Dictionary), each created with request.owner as
    // owner in new-record mode, given the preset name (and for a dictionary entry its table,
    // columns, caption and kind name), shown modally, and told to hand a saved record to
    // request.appendToList.
    default:
        return false;
    }
}

} // namespace arap
