/*
 * Takes the time server from config.ini, asks it for the clock offset and passes that to the
 * setter, reporting the outcome as text to show.
 */
#include "shell/TimeRefresh.h"

#include "data/Globals.h"
#include "platform/ini/IniFile.h"
#include "platform/net/SntpClient.h"
#include "platform/sys/SystemClockSetter.h"

namespace arap {

TimeServerAddress ConfiguredTimeServer() {
    const IniFile ini(ProgramFolder + QStringLiteral("/config.ini"));
    const QString text =
        ini.readString(QStringLiteral("Other"), QStringLiteral("timeserver")).trimmed();
    TimeServerAddress address{QStringLiteral("ntp.ntsc.ac.cn"), 123};
    if (text.isEmpty())
        return address;
    // Split at the last colon: "a.cn:1123" gives host "a.cn" and port 1123. When the port is not a
    // number from 1 to 65535, as in "a.cn:0", the whole text becomes the host and port 123 stays.
    const int colon = text.lastIndexOf(':');
    bool ok = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&ok) : 0;
    if (colon > 0 && ok && port > 0 && port < 65536) {
        address.host = text.left(colon);
        address.port = quint16(port);
    } else {
        address.host = text;
    }
    return address;
}

QString SyncClockFromTimeServer(const TimeServerAddress& server, SystemClockSetter& setter,
                                int timeoutMs) {
    const QString failed = QStringLiteral("刷新失败！");
    try {
        const net::SntpAnswer answer = net::QuerySntpServer(server.host, server.port, timeoutMs);
        if (!answer.ok)
            return failed;
        return setter.adjustBy(answer.offsetMs) ? QStringLiteral("刷新成功！") : failed;
    } catch (...) {
        // An exception from the query or the setter ends as the failure text too.
        return failed;
    }
}

} // namespace arap
