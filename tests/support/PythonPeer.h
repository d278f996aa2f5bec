#pragma once
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace arap::test {

/// A local peer in Python (a mail, FTP, HTTP or time server on 127.0.0.1): runs the interpreter
/// with `arguments` and waits for the port the script prints once it listens; 0 when it never
/// did. Starting an interpreter takes seconds on a machine busy with other builds and tests, so
/// the wait is generous: it guards against a hang, not a slow start. Ended with SIGKILL.
class PythonPeer {
public:
    explicit PythonPeer(const QStringList& arguments) {
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(python, arguments);
        if (!process_.waitForStarted(kStartWaitMs))
            return;
        while (!process_.canReadLine() && process_.waitForReadyRead(kStartWaitMs)) {
        }
        port_ = process_.readLine().trimmed().toInt();
    }
    ~PythonPeer() {
        process_.kill();
        process_.waitForFinished(kStartWaitMs);
    }
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    int port() const { return port_; }

private:
    static constexpr int kStartWaitMs = 60000;
    QProcess process_;
    int port_ = 0;
};

} // namespace arap::test
