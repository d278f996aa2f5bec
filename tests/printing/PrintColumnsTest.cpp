/*
 * Builds the four print column lists and prepares each as the select part of a query on the
 * fixture's database, which ties their columns to the real schema. BuildPrintColumnLists() has to
 * run first, since it fills the global lists read below. No row is fetched: the prepared statement
 * already gives the column count and names.
 */
#include "printing/PrintColumns.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

using PrintColumnsTest = test::ProgramFolderTest;

TEST_F(PrintColumnsTest, EveryListIsAValidSelectOverItsBillAndPartner) {
    BuildPrintColumnLists();
    EXPECT_TRUE(PrintSaleFields.startsWith(
        QStringLiteral("IIF(a.billtype=0,'应收单','应付单') as 单据类型,")));
    EXPECT_TRUE(PrintSaleFields.endsWith(QStringLiteral("a.j1 as 角,a.f1 as 分")));
    const struct {
        const QString* fields;
        // Must declare the aliases its list uses: `a` is the listed table, while `b` is the
        // partner for bills but ss_sale for charge details.
        const char* from;
        const char* first;
        int columns;
    } lists[] = {
        {&PrintSaleFields, "ss_sale a left join aa_company b on a.companyid=b.companyid",
         "单据类型", 45},
        {&PrintSaleDetailFields, "ss_saledetail a", "编号", 37},
        {&PrintChargeFields, "ss_charge a left join aa_company b on a.companyid=b.companyid",
         "单据类型", 38},
        {&PrintChargeDetailFields, "ss_chargedetail a left join ss_sale b on a.saleid=b.saleid",
         "本次收付款金额", 39},
    };
    db::Connection c(PoolDataDef);
    for (const auto& l : lists) {
        SCOPED_TRACE(l.first);
        EXPECT_FALSE(l.fields->endsWith(','));
        db::Statement s = c.prepare("select " + *l.fields + " from " + QString::fromUtf8(l.from));
        EXPECT_EQ(s.columnCount(), l.columns);
        EXPECT_EQ(s.columnName(0), QString::fromUtf8(l.first));
        EXPECT_EQ(s.columnName(s.columnCount() - 1), QStringLiteral("分"));
    }
    // Building again replaces the lists instead of appending to them.
    const QString before = PrintSaleFields;
    BuildPrintColumnLists();
    EXPECT_EQ(PrintSaleFields, before);
}

} // namespace
} // namespace arap
