#include "ImportRunFixture.h"
#include "data/Globals.h"
#include "tests/support/CaseFreePlans.h"

#include <QSet>
#include <gtest/gtest.h>

namespace arap {
namespace {

using test::ImportRunTest;

// The import's look-ups by code or name (categories by name, a bill line's product by code or
// name, a bill's partner by name) and the saves of what it makes seek the columns' NOCASE
// indexes, whatever the tables hold.
TEST_F(ImportRunTest, CaseFreeLookUpsSeekTheirNocaseIndex) {
    execute("insert into aa_goodstype(goodstypeid,tablecode,name,parentid,levelcode) "
            "values(1,'01','饮料',-1,'01');"
            "insert into aa_companytype(companytypeid,tablecode,name,parentid,levelcode) "
            "values(1,'01','批发',-1,'01');"
            "insert into aa_goods(goodsid,tablecode,name) values(1,'G1','螺丝');"
            "insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',1);");
    test::PooledStatementTrace trace(PoolDataDef);
    runImport(makeRun(0, {"产品编号", "产品名称", "类别"}, {{"a01", "可乐", "饮料"}}));
    runImport(makeRun(1, {"单位编号", "单位名称", "类别"}, {{"d01", "乙", "批发"}}));
    runImport(makeRun(2, {"明细行数", "往来单位", "产品编号", "产品名称", "数量", "单价"},
                      {{"2", "客户甲", "g1", "", "1", "5"}, {"", "", "", "新品", "1", "6"}}));
    EXPECT_EQ(steps.failures, QStringList());

    const auto statements = trace.caseFreeStatements();
    for (const auto& statement : statements)
        EXPECT_EQ(test::CaseFreePlanFault(statement), "") << statement.sql.toStdString();
    EXPECT_EQ(test::SearchedTables(statements),
              (QSet<QString>{"aa_goods", "aa_company", "aa_goodstype", "aa_companytype",
                             "ss_sale"}));
}

} // namespace
} // namespace arap
