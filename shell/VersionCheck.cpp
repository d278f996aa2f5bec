#include "shell/VersionCheck.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/net/HttpClient.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace arap {

namespace {

// The text of each number member of the JSON object `text` as it is written there, by member
// name, the last of a name kept as the parser keeps it; `text` is known to be an object.
QHash<QString, QString> writtenNumbers(const QString& text) {
    QHash<QString, QString> numbers;
    int at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    };
    // From an opening quote, past its closing one; the string's text as JSON writes it.
    const auto skipString = [&] {
        const int start = at++;
        while (at < text.size() && text[at] != '"')
            at += text[at] == '\\' ? 2 : 1;
        ++at;
        return text.mid(start, at - start);
    };
    // Past one value of any kind, nested objects and arrays included.
    const auto skipValue = [&] {
        int depth = 0;
        do {
            if (text[at] == '"') {
                skipString();
                continue;
            }
            if (text[at] == '{' || text[at] == '[')
                ++depth;
            else if (text[at] == '}' || text[at] == ']')
                --depth;
            else if (depth == 0 && text[at] == ',')
                break;
            ++at;
        } while (at < text.size() && depth > 0);
        // A literal or a number runs on to the next separator.
        while (at < text.size() && depth == 0 && text[at] != ',' && text[at] != '}' &&
               !text[at].isSpace())
            ++at;
    };
    skipSpace();
    ++at; // the object's opening brace
    for (;;) {
        skipSpace();
        if (at >= text.size() || text[at] != '"')
            break;
        const QString quoted = skipString();
        // The name as the parser reads it, escapes and all.
        const QString name =
            QJsonDocument::fromJson(('[' + quoted + ']').toUtf8()).array().at(0).toString();
        skipSpace();
        ++at; // the colon
        skipSpace();
        const int start = at;
        const bool number = at < text.size() && (text[at] == '-' || text[at].isDigit());
        skipValue();
        if (number)
            numbers.insert(name, text.mid(start, at - start));
        else
            numbers.remove(name);
        skipSpace();
        if (at >= text.size() || text[at] != ',')
            break;
        ++at;
    }
    return numbers;
}

// A member's text: a string's characters, a number's as written; anything else has none.
bool memberText(const QJsonObject& object, const QHash<QString, QString>& numbers,
                const QString& name, QString* out) {
    const QJsonValue value = object.value(name);
    if (value.isString()) {
        *out = value.toString();
        return true;
    }
    if (value.isDouble() && numbers.contains(name)) {
        *out = numbers.value(name);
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
    const QHash<QString, QString> numbers = writtenNumbers(answer);
    if (!memberText(object, numbers, QStringLiteral("version"), &latest.LatestVersionText) ||
        !memberText(object, numbers, QStringLiteral("title"), &latest.LatestTitle) ||
        !memberText(object, numbers, QStringLiteral("content"), &latest.LatestContent))
        return latest;
    // A number beyond the 32-bit range is no version number, nor one with a fraction or an
    // exponent, whatever its value.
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
    // The caption goes in first: a title carrying the version marker stays as the service
    // wrote it, and a caption marker whose end opens a version marker is the caption's.
    QString text = page;
    text.replace(QStringLiteral("$xt_checknewver1$"), marker);
    text.replace(QStringLiteral("$xt_checknewver1_01$"), detail);
    return text;
}

} // namespace arap
