#pragma once
#include <QString>

namespace arap {

class SystemClockSetter;

/// Where the internet time server is: config.ini [Other] timeserver, "host" or "host:port"
/// (port 123 when not given).
struct TimeServerAddress {
    QString host;
    quint16 port = 123;
};

/// The configured time server; "ntp.ntsc.ac.cn" on port 123 when config.ini names none.
TimeServerAddress ConfiguredTimeServer();

/// Asks the time server for the time and moves the computer's clock through `setter`.
/// Returns "刷新成功！" when the clock was moved, otherwise "刷新失败！" (no answer within
/// `timeoutMs`, an invalid answer, or a change the system does not permit). Never throws.
/// Worker threads only: it blocks until the answer or the time-out.
QString SyncClockFromTimeServer(const TimeServerAddress& server, SystemClockSetter& setter,
                                int timeoutMs = 10000);

} // namespace arap
