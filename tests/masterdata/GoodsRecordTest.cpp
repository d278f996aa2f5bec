#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"
#include "masterdata/GoodsRecordKind.h"
#include "masterdata/MasterRecordModel.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

const QDateTime GoodsMoment(QDate(2026, 12, 17), QTime(9, 0));

/// Product 1 "螺丝" coded P001 in category 2, loaded for editing on demand.
class GoodsRecordTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                  "values(2,'五金',-1,'01','01')");
        c.execute("insert into aa_goods(goodsid,name,namecode,tablecode,goodstypeid,unit_name,"
                  "pprice,sprice,useflag,updatetime,updateop) values(1,'螺丝','LS','P001',2,"
                  "'个',0.5,1.25,0,'2026-01-02 03:04:05','张三')");
        c.execute("delete from xt_tablekey where tablename='aa_goods'");
        c.execute("insert into xt_tablekey(tablename,maxkey) values('aa_goods',1)");
    }
    static SaveResult save(const MasterRecordModel& m, const RecordValues& v, int mode) {
        SaveRecordOptions o = SaveRecordOptions::ForSession(SessionSnapshot());
        o.duplicateText = GoodsRecordKind().duplicateInsertText;
        o.duplicateUpdateText = GoodsRecordKind().duplicateUpdateText;
        return MasterRecordModel::SaveOnWorker(GoodsRecordKind(),
                                               m.BuildSaveRequest(v, mode, "李四", GoodsMoment), o)
            .result;
    }
    static MasterRecordModel opened() {
        MasterRecordModel m(GoodsRecordKind(), 1, {});
        m.FDM_Edit1 = MasterRecordModel::LoadRecord(GoodsRecordKind(), 1).row;
        return m;
    }
};

} // namespace

// Price decimals 0 to 4 stand as set; any other setting, negative included, gives 10; the
// display format is the price kind's.
TEST(GoodsPriceFormat, DecimalsAndDisplayFormat) {
    struct Case {
        int places;
        bool comma;
        int decimals;
        const char* format; // empty: only compared with GetNumberFormat
    } cases[] = {
        {0, false, 0, "0"},  {2, false, 2, "0.00"}, {2, true, 2, "#,##0.00"},
        {4, false, 4, ""},   {5, false, 10, ""},    {10, true, 10, ""},
        {11, false, 10, ""}, {-1, false, 10, ""},   {-1, true, 10, ""},
    };
    for (const Case& c : cases) {
        SettingValues s;
        s.point_price = c.places;
        s.comma_price = c.comma;
        const PriceEditFormat f = SetPriceEditFormat(s);
        EXPECT_EQ(f.decimals, c.decimals) << c.places;
        EXPECT_EQ(f.displayFormat, GetNumberFormat(1, s)) << c.places;
        if (*c.format) {
            EXPECT_EQ(f.displayFormat, QString::fromUtf8(c.format)) << c.places;
        }
    }
}

// A product with only its name and prices: no category is written as 0, both prices and the
// flag go in, and the empty code is numbered.
TEST_F(GoodsRecordTest, InsertWithNameAndPricesIsNumbered) {
    MasterRecordModel m(GoodsRecordKind(), 0, {{"name", "垫片"}});
    RecordValues v = m.NewRecordValues(Session());
    v["pprice"] = 1.5;
    v["sprice"] = 2;
    const SaveRequest r = m.BuildSaveRequest(v, 0, "管理员", GoodsMoment);
    QStringList columns;
    for (const ColumnValue& c : r.m_content)
        columns << c.column;
    EXPECT_EQ(columns.join(','),
              "name,goodstypeid,pprice,sprice,useflag,startdate,updatetime,updateop");
    ASSERT_EQ(save(m, v, 0).msg, "");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select goodstypeid||'/'||pprice||'/'||sprice||'/'||useflag from "
                       "aa_goods where name='垫片'")
                  .toString(),
              "0/1.5/2.0/0");
    EXPECT_FALSE(c.scalar("select tablecode from aa_goods where name='垫片'").toString().isEmpty());
    // The preset name serves the first new record only.
    EXPECT_EQ(m.NewRecordValues(Session())["name"].toString(), "");
}

// A typed code that another product has is refused with the product's text on insert and the
// update text on edit.
TEST_F(GoodsRecordTest, TypedDuplicateCodeIsRefused) {
    MasterRecordModel m(GoodsRecordKind(), 0, {});
    RecordValues v = m.NewRecordValues(Session());
    v["name"] = "别的";
    v["tablecode"] = "P001";
    EXPECT_EQ(save(m, v, 0).msg, "产品编号重复！");
    v["tablecode"] = "P002";
    ASSERT_EQ(save(m, v, 0).msg, "");

    MasterRecordModel edit = opened();
    RecordValues e = edit.LoadedValues();
    e["tablecode"] = "P002";
    EXPECT_EQ(save(edit, e, 2).msg, "保存失败！编号重复！");
}

// An unchanged edit writes only the stamps; a product deleted meanwhile is refused.
TEST_F(GoodsRecordTest, UnchangedEditAndVanishedProduct) {
    MasterRecordModel m = opened();
    const SaveRequest r = m.BuildSaveRequest(m.LoadedValues(), 2, "李四", GoodsMoment);
    ASSERT_EQ(r.m_content.size(), 2);
    EXPECT_EQ(r.m_content[0].column, "updatetime");
    EXPECT_EQ(r.m_content[1].column, "updateop");
    ASSERT_EQ(save(m, m.LoadedValues(), 2).msg, "");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select name||tablecode||goodstypeid||unit_name||pprice||sprice||"
                       "updatetime||updateop from aa_goods where goodsid=1")
                  .toString(),
              "螺丝P0012个0.51.252026-12-17 09:00:00李四");

    c.execute("delete from aa_goods where goodsid=1");
    EXPECT_EQ(save(m, m.LoadedValues(), 2).msg,
              "保存失败！该资料已被其他操作员删除，请关闭后重新打开！");
}

// The factory's first numbering rule makes "CP0001" for the first product; a missing rule fails
// the save instead of storing an empty code.
TEST_F(GoodsRecordTest, NumberingByRuleOneAndMissingRule) {
    db::Connection c(PoolDataDef);
    c.execute("delete from aa_goods");
    MasterRecordModel m(GoodsRecordKind(), 0, {});
    RecordValues v = m.NewRecordValues(Session());
    v["name"] = "垫片";
    ASSERT_EQ(save(m, v, 0).msg, "");
    EXPECT_EQ(c.scalar("select tablecode from aa_goods where name='垫片'").toString(), "CP0001");

    c.execute("delete from xt_billconfig where billconfigid=1");
    MasterRecordModel again(GoodsRecordKind(), 0, {});
    RecordValues w = again.NewRecordValues(Session());
    w["name"] = "弹垫";
    EXPECT_EQ(save(again, w, 0).msg, "保存失败！");
    EXPECT_EQ(c.scalar("select count(*) from aa_goods where name='弹垫'").toInt(), 0);
}

// A rename that changes only letter case is a change: it is written and not taken for a
// duplicate of the product itself.
TEST_F(GoodsRecordTest, CaseOnlyRenameIsWritten) {
    db::Connection c(PoolDataDef);
    c.execute("update aa_goods set name='bolt', tablecode='p001' where goodsid=1");
    MasterRecordModel m = opened();
    RecordValues v = m.LoadedValues();
    v["name"] = "Bolt";
    v["tablecode"] = "P001";
    ASSERT_EQ(save(m, v, 2).msg, "");
    EXPECT_EQ(c.scalar("select name||'/'||tablecode from aa_goods where goodsid=1").toString(),
              "Bolt/P001");
}
