// The settlement routines as each kind of save calls them: numbering, keys, reversal of deleted
// offset lines, recomputation of every kind, automatic offset and the operation-log row. Each
// row saves once as it should (results and stored effects), then once with a database failure
// forced inside the routine: the whole save goes back, one line under the save's code, and the
// save's failure text.
#include "tests/data/SaveEngineFixture.h"

#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

/// A new bill, receipt, invoice or write-off of kind `billflag` (`table`, key column `key`)
/// whose code the engine makes by rule `rule`, with its master values.
SaveRequest newRecord(SaveBillKind billflag, const char* table, const char* key, int rule,
                      const QStringList& columns, const QVariantList& values) {
    SaveRequest p = BillRequest(billflag, table, key, rule, SaveUpdateFlag::Insert, 0, "");
    p.m_content = Pairs(columns, values);
    return p;
}

/// A new receivable bill of partner 1 over `amount`, with one line.
SaveRequest newReceivable(double amount) {
    SaveRequest p = newRecord(
        SaveBillKind::Sale, "ss_sale", "saleid", 4,
        {"billtype", "billstate", "companyid", "btax", "o_t_amt", "t_amt", "j_w_amt", "p_t_amt",
         "p_w_amt"},
        {0, 0, 1, 1, amount, amount, amount, amount, amount});
    p.detailBlocks.push_back({"ss_saledetail",
                              "saledetailid",
                              {{Pairs({"goodsid", "qty", "amt"}, {1, 1, amount})}},
                              {},
                              {}});
    return p;
}

/// A new receipt (billflag 1) or invoice issued (billflag 2) of partner 1 over `amount`, with
/// one offset line of `used` against bill `saleId` when `used` is above 0.
SaveRequest settling(int billflag, double amount, int saleId, double used) {
    const bool charge = billflag == 1;
    SaveRequest p = newRecord(SaveBillKind(billflag), charge ? "ss_charge" : "ss_invoice",
                              charge ? "chargeid" : "invoiceid", charge ? 6 : 8,
                              {"billtype", "billstate", "companyid", "t_amt", "h_amt", "y_amt"},
                              {0, 0, 1, amount, used, amount - used});
    DetailBlock lines{charge ? "ss_chargedetail" : "ss_invoicedetail",
                      charge ? "chargedetailid" : "invoicedetailid",
                      {},
                      {},
                      {}};
    if (used > 0)
        lines.insertdata.push_back({Pairs({"saleid", "d_amt"}, {saleId, used})});
    p.detailBlocks.push_back(lines);
    return p;
}

/// An edit of receipt 1 that deletes its offset line 1.
SaveRequest receiptLosingItsLine() {
    SaveRequest p = ChargeRequest(SaveUpdateFlag::Update, 1, "SK-20261216-0001");
    p.m_content = {{"h_amt", 0}, {"y_amt", 50}};
    p.detailBlocks.push_back({"ss_chargedetail", "chargedetailid", {}, {}, {{1}}});
    return p;
}

/// A new write-off of `amount` of bill `saleId`.
SaveRequest writeOff(int saleId, double amount) {
    return newRecord(SaveBillKind::WriteOff, "ss_badact", "badactid", 10,
                     {"billtype", "billstate", "saleid", "t_amt"}, {0, 0, saleId, amount});
}

class SettlementConformanceTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        storeProducts(1, 20);
    }
};

/// How a failure is forced inside a routine, how it is taken away again, and what the save's
/// error-log line then says.
struct ForcedFailure {
    QString arm, disarm, logged;
};

/// A trigger that makes every statement firing `event` fail.
ForcedFailure failingOn(const char* event) {
    return {QStringLiteral("create trigger forced %1 begin select raise(abort,'强制失败'); end")
                .arg(QString::fromUtf8(event)),
            QStringLiteral("drop trigger forced"), QStringLiteral("[0_-1_0] 强制失败")};
}

/// One caller kind: what stands before its save, the save and its options, what the save
/// stores (a query and its text), and the failure forced inside the routine.
struct SaveCase {
    const char* caller;
    std::function<void(SettlementConformanceTest&)> before;
    std::function<SaveRequest()> request;
    bool offsetCharges, offsetInvoices;
    const char* effectQuery;
    const char* effect;
    ForcedFailure failure;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.caller;
}

SaveResult save(const SaveRequest& request, bool charges, bool invoices);

void billOf(SettlementConformanceTest&, double amount) {
    ASSERT_TRUE(save(newReceivable(amount), false, false).saved());
}

const SaveCase kSaveCases[] = {
    {"numbering of a new bill (rule 4)",
     [](auto&) {},
     [] { return newReceivable(35); },
     false,
     false,
     "select billcode from ss_sale",
     "YS-20261216-0001",
     {"update xt_billconfig set tablename='ss_gone' where billconfigid=4",
      "update xt_billconfig set tablename='ss_sale' where billconfigid=4",
      "[0_-1_0] 编号规则4的表无编号列：ss_gone"}},
    {"keys of a new bill and its lines", [](auto&) {}, [] { return newReceivable(35); }, false, false,
     "select saleid||'|'||(select maxkey from xt_tablekey where tablename='ss_saledetail') "
     "from ss_sale",
     "1|1", failingOn("before insert on xt_tablekey")},
    {"partner totals after a bill (kind 0)", [](auto&) {}, [] { return newReceivable(35); }, false,
     false, "select t_s_amt||'|'||t_balance from aa_company where companyid=1", "35.0|35.0",
     failingOn("before update on aa_company")},
    {"settled amounts after a receipt (kind 1)", [](auto& t) { billOf(t, 35); },
     [] { return settling(1, 50, 1, 20); }, false, false,
     "select j_y_amt||'|'||j_w_amt||'|'||(select t_s_amt from aa_company) from ss_sale",
     "20.0|15.0|15.0", failingOn("before update of j_y_amt on ss_sale")},
    {"invoiced amounts after an invoice (kind 2)", [](auto& t) { billOf(t, 35); },
     [] { return settling(2, 50, 1, 30); }, false, false,
     "select p_y_amt||'|'||p_w_amt from ss_sale", "30.0|5.0",
     failingOn("before update of p_y_amt on ss_sale")},
    {"written-off amounts after a write-off (kind 3, rule 10)", [](auto& t) { billOf(t, 35); },
     [] { return writeOff(1, 5); }, false, false,
     "select x_y_amt||'|'||t_amt||'|'||j_w_amt||'|'||p_t_amt||'|'||(select billcode from "
     "ss_badact)||'|'||(select t_s_amt from aa_company) from ss_sale",
     "5.0|30.0|30.0|30.0|XZ-20261216-0001|30.0", failingOn("before update of x_y_amt on ss_sale")},
    {"reversal of a deleted offset line",
     [](auto& t) {
         billOf(t, 35);
         ASSERT_TRUE(save(settling(1, 50, 1, 20), false, false).saved());
     },
     [] { return receiptLosingItsLine(); }, false, false,
     "select j_y_amt||'|'||j_w_amt||'|'||(select count(*) from ss_chargedetail) from ss_sale",
     "0.0|35.0|0", failingOn("before update of j_w_amt on ss_sale")},
    {"automatic offset against a prepaid receipt",
     [](auto& t) { ASSERT_TRUE(save(settling(1, 50, 0, 0), false, false).saved()); },
     [] { return newReceivable(35); }, true, false,
     "select j_y_amt||'|'||j_w_amt||'|'||(select h_amt||'|'||y_amt from ss_charge)||'|'||"
     "(select d_amt||'|'||auto_dk||'|'||y1||s1 from ss_chargedetail) from ss_sale",
     "35.0|0.0|35.0|15.0|35.0|-1|53", failingOn("before update of y_amt on ss_charge")},
    {"automatic offset against an invoice issued in advance",
     [](auto& t) { ASSERT_TRUE(save(settling(2, 20, 0, 0), false, false).saved()); },
     [] { return newReceivable(35); }, false, true,
     "select p_y_amt||'|'||p_w_amt||'|'||(select h_amt||'|'||y_amt from ss_invoice)||'|'||"
     "(select d_amt||'|'||d_remark from ss_invoicedetail) from ss_sale",
     "20.0|15.0|20.0|0.0|20.0|自动抵扣", failingOn("before insert on ss_invoicedetail")},
    {"operation-log row of a new bill", [](auto&) {}, [] { return newReceivable(35); }, false, false,
     "select op_name||'|'||opcontent||'|'||billcode||'|'||logflag from xt_log",
     "管理员|【新增】单据|YS-20261216-0001|0", failingOn("before insert on xt_log")},
};

SaveResult save(const SaveRequest& request, bool charges, bool invoices) {
    SaveRecordOptions options;
    options.offsetCharges = charges;
    options.offsetInvoices = invoices;
    struct Caller : SaveEngineTest {
        static SaveResult run(const SaveRequest& r, const SaveRecordOptions& o) {
            return SaveRecord(r, o);
        }
    };
    return Caller::run(request, options);
}

class SettlementSaveConformance : public SettlementConformanceTest,
                                  public ::testing::WithParamInterface<SaveCase> {};

} // namespace

TEST_P(SettlementSaveConformance, StoresItsEffectsOrGoesBackWhole) {
    const SaveCase& c = GetParam();
    c.before(*this);

    // Forced failure first: nothing of the save may stay.
    exec(c.failure.arm);
    const QString before = snapshot();
    const SaveResult failed = save(c.request(), c.offsetCharges, c.offsetInvoices);
    EXPECT_EQ(failed.msg, "保存失败！");
    EXPECT_EQ(snapshot(), before);
    const QStringList log = logLines("B_10013");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(c.failure.logged)) << log.first().toStdString();

    // The same save without the failure stores what the routine is for.
    exec(c.failure.disarm);
    const SaveResult r = save(c.request(), c.offsetCharges, c.offsetInvoices);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(scalar(c.effectQuery).toString(), QString::fromUtf8(c.effect));
    EXPECT_EQ(logLines("B_10013").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachCaller, SettlementSaveConformance, ::testing::ValuesIn(kSaveCases));
