// Two workers drive random sequences of the program's own routines over one data file (new and
// imported bills, receipts, payments and invoices from windows that read the open amounts
// earlier, voids, un-voids, deletes and write-offs) and, after every step, recompute the ledger
// with exact sums in SQL: settled, invoiced and written-off amounts equal the documents in force,
// open amounts follow and never fall below zero, partner totals equal their bills.
#include "bills/BillFrameModel.h"
#include "bills/BillOperation.h"
#include "bills/OffsetBillModel.h"
#include "bills/SS_SaleInfo4Model.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/bills/LedgerWalk.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QStringList>
#include <cmath>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace arap {
namespace {

// Both workers draw from the same partners, 1 to this number, so their documents meet on the same
// bills and the same partner totals.
constexpr int LedgerPartners = 3;
// An upper bound: a worker that records a failure takes no further steps, while the other goes on
// with its own.
constexpr int StepsPerWorker = 1500;

/// Each invariant as a count of the rows that break it, all read by one statement so that a
/// worker sees one committed state.
const char* const LedgerInvariants[] = {
    "settled amount is not the sum of the receipt or payment lines in force",
    "invoiced amount is not the sum of the invoice lines in force",
    "written-off amount is not the sum of the write-offs",
    "open amount is not total less settled less written off",
    "open amount is negative",
    "uninvoiced amount of a taxed bill is not its amount less what is invoiced",
    "partner totals are not the sums of its bills in force",
};
// Compared exactly: every sum a bill or partner keeps is the exact decimal sum of its rows
// (`amount_sum`), and every open amount the exact difference (`amount_add`).
const char LedgerInvariantSql[] =
    "select"
    " (select count(*) from ss_sale s where ifnull(s.j_y_amt,0)<>(select amount_sum(a.d_amt)"
    "  from ss_chargedetail a join ss_charge b on b.chargeid=a.chargeid where b.billstate=0 and"
    "  a.saleid=s.saleid)),"
    " (select count(*) from ss_sale s where ifnull(s.p_y_amt,0)<>(select amount_sum(a.d_amt)"
    "  from ss_invoicedetail a join ss_invoice b on b.invoiceid=a.invoiceid where b.billstate=0"
    "  and a.saleid=s.saleid)),"
    " (select count(*) from ss_sale s where ifnull(s.x_y_amt,0)<>(select amount_sum(w.t_amt)"
    "  from ss_badact w where w.saleid=s.saleid)),"
    " (select count(*) from ss_sale where j_w_amt<>amount_add(t_amt,-j_y_amt)),"
    " (select count(*) from ss_sale where round(j_w_amt,2)<0),"
    " (select count(*) from ss_sale where btax=1 and p_w_amt<>amount_add(t_amt,-p_y_amt)),"
    " (select count(*) from aa_company c where"
    "  t_s_amt<>(select amount_sum(j_w_amt) from ss_sale where billtype=0 and billstate=0"
    "  and companyid=c.companyid) or t_f_amt<>(select amount_sum(j_w_amt) from"
    "  ss_sale where billtype=1 and billstate=0 and companyid=c.companyid) or"
    "  t_balance<>amount_add(t_s_amt,-t_f_amt))";

/// One worker: its own draws, connection and session, the steps it took and the first broken
/// invariant.
class LedgerWalker {
public:
    // The seed fixes the stream of draws, not the walk itself: which keys a step finds, and so how
    // many draws it uses, also depends on what the other worker has committed.
    explicit LedgerWalker(unsigned seed) : draw_(seed), session_(test::WalkSession()) {}

    /// Runs `steps` random steps, checking after each; stops at the first broken invariant.
    void run(int steps) {
        // Opened here and not in the constructor, so that it belongs to the thread that runs the
        // walk. It serves the key picks and the checks; the saving routines are not handed it.
        db::Connection connection(PoolDataDef);
        for (int s = 0; s < steps && failure.isEmpty(); ++s) {
            const QString step = takeStep(connection);
            // The check runs even after a step that has set `failure` itself; a broken invariant
            // then replaces that text, and either one ends the loop.
            if (const QString broken = brokenInvariants(connection); !broken.isEmpty())
                failure = QStringLiteral("step %1 (%2): %3").arg(s).arg(step, broken);
        }
    }

    // Empty as long as nothing went wrong. It is a plain member without a lock, so another thread
    // may read it only after the worker has ended.
    QString failure;
    // Steps answered with a message that is not a failure, as sorted by note(); the test needs
    // some of them.
    int refusals = 0;

private:
    // Gives 0 to n-1. `n` must not be 0, which callers with a computed range have to rule out
    // first.
    unsigned pick(unsigned n) { return draw_() % n; }
    // Both ends are included: cents(1, 100000) draws a whole number of cents and gives 0.01 to
    // 1000.00. Dividing last keeps the value the double nearest to two decimals.
    double cents(unsigned from, unsigned to) { return double(from + pick(to - from + 1)) / 100; }
    int partner() { return 1 + int(pick(LedgerPartners)); }

    QString takeStep(db::Connection& connection) {
        // The limits are cumulative, so each branch weighs its distance from the one before: 14
        // new bills, 6 imports, 25 single windows, 15 window pairs, 20 document operations, 8 bill
        // operations and 12 write-offs in 100. A roll of 50 passes the first three limits and
        // opens two windows.
        const unsigned roll = pick(100);
        if (roll < 14)
            return newSale();
        if (roll < 20)
            return importBill();
        if (roll < 45)
            return settle(1);
        if (roll < 60)
            return settle(2);
        if (roll < 80)
            return documentOperation(connection);
        if (roll < 88)
            return saleOperation(connection);
        return writeOff(connection);
    }

    QString newSale() {
        SaleSaveInput in;
        in.profile = &BillKindProfileOf(int(pick(2)));
        in.lines = ReadBillLines(*in.profile, 0);
        BillHeader& h = in.header;
        h.billdate = h.actdate = QDate(2026, 3, 5);
        // About one bill in three is untaxed; the invariant on uninvoiced amounts looks at taxed
        // bills alone.
        h.tax = pick(3) == 0 ? TaxChoice::Untaxed : TaxChoice::Taxed;
        h.companyid = partner();
        h.company_name = QStringLiteral("单位%1").arg(h.companyid);
        h.amount = cents(1, 100000);
        in.totals = ValidateSaleBill(h, in.lines, false).totals;
        in.operatorName = session_.OperatorName;
        note(SaveSaleBill(in, SaveRecordOptions::ForSession(session_)).msg);
        return QStringLiteral("new bill");
    }

    /// A receivable or payable bill without lines through the import's own run, which may also
    /// set it against the partner's open prepaid documents.
    QString importBill() {
        const bool receivable = pick(2) == 0;
        // These are import kinds, a separate numbering from the bill kinds in settle(), where 4 is
        // an invoice.
        const int kind = receivable ? 4 : 7;
        const int company = partner();
        const ImportRun run = test::OneBillImport(receivable, QStringLiteral("单位%1").arg(company),
                                                  cents(1, 100000), session_);
        test::WalkImportSteps steps;
        const ImportOutcome outcome = ImportExcelRows(run, steps);
        // An import does not pass through note(): whatever it reports, a refused row included,
        // counts as a failure of the walk.
        if (!outcome.failureLines.isEmpty() || !steps.failures.isEmpty())
            failure = QStringLiteral("an import failed: ") +
                      (outcome.failureLines + steps.failures).join(QStringLiteral("; "));
        return QStringLiteral("import of kind %1").arg(kind);
    }

    /// `windows` receipt, payment or invoice windows pick the same partner, allocate, and save
    /// one after the other: the later ones saw open amounts the earlier ones may have taken.
    QString settle(int windows) {
        // Draws 2 to 5: 2 and 3 are receipts and payments, 4 and 5 the invoices of the two sides.
        const int kind = 2 + int(pick(4));
        const bool invoice = kind >= 4;
        OffsetLineSettings settings;
        if (invoice) {
            settings.boundColumn = QStringLiteral("by_p_w_amt");
            settings.pickKindBase = 2;
        }
        const BillKindProfile& profile = BillKindProfileOf(kind);
        const int company = partner();
        std::vector<ChargeSaveInput> inputs;
        // Every window reads its lines and allocates before the first save below. If a bill has
        // 100.00 open and both windows allocate 100.00 to it, the second one saves against an
        // amount that the first has already taken. Saving inside this loop would lose that
        // situation within a worker.
        for (int w = 0; w < windows; ++w) {
            ChargeSaveInput in;
            in.profile = &profile;
            in.lines = invoice ? ReadInvoiceLines(0) : ReadOffsetLines(0);
            RebuildOffsetLines(in.lines, company, profile.billType, false, settings);
            ChargeHeader& h = in.header;
            h.billdate = h.actdate = QDate(2026, 3, 6);
            h.companyid = company;
            h.company_name = QStringLiteral("单位%1").arg(company);
            h.jszh_name = QStringLiteral("基本户");
            // Up to 1500.00, drawn without regard to what the partner has open, so an amount may
            // exceed the sum of its open bills.
            h.amount = cents(1, 150000);
            AllocateOffsets(in.lines, h.amount, settings);
            in.amounts = ValidateChargeBill(h, in.lines, false, 2);
            // The lines were filled by the program's own allocation from this same amount, so a
            // refusal here is a failure and not a counted refusal. Nothing of this step is saved,
            // earlier windows included.
            if (!in.amounts.passed()) {
                failure =
                    QStringLiteral("allocation refused by its own check: ") + in.amounts.refusal;
                return QString();
            }
            in.operatorName = session_.OperatorName;
            inputs.push_back(std::move(in));
        }
        for (const ChargeSaveInput& in : inputs)
            note(SaveChargeBill(in, SaveRecordOptions::ForSession(session_)).msg);
        return QStringLiteral("%1 window(s) of kind %2").arg(windows).arg(kind);
    }

    QString documentOperation(db::Connection& connection) {
        const bool invoice = pick(2) == 0;
        const std::optional<int> key =
            anyKey(connection,
                   invoice ? "select invoiceid from ss_invoice" : "select chargeid from ss_charge");
        if (!key)
            return QStringLiteral("no document");
        // Drawn without looking at the state of the document, which the other worker may also have
        // changed or deleted since its key was read. Operations that do not fit are answered with
        // a message that note() sorts.
        const int operation = int(pick(3));
        note(ApplyBillOperation(invoice ? BillKind::Invoice : BillKind::Charge, operation, *key,
                                session_.OperatorName));
        return QStringLiteral("operation %1 on document %2").arg(operation).arg(*key);
    }

    QString saleOperation(db::Connection& connection) {
        const std::optional<int> key = anyKey(connection, "select saleid from ss_sale");
        if (!key)
            return QStringLiteral("no bill");
        // The bill may be settled, invoiced or void already; as with documents, the operation is
        // tried all the same.
        const int operation = int(pick(3));
        note(ApplyBillOperation(BillKind::Sale, operation, *key, session_.OperatorName));
        return QStringLiteral("operation %1 on bill %2").arg(operation).arg(*key);
    }

    QString writeOff(db::Connection& connection) {
        const std::optional<int> key =
            anyKey(connection, "select saleid from ss_sale where billstate=0 and j_w_amt>0");
        if (!key)
            return QStringLiteral("nothing to write off");
        auto st = connection.prepare(
            QStringLiteral("select billtype,j_w_amt from ss_sale where saleid=?"));
        st.bind(1, *key);
        // The key came from an earlier statement, so the other worker can have deleted the bill in
        // between.
        if (!st.step())
            return QStringLiteral("bill gone");
        WriteOffEntry entry;
        entry.BillType = st.value(0).toInt();
        entry.SaleId = *key;
        entry.OpenAmt = st.value(1).toDouble();
        entry.billdate = entry.actdate = QDate(2026, 3, 7);
        // Rounded, not truncated: 0.29 * 100 is 28.999999999999996 as a double and would lose a
        // cent.
        const auto openCents = unsigned(std::llround(entry.OpenAmt * 100));
        // The bill can have been settled since its key was picked. With 0 cents the draw below
        // would call pick(0), a division by zero.
        if (openCents < 1)
            return QStringLiteral("nothing to write off");
        entry.amount = cents(1, openCents);
        entry.xzyy_name = QStringLiteral("坏账");
        // Returned as the description of the step and not passed to note(), so it adds nothing to
        // `refusals`.
        if (const QString refusal = CheckWriteOffEntry(entry, 2); !refusal.isEmpty())
            return refusal;
        note(BuildWriteOffSavePackage(entry, session_).msg);
        return QStringLiteral("write-off on bill %1").arg(*key);
    }

    std::optional<int> anyKey(db::Connection& connection, const char* sql) {
        QList<int> keys;
        auto st = connection.prepare(QString::fromLatin1(sql));
        while (st.step())
            keys.append(st.value(0).toInt());
        // Must come before the draw, since pick(0) is not allowed. An empty result is normal early
        // in a walk, when no document exists yet.
        if (keys.isEmpty())
            return std::nullopt;
        return keys.at(int(pick(unsigned(keys.size()))));
    }

    // Sorts the answer of a routine: an empty message is success, a text ending in 失败！ is a
    // failure that stops the walk, and any other text is a refusal by a guard, which is counted
    // and lets the walk go on.
    void note(const QString& message) {
        if (message == QStringLiteral("保存失败！") || message.endsWith(QStringLiteral("失败！")))
            failure = QStringLiteral("a step failed: ") + message;
        else if (!message.isEmpty())
            ++refusals;
    }

    static QString brokenInvariants(db::Connection& connection) {
        auto st = connection.prepare(QString::fromLatin1(LedgerInvariantSql));
        if (!st.step())
            return QStringLiteral("the invariants could not be read");
        QStringList broken;
        // Column i of the statement belongs to text i of `LedgerInvariants`, so an invariant has
        // to be added, removed or moved in both at the same place.
        for (int i = 0; i < int(std::size(LedgerInvariants)); ++i)
            if (st.value(i).toInt() != 0)
                broken << QStringLiteral("%1 (%2 rows)")
                              .arg(QString::fromUtf8(LedgerInvariants[i]))
                              .arg(st.value(i).toInt());
        return broken.join(QStringLiteral("; "));
    }

    // One generator per worker, so the threads share no state through their draws.
    std::mt19937 draw_;
    SessionState session_;
};

class LedgerInvariantTest : public test::ProgramFolderTest {};

TEST_F(LedgerInvariantTest, RandomSequencesFromTwoWorkersKeepTheLedgerInBalance) {
    {
        // The block closes this connection before the workers open theirs.
        db::Connection connection(PoolDataDef);
        // Ids and names must match what the steps use: partner() draws the ids, and the import is
        // given its partner by the name 单位1 to 单位3 alone. The totals start at 0, in balance with
        // no bills.
        for (int p = 1; p <= LedgerPartners; ++p)
            connection.execute(QStringLiteral("insert into aa_company(companyid,name,khflag,csflag,"
                                              "t_s_amt,t_f_amt,t_balance) values(?,?,1,1,0,0,0)"),
                               {p, QStringLiteral("单位%1").arg(p)});
    }
    LedgerWalker first(4801), second(4802);
    std::thread other([&second] { second.run(StepsPerWorker); });
    first.run(StepsPerWorker);
    // Both walkers' results are read below without a lock, so the second thread must have ended
    // first.
    other.join();
    EXPECT_EQ(first.failure, QString());
    EXPECT_EQ(second.failure, QString());
    // The sequences must have met the guards, or they prove little.
    EXPECT_GT(first.refusals + second.refusals, 0);
    // The refusals counted above must not have left anything in the error log either.
    EXPECT_EQ(test::ReadTestErrorLog(), QString());
}

} // namespace
} // namespace arap
