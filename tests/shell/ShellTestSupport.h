#pragma once
#include "platform/sys/SystemClockSetter.h"
#include "tests/support/PythonPeer.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace arap::test {

/// A small Python server started for one test and stopped with it: runs `script` with
/// `arguments`, and reads the port it prints on its first line.
class PythonServer : public PythonPeer {
public:
    PythonServer(const QString& script, const QStringList& arguments)
        : PythonPeer(QStringList{QStringLiteral("-c"), script} + arguments) {}
};

/// Serves the files of a folder over HTTP on 127.0.0.1; stops by itself after a minute.
inline const char* const kHttpServerScript = R"(
import http.server, os, sys, threading
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Quiet)
print(server.server_address[1], flush=True)
threading.Timer(60, server.shutdown).start()
server.serve_forever()
)";

/// Answers SNTP requests on 127.0.0.1 with a clock `offset` seconds ahead; "bad" answers as an
/// unsynchronised server (stratum 0). Stops by itself after a minute.
inline const char* const kSntpServerScript = R"(
import socket, struct, sys, time
offset = float(sys.argv[1]); kind = sys.argv[2]
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(('127.0.0.1', 0))
print(sock.getsockname()[1], flush=True)
sock.settimeout(60)
def stamp(t):
    t += 2208988800
    return struct.pack('!II', int(t), int((t - int(t)) * 2**32))
while True:
    try:
        data, peer = sock.recvfrom(512)
    except socket.timeout:
        break
    now = time.time() + offset
    stratum = 0 if kind == 'bad' else 2
    reply = bytes([0x24, stratum, 4, 0xEC]) + bytes(20) + data[40:48] + stamp(now) + stamp(now)
    sock.sendto(reply, peer)
)";

/// Records the clock moves instead of making them (on the thread that makes them), after
/// running `whileMoving` there when it is set.
class RecordingClockSetter : public SystemClockSetter {
public:
    bool adjustBy(qint64 offsetMs) override {
        if (whileMoving)
            whileMoving();
        moves.append(offsetMs);
        return permitted;
    }
    QList<qint64> moves;
    bool permitted = true;
    std::function<void()> whileMoving;
};

} // namespace arap::test
