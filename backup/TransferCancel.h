#pragma once
#include <QString>

#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

namespace arap {

/// The operator's cancel of a transfer that waits on its server (a mail or FTP verification or
/// send): set on the GUI thread (the wait box's close button, the window's 退出), acted on at
/// once on the worker. Every socket a transfer has open is registered here while it is; the
/// cancel shuts each down, so whatever wait on the server the transfer is in (the connection,
/// a reply, the TLS handshake, an upload) ends at that moment, and the transfer then reports
/// the cancel rather than what the ended wait would say. A transfer shares one with its caller
/// through a std::shared_ptr (TransferSettings::cancel); any thread.
class TransferCancel {
public:
    /// Cancels: every registered socket is shut down, later ones as they are registered.
    void cancel();
    bool cancelled() const;

    /// Registers the open socket `fd` (shut down at once when already cancelled).
    void watch(int fd);
    /// Takes `fd` off before it is closed, so that a cancel never touches a number reused.
    void unwatch(int fd);
    /// How many sockets are registered now (for tests: the transfer is waiting on its server).
    int watchedSockets() const;

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::set<int> sockets_;
};

/// Thrown inside a transfer that noticed its cancel; its channel answers TransferCancelledText.
class TransferCancelled : public std::runtime_error {
public:
    TransferCancelled() : std::runtime_error("cancelled") {}
};

/// Throws TransferCancelled when `cancel` is set and cancelled.
inline void ThrowIfCancelled(const std::shared_ptr<TransferCancel>& cancel) {
    if (cancel && cancel->cancelled())
        throw TransferCancelled();
}

/// The channels a transfer can be cancelled on.
enum class CancellableChannel { Mail, Ftp };

/// The text a cancelled verification (mode 0) or send of `channel` answers with: "验证已取消。"
/// (the window names the channel it verifies), "邮件发送已取消。", "FTP上传已取消。" (a backup
/// that sends on both says which was cancelled).
QString TransferCancelledText(CancellableChannel channel, int mode);

} // namespace arap
