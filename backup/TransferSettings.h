#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace arap {

class TClt_DM1;
class TransferCancel;

/// The mail account of [Email_Cfg].
struct MailSettings {
    QString host;
    int port = 25;
    QString username;
    QString password;
    /// Receiver addresses separated by commas.
    QString receivers;
    /// The bound of the connection attempt (name and TCP connection), in milliseconds.
    int connectTimeoutMs = 5000;
    /// The bound of every wait for the server: each reply (the greeting, EHLO, STARTTLS, AUTH,
    /// every command), the TLS handshake, a stalled upload; in seconds.
    int replyTimeoutSeconds = 300;
};

/// The FTP account of [Ftp_Cfg].
struct FtpSettings {
    QString host;
    int port = 21;
    QString username;
    QString password;
    /// Target folder, one or more levels separated by "/".
    QString folder;
};

/// The cloud-disk token pair and when it was stored.
struct NetdiskToken {
    QString accessToken;
    QString refreshToken;
    int expiresIn = 0;
    /// "yyyy-mm-dd hh:mm:ss" of the moment the token was stored.
    QString dateToken;
};

/// The cloud-disk settings of [Baidu_NetDisk_Cfg], the application credentials and the
/// service's addresses (scheme and host, no trailing "/").
struct NetdiskSettings {
    QString code;
    QString folder;
    NetdiskToken token;
    QString appKey;
    /// The application id, which the authorisation page takes as the device id.
    QString appId;
    QString secretKey;
    QString oauthAddress = QStringLiteral("https://openapi.baidu.com");
    QString fileAddress = QStringLiteral("https://pan.baidu.com");
    QString uploadAddress = QStringLiteral("https://d.pcs.baidu.com");
};

/// Everything a transfer reads, copied when the work starts so that a worker never reads
/// settings the GUI thread may rewrite.
struct TransferSettings {
    MailSettings mail;
    FtpSettings ftp;
    NetdiskSettings netdisk;
    QString companyName;
    QString versionText;
    /// Program folder: config.ini, the verification files and the block folders.
    QString programFolder;
    /// Trusted certificates (PEM file) for every TLS peer; empty uses the system's.
    QString caBundle;
    /// The operator's cancel of the transfers these settings run (the wait box's close
    /// button); none: they run to their end or their time-outs. Shared with the GUI thread,
    /// the one thing a copy shares.
    std::shared_ptr<TransferCancel> cancel;

    /// Copies the transfer settings of the data module; the service addresses and the
    /// certificate bundle come from config.ini ([Baidu_NetDisk_Cfg] B_N_oauthaddress,
    /// B_N_fileaddress, B_N_uploadaddress; [Other] cabundle) when set there.
    static TransferSettings FromDataModule(const TClt_DM1& dm, const QString& companyName);

    /// Every secret of these settings (passwords, code, tokens, secret key), for hiding.
    QStringList secrets() const;
};

/// One file to send: a label the transfers do not read, its local path and the name the mail
/// receiver sees.
struct TransferFile {
    QString label;
    QString path;
    QString attachmentName;
};
using TransferFiles = QList<TransferFile>;

/// The number that failure texts show after "序号": the position of the file's path in the
/// three-entries-per-file list, so 1, 4, 7 for the first three files.
inline int TransferItemNo(qsizetype index) {
    return int(index * 3 + 1);
}

/// The message of a failure that carries no text of its own.
inline const QString kUnknownFailure = QStringLiteral("unknown failure");

/// The text with every secret of four characters or more (and its percent-encoded form)
/// replaced by "***".
QString HideSecrets(QString text, const QStringList& secrets);

/// Runs `work`; returns the message of anything it threw (secrets hidden), nothing when it
/// ended normally. Every channel turns what is thrown inside it into its failure text.
template <typename Work> std::optional<QString> FailureOf(Work&& work, const QStringList& secrets) {
    try {
        work();
        return std::nullopt;
    } catch (const std::exception& e) {
        return HideSecrets(QString::fromUtf8(e.what()), secrets);
    } catch (...) {
        return kUnknownFailure;
    }
}

/// The part of a path after its last "\", "/" or ":".
QString FileNamePart(const QString& path);

/// Writes one error-log line of a transfer (the catch site's numbers -1, -1), secrets hidden.
void LogTransferFailure(const QString& code, const QString& message, const QStringList& secrets);

/// The verification file of a channel: its name in the program folder and its two middle lines.
struct VerificationFile {
    QString fileName;
    QString line2;
    QString line3;
};

/// What a transfer sends: in mode 0 the verification file alone, written first into the
/// program folder (the greeting, the two lines and the current time, each ended by CR LF,
/// UTF-8 without byte-order mark); otherwise `files`. Throws std::runtime_error when the
/// verification file cannot be written.
TransferFiles FilesToSend(const TransferSettings& settings, const TransferFiles& files, int mode,
                          const VerificationFile& verification);

/// Runs `upload` for every file of `files` that exists and joins the texts, with the text of a
/// missing file in place of the others; `itemNo` follows the file in hand.
QString SendEachFile(const TransferFiles& files, int* itemNo,
                     const std::function<QString(const QString& path)>& upload);

} // namespace arap
