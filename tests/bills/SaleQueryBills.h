#pragma once
// The bills the query window tests list.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

namespace arap::test {

/// Partners 7 (甲商行, a customer) and 8 (乙供应商, a supplier), then the bills of an `ss_sale`
/// insert (`bills`: its column list and rows, "%1" standing for the test's day) and the lines
/// `lines` (rows of saledetailid, saleid, name, qty, price, amt).
inline void SeedQueryBills(const QString& bills, const QString& lines) {
    const QString today = DefaultTestMoment().date().toString(QStringLiteral("yyyy-MM-dd"));
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company (companyid,name,khflag,csflag) values "
              "(7,'甲商行',1,0),(8,'乙供应商',0,1)");
    c.execute(QStringLiteral("insert into ss_sale ") + QString(bills).arg(today));
    c.execute(QStringLiteral("insert into ss_saledetail (saledetailid,saleid,name,qty,price,amt) "
                             "values ") +
              lines);
}

} // namespace arap::test
