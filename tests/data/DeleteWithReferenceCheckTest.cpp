/*
 * Deleting a master record must be refused while a bill cites it, and the refusal names the kind
 * and number of that bill. The tests run DeleteWithReferenceCheck and DeleteAllRows on a seeded
 * database, where an empty result means the delete went through. They then count the remaining
 * rows and read the error log, to tell a refusal from a failure.
 */
#include "data/DeleteWithReferenceCheck.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace arap;

namespace {
class DeleteWithReferenceCheckTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        // Companies 1 to 4 are each cited by a different kind of bill, while 5 and 6 are free. On
        // ss_sale, billtype 0 gives 应收单 in the message and 1 gives 应付单. Goods 1 is cited only
        // through a detail row of sale 2, so its refusal has to find the bill's number, YF001, by
        // way of saleid.
        c.executeScript("insert into aa_company(companyid,name) values (1,'甲'),(2,'乙'),(3,'丙'),"
                        "(4,'丁'),(5,'戊'),(6,'己');"
                        "insert into ss_sale(saleid,billcode,billtype,companyid) values "
                        "(1,'YS001',0,1),(2,'YF001',1,2);"
                        "insert into ss_charge(chargeid,billcode,billtype,companyid) values "
                        "(1,'FK001',1,3);"
                        "insert into ss_invoice(invoiceid,billcode,billtype,companyid) values "
                        "(1,'KP001',0,4);"
                        "insert into aa_goods(goodsid,name) values (1,'螺丝'),(2,'螺母');"
                        "insert into ss_saledetail(saledetailid,saleid,goodsid) values (1,2,1);");
    }
    int count(const QString& sql) { return db::Connection(PoolDataDef).scalar(sql).toInt(); }
};
} // namespace

TEST_F(DeleteWithReferenceCheckTest, RefusesCitedRecordsAndDeletesTheOthers) {
    struct Case {
        const char* table;
        const char* column;
        int key;
        const char* result;
    };
    // The cases share one database and run in order. Two of them delete a row, company 5 and goods
    // 2. The last one names a column that does not exist, so the statement itself fails and the
    // general failure text comes back.
    const Case cases[] = {
        {"aa_company", "companyid", 1, "该往来单位已被应收单【YS001】引用，不能删除！"},
        {"aa_company", "companyid", 2, "该往来单位已被应付单【YF001】引用，不能删除！"},
        {"aa_company", "companyid", 3, "该往来单位已被付款单【FK001】引用，不能删除！"},
        {"aa_company", "companyid", 4, "该往来单位已被开票单【KP001】引用，不能删除！"},
        {"aa_company", "companyid", 5, ""},
        {"aa_goods", "goodsid", 1, "该产品已被应付单【YF001】引用，不能删除！"},
        {"aa_goods", "goodsid", 2, ""},
        // The schema takes table names in any letter case; so does the reference test.
        {"AA_Company", "companyid", 1, "该往来单位已被应收单【YS001】引用，不能删除！"},
        {"AA_GOODS", "goodsid", 1, "该产品已被应付单【YF001】引用，不能删除！"},
        // Without a condition every row would go: any citing bill refuses.
        {"aa_goods", nullptr, 0, "该产品已被应付单【YF001】引用，不能删除！"},
        {"aa_company", nullptr, 0, "该往来单位已被应收单【YS001】引用，不能删除！"},
        {"aa_company", "nosuch", 6, "删除失败！"},
    };
    for (const Case& c : cases) {
        // Without a column the case deletes every row.
        const QString result = c.column ? DeleteWithReferenceCheck(c.table, {{c.column, c.key}})
                                        : DeleteAllRows(c.table);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.table << " " << c.key;
    }
    // Six companies less number 5 leave five: the refused delete of the whole table must not take
    // even the uncited company 6.
    EXPECT_EQ(count("select count(*) from aa_company"), 5);
    EXPECT_EQ(count("select count(*) from aa_company where companyid=5"), 0);
    EXPECT_EQ(count("select count(*) from aa_goods"), 1);
    // Only the failure is logged, not the refusals.
    QFile log(ErrorLogPath(QDate(2026, 12, 16)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is UTF-16LE, so its bytes are decoded before the search.
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    const QString text = decode(log.readAll());
    EXPECT_EQ(text.count("[A_10003]"), 1);
    EXPECT_FALSE(text.contains("引用"));
}

TEST_F(DeleteWithReferenceCheckTest, EmptyConditionDeletesNothingWhileDeleteAllEmptiesTheTable) {
    db::Connection(PoolDataDef)
        .executeScript("insert into aa_goodstype(goodstypeid,name) values "
                       "(1,'甲'),(2,'乙')");
    // An empty condition list counts as a failure and not as "every row", so a caller that ends up
    // without conditions cannot empty a table by accident. Emptying one takes the separate
    // DeleteAllRows, which works here because no bill cites these rows.
    EXPECT_EQ(DeleteWithReferenceCheck("aa_goodstype", {}), QString("删除失败！"));
    EXPECT_EQ(count("select count(*) from aa_goodstype"), 2);
    EXPECT_EQ(DeleteAllRows("aa_goodstype"), QString());
    EXPECT_EQ(count("select count(*) from aa_goodstype"), 0);
    // An empty table is emptied without complaint.
    EXPECT_EQ(DeleteAllRows("aa_goodstype"), QString());
}
