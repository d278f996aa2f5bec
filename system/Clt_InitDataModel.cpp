#include "system/Clt_InitDataModel.h"

#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "system/Maintenance.h"

#include <optional>

namespace arap {

InitDataResult RunInitData(bool baseData, bool businessData, const LoggedOperator& op) {
    // Another program logged in on the folder would go on saving into the emptied tables,
    // reusing keys and bill numbers: held alone from the start (as a repair is), the whole run
    // is refused before it has changed anything.
    std::optional<db::DataFolderHold> alone;
    try {
        alone.emplace(db::ConnectionDefs::filePath(PoolDataDef),
                      db::DataFolderHold::Kind::Exclusive);
    } catch (const std::exception& e) {
        return {FailureText(e), false};
    }
    QString joined;
    if (baseData) {
        joined = RunMaintenance(InitBaseData, op);
        // Refused before anything changed (a process that holds the data file): so is the rest.
        if (joined == DataFilesInUseText())
            return {joined, false};
    }
    if (businessData) {
        QString business = RunMaintenance(InitBusinessData, op);
        // Once the base data is emptied, a refusal no longer means that nothing changed.
        if (baseData && joined.isEmpty() && business == DataFilesInUseText())
            business = MaintenanceFailureText(InitBusinessData, business);
        joined += business;
    }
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
