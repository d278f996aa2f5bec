/*
 * Tests the rules behind the settings list and the numbering-rule list without opening a window.
 * The first tests feed single values or hand-built rows to the correction functions and need no
 * database. The SysCfgSaveTest cases load both lists into MemTables, change cells, hand the tables
 * to the save and then read the database back. What links these steps is the row state: loading
 * leaves rows Unchanged, an edit marks them, and the save request carries just the marked ones. A
 * list therefore has to be loaded before it is edited.
 */
#include "shell/SysCfgModel.h"

#include "data/Globals.h"
#include "data/SaveRecord.h"
#include "data/SessionState.h"
#include "data/SystemSettings.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

// For a yes/no setting just the exact texts "0" and "1" are kept and other input becomes "1", so
// "2", "-1", "是" and an empty text all end up as yes. Settings with another remark keep what was
// typed, even an empty text.
TEST(SettingCorrection, YesNoSettingsKeepZeroOrOneAndOthersKeepTheirText) {
    const QString other = QStringLiteral("列表每页显示的行数");
    const struct {
        // The remark, not the setting's key, decides whether the yes/no rule applies.
        QString remark;
        QString typed;
        QString kept;
    } cases[] = {
        {YesNoRemark, "0", "0"},       {YesNoRemark, "1", "1"},
        {YesNoRemark, "2", "1"},       {YesNoRemark, " 1", "1"},
        {YesNoRemark, "01", "1"},      {YesNoRemark, "是", "1"},
        {YesNoRemark, "", "1"},        {YesNoRemark, "-1", "1"},
        {other, "abc d", "abc d"},     {other, "", ""},
        {YesNoRemark + " ", "2", "2"}, // the remark must match exactly
        {"1---是  0---否", "x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CorrectedSettingValue(c.remark, c.typed), c.kept)
            << c.remark.toStdString() << " / " << c.typed.toStdString();
}

// The correction may write a cell only when the value really differs. A needless write would mark
// the row changed, and a save would then store a row the operator never touched and add a log row
// for it.
TEST(SettingCorrection, AValidRowIsNotMarkedChanged) {
    MemTable t;
    t.addField("accountsetid", MemTable::FieldType::Integer);
    t.addField("cfgvalues", MemTable::FieldType::Text);
    t.addField("remark", MemTable::FieldType::Text);
    t.appendLoadedRow({1, "1", YesNoRemark});
    t.appendLoadedRow({2, QVariant(), "说明"});
    t.appendLoadedRow({3, "是", YesNoRemark});
    for (int r = 0; r < 3; ++r)
        CorrectSettingRow(t, r);
    // Row 0 already holds "1", and row 1 holds a null under an ordinary remark. Neither may be
    // rewritten, not even null to an empty text.
    EXPECT_EQ(t.rowState(0), MemTable::RowState::Unchanged);
    EXPECT_EQ(t.rowState(1), MemTable::RowState::Unchanged);
    // "是" under the yes/no remark is corrected in the table itself.
    EXPECT_EQ(t.text(2, "cfgvalues"), QString("1"));
}

// The separator joins mark, date and start number. The date-separator flag decides whether it also
// stands inside the date: 9 March 2026 as 月日年 gives 03-09-2026 with the flag and 03092026 without.
// 自定义 leaves the date out, and an empty separator runs the parts together even when the flag is
// set.
TEST(NumberRuleExample, EveryMethodAndSeparator) {
    const QDate day(2026, 3, 9);
    const struct {
        const char* mark;
        const char* method;
        const char* separator;
        const char* startNo;
        bool dateSeparator;
        const char* example;
    } cases[] = {
        {"SK", "年月日", "-", "0001", true, "SK-2026-03-09-0001"},
        {"SK", "年月日", "-", "0001", false, "SK-20260309-0001"},
        {"SK", "年", "-", "0001", true, "SK-2026-0001"},
        {"SK", "年月", "-", "001", true, "SK-2026-03-001"},
        {"SK", "月年", ".", "01", true, "SK.03.2026.01"},
        {"SK", "月日年", "-", "00001", true, "SK-03-09-2026-00001"},
        {"SK", "月日年", "-", "00001", false, "SK-03092026-00001"},
        {"SK", "自定义", "-", "0001", true, "SK-0001"},
        {"SK", "年月", "", "0001", true, "SK2026030001"},
        {"", "自定义", "", "000001", false, "000001"},
        {"", "年月日", "", "0001", false, "202603090001"},
    };
    EditSession().twoyear = true; // the example shows four digits regardless
    for (const auto& c : cases)
        EXPECT_EQ(NumberRuleExample(c.mark, c.method, c.separator, c.startNo, c.dateSeparator, day),
                  QString(c.example))
            << c.method << " " << c.separator;
    // The session outlives this test and no fixture resets it here, so the flag is put back by
    // hand. A failed EXPECT does not leave the loop, so this line is still reached.
    EditSession().twoyear = false;
}

// A method that is not exactly one of the known names falls back to 自定义: "年月日 " with its trailing
// blank does, and so does null. Start numbers "1", "1000" and null become "0001", while "00000001"
// is accepted as it is.
TEST(NumberRuleExample, PostedRowsAreCorrectedAndGetTheirExample) {
    MemTable t;
    for (const char* f : {"billconfigid", "billmark", "codetype", "separator", "startno",
                          "dateseparator", "example"})
        t.addField(f, MemTable::FieldType::Text);
    // codetype, startno → corrected codetype, startno, example
    const struct {
        QVariant method;
        QVariant startNo;
        const char* method2;
        const char* startNo2;
        const char* example;
    } cases[] = {
        {"年月日 ", "1", "自定义", "0001", "YS-0001"},
        {QVariant(), "1000", "自定义", "0001", "YS-0001"},
        {"年月日", QVariant(), "年月日", "0001", "YS-2026-12-16-0001"},
        {"年", "00000001", "年", "00000001", "YS-2026-00000001"},
    };
    for (const auto& c : cases) {
        // The -1 stands for a set date separator, which is why the third case reads 2026-12-16 and
        // not 20261216. The "old" example has to be replaced in every case.
        const int r = t.appendLoadedRow({4, "YS", c.method, "-", c.startNo, -1, "old"});
        CorrectNumberRuleRow(t, r, QDate(2026, 12, 16));
        EXPECT_EQ(t.text(r, "codetype"), QString(c.method2));
        EXPECT_EQ(t.text(r, "startno"), QString(c.startNo2));
        EXPECT_EQ(t.text(r, "example"), QString(c.example));
    }
}

namespace {

class SysCfgSaveTest : public test::ProgramFolderTest {
protected:
    // Reads over a connection of its own, so the tests see what is stored rather than what the
    // edited MemTables hold.
    QVariant scalar(const QString& sql) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql);
    }
    // Returns the first matching row, or -1 when there is none. Callers pass the result straight
    // on as a row number, so they must ask for values the loaded list contains.
    int rowOf(const MemTable& t, const QString& field, const QVariant& value) {
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.value(r, field) == value)
                return r;
        return -1;
    }
};

} // namespace

TEST_F(SysCfgSaveTest, TheLoadsListSettingsByRemarkAndRulesByNumber) {
    MemTable settings, rules;
    QuerySettings(settings);
    QuerySettings(settings); // a second load replaces the rows
    QueryNumberRules(rules);
    ASSERT_EQ(settings.rowCount(), SystemSettingKeys().size()); // not the data-version row
    for (int r = 1; r < settings.rowCount(); ++r) {
        // The remark is compared as UTF-8 bytes to match a bytewise database order; QString
        // compares UTF-16 units, which sorts characters beyond U+FFFF differently. The key breaks
        // ties between equal remarks.
        const auto key = [&](int i) {
            return std::pair(settings.text(i, "remark").toUtf8(), settings.text(i, "cfgkey"));
        };
        // Strictly less, so a row listed twice would fail as well.
        EXPECT_LT(key(r - 1), key(r)) << r;
    }
    ASSERT_EQ(rules.rowCount(), 10);
    // Row r holds rule r + 1. Other tests rely on this when they edit row 0 and then look up rule
    // 1.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(rules.integer(r, "billconfigid"), r + 1);
    EXPECT_TRUE(rules.hasField("tablename")); // every column, shown or not
}

// A failed load does not throw. The caller can tell it from an empty list because the table stays
// inactive, and the log line carries the query that failed.
TEST_F(SysCfgSaveTest, AFailedLoadIsLoggedAndLeavesTheListClosed) {
    db::Connection(PoolDataDef).execute("drop table xt_billconfig");
    MemTable rules;
    QueryNumberRules(rules);
    EXPECT_FALSE(rules.isActive());
    EXPECT_TRUE(test::ErrorLogText(Clock::today())
                    .contains("[A_10000] [0_-1_0] no such table: xt_billconfig(select * from "
                              "xt_billconfig where 1=1 "
                              "order by billconfigid asc)"));
}

TEST_F(SysCfgSaveTest, ASaveWritesTheChangedRowsAndOneLogRow) {
    MemTable settings, rules;
    QuerySettings(settings);
    QueryNumberRules(rules);

    // Nothing changed: nothing written, not even a log row.
    EXPECT_EQ(SaveSettingsAndRules(settings, rules, SaveRecordOptions::ForSession(Session())),
              QString());
    EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), 0);

    settings.setValue(rowOf(settings, "cfgkey", "pagesize"), "cfgvalues", "50");
    const int amtminus = rowOf(settings, "cfgkey", "amtminus");
    // "是" is not a valid yes/no value, so the correction below turns it into "1" before the save,
    // and "1" is what must be stored.
    settings.setValue(amtminus, "cfgvalues", "是");
    CorrectSettingRow(settings, amtminus);
    const int rule = rowOf(rules, "billconfigid", 6);
    rules.setValue(rule, "billmark", "RK");
    // Rebuilds the example from the new mark; without this the row would be saved with the example
    // of the old mark.
    CorrectNumberRuleRow(rules, rule, QDate(2026, 12, 16));
    EXPECT_EQ(SaveSettingsAndRules(settings, rules, SaveRecordOptions::ForSession(Session())),
              QString());

    // point_amt was not edited and must keep its value. The inner select sorts the rows first,
    // because group_concat by itself promises no order.
    EXPECT_EQ(scalar("select group_concat(cfgkey||'='||cfgvalues) from (select * from "
                     "xt_accountset where cfgkey in ('pagesize','amtminus','point_amt') "
                     "order by cfgkey)")
                  .toString(),
              QString("amtminus=1,pagesize=50,point_amt=2"));
    EXPECT_EQ(
        scalar("select billmark||'|'||example from xt_billconfig where billconfigid=6").toString(),
        QString("RK|RK-20261216-0001"));
    // The neighbouring rule shows that the update touched rule 6 alone.
    EXPECT_EQ(scalar("select billmark from xt_billconfig where billconfigid=7").toString(),
              QString("FK"));
    // One row covers both lists, and the earlier save without changes added none.
    EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), 1);
    EXPECT_EQ(scalar("select opcontent||'|'||logflag from xt_log").toString(),
              QString("【修改】系统设置、编号设置|100"));

    // Reloading turns the stored texts into session values: "50" becomes the number 50 and "1"
    // becomes true.
    LoadSystemSettings();
    EXPECT_EQ(Session().PageSize, 50);
    EXPECT_TRUE(Session().amtminus);
}

TEST_F(SysCfgSaveTest, AFailedSaveWritesNothingAndSaysSo) {
    MemTable settings, rules;
    QuerySettings(settings);
    QueryNumberRules(rules);
    settings.setValue(rowOf(settings, "cfgkey", "pagesize"), "cfgvalues", "50");
    rules.setValue(0, "billmark", "P");
    // Renaming, unlike dropping, keeps the rows, so the table can be brought back for the second
    // try.
    db::Connection(PoolDataDef).execute("alter table xt_billconfig rename to xt_billconfig_gone");
    EXPECT_EQ(SaveSettingsAndRules(settings, rules, SaveRecordOptions::ForSession(Session())),
              QString("保存失败！"));
    // The settings table itself is intact, so its update could have succeeded alone. The old value
    // shows that both lists are stored together or not at all.
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where cfgkey='pagesize'").toString(),
              QString("30"));
    EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), 0);
    EXPECT_TRUE(test::ErrorLogText(Clock::today()).contains("[B_10013]"));
    // The same changes can be sent again once the cause is gone.
    db::Connection(PoolDataDef).execute("alter table xt_billconfig_gone rename to xt_billconfig");
    // This works without editing again because the failed save left the rows marked as changed.
    EXPECT_EQ(SaveSettingsAndRules(settings, rules, SaveRecordOptions::ForSession(Session())),
              QString());
    EXPECT_EQ(scalar("select billmark from xt_billconfig where billconfigid=1").toString(),
              QString("P"));
}

TEST_F(SysCfgSaveTest, TheSaveRequestCarriesTheSettingsAsBlockZeroAndTheRulesAsBlockOne) {
    MemTable settings, rules;
    QuerySettings(settings);
    QueryNumberRules(rules);
    const int pagesize = rowOf(settings, "cfgkey", "pagesize");
    settings.setValue(pagesize, "cfgvalues", "50");
    rules.setValue(rowOf(rules, "billconfigid", 6), "billmark", "RK");
    rules.setValue(rowOf(rules, "billconfigid", 2), "billmark", "QT");

    const SaveRequest request = BuildSettingsSaveRequest(settings, rules);
    EXPECT_EQ(request.billflag, SaveBillKind::Settings);
    EXPECT_EQ(request.updateflag, SaveUpdateFlag::Unchanged);
    EXPECT_EQ(request.modalflag(), SaveRecordFlag::Bill);
    // With no master table named, the request consists of its detail blocks alone.
    EXPECT_TRUE(request.m_tbname.isEmpty());
    EXPECT_FALSE(request.picfilecnt.has_value()); // the settings carry no attachments
    ASSERT_EQ(request.detailBlocks.size(), 2);
    const DetailBlock& block0 = request.detailBlocks[0];
    EXPECT_EQ(block0.detailtbname, QString("xt_accountset"));
    EXPECT_EQ(block0.keyColumn, QString("accountsetid"));
    ASSERT_EQ(block0.editdata.size(), 1);
    // The key is read from the loaded row, since pagesize is looked up by name and its number is
    // not fixed here.
    EXPECT_EQ(block0.editdata[0].key, settings.integer(pagesize, "accountsetid"));
    EXPECT_TRUE(block0.insertdata.isEmpty() && block0.deldata.isEmpty());
    const DetailBlock& block1 = request.detailBlocks[1];
    EXPECT_EQ(block1.detailtbname, QString("xt_billconfig"));
    EXPECT_EQ(block1.keyColumn, QString("billconfigid"));
    ASSERT_EQ(block1.editdata.size(), 2);
    // Rules 6 and 2 were edited; adding their keys (6 + 2 = 8) checks them without depending on
    // their order in the block.
    EXPECT_EQ(block1.editdata[0].key + block1.editdata[1].key, 8);
    EXPECT_EQ(request.detailBlocks.size(), 2);
}

TEST_F(SysCfgSaveTest, ChangesThatCannotBePackedAreLoggedAndShownAsAFailedSave) {
    // A settings list without its key column: its edited row cannot be found again.
    MemTable settings, rules;
    settings.setFields(
        {{"cfgkey", MemTable::FieldType::Text}, {"cfgvalues", MemTable::FieldType::Text}});
    settings.appendLoadedRow({"pagesize", "30"});
    // The edit marks the row as changed, which makes the request builder look for its key column.
    settings.setValue(0, "cfgvalues", "50");
    QueryNumberRules(rules);
    rules.setValue(0, "billmark", "P");

    // The builder itself throws; the save below catches this and answers with the same text as a
    // failed write.
    EXPECT_THROW(BuildSettingsSaveRequest(settings, rules), std::out_of_range);
    EXPECT_EQ(SaveSettingsAndRules(settings, rules, SaveRecordOptions::ForSession(Session())),
              QString("保存失败！"));
    EXPECT_EQ(scalar("select billmark from xt_billconfig where billconfigid=1").toString(),
              QString("CP"));
    EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), 0);
    // The log holds this single line, under the window's code and not the engine's B_10013,
    // because the failure comes before anything reaches the engine. The time is part of the
    // comparison, so it depends on the test clock.
    EXPECT_EQ(test::ErrorLogLines(),
              QStringList{"[2026-12-16 10:00:00] [Clt_SysCfg_10000] [0_-1_0] no field "
                          "accountsetid"});
}

// Number settings must hold a whole number within 32 bits: 2147483647 is saved, 2147483648 and
// -2147483649 are refused with the range message. Blanks around a number are allowed and stored as
// typed, and text settings such as softname are not checked.
TEST_F(SysCfgSaveTest, ANumberSettingThatIsNoNumberIsRefusedByNameAndNothingIsWritten) {
    const struct {
        const char* key;
        const char* typed;
        const char* refusal; // empty: saved
    } cases[] = {
        {"pagesize", "50行", "“列表每页显示行数”只能填整数，“50行”不是整数，请改正后再保存！"},
        {"pagesize", "", "“列表每页显示行数”只能填整数，“”不是整数，请改正后再保存！"},
        {"point_amt", "2.5", "“金额小数位数”只能填整数，“2.5”不是整数，请改正后再保存！"},
        {"desk_grid_data_fontsize", "九",
         "“表格内容字号”只能填整数，“九”不是整数，请改正后再保存！"},
        // A whole number beyond what the load holds is named as such, not as "no number".
        {"desk_grid_data_fontsize", "99999999999999999",
         "“表格内容字号”的值“99999999999999999”超出允许的数值范围，请改正后再保存！"},
        {"ysahead", "-2147483649",
         "“到期提醒提前天数”的值“-2147483649”超出允许的数值范围，请改正后再保存！"},
        {"pagesize", "2147483648",
         "“列表每页显示行数”的值“2147483648”超出允许的数值范围，请改正后再保存！"},
        {"ysahead", "2147483647", ""},
        {"ysahead", "10", ""},
        {"pagesize", " 40 ", ""},
        {"softname", "50行", ""},
        {"amtunit", "元", ""},
    };
    // All cases share one database, and an accepted case stores mark "P" for rule 1. The refused
    // cases must therefore come first, as they expect to find "CP" there.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.typed);
        MemTable settings, rules;
        QuerySettings(settings);
        QueryNumberRules(rules);
        const QString before =
            scalar(QString("select cfgvalues from xt_accountset where cfgkey='%1'").arg(c.key))
                .toString();
        const int logRows = scalar("select count(*) from xt_log").toInt();
        settings.setValue(rowOf(settings, "cfgkey", c.key), "cfgvalues", c.typed);
        rules.setValue(0, "billmark", "P"); // a change that a refusal must keep out, too
        EXPECT_EQ(SettingValueRefusal(settings), QString(c.refusal));
        // The save gives back the refusal text unchanged, and an empty text means it was stored.
        EXPECT_EQ(SaveSettingsAndRules(settings, rules, SaveRecordOptions::ForSession(Session())),
                  QString(c.refusal));
        const QString after =
            scalar(QString("select cfgvalues from xt_accountset where cfgkey='%1'").arg(c.key))
                .toString();
        if (QString(c.refusal).isEmpty()) {
            EXPECT_EQ(after, QString(c.typed));
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(scalar("select billmark from xt_billconfig where billconfigid=1").toString(),
                      QString("CP"));
            // Compared with the count taken before this case, so log rows from earlier cases do
            // not matter.
            EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), logRows);
        }
    }
}
