// Receipts, payments and invoices settle a bill only as far as the bill still covers them when
// the save commits: a second window that read the same open amount, a bill deleted meanwhile
// and a restored document whose share another one took are refused, and nothing is written.
#include "bills/BillOperation.h"
#include "bills/OffsetBillModel.h"
#include "bills/SS_SaleInfo4Model.h"
#include "data/AutoOffset.h"
#include "data/Balances.h"
#include "data/Rounding.h"
#include "data/SessionState.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"
#include "tests/data/LedgerFixture.h"

#include <algorithm>
#include <functional>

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
    const char* linesAboveAmount;
};

const GuardedKind GuardedKinds[] = {
    {"receipt", 2, 1, 10, BillKind::Charge, "单据【YS10】的待收金额已改变，请重新选择！",
     "反作废失败：单据【YS10】已被其他单据核销！", "收款金额不能小于核销金额！"},
    {"payment", 3, 2, 11, BillKind::Charge, "单据【YS11】的待付金额已改变，请重新选择！",
     "反作废失败：单据【YS11】已被其他单据核销！", "付款金额不能小于核销金额！"},
    {"invoice issued", 4, 3, 12, BillKind::Invoice, "单据【YS12】的待收金额已改变，请重新选择！",
     "反作废失败：单据【YS12】已被其他单据核销！", "发票金额不能小于核销金额！"},
    {"invoice received", 5, 4, 13, BillKind::Invoice, "单据【YS13】的待付金额已改变，请重新选择！",
     "反作废失败：单据【YS13】已被其他单据核销！", "发票金额不能小于核销金额！"},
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
        return document(k, [&](MemTable& lines) {
            AllocateOffsets(lines, amount, lineSettings(k));
            return amount;
        });
    }
    /// A new document of the kind over its partner's open bills (one line each, of 0) once
    /// `fill` has set the lines as the operator does; its amount is what `fill` answers. The
    /// window's check has passed.
    ChargeSaveInput document(const GuardedKind& k, const std::function<double(MemTable&)>& fill) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(k.profileKind);
        in.lines = invoices(k) ? ReadInvoiceLines(0) : ReadOffsetLines(0);
        RebuildOffsetLines(in.lines, k.partner, in.profile->billType, false, lineSettings(k));
        ChargeHeader& h = in.header;
        h.amount = fill(in.lines);
        h.billdate = QDate(2026, 3, 5);
        h.actdate = QDate(2026, 3, 6);
        h.company_name = QString("单位%1").arg(k.partner);
        h.companyid = k.partner;
        h.jszh_name = QStringLiteral("基本户");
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

// A document whose lines cite several bills that went wrong meanwhile (overdrawn by another
// document, voided, moved to another partner, both of the last two) is refused naming the first
// of them its lines cite, whatever the others' faults; a bill both void and moved is named void.
// Nothing is written.
TEST_F(CitedBillGuardTest, OfSeveralBillsGoneWrongTheFirstItsLinesCiteIsNamed) {
    enum Fault { Overdrawn, Void, Moved, VoidAndMoved };
    const struct {
        const char* what;
        Fault faults[3]; ///< of the bills the second, third and fourth lines cite
    } cases[] = {
        {"overdrawn before void and moved", {Overdrawn, Void, Moved}},
        {"void before moved and overdrawn", {Void, Moved, Overdrawn}},
        {"moved before overdrawn and void", {Moved, Overdrawn, Void}},
        {"void and moved before overdrawn and moved", {VoidAndMoved, Overdrawn, Moved}},
    };
    partner(9);
    for (const auto& c : cases)
        for (const GuardedKind& k : GuardedKinds) {
            SCOPED_TRACE(QString("%1, %2").arg(k.what, c.what).toStdString());
            for (const char* table :
                 {"ss_sale", "ss_charge", "ss_chargedetail", "ss_invoice", "ss_invoicedetail"})
                conn->execute(QString("delete from %1").arg(table));
            const int side = BillKindProfileOf(k.profileKind).billType;
            const int bills[] = {k.saleId, k.saleId + 100, k.saleId + 200, k.saleId + 300};
            for (const int bill : bills)
                sale(bill, side, k.partner, 100, true);
            const ChargeSaveInput in = document(k, [&](MemTable& lines) {
                for (int row = 0; row < lines.rowCount(); ++row) {
                    lines.setValue(row, "d_amt", 50.0);
                    ApplyOffsetLineRule(lines, row, lineSettings(k));
                }
                return 50.0 * lines.rowCount();
            });
            ASSERT_EQ(in.lines.rowCount(), 4);
            for (int row = 0; row < 4; ++row)
                ASSERT_EQ(in.lines.integer(row, "saleid"), bills[row]);
            // Meanwhile another program takes 60 of one bill, voids one and moves one.
            for (int at = 0; at < 3; ++at) {
                const int bill = bills[at + 1];
                switch (c.faults[at]) {
                case Overdrawn:
                    if (invoices(k)) {
                        invoice(900 + at, side, k.partner, 60, 60);
                        invoiceLine(900 + at, 900 + at, bill, 60);
                    } else {
                        charge(900 + at, side, k.partner, 60, 60);
                        chargeLine(900 + at, 900 + at, bill, 60);
                    }
                    break;
                case VoidAndMoved:
                    conn->execute("update ss_sale set companyid=9 where saleid=?", {bill});
                    [[fallthrough]];
                case Void:
                    conn->execute("update ss_sale set billstate=2 where saleid=?", {bill});
                    break;
                case Moved:
                    conn->execute("update ss_sale set companyid=9 where saleid=?", {bill});
                    break;
                }
            }
            const int named = bills[1];
            const QString shown[] = {
                QStringLiteral("单据【YS%1】的待%2金额已改变，请重新选择！")
                    .arg(named)
                    .arg(side == 0 ? QStringLiteral("收") : QStringLiteral("付")),
                QStringLiteral("单据【YS%1】已作废，请重新选择！").arg(named),
                QStringLiteral("单据状态已改变或已删除！"),
                QStringLiteral("单据【YS%1】已作废，请重新选择！").arg(named),
            };
            const QString before = ledger();
            const SaveResult refused = save(in);
            EXPECT_EQ(refused.msg, shown[c.faults[0]]);
            EXPECT_EQ(refused.m_pkid, 0);
            EXPECT_EQ(ledger(), before);
        }
}

/// Bills entered at four amount decimals and then paid in windows of two: the setting is 2 in
/// the data file and in every window.
class TwoDecimalWindowTest : public CitedBillGuardTest {
protected:
    void SetUp() override {
        CitedBillGuardTest::SetUp();
        conn->execute(
            "update xt_accountset set cfgvalues='2' where typeflag=0 and cfgkey='point_amt'");
        session.OperatorName = QStringLiteral("管理员");
        session.OperatorRole = QStringLiteral("管理员权限");
        session.point_amt = 2;
    }
    /// Every kind's bill open by `open` and nothing set against it.
    void reopen(double open) {
        for (const char* table : {"ss_sale", "ss_charge", "ss_chargedetail", "ss_invoice",
                                  "ss_invoicedetail", "ss_badact"})
            conn->execute(QString("delete from %1").arg(table));
        for (const GuardedKind& k : GuardedKinds)
            sale(k.saleId, BillKindProfileOf(k.profileKind).billType, k.partner, open, true);
    }
    /// What a window of two decimals shows of `amount`, or its smallest unit where it shows 0.
    static double shownOrUnit(double amount) {
        const double shown = RoundToDecimals(amount, 2);
        return shown == 0 ? 0.01 : shown;
    }
    /// The kind's bill is not among its partner's open bills, as the open-bill list reads them.
    bool listedOpen(const GuardedKind& k) {
        MemTable lines = invoices(k) ? ReadInvoiceLines(0) : ReadOffsetLines(0);
        return RebuildOffsetLines(lines, k.partner, BillKindProfileOf(k.profileKind).billType,
                                  false, lineSettings(k));
    }
    SessionState session;
};

/// Open amounts of four decimals: above, just below and below half a cent, under a cent, at
/// 10^8 and in the range where two decimals share one double.
const double FourDecimalOpenAmounts[] = {
    99.9951, 1.0049, 0.0049, 0.0001, 0.0051, 123456789.9951, 300000000000.0049, 700000000000.0051};

// Under a window of two decimals no line, typed or allocated, takes a bill below 0, and paying
// what a bill shows open (or the window's smallest unit where it shows 0.00) closes it to exactly
// 0 within two documents: a line never takes more than the open amount as stored, however the
// window rounds it, and a rest below a cent is stored. The closed bill leaves the open list.
TEST_F(TwoDecimalWindowTest, PayingWhatABillShowsOpenClosesItAndNeverTakesItBelow0) {
    // Each way answers the document's amount: what the customer paid, or what 自动分配 set.
    const struct {
        const char* what;
        std::function<double(const GuardedKind&, MemTable&, double)> pay;
    } ways[] = {
        {"line and amount typed",
         [](const GuardedKind& k, MemTable& lines, double open) {
             lines.setValue(0, "d_amt", shownOrUnit(open));
             ApplyOffsetLineRule(lines, 0, lineSettings(k));
             return shownOrUnit(open);
         }},
        {"自动分配 of what it shows",
         [](const GuardedKind& k, MemTable& lines, double open) {
             const double amount = shownOrUnit(open);
             return AllocateOffsets(lines, amount, lineSettings(k)).value_or(amount);
         }},
        {"自动分配 of 0",
         [](const GuardedKind& k, MemTable& lines, double) {
             return AllocateOffsets(lines, 0, lineSettings(k)).value_or(0);
         }},
        {"line typed, the amount following it",
         [](const GuardedKind& k, MemTable& lines, double open) {
             const double before = OffsetLinesTotal(lines);
             lines.setValue(0, "d_amt", shownOrUnit(open));
             ApplyOffsetLineRule(lines, 0, lineSettings(k));
             return AmountFollowingLines(before, lines, 2).value_or(0);
         }},
    };
    for (const double opened : FourDecimalOpenAmounts)
        for (const auto& way : ways)
            for (const GuardedKind& k : GuardedKinds) {
                SCOPED_TRACE(QString("%1, %2, open %3")
                                 .arg(k.what, way.what, QString::number(opened, 'f', 4))
                                 .toStdString());
                reopen(opened);
                for (int round = 0; round < 2 && openAmount(k) > 0; ++round) {
                    const double open = openAmount(k);
                    if (!listedOpen(k)) {
                        ADD_FAILURE() << "not offered while open by " << open;
                        break;
                    }
                    const ChargeSaveInput in =
                        document(k, [&](MemTable& lines) { return way.pay(k, lines, open); });
                    EXPECT_LE(in.lines.number(0, "d_amt"), open);
                    const int id = saved(in);
                    if (id == 0)
                        break;
                    EXPECT_GE(openAmount(k), 0.0);
                    const PrepaymentAmounts d =
                        invoices(k) ? invoiceAmounts(id) : chargeAmounts(id);
                    EXPECT_GE(d.y_amt, 0.0);
                }
                EXPECT_EQ(openAmount(k), 0.0);
                EXPECT_FALSE(listedOpen(k));
                const SaleAmounts a = saleAmounts(k.saleId);
                EXPECT_EQ(invoices(k) ? a.p_y_amt : a.j_y_amt, opened);
                if (!invoices(k))
                    test::expectTotals(totals(k.partner), {0, 0, 0});
            }
}

// A write-off from the window of two decimals: the amount box shows the open amount rounded but
// holds it whole, so the write-off is the open amount, never 0.00; a shown figure typed that
// reaches the open amount takes it exactly, and a smaller one leaves a rest the next write-off
// closes.
TEST_F(TwoDecimalWindowTest, AWriteOffOfWhatABillShowsOpenClosesIt) {
    const struct {
        const char* what;
        bool typed; ///< the shown figure typed over the box's value
    } ways[] = {{"the box as it was filled", false}, {"the shown figure typed", true}};
    for (const double opened : FourDecimalOpenAmounts)
        for (const auto& way : ways)
            for (const GuardedKind& k : GuardedKinds) {
                if (invoices(k))
                    continue;
                SCOPED_TRACE(QString("%1, %2, open %3")
                                 .arg(k.what, way.what, QString::number(opened, 'f', 4))
                                 .toStdString());
                reopen(opened);
                const int side = BillKindProfileOf(k.profileKind).billType;
                for (int round = 0; round < 2 && openAmount(k) > 0; ++round) {
                    const double open = openAmount(k);
                    const double shown = RoundToDecimals(open, 2);
                    WriteOffEntry entry{side,
                                        k.saleId,
                                        open,
                                        QDate(2026, 3, 5),
                                        QString(),
                                        way.typed && shown != 0 ? shown : open,
                                        QDate(2026, 3, 5),
                                        QStringLiteral("坏账")};
                    EXPECT_EQ(CheckWriteOffEntry(entry, 2), QString());
                    const SaveResult result = BuildWriteOffSavePackage(entry, session);
                    if (!result.saved()) {
                        ADD_FAILURE() << qPrintable(result.msg);
                        break;
                    }
                    const double writtenOff =
                        conn->scalar("select t_amt from ss_badact where badactid=?",
                                     {result.m_pkid})
                            .toDouble();
                    EXPECT_GT(writtenOff, 0.0);
                    EXPECT_LE(writtenOff, open);
                    EXPECT_GE(openAmount(k), 0.0);
                }
                EXPECT_EQ(openAmount(k), 0.0);
                EXPECT_FALSE(listedOpen(k));
                test::expectTotals(totals(k.partner), {0, 0, 0});
            }
}

// The guard inside the transaction judges an overdraw at the decimals the open amount is stored
// at: a document or write-off whose window read the bill open by 100.00 is refused once the
// bill is open by 99.9951 only, and nothing is written.
TEST_F(TwoDecimalWindowTest, TheSavesGuardRefusesAnOverdrawBelowTheWindowsDecimals) {
    for (const GuardedKind& k : GuardedKinds) {
        SCOPED_TRACE(k.what);
        reopen(100);
        const ChargeSaveInput in = newDocument(k, 100);
        // Meanwhile another program, of four decimals, takes 0.0049.
        ASSERT_NE(saved(document(k,
                                 [&](MemTable& lines) {
                                     OffsetLineSettings four = lineSettings(k);
                                     four.pointAmt = 4;
                                     lines.setValue(0, "d_amt", 0.0049);
                                     ApplyOffsetLineRule(lines, 0, four);
                                     return 0.0049;
                                 })),
                  0);
        ASSERT_EQ(openAmount(k), 99.9951);
        const QString before = ledger();
        EXPECT_EQ(save(in).msg, QString::fromUtf8(k.overdrawn));
        EXPECT_EQ(ledger(), before);
        if (invoices(k))
            continue;
        const int side = BillKindProfileOf(k.profileKind).billType;
        const WriteOffEntry entry{side,
                                  k.saleId,
                                  100,
                                  QDate(2026, 3, 5),
                                  QString(),
                                  100,
                                  QDate(2026, 3, 5),
                                  QStringLiteral("坏账")};
        EXPECT_EQ(BuildWriteOffSavePackage(entry, session).msg,
                  side == 0 ? QStringLiteral("核销金额不能大于待收金额！")
                            : QStringLiteral("核销金额不能大于待付金额！"));
        EXPECT_EQ(ledger(), before);
        EXPECT_EQ(conn->scalar("select count(*) from ss_badact").toInt(), 0);
    }
}

// The save's check and, inside the transaction, the engine's guard judge the lines against the
// document's amount at the decimals the lines hold: an amount a cent short of a line of four
// decimals (0.00 for 0.0049, 99.99 for 99.9951) is refused, though a window of two decimals
// rounds both alike, and nothing is written; the amount that follows the line then closes the
// bill without a prepayment below 0.
TEST_F(TwoDecimalWindowTest, LinesAboveTheAmountAreRefusedAtTheDecimalsTheLinesHold) {
    for (const double opened : FourDecimalOpenAmounts)
        for (const GuardedKind& k : GuardedKinds) {
            SCOPED_TRACE(
                QString("%1, open %2").arg(k.what, QString::number(opened, 'f', 4)).toStdString());
            reopen(opened);
            const double cut = db::BoundedAmountSum(&opened, 1, 2, db::AmountBound::AtMost);
            ChargeSaveInput in = document(k, [&](MemTable& lines) {
                lines.setValue(0, "d_amt", opened);
                ApplyOffsetLineRule(lines, 0, lineSettings(k));
                return AmountFollowingLines(0, lines, 2).value_or(0);
            });
            ASSERT_DOUBLE_EQ(OffsetLinesTotal(in.lines), opened);
            ChargeHeader& h = in.header;
            h.amountCaption = BillKindProfileOf(k.profileKind).amountCaption;
            const double following = h.amount;
            h.amount = cut;
            EXPECT_EQ(ValidateChargeBill(h, in.lines, false, 2).refusal,
                      QString::fromUtf8(k.linesAboveAmount));
            // As a window that compared at its two decimals would have let it through.
            in.amounts.ChargeAmount = cut;
            in.amounts.PrepayAmount = AmountRemainder(cut, in.amounts.OffsetTotal);
            const QString before = ledger();
            const SaveResult refused = save(in);
            EXPECT_EQ(refused.msg, QString::fromUtf8(k.linesAboveAmount));
            EXPECT_EQ(refused.m_pkid, 0);
            EXPECT_EQ(ledger(), before);
            // The amount the line gave is the one that closes it.
            h.amount = following;
            in.amounts = ValidateChargeBill(h, in.lines, false, 2);
            ASSERT_TRUE(in.amounts.passed()) << qPrintable(in.amounts.refusal);
            const int id = saved(in);
            ASSERT_NE(id, 0);
            EXPECT_EQ(openAmount(k), 0.0);
            EXPECT_GE((invoices(k) ? invoiceAmounts(id) : chargeAmounts(id)).y_amt, 0.0);
        }
}

// The automatic offset of a bill's save against its partner's prepayments, under a setting of
// 2: a prepayment of four decimals against a bill of the figure a window shows of it, and a bill
// of four decimals against a prepayment of that figure, each takes exactly the smaller of the
// two, so neither goes below 0 and the smaller closes.
TEST_F(TwoDecimalWindowTest, TheAutomaticOffsetTakesNeitherPrepaymentNorBillBelow0) {
    for (const double fourDecimals : FourDecimalOpenAmounts)
        for (const bool prepaymentHoldsThem : {true, false})
            for (const GuardedKind& k : GuardedKinds) {
                const double shown = shownOrUnit(fourDecimals);
                const double prepaid = prepaymentHoldsThem ? fourDecimals : shown;
                const double billed = prepaymentHoldsThem ? shown : fourDecimals;
                SCOPED_TRACE(QString("%1, prepaid %2, billed %3")
                                 .arg(k.what, QString::number(prepaid, 'f', 4),
                                      QString::number(billed, 'f', 4))
                                 .toStdString());
                reopen(billed);
                const int side = BillKindProfileOf(k.profileKind).billType;
                if (invoices(k))
                    invoice(1, side, k.partner, prepaid);
                else
                    charge(1, side, k.partner, prepaid);
                {
                    db::Transaction transaction(*conn);
                    AutoOffsetPrepayments(*conn, {k.saleId, !invoices(k), invoices(k)});
                    transaction.commit();
                }
                const PrepaymentAmounts p = invoices(k) ? invoiceAmounts(1) : chargeAmounts(1);
                EXPECT_EQ(p.h_amt, std::min(prepaid, billed));
                EXPECT_GE(p.y_amt, 0.0);
                EXPECT_GE(openAmount(k), 0.0);
                EXPECT_EQ(prepaid < billed ? p.y_amt : openAmount(k), 0.0);
            }
}

} // namespace
} // namespace arap
