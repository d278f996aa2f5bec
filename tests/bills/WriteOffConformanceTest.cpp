// The write-off window's saves, situation by situation: the request its 保存 sends to the
// record save engine and what the engine leaves behind (rows, keys, code, log row, amounts,
// error-log lines, the box the operator sees).
#include "bills/SS_SaleInfo4.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "tests/data/SaveConformanceTest.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/UiDriver.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

namespace arap {
namespace {

/// One save of the window: what stands before it, what the operator enters, the failure forced
/// into it, and what must come of it.
struct WriteOffRow {
    const char* situation;
    const char* before;    ///< statements run before the window opens ("" none)
    const char* typedCode; ///< typed into 单据编号; nullptr keeps the proposal
    double amount;
    test::ForcedStep failure; ///< step == nullptr: none
    const char* shown;        ///< the box's text; "" when the save went through
    bool sent;                ///< a request reached the engine
    const char* stored;       ///< the write-off and its bill afterwards ("" when not saved)
};

/// The stored write-offs, their log rows and key counter, and the bill's and partner's amounts.
const char* const StoredQuery =
    "select ifnull((select group_concat(badactid||'|'||billcode||'|'||t_amt||'|'||saleid,';') "
    "from ss_badact),'')||' log:'||ifnull((select group_concat(opcontent||'|'||billcode||'|'||"
    "billid||'|'||logflag,';') from xt_log),'')||' key:'||ifnull((select maxkey from xt_tablekey "
    "where tablename='ss_badact'),'')||' bill:'||x_y_amt||'|'||t_amt||'|'||j_w_amt||' partner:'||"
    "(select t_s_amt from aa_company where companyid=1) from ss_sale where saleid=1";

/// What a new write-off of 30 numbered by the rule leaves.
const char* const Numbered =
    "1|XZ-20261216-0001|30.0|1 log:【新增】单据|XZ-20261216-0001|1|3 key:1 bill:30.0|70.0|60.0 "
    "partner:60.0";

const WriteOffRow kRows[] = {
    {"new write-off numbered by rule 10", "", nullptr, 30, test::NoFailure, "", true, Numbered},
    {"typed free number kept", "", "XZ-手'写", 90, test::NoFailure, "", true,
     "1|XZ-手'写|90.0|1 log:【新增】单据|XZ-手'写|1|3 key:1 bill:90.0|10.0|0.0 partner:0.0"},
    {"typed number already taken is renumbered",
     "insert into ss_badact(badactid,billcode,billtype,billstate,saleid,t_amt) "
     "values(7,'XZ-7',0,2,1,0);insert or replace into xt_tablekey values('ss_badact',7)",
     "xz-7", 30, test::NoFailure, "", true,
     "7|XZ-7|0.0|1;8|XZ-20261216-0001|30.0|1 log:【新增】单据|XZ-20261216-0001|8|3 key:8 "
     "bill:30.0|70.0|60.0 partner:60.0"},
    {"amount above the open amount is refused before any save", "", nullptr, 90.01, test::NoFailure,
     "核销金额不能大于待收金额！", false, ""},
    {"negative amount is refused before any save", "", nullptr, -1, test::NoFailure,
     "销账金额不能为负数！", false, ""},
    {"bill voided meanwhile is refused inside the save", "update ss_sale set billstate=2", nullptr,
     30, test::NoFailure, "单据状态已改变或已删除！", true, ""},
    {"bill settled meanwhile is refused inside the save",
     "update ss_sale set j_y_amt=80,j_w_amt=20", nullptr, 30, test::NoFailure,
     "核销金额不能大于待收金额！", true, ""},
    {"write-off of nothing on a bill closed meanwhile is refused inside the save",
     "update ss_sale set j_y_amt=100,j_w_amt=0", nullptr, 0, test::NoFailure,
     "该应收单已完成收款无需销账！", true, ""},
    {"failure making the number of an emptied number field", "", "", 30,
     test::FailingCode(10, "ss_badact"), "保存失败！", true, Numbered},
    {"failure taking the key", "", nullptr, 30,
     test::FailingOn("key", "before update on xt_tablekey when new.tablename='ss_badact'"),
     "保存失败！", true, Numbered},
    {"failure writing the master row", "", nullptr, 30,
     test::FailingOn("master", "before insert on ss_badact"), "保存失败！", true, Numbered},
    {"failure writing the log row", "", nullptr, 30,
     test::FailingOn("log row", "before insert on xt_log"), "保存失败！", true, Numbered},
    {"failure recomputing the bill", "", nullptr, 30,
     test::FailingOn("bill recomputation", "before update of x_y_amt on ss_sale"), "保存失败！",
     true, Numbered},
    {"failure recomputing the partner", "", nullptr, 30,
     test::FailingOn("partner recomputation", "before update on aa_company"), "保存失败！", true,
     Numbered},
};

class WriteOffConformance : public test::SaveEngineTest,
                            public ::testing::WithParamInterface<WriteOffRow> {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        test::SignInAdministrator();
        EditSession().DefaultBadCause = QStringLiteral("无法收回");
        EditSession().point_amt = 2;
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        exec("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,o_t_amt,t_amt,"
             "j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) "
             "values(1,'YS-1',0,0,0,1,100,100,10,90,0,0,0,0)");
        exec("insert or replace into xt_tablekey(tablename,maxkey) values('ss_badact',0)");
    }
    void TearDown() override {
        WaitForWorkers();
        SaveEngineTest::TearDown();
    }
};

} // namespace

TEST_P(WriteOffConformance, SaveCommandSendsItsRequestAndTheEngineKeepsOrDropsItWhole) {
    const WriteOffRow& row = GetParam();
    if (*row.before)
        open()->executeScript(row.before);
    test::MessageBoxAnswerer boxes;
    test::RecordedSaves saves;
    TFrm_SS_SaleInfo4 w(nullptr, WriteOffRequest{{2, 1, QStringLiteral("YS-1"), 0}, 90});
    w.show();
    auto* code = test::Part<QLineEdit>(w, "Edit1");
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy() && !code->text().isEmpty(); }));
    if (row.typedCode)
        code->setText(QString::fromUtf8(row.typedCode));
    test::Part<QDoubleSpinBox>(w, "Edit4")->setValue(row.amount);
    if (row.failure.step)
        exec(row.failure.arm);

    const QString before = snapshot();
    test::Part<QPushButton>(w, "BitBtn1")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));

    // The request: one engine call of a new ss_badact row numbered by rule 10.
    ASSERT_EQ(saves.requests().size(), row.sent ? 1u : 0u);
    if (row.sent) {
        const SaveRequest sent = saves.only();
        EXPECT_EQ(test::RequestHead(sent),
                  QStringLiteral("3/1 ss_badact.badactid#0 r10 '%1' []")
                      .arg(row.typedCode ? QString::fromUtf8(row.typedCode) : code->text()));
        EXPECT_EQ(sent.modalflag(), SaveRecordFlag::Bill);
        EXPECT_EQ(test::RequestBlocks(sent), QString());
        EXPECT_FALSE(sent.picfilecnt.has_value());
        EXPECT_EQ(test::RequestColumns(sent).mid(0, 7),
                  QStringList({"billsource", "billdate", "op_name", "billtype", "saleid", "t_amt",
                               "cnamt"}));
        EXPECT_FALSE(saves.options().front().offsetCharges ||
                     saves.options().front().offsetInvoices);
    }

    const QString shown = QString::fromUtf8(row.shown);
    test::ExpectShown(boxes.texts, boxes.captions, shown);
    EXPECT_EQ(w.ResultFlag, shown.isEmpty() ? 1 : 0);
    EXPECT_EQ(w.isVisible(), !shown.isEmpty());
    test::ExpectFailureLines(logLines("B_10013"), row.failure);
    if (!shown.isEmpty()) {
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(w.BadActId, 0);
        if (!row.failure.step)
            return;
        // Once the cause is gone the same window saves the write-off, once.
        exec(row.failure.disarm);
        test::Part<QPushButton>(w, "BitBtn1")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.busy(); }));
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(w.ResultFlag, 1);
    }
    EXPECT_EQ(scalar(StoredQuery).toString(), QString::fromUtf8(row.stored));
    EXPECT_EQ(w.BadActId, scalar("select max(badactid) from ss_badact").toInt());
}

INSTANTIATE_TEST_SUITE_P(EachSituation, WriteOffConformance, ::testing::ValuesIn(kRows),
                         test::SituationName<WriteOffRow>);

} // namespace arap
