#pragma once
// Local peers for the transfer tests: Python servers on 127.0.0.1 started by the test.
#include "backup/TransferSettings.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/PythonPeer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arap::test {

/// Folder of the peers' scripts and the test certificates.
inline QString PeersFolder() {
    return QStringLiteral(ARAP_TEST_DATA_DIR "/peers");
}

/// One Python peer: runs `script` of the peers folder with `arguments` and waits for the port
/// it prints once it listens. The Debian interpreter is used, whose packages hold the servers.
class PeerProcess : public PythonPeer {
public:
    PeerProcess(const QString& script, const QStringList& arguments)
        : PythonPeer(QStringList{PeersFolder() + '/' + script} + arguments) {}
};

/// A mail or FTP server that takes every connection and never sends a byte (silent_server.py),
/// and tells when it has taken one: a transfer then waits on it.
class SilentPeer {
public:
    SilentPeer() : process_("silent_server.py", {notes_.path() + QStringLiteral("/accepted")}) {}
    int port() const { return process_.port(); }
    bool tookConnection() const {
        return QFileInfo::exists(notes_.path() + QStringLiteral("/accepted"));
    }

private:
    QTemporaryDir notes_;
    PeerProcess process_;
};

/// Writes `size` bytes that differ from block to block into `path`.
inline void WriteTestFile(const QString& path, qint64 size, quint32 seed = 7) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QRandomGenerator random(seed);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size;) {
        random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        const qint64 n = std::min<qint64>(chunk.size(), size - written);
        ASSERT_EQ(f.write(chunk.constData(), n), n);
        written += n;
    }
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The JSON objects of a file of one object per line.
inline QList<QJsonObject> ReadJsonLines(const QString& path) {
    QList<QJsonObject> out;
    for (const QByteArray& line : ReadAll(path).split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

/// Transfer settings of a test's program folder (company, version, the test CA).
inline TransferSettings TestTransferSettings(const QString& programFolder) {
    TransferSettings s;
    s.programFolder = programFolder;
    s.companyName = QStringLiteral("禾朗测试");
    s.versionText = QStringLiteral("27.1");
    s.caBundle = PeersFolder() + "/test-ca.pem";
    return s;
}

/// The verification file of a channel written at the default test moment: the company's
/// greeting, "这是一份来自禾朗软件数据备份测试，备份数据将上传到您的" + `target` + "上。",
/// the matching warning line and the time.
inline QByteArray VerificationFileText(const QString& target) {
    return (QStringLiteral(
                "禾朗测试，您好：\r\n这是一份来自禾朗软件数据备份测试，备份数据将上传到您的") +
            target +
            QStringLiteral("上。\r\n请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的") +
            target + QStringLiteral("上！\r\n2026-12-16 10:00:00\r\n"))
        .toUtf8();
}

/// A test of a transfer: a factory program folder and transfer settings pointing at it.
class TransferTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        s_ = TestTransferSettings(folder());
    }
    /// Writes a test file of `size` bytes into the program folder and returns its path.
    QString archive(const QString& name, qint64 size, quint32 seed = 7) {
        const QString p = path(name);
        WriteTestFile(p, size, seed);
        return p;
    }

    TransferSettings s_;
};

/// Today's error-log lines of one catch-site code.
inline QStringList LogLinesOf(const QString& code) {
    return ErrorLogLines().filter('[' + code + "] [0_-1_-1] ");
}

} // namespace arap::test
