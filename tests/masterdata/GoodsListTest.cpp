/*
 * These tests run the product list's search, delete and batch update against a freshly seeded
 * database, without opening a window. GoodsListKind supplies the columns, commands and message
 * texts, and MasterListModel turns them into loads and writes. Deletes and batch updates go
 * through WalkTickedRows, which calls a function per ticked key and gathers the finished keys and
 * the failure lines. The results are then read back with plain SQL or from a loaded page.
 */
#include "data/Globals.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/MasterListModel.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

class GoodsListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        // 五金 (01) with 螺丝 (0101) below it; 电料 (02).
        c.execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                  "values (1,'五金',-1,'01','01'),(2,'螺丝',1,'0101','0101'),"
                  "(3,'电料',-1,'02','02')");
        // The rows differ so that a wrong filter shows: product 3 is the one with useflag 1,
        // product 4 has a code outside P00 and category 0, and its M6 stands in the remark instead
        // of the model.
        c.execute(
            "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,unit_name,barcode,"
            "remark,goodstypeid,useflag,pprice,sprice) values"
            "(1,'M6螺丝','LS6','P001','M6x20','个','690001','',2,0,0.1,0.2),"
            "(2,'扳手','BS','P002','12寸','把','690002','进口',1,0,20,35),"
            "(3,'旧电线','DX','P003','2.5平方','米','690003','停产',3,1,1,0),"
            "(4,'胶带','JD','X004','','卷','','M6配套',0,0,2,3)");
    }
    // Loads one page with the search the model currently holds, so a search must be set on the
    // model first. Names come back in page order, which makes the expected lists check the sorting
    // as well as the filter.
    QStringList names(const MasterListModel& model, ListState state, const QString& level) {
        MemTable rows;
        MasterListModel::loadPage(model.kind(), model.loadRequest(state, level, 30), rows);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, "name");
        return out;
    }
};

} // namespace

// Each of the search modes looks in its own columns, together with the state radios and the
// category node (a node takes its sub-tree).
TEST_F(GoodsListTest, SearchModesWithStateAndCategory) {
    // One model serves all the cases, so each search must fully replace the one before; the empty
    // text in the third case has to drop the earlier M6.
    MasterListModel model(GoodsListKind());
    struct Case {
        int mode;
        const char* text;
        ListState state;
        const char* level;
        QStringList expected;
    } cases[] = {
        {0, "M6", ListState::All, "", {"M6螺丝", "胶带"}}, // 模糊查询: model and remark
        {0, "M6", ListState::InUse, "01", {"M6螺丝"}},
        {0, "", ListState::InUse, "", {"M6螺丝", "扳手", "胶带"}},
        {1, "P00", ListState::All, "", {"M6螺丝", "扳手", "旧电线"}}, // 按产品编号查询
        {1, "P00", ListState::Disabled, "", {"旧电线"}},
        {2, "BS", ListState::All, "", {"扳手"}}, // 按产品名称查询: mnemonic code too
        {2, "螺丝", ListState::InUse, "0101", {"M6螺丝"}},
        {2, "螺丝", ListState::InUse, "02", {}},
        {3, "寸", ListState::All, "", {"扳手"}},   // 按规格型号查询
        {4, "米", ListState::All, "", {"旧电线"}}, // 按单位查询
        {4, "米", ListState::InUse, "", {}},
        {5, "69000", ListState::InUse, "01", {"M6螺丝", "扳手"}}, // 按条码查询
        {6, "停产", ListState::All, "", {"旧电线"}},              // 按备注查询
        {6, "", ListState::Disabled, "02", {"旧电线"}},
        {6, "%", ListState::All, "01", {"M6螺丝", "扳手"}}, // "%" stays a wildcard
    };
    // Example: mode 0 with M6, in use, level 01 keeps product 1, whose category 0101 lies below
    // 01, and loses 胶带, which matches by its remark but has category 0.
    for (const Case& c : cases) {
        // Text and level are filled in by a single arg call, so the percent sign in the last case
        // cannot be taken for a place marker. The state is not part of the message.
        SCOPED_TRACE(
            QString("mode %1 text %2 level %3").arg(c.mode).arg(c.text, c.level).toStdString());
        // A refused search would leave the previous one in force and make the comparison below
        // meaningless, so the test stops here.
        ASSERT_TRUE(model.search(c.mode, QString::fromUtf8(c.text)));
        EXPECT_EQ(names(model, c.state, QString::fromUtf8(c.level)), c.expected);
    }
    // "显示全部" with a text searches nothing and keeps the search in force.
    EXPECT_EQ(model.kind().searchModes.size(), 8);
    model.search(2, "扳");
    // Mode 7 is the last of the eight. 胶带 is a stored product, so a search that did run would
    // change the result from 扳手.
    EXPECT_FALSE(model.search(7, "胶带"));
    EXPECT_EQ(names(model, ListState::All, {}), QStringList{"扳手"});
}

// Ticked products of which one is cited by a bill: the others go, the cited one stays with
// its line.
TEST_F(GoodsListTest, DeleteRefusesACitedProduct) {
    db::Connection c(PoolDataDef);
    // Bill YF001 has one detail line, which cites product 2; its code must turn up in the refusal
    // text.
    c.execute("insert into ss_sale(saleid,billtype,billcode) values(1,1,'YF001')");
    c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid) values(1,1,2)");
    const ListKind kind = GoodsListKind();
    // Each pair is a zero-based row and its product key, so the refused key 2 in row 1 is reported
    // as 序号2.
    const RowWalkResult result = WalkTickedRows(
        {{0, 1}, {1, 2}, {2, 3}},
        [&](qint64 key) { return MasterListModel::deleteRecord(kind, key); }, kind.deleteLinePrefix,
        "操作失败：");
    // Key 3 comes before key 1: the walk runs from the last ticked row to the first and carries on
    // past the refusal between them.
    EXPECT_EQ(result.doneKeys, (QVector<qint64>{3, 1}));
    EXPECT_EQ(result.failures, "序号2：该产品已被应付单【YF001】引用，不能删除！\r\n");
    EXPECT_EQ(
        c.scalar(
             "select group_concat(goodsid) from (select goodsid from aa_goods order by goodsid)")
            .toString(),
        "2,4");
}

// The unit command writes the chosen unit's name, the category command "全部" writes 0; each
// batch stamps its rows with one time; a vanished product is refused.
TEST_F(GoodsListTest, BatchCommandsWriteNameAndCategory) {
    const ListKind kind = GoodsListKind();
    // The commands are taken by position below, so a different count must end the test before any
    // index is used.
    ASSERT_EQ(kind.batchCommands.size(), 3);
    // Both references point into kind, which therefore has to stay alive and unchanged while they
    // are used.
    const ListBatchCommand& unit = kind.batchCommands[1];
    const ListBatchCommand& category = kind.batchCommands[0];
    EXPECT_EQ(unit.chooserMode, 2);
    EXPECT_EQ(kind.batchCommands[2].chooserMode, -10);
    const BatchValue unitValue{unit.column, 7, unit.textColumn, "箱"};
    const BatchValue noCategory{category.column, 0, category.textColumn, ""};
    // Made once, ahead of both batches, so the query below can match updatetime exactly.
    const QString stamp = MasterListModel::batchStamp(QDateTime({2026, 12, 17}, {8, 0, 0}));
    for (const BatchValue& value : {unitValue, noCategory}) {
        // No product has key 99, so its row 1 yields the line for 序号：2 while keys 2 and 1 are
        // still written.
        const RowWalkResult result = WalkTickedRows(
            {{0, 1}, {1, 99}, {2, 2}},
            [&](qint64 key) {
                return MasterListModel::updateRecord(kind, value, stamp, "张三", key);
            },
            kind.batchLinePrefix, "更新失败：");
        EXPECT_EQ(result.doneKeys, (QVector<qint64>{2, 1}));
        EXPECT_EQ(result.failures, "序号：2：保存失败！该资料不存在！\r\n");
    }
    db::Connection c(PoolDataDef);
    // One count covers both batches: a row qualifies only if the category update left the unit
    // written before it in place.
    EXPECT_EQ(c.scalar("select count(*) from aa_goods where unit_name='箱' and goodstypeid=0 "
                       "and updatetime=? and updateop='张三'",
                       {stamp})
                  .toInt(),
              2);
    // Product 3 was not ticked and must keep its unit.
    EXPECT_EQ(c.scalar("select unit_name from aa_goods where goodsid=3").toString(), "米");

    MemTable rows;
    MasterListModel model(kind);
    MasterListModel::loadPage(kind, model.loadRequest(ListState::All, {}, 30), rows);
    // Only the loaded rows are patched. The database still holds 米 for product 3, so the 箱
    // expected in row 2 can come from nowhere but this call.
    MasterListModel::patchRow(rows, "goodsid", 3, unitValue);
    EXPECT_EQ(rows.text(2, "unit_name"), "箱");
}
