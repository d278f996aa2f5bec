#pragma once
// What a user without the rights of the one running the tests meets: root reads a file whatever
// its permissions say, so a test of a refused read runs its step in a forked child that first
// drops to the unprivileged user nobody.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arap::test {

/// The user nobody of Debian.
inline constexpr uid_t kNobody = 65534;

/// Runs `step` in a forked child as the unprivileged user nobody when this program runs as root
/// (any other user runs it as itself, who has no rights beyond its own) and returns the text it
/// returned; a null text with the reason in `*failure` when the child could not drop its rights
/// or did not end well. The child uses no connection or lock of this program and ends without
/// running its exit handlers.
inline QString AsAnotherUser(const std::function<QString()>& step, QString* failure) {
    int channel[2];
    if (pipe(channel) != 0) {
        *failure = QStringLiteral("pipe failed");
        return {};
    }
    const pid_t child = fork();
    if (child < 0) {
        *failure = QStringLiteral("fork failed");
        return {};
    }
    if (child == 0) {
        close(channel[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        if (geteuid() == 0)
            _exit(3);
        QByteArray text;
        try {
            text = step().toUtf8();
        } catch (const std::exception&) {
            _exit(5);
        }
        const bool written =
            write(channel[1], text.constData(), size_t(text.size())) == ssize_t(text.size());
        _exit(written ? 0 : 4);
    }
    close(channel[1]);
    QByteArray text;
    char chunk[4096];
    // A child forked from a program with threads may find a lock held by a thread it did not
    // inherit and wait for ever: it gets a minute (a guard against a hang, not a speed check).
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    bool ended = false;
    while (!deadline.hasExpired()) {
        pollfd ready{channel[0], POLLIN, 0};
        const int polled = poll(&ready, 1, int(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        const ssize_t got = read(channel[0], chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, qsizetype(got));
        } else if (got == 0 || errno != EINTR) {
            ended = true;
            break;
        }
    }
    close(channel[0]);
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        *failure = QStringLiteral("the child as another user did not end within a minute");
        return {};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *failure = QStringLiteral("the child as another user ended with %1").arg(status);
        return {};
    }
    return QString::fromUtf8(text);
}

} // namespace arap::test
