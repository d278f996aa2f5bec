#pragma once
#include <QString>

namespace arap {

/// The operator's own settings as the window "我的设置" holds them.
struct MyCfgValues {
    int idleMinutes = 0;         ///< aa_staff.idlemin; below 1 no leave lock
    bool printPreview = false;   ///< aa_staff.printpreview
    bool printAfterSave = false; ///< aa_staff.defaultprint
    bool rightMenu = true;       ///< config.ini [Other] createrightmenu
};

/// The key of config.ini [Other] that asks for the file-manager folder action.
inline const QString RightMenuKey = QStringLiteral("createrightmenu");

/// The rule of the minutes box when the focus leaves it (and before every save): a text that
/// reads as a whole number of 0 or more (32-bit) stays as typed ("007" too); anything else
/// (empty, letters, out of range, below 0) becomes "0".
QString CorrectIdleMinutesText(const QString& text);

/// Writes the three personal values (1/0 for the two switches) into the operator's own row of
/// aa_staff, chosen by its key, through CheckedUpdate. Returns the empty text on success,
/// "保存失败！该资料不存在！" when the row is gone, "保存失败！" on a database failure (logged
/// "A_10002"). Worker thread; never throws.
QString SaveStaffSettings(int operatorId, const MyCfgValues& values);

/// The whole save of the window: SaveStaffSettings, then, whatever it answered, the key
/// createrightmenu (1 or 0) and the folder action made or removed to match. Returns what
/// SaveStaffSettings returned. Worker thread.
QString SaveMyCfg(int operatorId, const MyCfgValues& values, const QString& configPath,
                  const QString& executablePath);

} // namespace arap
