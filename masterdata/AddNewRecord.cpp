#include "masterdata/AddNewRecord.h"

#include "masterdata/RecordOpen.h"

namespace arap {

bool OpenAddNewWindow(const AddNewRequest& request) {
    if (AddNewWindowStandIn)
        return AddNewWindowStandIn(request);
    switch (request.window) {
    case AddNewPlan::Window::Staff:
    case AddNewPlan::Window::Company:
    case AddNewPlan::Window::Goods:
    case AddNewPlan::Window::Department: {
        const RecordWindowOpener open = RecordWindowFor(
            request.window == AddNewPlan::Window::Staff     ? QStringLiteral("员工资料")
            : request.window == AddNewPlan::Window::Company ? QStringLiteral("往来单位资料")
            : request.window == AddNewPlan::Window::Goods   ? QStringLiteral("产品资料")
                                                            : QStringLiteral("部门资料"));
        if (!open)
            return false;
        RecordOpen record;
        record.presets = {{QStringLiteral("name"), request.presetName}};
        record.takeSaved = request.appendToList;
        open(request.owner, record);
        return true;
    }
    // Each record window joins here when its area builds it:
    // TFrm_AA_BaseEdit1 (Dictionary), each created with
    // request.owner as owner in new-record mode, given the preset name (and for a dictionary entry
    // its table, columns, caption and kind name), shown modally, and told to hand a saved record to
    // request.appendToList.
    default:
        return false;
    }
}

} // namespace arap
