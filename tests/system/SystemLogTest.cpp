/*
 * Runs the log list model without its window against the fixture's database. Each list test
 * inserts rows into xt_log, sets the date node, search text or paging on a LogListModel, has it
 * build a load request, and compares the logids of the loaded page in order. The delete test calls
 * the static deleteRows instead and then reads the table directly.
 */
#include "system/Clt_OpLogModel.h"
#include "system/LogListModel.h"

#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/support/ProgramFolderFixture.h"

namespace arap {
namespace {

class SystemLogTest : public test::ProgramFolderTest {
protected:
    // Rows are brace-initialised by position, so the member order matters: the operator comes
    // after the bill code here, unlike in the insert's column list. Tests that need only a date
    // stop after the second value.
    struct Row {
        int id;
        QString opdate, content, billcode, opName;
        qint64 billId = 0;
        int flag = 0;
    };
    static void insert(const QVector<Row>& rows) {
        db::Connection c(PoolDataDef);
        for (const Row& r : rows)
            c.execute("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                      "values(?,?,?,?,?,?,?)",
                      {r.id, r.opName, r.opdate, r.content, r.billcode, r.billId, r.flag});
    }
    // Returns the logids in the order the page lists them, so comparing the result checks sorting
    // as well as filtering. The caller passes today, which keeps the date nodes independent of the
    // clock.
    static QList<qint64> keys(const LogListKind& kind, LogListModel& model, const QDate& today,
                              int pageSize = 30, SelectTotals* totals = nullptr) {
        MemTable rows;
        const SelectTotals t =
            LogListModel::loadPage(kind, model.loadRequest(today, pageSize), rows);
        if (totals)
            *totals = t;
        QList<qint64> out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.integer(i, "logid");
        return out;
    }
};

// The rows sit on both sides of midnight at each boundary. With today 2026-01-04, node 4 covers
// 2025-12-28 to 2026-01-03: row 2 at 00:00:00 is in, row 1 one second earlier is out, and row 6
// already belongs to the new week.
TEST_F(SystemLogTest, DateNodesOnOpdateAtDayWeekMonthAndYearEdges) {
    // Sunday 2026-01-04 starts a week; 2026-01-01 is a Thursday.
    insert({{1, "2025-12-27 23:59:59"},
            {2, "2025-12-28 00:00:00"},
            {3, "2025-12-31 23:59:59"},
            {4, "2026-01-01 00:00:00"},
            {5, "2026-01-03 12:00:00"},
            {6, "2026-01-04 00:00:00"},
            {7, "2026-01-04 23:59:59"}});
    LogListModel model(SysLogListKind());
    // Without paging, each expected list is the node's complete result.
    model.Paging.all();
    struct Case {
        QDate today;
        int node;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {QDate(2026, 1, 4), 0, {7, 6, 5, 4, 3, 2, 1}},
        {QDate(2026, 1, 4), 1, {7, 6}},
        {QDate(2026, 1, 4), 2, {5}},
        {QDate(2026, 1, 4), 3, {7, 6}},
        {QDate(2026, 1, 4), 4, {5, 4, 3, 2}},
        {QDate(2026, 1, 4), 5, {7, 6, 5, 4}},
        {QDate(2026, 1, 4), 6, {3, 2, 1}},
        {QDate(2026, 1, 4), 7, {7, 6, 5, 4}},
        {QDate(2026, 1, 4), 8, {3, 2, 1}},
        {QDate(2027, 1, 1), 8, {7, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        model.DateNode = c.node;
        EXPECT_EQ(keys(model.kind(), model, c.today), c.expected)
            << c.today.toString(Qt::ISODate).toStdString() << " node " << c.node;
    }
}

// The rows share one time, so the expected order is simply descending logid.
TEST_F(SystemLogTest, SearchesKeepTheirLiteralAndTheirWildcards) {
    insert({{1, "2026-03-01 10:00:00", "修改了O'Neil的单据", "YS001", "admin"},
            {2, "2026-03-01 10:00:00", "折扣50%", "YS002", "张三"},
            {3, "2026-03-01 10:00:00", "折扣505", "YS_03", "李四"},
            {4, "2026-03-01 10:00:00", "新增 单据", "FK004", "admin"},
            {5, "2026-03-01 10:00:00", "x') or 1=1 --", "FK005", "王五"}});
    LogListModel model(SysLogListKind());
    // Node 0 sets no date limit, leaving the search word as the only filter.
    model.DateNode = 0;
    model.Paging.all();
    struct Case {
        const char* word;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {"", {5, 4, 3, 2, 1}},
        {"O'Neil", {1}},
        {"50%", {3, 2}},                    // "%" still means any run of characters
        {"YS_0", {3, 2, 1}},                // "_" any one character
        {" 单据", {4}},                     // blanks are searched as typed
        {"') or 1=1 --", {5}},              // never leaves its literal
        {"张三", {2}},                      // operator
        {"2026-03-01 10", {5, 4, 3, 2, 1}}, // time text
        {"ys00", {2, 1}},                   // Latin letters without regard to case
        {"无此内容", {}},
    };
    for (const Case& c : cases) {
        model.SearchText = QString::fromUtf8(c.word);
        EXPECT_EQ(keys(model.kind(), model, QDate(2026, 3, 1)), c.expected) << c.word;
    }
}

// 65 rows at 30 a page make pages of 30, 30 and 5, so the last page holds logids 5 to 1.
TEST_F(SystemLogTest, PagingOverSixtyFiveRows) {
    QVector<Row> rows;
    for (int i = 1; i <= 65; ++i)
        rows.push_back({i, "2026-03-01 10:00:00"});
    insert(rows);
    LogListModel model(SysLogListKind());
    model.DateNode = 1;
    model.Paging.first();
    SelectTotals totals;
    EXPECT_EQ(keys(model.kind(), model, QDate(2026, 3, 1), 30, &totals).first(), 65);
    // The status texts show the counts only once the model has taken the totals of a load, and
    // this happens before the last page is asked for.
    model.takeTotals(totals);
    EXPECT_EQ(model.statusTexts(), QStringList({"总记录：65", "总页数：3", "当前页：1"}));
    model.Paging.last();
    const QList<qint64> last = keys(model.kind(), model, QDate(2026, 3, 1), 30, &totals);
    EXPECT_EQ(last, QList<qint64>({5, 4, 3, 2, 1}));
}

TEST_F(SystemLogTest, DeleteNamesTheRowThatFailedAndDeletesTheOthers) {
    insert({{1, "2026-03-01"}, {2, "2026-03-01"}, {3, "2026-03-01"}});
    {
        // The trigger is stored in the database, so it also stops a delete made through another
        // connection.
        db::Connection c(PoolDataDef);
        c.execute("create trigger keep2 before delete on xt_log when old.logid=2 "
                  "begin select raise(abort,'kept'); end");
    }
    // Each pair is a row's position counted from 0 and its logid. The refused row stands in the
    // middle, so the test also shows that the walk goes on after a failure.
    const RowWalkResult result =
        LogListModel::deleteRows(SysLogListKind(), {{0, 3}, {1, 2}, {2, 1}}, {});
    EXPECT_EQ(result.failures, "序号2：删除失败！\r\n");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select group_concat(logid) from xt_log").toString(), "2");
}

// Bill 7 has rows under flags 0, 1 and 2. Row 5 shares flag 0 but belongs to bill 8, so flag 0
// gives 2 and 3 only; flag 3 matches nothing and gives an empty list.
TEST_F(SystemLogTest, OneBillsLogKeepsToItsFamilyOldestFirst) {
    insert({{1, "2026-03-02", "收款", "SK1", "a", 7, 1},
            {2, "2026-03-01", "新增", "YS1", "a", 7, 0},
            {3, "2026-03-03", "修改", "YS1", "a", 7, 0},
            {4, "2026-03-01", "开票", "KP1", "a", 7, 2},
            {5, "2026-03-01", "其他", "YS2", "a", 8, 0}});
    struct Case {
        int flag;
        QList<qint64> expected;
    };
    for (const Case& c : {Case{0, {2, 3}}, Case{1, {1}}, Case{2, {4}}, Case{3, {}}}) {
        // The date node keeps its initial value, and rows from 1 and 3 March are still listed
        // together.
        LogListModel model(OpLogListKind(7, c.flag));
        model.Paging.all();
        EXPECT_EQ(keys(model.kind(), model, QDate(2026, 3, 3)), c.expected) << c.flag;
    }
}

} // namespace
} // namespace arap
