#include "shell/VersionCheck.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace arap {

namespace {

// A member's text: a string's characters, a number's digits; anything else has none.
bool memberText(const QJsonObject& object, const QString& name, QString* out) {
    const QJsonValue value = object.value(name);
    if (value.isString()) {
        *out = value.toString();
        return true;
    }
    if (value.isDouble()) {
        *out = QString::number(value.toDouble(), 'g', 17);
        return true;
    }
    return false;
}

QString userAgent() {
    const QString host = QUrl(OfficialSiteAddress).host();
    return (host.isEmpty() ? QStringLiteral("arap") : host) + QStringLiteral(" arap/") +
           VersionText();
}

} // namespace

LatestVersion VersionStateFromAnswer(const QString& answer) {
    LatestVersion latest;
    if (!answer.contains(QStringLiteral("version")))
        return latest;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    if (!document.isObject())
        return latest;
    const QJsonObject object = document.object();
    if (!memberText(object, QStringLiteral("version"), &latest.LatestVersionText) ||
        !memberText(object, QStringLiteral("title"), &latest.LatestTitle) ||
        !memberText(object, QStringLiteral("content"), &latest.LatestContent))
        return latest;
    // A number beyond the 32-bit range is no version number.
    bool ok = false;
    const int number = latest.LatestVersionText.trimmed().toInt(&ok);
    if (ok)
        latest.state = number > UpdateBuildNumber ? 2 : 1;
    return latest;
}

LatestVersion CheckNewVer() {
    try {
        net::HttpRequest request;
        request.url = UpdateInfoAddress;
        request.userAgent = userAgent();
        request.headers = {{"Accept", "application/json;"},
                           {"Accept-Charset", "UTF-8"},
                           {"Accept-Encoding", "UTF-8"},
                           {"Accept-Language", "zh-CN"},
                           {"Content-Type", "application/json;UTF-8;"}};
        request.connectTimeoutMs = 3000;
        request.responseTimeoutMs = 10000;
        const net::HttpResult result = net::HttpGet(request);
        if (!result.ok) {
            WriteErrorLog(QStringLiteral("geturlinfo_10002"), result.error, -1, -1);
            return {};
        }
        return VersionStateFromAnswer(QString::fromUtf8(result.body));
    } catch (...) {
        return {};
    }
}

QString FillVersionText(const LatestVersion& latest, const QString& page) {
    QString marker, detail;
    if (latest.state == 2) {
        marker = QStringLiteral("发现新版本");
        // The service's title is text for the page, never markup of it.
        detail = 'V' + VersionText() + QStringLiteral("(Build") +
                 latest.LatestTitle.toHtmlEscaped() + ')';
    } else if (latest.state == 1) {
        marker = QStringLiteral("已是最新版本");
        detail =
            'V' + VersionText() + QStringLiteral("(Build") + QString::number(BuildNumber) + ')';
    } else {
        marker = QStringLiteral("最新版本");
        detail = QStringLiteral("未知");
    }
    QString text = page;
    text.replace(QStringLiteral("$xt_checknewver1_01$"), detail);
    text.replace(QStringLiteral("$xt_checknewver1$"), marker);
    return text;
}

} // namespace arap
