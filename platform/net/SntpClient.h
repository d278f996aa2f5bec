#pragma once
#include <QString>

namespace arap::net {

/// The answer of a time server.
struct SntpAnswer {
    bool ok = false;
    /// How far the server's clock is ahead of this computer's, in milliseconds.
    qint64 offsetMs = 0;
    QString error;
};

/// Asks an SNTP (version 4) server over UDP for its time and computes the offset of the local
/// clock from the four timestamps. Answers that are not a server reply to this very request
/// (mode, version, stratum, leap indicator "unsynchronised", echoed originate time) are refused.
/// Blocks the calling thread for at most `timeoutMs`. Never throws.
SntpAnswer QuerySntpServer(const QString& host, quint16 port, int timeoutMs);

} // namespace arap::net
