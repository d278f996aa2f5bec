#include "bills/Clt_HistoryPrice1Model.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

class PriceHistoryModelTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,name) values(1,'甲公司'),(2,'乙公司')");
        // Bills: key, side, state, partner, date.
        c.execute("insert into ss_sale(saleid,billtype,billstate,companyid,billdate) values"
                  "(1,0,0,1,'2024-01-05'),(2,0,2,1,'2024-03-01'),(3,0,0,2,'2024-02-01'),"
                  "(4,1,0,1,'2024-04-01'),(5,0,0,1,'2024-05-01')");
        // Lines: key, bill, product, price.
        c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,price) values"
                  "(11,1,7,10),(12,2,7,11),(13,3,7,12),(14,4,7,8),(15,5,8,99)");
    }
    static QVector<qint64> lines(const Clt_HistoryPrice1Model& model, bool all) {
        MemTable rows;
        Clt_HistoryPrice1Model::loadHistory(model.historyCondition(all), rows);
        QVector<qint64> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << rows.integer(r, "saledetailid");
        return keys;
    }
};

} // namespace

// The product's lines on bills of the bill's side, newest bill first: of the partner only, or of
// all partners with the box ticked; void bills included.
TEST_F(PriceHistoryModelTest, ConditionsWithTheBoxTickedOrNot) {
    struct Case {
        int billType;
        qint64 partner;
        qint64 goods;
        bool all;
        QVector<qint64> keys;
    } cases[] = {
        {0, 1, 7, false, {12, 11}},    // the void bill too
        {0, 1, 7, true, {12, 13, 11}}, // every partner, newest first
        {1, 1, 7, false, {14}},        // payable lines only
        {1, 2, 7, true, {14}},
        {0, 0, 7, false, {}}, // no partner on the bill and the box cleared
        {0, 1, 0, true, {}},  // a line without a product
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.billType << '/' << c.partner << '/' << c.all);
        EXPECT_EQ(
            lines(Clt_HistoryPrice1Model(c.billType, c.partner, {c.goods, "", "", ""}), c.all),
            c.keys);
    }
    MemTable rows;
    Clt_HistoryPrice1Model::loadHistory(
        Clt_HistoryPrice1Model(0, 1, {7, "", "", ""}).historyCondition(false), rows);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, "by_companyname"), "甲公司");
    EXPECT_EQ(rows.number(1, "price"), 10.0);
    EXPECT_EQ(Clt_HistoryPrice1Model(0, 1, {7, "P7", "螺丝", ""}).productText(), "P7 螺丝 ");
}

// The factory layout: footers with "合计" under the first column, the bill state as an image
// item "已作废" for value 2, and a combo box column kept a combo box.
TEST_F(PriceHistoryModelTest, FactoryLayoutColumns) {
    const GridLayoutRows layout = LoadGridLayout(1, HistoryPriceGridName);
    ASSERT_EQ(layout.kind, FactoryLayoutKind);
    const QVector<GridColumnSpec> columns = HistoryPriceColumns(layout.rows);
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_TRUE(columns[0].footer.enabled);
    EXPECT_EQ(columns[0].footer.format, "合计");
    bool billState = false, summed = false;
    for (const GridColumnSpec& c : columns) {
        if (c.field == "billstate") {
            billState = true;
            EXPECT_EQ(c.editor, GridEditorKind::ImageComboBox);
            ASSERT_EQ(c.imageItems.size(), 1);
            EXPECT_EQ(c.imageItems[0].value.toInt(), 2);
            EXPECT_EQ(c.imageItems[0].imageIndex, 2);
            EXPECT_EQ(c.imageItems[0].description, "已作废");
        }
        if (c.field == "amt")
            summed = c.footer.kind == GridSummaryKind::Sum;
    }
    EXPECT_TRUE(billState);
    EXPECT_TRUE(summed);

    MemTable combo;
    combo.addField("s_truecolname", MemTable::FieldType::Text);
    combo.addField("d_colproperties", MemTable::FieldType::Integer);
    combo.appendLoadedRow({"unit_name", 8});
    EXPECT_EQ(HistoryPriceColumns(combo)[0].editor, GridEditorKind::ComboBox);
}
