/*
 * Opens the record window for a new entry by mapping the requested kind to the caption under which
 * its opener is registered. The result tells whether an opener was found and called, not whether a
 * record was saved. When AddNewWindowStandIn is set, it replaces the whole lookup and its answer
 * is returned unchanged.
 */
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
    case AddNewPlan::Window::Department:
    case AddNewPlan::Window::Dictionary: {
        // A dictionary's entry editor is registered under the dictionary's caption.
        const RecordWindowOpener open = RecordWindowFor(
            request.window == AddNewPlan::Window::Staff     ? QStringLiteral("员工资料")
            : request.window == AddNewPlan::Window::Company ? QStringLiteral("往来单位资料")
            : request.window == AddNewPlan::Window::Goods   ? QStringLiteral("产品资料")
            : request.window == AddNewPlan::Window::Department ? QStringLiteral("部门资料")
                                                               : request.kindName);
        // With no opener registered under the caption, nothing opens and the caller learns it from
        // false.
        if (!open)
            return false;
        RecordOpen record;
        record.presets = {{QStringLiteral("name"), request.presetName}};
        record.takeSaved = request.appendToList;
        open(request.owner, record);
        return true;
    }
    default:
        return false;
    }
}

} // namespace arap
