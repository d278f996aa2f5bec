#include "shell/OtherSettings.h"

#include "platform/ini/IniFile.h"

namespace arap {

namespace {
const QString kOther = QStringLiteral("Other");
}

bool ReadOtherSwitch(const QString& configPath, const QString& key) {
    return IniFile(configPath).readInteger(kOther, key, 1) != 0;
}

bool WriteOtherSwitch(const QString& configPath, const QString& key, bool on) {
    IniFile ini(configPath);
    return ini.writeInteger(kOther, key, on ? 1 : 0);
}

} // namespace arap
