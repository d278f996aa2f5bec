#pragma once
#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include <openssl/types.h>

namespace arap {

class TransferCancel;

/// A TCP connection that can be switched to TLS (peer certificate and host name verified).
/// Every failure throws std::runtime_error with a message for the operator (Chinese), or
/// TransferCancelled once the transfer's cancel is set.
class TlsSocket {
public:
    TlsSocket() = default;
    ~TlsSocket();
    TlsSocket(const TlsSocket&) = delete;
    TlsSocket& operator=(const TlsSocket&) = delete;

    /// The cancel of the transfer the connection serves: its socket is registered there while
    /// open, so a cancel ends any wait at once. Set before `connect`.
    void setCancel(std::shared_ptr<TransferCancel> cancel) { cancel_ = std::move(cancel); }

    /// Connects within `connectTimeoutMs`; later reads and writes wait at most `ioTimeoutMs`.
    void connect(const QString& host, int port, int connectTimeoutMs, int ioTimeoutMs);
    /// Starts TLS 1.2 or later over the connection and checks the peer's certificate against
    /// `caBundle` (the system's certificates when empty) and `host`. `resume` offers the session
    /// of another connection to the same server (FTP data connections).
    void startTls(const QString& host, const QString& caBundle, TlsSocket* resume = nullptr);
    bool isTls() const { return ssl_ != nullptr; }

    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    /// A moment by which every read and write must be done, however little at a time the peer
    /// moves (std::nullopt: none); past it they throw DeadlineText().
    void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
    /// "The peer did not finish in time." as reads and writes past the deadline throw it.
    static QString DeadlineText();

    /// Reads what is there, up to `size` bytes, waiting for at least one; 0 at the end.
    qint64 read(char* data, qint64 size);
    /// One line ended by LF, the line end included; empty at the end of the stream. A line
    /// longer than `maxLength` bytes throws `tooLong`.
    QByteArray readLine(qint64 maxLength, const QString& tooLong);
    /// Ends TLS (close notify) and the connection; never throws. With `waitForPeer` it first
    /// reads until the peer closes too (a few seconds at most), so that nothing it has not read
    /// yet is lost to a reset.
    void close(bool waitForPeer = false);

private:
    /// Sets the socket's wait for the next read or write: the time-out, or less when the
    /// deadline is nearer; throws when the deadline has passed.
    void limitWait();
    [[noreturn]] void failTimedOut(const QString& what) const;
    /// Throws `text`, or TransferCancelled when the transfer was cancelled (which ended the
    /// wait that failed).
    [[noreturn]] void fail(const QString& text) const;

    int fd_ = -1;
    int ioTimeoutMs_ = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    /// The wait set last ends with the deadline rather than with the time-out of one wait.
    bool waitEndsAtDeadline_ = false;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    QByteArray buffered_;
    std::shared_ptr<TransferCancel> cancel_;
};

} // namespace arap
