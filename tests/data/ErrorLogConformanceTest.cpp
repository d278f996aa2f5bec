// The error log as every catch site writes it: each site's own numbers, one byte-order mark per
// file whoever writes first, and whole lines when many threads write at once.
#include "data/CheckedUpdate.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <functional>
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

namespace {

/// A step that fails only once its statement runs, not as it is prepared: SQLite prepares the
/// overflowing constant and refuses it at the first step.
constexpr const char* StepFailure = "abs(-9223372036854775807-1)>0";

class DatabaseCatchSites : public test::ProgramFolderTest {};

} // namespace

// The database's own text alone where a site logs the failure's text; the statement the site
// ran once in brackets where it names it, whichever statement of the read failed and whether it
// failed as it was prepared or as it ran.
TEST_F(DatabaseCatchSites, EachLineHoldsTheTextAloneOrTheStatementOnce) {
    const struct {
        const char* site;
        QString forcing; // the script that makes the site fail
        std::function<void()> call;
        const char* line; // the line after its time
    } sites[] = {
        {"a system-log row's delete",
         "insert into xt_log(logid) values (1);"
         "create trigger refuse_delete before delete on xt_log begin select "
         "raise(abort,'refused'); end",
         [] {
             EXPECT_EQ(DeleteWithReferenceCheck("xt_log", {{"logid", 1}}), "删除失败！");
         },
         "[A_10003] [0_-1_0] refused"},
        {"a guarded update",
         "insert or ignore into aa_unit(unitid,name) values (1,'箱');"
         "create trigger refuse_update before update on aa_unit begin select "
         "raise(abort,'refused'); end",
         [] {
             EXPECT_EQ(CheckedUpdate({.table = "aa_unit",
                                      .setList = "name=?",
                                      .setValues = {"盒"},
                                      .existCondition = "unitid=?",
                                      .existValues = {1},
                                      .duplicateCondition = "unitid<0",
                                      .updateCondition = "unitid=?",
                                      .updateValues = {1},
                                      .countColumn = "unitid"}),
                       "保存失败！");
         },
         "[A_10002] [0_-1_0] refused"},
        {"the system log's page, its count failing first", "drop table xt_log",
         [] {
             MemTable rows;
             PagedSelect(rows, 1, "xt_log", "*", "logid desc", 1, 30, "");
         },
         "[A_10000] [0_-1_0] no such table: xt_log(select * from xt_log where 1=1 order by logid "
         "desc)"},
        {"a page whose rows fail as they are read",
         "insert or ignore into aa_unit(unitid,name) values (1,'箱')",
         [] {
             MemTable rows;
             PagedSelect(rows, 1, "aa_unit", "*", "unitid asc", 1, 30, StepFailure);
         },
         "[A_10000] [0_-1_0] integer overflow(select * from aa_unit where "
         "abs(-9223372036854775807-1)>0 order by unitid asc)"},
        {"the account chooser's read",
         test::FailingReadsOf("aa_company")[0].forcing + ';' +
             test::FailingReadsOf("aa_company")[1].forcing,
         [] {
             MemTable rows;
             SelectIntoMemTable("aa_company", rows, "1=1 and useflag=0 and companyid=?",
                                "companyid asc", "*", {1});
         },
         "[A_10000] [0_-1_0] integer overflow(select * from aa_company where 1=1 and "
         "useflag=0 and companyid=? order by companyid asc)"},
        {"a select whose rows fail as they are read",
         "insert or ignore into aa_unit(unitid,name) values (1,'箱')",
         [] {
             MemTable rows;
             SelectIntoMemTable("aa_unit", rows, StepFailure, " name collate ZH asc",
                                "name,unitid");
         },
         "[A_10000] [0_-1_0] integer overflow(select name,unitid from aa_unit where "
         "abs(-9223372036854775807-1)>0 order by  name collate ZH asc)"},
    };
    qsizetype logged = 0;
    for (const auto& s : sites) {
        SCOPED_TRACE(s.site);
        db::Connection(PoolDataDef).executeScript(s.forcing);
        s.call();
        const QStringList lines = test::ErrorLogLines();
        ASSERT_EQ(lines.size(), ++logged) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.last().mid(22), QString::fromUtf8(s.line));
    }
}

TEST(ErrorLogMessageTest, TheFailuresTextThenTheStatementGivenOnce) {
    const db::DbError database("no such column: y_amt", "select y_amt from ss_invoice", 1);
    const std::runtime_error other("磁盘已满 (D:)");
    EXPECT_EQ(ErrorLogMessage(database), "no such column: y_amt");
    EXPECT_EQ(ErrorLogMessage(database, "select y_amt from ss_invoice"),
              "no such column: y_amt(select y_amt from ss_invoice)");
    EXPECT_EQ(ErrorLogMessage(other), "磁盘已满 (D:)");
    EXPECT_EQ(ErrorLogMessage(other, "select 1"), "磁盘已满 (D:)(select 1)");
    // What the operator reads of the failure keeps the statement it was about.
    EXPECT_EQ(database.text(), "no such column: y_amt (select y_amt from ss_invoice)");
}

// A failure of SQLite knows the statement it refused, whether as it was prepared or as it ran,
// for the sites that log the statement and have no text of it; what the operator reads of the
// failure stays as it was.
TEST_F(DatabaseCatchSites, AFailureNamesTheStatementRefusedPreparedOrRun) {
    const QString sql = QStringLiteral("select name from aa_unit order by unitid");
    const char* shown[] = {"no such table: aa_unit",
                           "integer overflow (select name from aa_unit order by unitid)"};
    int n = 0;
    for (const test::ReadFailure& failure : test::FailingReadsOf("aa_unit")) {
        SCOPED_TRACE(failure.reason.toStdString());
        db::Connection c(PoolDataDef);
        c.executeScript(failure.forcing);
        try {
            db::Statement st = c.prepare(sql);
            while (st.step()) {
            }
            ADD_FAILURE() << "the read went through";
        } catch (const std::exception& e) {
            EXPECT_EQ(FailedStatement(e), sql);
            EXPECT_EQ(ErrorLogMessage(e, FailedStatement(e)), failure.reason + '(' + sql + ')');
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(shown[n]));
        }
        ++n;
    }
    EXPECT_EQ(FailedStatement(std::runtime_error("x")), QString());
    EXPECT_EQ(FailedStatement(db::DbError("cannot open", "/a/b.db", 14)), QString());
}
