/*
 * Moves bytes over a TCP connection that can be switched to TLS midway. The order is connect,
 * optionally startTls, then reads and writes, then close; connect begins with close, so one object
 * can serve several connections in turn. Before touching the socket, reads and writes set its
 * time-out to the nearer of the per-wait limit and the overall deadline, and a wait that runs out
 * shows up as EAGAIN. Bytes received beyond a line's end stay in a buffer that later reads empty
 * first. A cancel shuts the socket down from another thread, so failures check for it before
 * reporting their own text.
 */
#include "backup/TlsSocket.h"

#include "backup/TransferCancel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace arap {

namespace {

/// How long a closing connection waits for the peer to close its side.
constexpr int kLingerMs = 5000;

// Throws without looking at the cancel, which `fail` does first. The text travels as UTF-8, the
// encoding FailureOf reads it back in.
[[noreturn]] void failTls(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Taking the errors out also empties OpenSSL's per-thread queue, so a later failure does not
// report these again.
QString sslErrors() {
    QString text;
    while (const unsigned long e = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(e, buffer, sizeof buffer);
        text += (text.isEmpty() ? "" : "; ") + QString::fromLatin1(buffer);
    }
    return text;
}

/// Keeps a peer that closed the connection from ending the program with SIGPIPE while TLS
/// writes: the signal is held for this thread and dropped again.
class HoldBrokenPipe {
public:
    HoldBrokenPipe() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    // The order matters: a SIGPIPE raised meanwhile is still pending, and restoring the old mask
    // first would deliver it. The zero time-out makes sigtimedwait take the signal without
    // waiting.
    ~HoldBrokenPipe() {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE)) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec none{0, 0};
            sigtimedwait(&pipe, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t old_;
};

/// The reason of a failed connection attempt, in the operator's words.
QString connectFailure(int error) {
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("服务器拒绝连接（该端口没有服务）");
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("无法到达服务器（网络不通）");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Tries one address and returns a blocking descriptor that the caller owns, or -1 with the
// descriptor closed. After a cancel `error` stays as it was, since the caller's `fail` then throws
// TransferCancelled instead of using the text.
int connectOne(const addrinfo* a, int timeoutMs, QString* error, const TransferCancel* cancel) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // Non-blocking, so that connect returns EINPROGRESS at once and the wait below can be bounded
    // and cancelled.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc < 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // In short slices, so that a cancel ends the attempt at once.
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(timeoutMs < 0 ? 24 * 3600 * 1000 : timeoutMs);
        do {
            if (cancel && cancel->cancelled()) {
                ::close(fd);
                return -1;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            // With 120 ms left the slices are about 50, 50 and 20 ms. The lower bound 0 matters
            // too: a negative time-out would make poll wait forever.
            rc = ::poll(&p, 1, int(std::clamp<qint64>(left, 0, 50)));
        } while ((rc < 0 && errno == EINTR) ||
                 (rc == 0 && std::chrono::steady_clock::now() < deadline));
        if (rc == 0) {
            *error = QStringLiteral("连接超时（%1毫秒）").arg(timeoutMs);
            ::close(fd);
            return -1;
        }
        // poll also reports a refused or failed attempt as ready, so the real outcome has to be
        // fetched from SO_ERROR. It goes into errno, where the common failure branch below looks
        // for it.
        int soError = 0;
        socklen_t len = sizeof soError;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        errno = soError;
        rc = soError == 0 ? 0 : -1;
    }
    if (rc < 0) {
        *error = connectFailure(errno);
        ::close(fd);
        return -1;
    }
    // Blocking again, because the socket time-outs set later bound only blocking calls; otherwise
    // a read with nothing there yet would get EAGAIN at once and be taken for a time-out.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

TlsSocket::~TlsSocket() {
    close();
}

void TlsSocket::connect(const QString& host, int port, int connectTimeoutMs, int ioTimeoutMs) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int rc = getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found))
        fail(QStringLiteral("无法解析服务器地址“%1”：%2")
                 .arg(host, QString::fromLocal8Bit(gai_strerror(rc))));
    QString error;
    // The addresses are tried in the resolver's order until one connects. Each gets the full
    // connect time-out, and when all fail the text of the last one is reported.
    for (const addrinfo* a = found; a && fd_ < 0; a = a->ai_next)
        fd_ = connectOne(a, connectTimeoutMs > 0 ? connectTimeoutMs : -1, &error, cancel_.get());
    freeaddrinfo(found);
    if (fd_ < 0)
        fail(QStringLiteral("%1（%2:%3）").arg(error, host).arg(port));
    // Until here the socket was not registered, which is why connectOne polls the cancel itself. A
    // cancel that fell in between is not lost: watch shuts the socket down at once.
    if (cancel_)
        cancel_->watch(fd_);
    ioTimeoutMs_ = ioTimeoutMs;
    // 2500 ms becomes 2 s and 500000 µs. A value of 0 means no time-out to the socket.
    const timeval wait{ioTimeoutMs / 1000, (ioTimeoutMs % 1000) * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

void TlsSocket::setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
    deadline_ = deadline;
    // Clearing the deadline must put the plain time-out back, because limitWait may have left a
    // shorter one on the socket and does nothing without a deadline.
    if (!deadline_ && fd_ >= 0) {
        const timeval wait{ioTimeoutMs_ / 1000, (ioTimeoutMs_ % 1000) * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    }
}

QString TlsSocket::DeadlineText() {
    return QStringLiteral("服务器未在限定时间内完成应答。");
}

void TlsSocket::limitWait() {
    if (!deadline_ || fd_ < 0)
        return;
    using namespace std::chrono;
    const qint64 left = duration_cast<milliseconds>(*deadline_ - steady_clock::now()).count();
    if (left <= 0)
        failTls(DeadlineText());
    // With a time-out of 10 s and 3 s left the wait is 3 s and counts as the deadline's; with 30 s
    // left it is 10 s and counts as an ordinary time-out.
    const qint64 ms = ioTimeoutMs_ > 0 ? std::min<qint64>(left, ioTimeoutMs_) : left;
    // The remaining time is cut to whole milliseconds, so the socket's wait may end a moment
    // before the deadline: a wait that ran its course then is the deadline's.
    waitEndsAtDeadline_ = ms == left;
    const timeval wait{time_t(ms / 1000), suseconds_t((ms % 1000) * 1000)};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

void TlsSocket::failTimedOut(const QString& what) const {
    if (deadline_ && (waitEndsAtDeadline_ || std::chrono::steady_clock::now() >= *deadline_))
        fail(DeadlineText());
    fail(what);
}

// A cancel shuts the socket down, so the error in hand may be only its consequence; hence the
// cancel is checked first.
void TlsSocket::fail(const QString& text) const {
    ThrowIfCancelled(cancel_);
    failTls(text);
}

// Needs a connected socket and runs once per connection: it overwrites `ctx_` and `ssl_`, which
// only close frees. After a throw they stay set until then.
void TlsSocket::startTls(const QString& host, const QString& caBundle, TlsSocket* resume) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_)
        failTls(sslErrors());
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    // FTP servers often end a data connection without a closing alert; the reply on the
    // control connection tells whether the transfer was complete.
    SSL_CTX_set_options(ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    const bool trusted =
        caBundle.isEmpty()
            ? SSL_CTX_set_default_verify_paths(ctx_)
            : SSL_CTX_load_verify_locations(ctx_, caBundle.toLocal8Bit().constData(), nullptr);
    if (!trusted)
        fail(QStringLiteral("证书文件%1无法读取（%2）").arg(caBundle, sslErrors()));
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    const QByteArray name = host.toUtf8();
    in6_addr address;
    if (inet_pton(AF_INET, name.constData(), &address) == 1 ||
        inet_pton(AF_INET6, name.constData(), &address) == 1) {
        // A numeric address is matched against the certificate's IP entries. It gets no server
        // name indication, which is defined for DNS names only.
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), name.constData());
    } else {
        SSL_set1_host(ssl_, name.constData());
        SSL_set_tlsext_host_name(ssl_, name.constData());
    }
    // SSL_set_session takes its own reference, so the other connection may close first.
    if (resume && resume->ssl_)
        SSL_set_session(ssl_, SSL_get_session(resume->ssl_));
    HoldBrokenPipe hold;
    if (SSL_connect(ssl_) != 1) {
        const long verify = SSL_get_verify_result(ssl_);
        fail(verify != X509_V_OK
                 ? QStringLiteral("服务器%1的证书未通过验证（%2）")
                       .arg(host, QString::fromLatin1(X509_verify_cert_error_string(verify)))
                 : QStringLiteral("与服务器%1建立加密连接失败（%2）").arg(host, sslErrors()));
    }
}

void TlsSocket::write(const char* data, qint64 size) {
    HoldBrokenPipe hold;
    // Each turn sends what the call accepts and moves on by that much. TLS gets at most 1 MiB at a
    // time, as SSL_write takes an int length; 2.5 MiB therefore needs three calls, each with its
    // wait set afresh.
    while (size > 0) {
        limitWait();
        const qint64 n = ssl_ ? SSL_write(ssl_, data, int(std::min<qint64>(size, 1 << 20)))
                              : ::send(fd_, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0 && errno == EAGAIN)
            failTimedOut(QStringLiteral("服务器在%1秒内没有接收数据").arg(ioTimeoutMs_ / 1000));
        if (n <= 0)
            fail(QStringLiteral("连接被服务器断开（%1）")
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
        data += n;
        size -= n;
    }
}

qint64 TlsSocket::read(char* data, qint64 size) {
    // Buffered bytes are handed out alone, without touching the socket, so the result may be
    // shorter than `size` even if more has arrived.
    if (!buffered_.isEmpty()) {
        const qint64 n = std::min<qint64>(size, buffered_.size());
        std::memcpy(data, buffered_.constData(), size_t(n));
        buffered_.remove(0, n);
        return n;
    }
    limitWait();
    // A leftover EAGAIN from an earlier call would make a plain end of the stream look like a
    // time-out.
    errno = 0;
    const qint64 n = ssl_ ? SSL_read(ssl_, data, int(std::min<qint64>(size, 1 << 20)))
                          : ::recv(fd_, data, size_t(size), 0);
    if (n > 0)
        return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        failTimedOut(QStringLiteral("服务器在%1秒内没有应答").arg(ioTimeoutMs_ / 1000));
    if (ssl_ && SSL_get_error(ssl_, int(n)) == SSL_ERROR_SSL)
        fail(QStringLiteral("加密连接读取失败（%1）").arg(sslErrors()));
    // The end of the stream; a cancel ends it too.
    ThrowIfCancelled(cancel_);
    return 0;
}

QByteArray TlsSocket::readLine(qint64 maxLength, const QString& tooLong) {
    char chunk[4096];
    for (;;) {
        const qsizetype end = buffered_.indexOf('\n');
        // The limit includes the LF: with `maxLength` 10 an LF at index 9 gives a 10-byte line,
        // while one at index 10 throws.
        if (end >= 0 && end < maxLength) {
            const QByteArray line = buffered_.left(end + 1);
            buffered_.remove(0, end + 1);
            return line;
        }
        // A peer that never ends its line must not fill the memory.
        if (end >= 0 || buffered_.size() >= maxLength)
            fail(tooLong);
        // The buffer must be empty here, or `read` would return the same bytes again instead of
        // asking the socket.
        const QByteArray held = std::exchange(buffered_, {});
        const qint64 n = read(chunk, sizeof chunk);
        buffered_ = held + QByteArray(chunk, n);
        // At the end of the stream an unfinished last line is returned without its LF.
        if (n == 0)
            return std::exchange(buffered_, {});
    }
}

// Can be called repeatedly, since each resource is reset once released. TLS ends first because its
// closing alert still needs the open descriptor.
void TlsSocket::close(bool waitForPeer) {
    if (ssl_) {
        HoldBrokenPipe hold;
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (ctx_) {
        SSL_CTX_free(ctx_);
        ctx_ = nullptr;
    }
    if (fd_ >= 0) {
        // Closing with unread bytes (a TLS session ticket, say) would reset the connection
        // and could drop data the peer has not read yet: end sending, and read until the
        // peer closes too.
        if (waitForPeer) {
            ::shutdown(fd_, SHUT_WR);
            char sink[4096];
            pollfd p{fd_, POLLIN, 0};
            while (::poll(&p, 1, kLingerMs) > 0 && ::recv(fd_, sink, sizeof sink, 0) > 0) {
            }
        }
        if (cancel_)
            cancel_->unwatch(fd_);
        ::close(fd_);
        fd_ = -1;
    }
    // Left-over bytes would otherwise be read as the start of the next connection's data.
    buffered_.clear();
}

} // namespace arap
