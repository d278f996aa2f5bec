// The error log as every catch site writes it: each site's own numbers, one byte-order mark per
// file whoever writes first, and whole lines when many threads write at once.
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

using namespace arap;

namespace {

class ErrorLogConformance : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramFolder = dir.path() + "/prog";
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
    }
    void TearDown() override { Clock::setFixed({}); }
    QString path() const { return ErrorLogPath(QDate(2026, 12, 16)); }
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// The file's text after its mark; fails the test when the mark is missing or repeated.
    QString textAfterOneMark() const {
        const QByteArray b = bytes();
        EXPECT_TRUE(b.startsWith("\xFF\xFE"));
        EXPECT_EQ(b.size() % 2, 0);
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        const QString text = decode(b.mid(2));
        EXPECT_FALSE(text.contains(QChar(0xFEFF)));
        return text;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ErrorLogConformance, EachCatchSiteWritesItsOwnNumbers) {
    const struct {
        const char* site;
        const char* code;
        int second, third;
        const char* numbers;
    } sites[] = {
        {"a save", "B_10013", -1, 0, "[0_-1_0]"},
        {"a bill operation", "B_10014", -1, 0, "[0_-1_0]"},
        {"the picture copies of a save", "B_10008", -1, -1, "[0_-1_-1]"},
        {"one picture copy", "Img_10001", -1, -1, "[0_-1_-1]"},
        {"a grid export", "gridtofile_10000", 0, 0, "[0_0_0]"},
    };
    QString expected;
    for (const auto& s : sites) {
        WriteErrorLog(s.code, QString::fromUtf8(s.site), s.second, s.third);
        expected += QStringLiteral("[2026-12-16 09:05:07] [%1] %2 %3\r\n")
                        .arg(s.code, s.numbers, QString::fromUtf8(s.site));
    }
    EXPECT_EQ(textAfterOneMark(), expected);
}

TEST_F(ErrorLogConformance, AFileThatIsThereButEmptyGetsTheMarkAndLaterLinesNone) {
    ASSERT_TRUE(QDir().mkpath(ProgramFolder + "/ErrorLog"));
    {
        QFile empty(path());
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    WriteErrorLog("B_10013", "first");
    WriteErrorLog("B_10013", "second");
    EXPECT_EQ(textAfterOneMark(), "[2026-12-16 09:05:07] [B_10013] [0_-1_0] first\r\n"
                                  "[2026-12-16 09:05:07] [B_10013] [0_-1_0] second\r\n");
}

TEST_F(ErrorLogConformance, EightThreadsAtOnceOnANewFileLeaveOneMarkAndWholeLines) {
    constexpr int kThreads = 8;
    constexpr int kLines = 150;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &start] {
            start.arrive_and_wait(); // every thread races for the first line of the new file
            for (int i = 0; i < kLines; ++i)
                WriteErrorLog(QStringLiteral("T%1").arg(t),
                              QStringLiteral("线程%1第%2行").arg(t).arg(i).repeated(3), -1, -1);
        });
    for (auto& th : threads)
        th.join();

    const QStringList lines = textAfterOneMark().split("\r\n");
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_EQ(lines.last(), QString());
    std::vector<int> next(kThreads, 0);
    for (int n = 0; n < kThreads * kLines; ++n) {
        const QString& l = lines[n];
        const int t = l.mid(24, 1).toInt();
        ASSERT_TRUE(t >= 0 && t < kThreads) << l.toStdString();
        // Each thread's lines arrive whole and in its own order.
        ASSERT_EQ(l, QStringLiteral("[2026-12-16 09:05:07] [T%1] [0_-1_-1] ").arg(t) +
                         QStringLiteral("线程%1第%2行").arg(t).arg(next[t]).repeated(3));
        ++next[t];
    }
}
