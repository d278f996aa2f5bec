// The receivable and payable bill's save, situation by situation: the request its model hands to
// the engine (seen through the save seam) and what the engine then leaves behind, or, with a
// failure forced at one step, that nothing stays and the same save succeeds afterwards.
#include "bills/BillFrameModel.h"
#include "data/SessionState.h"
#include "tests/bills/BillSaveConformanceFixture.h"

namespace arap {
namespace {

using test::ForcedSaveFailure;
using test::RequestShape;

/// Bills, lines, key counters, log rows, the partner's totals and the attachment rows, as text.
const char* const SaleState =
    "select ifnull((select group_concat(saleid||' '||billcode||' '||billtype||' '||t_amt||' '||"
    "j_y_amt||' '||j_w_amt||' '||ifnull(m_remark,''),';') from (select * from ss_sale order by "
    "saleid)),'')||'|'||(select ifnull(group_concat(saledetailid||'>'||saleid||' '||name||' '||"
    "qty,';'),'') from (select * from ss_saledetail order by saledetailid))||'|'||(select "
    "ifnull(group_concat(tablename||'='||maxkey,','),'') from (select * from xt_tablekey where "
    "tablename in ('ss_sale','ss_saledetail','aa_picfile','xt_log') order by tablename))||'|'||"
    "(select ifnull(group_concat(opcontent||' '||billcode||' '||billid||' '||logflag,';'),'') from "
    "(select * from xt_log order by logid))||'|'||(select t_s_amt||' '||t_f_amt from aa_company "
    "where companyid=1)||'|'||(select ifnull(group_concat(filename||' '||refermasterid||' '||"
    "referbilltype,';'),'') from aa_picfile)||'|'||(select ifnull(group_concat(h_amt||' '||y_amt,"
    "';'),'') from ss_charge)";

class SaleSaveConformance;

/// One situation of a receivable or payable bill's save.
struct SaleRow {
    const char* situation;
    /// Stores what stands before the save and returns the model's input.
    std::function<SaleSaveInput(SaleSaveConformance&)> input;
    bool offsetCharges = false;
    /// The request the model builds.
    RequestShape request;
    /// The answer text ("" for a save).
    const char* msg = "";
    /// SaleState after the save (a refused or failed save leaves it as it was).
    const char* state = "";
    QStringList files = {};
    /// A failure forced at one step; the save must then leave nothing and succeed without it.
    std::optional<ForcedSaveFailure> failure = std::nullopt;
};

void PrintTo(const SaleRow& row, std::ostream* os) {
    *os << row.situation << (row.failure ? " / forced failure: " : "")
        << (row.failure ? row.failure->step : "");
}

class SaleSaveConformance : public test::BillSaveConformanceTest,
                            public ::testing::WithParamInterface<SaleRow> {
public:
    /// A new bill of `kind` (0 receivable, 1 payable) of partner 1 coded `code`, with `lines`
    /// lines of 2 × 10 and, with `files`, the attachments of `files`.
    SaleSaveInput newBill(int kind, const QString& code, int lines,
                          const MemTable* files = nullptr) {
        SaleSaveInput in;
        in.profile = &BillKindProfileOf(kind);
        in.lines = ReadBillLines(*in.profile, 0);
        for (int i = 0; i < lines; ++i)
            CalcSaleLine(in.lines, test::AppendProductLine(in.lines, i), {2, 4, 2, QString()});
        in.header.billdate = QDate(2026, 3, 5);
        in.header.actdate = QDate(2026, 3, 5);
        in.header.billcode = code;
        in.header.tax = TaxChoice::Untaxed;
        in.header.company_name = QStringLiteral("甲商行");
        in.header.companyid = 1;
        in.header.amount = lines > 0 ? SumLineAmounts(in.lines, 2) : 35;
        in.totals = ValidateSaleBill(in.header, in.lines, false).totals;
        if (files)
            PackAttachmentRows(in.attachments, *files, in.profile->referBillType);
        return in;
    }
    /// Bill YS-0001 with two lines saved through the model, then opened for editing.
    SaleSaveInput storedBill() {
        SaleSaveInput in = newBill(0, QStringLiteral("YS-0001"), 2);
        const int id = save(in).m_pkid;
        EXPECT_EQ(id, 1);
        requests.clear();
        options.clear();
        in.editMode = 1;
        in.billId = id;
        in.stored = ReadStoredBill(id);
        in.lines = ReadBillLines(*in.profile, id);
        return in;
    }
    static void retotal(SaleSaveInput& in) {
        in.header.amount = SumLineAmounts(in.lines, 2);
        in.totals = ValidateSaleBill(in.header, in.lines, false).totals;
    }
    /// The window's save on its worker: its options carry the operator, the refusal text of a
    /// taken code and the accepted offers.
    SaveResult save(const SaleSaveInput& in, bool offsetCharges = false) {
        SaveRecordOptions o = SaveRecordOptions::ForSession(SessionSnapshot());
        o.takenBillCodeText = QStringLiteral("单据编号已存在，请重新输入！");
        o.offsetCharges = offsetCharges;
        return SaveSaleBill(in, o);
    }
};

SaleSaveInput AttachedNewBill(SaleSaveConformance& t) {
    const MemTable files = t.attachmentTable();
    return t.newBill(0, QStringLiteral("YS-0001"), 2, &files);
}

/// AttachedNewBill with a third attachment, between the two, whose file has gone.
SaleSaveInput AttachedGoneFileBill(SaleSaveConformance& t) {
    const MemTable files = t.attachmentTable(true);
    return t.newBill(0, QStringLiteral("YS-0001"), 2, &files);
}

/// A new bill of side `side` without lines, typed `typed`, whose code bill 7 holds as `stored`.
SaleSaveInput TakenCodeBill(SaleSaveConformance& t, int side, const char* stored,
                            const char* typed) {
    t.exec("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt,j_w_amt) "
           "values(7,?,?,1,0,0)",
           {QString::fromLatin1(stored), side});
    return t.newBill(side, QString::fromLatin1(typed), 0);
}

/// A new bill of two lines whose partner has a prepaid receipt of 50 open.
SaleSaveInput OffsetAcceptedBill(SaleSaveConformance& t) {
    t.exec("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,t_amt,h_amt,"
           "y_amt) values(5,'SK-9',0,0,1,50,0,50)");
    return t.newBill(0, QStringLiteral("YS-0001"), 2);
}

/// The bill wholly set against the receipt, which keeps 10 open.
const char* const OffsetAcceptedState =
    "1 YS-0001 0 40.0 40.0 0.0 |1>1 品0 2.0;2>1 品1 2.0|ss_sale=1,ss_saledetail=2,xt_log=1|"
    "【新增】单据 YS-0001 1 0|0.0 0.0||40.0 10.0";

/// A new bill with two lines and two attachments whose files exist.
const RequestShape NewWithFiles{SaveUpdateFlag::Insert, 2, 0, 0, 2, 2};

// The state after AttachedNewBill saved (also after each forced failure, once it is lifted).
const char* const AttachedNewState =
    "1 YS-0001 0 40.0 0.0 40.0 |1>1 品0 2.0;2>1 品1 2.0|aa_picfile=2,ss_sale=1,ss_saledetail=2,"
    "xt_log=1|【新增】单据 YS-0001 1 0|40.0 0.0|a.txt 1 2;b.txt 1 2|";

/// The attached new bill with a failure forced at one step.
SaleRow FailingNewBill(ForcedSaveFailure failure) {
    SaleRow row{"new bill",       AttachedNewBill,   false, NewWithFiles, "",
                AttachedNewState, {"a.txt", "b.txt"}};
    row.failure = std::move(failure);
    return row;
}

const SaleRow kSaleRows[] = {
    {"new receivable bill with two lines",
     [](auto& t) { return t.newBill(0, QStringLiteral("YS-0001"), 2); },
     false,
     {SaveUpdateFlag::Insert, 2, 0, 0, 0, 0},
     "",
     "1 YS-0001 0 40.0 0.0 40.0 |1>1 品0 2.0;2>1 品1 2.0|ss_sale=1,ss_saledetail=2,xt_log=1|"
     "【新增】单据 YS-0001 1 0|40.0 0.0||"},
    {"new payable bill, its code taken: the next number of rule 5",
     [](auto& t) { return TakenCodeBill(t, 1, "YF-0001", "yf-0001"); },
     false,
     {SaveUpdateFlag::Insert, 0, 0, 0, 0, 0},
     "",
     "1 YF-20261216-0001 1 35.0 0.0 35.0 ;7 YF-0001 1 0.0 0.0 0.0 "
     "||ss_sale=1,xt_log=1|【新增】单据 "
     "YF-20261216-0001 1 0|0.0 35.0||"},
    {"master edited",
     [](auto& t) {
         SaleSaveInput in = t.storedBill();
         in.header.m_remark = QStringLiteral("改");
         return in;
     },
     false,
     {SaveUpdateFlag::Update, 0, 0, 0, 0, 0},
     "",
     "1 YS-0001 0 40.0 0.0 40.0 改|1>1 品0 2.0;2>1 品1 2.0|ss_sale=1,ss_saledetail=2,xt_log=2|"
     "【新增】单据 YS-0001 1 0;【修改】主单据 YS-0001 1 0|40.0 0.0||"},
    {"lines only: one renamed, one deleted, one added",
     [](auto& t) {
         SaleSaveInput in = t.storedBill();
         in.lines.setValue(0, "name", QStringLiteral("新名"));
         in.lines.deleteRow(1);
         const int r = test::AppendProductLine(in.lines, 2);
         in.lines.setValue(r, "qty", 3.0);
         CalcSaleLine(in.lines, r, {2, 4, 2, QString()});
         SaleSaveConformance::retotal(in);
         return in;
     },
     false,
     {SaveUpdateFlag::Update, 1, 1, 1, 0, 0},
     "",
     "1 YS-0001 0 50.0 0.0 50.0 |1>1 新名 2.0;3>1 品2 3.0|ss_sale=1,ss_saledetail=3,xt_log=2|"
     "【新增】单据 YS-0001 1 0;【修改】主单据、【删除】明细、【新增】明细、【修改】明细 YS-0001 1 "
     "0|50.0 0.0||"},
    {"nothing changed: no column set, the bill recomputed and the save logged",
     [](auto& t) { return t.storedBill(); },
     false,
     {SaveUpdateFlag::Update, 0, 0, 0, 0, 0},
     "",
     "1 YS-0001 0 40.0 0.0 40.0 |1>1 品0 2.0;2>1 品1 2.0|ss_sale=1,ss_saledetail=2,xt_log=2|"
     "【新增】单据 YS-0001 1 0;【修改】主单据 YS-0001 1 0|40.0 0.0||"},
    // The file went after it was attached: refused by name, and the one copied before goes.
    {"attachments, one file missing",
     AttachedGoneFileBill,
     false,
     {SaveUpdateFlag::Insert, 2, 0, 0, 3, 3},
     test::GoneAttachmentText},
    {"refusal: a receipt cites the edited bill",
     [](auto& t) {
         SaleSaveInput in = t.storedBill();
         t.exec("insert into ss_charge(chargeid,billcode,billtype,companyid,t_amt,h_amt,y_amt) "
                "values(5,'SK-9',0,1,10,10,0)");
         t.exec("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
                "values(5,5,1,10)");
         in.header.m_remark = QStringLiteral("改");
         return in;
     },
     false,
     {SaveUpdateFlag::Update, 0, 0, 0, 0, 0},
     "请先删除收款单号【SK-9】！"},
    {"offset accepted: set against the open prepaid receipt",
     OffsetAcceptedBill,
     true,
     {SaveUpdateFlag::Insert, 2, 0, 0, 0, 0},
     "",
     OffsetAcceptedState},
    // Failures forced at each step the new bill reaches.
    FailingNewBill(test::KeyFails()),
    {"new bill, its code taken",
     [](auto& t) { return TakenCodeBill(t, 0, "YS-0001", "YS-0001"); },
     false,
     {SaveUpdateFlag::Insert, 0, 0, 0, 0, 0},
     "",
     "1 YS-20261216-0001 0 35.0 0.0 35.0 ;7 YS-0001 0 0.0 0.0 0.0 "
     "||ss_sale=1,xt_log=1|【新增】单据 "
     "YS-20261216-0001 1 0|35.0 0.0||",
     {},
     test::CodeFails("4", "ss_sale")},
    FailingNewBill(test::StepFails("master", "before insert on ss_sale")),
    FailingNewBill(test::StepFails("detail row", "before insert on ss_saledetail")),
    {"edited bill losing a line",
     [](auto& t) {
         SaleSaveInput in = t.storedBill();
         in.lines.deleteRow(0);
         SaleSaveConformance::retotal(in);
         return in;
     },
     false,
     {SaveUpdateFlag::Update, 0, 0, 1, 0, 0},
     "",
     "1 YS-0001 0 20.0 0.0 20.0 |2>1 品1 2.0|ss_sale=1,ss_saledetail=2,xt_log=2|【新增】单据 "
     "YS-0001 1 0;【修改】主单据、【删除】明细 YS-0001 1 0|20.0 0.0||",
     {},
     test::StepFails("detail row", "before delete on ss_saledetail")},
    FailingNewBill(test::StepFails("attachment copy",
                                   "before insert on aa_picfile when new.filename='b.txt'")),
    FailingNewBill(test::StepFails("log row", "before insert on xt_log")),
    FailingNewBill(test::StepFails("recomputation", "before update on aa_company")),
    {"new bill, offset accepted",
     OffsetAcceptedBill,
     true,
     {SaveUpdateFlag::Insert, 2, 0, 0, 0, 0},
     "",
     OffsetAcceptedState,
     {},
     test::StepFails("offset", "before insert on ss_chargedetail")},
    FailingNewBill(test::CommitFails()),
};

} // namespace

TEST_P(SaleSaveConformance, RequestAndWhatTheEngineLeaves) {
    const SaleRow& row = GetParam();
    const SaleSaveInput in = row.input(*this);
    if (row.failure) {
        expectForcedFailure(*row.failure, [&] { return save(in, row.offsetCharges); });
        requests.clear();
        options.clear();
    }
    const QString before = scalar(SaleState).toString();
    const SaveResult r = save(in, row.offsetCharges);
    EXPECT_EQ(r.msg, answerOf(row.msg));

    // One engine call, with the request the table gives and the offer the operator accepted.
    ASSERT_EQ(requests.size(), 1u);
    expectRequest(requests[0], SaveBillKind::Sale, "ss_sale", "saleid", 4 + in.profile->billType,
                  "ss_saledetail", row.request);
    EXPECT_EQ(options[0].offsetCharges, row.offsetCharges);
    EXPECT_FALSE(options[0].offsetInvoices);

    EXPECT_EQ(scalar(SaleState).toString(), r.saved() ? QString::fromUtf8(row.state) : before);
    EXPECT_EQ(storedFiles(), row.files);
    if (r.saved()) {
        EXPECT_EQ(r.m_pkid, 1);
    }
    EXPECT_EQ(logLines("B_10013").size(), row.failure ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EachSituation, SaleSaveConformance, ::testing::ValuesIn(kSaleRows));

// Lines that cannot be packed fail the save before the engine sees it: "保存失败！", one line in
// the error log, nothing stored, the lines as they were; the next save packs from 0.
TEST_F(SaleSaveConformance, APackingFailureAnswersSaveFailedAndTheNextSaveStartsAfresh) {
    const SaleSaveInput good = newBill(0, QStringLiteral("YS-0001"), 2);
    SaleSaveInput broken = good;
    broken.lines = MemTable();
    broken.lines.setFields(
        {{"goodsid", MemTable::FieldType::Integer}, {"name", MemTable::FieldType::Text}});
    broken.lines.appendLoadedRow({100, QStringLiteral("品")});
    broken.lines.setValue(0, "name", QStringLiteral("改")); // a modified line without its key
    const QString before = snapshot();

    const SaveResult failed = save(broken);
    EXPECT_EQ(failed.msg, QStringLiteral("保存失败！"));
    EXPECT_EQ(failed.m_pkid, 0);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(snapshot(), before);
    const QStringList log = logLines("B_10013");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("saledetailid")) << log[0].toStdString();
    EXPECT_TRUE(broken.lines.hasChanges());

    EXPECT_EQ(save(good).msg, QString());
    ASSERT_EQ(requests.size(), 1u);
    expectRequest(requests[0], SaveBillKind::Sale, "ss_sale", "saleid", 4, "ss_saledetail",
                  {SaveUpdateFlag::Insert, 2, 0, 0, 0, 0});
}

} // namespace arap
