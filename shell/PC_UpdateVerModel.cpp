#include "shell/PC_UpdateVerModel.h"

#include "data/Globals.h"
#include "platform/ini/IniFile.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "shell/VersionCheck.h"

#include <QFile>
#include <QFileDevice>
#include <QStringList>
#include <QUrl>
#include <sodium.h>

namespace arap {

namespace {
const QString kNetworkFailure = QStringLiteral("网络错误或更新文件不存在！");
const QString kVerifyFailure = QStringLiteral("更新文件校验失败！");

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The first occurrence of `word` in `text` that is not part of a longer word.
int findWholeWord(const QString& text, const QString& word) {
    for (int from = 0;;) {
        const int at = text.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0)
            return -1;
        const int end = at + int(word.size());
        const bool before = at > 0 && isWordCharacter(text[at - 1]) && isWordCharacter(word[0]);
        const bool after =
            end < text.size() && isWordCharacter(text[end]) && isWordCharacter(word.back());
        if (!before && !after)
            return at;
        from = at + 1;
    }
}

QByteArray decodedSignature(const QByteArray& raw) {
    if (raw.size() == crypto_sign_BYTES)
        return raw;
    return QByteArray::fromBase64(raw.trimmed());
}

net::HttpRequest downloadRequest(const QString& url) {
    net::HttpRequest r;
    r.url = url;
    const QByteArray types = "text/javascript, text/html, application/xml, text/xml";
    r.headers = {{"Accept", types},
                 {"Accept-Charset", "UTF-8;"},
                 {"Accept-Encoding", "UTF-8;"},
                 {"Accept-Language", "zh-CN"},
                 {"Content-Type", types}};
    r.connectTimeoutMs = 5000;
    r.responseTimeoutMs = 600000;
    return r;
}
} // namespace

UpdateResultTexts UpdateResultTextsOf(const LatestVersion& latest) {
    UpdateResultTexts t;
    const QString v = QStringLiteral("V") + VersionText();
    t.oldVersion = QStringLiteral("当前版本：") + v + QStringLiteral("(Build") +
                   QString::number(BuildNumber) + ')';
    if (latest.state == 1 || latest.state == 2) {
        t.newVersion =
            QStringLiteral("最新版本：") + v + QStringLiteral("(Build") + latest.LatestTitle + ')';
        t.title = latest.LatestTitle + QStringLiteral("升级内容：");
        t.content = latest.LatestContent;
        t.disableButton = latest.state == 1;
        t.message = latest.state == 1 ? QStringLiteral("    当前已经是最新版本！")
                                      : QStringLiteral("    发现新版本，请您及时升级......");
        t.buttonCaption = QStringLiteral("立即升级(&U)");
        return t;
    }
    t.newVersion = QStringLiteral("最新版本：未知");
    t.title = QString::number(BuildNumber) + QStringLiteral("升级内容：");
    t.content = QStringLiteral("未知");
    t.message = QStringLiteral("    网络错误或更新文件不存在！");
    t.buttonCaption = QStringLiteral("立即检测(&U)");
    return t;
}

QVector<TextEmphasis> ContentEmphasis(const QString& content) {
    QVector<TextEmphasis> runs;
    const int total = int(content.size());
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        int length = 0;
        if (line == QStringLiteral("增加：") || line == QStringLiteral("优化：") ||
            line == QStringLiteral("修正："))
            length = 3;
        else if (line == QStringLiteral("未知"))
            length = 2;
        else if (line.contains(QStringLiteral("正式版发布！")))
            length = 14;
        if (length == 0)
            continue;
        const int at = findWholeWord(content, line);
        if (at >= 0)
            runs.push_back({at, std::min(length, total - at)});
    }
    return runs;
}

QString DownloadProgressText(qint64 length, qint64 received, qint64 elapsedMs) {
    const qint64 totalKB = length > 0 ? length / 1024 : 0;
    const qint64 receivedKB = received / 1024;
    const qint64 speed = elapsedMs > 0 ? receivedKB * 1000 / elapsedMs : 0;
    return QStringLiteral("%1K/s[%2K/%3K]").arg(speed).arg(receivedKB).arg(totalKB);
}

bool IsWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QByteArray ReadUpdaterPublicKey(const QString& configPath) {
    const QByteArray key =
        QByteArray::fromBase64(IniFile(configPath)
                                   .readString(QStringLiteral("Other"), UpdaterKeySetting)
                                   .trimmed()
                                   .toLatin1());
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

bool VerifyUpdaterSignature(const QByteArray& file, const QByteArray& signature,
                            const QByteArray& publicKey) {
    if (sodium_init() < 0)
        return false;
    const QByteArray sig = decodedSignature(signature);
    if (sig.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(sig.constData()),
               reinterpret_cast<const unsigned char*>(file.constData()), size_t(file.size()),
               reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QString DownloadUpdater(const UpdaterDownload& download, const std::atomic_bool& cancelled,
                        const UpdaterProgress& progress) {
    try {
        QFile::remove(download.targetPath);
        net::HttpRequest request = downloadRequest(download.url);
        request.progress = [&](qint64, qint64, qint64 received, qint64 total) {
            if (cancelled)
                return false;
            return !progress || progress(total, received);
        };
        const net::HttpResult answer = net::HttpGet(request);
        if (cancelled)
            return QString();
        if (!answer.ok)
            return kNetworkFailure + answer.error;
        // An error page is no updater: the address is wrong or the file is gone.
        if (answer.status >= 400)
            return kNetworkFailure + QStringLiteral("HTTP %1").arg(answer.status);
        if (answer.body.isEmpty())
            return QStringLiteral("暂无更新文件！");
        const net::HttpResult signature =
            net::HttpGet(downloadRequest(download.url + download.signatureSuffix));
        if (cancelled)
            return QString();

        if (!signature.ok || signature.status >= 400 ||
            !VerifyUpdaterSignature(answer.body, signature.body, download.publicKey))
            return kVerifyFailure;
        // Only a signed updater reaches the disk, runnable by its owner from its first byte and
        // under its name only once whole.
        paths::OwnerOnlyScratch updater(download.targetPath, {.executable = true});
        updater.write(answer.body);
        if (cancelled)
            return QString();
        updater.place(paths::Placing::Replacing);
        return QString();
    } catch (const std::exception& e) {
        return kNetworkFailure + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return kNetworkFailure;
    }
}

} // namespace arap
