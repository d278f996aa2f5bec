// The staff record window's saves, situation by situation: the request its 保存退出 sends to the
// record save engine (kind 201, rule 3, one rights block) and what the engine leaves behind
// (members, rights, keys, no operation-log row, error-log lines, the box the operator sees).
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/StaffRightMarks.h"
#include "tests/data/SaveConformanceTest.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/UiDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace arap {
namespace {

/// One save of the window: the member opened (0: a new one), what stands before the save, what
/// the operator changes, the failure forced into it, and what must come of it.
struct StaffRow {
    const char* situation;
    int key;
    // Runs after `change` has been applied to the loaded window and just before the save, so it
    // plays another operator who altered the data meanwhile. The test looks at its first
    // character, so a row without statements needs "" and not a null pointer.
    const char* before; ///< statements run after the window opened ("" none)
    std::function<void(TFrm_AA_StaffEdit1&)> change;
    test::ForcedStep failure; ///< step == nullptr: none
    // Also decides which half of the checks a row gets: with a text here the data must stand as
    // before the save and the window must stay open, with "" the window must close and `stored` is
    // compared.
    const char* shown;        ///< the box's text; "" when the save went through
    // For example "201/2 aa_staff.staffid#4 r3 '' [tablecode=S09]": kind 201, /2 for an edit (/1
    // for a new member), key 4, rule 3, and the number being sent. Empty brackets mean the number
    // is not part of the request; a changed phone does not show there.
    const char* head;         ///< RequestHead of the request sent
    // The counts at the end tell the rights changes: "+1~0-1" is one right granted and one
    // withdrawn, "+0~0-0" is none.
    const char* blocks;       ///< RequestBlocks of it
    // Compared only when `shown` is empty. A refused or failed save is held against the snapshot
    // taken before it instead, so those rows leave this "".
    const char* stored;       ///< members, rights and keys afterwards ("" when unchanged)
};

// Puts everything a save may touch into one string. The inner selects fix the order of the rows,
// since group_concat promises none by itself. A null would swallow whatever it is joined to, hence
// ifnull around the phone, which the seeded members lack, and around the rights, whose
// group_concat is null when no row is left. The keys come in table name order: "keys:5|12" is 5
// for aa_staff and 12 for xt_authoritydetail.
const char* const StoredQuery =
    "select (select group_concat(staffid||'|'||tablecode||'|'||name||'|'||ifnull(phone,''),';') "
    "from (select * from aa_staff order by staffid))||' rights:'||ifnull((select "
    "group_concat(authoritydetailid||'|'||staffid||'|'||tablecode,';') from (select * from "
    "xt_authoritydetail order by authoritydetailid)),'')||' keys:'||(select group_concat(maxkey,"
    "'|') from (select maxkey from xt_tablekey where tablename in ('aa_staff',"
    "'xt_authoritydetail') order by tablename))||' log:'||(select count(*) from xt_log)";

// Builds a `change` that types into the fields given and leaves those passed as nullptr untouched,
// so typed(nullptr, nullptr, "139") alters the phone alone. An empty string is not the same: it
// would clear the field.
std::function<void(TFrm_AA_StaffEdit1&)> typed(const char* name, const char* code,
                                               const char* phone = nullptr) {
    // Captures the pointers, not the texts, so the arguments must outlive the row table, as string
    // literals do.
    return [=](TFrm_AA_StaffEdit1& w) {
        if (name)
            test::Part<QLineEdit>(w, "Edit1")->setText(QString::fromUtf8(name));
        if (code)
            test::Part<QLineEdit>(w, "Edit3")->setText(QString::fromUtf8(code));
        if (phone)
            test::Part<QLineEdit>(w, "Edit4")->setText(QString::fromUtf8(phone));
    };
}

/// A new member 赵六 without a number, granted right 0100302.
void newMember(TFrm_AA_StaffEdit1& w) {
    typed("赵六", nullptr)(w);
    w.rightMarks().set(3, 2, true);
}

/// 张三's right 0100303 withdrawn and 0100802 granted; nothing else changed.
void rightsOnly(TFrm_AA_StaffEdit1& w) {
    // Right 11 of the seed goes and the new one takes the next key: 11|2|0100303 gives way to
    // 12|2|0100802, with the rights counter at 12.
    w.rightMarks().set(3, 3, false);
    w.rightMarks().set(8, 2, true);
}

// Members 1 to 4 and rights 10 and 11 are those `SetUp` seeds. Two pairs of rows belong together:
// "s01" is refused against the stored S01, so case does not tell numbers apart, and a number left
// alone passes even when another member holds it, because it is not sent.
const StaffRow kRows[] = {
    {"new member numbered by rule 3 with a right", 0, "", newMember, test::NoFailure, "",
     "201/1 aa_staff.staffid#0 r3 '' [tablecode=]", "xt_authoritydetail(authoritydetailid)+1~0-0",
     "1|0001|管理员|;2|S01|张三|;3|S02|李四|;4|S03|王五|;5|0004|赵六| "
     "rights:10|2|0100102;11|2|0100303;12|5|0100302 keys:5|12 log:0"},
    {"new member with a number another member holds", 0, "", typed("赵六", "s01"), test::NoFailure,
     "员工编号重复！", "201/1 aa_staff.staffid#0 r3 's01' [tablecode=s01]",
     "xt_authoritydetail(authoritydetailid)+0~0-0", ""},
    {"master edited, number kept: no duplicate test", 4, "", typed(nullptr, nullptr, "139"),
     test::NoFailure, "", "201/2 aa_staff.staffid#4 r3 '' []",
     "xt_authoritydetail(authoritydetailid)+0~0-0",
     "1|0001|管理员|;2|S01|张三|;3|S02|李四|;4|S03|王五|139 "
     "rights:10|2|0100102;11|2|0100303 keys:4|11 log:0"},
    {"number kept though another member holds it too", 4,
     "update aa_staff set tablecode='S03' where staffid=3", typed(nullptr, nullptr, "139"),
     test::NoFailure, "", "201/2 aa_staff.staffid#4 r3 '' []",
     "xt_authoritydetail(authoritydetailid)+0~0-0",
     "1|0001|管理员|;2|S01|张三|;3|S03|李四|;4|S03|王五|139 "
     "rights:10|2|0100102;11|2|0100303 keys:4|11 log:0"},
    {"number changed to a free one", 4, "", typed(nullptr, "S09"), test::NoFailure, "",
     "201/2 aa_staff.staffid#4 r3 '' [tablecode=S09]",
     "xt_authoritydetail(authoritydetailid)+0~0-0",
     "1|0001|管理员|;2|S01|张三|;3|S02|李四|;4|S09|王五| "
     "rights:10|2|0100102;11|2|0100303 keys:4|11 log:0"},
    {"number changed to one another member holds", 4, "", typed(nullptr, "S01"), test::NoFailure,
     "员工编号重复！", "201/2 aa_staff.staffid#4 r3 '' [tablecode=S01]",
     "xt_authoritydetail(authoritydetailid)+0~0-0", ""},
    {"rights only", 2, "", rightsOnly, test::NoFailure, "", "201/2 aa_staff.staffid#2 r3 '' []",
     "xt_authoritydetail(authoritydetailid)+1~0-1",
     "1|0001|管理员|;2|S01|张三|;3|S02|李四|;4|S03|王五| "
     "rights:10|2|0100102;12|2|0100802 keys:4|12 log:0"},
    {"nothing changed: only the change stamp", 4, "", [](TFrm_AA_StaffEdit1&) {}, test::NoFailure,
     "", "201/2 aa_staff.staffid#4 r3 '' []", "xt_authoritydetail(authoritydetailid)+0~0-0",
     "1|0001|管理员|;2|S01|张三|;3|S02|李四|;4|S03|王五| "
     "rights:10|2|0100102;11|2|0100303 keys:4|11 log:0"},
    {"member deleted meanwhile", 2,
     "delete from xt_authoritydetail where staffid=2; delete from aa_staff where staffid=2",
     rightsOnly, test::NoFailure, "保存失败！该资料已被其他操作员删除，请关闭后重新打开！",
     "201/2 aa_staff.staffid#2 r3 '' []", "xt_authoritydetail(authoritydetailid)+1~0-1", ""},
    {"failure making the number", 0, "", newMember, test::FailingCode(3, "aa_staff"), "保存失败！",
     "201/1 aa_staff.staffid#0 r3 '' [tablecode=]", "xt_authoritydetail(authoritydetailid)+1~0-0",
     ""},
    {"failure taking the key", 0, "", newMember,
     test::FailingOn("key", "before update on xt_tablekey when new.tablename='aa_staff'"),
     "保存失败！", "201/1 aa_staff.staffid#0 r3 '' [tablecode=]",
     "xt_authoritydetail(authoritydetailid)+1~0-0", ""},
    {"failure inserting the member", 0, "", newMember,
     test::FailingOn("master insert", "before insert on aa_staff"), "保存失败！",
     "201/1 aa_staff.staffid#0 r3 '' [tablecode=]", "xt_authoritydetail(authoritydetailid)+1~0-0",
     ""},
    {"failure updating the member", 2, "", rightsOnly,
     test::FailingOn("master update", "before update on aa_staff"), "保存失败！",
     "201/2 aa_staff.staffid#2 r3 '' []", "xt_authoritydetail(authoritydetailid)+1~0-1", ""},
    {"failure deleting a right", 2, "", rightsOnly,
     test::FailingOn("right delete", "before delete on xt_authoritydetail"), "保存失败！",
     "201/2 aa_staff.staffid#2 r3 '' []", "xt_authoritydetail(authoritydetailid)+1~0-1", ""},
    {"failure inserting a right", 0, "", newMember,
     test::FailingOn("right insert", "before insert on xt_authoritydetail"), "保存失败！",
     "201/1 aa_staff.staffid#0 r3 '' [tablecode=]", "xt_authoritydetail(authoritydetailid)+1~0-0",
     ""},
};

// Runs each row on a freshly seeded set of four members, two rights and their key counters.
class StaffConformance : public test::SaveEngineTest,
                         public ::testing::WithParamInterface<StaffRow> {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        test::SignInAdministrator();
        // The counters stand at the highest keys seeded, 4 and 11, so the next member gets 5 and
        // the next right 12, the keys the rows expect. Keep both in step with the seeded rows.
        open()->executeScript(
            "delete from aa_staff; delete from xt_authoritydetail;"
            "insert into aa_staff(staffid,tablecode,name,loginflag,useflag,gly_flag,loginpwd)"
            " values (1,'0001','管理员',1,0,-1,''),(2,'S01','张三',1,0,0,''),"
            "(3,'S02','李四',1,0,0,''),(4,'S03','王五',1,0,0,'');"
            "insert or replace into xt_tablekey(tablename,maxkey) values ('aa_staff',4),"
            "('xt_authoritydetail',11);"
            "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
            " (10,2,'0100102'),(11,2,'0100303')");
    }
    void TearDown() override {
        // Waits for the workers first, so that none is still at work when the base fixture is
        // taken down.
        WaitForWorkers();
        SaveEngineTest::TearDown();
    }
};

} // namespace

TEST_P(StaffConformance, SaveCommandSendsItsRequestAndTheEngineKeepsOrDropsItWhole) {
    const StaffRow& row = GetParam();
    RecordOpen opening;
    // Key 0 leaves `opening` at its defaults, which opens the window for a new member.
    if (row.key) {
        opening.mode = RecordOpen::Mode::Edit;
        opening.key = row.key;
    }
    TFrm_AA_StaffEdit1 w(opening);
    test::ShowLoaded(w);
    row.change(w);
    if (*row.before)
        open()->executeScript(row.before);
    // Armed last, so that the forced failure meets the save and not the statements that prepare
    // the row.
    if (row.failure.step)
        exec(row.failure.arm);

    // Taken after the prepared statements, so the later comparison shows only what the save itself
    // did.
    const QString before = snapshot();
    test::MessageBoxAnswerer boxes;
    test::RecordedSaves saves;
    test::Part<QPushButton>(w, "BitBtn2")->click();
    // The click may return while the save is still running; the request, the boxes and the data
    // are looked at once the window is no longer busy.
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));

    const SaveRequest sent = saves.only();
    EXPECT_EQ(test::RequestHead(sent), QString::fromUtf8(row.head));
    EXPECT_EQ(test::RequestBlocks(sent), QString::fromUtf8(row.blocks));
    EXPECT_EQ(sent.modalflag(), SaveRecordFlag::MasterData);
    EXPECT_EQ(saves.options().front().duplicateText, "员工编号重复！");
    EXPECT_EQ(saves.options().front().duplicateUpdateText, "员工编号重复！");
    // An edit ends its columns with the change stamp even when the operator changed nothing.
    if (row.key) {
        EXPECT_EQ(test::RequestColumns(sent).mid(test::RequestColumns(sent).size() - 2),
                  QStringList({"updatetime", "updateop"}));
    }

    const QString shown = QString::fromUtf8(row.shown);
    test::ExpectShown(boxes.texts, boxes.captions, shown);
    test::ExpectFailureLines(logLines("B_10013"), row.failure);
    if (!shown.isEmpty()) {
        // One snapshot covers members, rights and keys, so a failure at the last step, such as
        // inserting a right, must also undo the member and the keys taken before it.
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(w.isVisible());
        // The rights stay pending for another try.
        EXPECT_EQ(w.rightMarks().hasPendingChanges(),
                  !test::RequestBlocks(sent).endsWith("+0~0-0"));
        return;
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scalar(StoredQuery).toString(), QString::fromUtf8(row.stored));
}

INSTANTIATE_TEST_SUITE_P(EachSituation, StaffConformance, ::testing::ValuesIn(kRows),
                         test::SituationName<StaffRow>);

} // namespace arap
