#include "backup/BackupMail.h"

#include "backup/MailMessage.h"
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace arap {

namespace {

constexpr long kMailConnectTimeoutMs = 5000;
constexpr long kReplyTimeoutSeconds = 300;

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
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kMailConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &source);

    const CURLcode code = curl_easy_perform(c);
    if (!source.failure.isEmpty())
        throw std::runtime_error(source.failure.toStdString());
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
