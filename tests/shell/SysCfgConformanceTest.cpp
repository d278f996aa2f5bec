// The system settings window's saves, situation by situation: the request its 保存 sends to the
// record save engine (no master row, kind 100, block 0 the settings, block 1 the numbering
// rules) and what the engine leaves behind (rows, log row under flag 100, no recomputation,
// error-log lines, the box the operator sees).
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "shell/Clt_SysCfg.h"
#include "shell/SysCfgModel.h"
#include "tests/data/SaveConformanceTest.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/UiDriver.h"

#include <QPushButton>

namespace arap {
namespace {

/// Which lists the operator changes before 保存.
enum Edits { NoEdit = 0, Setting = 1, Rule = 2 };

struct SysCfgRow {
    const char* situation;
    int edits;
    test::ForcedStep failure; ///< step == nullptr: none
    const char* blocks;       ///< RequestBlocks of the request sent
    const char* stored;       ///< the edited values and the log rows afterwards
};

/// The page size, rule 4's mark, the log rows, and the partner's totals, which are left as the
/// seed has them (wrong on purpose) because a settings save recomputes nothing.
const char* const StoredQuery =
    "select (select cfgvalues from xt_accountset where cfgkey='pagesize')||'|'||(select billmark "
    "from xt_billconfig where billconfigid=4)||' log:'||ifnull((select group_concat(opcontent||'|'"
    "||ifnull(billcode,'')||'|'||billid||'|'||logflag||'|'||op_name,';') from xt_log),'')||"
    "' partner:'||(select t_s_amt from aa_company where companyid=1)";

const char* const Both = "xt_accountset(accountsetid)+0~1-0 xt_billconfig(billconfigid)+0~1-0";
const char* const BothSaved = "50|YSD log:【修改】系统设置、编号设置||0|100|管理员 partner:99.0";

const SysCfgRow kRows[] = {
    {"a setting edited", Setting, test::NoFailure,
     "xt_accountset(accountsetid)+0~1-0 xt_billconfig(billconfigid)+0~0-0",
     "50|YS log:【修改】系统设置、编号设置||0|100|管理员 partner:99.0"},
    {"a numbering rule edited", Rule, test::NoFailure,
     "xt_accountset(accountsetid)+0~0-0 xt_billconfig(billconfigid)+0~1-0",
     "30|YSD log:【修改】系统设置、编号设置||0|100|管理员 partner:99.0"},
    {"both edited", Setting | Rule, test::NoFailure, Both, BothSaved},
    {"nothing changed: nothing written, no log row", NoEdit, test::NoFailure,
     "xt_accountset(accountsetid)+0~0-0 xt_billconfig(billconfigid)+0~0-0",
     "30|YS log: partner:99.0"},
    {"failure writing a setting", Setting | Rule,
     test::FailingOn("block 0", "before update on xt_accountset"), Both, BothSaved},
    {"failure writing a rule", Setting | Rule,
     test::FailingOn("block 1", "before update on xt_billconfig"), Both, BothSaved},
    {"failure taking the log row's key", Setting | Rule,
     test::FailingOn("log key", "before update on xt_tablekey when new.tablename='xt_log'"), Both,
     BothSaved},
    {"failure writing the log row", Setting | Rule,
     test::FailingOn("log row", "before insert on xt_log"), Both, BothSaved},
};

/// Types `value` into `field` of the grid's row whose `keyField` holds `key`, as a committed
/// cell editor does.
void typeInto(DataGrid* grid, const char* keyField, const QVariant& key, const char* field,
              const QVariant& value) {
    const MemTable& rows = *grid->table();
    int r = 0;
    while (r < rows.rowCount() && rows.value(r, QString::fromUtf8(keyField)) != key)
        ++r;
    ASSERT_LT(r, rows.rowCount());
    GridModel* m = grid->model();
    ASSERT_TRUE(
        m->setData(m->index(m->viewRowOf(r), m->columnOfField(QString::fromUtf8(field))), value));
}

class SysCfgConformance : public test::SaveEngineTest,
                          public ::testing::WithParamInterface<SysCfgRow> {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        test::SignInAdministrator();
        exec("insert into aa_company(companyid,tablecode,name,t_s_amt) values(1,'C1','甲',99)");
        exec("insert or replace into xt_tablekey(tablename,maxkey) values('xt_log',0)");
    }
    void TearDown() override {
        WaitForWorkers();
        SaveEngineTest::TearDown();
    }
    /// Clicks 保存 and waits for the save to end.
    static void save(TFrm_Clt_SysCfg& w) {
        w.saveButton()->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
    }
};

class SysCfgEngineSave : public test::SaveEngineTest {};

} // namespace

TEST_P(SysCfgConformance, SaveCommandSendsItsRequestAndTheEngineKeepsOrDropsItWhole) {
    const SysCfgRow& row = GetParam();
    TFrm_Clt_SysCfg w(nullptr);
    w.show();
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return !w.busy() && w.settings().rowCount() > 0 && w.rules().rowCount() > 0; }));
    if (row.edits & Setting)
        typeInto(w.settingsGrid(), "cfgkey", "pagesize", "cfgvalues", "50");
    if (row.edits & Rule)
        typeInto(w.rulesGrid(), "billconfigid", 4, "billmark", "YSD");
    if (row.failure.step)
        exec(row.failure.arm);

    const QString before = snapshot();
    test::MessageBoxAnswerer boxes;
    test::RecordedSaves saves;
    save(w);

    const SaveRequest sent = saves.only();
    // No master: no table, no key column (so no line carries a master key), no code, no
    // attachments.
    EXPECT_EQ(test::RequestHead(sent), QString("100/0 .#0 r0 '' []"));
    EXPECT_EQ(sent.modalflag(), SaveRecordFlag::Bill);
    EXPECT_EQ(test::RequestBlocks(sent), QString::fromUtf8(row.blocks));
    EXPECT_TRUE(sent.m_content.isEmpty());
    EXPECT_FALSE(sent.picfilecnt.has_value());

    test::ExpectFailureLines(logLines("B_10013"), row.failure);
    if (row.failure.step) {
        test::ExpectShown(boxes.texts, boxes.captions, "保存失败！");
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(w.isVisible());
        // The edits stay; once the cause is gone the same changes are sent again.
        exec(row.failure.disarm);
        saves.clear();
        save(w);
        EXPECT_EQ(test::RequestBlocks(saves.only()), QString::fromUtf8(row.blocks));
        qsizetype edits = 0;
        for (const DetailBlock& block : saves.only().detailBlocks)
            edits += block.editdata.size();
        EXPECT_EQ(edits, 2);
        EXPECT_EQ(boxes.texts.size(), 1);
    } else {
        EXPECT_EQ(boxes.texts, QStringList());
        if (row.edits == NoEdit) {
            EXPECT_EQ(snapshot(), before);
        }
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.SaveFlag, 1);
    EXPECT_EQ(scalar(StoredQuery).toString(), QString::fromUtf8(row.stored));
}

INSTANTIATE_TEST_SUITE_P(EachSituation, SysCfgConformance, ::testing::ValuesIn(kRows),
                         test::SituationName<SysCfgRow>);

// A save without a master row answers the number 0 as its key, whatever it writes; a key column
// named "u_MyKey" is a name like any other, never a sign to skip the save.
TEST_F(SysCfgEngineSave, AnswersKeyZeroAndKnowsNoDoNothingName) {
    MemTable settings, rules;
    QuerySettings(settings);
    QueryNumberRules(rules);
    const QString unchanged = snapshot();
    const SaveResult nothing = SaveRecord(BuildSettingsSaveRequest(settings, rules));
    EXPECT_EQ(nothing, (SaveResult{"", 0, ""}));
    EXPECT_EQ(snapshot(), unchanged);

    for (int r = 0; r < settings.rowCount(); ++r)
        if (settings.text(r, "cfgkey") == "pagesize")
            settings.setValue(r, "cfgvalues", "40");
    SaveRequest named = BuildSettingsSaveRequest(settings, rules);
    named.m_pkname = QStringLiteral("u_MyKey");
    const SaveResult r = SaveRecord(named);
    // The settings table has no such column to link its rows by: the save fails whole rather
    // than answering success without writing.
    EXPECT_EQ(r, (SaveResult{"保存失败！", 0, ""}));
    EXPECT_EQ(snapshot(), unchanged);
    ASSERT_EQ(logLines("B_10013").size(), 1);
    EXPECT_TRUE(logLines("B_10013").first().contains("u_MyKey"));
}

} // namespace arap
