#include "backup/NetdiskUpload.h"

#include "backup/BlockFiles.h"
#include "backup/JsonMembers.h"
#include "backup/NetdiskToken.h"
#include "data/DmHelpers.h"
#include "platform/db/AccessFunctions.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Clock.h"

#include <stdexcept>

namespace arap {

namespace {

constexpr qint64 kPartSize = 4 * 1024 * 1024;
/// The part uploads' time-outs: a slow line may need long for 4 MiB.
constexpr int kPartTimeoutMs = 3000000;

QString blockList(const QStringList& md5s) {
    QString list = QStringLiteral("[");
    for (const QString& md5 : md5s)
        list += (list.size() > 1 ? "," : "") + ('"' + md5 + '"');
    return list + ']';
}

/// POSTs a form and returns the whole answer as UTF-8 text; a request that fails throws with
/// the transport's message.
QString postForm(net::HttpRequest request) {
    const net::HttpResult result = net::HttpPost(request);
    if (!result.ok)
        throw std::runtime_error(result.error.toStdString());
    return QString::fromUtf8(result.body);
}

net::HttpFormField textField(const char* name, const QString& value) {
    return {QByteArray(name), value.toUtf8(), {}, {}, {}};
}

/// The upload of one file, its steps sharing the job's texts.
class ChunkedUpload {
public:
    ChunkedUpload(const TransferSettings& settings, const NetdiskFileJob& job)
        : s_(settings), job_(job), head_(QStringLiteral("序号") + QString::number(job.itemNo)) {}

    QString run() {
        const QString md5 = Md5OfFile(job_.localFile);
        const BlockFiles parts(s_.programFolder + "/B_N_BlockList", job_.localFile, kPartSize,
                               true);
        const QString size = QString::number(parts.sourceSize());

        const QString precreate = postForm(fileRequest(
            "precreate",
            {textField("path", job_.remotePath), textField("size", size), textField("isdir", "0"),
             textField("block_list", blockList(parts.md5s())), textField("autoinit", "1"),
             textField("rtype", "3"), textField("content-md5", md5)}));
        const auto answer = ReadJsonMembers(precreate.toUtf8());
        if (!answer)
            return head_ + QStringLiteral("：预上传失败！详细信息：") + precreate;
        if (!answer->contains(QStringLiteral("uploadid")))
            return head_ + QStringLiteral("：预上传解析uploadid失败！详细信息：") + precreate;
        const QString uploadId = answer->value(QStringLiteral("uploadid"));
        if (uploadId.isEmpty())
            return head_ + QStringLiteral("：预上传获取uploadid失败！详细信息：") + precreate;

        QStringList reported;
        for (qsizetype k = 0; k < parts.count(); ++k) {
            QString refusal;
            reported << uploadPart(uploadId, k, parts.paths().at(k), &refusal);
            if (!refusal.isEmpty())
                return refusal;
        }

        const QString create = postForm(fileRequest(
            "create",
            {textField("path", job_.remotePath), textField("size", size), textField("isdir", "0"),
             textField("rtype", "3"), textField("uploadid", uploadId),
             textField("block_list", blockList(reported)), textField("mode", "3")}));
        const auto created = ReadJsonMembers(create.toUtf8());
        if (!created)
            return head_ + QStringLiteral("：创建图文失败！详细信息：") + create;
        const QString errorNo = created->value(QStringLiteral("errno"));
        if (errorNo != QStringLiteral("0"))
            return head_ + QStringLiteral("：创建图文失败！详细信息：") + errorNo;
        return QString();
    }

private:
    net::HttpRequest fileRequest(const char* method, QList<net::HttpFormField> form) const {
        net::HttpRequest request =
            NetdiskRequest(s_, s_.netdisk.fileAddress + "/rest/2.0/xpan/file?method=" + method +
                                   "&access_token=" + QueryValue(job_.accessToken));
        request.form = std::move(form);
        return request;
    }

    /// Sends part `k`; returns the MD5 the service reported, or fills `refusal` with the part's
    /// failure text when the answer holds none.
    QString uploadPart(const QString& uploadId, qsizetype k, const QString& path,
                       QString* refusal) const {
        net::HttpRequest request = NetdiskRequest(
            s_, s_.netdisk.uploadAddress + "/rest/2.0/pcs/superfile2?method=upload&access_token=" +
                    QueryValue(job_.accessToken) +
                    "&type=tmpfile&path=" + QueryValue(job_.remotePath) +
                    "&uploadid=" + QueryValue(uploadId) + "&partseq=" + QString::number(k));
        request.connectTimeoutMs = kPartTimeoutMs;
        request.responseTimeoutMs = kPartTimeoutMs;
        request.form = {
            {"file", {}, path, FileNamePart(path).toUtf8(), "application/octet-stream"}};
        const QString answer = postForm(request);
        const auto members = ReadJsonMembers(answer.toUtf8());
        const QString md5 = members ? members->value(QStringLiteral("md5")) : QString();
        QString step;
        if (!members)
            step = QStringLiteral("上传失败！详细信息：");
        else if (!members->contains(QStringLiteral("md5")))
            step = QStringLiteral("上传解析md5失败！详细信息：");
        else if (md5.isEmpty())
            step = QStringLiteral("上传获取md5失败！详细信息：");
        if (!step.isEmpty())
            *refusal = head_ + QStringLiteral("：分片") + QString::number(k) + step + answer;
        return md5;
    }

    const TransferSettings& s_;
    const NetdiskFileJob& job_;
    const QString head_;
};

/// The token step: a token pair that is missing or 28 days old by date is asked for. Returns
/// the grant's failure text, empty when the token at hand may be used.
QString ensureToken(const TransferSettings& settings, NetdiskToken* token, bool* renewed) {
    int grant = -1;
    if (token->accessToken.isEmpty()) {
        grant = 0;
    } else if (token->dateToken.isEmpty()) {
        grant = 1;
    } else {
        const QDateTime stored = db::parseStoredDateTime(token->dateToken);
        if (!stored.isValid()) {
            LogTransferFailure(
                QStringLiteral("S_10004"),
                QStringLiteral("'%1' is not a valid date and time").arg(token->dateToken),
                settings.secrets());
            return QString();
        }
        if (Clock::today() >= stored.date().addDays(28))
            grant = 1;
    }
    if (grant < 0)
        return QString();
    const QString text = GetNetdiskToken(settings, grant, token);
    *renewed = text.isEmpty();
    return text;
}

QString remotePath(const TransferSettings& settings, const QString& localPath) {
    QString path = QStringLiteral("/apps/禾朗文档助手/");
    if (!settings.netdisk.folder.isEmpty())
        path += settings.netdisk.folder + '/';
    return path + FileNamePart(localPath);
}

} // namespace

QString NetdiskChunkedUpload(const TransferSettings& settings, const NetdiskFileJob& job) {
    QStringList secrets = settings.secrets();
    secrets << job.accessToken;
    QString result;
    const auto failure = FailureOf([&] { result = ChunkedUpload(settings, job).run(); }, secrets);
    if (!failure)
        return result;
    LogTransferFailure(QStringLiteral("S_10006"), *failure, secrets);
    return QStringLiteral("序号") + QString::number(job.itemNo) +
           QStringLiteral("：上传失败！详细信息：") + *failure;
}

QString NetdiskVerifyAndUpload(const TransferSettings& settings, const TransferFiles& files,
                               int mode, NetdiskToken* renewed) {
    if (settings.netdisk.code.isEmpty())
        return QStringLiteral("授权码为空，请重新输入！");
    NetdiskToken token = settings.netdisk.token;
    QStringList secrets = settings.secrets();
    int itemNo = 1;
    QString result;
    bool granted = false;
    result = ensureToken(settings, &token, &granted);
    secrets << token.accessToken << token.refreshToken;
    if (granted && renewed)
        *renewed = token;
    if (!result.isEmpty())
        return HideSecrets(result, secrets);
    const auto failure = FailureOf(
        [&] {
            const TransferFiles work = FilesToSend(
                settings, files, mode,
                {QStringLiteral("禾朗数据备份_百度网盘验证文件.txt"),
                 QStringLiteral(
                     "这是一份来自禾朗软件数据备份测试，备份数据将上传到您的百度网盘上。"),
                 QStringLiteral(
                     "请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的百度网盘上！")});
            result = SendEachFile(work, &itemNo, [&](const QString& path) {
                return NetdiskChunkedUpload(
                    settings, {token.accessToken, itemNo, remotePath(settings, path), path});
            });
        },
        secrets);
    if (!failure)
        return HideSecrets(result, secrets);
    LogTransferFailure(QStringLiteral("S_10005"), *failure, secrets);
    return QStringLiteral("序号") + QString::number(itemNo) +
           QStringLiteral("：上传图文失败！详细信息：") + *failure;
}

} // namespace arap
