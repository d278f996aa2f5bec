#include "bills/BillQueryModel.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/bills/CellStyleCases.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace arap;

namespace {

// Bills of both sides around the turn of 2023/2024, some with times, some without a due date,
// one void; partners and lines for the searches.
class BillQueryModelTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,name,namecode) values"
                  "(1,'华东五金','HDWJ'),(2,'O''Neil贸易','ONMY'),(3,'百分_百','BFB')");
        c.execute(
            "insert into ss_sale(saleid,billtype,billstate,companyid,billcode,billdate,actdate,"
            "limitdate,op_name,ywxm_name,m_remark,zf_name,zfdate,zg_name,kj_name,jbr_name,"
            "ywy_name,department_name,j_w_amt) values"
            "(1,0,0,1,'YS-0001','2024-01-02','2024-01-02 09:15:00','2024-01-31','张三','货款',"
            "'',null,null,'主管甲','会计乙','经办丙','业务丁','销售部',100),"
            "(2,0,0,2,'YS-0002','2024-01-01','2024-01-01','2024-01-02','李四','运费','O''Brien件',"
            "null,null,'','','','','',0),"
            "(3,0,2,3,'YS-0003','2023-12-31','2023-12-31 23:59:59',null,'张三','','50%折扣',"
            "'王五','2024-01-02 10:00:00','','','','','',80),"
            "(4,0,0,1,'YS-0004','2023-12-30','2023-12-30','2024-01-06','王五','',' 空格 ',"
            "null,null,'','','','','',5),"
            "(5,0,0,2,'YS-0005','2023-12-24','2023-12-24','2023-12-31','张三','','',"
            "null,null,'','','','','',0),"
            "(6,0,0,1,'YS-0006','2023-12-23','2023-12-23','2024-01-07','张三','','',"
            "null,null,'','','','','',0),"
            "(7,0,0,1,'YS-0007','2023-11-30','2023-11-30',null,'张三','','',"
            "null,null,'','','','','',0),"
            "(8,0,0,1,'YS-0008','2023-01-01','2023-01-01',null,'张三','','',"
            "null,null,'','','','','',0),"
            "(9,0,0,1,'YS-0009','2022-12-31','2022-12-31',null,'张三','','',"
            "null,null,'','','','','',0),"
            "(10,0,0,1,'YS-0010','2024-01-06','2024-01-06','2024-02-01','张三','','',"
            "null,null,'','','','','',0),"
            "(11,1,0,1,'YF-0011','2024-01-02','2024-01-02','2024-01-02','张三','','',"
            "null,null,'','','','','',0),"
            "(12,1,2,2,'YF-0012','2023-12-31','2023-12-31',null,'张三','','',"
            "'张三','2024-01-01','','','','','',0),"
            "(13,1,0,3,'YF-0013','2024-12-31','2024-12-31','2025-01-01','张三','','',"
            "null,null,'','','','','',0)");
        c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,"
                  "d_remark) values"
                  "(1,1,'P-01','螺丝','M6','镀锌'),(2,1,'P-02','螺母','M6',''),"
                  "(3,2,'P-01','螺丝','M8','100%合格'),(4,11,'Q_1','垫片','',''),"
                  "(5,12,'Q-2','垫''片','','')");
    }
    static QVector<qint64> keys(const QString& condition, const QVariantList& params = {}) {
        MemTable rows;
        PagedSelect(rows, 0, SaleView.from, QStringLiteral("a.saleid"),
                    QStringLiteral("a.saleid asc"), 1, 1, condition, params);
        EXPECT_TRUE(rows.isActive()) << qPrintable(condition);
        QVector<qint64> list;
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.integer(r, "saleid");
        return list;
    }
};

} // namespace

// Each date node on each date column and side lists exactly the bills the Access-style
// datediff condition of that node lists (weeks from Sunday), on days at week, month and year
// edges; "已作废" lists the void bills of any date; the root every bill of the side.
TEST_F(BillQueryModelTest, DateNodesListTheBillsOfTheirDatediffTerms) {
    const char* const columns[] = {"billdate", "actdate", "limitdate"};
    const char* const terms[] = {"",
                                 "datediff('d',%1,date())=0",
                                 "datediff('d',%1,date())=1",
                                 "datediff('ww',%1,date())=0",
                                 "datediff('ww',%1,date())=1",
                                 "datediff('m',%1,date())=0",
                                 "datediff('m',%1,date())=1",
                                 "datediff('yyyy',%1,date())=0",
                                 "datediff('yyyy',%1,date())=1",
                                 "billstate=2"};
    // A Tuesday in a week across the year's edge, a Sunday, a Saturday, the first of a year.
    for (const QDate today :
         {QDate(2024, 1, 2), QDate(2023, 12, 31), QDate(2024, 1, 6), QDate(2024, 1, 1)}) {
        Clock::setFixed(QDateTime(today, QTime(15, 0)));
        for (int node = 0; node < 10; ++node)
            for (int radio = 0; radio < 3; ++radio)
                for (int side = 0; side < 2; ++side) {
                    SCOPED_TRACE(QString("%1 %2 %3 side %4")
                                     .arg(today.toString(Qt::ISODate), QueryDateNodeTexts()[node],
                                          columns[radio])
                                     .arg(side)
                                     .toStdString());
                    QString expected = QStringLiteral("1=1");
                    QString term = QString::fromLatin1(terms[node]);
                    term.replace(QStringLiteral("%1"), QString::fromLatin1(columns[radio]));
                    if (node > 0)
                        expected += " and " + term;
                    expected += " and a.billtype=" + QString::number(side);
                    const SqlCondition ours = BuildMasterCondition(
                        {.node = node, .dateRadio = radio, .side = side, .today = today});
                    EXPECT_EQ(keys(ours.text, ours.params), keys(expected));
                }
    }
}

// Every search mode finds what the mode's comparison finds with the text written into the
// statement, for texts with quotes, wildcards and blanks; the text only ever travels bound.
TEST_F(BillQueryModelTest, SearchModesMatchTheirComparisonsWithTheTextBound) {
    struct Mode {
        const char* prefix;
        const char* suffix;
    };
    const QString fuzzy =
        QStringLiteral(" (a.billcode like '%T%' or format(a.billdate,'yyyy-mm-dd') like '%T%' or"
                       " format(a.actdate,'yyyy-mm-dd') like '%T%' or a.limitdate like '%T%' or"
                       " b.name like '%T%' or b.namecode like '%T%' or a.ywxm_name like '%T%' or"
                       " a.m_remark like '%T%')");
    const QString lines = QStringLiteral(
        " exists (select 1 from ss_saledetail x where a.saleid=x.saleid and x.%1 like '%T%')");
    const QStringList written{fuzzy,
                              " a.billcode like '%T%'",
                              " format(a.billdate,'yyyy-mm-dd') like '%T%'",
                              " a.op_name like '%T%'",
                              " (b.name like '%T%' or b.namecode like '%T%')",
                              " a.ywxm_name like '%T%'",
                              " format(a.actdate,'yyyy-mm-dd') like '%T%'",
                              " format(a.limitdate,'yyyy-mm-dd') like '%T%'",
                              " a.zg_name like '%T%'",
                              " a.kj_name like '%T%'",
                              " a.jbr_name like '%T%'",
                              " a.ywy_name like '%T%'",
                              " a.department_name like '%T%'",
                              " a.zfdate like '%T%'",
                              " a.zf_name like '%T%'",
                              " a.m_remark like '%T%'",
                              lines.arg("tablecode"),
                              lines.arg("name"),
                              lines.arg("goodsmodal"),
                              lines.arg("d_remark")};
    ASSERT_EQ(QuerySearchModes().size(), 21);
    ASSERT_EQ(QuerySearchModes()[ShowAllSearchMode].text, QStringLiteral("显示全部"));
    const QStringList texts{"0001", "2024-01", "2024/01", "'",      "O'",          "%",
                            "50%",  "_",       "Q_",      " 空格 ", "空格 ",       "hdwj",
                            "张",   "螺丝",    "M6",      "百分_",  "') or 1=1 --"};
    for (int mode = 0; mode < 20; ++mode)
        for (const QString& text : texts) {
            SCOPED_TRACE(QString("%1 [%2]").arg(QuerySearchModes()[mode].text, text).toStdString());
            const auto ours = searchModeCondition(QuerySearchModes(), mode, text);
            ASSERT_TRUE(ours.has_value());
            EXPECT_FALSE(ours->params.isEmpty()) << "the text must travel bound";
            QString spliced = written[mode];
            spliced.replace(QStringLiteral("T"), QuoteSqlText(text));
            EXPECT_EQ(keys(ours->text + " and a.billtype in (0,1)", ours->params),
                      keys(spliced + " and a.billtype in (0,1)"));
        }
    // An empty text searches nothing in every mode; "显示全部" with a text keeps the search.
    for (int mode = 0; mode <= ShowAllSearchMode; ++mode)
        EXPECT_EQ(searchModeCondition(QuerySearchModes(), mode, QString())->text,
                  QStringLiteral("1=1"));
    EXPECT_FALSE(searchModeCondition(QuerySearchModes(), ShowAllSearchMode, QStringLiteral("YS"))
                     .has_value());
}

// The search, the node and the side hold together: a search under "今日" finds only today's
// bills of the side.
TEST_F(BillQueryModelTest, SearchWorksInsideTheNodeAndTheSide) {
    const QDate today(2024, 1, 2);
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    struct Case {
        int mode;
        const char* text;
        int node;
        int side;
        QVector<qint64> keys;
    } cases[] = {
        {4, "HDWJ", QueryDateNode::Today, 0, {1}},
        {4, "HDWJ", QueryDateNode::All, 0, {1, 4, 6, 7, 8, 9, 10}},
        {4, "HDWJ", QueryDateNode::All, 1, {11}},
        {17, "垫'片", QueryDateNode::Voided, 1, {12}},
        {1, "YS", QueryDateNode::Voided, 0, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SqlCondition condition = BuildMasterCondition(
            {.search = *searchModeCondition(QuerySearchModes(), c.mode, QString::fromUtf8(c.text)),
             .node = c.node,
             .side = c.side,
             .today = today});
        EXPECT_EQ(keys(condition.text, condition.params), c.keys);
    }
}

// The paging rule after each paging command, ends included.
TEST(BillQueryPaging, ShowPageStateByPageAction) {
    using B = PageButtons;
    struct Case {
        B before;
        int pageNo, pageCount, action, records;
        int pageAfter;
        B after;
    } cases[] = {
        // An empty first page: every button off, page 1.
        {B{true, true, true, true, true}, 1, 0, PageAction::First, 0, 1, B{}},
        // Exactly one page; two pages seen from the first.
        {B{}, 1, 1, PageAction::First, 30, 1, B{}},
        {B{}, 1, 2, PageAction::First, 31, 1, B{false, false, true, true, true}},
        // "下一页" to the last page keeps "全部" on.
        {B{false, false, true, true, true}, 2, 2, PageAction::Next, 31, 2,
         B{true, true, false, false, true}},
        // "下一页" past a page count that fell: the page shown is the new last.
        {B{true, true, true, true, true}, 3, 2, PageAction::Next, 40, 2,
         B{true, true, false, false, true}},
        // "上一页" back to the first.
        {B{true, true, false, false, true}, 1, 2, PageAction::Prior, 31, 1,
         B{false, false, true, true, true}},
        // "上一页" in the middle.
        {B{true, true, false, false, true}, 2, 4, PageAction::Prior, 100, 2,
         B{true, true, true, true, true}},
        // "尾页".
        {B{false, false, true, true, true}, 4, 4, PageAction::Last, 100, 4,
         B{true, true, false, false, true}},
        // "全部": every button off, one page.
        {B{true, true, true, true, true}, 1, 1, PageAction::All, 75, 1, B{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.pageNo << " action " << c.action);
        const PageState state = ShowPageState(c.before, c.pageNo, c.pageCount, c.action, c.records);
        EXPECT_EQ(state.pageNo, c.pageAfter);
        EXPECT_EQ(state.buttons, c.after);
        EXPECT_EQ(state.statusTexts, QStringList({QString("总记录：%1").arg(c.records),
                                                  QString("总页数：%1").arg(c.pageCount),
                                                  QString("当前页：%1").arg(c.pageAfter)}));
    }
}

// The bill list pages newest first with this call's counts; the lines come by line key with
// only the lines' own columns selected; a vanished bill reads as gone.
TEST_F(BillQueryModelTest, LoadsPagesLinesAndOneRow) {
    MemTable page;
    const SqlCondition condition = BuildMasterCondition({.node = QueryDateNode::All, .side = 0});
    const SelectTotals totals = LoadMasterPage(BillQueryProfileOf(0), {1, 2, 4, condition}, page);
    EXPECT_EQ(totals.recordTotal, 10);
    EXPECT_EQ(totals.pageCount, 3);
    ASSERT_EQ(page.rowCount(), 4);
    EXPECT_EQ(page.integer(0, "saleid"), 6);
    EXPECT_EQ(page.text(0, "by_companyname"), QStringLiteral("华东五金"));
    EXPECT_EQ(LoadMasterPage(BillQueryProfileOf(0), {0, 1, 4, condition}, page).recordTotal, 10);

    MemTable layout;
    layout.addField("s_truecolname", MemTable::FieldType::Text);
    for (const char* name :
         {"name", "amt", "by_companyname", "name; drop table ss_sale", "", "AMT"})
        layout.appendRow({QString::fromUtf8(name)});
    db::Connection c(PoolDataDef);
    const QString fields = DetailFieldList(
        layout, [&](const QString& column) { return c.hasColumn("ss_saledetail", column); });
    EXPECT_EQ(fields, QStringLiteral("saleid,saledetailid,name,amt"));
    MemTable lines;
    LoadDetailLines(BillQueryProfileOf(0), 1, fields, lines);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.text(1, "name"), QStringLiteral("螺母"));

    MemTable fresh;
    c.execute("update ss_sale set billcode='YS-1000' where saleid=6");
    ASSERT_TRUE(ReloadCurrentRow(BillQueryProfileOf(0), 6, fresh));
    copyReloadedRow(fresh, page, 0);
    EXPECT_EQ(page.text(0, "billcode"), QStringLiteral("YS-1000"));
    c.execute("delete from ss_sale where saleid=6");
    EXPECT_FALSE(ReloadCurrentRow(BillQueryProfileOf(0), 6, fresh));
}

// The bill list's cell rule on the values the edge cases name: open amounts by sign, written-off
// amounts, due texts, bill state, void rows struck out, zeros grey.
TEST(BillQueryCells, BillListColoursByFieldAndValue) {
    MemTable rows;
    rows.addField("billstate", MemTable::FieldType::Integer);
    rows.appendRow({0});
    rows.appendRow({2});
    rows.appendRow({1});
    const QColor none, green(0, 166, 83), red(211, 47, 47), dark(33, 33, 33), grey(128, 128, 128),
        due(255, 0, 0), orange(250, 140, 22), lightGreen(82, 196, 26), voidGrey(140, 140, 140);
    test::ExpectCellStyles(&DrawQueryBillCell, rows,
                           {
                               {0, "j_w_amt", "150.5", green, true, false},
                               {0, "j_w_amt", "-20", red, true, false},
                               {0, "j_w_amt", "0", grey, false, false},
                               {0, "j_w_amt", "", dark, true, false},
                               {0, "x_y_amt", "0", grey, false, false},
                               {0, "x_y_amt", "80", dark, true, false},
                               {0, "x_y_amt", "-5", red, true, false},
                               {0, "by_limitdays", "已逾期3天", due, true, false},
                               {0, "by_limitdays", "剩余12天", due, true, false},
                               {0, "by_limitdays", "已记账4天", none, false, false},
                               {0, "billstate", "0", orange, true, false},
                               {2, "billstate", "1", lightGreen, true, false},
                               {1, "billstate", "2", voidGrey, false, true},
                               {1, "by_limitdays", "已逾期3天", voidGrey, false, true},
                               {1, "t_qty", "0", grey, false, true},
                               {0, "t_amt", "0", grey, false, false},
                               {0, "t_amt", "12", none, false, false},
                               {0, "billcode", "YS-1", none, false, false},
                           });
    // A layout that leaves the state column out strikes no bill out: the state is read through
    // the list's column bound to it.
    test::ExpectCellStyles(&DrawQueryBillCell, rows,
                           {
                               {1, "billcode", "YS-3", none, false, false},
                               {1, "by_limitdays", "已逾期3天", due, true, false},
                               {1, "t_qty", "0", grey, false, false},
                           },
                           QVector<GridColumnSpec>{{.field = "billcode"},
                                                   {.field = "by_limitdays"},
                                                   {.field = "t_qty"}});
}

// Every code kind of the coded columns gives its items in order (value, picture, text), after
// those already there; a kind outside the table gives none.
TEST(BillQueryCells, CodeToDisplayTextGivesEachKindsItems) {
    using Item = std::tuple<int, int, QString>;
    const struct {
        int kind;
        QVector<Item> items;
    } cases[] = {
        {0, {{0, 0, "桌面端"}, {1, 1, "安卓端"}, {2, 2, "网页端"}, {3, 3, "网页端"}}},
        {1, {{0, 0, "待审核"}, {1, 1, "已审核"}, {2, 2, "已作废"}}},
        {2, {{0, 0, "待打印"}}},
        {3, {{2, 2, "已作废"}}},
        {4, {{0, 9, "收款"}, {1, 8, "付款"}}},
        {5, {{0, 9, "收入单"}, {1, 8, "支出单"}}},
        {6, {{0, 9, "收款发票"}, {1, 8, "付款发票"}}},
        {7, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QVector<GridImageComboItem> items = {{7, 5, QStringLiteral("已有")}};
        CodeToDisplayText(c.kind, items);
        QVector<Item> got;
        for (const GridImageComboItem& item : items)
            got.push_back({item.value.toInt(), item.imageIndex, item.description});
        EXPECT_EQ(got, (QVector<Item>{Item{7, 5, "已有"}} + c.items));
    }
}
