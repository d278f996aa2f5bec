#include "backup/BackupMail.h"

#include "backup/MailMessage.h"
#include "backup/TransferCancel.h"
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace arap {

namespace {

/// What libcurl counts as connecting to a mail server is several waits for the server after
/// the TCP connection: the greeting, EHLO, STARTTLS and its reply, the TLS handshake, EHLO
/// again and the AUTH exchange. Each is bounded by the reply time-out; together they end
/// within this many of them.
constexpr long kConnectionPhaseWaits = 8;

/// The steps of a mail transfer, in their order, as a failure names the one it stopped in.
enum class MailStep { Connect, Tls, Greeting, Hello, StartTls, Login, Send };

QString mailStepText(MailStep step) {
    switch (step) {
    case MailStep::Connect:
        return QStringLiteral("连接邮件服务器");
    case MailStep::Tls:
        return QStringLiteral("建立加密连接");
    case MailStep::Greeting:
        return QStringLiteral("等待服务器问候");
    case MailStep::Hello:
        return QStringLiteral("向服务器问候（EHLO）");
    case MailStep::StartTls:
        return QStringLiteral("启用加密连接（STARTTLS）");
    case MailStep::Login:
        return QStringLiteral("登录邮箱");
    case MailStep::Send:
        return QStringLiteral("发送邮件");
    }
    return QString();
}

/// What the transfer has said and heard so far: the step it is in (they only go forward) and
/// the server's last reply line. Filled from libcurl's protocol trace; the commands' arguments
/// (the login's among them) are never kept.
struct Conversation {
    MailStep step = MailStep::Connect;
    QString lastReply;

    void reach(MailStep next) {
        if (int(next) > int(step))
            step = next;
    }
};

int traceConversation(CURL*, curl_infotype type, char* data, size_t size, void* state) {
    auto& talk = *static_cast<Conversation*>(state);
    const QByteArray text = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray verb =
            text.left(text.indexOf(' ') < 0 ? text.size() : text.indexOf(' ')).toUpper();
        // Sent once the server greeted: a refusal or silence now is the server's answer to it.
        if (verb == "EHLO" || verb == "HELO")
            talk.reach(MailStep::Hello);
        else if (verb == "STARTTLS")
            talk.reach(MailStep::StartTls);
        else if (verb == "AUTH")
            talk.reach(MailStep::Login);
        else if (verb == "MAIL" || verb == "RCPT" || verb == "DATA")
            talk.reach(MailStep::Send);
    } else if (type == CURLINFO_HEADER_IN) {
        // The greeting of a server spoken to in TLS from the first byte ends the handshake.
        talk.reach(MailStep::Greeting);
        const QList<QByteArray> lines = text.split('\n');
        talk.lastReply = QString::fromUtf8(lines.last().trimmed());
    } else if (type == CURLINFO_TEXT && text.startsWith("SSL connection using")) {
        talk.reach(MailStep::Greeting);
    }
    return 0;
}

/// The TCP connection made for libcurl within the connect time-out, so that the time-out of
/// libcurl's connection phase can leave the server the reply time-out for each of its waits.
/// Its socket is registered with the cancel while it is open.
struct Connecting {
    int timeoutMs = 0;
    QString failure;
    Conversation* talk = nullptr;
    bool tlsFirst = false;
    std::shared_ptr<TransferCancel> cancel;
};

curl_socket_t openConnected(void* state, curlsocktype, curl_sockaddr* address) {
    auto& connecting = *static_cast<Connecting*>(state);
    const int fd = ::socket(address->family, address->socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address->protocol);
    if (fd < 0) {
        connecting.failure = QString::fromLocal8Bit(std::strerror(errno));
        return CURL_SOCKET_BAD;
    }
    int error = 0;
    if (::connect(fd, &address->addr, address->addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(connecting.timeoutMs);
            pollfd p{fd, POLLOUT, 0};
            int ready = 0;
            // In short slices, so that a cancel ends the attempt at once.
            do {
                if (connecting.cancel && connecting.cancel->cancelled()) {
                    ::close(fd);
                    return CURL_SOCKET_BAD;
                }
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                ready = ::poll(&p, 1, int(std::clamp<qint64>(left.count(), 0, 50)));
            } while ((ready < 0 && errno == EINTR) ||
                     (ready == 0 && std::chrono::steady_clock::now() < deadline));
            socklen_t size = sizeof error;
            if (ready == 0)
                error = ETIMEDOUT;
            else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(fd);
        connecting.failure =
            error == ETIMEDOUT
                ? QStringLiteral("连接邮件服务器超时（%1毫秒）").arg(connecting.timeoutMs)
            : error == ECONNREFUSED ? QStringLiteral("服务器拒绝连接（该端口没有邮件服务）")
            : error == ENETUNREACH || error == EHOSTUNREACH
                ? QStringLiteral("无法到达服务器（网络不通）")
                : QString::fromLocal8Bit(std::strerror(error));
        return CURL_SOCKET_BAD;
    }
    connecting.failure.clear();
    connecting.talk->reach(connecting.tlsFirst ? MailStep::Tls : MailStep::Greeting);
    if (connecting.cancel)
        connecting.cancel->watch(fd);
    return fd;
}

int closeConnected(void* state, curl_socket_t fd) {
    auto& connecting = *static_cast<Connecting*>(state);
    if (connecting.cancel)
        connecting.cancel->unwatch(fd);
    return ::close(fd);
}

int alreadyConnected(void*, curl_socket_t, curlsocktype) {
    return CURL_SOCKOPT_ALREADY_CONNECTED;
}

/// libcurl's progress call, also made while it waits: a cancelled transfer ends.
int progressOrCancel(void* state, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const TransferCancel*>(state);
    return cancel && cancel->cancelled() ? 1 : 0;
}

/// The sender's source: the message, and the failure that stopped reading it.
struct Source {
    MailMessage* message;
    QString failure;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* target) {
    auto* source = static_cast<Source*>(target);
    try {
        return source->message->read(buffer, size * count);
    } catch (const std::exception& e) {
        source->failure = QString::fromUtf8(e.what());
        return CURL_READFUNC_ABORT;
    }
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

/// Why a transfer that libcurl ended with `code` failed, in the operator's words.
QString mailFailureReason(CURLcode code, const MailSettings& m, const Connecting& connecting) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return connecting.failure.isEmpty() ? QStringLiteral("无法连接服务器") : connecting.failure;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("无法解析服务器地址“%1”").arg(m.host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("服务器在%1秒内没有应答").arg(m.replyTimeoutSeconds);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("邮箱账号或密码不正确");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("服务器不提供加密连接（STARTTLS），密码不能明文发送");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("服务器的证书未通过验证（不受信任或与服务器名称不符）");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("加密连接的握手失败");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("证书文件无法读取");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("连接被服务器断开");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("服务器的应答无法识别");
    case CURLE_UPLOAD_FAILED:
    case CURLE_SEND_FAIL_REWIND:
        return QStringLiteral("服务器没有收下邮件");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("服务器拒绝了请求");
    default:
        return QStringLiteral("通信失败（错误码%1）").arg(int(code));
    }
}

void send(const TransferSettings& settings, MailMessage& message) {
    const MailSettings& m = settings.mail;
    if (m.username.isEmpty())
        throw std::runtime_error("邮箱账号为空，无法登录邮件服务器");
    const QStringList receivers = MailAddresses(m.receivers);
    if (receivers.isEmpty())
        throw std::runtime_error("收件人地址为空");

    net::InitCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("curl_easy_init failed");
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString& r : receivers)
        rcpt.reset(curl_slist_append(rcpt.release(), ('<' + r + '>').toUtf8().constData()));
    // Port 465 speaks TLS from the first byte; every other port must offer STARTTLS.
    const bool tlsFirst = m.port == 465;
    const QByteArray url =
        (tlsFirst ? QStringLiteral("smtps://%1:%2") : QStringLiteral("smtp://%1:%2"))
            .arg(m.host)
            .arg(m.port)
            .toUtf8();
    const QByteArray user = m.username.toUtf8();
    const QByteArray password = m.password.toUtf8();
    const QByteArray from = '<' + user + '>';
    const QByteArray caBundle = settings.caBundle.toLocal8Bit();
    char errorText[CURL_ERROR_SIZE] = {};
    Source source{&message, {}};
    Conversation talk;
    Connecting connecting{m.connectTimeoutMs, {}, &talk, tlsFirst, settings.cancel};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN;AUTH=PLAIN");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &openConnected);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &connecting);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &closeConnected);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &connecting);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &alreadyConnected);
    // The protocol's trace tells the step a failure stopped in and the server's words.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &traceConversation);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &talk);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progressOrCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, settings.cancel.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     kConnectionPhaseWaits * m.replyTimeoutSeconds * 1000L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m.replyTimeoutSeconds));
    // An upload the server stops taking is a wait for the server as well.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m.replyTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &source);

    const CURLcode code = curl_easy_perform(c);
    // Whatever the ended wait says, a cancelled transfer was cancelled.
    ThrowIfCancelled(settings.cancel);
    if (!source.failure.isEmpty())
        throw std::runtime_error(source.failure.toStdString());
    if (code == CURLE_OK)
        return;
    // A server that offers no STARTTLS fails the step that would have used it.
    if (code == CURLE_USE_SSL_FAILED)
        talk.reach(MailStep::StartTls);
    QString text = mailStepText(talk.step) + QStringLiteral("时失败：") +
                   mailFailureReason(code, m, connecting);
    // The server's words when it refused: a reply of 4xx or 5xx.
    if (const int replyCode = talk.lastReply.left(3).toInt(); replyCode >= 400)
        text += QStringLiteral("。服务器应答：“%1”").arg(talk.lastReply);
    text += QStringLiteral("（%1:%2）").arg(m.host).arg(m.port);
    throw std::runtime_error(text.toStdString());
}

} // namespace

QString SendBackupMail(const TransferSettings& settings, const TransferFiles& files, int mode) {
    const auto failure = FailureOf(
        [&] {
            ThrowIfCancelled(settings.cancel);
            MailMessage mail = BackupMailMessage(settings, files, mode);
            send(settings, mail);
        },
        settings.secrets());
    if (!failure)
        return QString();
    // The operator's own doing: said, not logged as a failure.
    if (settings.cancel && settings.cancel->cancelled())
        return TransferCancelledText(CancellableChannel::Mail, mode);
    LogTransferFailure(QStringLiteral("S_10001"), *failure, settings.secrets());
    return QStringLiteral("验证失败！详细信息：") + *failure;
}

} // namespace arap
