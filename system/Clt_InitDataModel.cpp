#include "system/Clt_InitDataModel.h"

#include "system/Maintenance.h"

namespace arap {

InitDataResult RunInitData(bool baseData, bool businessData, const LoggedOperator& op) {
    QString joined;
    if (baseData)
        joined += RunMaintenance(InitBaseData, op);
    if (businessData)
        joined += RunMaintenance(InitBusinessData, op);
    if (!joined.isEmpty())
        return {joined, false};
    QString text = QStringLiteral("初始化成功！");
    // The emptied tables stay committed whatever follows; what did not follow is said.
    if (const QString keys = RunMaintenance(RefreshKeys, op); keys != RefreshOkText)
        text += QStringLiteral("\r\n") + keys;
    if (const QString compacted = CompactDataFile(); compacted != CompactOkText)
        text += QStringLiteral("\r\n") + compacted;
    return {text, true};
}

} // namespace arap
