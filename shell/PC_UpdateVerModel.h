#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>

class QUrl;

namespace arap {

struct LatestVersion;

/// What the update window shows for a check's answer.
struct UpdateResultTexts {
    QString newVersion;         ///< LB_NewVer
    QString oldVersion;         ///< LB_OldVer
    QString title;              ///< LB_Title
    QString content;            ///< LB_Content
    QString message;            ///< LB_Msg
    QString buttonCaption;      ///< BitBtn1
    bool disableButton = false; ///< the program is up to date: nothing to do
};

/// The texts of ShowUpdateResult for a check's state 0, 1 or 2.
UpdateResultTexts UpdateResultTextsOf(const LatestVersion& latest);

/// A run of the content text shown bold.
struct TextEmphasis {
    int position = 0;
    int length = 0;
    bool operator==(const TextEmphasis&) const = default;
};

/// The bold runs of the content box: for each line that is exactly "增加：", "优化：" or "修正："
/// (3 characters), "未知" (2) or that contains "正式版发布！" (14), the first occurrence of the
/// whole line in the text as a whole word, from its start (cut at the end of the text).
QVector<TextEmphasis> ContentEmphasis(const QString& content);

/// The speed label: "<speed>K/s[<received>K/<total>K]" in whole kilobytes (1024 bytes); the
/// speed is 0 until a millisecond has passed, and an unknown length shows 0K.
QString DownloadProgressText(qint64 length, qint64 received, qint64 elapsedMs);

/// Whether a link of the update texts may be handed to the desktop: http and https only.
bool IsWebLink(const QUrl& url);

/// The key of config.ini [Other] holding the publisher's Ed25519 public key (base64) that an
/// updater must be signed with.
inline const QString UpdaterKeySetting = QStringLiteral("updatepublickey");

/// Reads the publisher key from config.ini; empty when missing or not a 32-byte key.
QByteArray ReadUpdaterPublicKey(const QString& configPath);

/// True when `signature` (64 bytes, raw or base64 text) is the publisher's detached Ed25519
/// signature of `file` under `publicKey` (32 bytes).
bool VerifyUpdaterSignature(const QByteArray& file, const QByteArray& signature,
                            const QByteArray& publicKey);

/// What a download needs, copied on the GUI thread.
struct UpdaterDownload {
    QString url;          ///< UpdateDownloadAddress
    QString targetPath;   ///< UpdaterPath
    QByteArray publicKey; ///< the publisher key (32 bytes); empty: nothing can be verified
    /// The detached signature is fetched from the updater's address with this appended.
    QString signatureSuffix = QStringLiteral(".sig");
};

/// Called on the download's thread per received block with the announced length (0 unknown)
/// and the bytes so far; returning false stops the transfer.
using UpdaterProgress = std::function<bool(qint64 length, qint64 received)>;

/// Fetches the updater and its signature and puts it at the target, executable, only when the
/// signature holds. Returns the empty text on success and when `cancelled` was set (nothing is
/// then written); "暂无更新文件！" for an empty answer; "网络错误或更新文件不存在！" followed by
/// the error's text for a transport or file failure; "更新文件校验失败！" when the signature is
/// missing or wrong (the file is deleted). The updater is written under a temporary name first.
/// Worker thread; never throws.
QString DownloadUpdater(const UpdaterDownload& download, const std::atomic_bool& cancelled,
                        const UpdaterProgress& progress);

} // namespace arap
