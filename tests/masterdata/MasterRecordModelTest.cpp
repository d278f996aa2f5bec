/*
 * Drives the partner record's model without its window, on a database seeded with one partner. A
 * loaded row is the baseline for edits: the model turns the difference between it and the edited
 * values into a save request, which a separate function stores, returning the saved record. Other
 * cases cover the values a new record starts from, the input check with its message and focus, the
 * copying of a saved record into the caller's table, and the captions that layout rows give to
 * labels.
 */
#include "masterdata/MasterRecordModel.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/LabelCaptions.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <functional>

using namespace arap;

namespace {

/// Partner 1 "甲" in category 3 "华东", a customer, loaded into a model opened to edit it.
class MasterRecordModelTest : public test::ProgramFolderTest {
protected:
    // The category is stored beside the partner that refers to it by key 3, so a saved record can
    // show 华东. The seeded stamps (January, 张三) differ from those the tests write, so a stamp left
    // unwritten would show.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_companytype(companytypeid,name,parentid,tablecode) "
                  "values(3,'华东',-1,'01')");
        // phone is left out and so stays null; the null-text case and the "-" in the stored row's
        // text below depend on that.
        c.execute("insert into aa_company(companyid,name,namecode,tablecode,companytypeid,"
                  "khflag,csflag,useflag,act_s_days,act_f_days,s_disc,updatetime,updateop) "
                  "values(1,'甲','J','DW0001',3,1,0,0,30,30,1,'2026-01-02 03:04:05','张三')");
    }
    // The loaded row placed in FDM_Edit1 supplies LoadedValues and is what BuildSaveRequest
    // compares with; without it an edit would have no baseline.
    MasterRecordModel opened() {
        MasterRecordModel m(CompanyRecordKind(), 1, {});
        m.FDM_Edit1 = MasterRecordModel::LoadRecord(CompanyRecordKind(), 1).row;
        return m;
    }
    // Flattens the request's columns, in their order, to column=value pairs, so that one text
    // comparison catches a missing, extra or misplaced column. A null reads NULL, while an empty
    // text leaves nothing after the equals sign.
    static QString columnsOf(const SaveRequest& r) {
        QStringList out;
        for (const ColumnValue& c : r.m_content)
            out << c.column + '=' +
                       (c.value.isNull() ? QStringLiteral("NULL") : c.value.toString());
        return out.join(';');
    }
};

// The save time is handed to the model rather than read from the clock, so the stamps and the
// start date can be compared as fixed text.
const QDateTime Moment(QDate(2026, 12, 16), QTime(10, 0));

TEST_F(MasterRecordModelTest, UpdateWritesTheChangedColumnsAndTheStamps) {
    struct Case {
        const char* name;
        std::function<void(RecordValues&)> edit;
        QString columns;
    };
    // The two stamps close every update, even one in which no field changed.
    const QString stamps = "updatetime=2026-12-16 10:00:00;updateop=管理员";
    // Expected columns are only those whose value differs from the loaded row. Category 0 means
    // none and is sent as NULL, not as 0; a change of letter case alone, DW0001 to dw0001, still
    // counts as a change.
    const QList<Case> cases{
        {"unchanged", [](RecordValues&) {}, stamps},
        {"category cleared", [](RecordValues& v) { v["companytypeid"] = 0; },
         "companytypeid=NULL;" + stamps},
        {"name and supplier flag",
         [](RecordValues& v) {
             // The quote must arrive in the request as typed, neither doubled nor escaped.
             v["name"] = "甲'乙";
             v["csflag"] = true;
         },
         "name=甲'乙;csflag=1;" + stamps},
        {"terms and discount",
         [](RecordValues& v) {
             v["act_s_days"] = -1.0;
             v["s_disc"] = 0.95;
         },
         "act_s_days=-1;s_disc=0.95;" + stamps},
        {"a null text shown empty stays unchanged", [](RecordValues& v) { v["phone"] = ""; },
         stamps},
        {"code in other case", [](RecordValues& v) { v["tablecode"] = "dw0001"; },
         "tablecode=dw0001;" + stamps},
    };
    // One model serves all cases: each edits its own copy of the loaded values, so no edit carries
    // over into the next.
    MasterRecordModel m = opened();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordValues v = m.LoadedValues();
        c.edit(v);
        const SaveRequest r = m.BuildSaveRequest(v, 2, "管理员", Moment);
        EXPECT_EQ(columnsOf(r), c.columns);
        EXPECT_EQ(r.m_pkid, 1);
        EXPECT_EQ(r.updateflag, SaveUpdateFlag::Update);
    }
}

// Takes the unedited values through a real save and reads the row back, so a column damaged by the
// update would show as well as one wrongly sent.
TEST_F(MasterRecordModelTest, UnchangedSaveStoresOnlyTheStamps) {
    db::Connection c(PoolDataDef);
    const QString all = "select name||namecode||tablecode||companytypeid||khflag||csflag||"
                        "act_s_days||s_disc||ifnull(phone,'-')||updatetime||updateop "
                        "from aa_company where companyid=1";
    MasterRecordModel m = opened();
    SaveRecordOptions o = SaveRecordOptions::ForSession(SessionSnapshot());
    const RecordSaveOutcome out = MasterRecordModel::SaveOnWorker(
        CompanyRecordKind(), m.BuildSaveRequest(m.LoadedValues(), 2, "李四", Moment), o);
    ASSERT_EQ(out.result.msg, "");
    // Read piece by piece: 甲, J, DW0001, category 3, flags 1 and 0, 30 days, discount 1.0, "-" for
    // the null phone, then the new time and operator.
    EXPECT_EQ(c.scalar(all).toString(), "甲JDW0001310301.0-2026-12-16 10:00:00李四");
    EXPECT_EQ(out.saved.text(0, "by_companytype"), "华东");
}

// For a new record, empty texts and the missing category are absent from the request instead of
// being sent as NULL, whereas unset flags are sent as 0. The start date is the day of the save
// time.
TEST_F(MasterRecordModelTest, NewRecordLeavesEmptyTextsAndNoCategoryOut) {
    MasterRecordModel m(CompanyRecordKind(), 0, {{"name", "丙"}});
    // Must precede NewRecordValues, which takes the department from the session it is given.
    EditSession().OperatorDept = "销售部";
    RecordValues v = m.NewRecordValues(Session());
    EXPECT_EQ(v["name"].toString(), "丙");
    EXPECT_EQ(v["act_s_days"].toDouble(), 30);
    EXPECT_EQ(v["department_name"].toString(), "销售部");
    v["khflag"] = true;
    const SaveRequest r = m.BuildSaveRequest(v, m.SaveModeOf(true), "管理员", Moment);
    EXPECT_EQ(r.updateflag, SaveUpdateFlag::Insert);
    EXPECT_EQ(r.m_billcodde, "");
    EXPECT_EQ(columnsOf(r), "name=丙;act_s_days=30;act_f_days=30;s_disc=1;department_name=销售部;"
                            "khflag=1;csflag=0;useflag=0;startdate=2026-12-16;"
                            "updatetime=2026-12-16 10:00:00;updateop=管理员");
    // The preset name serves the first new record only.
    EXPECT_EQ(m.NewRecordValues(Session())["name"].toString(), "");
}

// Each case spoils one field of an otherwise valid record. Control characters and ordinary spaces
// count as blank, but the wide space U+3000 and the no-break space U+00A0 count as text. An empty
// code passes in mode 1 and is refused in mode 2.
TEST_F(MasterRecordModelTest, InputCheckNamesTheFirstFailingField) {
    struct Case {
        const char* name;
        std::function<void(RecordValues&)> edit;
        int saveMode;
        QString caption; ///< the label as shown now
        QString message;
        QString focus;
    };
    const QList<Case> cases{
        {"blank name", [](RecordValues& v) { v["name"] = "  "; }, 0, "单位名称：",
         "单位名称不能为空，请重新输入！", "Edit1"},
        {"blank name, renamed label", [](RecordValues& v) { v["name"] = ""; }, 0, "客户名称：",
         "客户名称不能为空，请重新输入！", "Edit1"},
        {"blank name, emptied label", [](RecordValues& v) { v["name"] = ""; }, 0, "",
         "不能为空，请重新输入！", "Edit1"},
        {"name of control characters", [](RecordValues& v) { v["name"] = "\x01\t\x1f "; }, 0,
         "单位名称：", "单位名称不能为空，请重新输入！", "Edit1"},
        {"name of wide blanks", [](RecordValues& v) { v["name"] = "\u3000\u00a0"; }, 0, "", "",
         ""},
        {"code of control characters when updating",
         [](RecordValues& v) { v["tablecode"] = "\x02"; }, 2, "单位编号：",
         "单位编号不能为空，请重新输入！", "Edit3"},
        {"empty code when adding", [](RecordValues& v) { v["tablecode"] = ""; }, 1, "", "", ""},
        {"empty code when updating", [](RecordValues& v) { v["tablecode"] = ""; }, 2, "单位编号：",
         "单位编号不能为空，请重新输入！", "Edit3"},
        {"neither flag", [](RecordValues& v) { v["khflag"] = false; }, 2, "",
         "客户标志和厂商标志必选其一！", "CB_KH"},
    };
    MasterRecordModel m = opened();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordValues v = m.LoadedValues();
        c.edit(v);
        // The message is built from the label's current caption without its colon, so 客户名称： gives
        // 客户名称不能为空; an emptied label leaves just the rest of the sentence. This lookup answers
        // with the case's caption whichever label is asked for.
        const RecordInputCheck check =
            m.ValidateRecord(v, c.saveMode, [&](const QString&) { return c.caption; });
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
        // Only the flags leave the keys where they were.
        EXPECT_EQ(check.keysStay, c.focus == QLatin1String("CB_KH"));
    }
}

// Row 0 is overwritten in place, while row -1 appends one; the return value is the row written,
// here 0 and then 1.
TEST_F(MasterRecordModelTest, WriteBackSetsTheCallerFieldsByName) {
    MemTable caller;
    caller.addField("companyid", MemTable::FieldType::Integer);
    caller.addField("name", MemTable::FieldType::Text);
    caller.addField("picfile", MemTable::FieldType::Text);
    caller.addField("by_missing", MemTable::FieldType::Text);
    caller.appendLoadedRow({1, "旧", "p.png", "x"});
    MemTable saved = MasterRecordModel::LoadRecord(CompanyRecordKind(), 1).row;
    // The saved record gets a picfile of its own to prove that the caller's p.png is kept even
    // when there is a value to copy.
    saved.addField("picfile", MemTable::FieldType::Text);
    saved.setValue(0, "picfile", "other.png");
    EXPECT_EQ(MasterRecordModel::WriteBack(saved, caller, 0), 0);
    EXPECT_EQ(MasterRecordModel::WriteBack(saved, caller, -1), 1);
    for (int row : {0, 1}) {
        EXPECT_EQ(caller.text(row, "name"), "甲");
        EXPECT_EQ(caller.integer(row, "companyid"), 1);
    }
    EXPECT_EQ(caller.text(0, "picfile"), "p.png");
    EXPECT_EQ(caller.text(0, "by_missing"), "x");
}

// A label matches a row when its text without the full-width colon equals d_colcaption, and then
// shows m_colcaption with the colon. The first of two rows for one caption wins, and a label
// without a match is emptied.
TEST_F(MasterRecordModelTest, LabelCaptionsFollowTheLayoutRowsAgainAndAgain) {
    const auto rows = [](const QList<QPair<QVariant, QVariant>>& pairs) {
        MemTable t;
        t.addField("d_colcaption", MemTable::FieldType::Text);
        t.addField("m_colcaption", MemTable::FieldType::Text);
        for (const auto& [d, m] : pairs)
            t.appendLoadedRow({d, m});
        return t;
    };
    QWidget container;
    // Nesting one label a level deeper shows that the search goes below the container's direct
    // children.
    auto* inner = new QWidget(&container);
    auto* name = new QLabel("单位名称：", inner);
    auto* bank = new QLabel("开户银行(备1)：", &container);
    auto* fixed = new QLabel("单位名称：", &container);
    // This object name exempts the label: its text would match a row, yet it must stay.
    fixed->setObjectName("LB_UpdateLog");
    // The ASCII colon is the only difference from the first label, and it is enough to prevent a
    // match.
    auto* ascii = new QLabel("单位名称:", &container);

    // A null caption reads as empty and matches nothing.
    ApplyLabelCaptions(&container, rows({{QVariant(), QVariant()},
                                         {"单位名称", "客户名称"},
                                         {"单位名称", "第二行"},
                                         {"开户银行(备1)", "开户银行(备1)"}}));
    EXPECT_EQ(name->text(), "客户名称：");
    EXPECT_EQ(name->font().pointSize(), 9);
    EXPECT_EQ(bank->text(), "开户银行(备1)：");
    EXPECT_EQ(bank->font().pointSize(), 8);
    EXPECT_EQ(fixed->text(), "单位名称：");
    EXPECT_EQ(ascii->text(), "");

    // A second pass matches the design captions, not the shown ones.
    ApplyLabelCaptions(&container, rows({{"单位名称", "往来户"}}));
    EXPECT_EQ(name->text(), "往来户：");
    EXPECT_EQ(bank->text(), "");
}

} // namespace
