#include "backup/NetdiskToken.h"

#include "backup/JsonMembers.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "platform/sys/Clock.h"

#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace arap {

namespace {

const QString kFailed = QStringLiteral("获取Token失败！详细信息：");

QString member(const QHash<QString, QString>& members, const QString& key) {
    const auto it = members.constFind(key);
    if (it == members.constEnd())
        throw std::runtime_error(QStringLiteral("the answer has no \"%1\"").arg(key).toStdString());
    return *it;
}

int tokenNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!digits.match(text).hasMatch() || !ok)
        throw std::runtime_error(
            QStringLiteral("\"expires_in\" is not a whole number: %1").arg(text).toStdString());
    return value;
}

/// Writes the token's four keys in one turn of the file: a reader, or a program killed meanwhile,
/// never sees a new access token beside the old refresh token.
void writeToken(const QString& programFolder, const NetdiskToken& token) {
    const QString section = QStringLiteral("Baidu_NetDisk_Cfg");
    IniFile ini(programFolder + "/config.ini");
    if (!ini.writeStrings(
            {{section, QStringLiteral("B_N_access_token"), SecretStore::protect(token.accessToken)},
             {section, QStringLiteral("B_N_refresh_token"),
              SecretStore::protect(token.refreshToken)},
             {section, QStringLiteral("B_N_expires_in"), QString::number(token.expiresIn)},
             {section, QStringLiteral("B_N_date_token"), token.dateToken}}))
        throw std::runtime_error(ini.writeFailure().toStdString());
}

QString tokenUrl(const TransferSettings& settings, int grant, const NetdiskToken& token) {
    const NetdiskSettings& n = settings.netdisk;
    QString url = n.oauthAddress + "/oauth/2.0/token?";
    if (grant == 0)
        url += "grant_type=authorization_code&code=" + QueryValue(n.code);
    else
        url += "grant_type=refresh_token&refresh_token=" + QueryValue(token.refreshToken);
    url += "&client_id=" + QueryValue(n.appKey) + "&client_secret=" + QueryValue(n.secretKey);
    if (grant == 0)
        url += "&redirect_uri=oob";
    return url;
}

} // namespace

net::HttpRequest NetdiskRequest(const TransferSettings& settings, const QString& url) {
    net::HttpRequest request;
    request.url = url;
    request.headers = {
        {"Accept", "application/json;"}, {"Accept-Charset", "UTF-8"}, {"Accept-Language", "zh-CN"}};
    request.userAgent = QStringLiteral("arap-backup/") + settings.versionText;
    request.connectTimeoutMs = 5000;
    request.responseTimeoutMs = 30000;
    request.followRedirects = false;
    request.caBundle = settings.caBundle;
    return request;
}

QString QueryValue(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QUrl NetdiskAuthorizePage(const NetdiskSettings& settings) {
    // Written as text: a query builder drops the "=" of an empty value, and the host expects
    // "client_id=" and "device_id=" even then. Each value goes in encoded whole, so a "+" in
    // it is not read as a blank.
    QUrl page(settings.oauthAddress + QStringLiteral("/oauth/2.0/authorize"));
    page.setQuery(QStringLiteral("response_type=code&client_id=") + QueryValue(settings.appKey) +
                      QStringLiteral("&redirect_uri=oob&scope=basic,netdisk&device_id=") +
                      QueryValue(settings.appId),
                  QUrl::StrictMode);
    return page;
}

QString HttpGetText(const TransferSettings& settings, const QString& url, QString* failure) {
    const net::HttpResult result = net::HttpGet(NetdiskRequest(settings, url));
    if (!result.ok) {
        LogTransferFailure(QStringLiteral("S_10002"), result.error, settings.secrets());
        if (failure)
            *failure = HideSecrets(result.error, settings.secrets());
        return QString();
    }
    return QString::fromUtf8(result.body);
}

QString GetNetdiskToken(const TransferSettings& settings, int grant, NetdiskToken* token) {
    const QString url = tokenUrl(settings, grant, *token);
    try {
        QString failure;
        const QString answer = HttpGetText(settings, url, &failure);
        // No answer at all: the operator learns why (no connection, no answer in time).
        if (!failure.isEmpty())
            return kFailed + failure;
        const auto members = ReadJsonMembers(answer.toUtf8());
        if (!members)
            return kFailed + answer;
        if (!members->contains(QStringLiteral("access_token"))) {
            if (!members->contains(QStringLiteral("error")))
                return kFailed + answer;
            return kFailed + member(*members, QStringLiteral("error")) + '[' +
                   member(*members, QStringLiteral("error_description")) + ']';
        }
        NetdiskToken fresh;
        fresh.accessToken = member(*members, QStringLiteral("access_token"));
        if (fresh.accessToken.isEmpty())
            return QStringLiteral("获取Token失败！Token为空！");
        fresh.refreshToken = member(*members, QStringLiteral("refresh_token"));
        fresh.expiresIn = tokenNumber(member(*members, QStringLiteral("expires_in")));
        fresh.dateToken = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Stored before it is handed back: a token the file does not hold is never used.
        writeToken(settings.programFolder, fresh);
        *token = fresh;
        return QString();
    } catch (const std::exception& e) {
        QStringList secrets = settings.secrets();
        secrets << token->accessToken << token->refreshToken;
        const QString message = HideSecrets(QString::fromUtf8(e.what()), secrets);
        LogTransferFailure(QStringLiteral("S_10003"), message, secrets);
        return kFailed + message;
    }
}

} // namespace arap
