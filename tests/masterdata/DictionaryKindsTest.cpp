/*
 * Checks the dictionary tables, the opening balance save and the columns that reuse dictionary
 * names, without opening a window. The first two tests compare plain data: each dictionary's list
 * statement and record fields, then the amount format for given settings. The rest run against a
 * database in the test's program folder. A balance save takes a request and the row loaded
 * beforehand, and refreshes that row on success, so the tests load first and then save with the
 * same row.
 */
#include "masterdata/AA_ChargeaccountEdit1Model.h"
#include "masterdata/DictionaryListKind.h"
#include "masterdata/DictionaryRecordKind.h"
#include "masterdata/MasterListModel.h"

#include "data/Globals.h"
#include "data/NameUse.h"
#include "data/PagedSelect.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"

#include <gtest/gtest.h>

using namespace arap;

// The eighteen dictionaries in tree order: table, key, word and list, and the statement that
// lists a dictionary's entries.
TEST(DictionaryKinds, EachKindListsItsOwnEntries) {
    // A typeflag of -1 marks a dictionary with a table of its own. The twelve with 0 to 11 share
    // aa_remark and are told apart by that number alone, since their key is the same and their
    // labels repeat.
    const struct {
        const char* caption;
        const char* table;
        const char* key;
        const char* label;
        int typeflag;
    } cases[] = {
        {"计量单位", "aa_unit", "unitid", "单位", -1},
        {"业务项目", "aa_chargeitem", "chargeitemid", "项目", -1},
        {"结算方式", "aa_chargetype", "chargetypeid", "方式", -1},
        {"结算账户", "aa_chargeaccount", "chargeaccountid", "账户", -1},
        {"发票类别", "aa_invoicetype", "invoicetypeid", "类别", -1},
        {"应收备注", "aa_remark", "remarkid", "备注", 0},
        {"应收说明", "aa_remark", "remarkid", "说明", 1},
        {"收款备注", "aa_remark", "remarkid", "备注", 2},
        {"收款说明", "aa_remark", "remarkid", "说明", 3},
        {"开票备注", "aa_remark", "remarkid", "备注", 4},
        {"开票说明", "aa_remark", "remarkid", "说明", 5},
        {"应付备注", "aa_remark", "remarkid", "备注", 6},
        {"应付说明", "aa_remark", "remarkid", "说明", 7},
        {"付款备注", "aa_remark", "remarkid", "备注", 8},
        {"付款说明", "aa_remark", "remarkid", "说明", 9},
        {"收票备注", "aa_remark", "remarkid", "备注", 10},
        {"收票说明", "aa_remark", "remarkid", "说明", 11},
        {"销账原因", "aa_badcause", "badcauseid", "原因", -1},
    };
    // Must stop the test on a mismatch, because the loop indexes cases by the position in
    // DictionaryKinds().
    ASSERT_EQ(DictionaryKinds().size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < DictionaryKinds().size(); ++i) {
        const auto& c = cases[i];
        const DictionaryKindRow& row = DictionaryKinds()[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(row.KindCaption, QString::fromUtf8(c.caption));
        // Compares addresses: the lookup has to return the very element of DictionaryKinds(), not
        // an equal copy.
        EXPECT_EQ(DictionaryKindNamed(row.KindCaption), &row);
        EXPECT_EQ(row.KindTable, c.table);
        EXPECT_EQ(row.KindKeyField, c.key);
        EXPECT_EQ(row.KindLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(row.typeflag, c.typeflag);
        EXPECT_EQ(row.nameLength(), c.typeflag >= 0 ? 255 : 50);

        // For 收款备注 the condition adds " and (typeflag=?)" with 2 as its parameter, and the order
        // ends in "remarkid desc". For 计量单位 nothing follows "where 1=1" and the parameter list is
        // empty.
        const ListKind kind = DictionaryListKind(row);
        const SqlCondition where = MasterListModel(kind).listCondition(ListState::All, {});
        const QString list = c.typeflag >= 0 ? QStringLiteral(" and (typeflag=?)") : QString();
        EXPECT_EQ(BuildPagedStatements(0, kind.source, kind.fields, kind.order, where.text).page,
                  QStringLiteral("select a.* from %1 a where 1=1%2 order by defaultflag "
                                 "asc,useflag desc,%3 desc")
                      .arg(c.table, list, c.key));
        EXPECT_EQ(where.params, c.typeflag >= 0 ? QVariantList{c.typeflag} : QVariantList{});
        EXPECT_EQ(kind.table, c.table);
        EXPECT_EQ(kind.key, c.key);
        EXPECT_EQ(kind.recordKind, row.KindCaption);

        const RecordKind& record = DictionaryRecordKind(row);
        EXPECT_EQ(record.caption, row.KindLabel);
        EXPECT_EQ(record.fields[0].label, row.KindLabel + "：");
        EXPECT_EQ(record.fields[0].maxLength, row.nameLength());
        EXPECT_EQ(record.duplicateInsertText, row.KindLabel + "重复！");
        // A record of a shared table carries one fixed value besides what the user types; the
        // other dictionaries have none.
        EXPECT_EQ(record.fixedValues.size(), c.typeflag >= 0 ? 1 : 0);
    }
    EXPECT_EQ(DictionaryKindNamed("无此字典"), nullptr);
}

// The opening balance edit follows the amount settings: 0 to 3 decimals as set, else 4; the
// format groups thousands when comma_amt is 1.
TEST(OpeningBalance, EditFormatFollowsTheAmountSettings) {
    // Settings 4 and 6 both give four decimals but not the same mask: 4 keeps the zeros
    // ("0.0000"), while 6 and -1, outside the range, fall back to "#.####".
    const struct {
        int point;
        int decimals;
        const char* grouped;
        const char* plain;
    } cases[] = {{0, 0, "#,##0", "0"},           {1, 1, "#,##0.0", "0.0"},
                 {2, 2, "#,##0.00", "0.00"},     {3, 3, "#,##0.000", "0.000"},
                 {4, 4, "#,##0.0000", "0.0000"}, {6, 4, "#,##.####", "#.####"},
                 {-1, 4, "#,##.####", "#.####"}};
    for (const auto& c : cases) {
        // The value 2 shows that only exactly 1 groups thousands, not just any nonzero setting.
        for (int comma : {1, 0, 2}) {
            SettingValues s;
            s.point_amt = c.point;
            s.comma_amt = comma;
            const AmountEditFormat f = OpeningBalanceFormat(s);
            EXPECT_EQ(f.decimals, c.decimals) << c.point;
            EXPECT_EQ(f.displayFormat, comma == 1 ? c.grouped : c.plain) << c.point << comma;
        }
    }
}

namespace {

/// Accounts 1 "基本户" (1000.5), 2 "现金" (opening balance NULL) and 3 "零用" (0).
class OpeningBalanceSaveTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        db::Connection(PoolDataDef)
            .executeScript("insert into aa_chargeaccount(chargeaccountid,name,qc_amt) values"
                           " (1,'基本户',1000.5),(2,'现金',NULL),(3,'零用',0);");
    }
    // Reads the stored value afresh, apart from the row under test. The cases expect a NULL
    // balance and a missing account alike to equal an empty QVariant.
    static QVariant balance(int key) {
        return db::Connection(PoolDataDef)
            .scalar(QStringLiteral("select qc_amt from aa_chargeaccount where chargeaccountid=?"),
                    {key});
    }
    // The operator is taken from Session() when this is called, so a test has to change the role
    // before building the request.
    static OpeningBalanceSave save(qint64 key, double value) {
        return {.EditMode = 1, .ChargeAccountId = key, .newBalance = value, .op = Session()};
    }
};

} // namespace

// Only a changed balance is written, and only by an administrator; the row is read again.
TEST_F(OpeningBalanceSaveTest, WritesAChangedBalanceOnly) {
    // The cases run in order on one database. Saving 0 over the NULL of account 2 counts as
    // unchanged and leaves the NULL in place. The refused -50 comes before the permitted one, so
    // 1000.5 must still be stored in between. Account 9 does not exist.
    const struct {
        int key;
        double value;
        bool administrator;
        const char* result;
        QVariant stored;
    } cases[] = {
        {1, 1000.5, true, "no", 1000.5},
        {2, 0, true, "no", QVariant()},
        {1, -50, false,
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
         "员工目录->员工资料中勾选管理员标志！",
         1000.5},
        {1, -50, true, "", -50.0},
        {2, 1234.5, true, "", 1234.5},
        {9, 10, true, "保存失败！该资料不存在！", QVariant()},
    };
    for (const auto& c : cases) {
        // The rights string is the same for both roles, so the role alone decides the outcome. The
        // changed operator is also stored before the save is tried.
        EditSession().OperatorRole = c.administrator ? "管理员权限" : "其他权限";
        EditSession().OperatorRights = "0100102-0100103-0100104-0100105-0100106";
        test::StoreSessionOperator();
        MemTable row = LoadAccountRow(c.key);
        const QString result = SaveOpeningBalance(save(c.key, c.value), row);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.key << " " << c.value;
        EXPECT_EQ(balance(c.key), c.stored) << c.key << " " << c.value;
        // An empty result means the balance was written; "no" means there was nothing to change,
        // so those cases skip this block.
        if (result.isEmpty()) {
            ASSERT_EQ(row.rowCount(), 1);
            EXPECT_EQ(row.value(0, "qc_amt").toDouble(), c.value) << "the row is read again";
            // With the version it read back, the same window saves again.
            EXPECT_EQ(SaveOpeningBalance(save(c.key, c.value + 1), row), QString());
            // Puts the case's value back: account 1 goes from -50 to -49 and to -50 again. Each
            // save relies on the row refreshed by the one before it.
            EXPECT_EQ(SaveOpeningBalance(save(c.key, c.value), row), QString());
        }
    }
    // Nothing to save: nothing is read or written.
    MemTable none;
    // 99 differs from the stored 0, so only EditMode 0 can account for nothing being written. The
    // answer here is an empty string, not the "no" of an unchanged balance.
    OpeningBalanceSave idle = save(3, 99);
    idle.EditMode = 0;
    EXPECT_EQ(SaveOpeningBalance(idle, none), QString());
    EXPECT_EQ(balance(3).toDouble(), 0.0);

    // A database failure is logged and reported; the balance stays.
    db::Connection(PoolDataDef)
        .executeScript("create trigger no_write before update on aa_chargeaccount "
                       "begin select raise(abort,'写入失败'); end;");
    // The trigger stops updates only, so the row still loads and the failure comes at the write
    // itself.
    MemTable row = LoadAccountRow(3);
    EXPECT_EQ(SaveOpeningBalance(save(3, 99), row), "保存失败！");
    EXPECT_EQ(balance(3).toDouble(), 0.0);
    EXPECT_TRUE(test::ReadTestErrorLog().contains("A_10002"));
    // The caller's row keeps its old balance too, and does not show the 99 that was never stored.
    EXPECT_EQ(row.value(0, "qc_amt").toDouble(), 0.0);
}

using DictionaryNameUseTest = test::ProgramFolderTest;

// The columns that carry a dictionary entry's name on products and bills, all in the schema.
TEST_F(DictionaryNameUseTest, EachDictionaryNamesItsColumns) {
    db::Connection connection(PoolDataDef);
    // The expected columns are joined by spaces in the order NameUseColumns returns them, so a
    // changed order fails as well. Remarks have no such columns, hence the empty text.
    const struct {
        const char* table;
        const char* uses;
    } cases[] = {{"aa_unit", "aa_goods.unit_name ss_saledetail.unit_name"},
                 {"aa_chargeitem", "ss_sale.ywxm_name ss_charge.ywxm_name ss_invoice.ywxm_name"},
                 {"aa_chargetype", "ss_charge.jsfs_name"},
                 {"aa_chargeaccount", "ss_charge.jszh_name"},
                 {"aa_invoicetype", "ss_invoice.fplb_name"},
                 {"aa_badcause", "ss_badact.xzyy_name"},
                 {"aa_remark", ""}};
    for (const auto& c : cases) {
        QStringList uses;
        for (const NameUseColumn& u : NameUseColumns(c.table))
            uses << u.table + "." + u.column;
        EXPECT_EQ(uses.join(' '), QString(c.uses)) << c.table;
        // Looks up a name that no row holds, so that the columns are really queried: one absent
        // from the schema would make the statement fail. For aa_remark the empty list must pass as
        // well.
        EXPECT_NO_THROW(FindNameUse(connection, "无此名称", NameUseColumns(c.table))) << c.table;
    }
}
