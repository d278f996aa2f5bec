// The receipt/payment and invoice saves, situation by situation: the request each model hands to
// the engine (seen through the save seam) and what the engine then leaves on the bill, its lines,
// the cited bills and the partner, or, with a failure forced at one step, that nothing stays and
// the same save succeeds afterwards. Both frames share the situations; each has its own states.
#include "bills/OffsetBillModel.h"
#include "data/SessionState.h"
#include "tests/bills/BillSaveConformanceFixture.h"

namespace arap {
namespace {

using test::ForcedSaveFailure;
using test::RequestShape;

/// What differs between the two offset-bill callers.
struct OffsetCaller {
    /// The frame's first bill kind (receipt 2, invoice issued 4); the other side adds 1.
    int kind;
    SaveBillKind billflag;
    const char* table;
    const char* key;
    const char* detailTable;
    const char* detailKey;
    OffsetLineSettings lineSettings;
    MemTable (*readStored)(int);
    MemTable (*readLines)(int);

    int rule(int side) const { return BillKindProfileOf(kind + side).numberingRule; }
    QString code(int n) const {
        return (kind == 2 ? QStringLiteral("SK-%1") : QStringLiteral("KP-%1")).arg(n);
    }
    /// `sql` with %T, %K, %D and %L naming the master table and key, the detail table and key,
    /// %R the numbering rule and %S the column of the cited bills that the bill settles.
    QString named(QString sql) const {
        return sql.replace("%S", kind == 2 ? "j_y_amt" : "p_y_amt")
            .replace("%R", QString::number(rule(0)))
            .replace("%T", table)
            .replace("%K", key)
            .replace("%D", detailTable)
            .replace("%L", detailKey);
    }
};

const OffsetCaller Receipts{2,          SaveBillKind::Charge, "ss_charge",
                            "chargeid", "ss_chargedetail",    "chargedetailid",
                            {},         ReadStoredCharge,     ReadOffsetLines};
const OffsetCaller Invoices{4,
                            SaveBillKind::Invoice,
                            "ss_invoice",
                            "invoiceid",
                            "ss_invoicedetail",
                            "invoicedetailid",
                            {QStringLiteral("by_p_w_amt"), QString(), 2},
                            ReadStoredInvoice,
                            ReadInvoiceLines};

/// The bills, their lines, key counters, log rows, the cited bills' settled and invoiced
/// amounts, the partner's totals and the attachment rows, as text.
const char* const OffsetState =
    "select ifnull((select group_concat(%K||' '||billcode||' '||billtype||' '||t_amt||' '||h_amt"
    "||' '||y_amt||' '||ifnull(m_remark,''),';') from (select * from %T order by %K)),'')||'|'||"
    "(select ifnull(group_concat(%L||'>'||%K||' '||saleid||' '||d_amt,';'),'') from (select * "
    "from %D order by %L))||'|'||(select ifnull(group_concat(tablename||'='||maxkey,','),'') from "
    "(select * from xt_tablekey where tablename in ('%T','%D','aa_picfile','xt_log') order by "
    "tablename))||'|'||(select ifnull(group_concat(opcontent||' '||billcode||' '||billid||' '||"
    "logflag,';'),'') from (select * from xt_log order by logid))||'|'||(select group_concat("
    "saleid||':'||j_y_amt||' '||j_w_amt||' '||p_y_amt||' '||p_w_amt,';') from (select * from "
    "ss_sale order by saleid))||'|'||(select t_s_amt||' '||t_f_amt from aa_company where "
    "companyid=1)||'|'||(select ifnull(group_concat(filename||' '||refermasterid||' '||"
    "referbilltype,';'),'') from aa_picfile)";

class OffsetSaveConformance;

/// One situation of an offset bill's save, with what each caller leaves after it.
struct OffsetRow {
    const char* situation;
    /// Stores what stands before the save and returns the model's input.
    std::function<ChargeSaveInput(OffsetSaveConformance&, const OffsetCaller&)> input;
    /// The request the model builds; none when nothing is sent.
    std::optional<RequestShape> request;
    const char* msg;
    /// OffsetState after the save: receipts, invoices.
    const char* state[2];
    QStringList files = {};
    std::optional<ForcedSaveFailure> failure = std::nullopt;
};

void PrintTo(const OffsetRow& row, std::ostream* os) {
    *os << row.situation << (row.failure ? " / forced failure: " : "")
        << (row.failure ? row.failure->step : "");
}

class OffsetSaveConformance : public test::BillSaveConformanceTest {
public:
    void SetUp() override {
        BillSaveConformanceTest::SetUp();
        // Receivable bills 10 and 11 and payable bill 12, taxed, all open.
        exec("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,o_t_amt,"
             "t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) values"
             "(10,'YS10',0,0,1,1,100,100,0,100,100,0,100,0),"
             "(11,'YS11',0,0,1,1,80,80,0,80,80,0,80,0),"
             "(12,'YF12',1,0,1,1,50,50,0,50,50,0,50,0)");
    }

    /// A new bill of `caller`'s side `side` coded `code` over `amount`, its partner's open
    /// bills as lines with `amount` allocated, and, with `files`, its attachments.
    ChargeSaveInput newBill(const OffsetCaller& caller, int side, const QString& code,
                            double amount, const MemTable* files = nullptr) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(caller.kind + side);
        in.lines = caller.readLines(0);
        RebuildOffsetLines(in.lines, 1, side, false, caller.lineSettings);
        AllocateOffsets(in.lines, amount, caller.lineSettings);
        ChargeHeader& h = in.header;
        h.billdate = QDate(2026, 3, 5);
        h.actdate = QDate(2026, 3, 5);
        h.billcode = code;
        h.company_name = QStringLiteral("甲商行");
        h.companyid = 1;
        h.amount = amount;
        if (caller.kind == Receipts.kind) {
            h.jszh_name = QStringLiteral("基本户");
        } else {
            h.accountCaption.clear();
            h.fplb_name = QStringLiteral("普通发票");
        }
        in.amounts = ValidateChargeBill(h, in.lines, false, 2);
        EXPECT_TRUE(in.amounts.passed()) << in.amounts.refusal.toStdString();
        if (files)
            PackAttachmentRows(in.attachments, *files, in.profile->referBillType);
        return in;
    }
    /// Bill 1 over `amount` saved through the model, then opened for editing.
    ChargeSaveInput storedBill(const OffsetCaller& caller, double amount) {
        ChargeSaveInput in = newBill(caller, 0, caller.code(1), amount);
        EXPECT_EQ(save(in).m_pkid, 1);
        requests.clear();
        options.clear();
        in.editMode = 1;
        in.billId = 1;
        in.stored = caller.readStored(1);
        in.lines = caller.readLines(1);
        return in;
    }
    static void recheck(ChargeSaveInput& in) {
        in.amounts = ValidateChargeBill(in.header, in.lines, false, 2);
    }
    /// The window's save on its worker, with the refusal text of a taken code.
    SaveResult save(const ChargeSaveInput& in) {
        SaveRecordOptions o = SaveRecordOptions::ForSession(SessionSnapshot());
        o.takenBillCodeText = QStringLiteral("单据编号已存在，请重新输入！");
        return SaveChargeBill(in, o);
    }

    /// Runs `row` for `caller`; `state` is what it leaves.
    void runRow(const OffsetRow& row, const OffsetCaller& caller, const char* state) {
        const ChargeSaveInput in = row.input(*this, caller);
        if (row.failure) {
            ForcedSaveFailure forced = *row.failure;
            for (QStringList* statements : {&forced.arm, &forced.disarm})
                for (QString& sql : *statements)
                    sql = caller.named(sql);
            forced.logged = caller.named(forced.logged);
            expectForcedFailure(forced, [&] { return save(in); });
            requests.clear();
            options.clear();
        }
        const QString query = caller.named(OffsetState);
        const QString before = scalar(query).toString();
        const SaveResult r = save(in);
        EXPECT_EQ(r.msg, answerOf(row.msg));
        if (!row.request) {
            // Nothing changed: nothing is sent, and the bill stays as it was.
            EXPECT_EQ(requests.size(), 0u);
            EXPECT_EQ(r.m_pkid, in.billId);
        } else {
            ASSERT_EQ(requests.size(), 1u);
            expectRequest(requests[0], caller.billflag, caller.table, caller.key,
                          caller.rule(in.profile->billType), caller.detailTable, *row.request);
            EXPECT_FALSE(options[0].offsetCharges || options[0].offsetInvoices);
            if (r.saved()) {
                EXPECT_EQ(r.m_pkid, 1);
            }
        }
        EXPECT_EQ(scalar(query).toString(), r.saved() ? QString::fromUtf8(state) : before);
        EXPECT_EQ(storedFiles(), row.files);
        EXPECT_EQ(logLines("B_10013").size(), row.failure ? 1 : 0);
    }
};

ChargeSaveInput AttachedNewCharge(OffsetSaveConformance& t, const OffsetCaller& c) {
    const MemTable files = t.attachmentTable();
    return t.newBill(c, 0, c.code(1), 150, &files);
}

/// AttachedNewCharge with a third attachment, between the two, whose file has gone.
ChargeSaveInput AttachedGoneFileCharge(OffsetSaveConformance& t, const OffsetCaller& c) {
    const MemTable files = t.attachmentTable(true);
    return t.newBill(c, 0, c.code(1), 150, &files);
}

/// Bill 1 (150 over bills 10 and 11) with a new remark.
ChargeSaveInput MasterEdited(OffsetSaveConformance& t, const OffsetCaller& c) {
    ChargeSaveInput in = t.storedBill(c, 150);
    in.header.m_remark = QStringLiteral("改");
    return in;
}

/// Bill 1 (100, all on bill 10) losing the empty line of bill 11 that an earlier version of the
/// program stored with it (the save itself stores no line of 0).
ChargeSaveInput EmptyLineDeleted(OffsetSaveConformance& t, const OffsetCaller& c) {
    ChargeSaveInput in = t.storedBill(c, 100);
    EXPECT_EQ(in.lines.rowCount(), 1);
    t.exec(c.named("insert into %D(%L,%K,saleid,d_amt) values(2,1,11,0)"));
    t.exec(c.named("update xt_tablekey set maxkey=2 where tablename='%D'"));
    in.lines = c.readLines(1);
    EXPECT_EQ(in.lines.integer(1, "saleid"), 11);
    in.lines.deleteRow(1);
    OffsetSaveConformance::recheck(in);
    return in;
}

/// An edited bill 1 (150 over bills 10 and 11) losing its line of bill 10: the line's amount
/// goes back to the bill before the line goes.
ChargeSaveInput LosingALine(OffsetSaveConformance& t, const OffsetCaller& c) {
    ChargeSaveInput in = t.storedBill(c, 150);
    in.lines.deleteRow(0);
    in.header.amount = 50;
    OffsetSaveConformance::recheck(in);
    return in;
}

const RequestShape NewChargeWithFiles{SaveUpdateFlag::Insert, 2, 0, 0, 2, 2};
const RequestShape LostLine{SaveUpdateFlag::Update, 0, 0, 1, 0, 0};

const char* const NewState[2] = {
    "1 SK-1 0 150.0 150.0 0.0 |1>1 10 100.0;2>1 11 50.0|"
    "ss_charge=1,ss_chargedetail=2,xt_log=1|【新增】单据 SK-1 1 1|"
    "10:100.0 0.0 0.0 100.0;11:50.0 30.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
    "30.0 50.0|",
    "1 KP-1 0 150.0 150.0 0.0 |1>1 10 100.0;2>1 11 50.0|"
    "ss_invoice=1,ss_invoicedetail=2,xt_log=1|【新增】单据 KP-1 1 2|"
    "10:0.0 100.0 100.0 0.0;11:0.0 80.0 50.0 30.0;12:0.0 50.0 0.0 50.0|"
    "0.0 0.0|"};
const char* const AttachedNewChargeState[2] = {
    "1 SK-1 0 150.0 150.0 0.0 |1>1 10 100.0;2>1 11 50.0|"
    "aa_picfile=2,ss_charge=1,ss_chargedetail=2,xt_log=1|【新增】单据 SK-1 1 1|"
    "10:100.0 0.0 0.0 100.0;11:50.0 30.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
    "30.0 50.0|a.txt 1 4;b.txt 1 4",
    "1 KP-1 0 150.0 150.0 0.0 |1>1 10 100.0;2>1 11 50.0|"
    "aa_picfile=2,ss_invoice=1,ss_invoicedetail=2,xt_log=1|【新增】单据 KP-1 1 2|"
    "10:0.0 100.0 100.0 0.0;11:0.0 80.0 50.0 30.0;12:0.0 50.0 0.0 50.0|"
    "0.0 0.0|a.txt 1 6;b.txt 1 6"};
const char* const LosingALineState[2] = {
    "1 SK-1 0 50.0 50.0 0.0 |2>1 11 50.0|"
    "ss_charge=1,ss_chargedetail=2,xt_log=2|"
    "【新增】单据 SK-1 1 1;【修改】主单据、【删除】明细 SK-1 1 1|"
    "10:0.0 100.0 0.0 100.0;11:50.0 30.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
    "130.0 50.0|",
    "1 KP-1 0 50.0 50.0 0.0 |2>1 11 50.0|"
    "ss_invoice=1,ss_invoicedetail=2,xt_log=2|"
    "【新增】单据 KP-1 1 2;【修改】主单据、【删除】明细 KP-1 1 2|"
    "10:0.0 100.0 0.0 100.0;11:0.0 80.0 50.0 30.0;12:0.0 50.0 0.0 50.0|"
    "0.0 0.0|"};

/// The attached new bill with a failure forced at one step.
OffsetRow FailingNewCharge(ForcedSaveFailure failure) {
    return {"new bill",
            AttachedNewCharge,
            NewChargeWithFiles,
            "",
            {AttachedNewChargeState[0], AttachedNewChargeState[1]},
            {"a.txt", "b.txt"},
            std::move(failure)};
}

const OffsetRow kOffsetRows[] = {
    {"new bill over both open bills",
     [](auto& t, const auto& c) { return t.newBill(c, 0, c.code(1), 150); },
     RequestShape{SaveUpdateFlag::Insert, 2, 0, 0, 0, 0},
     "",
     {NewState[0], NewState[1]}},
    {"new bill of the payable side",
     [](auto& t, const auto& c) { return t.newBill(c, 1, c.code(1), 30); },
     RequestShape{SaveUpdateFlag::Insert, 1, 0, 0, 0, 0},
     "",
     {"1 SK-1 1 30.0 30.0 0.0 |1>1 12 30.0|"
      "ss_charge=1,ss_chargedetail=1,xt_log=1|【新增】单据 SK-1 1 1|"
      "10:0.0 100.0 0.0 100.0;11:0.0 80.0 0.0 80.0;12:30.0 20.0 0.0 50.0|"
      "180.0 20.0|",
      "1 KP-1 1 30.0 30.0 0.0 |1>1 12 30.0|"
      "ss_invoice=1,ss_invoicedetail=1,xt_log=1|【新增】单据 KP-1 1 2|"
      "10:0.0 100.0 0.0 100.0;11:0.0 80.0 0.0 80.0;12:0.0 50.0 30.0 20.0|"
      "0.0 0.0|"}},
    {"master edited",
     MasterEdited,
     RequestShape{SaveUpdateFlag::Update, 0, 0, 0, 0, 0},
     "",
     {"1 SK-1 0 150.0 150.0 0.0 改|1>1 10 100.0;2>1 11 50.0|"
      "ss_charge=1,ss_chargedetail=2,xt_log=2|"
      "【新增】单据 SK-1 1 1;【修改】主单据 SK-1 1 1|"
      "10:100.0 0.0 0.0 100.0;11:50.0 30.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
      "30.0 50.0|",
      "1 KP-1 0 150.0 150.0 0.0 改|1>1 10 100.0;2>1 11 50.0|"
      "ss_invoice=1,ss_invoicedetail=2,xt_log=2|"
      "【新增】单据 KP-1 1 2;【修改】主单据 KP-1 1 2|"
      "10:0.0 100.0 100.0 0.0;11:0.0 80.0 50.0 30.0;12:0.0 50.0 0.0 50.0|"
      "0.0 0.0|"}},
    {"lines only: the empty line of bill 11 deleted",
     EmptyLineDeleted,
     RequestShape{SaveUpdateFlag::Unchanged, 0, 0, 1, 0, 0},
     "",
     {"1 SK-1 0 100.0 100.0 0.0 |1>1 10 100.0|"
      "ss_charge=1,ss_chargedetail=2,xt_log=2|"
      "【新增】单据 SK-1 1 1;【删除】明细 SK-1 1 1|"
      "10:100.0 0.0 0.0 100.0;11:0.0 80.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
      "80.0 50.0|",
      "1 KP-1 0 100.0 100.0 0.0 |1>1 10 100.0|"
      "ss_invoice=1,ss_invoicedetail=2,xt_log=2|"
      "【新增】单据 KP-1 1 2;【删除】明细 KP-1 1 2|"
      "10:0.0 100.0 100.0 0.0;11:0.0 80.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
      "0.0 0.0|"}},
    {"nothing changed",
     [](auto& t, const auto& c) { return t.storedBill(c, 150); },
     std::nullopt,
     "",
     {NewState[0], NewState[1]}},
    // The file went after it was attached: refused by name, and the one copied before goes.
    {"attachments, one file missing",
     AttachedGoneFileCharge,
     RequestShape{SaveUpdateFlag::Insert, 2, 0, 0, 3, 3},
     test::GoneAttachmentText,
     {"", ""}},
    {"refusal: the edited code is another bill's",
     [](auto& t, const auto& c) {
         ChargeSaveInput in = t.storedBill(c, 150);
         t.exec(c.named("insert into %T(%K,billcode,billtype,companyid,t_amt,h_amt,y_amt) "
                        "values(9,'X-9',0,1,0,0,0)"));
         in.header.billcode = QStringLiteral("x-9");
         return in;
     },
     RequestShape{SaveUpdateFlag::Update, 0, 0, 0, 0, 0},
     "单据编号已存在，请重新输入！",
     {"", ""}},
    // Failures forced at each step the saves reach.
    FailingNewCharge(test::KeyFails()),
    {"new bill, its code taken",
     [](auto& t, const auto& c) {
         t.exec(c.named("insert into %T(%K,billcode,billtype,companyid,t_amt,h_amt,y_amt) "
                        "values(9,'X-9',0,1,0,0,0)"));
         return t.newBill(c, 0, QStringLiteral("X-9"), 150);
     },
     RequestShape{SaveUpdateFlag::Insert, 2, 0, 0, 0, 0},
     "",
     {"1 SK-20261216-0001 0 150.0 150.0 0.0 ;9 X-9 0 0.0 0.0 0.0 |"
      "1>1 10 100.0;2>1 11 50.0|ss_charge=1,ss_chargedetail=2,xt_log=1|"
      "【新增】单据 SK-20261216-0001 1 1|"
      "10:100.0 0.0 0.0 100.0;11:50.0 30.0 0.0 80.0;12:0.0 50.0 0.0 50.0|"
      "30.0 50.0|",
      "1 KP-20261216-0001 0 150.0 150.0 0.0 ;9 X-9 0 0.0 0.0 0.0 |"
      "1>1 10 100.0;2>1 11 50.0|ss_invoice=1,ss_invoicedetail=2,xt_log=1|"
      "【新增】单据 KP-20261216-0001 1 2|"
      "10:0.0 100.0 100.0 0.0;11:0.0 80.0 50.0 30.0;12:0.0 50.0 0.0 50.0|"
      "0.0 0.0|"},
     {},
     test::CodeFails("%R", "%T")},
    FailingNewCharge(test::StepFails("master", "before insert on %T")),
    FailingNewCharge(test::StepFails("detail row", "before insert on %D")),
    {"edited bill losing a line",
     LosingALine,
     LostLine,
     "",
     {LosingALineState[0], LosingALineState[1]},
     {},
     test::StepFails("lines given back", "before update of j_w_amt, p_w_amt on ss_sale")},
    FailingNewCharge(test::StepFails("attachment copy",
                                   "before insert on aa_picfile when new.filename='b.txt'")),
    FailingNewCharge(test::StepFails("log row", "before insert on xt_log")),
    FailingNewCharge(test::StepFails("recomputation", "before update of %S on ss_sale")),
    FailingNewCharge(test::CommitFails()),
};

class ReceiptSaveConformance : public OffsetSaveConformance,
                               public ::testing::WithParamInterface<OffsetRow> {};
class InvoiceSaveConformance : public OffsetSaveConformance,
                               public ::testing::WithParamInterface<OffsetRow> {};

} // namespace

TEST_P(ReceiptSaveConformance, RequestAndWhatTheEngineLeaves) {
    runRow(GetParam(), Receipts, GetParam().state[0]);
}
TEST_P(InvoiceSaveConformance, RequestAndWhatTheEngineLeaves) {
    runRow(GetParam(), Invoices, GetParam().state[1]);
}

INSTANTIATE_TEST_SUITE_P(EachSituation, ReceiptSaveConformance, ::testing::ValuesIn(kOffsetRows));

// A receipt that lost an automatic offset line (written by a bill's accepted offset) gives its
// amount back to the bill once, and keeps h_amt + y_amt = t_amt.
TEST_F(OffsetSaveConformance, AReceiptDroppingAnAutomaticLineKeepsItsAmountsWhole) {
    ChargeSaveInput receipt = newBill(Receipts, 0, Receipts.code(1), 150);
    while (receipt.lines.rowCount() > 0)
        receipt.lines.deleteRow(0);
    recheck(receipt);
    ASSERT_EQ(save(receipt).m_pkid, 1);

    SaveRequest bill = test::SaleRequest(SaveUpdateFlag::Insert, 0, QStringLiteral("YS-60"));
    bill.m_content = {
        {"billtype", 0}, {"billstate", 0}, {"companyid", 1}, {"t_amt", 60}, {"j_w_amt", 60}};
    SaveRecordOptions offer = SaveRecordOptions::ForSession(SessionSnapshot());
    offer.offsetCharges = true;
    const int billId = SaveRecord(bill, offer).m_pkid;
    ASSERT_GT(billId, 0);
    EXPECT_EQ(scalar("select d_amt||' '||auto_dk||' '||(select h_amt||' '||y_amt from ss_charge) "
                     "from ss_chargedetail")
                  .toString(),
              "60.0 -1 60.0 90.0");

    receipt.editMode = 1;
    receipt.billId = 1;
    receipt.stored = ReadStoredCharge(1);
    receipt.lines = ReadOffsetLines(1);
    ASSERT_EQ(receipt.lines.rowCount(), 1);
    receipt.lines.deleteRow(0);
    recheck(receipt);
    EXPECT_EQ(save(receipt).msg, QString());
    EXPECT_EQ(scalar("select t_amt||' '||h_amt||' '||y_amt||' '||(select count(*) from "
                     "ss_chargedetail) from ss_charge")
                  .toString(),
              "150.0 0.0 150.0 0");
    EXPECT_EQ(
        scalar("select j_y_amt||' '||j_w_amt from ss_sale where saleid=?", {billId}).toString(),
        "0.0 60.0");
}
INSTANTIATE_TEST_SUITE_P(EachSituation, InvoiceSaveConformance, ::testing::ValuesIn(kOffsetRows));

} // namespace arap
