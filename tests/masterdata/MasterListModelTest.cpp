#include "masterdata/MasterListModel.h"

#include "data/Globals.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/CompanyListKind.h"
#include "platform/db/Database.h"
#include "tests/support/CellStyleCheck.h"
#include "tests/support/ProgramFolderFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace arap;

namespace {

/// A partner: name, category key, disused, and the texts of the other searched columns.
struct Partner {
    const char* name;
    int category = 0;
    int useflag = 0;
    const char* remark = "";
    const char* phone = "";
};

class MasterListModelTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        // 批发 (01) with 华东 (0101) below it; 零售 (02).
        c.execute("insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) "
                  "values (1,'批发',-1,'01','01'),(2,'华东',1,'0101','0101'),"
                  "(3,'零售',-1,'02','02')");
    }
    void addPartners(const QVector<Partner>& partners) {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (const Partner& p : partners)
            c.execute("insert into aa_company(companyid,name,companytypeid,useflag,remark,phone,"
                      "namecode,tablecode) values(?,?,?,?,?,?,?,?)",
                      {++lastKey_, QString::fromUtf8(p.name),
                       p.category ? QVariant(p.category) : QVariant(), p.useflag,
                       QString::fromUtf8(p.remark), QString::fromUtf8(p.phone),
                       QString("NC%1").arg(lastKey_),
                       QString("C%1").arg(lastKey_, 4, 10, QChar('0'))});
        tx.commit();
    }
    QStringList names(const MasterListModel& model, ListState state = ListState::All,
                      const QString& level = {}) {
        MemTable rows;
        const SelectTotals totals =
            MasterListModel::loadPage(model.kind(), model.loadRequest(state, level, 30), rows);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, "name");
        EXPECT_EQ(totals.recordTotal, std::max(int(out.size()), totals.recordTotal));
        return out;
    }
    int lastKey_ = 0;
};

} // namespace

// Each mode looks in its own columns; a typed quote matches itself and "%" stays a wildcard.
TEST_F(MasterListModelTest, SearchModesLookInTheirColumns) {
    addPartners({{"东方's商行", 0, 0, "", ""},
                 {"西山100%纸业", 0, 0, "老客户", "0571-888"},
                 {"南湖公司", 0, 0, "", "13900"},
                 {"北岭", 0, 0, "东方代理", ""}});
    MasterListModel model(CompanyListKind());
    struct Case {
        int mode;
        const char* text;
        QStringList expected;
    } cases[] = {
        {0, "东方", {"东方's商行", "北岭"}}, // 模糊查询: name and remark
        {2, "东方", {"东方's商行"}},         // 按单位名称查询
        {9, "东方", {"北岭"}},               // 按备注查询
        {0, "'", {"东方's商行"}},            // a quote matches itself
        {2, "方's商", {"东方's商行"}},
        {2, "100%纸", {"西山100%纸业"}}, // "%" any run
        {2, "东%行", {"东方's商行"}},
        {4, "888", {"西山100%纸业"}},                                // 按联系电话查询
        {1, "C0003", {"南湖公司"}},                                  // 按单位编号查询
        {2, "", {"东方's商行", "西山100%纸业", "南湖公司", "北岭"}}, // empty: everything
        {0, "无此单位", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("mode %1 text %2").arg(c.mode).arg(c.text).toStdString());
        ASSERT_TRUE(model.search(c.mode, QString::fromUtf8(c.text)));
        EXPECT_EQ(names(model), c.expected);
    }
    // "显示全部" with a text searches nothing and keeps the search in force.
    model.search(2, "南湖");
    EXPECT_FALSE(model.search(10, "东方"));
    EXPECT_EQ(names(model), QStringList{"南湖公司"});
}

// The state radios and the category node narrow the list together; a node takes its sub-tree;
// a category's level code is bound, so "%" or "_" in it are plain characters.
TEST_F(MasterListModelTest, StateAndCategoryNarrowTheList) {
    addPartners({{"批发甲", 1},
                 {"华东乙", 2},
                 {"华东停用", 2, 1},
                 {"零售丙", 3},
                 {"无类别", 0},
                 {"停用丁", 0, 1}});
    MasterListModel model(CompanyListKind());
    struct Case {
        ListState state;
        const char* level;
        QStringList expected;
    } cases[] = {
        {ListState::All, "", {"批发甲", "华东乙", "华东停用", "零售丙", "无类别", "停用丁"}},
        {ListState::InUse, "", {"批发甲", "华东乙", "零售丙", "无类别"}},
        {ListState::Disabled, "", {"华东停用", "停用丁"}},
        {ListState::All, "01", {"批发甲", "华东乙", "华东停用"}},
        {ListState::InUse, "01", {"批发甲", "华东乙"}},
        {ListState::Disabled, "0101", {"华东停用"}},
        {ListState::InUse, "02", {"零售丙"}},
        {ListState::All, "0%", {}},
        {ListState::All, "0_", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(names(model, c.state, QString::fromUtf8(c.level)), c.expected);
    }
    // A search goes with the filters, and a filter change drops it.
    model.search(2, "华东");
    EXPECT_EQ(names(model, ListState::InUse, "01"), QStringList{"华东乙"});
    model.dropSearch();
    EXPECT_EQ(names(model, ListState::InUse, "01"), (QStringList{"批发甲", "华东乙"}));
}

// Page states: one page, two pages (first, next), and a next page past the end after partners
// went away.
TEST_F(MasterListModelTest, PageStatesFollowThePagingButtonsRules) {
    QVector<Partner> many;
    for (int i = 0; i < 45; ++i)
        many.push_back({"单位"});
    addPartners(many);
    MasterListModel model(CompanyListKind());
    MemTable rows;
    const auto load = [&] {
        model.takeTotals(MasterListModel::loadPage(
            model.kind(), model.loadRequest(ListState::All, {}, 30), rows));
        const PickPaging& p = model.Paging;
        return QVector<bool>{p.firstEnabled, p.priorEnabled, p.nextEnabled, p.lastEnabled,
                             p.allEnabled};
    };
    EXPECT_EQ(load(), (QVector<bool>{false, false, true, true, true}));
    EXPECT_EQ(rows.rowCount(), 30);
    EXPECT_EQ(model.statusTexts(), (QStringList{"总记录：45", "总页数：2", "当前页：1"}));

    model.Paging.next();
    EXPECT_EQ(load(), (QVector<bool>{true, true, false, false, true}));
    EXPECT_EQ(rows.rowCount(), 15);
    EXPECT_EQ(model.statusTexts(), (QStringList{"总记录：45", "总页数：2", "当前页：2"}));

    // Partners go; the page asked for lies past the end.
    db::Connection(PoolDataDef).execute("delete from aa_company where companyid>20");
    model.Paging.first();
    load();
    model.Paging.PageNo = 1;
    model.Paging.next();
    EXPECT_EQ(load(), (QVector<bool>{false, false, false, false, false}));
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(model.statusTexts(), (QStringList{"总记录：20", "总页数：1", "当前页：1"}));

    // One page: every button off, "全部" too; "全部" reads every row.
    model.Paging.first();
    EXPECT_EQ(load(), (QVector<bool>{false, false, false, false, false}));
    model.Paging.all();
    load();
    EXPECT_EQ(rows.rowCount(), 20);
    EXPECT_EQ(model.statusTexts(), (QStringList{"总记录：20", "总页数：1", "当前页：1"}));
}

// The walk goes from the bottom row up, one line per refusal, and stops at a failure that
// escapes a row, with the break-off line last: a failure of the database layer in the program's
// words.
TEST(MasterListWalkTest, FailureLinesBottomRowFirst) {
    const std::function<void()> disconnected = [] { throw std::runtime_error("连接断开"); };
    struct Case {
        const char* prefix;
        const char* lead;
        QVector<TickedRow> rows;
        QSet<qint64> refused;
        qint64 throwsAt;
        QVector<qint64> done;
        const char* failures;
        std::function<void()> escape;
    } cases[] = {
        {"序号", "操作失败：", {{1, 11}, {4, 14}, {2, 12}}, {}, 0, {14, 12, 11}, ""},
        {"序号",
         "操作失败：",
         {{1, 11}, {4, 14}},
         {11, 14},
         0,
         {},
         "序号5：被引用\r\n序号2：被引用\r\n"},
        {"序号：",
         "更新失败：",
         {{1, 11}, {2, 12}, {3, 13}},
         {12},
         0,
         {13, 11},
         "序号：3：被引用\r\n"},
        {"序号",
         "操作失败：",
         {{0, 10}, {1, 11}, {2, 12}},
         {12},
         11,
         {},
         "序号3：被引用\r\n操作失败：连接断开！\r\n",
         disconnected},
        {"序号",
         "更新失败：",
         {{0, 10}, {1, 11}},
         {},
         10,
         {11},
         "更新失败：连接定义不存在：no-such-definition！\r\n",
         [] { db::Connection("no-such-definition"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        const RowWalkResult result = WalkTickedRows(
            c.rows,
            [&](qint64 key) -> QString {
                if (key == c.throwsAt)
                    c.escape();
                return c.refused.contains(key) ? QStringLiteral("被引用") : QString();
            },
            QString::fromUtf8(c.prefix), QString::fromUtf8(c.lead));
        EXPECT_EQ(result.doneKeys, c.done);
        EXPECT_EQ(result.failures, QString::fromUtf8(c.failures));
    }
}

// A batch writes the value with one time stamp and operator on every partner that still
// exists; a vanished partner is refused; the list row takes the value.
TEST_F(MasterListModelTest, BatchUpdateWritesValueStampAndOperator) {
    addPartners({{"甲"}, {"乙"}});
    const ListKind kind = CompanyListKind();
    const BatchValue value{"khflag", 1, {}, "是"};
    const QString stamp = MasterListModel::batchStamp(QDateTime({2026, 12, 16}, {9, 30, 15}));
    EXPECT_EQ(stamp, "2026-12-16 09:30:15");
    const RowWalkResult result = WalkTickedRows(
        {{0, 1}, {1, 99}, {2, 2}},
        [&](qint64 key) { return MasterListModel::updateRecord(kind, value, stamp, "张三", key); },
        kind.batchLinePrefix, "更新失败：");
    EXPECT_EQ(result.doneKeys, (QVector<qint64>{2, 1}));
    EXPECT_EQ(result.failures, "序号：2：保存失败！该资料不存在！\r\n");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from aa_company where khflag=1 and updatetime=? and "
                       "updateop='张三'",
                       {stamp})
                  .toInt(),
              2);

    MemTable rows;
    MasterListModel model(kind);
    MasterListModel::loadPage(kind, model.loadRequest(ListState::All, {}, 30), rows);
    MasterListModel::patchRow(rows, "companyid", 2, {"companytypeid", 3, "by_companytype", "零售"});
    EXPECT_EQ(rows.value(1, "companytypeid").toInt(), 3);
    EXPECT_EQ(rows.text(1, "by_companytype"), "零售");
    EXPECT_EQ(rows.text(0, "by_companytype"), "");
}

// A partner cited by a bill stays; the others go.
TEST_F(MasterListModelTest, DeleteRefusesACitedPartner) {
    addPartners({{"甲"}, {"乙"}});
    db::Connection(PoolDataDef)
        .execute("insert into ss_sale(saleid,billtype,billcode,companyid) values(1,0,'YS001',2)");
    const ListKind kind = CompanyListKind();
    const RowWalkResult result = WalkTickedRows(
        {{0, 1}, {1, 2}}, [&](qint64 key) { return MasterListModel::deleteRecord(kind, key); },
        kind.deleteLinePrefix, "操作失败：");
    EXPECT_EQ(result.doneKeys, QVector<qint64>{1});
    EXPECT_EQ(result.failures, "序号2：该往来单位已被应收单【YS001】引用，不能删除！\r\n");
}

// The category tree: the root first, categories under their parents in row order (also a
// parent that comes later), orphans and self-parents and cycles on top.
TEST(CategoryTreeTest, BuildsUnderParentsInRowOrder) {
    MemTable rows;
    rows.setFields({{"companytypeid", MemTable::FieldType::Integer},
                    {"parentid", MemTable::FieldType::Integer},
                    {"name", MemTable::FieldType::Text},
                    {"levelcode", MemTable::FieldType::Text},
                    {"tablecode", MemTable::FieldType::Text}});
    const auto add = [&](int id, int parent, const char* name) {
        rows.appendLoadedRow({id, parent, QString::fromUtf8(name), "", ""});
    };
    add(5, 7, "子在父前"); // its parent comes later
    add(1, -1, "批发");
    add(2, 1, "华东");
    add(7, -1, "零售");
    add(8, 99, "孤儿");
    add(9, 9, "自己");
    add(10, 11, "甲");
    add(11, 10, "乙");
    add(3, 1, "华南");
    const CategoryTree tree = BuildCategoryTree(rows, "companytypeid");
    const auto namesOf = [&](const QVector<int>& nodes) {
        QStringList out;
        for (int n : nodes)
            out << tree.nodes[n].name;
        return out;
    };
    EXPECT_EQ(namesOf(tree.topLevel), (QStringList{"全部", "孤儿", "自己", "乙"}));
    EXPECT_EQ(namesOf(tree.nodes[0].children), (QStringList{"批发", "零售"}));
    EXPECT_EQ(namesOf(tree.nodes[2].children), (QStringList{"华东", "华南"}));
    EXPECT_EQ(namesOf(tree.nodes[4].children), QStringList{"子在父前"});
    EXPECT_EQ(tree.nodes[0].id, -1);
    EXPECT_EQ(tree.nodes[0].levelCode, "-1");

    const CategoryTree empty = BuildCategoryTree(MemTable(), "companytypeid");
    EXPECT_EQ(empty.topLevel, QVector<int>{0});
    EXPECT_TRUE(empty.nodes[0].children.isEmpty());
}

// The partner grid's colours: totals in the amount colours, the balance in the balance colours,
// zero totals grey and not bold, empty ones (no value) in the colour of a zero, bold; other
// columns untouched.
TEST(CompanyListColoursTest, TotalsAndBalanceByValue) {
    struct Case {
        const char* field;
        const char* text;
        QColor colour;
        bool bold;
    } cases[] = {
        {"t_s_amt", "-5", QColor(211, 47, 47), true},
        {"t_f_amt", "12.5", QColor(33, 33, 33), true},
        {"t_s_amt", "0", QColor(128, 128, 128), false},
        {"t_balance", "3", QColor(0, 166, 83), true},
        {"t_balance", "-3", QColor(211, 47, 47), true},
        {"t_balance", "0", QColor(128, 128, 128), false},
        {"t_f_amt", "", QColor(33, 33, 33), true},
        {"t_balance", "", QColor(33, 33, 33), true},
        {"name", "-3", QColor(), false},
    };
    for (const Case& c : cases)
        test::ExpectCellStyle(CompanyListCellStyle, c.field, c.text, c.colour, c.bold);
}
