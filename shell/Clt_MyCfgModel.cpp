#include "shell/Clt_MyCfgModel.h"

#include "data/CheckedUpdate.h"
#include "shell/FolderMenuEntry.h"
#include "shell/OtherSettings.h"

namespace arap {

QString CorrectIdleMinutesText(const QString& text) {
    bool ok = false;
    const int minutes = text.toInt(&ok);
    return ok && minutes >= 0 ? text : QStringLiteral("0");
}

QString SaveStaffSettings(int operatorId, const MyCfgValues& values) {
    CheckedUpdateArgs args;
    args.table = QStringLiteral("aa_staff");
    args.setList = QStringLiteral("idlemin=?,printpreview=?,defaultprint=?");
    args.setValues = {values.idleMinutes, values.printPreview ? 1 : 0,
                      values.printAfterSave ? 1 : 0};
    // The operator's own row by its key; no other row can collide with these values.
    args.existCondition = QStringLiteral("staffid=?");
    args.existValues = {operatorId};
    args.duplicateCondition = QStringLiteral("1=0");
    args.updateCondition = QStringLiteral("staffid=?");
    args.updateValues = {operatorId};
    args.countColumn = QStringLiteral("staffid");
    return CheckedUpdate(args);
}

QString SaveMyCfg(int operatorId, const MyCfgValues& values, const QString& configPath,
                  const QString& executablePath) {
    const QString result = SaveStaffSettings(operatorId, values);
    try {
        const int setting = values.rightMenu ? 1 : 0;
        if (WriteOtherSwitch(configPath, RightMenuKey, values.rightMenu))
            SyncFolderMenuEntry(setting, executablePath);
    } catch (...) {
        // The key and the folder action are a convenience: their failure leaves the database
        // answer alone.
    }
    return result;
}

} // namespace arap
