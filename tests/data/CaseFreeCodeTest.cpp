#include "data/BillNumbering.h"
#include "data/CategoryNodes.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/CaseFreePlans.h"

#include <QDate>
#include <QSet>

namespace arap::test {
namespace {

/// A factory file holding a product, a partner, a category of each, an entry of each system
/// dictionary and department, and a receivable bill.
class CaseFreeCodeTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        auto c = open();
        c->executeScript(
            "insert into aa_goods(goodsid,tablecode,name) values(1,'CP0001','可乐');"
            "insert into aa_company(companyid,tablecode,name) values(1,'DW0001','甲公司');"
            "insert into aa_goodstype(goodstypeid,tablecode,name,parentid,levelcode) "
            "values(1,'01','饮料',-1,'01');"
            "insert into aa_companytype(companytypeid,tablecode,name,parentid,levelcode) "
            "values(1,'01','批发',-1,'01');"
            "insert into ss_sale(saleid,billcode,billtype,billstate,companyid) "
            "values(1,'YS-20261216-0001',0,0,1);"
            "update xt_tablekey set maxkey=9 where tablename='aa_staff';"
            "insert into xt_tablekey(tablename,maxkey) values('aa_goods',1),('aa_company',1),"
            "('aa_goodstype',1),('aa_companytype',1),('ss_sale',1);");
    }
};

/// A new coded record (product, partner or staff member) with its typed code.
SaveRequest caseFreeCodedRecord(SaveBillKind kind, const QString& table, int rule,
                                const QString& code) {
    SaveRequest r(kind, SaveUpdateFlag::Insert);
    r.m_tbname = table;
    r.m_pkname = table.mid(3) + "id";
    r.m_billid = rule;
    r.m_billcodde = code;
    r.m_content = {{"name", "新资料"}};
    r.m_checkfld = {{"tablecode", code}};
    return r;
}

// Every test that compares a code or a name ignoring letter case, as the record and bill saves,
// the category saves and the numbering run it, finds its rows by seeking the column's NOCASE
// index: "=" for a code or name, a range for a numbering prefix, never a scan or a range
// around an equal value.
TEST_F(CaseFreeCodeTest, CodeAndNameTestsOfSavesSeekTheirNocaseIndex) {
    PooledStatementTrace trace(PoolDataDef);

    // Coded records: a typed code (duplicate and taken-code tests), a made code (numbering and
    // the duplicate test of the made code), and an edited code.
    EXPECT_TRUE(SaveRecord(caseFreeCodedRecord(SaveBillKind::Product, "aa_goods", 1, "cp0100"))
                    .saved());
    EXPECT_TRUE(
        SaveRecord(caseFreeCodedRecord(SaveBillKind::Product, "aa_goods", 1, "")).saved());
    EXPECT_TRUE(SaveRecord(caseFreeCodedRecord(SaveBillKind::Company, "aa_company", 2, "dw0100"))
                    .saved());
    EXPECT_TRUE(
        SaveRecord(caseFreeCodedRecord(SaveBillKind::Staff, "aa_staff", 3, "s0100")).saved());
    SaveRequest edited(SaveBillKind::Product, SaveUpdateFlag::Update);
    edited.m_tbname = "aa_goods";
    edited.m_pkname = "goodsid";
    edited.m_pkid = 1;
    edited.m_content = {{"tablecode", "cp0200"}};
    edited.m_checkfld = {{"tablecode", "cp0200"}};
    EXPECT_TRUE(SaveRecord(edited).saved());

    // Named entries: the departments and every dictionary (a remark names its list too).
    for (const char* table : {"aa_department", "aa_unit", "aa_chargeitem", "aa_chargetype",
                              "aa_chargeaccount", "aa_invoicetype", "aa_badcause", "aa_remark"}) {
        SaveRequest entry(SaveBillKind::Dictionary, SaveUpdateFlag::Insert);
        entry.m_tbname = table;
        entry.m_pkname = QString(table).mid(3) + "id";
        entry.m_nocode = true;
        entry.m_content = {{"name", "新条目"}};
        entry.m_checkfld = {{"name", "新条目"}};
        if (QString(table) == "aa_remark")
            entry.m_checkfld.append({"typeflag", 3});
        EXPECT_TRUE(SaveRecord(entry).saved()) << table;
    }

    // Bills: a typed code, and an edited code tested against the other bills.
    SaveRequest bill = SaleRequest(SaveUpdateFlag::Insert, 0, "ys-typed");
    bill.m_content = {{"billdate", QDate(2026, 12, 16)}, {"billtype", 0}, {"companyid", 1}};
    EXPECT_TRUE(SaveRecord(bill).saved());
    SaveRequest recoded = SaleRequest(SaveUpdateFlag::Update, 1, "YS-20261216-0001");
    recoded.m_content = {{"billcode", "ys-recoded"}};
    SaveRecordOptions taken;
    taken.takenBillCodeText = "单据编号已存在，请重新输入！";
    EXPECT_TRUE(SaveRecord(recoded, taken).saved());
    {
        auto c = open();
        for (int rule = 4; rule <= 10; ++rule)
            EXPECT_FALSE(MakeBillCode(*c, rule, false, QString()).isEmpty()) << rule;
    }

    // Categories: a new one with a typed code, and a changed code.
    for (const char* table : {"aa_goodstype", "aa_companytype"}) {
        const QString key = QString(table).mid(3) + "id";
        EXPECT_EQ(InsertCategoryNode({table, key, "新类", "XL", -1, "c9"}), "") << table;
        EXPECT_EQ(UpdateCategoryNode({table, key, 1, "饮品", "YP", false, "c8", true}), "")
            << table;
    }

    const auto statements = trace.caseFreeStatements();
    for (const auto& statement : statements)
        EXPECT_EQ(CaseFreePlanFault(statement), "") << statement.sql.toStdString();
    EXPECT_EQ(SearchedTables(statements),
              (QSet<QString>{"aa_goods", "aa_company", "aa_staff", "aa_department", "aa_unit",
                             "aa_chargeitem", "aa_chargetype", "aa_chargeaccount",
                             "aa_invoicetype", "aa_badcause", "aa_remark", "ss_sale", "ss_charge",
                             "ss_invoice", "ss_badact", "aa_goodstype", "aa_companytype"}));
}

// The tests ignore the letter case of ASCII letters only, as SQLite's NOCASE folds them: a code
// that differs from a stored one in any other character, or in the case of a letter outside
// ASCII, is a new code.
TEST_F(CaseFreeCodeTest, OnlyAsciiLettersMatchInAnotherCase) {
    struct Case {
        const char* stored;
        const char* typed;
        bool duplicate;
    } cases[] = {
        {"AB-12", "ab-12", true},   {"ab-12", "AB-12", true},  {"Ab-12", "aB-12", true},
        {"ÄB-12", "äb-12", false},  {"ＡＢ", "ａｂ", false},   {"AB-12", "AB-12 ", false},
        {"AB-12", "AB_12", false},  {"[ab]", "[AB]", true},    {"AB", "AB-12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        exec("update aa_goods set tablecode=? where goodsid=1", {QString::fromUtf8(c.stored)});
        const SaveResult r = SaveRecord(caseFreeCodedRecord(
            SaveBillKind::Product, "aa_goods", 1, QString::fromUtf8(c.typed)));
        EXPECT_EQ(r.msg, c.duplicate ? "产品编号重复！" : "");
        exec("delete from aa_goods where goodsid<>1");
    }
}

} // namespace
} // namespace arap::test
