#include "masterdata/PickListQuery.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

PickListQuery ListOf(const char* table, const char* key, const char* fields, const char* filter) {
    PickListQuery q;
    q.Search = {"stale", {1}};
    q.setup(table, key, fields, filter);
    return q;
}

class PickListLoadTest : public test::ProgramFolderTest {
protected:
    void addUnits(const QStringList& names, int disabledFrom = -1) {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        int id = 100;
        for (const QString& n : names) {
            c.execute("insert into aa_unit(unitid,name,namecode,useflag) values(?,?,?,?)",
                      {++id, n, QString("NC%1").arg(id),
                       (disabledFrom >= 0 && id > disabledFrom) ? 1 : 0});
        }
        tx.commit();
    }
    QStringList load(PickListQuery& q, const QString& search, PickPaging& paging) {
        q.Search = PickSearchCondition(q.TableName, search);
        q.load(pop_, paging);
        QStringList names;
        for (int i = 0; i < pop_.rowCount(); ++i)
            names << pop_.text(i, "name");
        return names;
    }
    MemTable pop_;
};

} // namespace

// The statements of the set-ups that the hosts use: the search (empty box) first, then the
// disuse term, then the base filter; the order is the key column ascending.
TEST(PickListQueryTest, StatementsOfEachSetup) {
    struct Case {
        PickListQuery q;
        const char* count;
        const char* page;
    } cases[] = {
        {ListOf("aa_company", "companyid", "*", "khflag=1"),
         "select count(1) as iCnt from aa_company a where  1=1 and a.useflag=0 and khflag=1",
         "select * from aa_company a where  1=1 and a.useflag=0 and khflag=1 order by companyid "
         "asc"},
        {ListOf("aa_company", "companyid", "*", ""),
         "select count(1) as iCnt from aa_company a where  1=1 and a.useflag=0",
         "select * from aa_company a where  1=1 and a.useflag=0 order by companyid asc"},
        {ListOf("aa_goods", "goodsid", "*", ""),
         "select count(1) as iCnt from aa_goods a where  1=1 and a.useflag=0",
         "select * from aa_goods a where  1=1 and a.useflag=0 order by goodsid asc"},
        {ListOf("aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name",
                "ywy_flag=1"),
         "select count(1) as iCnt from aa_staff a where  1=1 and a.useflag=0 and ywy_flag=1",
         "select staffid,tablecode,name,namecode,department_name from aa_staff a where  1=1 and "
         "a.useflag=0 and ywy_flag=1 order by staffid asc"},
        {ListOf("aa_unit", "unitid", "*", ""),
         "select count(1) as iCnt from aa_unit a where  1=1 and a.useflag=0",
         "select * from aa_unit a where  1=1 and a.useflag=0 order by unitid asc"},
    };
    for (const Case& c : cases) {
        const PagedStatements s = c.q.statements(1);
        EXPECT_EQ(s.count, QString::fromUtf8(c.count));
        EXPECT_EQ(s.page, QString::fromUtf8(c.page));
        EXPECT_TRUE(c.q.listCondition().params.isEmpty());
        EXPECT_TRUE(c.q.statements(0).count.isEmpty()); // "全部" runs no count
    }
}

TEST(PickListQueryTest, SearchConditionsBindTheTextPerTable) {
    const QString like = " like ?";
    struct Case {
        const char* table;
        QStringList columns; // in the order of the bound values
        const char* text;
    } cases[] = {
        {"aa_goods",
         {"a.tablecode", "a.name", "a.namecode", "a.goodsmodal", "a.unit_name", "a.barcode",
          "a.remark"},
         " (a.tablecode#L or a.name#L or a.namecode#L or a.goodsmodal#L or a.unit_name#L or "
         "a.barcode#L or a.remark#L)"},
        {"aa_company",
         {"a.name", "a.namecode", "a.tablecode", "a.bank_name", "a.bank_no", "a.tax_no"},
         " (a.name#L or a.namecode#L or a.tablecode#L or a.bank_name#L or a.bank_no#L or "
         "a.tax_no#L)"},
        {"aa_staff",
         {"a.name", "a.namecode", "a.tablecode", "a.phone", "a.adr", "a.remark"},
         " (a.name#L or a.namecode#L or a.tablecode#L or a.phone#L or a.adr#L or a.remark#L)"},
        {"aa_chargeitem", {"a.name", "a.namecode"}, " (a.name#L or a.namecode#L)"},
    };
    for (const Case& c : cases) {
        const SqlCondition s = PickSearchCondition(c.table, "a'b%_");
        EXPECT_EQ(s.text, QString::fromUtf8(c.text).replace("#L", like)) << c.table;
        ASSERT_EQ(s.params.size(), c.columns.size()) << c.table;
        for (const QVariant& p : s.params)
            EXPECT_EQ(p.toString(), QString("%a'b%_%")); // bound as typed, wildcards kept
    }
    EXPECT_EQ(PickSearchCondition("aa_goods", "").text, QString(" 1=1"));
    EXPECT_EQ(PickSearchCondition("aa_goods", " ").params.front().toString(), QString("% %"));

    // Paging keeps one copy of the disuse and base-filter terms.
    PickListQuery q = ListOf("aa_company", "companyid", "*", "csflag=1");
    q.Search = PickSearchCondition("aa_company", "ab");
    const QString once = q.listCondition().text;
    EXPECT_EQ(once.count("a.useflag=0"), 1);
    EXPECT_EQ(q.listCondition().text, once);
    EXPECT_TRUE(once.endsWith(") and a.useflag=0 and csflag=1"));
}

// Quotes stay inside the bound value; "%" and "_" keep their wildcard meaning.
TEST_F(PickListLoadTest, QuotesStayLiteralAndWildcardsKeepTheirMeaning) {
    addUnits({"a'b", "50%off", "5000ff", "x_y", "xay", "back\\slash", "KG", "千克kg"});
    PickListQuery q = ListOf("aa_unit", "unitid", "*", "");
    PickPaging paging;
    struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"a'b", {"a'b"}},
        {"'", {"a'b"}},
        {"%", {"a'b", "50%off", "5000ff", "x_y", "xay", "back\\slash", "KG", "千克kg"}},
        {"50%", {"50%off", "5000ff"}},
        {"_", {"a'b", "50%off", "5000ff", "x_y", "xay", "back\\slash", "KG", "千克kg"}},
        {"x_y", {"x_y", "xay"}},
        {"\\", {"back\\slash"}},
        {"kg", {"KG", "千克kg"}}, // Latin letters match without regard to case
        {"') or 1=1 --", {}},
        {"", {"a'b", "50%off", "5000ff", "x_y", "xay", "back\\slash", "KG", "千克kg"}},
    };
    for (const auto& c : cases) {
        paging.first();
        EXPECT_EQ(load(q, QString::fromUtf8(c.text), paging), c.names) << c.text;
        EXPECT_EQ(paging.TotalRows, c.names.size()) << c.text;
    }
    // The mnemonic code is searched as well.
    paging.first();
    EXPECT_EQ(load(q, "NC104", paging), QStringList{"x_y"});
}

TEST_F(PickListLoadTest, DisusedEntriesAreNeverListed) {
    addUnits({"个", "箱", "吨"}, 101); // 箱 and 吨 are in disuse
    PickListQuery q = ListOf("aa_unit", "unitid", "*", "");
    PickPaging paging;
    EXPECT_EQ(load(q, "", paging), QStringList{"个"});
    paging.all();
    EXPECT_EQ(load(q, "箱", paging), QStringList{});
}

TEST_F(PickListLoadTest, PagesLabelsAndButtons) {
    QStringList names;
    for (int i = 1; i <= 65; ++i)
        names << QString("单位%1").arg(i, 2, 10, QChar('0'));
    addUnits(names);
    PickListQuery q = ListOf("aa_unit", "unitid", "*", "");
    PickPaging p;
    struct Step {
        void (PickPaging::*command)();
        int page;
        const char* label;
        bool first, prior, next, last, all;
        const char* firstRow;
    } steps[] = {
        {&PickPaging::first, 1, "第1/3[65]页", false, false, true, true, true, "单位01"},
        {&PickPaging::next, 2, "第2/3[65]页", true, true, true, true, true, "单位31"},
        {&PickPaging::next, 3, "第3/3[65]页", true, true, false, false, true, "单位61"},
        {&PickPaging::prior, 2, "第2/3[65]页", true, true, true, true, true, "单位31"},
        {&PickPaging::last, 3, "第3/3[65]页", true, true, false, false, true, "单位61"},
        {&PickPaging::first, 1, "第1/3[65]页", false, false, true, true, true, "单位01"},
        {&PickPaging::all, 1, "第1/1[65]页", false, false, false, false, false, "单位01"},
    };
    for (const Step& s : steps) {
        (p.*s.command)();
        q.load(pop_, p);
        p.applyPageState();
        EXPECT_EQ(p.PageNo, s.page) << s.label;
        EXPECT_EQ(p.label(), QString::fromUtf8(s.label));
        EXPECT_TRUE(p.labelEnabled());
        EXPECT_EQ(p.firstEnabled, s.first) << s.label;
        EXPECT_EQ(p.priorEnabled, s.prior) << s.label;
        EXPECT_EQ(p.nextEnabled, s.next) << s.label;
        EXPECT_EQ(p.lastEnabled, s.last) << s.label;
        EXPECT_EQ(p.allEnabled, s.all) << s.label;
        EXPECT_EQ(pop_.text(0, "name"), QString::fromUtf8(s.firstRow)) << s.label;
    }
    // A search that finds nothing: no page, every button off.
    q.Search = PickSearchCondition("aa_unit", "无此单位");
    p.first();
    q.load(pop_, p);
    p.applyPageState();
    EXPECT_EQ(p.label(), QString("第0/0[0]页"));
    EXPECT_FALSE(p.labelEnabled());
    EXPECT_FALSE(p.firstEnabled || p.priorEnabled || p.nextEnabled || p.lastEnabled ||
                 p.allEnabled);
}

TEST(PickPagingTest, ExactlyOnePageAndOneRowMore) {
    struct {
        int total, pageCount;
        bool nextAfterFirst;
    } cases[] = {{30, 1, false}, {31, 2, true}};
    for (const auto& c : cases) {
        PickPaging p;
        p.first();
        p.TotalRows = c.total;
        p.PageCount = c.pageCount;
        p.applyPageState();
        EXPECT_EQ(p.nextEnabled, c.nextAfterFirst);
        EXPECT_EQ(p.lastEnabled, c.nextAfterFirst);
        EXPECT_EQ(p.allEnabled, c.nextAfterFirst);
        if (c.nextAfterFirst) {
            p.next();
            p.applyPageState();
            EXPECT_TRUE(p.firstEnabled && p.priorEnabled && p.allEnabled);
            EXPECT_FALSE(p.nextEnabled || p.lastEnabled);
            EXPECT_EQ(p.label(), QString("第2/2[31]页"));
        }
    }
    // "上一页" below the first page comes back to page 1.
    PickPaging p;
    p.TotalRows = 31;
    p.PageCount = 2;
    p.prior();
    EXPECT_EQ(p.PageNo, 0);
    p.applyPageState();
    EXPECT_EQ(p.PageNo, 1);
    EXPECT_FALSE(p.firstEnabled || p.priorEnabled);
    EXPECT_TRUE(p.nextEnabled && p.lastEnabled);
}

TEST(PickListQueryTest, ColumnsPerTable) {
    auto fields = [](const QVector<PickColumn>& cs) {
        QStringList f;
        for (const PickColumn& c : cs)
            f << c.field + ':' + c.caption;
        return f.join(',');
    };
    EXPECT_EQ(fields(TwoPickColumns("aa_goods", 0, "")),
              QString("tablecode:产品编号,name:产品名称,goodsmodal:规格型号,suserdef1:自定义1,"
                      "unit_name:单位,sprice:单价"));
    EXPECT_EQ(TwoPickColumns("aa_goods", 1, "").back().field, QString("pprice"));
    EXPECT_EQ(TwoPickColumns("aa_goods", 1, "").back().kind, PickColumn::Kind::Price);
    EXPECT_EQ(fields(TwoPickColumns("aa_company", 0, "khflag=1")),
              QString("tablecode:往来单位编号,name:往来单位名称,bank_name:开户银行,"
                      "bank_no:开户账号,tax_no:税号"));
    EXPECT_EQ(fields(TwoPickColumns("aa_staff", 0, "loginflag=1 and 9=9")),
              QString("tablecode:员工编号,name:员工姓名,namecode:助记码,gly_flag:管理员"));
    EXPECT_EQ(TwoPickColumns("aa_staff", 0, "loginflag=1 and 9=9").back().kind,
              PickColumn::Kind::Check);
    EXPECT_EQ(fields(TwoPickColumns("aa_staff", 0, "loginflag=1")),
              QString("tablecode:员工编号,name:员工姓名,namecode:助记码"));
    EXPECT_EQ(fields(TwoPickColumns("aa_department", 0, "")), QString("name:名称,namecode:助记码"));
}

TEST(PickListQueryTest, AddNewPlansAndRefusals) {
    using W = AddNewPlan::Window;
    struct {
        AddNewPlan plan;
        W window;
        const char* right;
        const char* where;
    } cases[] = {
        {TwoQueryAddNewPlan("aa_staff", "aa_staff"), W::Staff, "0100303", "员工目录"},
        {TwoQueryAddNewPlan("aa_company", "aa_company"), W::Company, "0100503", "往来单位目录"},
        {TwoQueryAddNewPlan("aa_goods", "aa_goods"), W::Goods, "0100803", "产品目录"},
        {OneQueryAddNewPlan("aa_department"), W::Department, "0100203", "部门目录"},
        {OneQueryAddNewPlan("aa_unit"), W::Dictionary, "0100103", "系统字典"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plan.window, c.window);
        EXPECT_EQ(c.plan.rightCode, QString(c.right));
        EXPECT_EQ(c.plan.refusalText,
                  QString("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                          "员工资料->%1中添加【新增】权限！")
                      .arg(QString::fromUtf8(c.where)));
    }
    EXPECT_EQ(TwoQueryAddNewPlan("aa_department", "aa_department").window, W::None);

    const DictionaryKind unit = DictionaryKindOf("aa_unit", "unitid");
    EXPECT_EQ(unit.caption, QString("单位"));
    EXPECT_EQ(unit.kindName, QString("计量单位"));
    EXPECT_EQ(DictionaryKindOf("aa_invoicetype", "x").keyField, QString("invoicetypeid"));
    EXPECT_FALSE(DictionaryKindOf("aa_department", "departmentid").known);
    EXPECT_EQ(DictionaryKindOf("aa_department", "departmentid").keyField, QString("departmentid"));
}
