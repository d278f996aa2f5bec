/*
 * Fills one template with the program's version constants and the kernel name and processor
 * architecture that Qt reports.
 */
#include "app/VersionLine.h"

#include "data/Globals.h"

#include <QSysInfo>

namespace arap {

QString VersionLine() {
    QString system = QSysInfo::kernelType();
    if (!system.isEmpty())
        system[0] = system[0].toUpper();
    return QStringLiteral("V%1(Build%2)[A%3-S%4]%5 %6")
        .arg(VersionText())
        .arg(BuildNumber)
        .arg(DataVersion)
        .arg(VersionTagS)
        .arg(system, QSysInfo::currentCpuArchitecture());
}

} // namespace arap
