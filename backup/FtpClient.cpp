/*
 * Speaks FTP over one control connection, reading each command's reply before the next command
 * goes out. connect sets up the session in a fixed order, and listings and uploads then run
 * through transfer, which opens a fresh passive data connection for each one. A reply left unread
 * would be taken as the answer to the next command, so failed transfers have to collect theirs
 * too. The name encoding and the data protection flag are kept for later calls.
 */
#include "backup/FtpClient.h"

#include "backup/TransferCancel.h"
#include "platform/sys/FileBytes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace arap {

namespace {

constexpr int kFtpConnectTimeoutMs = 10000;
constexpr int kReadTimeoutMs = 60000;

// A 3xx reply counts as success because it asks for a further command: 331 after USER passes, 421
// or 530 does not.
bool positive(int code) {
    return code >= 100 && code < 400;
}

/// A bound of `bytes` as the operator reads it: "64 KB", "16 MB".
QString byteBound(qint64 bytes) {
    return bytes >= (1 << 20) && bytes % (1 << 20) == 0 ? QStringLiteral("%1 MB").arg(bytes >> 20)
           : bytes >= 1024 && bytes % 1024 == 0         ? QStringLiteral("%1 KB").arg(bytes >> 10)
                                                        : QStringLiteral("%1字节").arg(bytes);
}

/// The port of a PASV reply's "h1,h2,h3,h4,p1,p2": every number a byte, the port not 0;
/// 0 when they are not.
int passivePort(const QRegularExpressionMatch& m) {
    // The address numbers are checked too, though the port comes from the last two:
    // "10,0,0,5,19,137" gives 19 * 256 + 137 = 5001. A number too long for an int fails toInt and
    // also yields 0.
    for (int i = 1; i <= 6; ++i) {
        bool ok = false;
        const int n = m.captured(i).toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return 0;
    }
    return m.captured(5).toInt() * 256 + m.captured(6).toInt();
}

} // namespace

// FtpReplyError is a std::runtime_error, so its handler must stand before the general one, which
// would otherwise take it and lose the wording that marks the server's own reply.
void RunFtpStep(const QString& step, const std::function<void()>& work) {
    try {
        work();
    } catch (const TransferCancelled&) {
        throw;
    } catch (const FtpReplyError& e) {
        throw std::runtime_error(
            (step + QStringLiteral("时失败：服务器应答：“") + QString::fromUtf8(e.what()) + "”")
                .toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(
            (step + QStringLiteral("时失败：") + QString::fromUtf8(e.what())).toStdString());
    }
}

void FtpClient::setCancel(std::shared_ptr<TransferCancel> cancel) {
    cancel_ = std::move(cancel);
    control_.setCancel(cancel_);
}

void FtpClient::connect(const FtpSettings& settings, const QString& caBundle) {
    host_ = settings.host;
    caBundle_ = caBundle;
    ioTimeoutMs_ = kReadTimeoutMs;
    RunFtpStep(QStringLiteral("连接FTP服务器"), [&] {
        control_.connect(settings.host, settings.port, kFtpConnectTimeoutMs, ioTimeoutMs_);
    });
    RunFtpStep(QStringLiteral("等待服务器问候"), [&] {
        const Reply greeting = readReply();
        if (greeting.code != 220)
            throw FtpReplyError(greeting.text.toStdString());
    });
    // TLS comes before USER and PASS so that the password travels encrypted where the server
    // offers it.
    RunFtpStep(QStringLiteral("启用加密连接（AUTH TLS）"), [&] { startTlsIfOffered(); });
    RunFtpStep(QStringLiteral("登录FTP服务器"), [&] {
        const Reply user = require(QStringLiteral("USER ") + settings.username);
        if (user.code == 331)
            require(QStringLiteral("PASS ") + settings.password);
    });
    RunFtpStep(QStringLiteral("设置传输方式"), [&] { require(QStringLiteral("TYPE I")); });
}

void FtpClient::startTlsIfOffered() {
    // Sent with command, not require: a server that does not know FEAT refuses it, which just
    // leaves the feature list empty.
    const Reply feat = command(QStringLiteral("FEAT"));
    features_.clear();
    if (feat.code == 211)
        for (const QString& line : feat.text.split(QStringLiteral("\r\n")))
            if (line.startsWith(' '))
                features_ << line.trimmed();
    const bool offersTls = std::any_of(features_.begin(), features_.end(), [](const QString& f) {
        return f.startsWith(QStringLiteral("AUTH"), Qt::CaseInsensitive) &&
               f.contains(QStringLiteral("TLS"), Qt::CaseInsensitive);
    });
    protectedData_ = false;
    if (offersTls) {
        const Reply auth = command(QStringLiteral("AUTH TLS"));
        if (auth.code != 234)
            throw FtpReplyError(auth.text.toStdString());
        control_.startTls(host_, caBundle_);
        // PBSZ has to come before PROT. PROT P asks for encrypted data connections, and transfer
        // reads the flag to decide whether to start TLS on them.
        require(QStringLiteral("PBSZ 0"));
        protectedData_ = require(QStringLiteral("PROT P")).code == 200;
    }
}

bool FtpClient::supports(const QString& feature) const {
    return std::any_of(features_.begin(), features_.end(), [&](const QString& f) {
        return f.section(' ', 0, 0).compare(feature, Qt::CaseInsensitive) == 0;
    });
}

FtpClient::Reply FtpClient::command(const QString& line) {
    // A line end inside a name would end the command early and make the server read the rest as a
    // second command, putting replies out of step.
    if (line.contains('\r') || line.contains('\n') || line.contains(QChar(0)))
        throw std::runtime_error("名称中含有换行符或空字符，已拒绝");
    control_.write(encodeName(line) + "\r\n");
    return readReply();
}

FtpClient::Reply FtpClient::require(const QString& line) {
    const Reply reply = command(line);
    if (!positive(reply.code))
        throw FtpReplyError(reply.text.toStdString());
    return reply;
}

// Reads one whole reply, of one line or many. "211-Features", " UTF8", "211 End" gives code 211
// and the text "Features", " UTF8", "End" joined by CR LF. Inner lines keep their leading blank,
// by which startTlsIfOffered tells features from the first and last line.
FtpClient::Reply FtpClient::readReply() {
    static const QRegularExpression first(QStringLiteral("^(\\d{3})([ -])(.*)$"));
    // A server that keeps a reply going a line at a time must not hold the transfer forever.
    control_.setDeadline(std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(limits_.replyTimeoutMs));
    // The destructor clears the deadline on exceptions as well; otherwise it would still stand
    // when the control connection is next used.
    struct EndDeadline {
        TlsSocket& socket;
        ~EndDeadline() { socket.setDeadline(std::nullopt); }
    } endDeadline{control_};
    qint64 received = 0;
    const QString tooLong =
        QStringLiteral("服务器的应答超过%1，已停止读取。").arg(byteBound(limits_.maxReplyBytes));
    auto nextLine = [&] {
        // Each line may take just what the lines before it left, so the bound holds for the whole
        // reply.
        QByteArray line = control_.readLine(limits_.maxReplyBytes - received, tooLong);
        received += line.size();
        return line;
    };
    // Only the line's end goes: a reply's text may be empty ("230 "), and its blanks are its own.
    const auto lineOf = [&](QByteArray raw) {
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        return decodeName(raw);
    };
    Reply reply;
    QStringList lines;
    QByteArray raw = nextLine();
    QRegularExpressionMatch m = first.match(lineOf(raw));
    if (!m.hasMatch())
        throw std::runtime_error(raw.isEmpty()
                                     ? "连接被服务器关闭"
                                     : "服务器的应答无法识别：" + raw.trimmed().toStdString());
    reply.code = m.captured(1).toInt();
    lines << m.captured(3);
    if (m.captured(2) == QStringLiteral("-")) {
        // The reply ends at a line with the same code and a blank; "211-more" or "220 text" inside
        // a 211 reply is kept as text.
        const QString end = m.captured(1) + ' ';
        for (;;) {
            if (received >= limits_.maxReplyBytes)
                throw std::runtime_error(tooLong.toStdString());
            raw = nextLine();
            if (raw.isEmpty())
                throw std::runtime_error("连接被服务器关闭");
            const QString line = lineOf(raw);
            if (line.startsWith(end)) {
                lines << line.mid(4);
                break;
            }
            lines << line;
        }
    }
    reply.text = lines.join(QStringLiteral("\r\n"));
    return reply;
}

QByteArray FtpClient::encodeName(const QString& text) const {
    if (utf8_)
        return text.toUtf8();
    // The Qt build may lack this converter; names then go out in the system's 8-bit encoding, and
    // decodeName falls back the same way.
    QStringEncoder encoder("GB18030");
    return encoder.isValid() ? QByteArray(encoder(text)) : text.toLocal8Bit();
}

QString FtpClient::decodeName(const QByteArray& bytes) const {
    if (utf8_)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder("GB18030");
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLocal8Bit(bytes);
}

void FtpClient::transfer(const QString& line, const std::function<void(TlsSocket& data)>& move) {
    // Servers word the 227 reply as they like: with or without the parentheses, blanks after
    // the commas, other words or numbers before it. The address is the first six numbers in a
    // row apart by commas, wherever it stands. A number is only tried from its first digit and
    // never given back, so a reply of one long run of digits costs its length, not its square.
    static const QRegularExpression address(QStringLiteral(
        "(?<!\\d)(\\d++)\\s*+,\\s*+(\\d++)\\s*+,\\s*+(\\d++)\\s*+,\\s*+(\\d++)\\s*+,\\s*+(\\d++)"
        "\\s*+,\\s*+(\\d++)"));
    // The port must be known and connected before the command goes out, since the server uses that
    // connection once it accepts the command.
    const Reply pasv = require(QStringLiteral("PASV"));
    const QRegularExpressionMatch m = address.match(pasv.text);
    if (pasv.code != 227 || !m.hasMatch())
        throw std::runtime_error(
            QStringLiteral("服务器的被动模式应答无法识别：“%1”").arg(pasv.text).toStdString());
    const int port = passivePort(m);
    if (port == 0)
        throw std::runtime_error(
            QStringLiteral("服务器的被动模式应答中的地址无效：“%1”").arg(pasv.text).toStdString());
    TlsSocket data;
    data.setCancel(cancel_);
    // The control connection's host, not the announced address, which NAT may have changed.
    data.connect(host_, port, kFtpConnectTimeoutMs, ioTimeoutMs_);
    data.setDeadline(std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(limits_.transferTimeoutMs));
    // Stays outside the try block: a refused command starts no transfer, so there is no final
    // reply to collect.
    require(line);
    try {
        if (protectedData_)
            data.startTls(host_, caBundle_, &control_);
        move(data);
    } catch (...) {
        data.close();
        // The server answers once the data connection has ended, hence the close first. If this
        // read throws, its error replaces the one from move.
        readReply();
        throw;
    }
    // For an upload the closed connection marks the end of the data, so reading the final reply
    // before closing would leave both sides waiting.
    data.close(true);
    const Reply done = readReply();
    if (!positive(done.code))
        throw FtpReplyError(done.text.toStdString());
}

QStringList FtpClient::listNames() {
    require(QStringLiteral("TYPE A"));
    QByteArray listing;
    transfer(QStringLiteral("NLST"), [&](TlsSocket& data) {
        char chunk[16384];
        while (const qint64 n = data.read(chunk, sizeof chunk)) {
            if (listing.size() + n > limits_.maxListingBytes)
                throw std::runtime_error(QStringLiteral("服务器的文件列表超过%1，已停止读取。")
                                             .arg(byteBound(limits_.maxListingBytes))
                                             .toStdString());
            listing.append(chunk, n);
        }
    });
    // The uploads need the binary type again, or the server could change line ends in the data.
    require(QStringLiteral("TYPE I"));
    QStringList names;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names << decodeName(line);
    }
    return names;
}

// Opening and closing the data connection without writing gives a file of zero bytes, and STOR
// replaces what an existing file held.
void FtpClient::storeEmpty(const QString& name) {
    transfer(QStringLiteral("STOR ") + name, [](TlsSocket&) {});
}

// A read error inside the transfer passes through transfer, which first fetches the final reply,
// and arrives here with its type intact to get the path put before it.
void FtpClient::appendFile(const QString& name, const QString& path) {
    try {
        FileReader file(path);
        transfer(QStringLiteral("APPE ") + name, [&](TlsSocket& data) {
            QByteArray chunk;
            while (!(chunk = file.read(256 * 1024)).isEmpty())
                data.write(chunk);
        });
    } catch (const FileReadError& e) {
        throw std::runtime_error((path + ": " + QString::fromUtf8(e.what())).toStdString());
    }
}

void FtpClient::quit() {
    bool answered = false;
    try {
        answered = command(QStringLiteral("QUIT")).code == 221;
    } catch (const std::exception&) {
        // The connection is closed below whatever the server says.
    }
    control_.close(answered);
}

} // namespace arap
