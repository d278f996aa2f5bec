#pragma once
#include "backup/TlsSocket.h"
#include "backup/TransferSettings.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace arap {

/// The failure of an FTP command: its message is the server's reply text without the code.
class FtpReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How long and how much an FTP server may take: every reply must be complete within
/// `replyTimeoutMs` and hold at most `maxReplyBytes`, a listing at most `maxListingBytes`, every
/// data transfer (a listing, one block) must be done within `transferTimeoutMs`, however little
/// at a time the server sends. A reply or listing past its bound is refused with the bound
/// named ("服务器的应答超过64 KB，已停止读取。").
struct FtpLimits {
    int replyTimeoutMs = 60000;
    qint64 maxReplyBytes = 64 * 1024;
    /// The backup folder's names: a listing of 16 MB is some 300,000 names of backups.
    qint64 maxListingBytes = qint64(16) << 20;
    int transferTimeoutMs = 10 * 60000;
};

/// A small FTP client: one control connection, passive binary transfers, explicit TLS on the
/// control and data connections whenever the server offers it, names in UTF-8 or GB18030.
/// Every failure throws (std::runtime_error, FtpReplyError for a refused command).
class FtpClient {
public:
    struct Reply {
        int code = 0;
        /// The reply's text without its code, lines joined by CR LF.
        QString text;
    };

    explicit FtpClient(const FtpLimits& limits = {}) : limits_(limits) {}

    /// The cancel of the transfer: every connection's socket is registered there, so a cancel
    /// ends any wait at once (TransferCancelled is thrown). Set before `connect`.
    void setCancel(std::shared_ptr<TransferCancel> cancel);

    /// Connects, reads the greeting and the feature list, switches to TLS when the server lists
    /// "AUTH TLS" (certificate checked against `caBundle`), logs in, and sets binary transfers.
    /// A failure says in which of these steps it stopped, in the operator's words, with the
    /// server's reply when it refused: "等待服务器问候时失败：…", "登录FTP服务器时失败：服务器
    /// 应答：“Authentication failed.”".
    void connect(const FtpSettings& settings, const QString& caBundle);
    /// Whether the feature list holds `feature` (its first word, letter case ignored).
    bool supports(const QString& feature) const;
    /// Names go out and come back in UTF-8 when true, else in GB18030.
    void setUtf8Names(bool utf8) { utf8_ = utf8; }

    /// Sends one command and returns the reply, whatever its code. A name holding CR, LF or NUL
    /// is refused before anything is sent.
    Reply command(const QString& line);
    /// Sends one command and throws FtpReplyError unless the reply is 1xx, 2xx or 3xx.
    Reply require(const QString& line);

    /// The names of the current folder (NLST in ASCII mode), one per line as sent.
    QStringList listNames();
    /// Creates the remote file `name` empty, or empties it (STOR with no data).
    void storeEmpty(const QString& name);
    /// Appends the bytes of the local file `path` to the remote file `name` (APPE).
    void appendFile(const QString& name, const QString& path);

    /// Says goodbye and closes the connection; never throws.
    void quit();

private:
    Reply readReply();
    /// Reads the feature list and switches to TLS when the server lists "AUTH TLS".
    void startTlsIfOffered();
    QByteArray encodeName(const QString& text) const;
    QString decodeName(const QByteArray& bytes) const;
    /// Opens the passive data connection, sends `line`, runs `move` over the data connection
    /// and reads the transfer's final reply. When `move` fails, the final reply is still read
    /// so that the next command gets its own reply.
    void transfer(const QString& line, const std::function<void(TlsSocket& data)>& move);

    FtpLimits limits_;
    TlsSocket control_;
    QString host_;
    QString caBundle_;
    QStringList features_;
    bool protectedData_ = false;
    bool utf8_ = false;
    int ioTimeoutMs_ = 60000;
    std::shared_ptr<TransferCancel> cancel_;
};

/// Runs `work` as the step `step` of an FTP transfer ("上传文件"): a failure it throws is
/// thrown again as "<step>时失败：<reason>", a refused command's reason being the server's words
/// ("服务器应答：“…”"); a cancel passes as it is.
void RunFtpStep(const QString& step, const std::function<void()>& work);

} // namespace arap
