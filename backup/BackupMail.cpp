#include "backup/BackupMail.h"

#include "backup/MailMessage.h"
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

/// The TCP connection made for libcurl within the connect time-out, so that the time-out of
/// libcurl's connection phase can leave the server the reply time-out for each of its waits.
struct Connecting {
    int timeoutMs = 0;
    QString failure;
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
            do {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                ready = ::poll(&p, 1, int(std::max<qint64>(left.count(), 0)));
            } while (ready < 0 && errno == EINTR);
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
                : QString::fromLocal8Bit(std::strerror(error));
        return CURL_SOCKET_BAD;
    }
    connecting.failure.clear();
    return fd;
}

int alreadyConnected(void*, curl_socket_t, curlsocktype) {
    return CURL_SOCKOPT_ALREADY_CONNECTED;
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
    const QByteArray url =
        (m.port == 465 ? QStringLiteral("smtps://%1:%2") : QStringLiteral("smtp://%1:%2"))
            .arg(m.host)
            .arg(m.port)
            .toUtf8();
    const QByteArray user = m.username.toUtf8();
    const QByteArray password = m.password.toUtf8();
    const QByteArray from = '<' + user + '>';
    const QByteArray caBundle = settings.caBundle.toLocal8Bit();
    char errorText[CURL_ERROR_SIZE] = {};
    Source source{&message, {}};
    Connecting connecting{m.connectTimeoutMs, {}};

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
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &alreadyConnected);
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
    if (!source.failure.isEmpty())
        throw std::runtime_error(source.failure.toStdString());
    if (code == CURLE_COULDNT_CONNECT && !connecting.failure.isEmpty())
        throw std::runtime_error(QStringLiteral("%1:%2 %3")
                                     .arg(m.host)
                                     .arg(m.port)
                                     .arg(connecting.failure)
                                     .toStdString());
    if (code != CURLE_OK)
        throw std::runtime_error(*errorText ? errorText : curl_easy_strerror(code));
}

} // namespace

QString SendBackupMail(const TransferSettings& settings, const TransferFiles& files, int mode) {
    const auto failure = FailureOf(
        [&] {
            MailMessage mail = BackupMailMessage(settings, files, mode);
            send(settings, mail);
        },
        settings.secrets());
    if (!failure)
        return QString();
    LogTransferFailure(QStringLiteral("S_10001"), *failure, settings.secrets());
    return QStringLiteral("验证失败！详细信息：") + *failure;
}

} // namespace arap
