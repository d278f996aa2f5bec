#pragma once
// Damaged copies of real files, made as damage comes (a flipped byte, a cut, a size that lies, a
// number no reader expects), for sweeping a reader of outside data with thousands of inputs.
// The same seed gives the same copies, so a failing copy can be made again from its number.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <random>
#include <thread>
#include <time.h>

namespace arap::test {

/// One damaged copy and what was done to it (for the failure message).
struct Mutant {
    QByteArray bytes;
    QString how;
};

/// Texts of numbers that readers turn into integers or sizes: out of range, not finite, negative.
inline const std::array<const char*, 12>& HostileNumbers() {
    static const std::array<const char*, 12> numbers{
        "nan", "inf", "-inf", "1e308", "-1e308", "1e17", "2147483648", "-2147483648",
        "4294967296", "99999999999999999999", "-1", "0"};
    return numbers;
}

/// Whether a refusal leads with the operator's words: its first letter is Chinese, so that a
/// library's English comes at most after it, as a detail.
inline bool LeadsInChinese(const QString& refusal) {
    for (const QChar c : refusal)
        if (c.isLetter())
            return c.script() == QChar::Script_Han;
    return false;
}

/// Makes damaged copies of one original, the n-th copy being the same for the same seed.
class Mutator {
public:
    Mutator(QByteArray original, std::uint32_t seed) : original_(std::move(original)), seed_(seed) {}

    /// The `n`-th damaged copy: binary damage for any file, and for text-like files (XML,
    /// templates, replies) also a number swapped for a hostile one or a run repeated deep.
    Mutant operator()(int n) const {
        std::mt19937 rng(seed_ ^ (static_cast<std::uint32_t>(n) * 2654435761u));
        Mutant m{original_, {}};
        const int kinds = 8;
        const int kind = static_cast<int>(rng() % kinds);
        const auto at = [&](qsizetype size) {
            return size <= 0 ? qsizetype{0} : static_cast<qsizetype>(rng() % static_cast<std::uint64_t>(size));
        };
        switch (kind) {
        case 0: { // a few flipped bits
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int i = 0; i < flips && !m.bytes.isEmpty(); ++i)
                m.bytes[at(m.bytes.size())] ^= static_cast<char>(1u << (rng() % 8));
            m.how = QStringLiteral("%1 bits flipped").arg(flips);
            break;
        }
        case 1: { // cut short
            const qsizetype cut = at(m.bytes.size());
            m.bytes.truncate(cut);
            m.how = QStringLiteral("cut at %1").arg(cut);
            break;
        }
        case 2: { // a size that lies: a 16- or 32-bit little-endian extreme written over the bytes
            static const std::array<std::uint32_t, 6> sizes{0xFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu,
                                                            0x80000000u, 0x10000u, 0u};
            const std::uint32_t value = sizes[rng() % sizes.size()];
            const int width = (rng() % 2) ? 2 : 4;
            const qsizetype pos = at(m.bytes.size());
            for (int i = 0; i < width && pos + i < m.bytes.size(); ++i)
                m.bytes[pos + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            m.how = QStringLiteral("%1-byte size %2 at %3").arg(width).arg(value).arg(pos);
            break;
        }
        case 3: { // a run of bytes repeated in place
            const qsizetype pos = at(m.bytes.size());
            const qsizetype len = qMin<qsizetype>(1 + at(64), m.bytes.size() - pos);
            const QByteArray run = m.bytes.mid(pos, len);
            const int times = 1 + static_cast<int>(rng() % 200);
            m.bytes.insert(pos, run.repeated(times));
            m.how = QStringLiteral("%1 bytes at %2 repeated %3 times").arg(len).arg(pos).arg(times);
            break;
        }
        case 4: { // a run of bytes taken out
            const qsizetype pos = at(m.bytes.size());
            const qsizetype len = qMin<qsizetype>(1 + at(256), m.bytes.size() - pos);
            m.bytes.remove(pos, len);
            m.how = QStringLiteral("%1 bytes at %2 removed").arg(len).arg(pos);
            break;
        }
        case 5: { // a number swapped for a hostile one
            const auto& numbers = HostileNumbers();
            const char* number = numbers[rng() % numbers.size()];
            qsizetype pos = at(m.bytes.size());
            while (pos < m.bytes.size() && !isDigit(m.bytes[pos])) ++pos;
            if (pos >= m.bytes.size()) {
                m.bytes.append(number);
            } else {
                qsizetype end = pos;
                while (end < m.bytes.size() && (isDigit(m.bytes[end]) || m.bytes[end] == '.')) ++end;
                m.bytes.replace(pos, end - pos, number);
            }
            m.how = QStringLiteral("a number at %1 made %2").arg(pos).arg(QLatin1String(number));
            break;
        }
        case 6: { // deep nesting: an opening bracket or tag repeated thousands of times
            static const std::array<const char*, 4> openers{"(", "-", "<a>", "["};
            const char* opener = openers[rng() % openers.size()];
            const int times = 1000 + static_cast<int>(rng() % 20000);
            const qsizetype pos = at(m.bytes.size());
            m.bytes.insert(pos, QByteArray(opener).repeated(times));
            m.how = QStringLiteral("\"%1\" %2 times at %3").arg(QLatin1String(opener)).arg(times).arg(pos);
            break;
        }
        default: { // random bytes written over a stretch
            const qsizetype pos = at(m.bytes.size());
            const qsizetype len = qMin<qsizetype>(1 + at(32), m.bytes.size() - pos);
            for (qsizetype i = 0; i < len; ++i) m.bytes[pos + i] = static_cast<char>(rng() & 0xFF);
            m.how = QStringLiteral("%1 random bytes at %2").arg(len).arg(pos);
            break;
        }
        }
        return m;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    QByteArray original_;
    std::uint32_t seed_;
};

/// The most memory the process has held at once since the last `ResetPeakResident` (bytes);
/// 0 where the system does not say.
inline qint64 PeakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

/// Starts the peak that `PeakResidentBytes` reads afresh from what the process holds now.
inline void ResetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

/// The CPU time the thread of `clock` (a thread's CPU clock) has used, in seconds.
inline double CpuSecondsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

/// The most CPU time one input of a sweep may cost the thread that reads it: far above what any
/// input of the sweeps costs (milliseconds, a few hundred for a picture near its bound, more
/// under the sanitizers), far below a hang. CPU time, not the clock on the wall: a busy machine
/// or a server's time-out slows a reading without making it cost more.
inline constexpr double kSweepCpuSecondsPerInput = 10;

/// Bounds the CPU time of each input of a sweep, as the thread that made the bound reads it.
/// A reading that never ends would never be weighed after it, so a watcher reads the reading
/// thread's CPU clock while it reads and, past the bound, names the input on the error output and
/// ends the test program (or calls `overrun`, for the bound's own test); an input that ends past
/// the bound between two looks fails the test naming it.
class CpuBound {
public:
    using Overrun = std::function<void(const QString& input, double seconds)>;

    explicit CpuBound(double mostSeconds = kSweepCpuSecondsPerInput, Overrun overrun = {})
        : mostSeconds_(mostSeconds), overrun_(std::move(overrun)) {
        pthread_getcpuclockid(pthread_self(), &clock_);
        watcher_ = std::thread([this] { watch(); });
    }
    ~CpuBound() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }
    CpuBound(const CpuBound&) = delete;
    CpuBound& operator=(const CpuBound&) = delete;

    /// Starts weighing `input`, named as the sweep would make it again (seed, number, damage).
    void begin(const QString& input) {
        std::lock_guard lock(mutex_);
        input_ = input;
        started_ = CpuSecondsOf(clock_);
        reading_ = true;
        changed_.notify_all();
    }

    /// Ends the input begun; false, and a failure naming the input, when it cost more than the
    /// bound.
    bool end() {
        const double spent = CpuSecondsOf(clock_);
        QString input;
        double started = 0;
        {
            std::lock_guard lock(mutex_);
            reading_ = false;
            input = input_;
            started = started_;
        }
        if (spent - started <= mostSeconds_)
            return true;
        ADD_FAILURE() << input.toStdString() << " took " << spent - started
                      << " s of CPU, more than the sweep's " << mostSeconds_ << " s an input";
        return false;
    }

    /// Weighs `read` as the input `input`; false when it cost more than the bound.
    template <typename Read> bool weigh(const QString& input, Read&& read) {
        begin(input);
        std::forward<Read>(read)();
        return end();
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            changed_.wait_for(lock, std::chrono::milliseconds(50));
            if (!reading_)
                continue;
            const double seconds = CpuSecondsOf(clock_) - started_;
            if (seconds <= mostSeconds_)
                continue;
            reading_ = false;
            if (overrun_) {
                overrun_(input_, seconds);
                continue;
            }
            std::fprintf(stderr, "%s has taken %.1f s of CPU, more than the sweep's %.1f s an input\n",
                         input_.toLocal8Bit().constData(), seconds, mostSeconds_);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    const double mostSeconds_;
    const Overrun overrun_;
    clockid_t clock_{};
    std::mutex mutex_;
    std::condition_variable changed_;
    QString input_;
    double started_ = 0;
    bool reading_ = false;
    bool stopping_ = false;
    std::thread watcher_;
};

} // namespace arap::test
