/*
 * Checks how master records without a bill, partners and units, are tested for duplicates,
 * numbered and answered. Partner cases run from one table: each starts from the same two partners,
 * saves one request with its own duplicate texts, and then compares the message, the stored codes,
 * the key counter and the error log. A unit has no code, so it is tested by name instead.
 */
#include "tests/data/SaveEngineFixture.h"

namespace arap::test {
namespace {

/// Partner saves through the typed request: partner 1 "甲" with code DW0001 and partner 2
/// "乙" with code DW0002 are stored.
class SaveMasterRecordTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        reset();
    }
    // Puts the partners and their key counter back together. With the counter at 2, the next new
    // partner gets key 3 whatever the case before did.
    void reset() {
        exec("delete from aa_company");
        exec("insert into aa_company(companyid,name,tablecode) values(1,'甲','DW0001'),"
             "(2,'乙','DW0002')");
        exec("delete from xt_tablekey where tablename='aa_company'");
        exec("insert into xt_tablekey(tablename,maxkey) values('aa_company',2)");
    }
    // Builds an insert or an update by `flag`. An insert passes its code in m_billcodde, where an
    // empty one asks for a number from rule 2; an update writes it as a column.
    static SaveRequest partner(SaveUpdateFlag flag, int key, const QString& code) {
        SaveRequest r(SaveBillKind::Company, flag);
        r.m_tbname = "aa_company";
        r.m_pkname = "companyid";
        r.m_pkid = key;
        r.m_billid = 2;
        r.m_checkfld = {{"tablecode", code}};
        if (flag == SaveUpdateFlag::Insert) {
            r.m_billcodde = code;
            r.m_content = {{"name", "丙"}, {"khflag", 1}};
        } else {
            r.m_content = {{"tablecode", code}, {"updateop", "管理员"}};
        }
        return r;
    }
    // The two texts differ so that a test can tell which was used: the first answers inserts, the
    // second updates.
    static SaveRecordOptions texts() {
        SaveRecordOptions o;
        o.duplicateText = "单位编号重复！";
        o.duplicateUpdateText = "保存失败！编号重复！";
        return o;
    }
};

TEST_F(SaveMasterRecordTest, PartnerSavesAnswerAsTheCodeAndTheRecordSay) {
    struct Case {
        const char* name;
        const char* before; ///< statement run first; empty: none
        SaveRequest request;
        QString msg;
        QString storedCode; ///< code of the saved row; empty: nothing may change
        bool logged = false;
    };
    // The next number follows the stored codes, not the key counter. With DW0001 and DW0002 stored
    // it is DW0003; once partner 2's code is blanked it is DW0002, though the new key is 3 both
    // times.
    const QList<Case> cases{
        {"typed code of another partner in other case", "",
         partner(SaveUpdateFlag::Insert, 0, "dw0002"), "单位编号重复！", ""},
        {"empty code is numbered inside the transaction", "",
         partner(SaveUpdateFlag::Insert, 0, ""), "", "DW0003"},
        {"empty code is no duplicate of a stored empty code",
         "update aa_company set tablecode='' where companyid=2",
         partner(SaveUpdateFlag::Insert, 0, ""), "", "DW0002"},
        {"own code in other letter case", "", partner(SaveUpdateFlag::Update, 1, "dw0001"), "",
         "dw0001"},
        {"code of another partner on update", "", partner(SaveUpdateFlag::Update, 1, "DW0002"),
         "保存失败！编号重复！", ""},
        {"vanished record", "delete from aa_company where companyid=1",
         partner(SaveUpdateFlag::Update, 1, "DW0009"),
         "保存失败！该资料已被其他操作员删除，请关闭后重新打开！", ""},
        // Last: the rule stays deleted.
        {"missing numbering rule", "delete from xt_billconfig where billconfigid=2",
         partner(SaveUpdateFlag::Insert, 0, ""), "保存失败！", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Tests for a non-empty string; `before` must not be null.
        if (*c.before)
            exec(c.before);
        // The error log keeps growing over the cases, so just the difference made by this save
        // counts.
        const qsizetype logged = logLines("B_10013").size();
        // Taken after the case's own statement, so that its effect is not mistaken for a change by
        // the save. Without ifnull, a null code would drop its partner from the text unnoticed.
        const QString rowsBefore =
            scalar("select group_concat(companyid||':'||ifnull(tablecode,'-'),',') from "
                   "aa_company")
                .toString();
        const SaveResult r = SaveRecord(c.request, texts());
        EXPECT_EQ(r.msg, c.msg);
        if (c.storedCode.isEmpty()) {
            EXPECT_EQ(scalar("select group_concat(companyid||':'||ifnull(tablecode,'-'),',') "
                             "from aa_company")
                          .toString(),
                      rowsBefore);
            // A refused or failed insert must not use up a key.
            EXPECT_EQ(counter("aa_company"), 2);
        } else {
            // The row is looked up by the answered key, so this also proves that the answer names
            // the right record.
            EXPECT_EQ(
                scalar("select tablecode from aa_company where companyid=?", {r.m_pkid}).toString(),
                c.storedCode);
        }
        EXPECT_EQ(logLines("B_10013").size() > logged, c.logged);
    }
}

TEST_F(SaveMasterRecordTest, RecordWithoutCodeColumnTestsNameAndType) {
    // The new unit gets the highest key plus one; ifnull makes that 1 for an empty table.
    exec("insert into aa_unit(unitid,name) select ifnull(max(unitid),0)+1,'大箱' from aa_unit");
    exec("delete from xt_tablekey where tablename='aa_unit'");
    // The counter is set after the insert, level with the highest key, so the next save takes the
    // key that follows.
    exec("insert into xt_tablekey(tablename,maxkey) select 'aa_unit',max(unitid) from aa_unit");
    const auto unit = [](const QString& name) {
        SaveRequest r(SaveBillKind::Company, SaveUpdateFlag::Insert);
        r.m_tbname = "aa_unit";
        r.m_pkname = "unitid";
        // No code is numbered or stored, which is why the answer's m_billcode is empty.
        r.m_nocode = true;
        r.m_content = {{"name", name}};
        // Both values must match for a duplicate. The stored 大箱 was inserted without a useflag and
        // still counts as 0.
        r.m_checkfld = {{"name", name}, {"useflag", 0}};
        return r;
    };
    SaveRecordOptions o;
    o.duplicateText = "名称重复！";
    EXPECT_EQ(SaveRecord(unit("大箱"), o).msg, "名称重复！");
    const SaveResult r = SaveRecord(unit("小个"), o);
    ASSERT_EQ(r.msg, "");
    EXPECT_EQ(r.m_billcode, "");
    EXPECT_EQ(scalar("select name from aa_unit where unitid=?", {r.m_pkid}).toString(), "小个");
}

} // namespace
} // namespace arap::test
