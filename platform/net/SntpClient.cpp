/*
 * Measures how far a time server's clock is from the local one with a single UDP exchange. The
 * query resolves the host, sends a 48-byte packet stamped with the local send time, then waits
 * until one deadline for a reply echoing that stamp. Timestamps stay in 64-bit NTP form on the
 * wire and for matching, and become milliseconds only for the final subtraction. Two guards
 * release the socket and the address list on every return.
 */
#include "platform/net/SntpClient.h"

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace arap::net {

namespace {

// Seconds from 1900-01-01 (NTP era 0) to 1970-01-01.
constexpr quint64 kNtpToUnixSeconds = 2208988800ULL;

quint64 nowNtp() {
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    const quint64 ns = quint64(duration_cast<nanoseconds>(since).count());
    const quint64 seconds = ns / 1000000000ULL + kNtpToUnixSeconds;
    // The remainder is below 2^30, so the shift by 32 still fits 64 bits; half a second, 500000000
    // ns, becomes 2^31.
    const quint64 fraction = ((ns % 1000000000ULL) << 32) / 1000000000ULL;
    return (seconds << 32) | fraction;
}

// NTP timestamp to milliseconds since 1970 (signed, for differences).
qint64 ntpToMs(quint64 stamp) {
    const qint64 seconds = qint64(stamp >> 32) - qint64(kNtpToUnixSeconds);
    const qint64 fractionMs = qint64(((stamp & 0xFFFFFFFFULL) * 1000ULL) >> 32);
    return seconds * 1000 + fractionMs;
}

// Network order, highest byte first, whatever the byte order of the machine.
quint64 readStamp(const unsigned char* p) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

void writeStamp(unsigned char* p, quint64 v) {
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v & 0xFF);
        v >>= 8;
    }
}

// A descriptor of -1 means none was opened, so a failed socket() closes nothing.
struct SocketGuard {
    int fd = -1;
    ~SocketGuard() {
        if (fd >= 0)
            ::close(fd);
    }
};

struct AddressGuard {
    addrinfo* list = nullptr;
    ~AddressGuard() {
        if (list)
            freeaddrinfo(list);
    }
};

} // namespace

SntpAnswer QuerySntpServer(const QString& host, quint16 port, int timeoutMs) {
    SntpAnswer answer;
    using clock = std::chrono::steady_clock;
    // Taken from the steady clock, so setting the system time during the wait neither shortens nor
    // extends it.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    AddressGuard addresses;
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray portText = QByteArray::number(port);
    const int rc =
        getaddrinfo(hostBytes.constData(), portText.constData(), &hints, &addresses.list);
    if (rc != 0 || !addresses.list) {
        answer.error = QString::fromUtf8(gai_strerror(rc));
        return answer;
    }

    SocketGuard sock;
    // Connecting a UDP socket sends nothing; it fixes the peer, so that plain send and recv work
    // and datagrams from other addresses are not delivered.
    sock.fd = ::socket(addresses.list->ai_family, SOCK_DGRAM, 0);
    if (sock.fd < 0 ||
        ::connect(sock.fd, addresses.list->ai_addr, addresses.list->ai_addrlen) != 0) {
        answer.error = QString::fromUtf8(std::strerror(errno));
        return answer;
    }

    unsigned char request[48] = {};
    request[0] = 0x23; // leap 0, version 4, mode 3 (client)
    const quint64 t1 = nowNtp();
    writeStamp(request + 40, t1);
    if (::send(sock.fd, request, sizeof request, 0) != ssize_t(sizeof request)) {
        answer.error = QString::fromUtf8(std::strerror(errno));
        return answer;
    }

    for (;;) {
        // Recomputed on each pass, so interrupted polls and skipped packets use up the same
        // allowance instead of restarting it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) {
            answer.error = QStringLiteral("time-out");
            return answer;
        }
        pollfd pfd{sock.fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            answer.error = QStringLiteral("time-out");
            return answer;
        }
        unsigned char reply[128];
        const ssize_t got = ::recv(sock.fd, reply, sizeof reply, 0);
        // Read straight after recv, before any checking, so that parsing does not count as travel
        // time.
        const quint64 t4 = nowNtp();
        if (got < 0) {
            answer.error = QString::fromUtf8(std::strerror(errno));
            return answer;
        }
        if (got < 48)
            continue;
        const int leap = reply[0] >> 6;
        const int version = (reply[0] >> 3) & 0x7;
        const int mode = reply[0] & 0x7;
        const int stratum = reply[1];
        if (readStamp(reply + 24) != t1)
            continue; // not the answer to this request
        const quint64 t2 = readStamp(reply + 32);
        const quint64 t3 = readStamp(reply + 40);
        // A reply that matches the request but fails here ends the query; only short or unmatched
        // packets are passed over.
        if (mode != 4 || version < 3 || leap == 3 || stratum < 1 || stratum > 15 || t3 == 0) {
            answer.error = QStringLiteral("invalid server reply");
            return answer;
        }
        // Averaging both directions cancels equal travel times: with t1 = 1000, t2 = t3 = 1600 and
        // t4 = 1100 ms, (600 + 500) / 2 gives 550.
        answer.offsetMs = ((ntpToMs(t2) - ntpToMs(t1)) + (ntpToMs(t3) - ntpToMs(t4))) / 2;
        answer.ok = true;
        return answer;
    }
}

} // namespace arap::net
