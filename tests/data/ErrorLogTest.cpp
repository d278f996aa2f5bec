/*
 * Checks the error log's bytes on disk: UTF-16LE text with one byte-order mark per daily file,
 * whole lines under concurrent writers, and no exception when the folder can't be made. The
 * fixture points ProgramFolder into a temporary directory and fixes the clock, which decides both
 * the file name and each line's time.
 */
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace arap;

namespace {
// A file that can't be opened reads as empty, so the caller's check on the content fails.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QString decode(const QByteArray& bytes) {
    auto dec = QStringDecoder(QStringDecoder::Utf16LE);
    return dec(bytes);
}

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramFolder = dir.path() + "/prog";
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
    }
    // The fixed time is global state and would otherwise carry over into later tests.
    void TearDown() override { Clock::setFixed({}); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(ErrorLogTest, LineFormatFileNameAndOneByteOrderMark) {
    WriteErrorLog("A_10000", "读取失败(select 1)");
    // The two numbers fill the last places of the bracket, giving [0_17_-1]; left out, they are -1
    // and 0. The empty text still leaves the space before the line end.
    WriteErrorLog("U_10000", "", 17, -1);
    WriteErrorLog("X", "a\r\nb");
    const QString path = ProgramFolder + "/ErrorLog/2026-12-16.txt";
    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(bytes.indexOf("\xFF\xFE", 2), -1);
    EXPECT_EQ(decode(bytes.mid(2)),
              QString("[2026-12-16 09:05:07] [A_10000] [0_-1_0] 读取失败(select 1)\r\n"
                      "[2026-12-16 09:05:07] [U_10000] [0_17_-1] \r\n"
                      "[2026-12-16 09:05:07] [X] [0_-1_0] a\r\nb\r\n"));

    // A new date opens a new file, which needs its own mark.
    Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(0, 0, 1)));
    WriteErrorLog("B", "next day");
    EXPECT_TRUE(readAll(ProgramFolder + "/ErrorLog/2026-12-17.txt").startsWith("\xFF\xFE["));
}

TEST_F(ErrorLogTest, ConcurrentWritersNeverInterleave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                WriteErrorLog("T", QString("thread %1 line %2 ").arg(t).arg(i).repeated(5));
        });
    // All writers must have finished before the file is read.
    for (auto& th : threads)
        th.join();
    const QString text = decode(readAll(ProgramFolder + "/ErrorLog/2026-12-16.txt").mid(2));
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    // 8 threads of 200 lines each; a lost or torn line changes the count or breaks the prefix
    // checked below.
    ASSERT_EQ(lines.size(), 1600);
    for (const QString& l : lines)
        ASSERT_TRUE(l.startsWith("[2026-12-16 09:05:07] [T] [0_-1_0] thread")) << l.toStdString();
}

TEST_F(ErrorLogTest, AnUnwritableFolderIsDroppedQuietly) {
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramFolder = dir.path() + "/file"; // a file where the folder should be
    // The test passes if this call returns without throwing.
    WriteErrorLog("A", "lost");
    SUCCEED();
}
