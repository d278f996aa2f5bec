#include "bills/Clt_GoodsSel1Model.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/bills/TestLineTargets.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

class GoodsPickerModelTest : public test::ProgramFolderTest {
protected:
    // Ids run from 1 and the disabled product is always 9999, so the table must be emptied before
    // a second call or the ids repeat. Codes are padded to four digits (P0001, P0031), which makes
    // their text order the same as their number order.
    static void addProducts(int count) {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (int i = 1; i <= count; ++i)
            c.execute("insert into aa_goods(goodsid,name,tablecode,useflag) values(?,?,?,0)",
                      {i, QString("产品%1").arg(i), QString("P%1").arg(i, 4, 10, QChar('0'))});
        // Disabled products never count.
        c.execute("insert into aa_goods(goodsid,name,tablecode,useflag) values(9999,'停用','X',1)");
        tx.commit();
    }
    // Does one full round trip and returns the names in row order. Callers that need the row count
    // pass their own table; the others get one that lives only for the call. The 30 is the page
    // size the paging cases count on: 31 products make two pages.
    static QStringList load(Clt_GoodsSel1Model& model, const QString& level = QString(),
                            MemTable* rows = nullptr) {
        MemTable own;
        MemTable& target = rows ? *rows : own;
        model.List.takeTotals(
            MasterListModel::loadPage(model.List.kind(), model.loadRequest(level, 30), target));
        QStringList names;
        for (int r = 0; r < target.rowCount(); ++r)
            names << target.text(r, "name");
        return names;
    }
};

} // namespace

// The paging bar after each command, for lists of 0, 30, 31 and 61 enabled products: buttons
// (首页, 上一页, 下一页, 尾页, 全部) and the three panels.
TEST_F(GoodsPickerModelTest, PagingStatesPerCommandAndPageCount) {
    enum Command { First, Next, Last, Prior, All };
    // An empty list has 0 pages but still stands on page 1. "全部" turns 61 products into a single
    // page of 61 rows, so nothing is left to move to and the whole bar goes dark.
    struct Case {
        int products;
        QVector<Command> commands; // after the first load
        // "1" enabled, "0" disabled, in bar order; 全部 keeps its state off the first page.
        QString buttons;
        QStringList panels;
        // Rows of the page loaded last, not of the whole list: 61 products after Last leave 61 - 2
        // * 30 = 1.
        int rows;
    } cases[] = {
        {0, {}, "00000", {"总记录：0", "总页数：0", "当前页：1"}, 0},
        {30, {}, "00000", {"总记录：30", "总页数：1", "当前页：1"}, 30},
        {31, {}, "00111", {"总记录：31", "总页数：2", "当前页：1"}, 30},
        {31, {Next}, "11001", {"总记录：31", "总页数：2", "当前页：2"}, 1},
        {31, {Next, First}, "00111", {"总记录：31", "总页数：2", "当前页：1"}, 30},
        {61, {Next}, "11111", {"总记录：61", "总页数：3", "当前页：2"}, 30},
        {61, {Last}, "11001", {"总记录：61", "总页数：3", "当前页：3"}, 1},
        {61, {Last, Prior}, "11111", {"总记录：61", "总页数：3", "当前页：2"}, 30},
        {61, {Last, Prior, Prior}, "00111", {"总记录：61", "总页数：3", "当前页：1"}, 30},
        {61, {All}, "00000", {"总记录：61", "总页数：1", "当前页：1"}, 61},
    };
    // Starts at 0 to match the first case, which therefore runs on the table as the fixture leaves
    // it. Cases with equal counts stand together, so the table is refilled only for 30, 31 and 61.
    int stocked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 products, %2 commands")
                         .arg(c.products)
                         .arg(c.commands.size())
                         .toStdString());
        if (c.products != stocked) {
            db::Connection(PoolDataDef).execute("delete from aa_goods");
            addProducts(c.products);
            stocked = c.products;
        }
        Clt_GoodsSel1Model model(0);
        MemTable rows;
        // The first load comes before any command because it gives the model its totals; Last can
        // reach page 3 of 61 products only once the count is known.
        load(model, QString(), &rows);
        for (Command command : c.commands) {
            switch (command) {
            case First:
                model.List.Paging.first();
                break;
            case Next:
                model.List.Paging.next();
                break;
            case Last:
                model.List.Paging.last();
                break;
            case Prior:
                model.List.Paging.prior();
                break;
            case All:
                model.List.Paging.all();
                break;
            }
            // A command only moves the paging state; this load fetches the page it now points to,
            // replacing the rows of the page before.
            load(model, QString(), &rows);
        }
        const PickPaging& p = model.List.Paging;
        QString buttons;
        for (bool on : {p.firstEnabled, p.priorEnabled, p.nextEnabled, p.lastEnabled, p.allEnabled})
            buttons += on ? '1' : '0';
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(model.List.statusTexts(), c.panels);
        EXPECT_EQ(rows.rowCount(), c.rows);
    }
}

// The search looks in code, name, mnemonic code, model and remark (a quote matches itself, the
// blanks as typed); a category narrows to itself and all below it, bound as a prefix; products
// in disuse never show; "全部" keeps products without or with a vanished category.
TEST_F(GoodsPickerModelTest, SearchAndCategory) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) values "
              "(1,'五金',-1,'01','01'),(2,'螺丝',1,'0101','0101'),(3,'百分_类',-1,'0_','0_')");
    // Each row has a part to play: 3 matches "M6" but is disabled, 4 and 7 have no category, 5
    // points to category 77, which does not exist, and 6 sits in the category whose code contains
    // an underscore.
    c.execute("insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,remark,unit_name,"
              "goodstypeid,useflag) values"
              "(1,'M6螺丝','LS6','P001','M6 x20','','个',2,0),"
              "(2,'扳手','BS','P002','12寸','O''Neil款','把',1,0),"
              "(3,'旧电线','DX','P003','M6','停产','米',1,1),"
              "(4,'胶带','JD','X004','','','卷',0,0),"
              "(5,'孤儿','GE','X005','','','个',77,0),"
              "(6,'标签','BQ','X006','','','张',3,0),"
              "(7,'封箱纸','FXZ','X007','','','卷',0,0)");
    // Keyword and category must both match: "X00" is found in codes X004 to X007, but none of
    // those lies under "01". Case does not matter, as "ls6" finds LS6. Names are compared in list
    // order, not as a set.
    struct Case {
        const char* keyword;
        const char* level;
        QStringList names;
    } cases[] = {
        {"", "", {"M6螺丝", "扳手", "胶带", "孤儿", "标签", "封箱纸"}},
        {"", "01", {"M6螺丝", "扳手"}},
        {"", "0101", {"M6螺丝"}},
        {"", "0_", {"标签"}}, // "_" of a level code is no wildcard
        {"M6", "", {"M6螺丝"}},
        {"M6 x", "", {"M6螺丝"}},
        {"O'Neil", "", {"扳手"}},
        {"ls6", "01", {"M6螺丝"}},
        {"卷", "", {}}, // units are not searched
        {"X00", "01", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.keyword) + " / " + k.level);
        Clt_GoodsSel1Model model(1);
        model.search(QString::fromUtf8(k.keyword));
        EXPECT_EQ(load(model, QString::fromUtf8(k.level)), k.names);
    }
    // A category node drops the search.
    Clt_GoodsSel1Model model(0);
    model.search(QStringLiteral("M6"));
    model.categoryChosen();
    // 扳手 has no "M6" in any searched column, so it can appear here only if the earlier search is
    // gone.
    EXPECT_EQ(load(model, "01"), (QStringList{"M6螺丝", "扳手"}));
    EXPECT_EQ(GoodsPickerKind(0).gridName, "选择产品主项0");
    EXPECT_EQ(GoodsPickerKind(1).gridName, "选择产品主项1");
}

namespace {

// Row numbers are one below the ids: picking row 0 means goodsid 1. Values are matched to the
// fields by position, so a new field needs a value at the same place in each row. Row 2 has null
// prices for the "empty: 0" rule.
MemTable productRows() {
    MemTable rows;
    for (const char* f : {"goodsid", "tablecode", "name", "goodsmodal", "unit_name", "sprice",
                          "pprice", "suserdef1", "suserdef6"})
        rows.addField(f, MemTable::FieldType::Text);
    rows.appendLoadedRow({1, "P001", "螺丝", "M6", "个", 0.5, 0.3, "甲", "己"});
    rows.appendLoadedRow({2, "P002", "扳手", "12寸", "把", 35.0, 20.0, "", ""});
    rows.appendLoadedRow({3, "P003", "胶带", "", "卷", QVariant(), QVariant(), "", ""});
    rows.appendLoadedRow({4, "P004", "电线", "", "米", 2.0, 1.0, "", ""});
    rows.appendLoadedRow({5, "P005", "开关", "", "个", 9.0, 6.0, "", ""});
    return rows;
}

} // namespace

// "选择" by bill side: new lines take the side's price (empty: 0) and the frame's discount and
// stand in list order before the current line; a product already on the bill adds one to its
// first line and changes nothing else; an empty quantity counts as 0.
TEST_F(GoodsPickerModelTest, HandOverPerBillSide) {
    const MemTable products = productRows();
    struct Case {
        const char* name;
        int billType;
        double discount;
        QVector<QVariantMap> before;
        int current;
        QVector<int> picked;
        QVariantList goodsAfter;
        QVariantList qtyAfter;
        // Existing lines keep their own price: 30.0 stays although the product row says 35.0, and
        // an empty price stays empty.
        QVariantList priceAfter;
    } cases[] = {
        {"receivable", 0, 0.9, {}, -1, {0, 1, 2}, {1, 2, 3}, {1, 1, 1}, {0.5, 35.0, 0.0}},
        {"payable", 1, 1.0, {}, -1, {0, 1, 2}, {1, 2, 3}, {1, 1, 1}, {0.3, 20.0, 0.0}},
        {"existing line",
         0,
         0.9,
         {{{"goodsid", 2}, {"qty", 4}, {"price", 30.0}}},
         0,
         {1},
         {2},
         {5.0},
         {30.0}},
        {"first of two lines",
         1,
         1.0,
         {{{"goodsid", 2}, {"qty", 1}, {"price", 7.0}},
          {{"goodsid", 2}, {"qty", 1}, {"price", 8.0}}},
         1,
         {1},
         {2, 2},
         {2.0, 1},
         {7.0, 8.0}},
        {"empty quantity",
         0,
         1.0,
         {{{"goodsid", 1}, {"qty", QVariant()}}},
         0,
         {0},
         {1},
         {1.0},
         QVariantList{QVariant()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clt_GoodsSel1Model model(c.billType);
        test::TestProductLines lines;
        lines.lines = c.before;
        lines.current = c.current;
        lines.discount = c.discount;
        // Ticked rows are taken from the bottom, each new line going before the current one: goods
        // 3 first, then 2 before it, then 1, which gives 1, 2, 3.
        const PickHandOverResult result = model.handOver(products, c.picked, lines);
        EXPECT_TRUE(result.failure.isEmpty());
        EXPECT_EQ(lines.column("goodsid"), c.goodsAfter);
        EXPECT_EQ(lines.column("qty"), c.qtyAfter);
        EXPECT_EQ(lines.column("price"), c.priceAfter);
    }
    // A new line's columns.
    test::TestProductLines lines;
    lines.discount = 0.85;
    Clt_GoodsSel1Model(0).handOver(products, {0}, lines);
    const QVariantMap& line = lines.lines[0];
    EXPECT_EQ(line.value("tablecode").toString(), "P001");
    EXPECT_EQ(line.value("unit_name").toString(), "个");
    EXPECT_EQ(line.value("disc").toDouble(), 0.85);
    EXPECT_EQ(line.value("lossrate").toDouble(), 0.0);
    EXPECT_EQ(line.value("abqty").toDouble(), 0.0);
    EXPECT_EQ(line.value("suserdef1").toString(), "甲");
    EXPECT_EQ(line.value("suserdef6").toString(), "己");
}

// A failure on the third of five ticked products (from the bottom): the two taken first stay,
// the line being begun is cancelled, an edited line gets its quantity back, three stay ticked.
TEST_F(GoodsPickerModelTest, FailureStopsTheBatch) {
    const MemTable products = productRows();
    struct Case {
        const char* name;
        QVector<QVariantMap> before;
        QString missingColumn;
        // Counted from 0, with -1 for no refusal: 2 lets the posts for goods 5 and 4 through and
        // refuses the one for goods 3. In the edit case its quantity has gone from 6 to 7 by then
        // and must return to 6.
        int refusedPost;
        QVariantList goodsAfter;
        QVariantList qtyAfter;
    } cases[] = {
        {"refused new line", {}, {}, 2, {4, 5}, {1, 1}},
        {"refused edit", {{{"goodsid", 3}, {"qty", 6}}}, {}, 2, {4, 5, 3}, {1, 1, 6}},
        {"missing column", {}, "suserdef6", -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestProductLines lines;
        lines.lines = c.before;
        lines.current = c.before.isEmpty() ? -1 : 0;
        lines.refusedPost = c.refusedPost;
        lines.missingColumn = c.missingColumn;
        const PickHandOverResult result =
            Clt_GoodsSel1Model(0).handOver(products, {0, 1, 2, 3, 4}, lines);
        EXPECT_EQ(lines.column("goodsid"), c.goodsAfter);
        EXPECT_EQ(lines.column("qty"), c.qtyAfter);
        // One cancel in each case, because the batch ends at the first failure. With the missing
        // column that is already the first product, so no line remains.
        EXPECT_EQ(lines.cancels, 1);
        EXPECT_TRUE(result.failure.startsWith("操作失败："));
        // Row numbers in the order taken, not ids: 4 and 3 are goods 5 and 4.
        EXPECT_EQ(result.takenRows,
                  c.missingColumn.isEmpty() ? QVector<int>({4, 3}) : QVector<int>{});
    }
    // A failure is written to the error log as well as returned in the result.
    EXPECT_TRUE(test::ReadTestErrorLog().contains("[clt_goodssel1_10000]"));
}
