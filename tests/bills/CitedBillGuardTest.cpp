// Receipts, payments and invoices settle a bill only as far as the bill still covers them when
// the save commits: a second window that read the same open amount, a bill deleted meanwhile
// and a restored document whose share another one took are refused, and nothing is written.
#include "app/SessionState.h"
#include "bills/BillOperation.h"
#include "bills/OffsetBillModel.h"
#include "platform/db/Database.h"
#include "tests/data/LedgerFixture.h"

namespace arap {
namespace {

/// One offset kind with a partner and an open bill of its own (amount 100, taxed).
struct GuardedKind {
    const char* what;
    int profileKind; ///< 2 receipt, 3 payment, 4 invoice issued, 5 invoice received
    int partner;
    int saleId;
    int operationKind; ///< BillKind::Charge or BillKind::Invoice
    const char* overdrawn;
    const char* unvoidRefused;
};

const GuardedKind GuardedKinds[] = {
    {"receipt", 2, 1, 10, BillKind::Charge, "单据【YS10】的待收金额已改变，请重新选择！",
     "反作废失败：单据【YS10】已被其他单据核销！"},
    {"payment", 3, 2, 11, BillKind::Charge, "单据【YS11】的待付金额已改变，请重新选择！",
     "反作废失败：单据【YS11】已被其他单据核销！"},
    {"invoice issued", 4, 3, 12, BillKind::Invoice, "单据【YS12】的待收金额已改变，请重新选择！",
     "反作废失败：单据【YS12】已被其他单据核销！"},
    {"invoice received", 5, 4, 13, BillKind::Invoice, "单据【YS13】的待付金额已改变，请重新选择！",
     "反作废失败：单据【YS13】已被其他单据核销！"},
};

class CitedBillGuardTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorId = 1;
        account(1, QStringLiteral("基本户"));
        for (const GuardedKind& k : GuardedKinds) {
            partner(k.partner);
            sale(k.saleId, BillKindProfileOf(k.profileKind).billType, k.partner, 100, true);
        }
    }

    static bool invoices(const GuardedKind& k) { return k.operationKind == BillKind::Invoice; }
    static OffsetLineSettings lineSettings(const GuardedKind& k) {
        OffsetLineSettings s;
        if (invoices(k)) {
            s.boundColumn = QStringLiteral("by_p_w_amt");
            s.pickKindBase = 2;
        }
        return s;
    }

    /// A new document of the kind over its partner's open bills, as a window holds it after the
    /// partner was picked and `amount` allocated.
    ChargeSaveInput newDocument(const GuardedKind& k, double amount) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(k.profileKind);
        in.lines = invoices(k) ? ReadInvoiceLines(0) : ReadOffsetLines(0);
        RebuildOffsetLines(in.lines, k.partner, in.profile->billType, false, lineSettings(k));
        AllocateOffsets(in.lines, amount, lineSettings(k));
        ChargeHeader& h = in.header;
        h.billdate = QDate(2026, 3, 5);
        h.actdate = QDate(2026, 3, 6);
        h.company_name = QString("单位%1").arg(k.partner);
        h.companyid = k.partner;
        h.jszh_name = QStringLiteral("基本户");
        h.amount = amount;
        in.amounts = ValidateChargeBill(h, in.lines, false, 2);
        EXPECT_TRUE(in.amounts.passed()) << qPrintable(in.amounts.refusal);
        in.operatorName = QStringLiteral("管理员");
        return in;
    }
    /// The stored document `id`, opened for editing.
    ChargeSaveInput storedDocument(const GuardedKind& k, int id) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(k.profileKind);
        in.editMode = 1;
        in.billId = id;
        in.stored = invoices(k) ? ReadStoredInvoice(id) : ReadStoredCharge(id);
        in.lines = invoices(k) ? ReadInvoiceLines(id) : ReadOffsetLines(id);
        const MemTable& s = in.stored;
        ChargeHeader& h = in.header;
        h.billdate = QDate::fromString(s.text(0, "billdate").left(10), Qt::ISODate);
        h.actdate = QDate::fromString(s.text(0, "actdate").left(10), Qt::ISODate);
        h.billcode = s.text(0, "billcode");
        h.company_name = s.text(0, "company_name");
        h.companyid = int(s.integer(0, "companyid"));
        h.jszh_name = QStringLiteral("基本户");
        h.amount = s.number(0, "t_amt");
        in.operatorName = QStringLiteral("管理员");
        return in;
    }
    static SaveResult save(const ChargeSaveInput& in) {
        SaveRecordOptions options;
        options.OperatorName = QStringLiteral("管理员");
        return SaveChargeBill(in, options);
    }
    int saved(const ChargeSaveInput& in) {
        const SaveResult result = save(in);
        EXPECT_EQ(result.msg, QString());
        return result.m_pkid;
    }

    /// Every row a refused save or un-void could have touched, as one text.
    QString ledger() {
        const char* selects[] = {
            "select group_concat(saleid||':'||billstate||':'||j_y_amt||':'||j_w_amt||':'||p_y_amt"
            "||':'||p_w_amt, ' ') from ss_sale",
            "select group_concat(companyid||':'||t_s_amt||':'||t_f_amt||':'||t_balance, ' ') "
            "from aa_company",
            "select group_concat(chargeid||':'||billstate||':'||h_amt, ' ') from ss_charge",
            "select group_concat(invoiceid||':'||billstate||':'||h_amt, ' ') from ss_invoice",
            "select group_concat(chargedetailid||':'||saleid||':'||d_amt, ' ') from "
            "ss_chargedetail",
            "select group_concat(invoicedetailid||':'||saleid||':'||d_amt, ' ') from "
            "ss_invoicedetail",
            "select count(*) from xt_log",
        };
        QStringList out;
        for (const char* sql : selects)
            out << conn->scalar(QString::fromLatin1(sql)).toString();
        return out.join('\n');
    }
    double openAmount(const GuardedKind& k) {
        const SaleAmounts a = saleAmounts(k.saleId);
        return invoices(k) ? a.p_w_amt : a.j_w_amt;
    }
};

TEST_F(CitedBillGuardTest, SecondWindowOverTheSameOpenAmountIsRefused) {
    for (const GuardedKind& k : GuardedKinds) {
        SCOPED_TRACE(k.what);
        // Both windows picked the partner while the bill was open for 100.
        const ChargeSaveInput first = newDocument(k, 100);
        const ChargeSaveInput second = newDocument(k, 100);
        ASSERT_NE(saved(first), 0);
        const QString before = ledger();
        const SaveResult refused = save(second);
        EXPECT_EQ(refused.msg, QString::fromUtf8(k.overdrawn));
        EXPECT_EQ(refused.m_pkid, 0);
        EXPECT_EQ(ledger(), before);
        EXPECT_DOUBLE_EQ(openAmount(k), 0);
        // What is still open may be taken.
        EXPECT_DOUBLE_EQ(OffsetLinesTotal(newDocument(k, 0).lines), 0);
    }
}

TEST_F(CitedBillGuardTest, EditedLineAboveWhatOthersLeftIsRefused) {
    for (const GuardedKind& k : GuardedKinds) {
        SCOPED_TRACE(k.what);
        const int first = saved(newDocument(k, 60));
        ChargeSaveInput edit = storedDocument(k, first);
        ASSERT_NE(saved(newDocument(k, 40)), 0); // another window takes the rest meanwhile
        // The window read 60 as the line's own plus 40 open: it may raise the line to 100.
        ASSERT_EQ(edit.lines.rowCount(), 1);
        edit.lines.setValue(0, "d_amt", 100.0);
        ApplyOffsetLineRule(edit.lines, 0, lineSettings(k));
        edit.header.amount = 100;
        edit.amounts = ValidateChargeBill(edit.header, edit.lines, false, 2);
        ASSERT_TRUE(edit.amounts.passed());
        const QString before = ledger();
        EXPECT_EQ(save(edit).msg, QString::fromUtf8(k.overdrawn));
        EXPECT_EQ(ledger(), before);
    }
}

TEST_F(CitedBillGuardTest, LineCitingABillDeletedMeanwhileIsRefused) {
    for (const GuardedKind& k : GuardedKinds) {
        SCOPED_TRACE(k.what);
        const ChargeSaveInput in = newDocument(k, 30);
        ASSERT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Delete, k.saleId,
                                     QStringLiteral("管理员")),
                  QString());
        const QString before = ledger();
        const SaveResult refused = save(in);
        EXPECT_EQ(refused.msg, QStringLiteral("单据状态已改变或已删除！"));
        EXPECT_EQ(refused.m_pkid, 0);
        EXPECT_EQ(ledger(), before);
    }
}

// A stored document whose line cites a bill that was voided before the document's window
// opened: nothing changed while it was open, so the refusal of its edit says what is wrong with
// the bill (void, by its code), not that something changed.
TEST_F(CitedBillGuardTest, EditCitingABillVoidBeforeTheWindowOpenedNamesTheBillVoid) {
    const QString op = QStringLiteral("管理员");
    for (const GuardedKind& k : GuardedKinds) {
        SCOPED_TRACE(k.what);
        const int document = saved(newDocument(k, 60));
        ASSERT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, k.saleId, op),
                  QString());
        ChargeSaveInput edit = storedDocument(k, document);
        ASSERT_EQ(edit.lines.rowCount(), 1);
        edit.lines.setValue(0, "d_amt", 50.0);
        ApplyOffsetLineRule(edit.lines, 0, lineSettings(k));
        edit.header.amount = 50;
        edit.amounts = ValidateChargeBill(edit.header, edit.lines, false, 2);
        ASSERT_TRUE(edit.amounts.passed()) << qPrintable(edit.amounts.refusal);
        const QString before = ledger();
        EXPECT_EQ(save(edit).msg, QStringLiteral("单据【YS%1】已作废，请重新选择！").arg(k.saleId));
        EXPECT_EQ(ledger(), before);
    }
}

TEST_F(CitedBillGuardTest, UnvoidWhoseShareAnotherDocumentTookIsRefused) {
    const QString op = QStringLiteral("管理员");
    for (const GuardedKind& k : GuardedKinds) {
        SCOPED_TRACE(k.what);
        const int first = saved(newDocument(k, 100));
        ASSERT_EQ(ApplyBillOperation(k.operationKind, BillOperationCode::Void, first, op),
                  QString());
        const int second = saved(newDocument(k, 100));
        ASSERT_NE(second, 0);
        const QString before = ledger();
        EXPECT_EQ(ApplyBillOperation(k.operationKind, BillOperationCode::Unvoid, first, op),
                  QString::fromUtf8(k.unvoidRefused));
        EXPECT_EQ(ledger(), before);
        EXPECT_DOUBLE_EQ(openAmount(k), 0);
        // Once the other gives its share back, the first may count again.
        ASSERT_EQ(ApplyBillOperation(k.operationKind, BillOperationCode::Void, second, op),
                  QString());
        EXPECT_EQ(ApplyBillOperation(k.operationKind, BillOperationCode::Unvoid, first, op),
                  QString());
        EXPECT_DOUBLE_EQ(openAmount(k), 0);
    }
}

} // namespace
} // namespace arap
