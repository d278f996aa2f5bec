/*
 * Checks the backup-log list model against a database table and files in the test's program
 * folder. Rows go into xt_baklog by plain SQL. A model then turns its date node and paging state
 * into a request, the static loadPage runs it, and takeTotals feeds the totals back before status
 * texts and button flags are read. The delete tests call the static deleteRows without a model
 * object, then look at what is left on disk.
 */
#include "system/LogListModel.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace arap {
namespace {

class LogListModelTest : public test::ProgramFolderTest {
protected:
    // Ids count up from 1 in the order of the dates, so a test can tell a row by its place in the
    // list. A second call in the same test would start at 1 again.
    static void insertRows(const QStringList& dates) {
        db::Connection c(PoolDataDef);
        int id = 1;
        for (const QString& d : dates)
            c.execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) "
                      "values(?,?,?,?,?)",
                      {id++, "手动备份", d, QString(), "admin"});
    }
    // Paging is switched to all and the total is taken from the load result, so the figure does
    // not depend on the page the model stood on. The model keeps the node and paging set here.
    static int countFor(LogListModel& model, int node, const QDate& today) {
        model.DateNode = node;
        model.Paging.all();
        MemTable rows;
        return LogListModel::loadPage(model.kind(), model.loadRequest(today, 30), rows).recordTotal;
    }
};

TEST_F(LogListModelTest, DateNodesAtWeekMonthAndYearEdges) {
    // Sunday 2026-01-04 starts a week; 2026-01-01 is a Thursday.
    insertRows({"2025-12-27 23:59:59", "2025-12-28 00:00:00", "2025-12-31 23:59:59",
                "2026-01-01 00:00:00", "2026-01-03 12:00:00", "2026-01-04 00:00:00",
                "2026-01-04 23:59:59"});
    LogListModel model(BakLogListKind());
    struct Case {
        QDate today;
        int node;
        int expected;
    };
    // The first row lies one second before Sunday 12-28, so on 01-04 last week holds 12-28, 12-31,
    // 01-01 and 01-03: four rows. On Saturday 01-03 that same span is the current week, and the
    // two rows of 01-04 must stay out.
    const Case cases[] = {
        {QDate(2026, 1, 4), 0, 7}, // 全部
        {QDate(2026, 1, 4), 1, 2}, // 今日
        {QDate(2026, 1, 4), 2, 1}, // 昨日
        {QDate(2026, 1, 4), 3, 2}, // 本周 from Sunday 01-04
        {QDate(2026, 1, 4), 4, 4}, // 上周 12-28 .. 01-03
        {QDate(2026, 1, 3), 3, 4}, // 本周 on the Saturday before
        {QDate(2026, 1, 4), 5, 4}, // 本月
        {QDate(2026, 1, 4), 6, 3}, // 上月
        {QDate(2026, 1, 4), 7, 4}, // 今年
        {QDate(2026, 1, 4), 8, 3}, // 去年
        {QDate(2026, 12, 31), 8, 3}, {QDate(2027, 1, 1), 8, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countFor(model, c.node, c.today), c.expected)
            << c.today.toString(Qt::ISODate).toStdString() << " node " << c.node;
}

TEST_F(LogListModelTest, PagingOverThirtyOneRows) {
    QStringList dates;
    // With equal times the date cannot order the rows, so the id has to decide which one lands on
    // the last page.
    for (int i = 0; i < 31; ++i)
        dates << "2026-12-16 08:00:00";
    insertRows(dates);
    LogListModel model(BakLogListKind());
    MemTable rows;
    auto load = [&] {
        model.takeTotals(
            LogListModel::loadPage(model.kind(), model.loadRequest(Clock::today(), 30), rows));
    };
    model.Paging.first();
    load();
    EXPECT_EQ(rows.rowCount(), 30);
    EXPECT_EQ(model.statusTexts(), QStringList({"总记录：31", "总页数：2", "当前页：1"}));
    EXPECT_TRUE(model.Paging.nextEnabled && model.Paging.lastEnabled);
    EXPECT_FALSE(model.Paging.firstEnabled || model.Paging.priorEnabled);
    model.Paging.last();
    load();
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "baklogid").toInt(), 1) << "newest first";
    EXPECT_EQ(model.statusTexts()[2], "当前页：2");
    model.Paging.next();
    load();
    EXPECT_EQ(model.Paging.PageNo, 2) << "pulled back into range";
    model.Paging.all();
    load();
    EXPECT_EQ(rows.rowCount(), 31);
    EXPECT_FALSE(model.Paging.firstEnabled || model.Paging.priorEnabled ||
                 model.Paging.nextEnabled || model.Paging.lastEnabled || model.Paging.allEnabled);
    // An empty period.
    model.DateNode = 2;
    // Leaves the unpaged view again. Yesterday has no rows, so the page count is 0 while the page
    // number stays at 1.
    model.Paging.first();
    load();
    EXPECT_EQ(model.statusTexts(), QStringList({"总记录：0", "总页数：0", "当前页：1"}));
}

TEST_F(LogListModelTest, DeleteRemovesRowsThenOnlyTheirArchives) {
    QDir().mkpath(path("arch"));
    auto write = [&](const QString& name) {
        QFile f(path("arch/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    write("one.zip");
    write("two.txt");
    write("target.zip");
    QFile::link(path("arch/target.zip"), path("arch/three.zip"));
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into xt_baklog(baklogid,bakfile) values(1,?),(2,?),(3,?),(4,?)",
                  {path("arch/one.zip"), path("arch/two.txt"), path("arch/three.zip"),
                   path("arch/gone.zip")});
    }
    // Key 99 is in this map but not in the row list below, so target.zip would vanish only if the
    // delete followed the link or walked the map instead of the rows.
    QHash<qint64, QString> files{{1, path("arch/one.zip")},
                                 {2, path("arch/two.txt")},
                                 {3, path("arch/three.zip")},
                                 {4, path("arch/gone.zip")},
                                 {99, path("arch/target.zip")}};
    // Rows 0..3 in the grid; key 99 has no row in the table: its delete is "done" without a row,
    // which DeleteWithReferenceCheck reports as success.
    const RowWalkResult result =
        LogListModel::deleteRows(BakLogListKind(), {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, files);
    EXPECT_EQ(result.doneKeys, QVector<qint64>({4, 3, 2, 1})) << "bottom-most first";
    EXPECT_TRUE(result.failures.isEmpty());
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from xt_baklog").toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("arch/one.zip")));
    EXPECT_TRUE(QFileInfo::exists(path("arch/two.txt"))) << "not an archive";
    EXPECT_TRUE(QFileInfo(path("arch/three.zip")).isSymLink()) << "a link stays";
    EXPECT_TRUE(QFileInfo::exists(path("arch/target.zip")));
}

TEST_F(LogListModelTest, AFailedRowDeleteKeepsItsArchiveAndNamesItsRow) {
    QDir().mkpath(path("arch"));
    QFile f(path("arch/kept.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    LogListKind kind = BakLogListKind();
    // An unknown column makes the delete statement itself fail, unlike a key that merely matches
    // no row.
    kind.keyColumn = "nosuchcolumn";
    // The pair is row index 4 with key 1. The message counts rows from 1, hence 序号5.
    const RowWalkResult result =
        LogListModel::deleteRows(kind, {{4, 1}}, {{1, path("arch/kept.zip")}});
    EXPECT_EQ(result.failures, "序号5：删除失败！\r\n");
    EXPECT_TRUE(QFileInfo::exists(path("arch/kept.zip")));
}

} // namespace
} // namespace arap
