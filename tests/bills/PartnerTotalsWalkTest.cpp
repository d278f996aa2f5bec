// A seeded walk over the program's own writers of bills (the save engine's new bills and edits
// that move bills between partners and sides, receipts and payments with their lines given
// back or moved to another partner, invoices, write-offs, void, un-void and delete, the import,
// the repair and both initialisations) that, after every step, compares every partner's three
// stored totals with the exact decimal sums of its bills in force, counted in whole fen.
#include "app/Globals.h"
#include "app/SessionState.h"
#include "bills/BillOperation.h"
#include "bills/SS_SaleInfo4Model.h"
#include "data/SaveRecord.h"
#include "platform/db/Database.h"
#include "system/Clt_InitDataModel.h"
#include "system/Maintenance.h"
#include "tests/bills/LedgerWalk.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QByteArray>
#include <QMap>
#include <cmath>
#include <optional>
#include <random>

namespace arap {
namespace {

constexpr int WalkPartners = 6;
constexpr int WalkSteps = 700;
/// The largest amount an amount box takes, in fen.
constexpr qint64 LargestAmountFen = 999999999999999;

/// An amount or a sum of amounts in whole millionths, exact however large.
using Units = __int128;
constexpr int UnitDecimals = 6;

/// The double nearest `units` millionths, read from its decimal text.
double amountOf(Units units) {
    const bool negative = units < 0;
    const auto magnitude = static_cast<unsigned __int128>(negative ? -units : units);
    QByteArray whole;
    for (auto rest = magnitude / 1000000; whole.isEmpty() || rest != 0; rest /= 10)
        whole.prepend(char('0' + int(rest % 10)));
    return ((negative ? QByteArray("-") : QByteArray()) + whole + '.' +
            QByteArray::number(int(magnitude % 1000000)).rightJustified(UnitDecimals, '0'))
        .toDouble();
}

/// Whole fen as millionths.
Units fenUnits(qint64 fen) {
    return Units(fen) * 10000;
}

/// A stored amount as written with 15 significant digits (as every amount of the program is
/// read), in millionths: 9999999999999.99, held as …99.990234375, is 9999999999999.99.
Units unitsOf(double amount) {
    const QString text = QString::number(amount, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        return Units(std::llround(amount * 1e6)); // below 10^-4
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    Units units = 0;
    for (const QChar c : parts.at(0))
        units = units * 10 + (c.unicode() - '0');
    const QString fraction = parts.value(1).leftJustified(UnitDecimals, QLatin1Char('0'));
    for (int i = 0; i < UnitDecimals; ++i)
        units = units * 10 + (fraction.at(i).unicode() - '0');
    return negative ? -units : units;
}

class PartnerTotalsWalkTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The data module's idle connection would hold the initialisation's compaction back.
        dm_->ReleaseConnections();
        admin_.OperatorName = session_.OperatorName;
        admin_.OperatorRole = session_.OperatorRole;
        for (int p = 1; p <= WalkPartners; ++p)
            addPartner();
    }

    unsigned pick(unsigned n) { return draw_() % n; }
    qint64 fen(qint64 from, qint64 to) {
        return from + qint64(draw_() % std::uint64_t(to - from + 1));
    }
    int partner() { return partners_.at(int(pick(unsigned(partners_.size())))); }

    /// A new partner through the engine's master-record save.
    int addPartner() {
        SaveRequest r(SaveBillKind::Company, SaveUpdateFlag::Insert);
        r.m_tbname = "aa_company";
        r.m_pkname = "companyid";
        r.m_billid = 2;
        const QString name = QStringLiteral("单位%1").arg(++partnerNames_);
        r.m_content = {{"name", name}, {"khflag", 1}, {"csflag", 1}};
        const SaveResult saved = SaveRecord(r, SaveRecordOptions::ForSession(session_));
        EXPECT_EQ(saved.msg, QString());
        partners_.append(saved.m_pkid);
        names_[saved.m_pkid] = name;
        return saved.m_pkid;
    }

    /// A key drawn from what `sql` selects; none when it selects nothing.
    std::optional<qint64> anyKey(const QString& sql) {
        db::Connection c(PoolDataDef);
        QList<qint64> keys;
        auto st = c.prepare(sql);
        while (st.step())
            keys.append(st.value(0).toLongLong());
        if (keys.isEmpty())
            return std::nullopt;
        return keys.at(int(pick(unsigned(keys.size()))));
    }

    QVariantList row(const QString& sql, qint64 key) {
        db::Connection c(PoolDataDef);
        auto st = c.prepare(sql);
        st.bind(1, key);
        QVariantList values;
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                values.append(st.value(i));
        return values;
    }

    void note(const SaveResult& result) { note(result.msg); }
    void note(const QString& message) {
        if (message.endsWith(QStringLiteral("失败！")))
            ADD_FAILURE() << "a step failed: " << message.toStdString();
        else if (message.isEmpty())
            ++done_;
        else
            ++refused_;
    }

    /// A new receivable or payable bill, now and then one of the largest amounts there are.
    QString newBill() {
        int company = partner();
        const int side = int(pick(2));
        // The large ones all go to the first partner, whose totals so pass 10^13.
        const bool large = pick(10) == 0 && largeBills_ < 4;
        const qint64 amount = large ? fen(LargestAmountFen / 10, LargestAmountFen)
                                    : fen(1, 10000000);
        largeBills_ += large;
        if (large)
            company = partners_.first();
        const bool taxed = pick(2) == 0;
        SaveRequest r = test::SaleRequest(SaveUpdateFlag::Insert, 0, QString());
        r.m_billid = side == 0 ? 4 : 5;
        const double value = amountOf(fenUnits(amount));
        r.m_content = test::Pairs({"billdate", "actdate", "billtype", "billstate", "companyid",
                                   "company_name", "btax", "o_t_amt", "t_amt", "j_y_amt",
                                   "j_w_amt", "p_t_amt", "p_y_amt", "p_w_amt", "x_y_amt"},
                                  {"2026-03-05", "2026-03-05", side, 0, company, names_[company],
                                   taxed ? 1 : 0, value, value, 0.0, value, taxed ? value : 0.0,
                                   0.0, taxed ? value : 0.0, 0.0});
        note(SaveRecord(r, SaveRecordOptions::ForSession(session_)));
        return QStringLiteral("new bill");
    }

    /// An edit that moves a bill to another partner, to the other side, or both.
    QString moveBill() {
        const std::optional<qint64> bill = anyKey(QStringLiteral("select saleid from ss_sale"));
        if (!bill)
            return QStringLiteral("no bill to move");
        const QVariantList was = row(QStringLiteral("select companyid,billtype from ss_sale where "
                                                    "saleid=?"),
                                     *bill);
        const unsigned how = pick(3);
        const int company = how == 1 ? was.at(0).toInt() : partner();
        const int side = how == 0 ? was.at(1).toInt() : 1 - was.at(1).toInt();
        SaveRequest r = test::SaleRequest(SaveUpdateFlag::Update, int(*bill), QString());
        r.m_content = test::Pairs({"companyid", "company_name", "billtype"},
                                  {company, names_.value(company), side});
        note(SaveRecord(r, SaveRecordOptions::ForSession(session_)));
        return QStringLiteral("bill %1 moved").arg(*bill);
    }

    /// A receipt or payment (or an invoice) that sets part of one open bill against it.
    QString settle(bool invoice) {
        const std::optional<qint64> bill = anyKey(
            invoice ? QStringLiteral("select saleid from ss_sale where billstate=0 and btax=1 and "
                                     "p_w_amt>0")
                    : QStringLiteral("select saleid from ss_sale where billstate=0 and j_w_amt>0"));
        if (!bill)
            return QStringLiteral("nothing to settle");
        const QVariantList b = row(
            invoice ? QStringLiteral("select companyid,billtype,p_w_amt from ss_sale where saleid=?")
                    : QStringLiteral("select companyid,billtype,j_w_amt from ss_sale where saleid=?"),
            *bill);
        const qint64 open = std::llround(b.at(2).toDouble() * 100);
        if (open < 1)
            return QStringLiteral("nothing open");
        // Now and then more than is open: the engine's guard refuses it.
        const double amount = amountOf(fenUnits(pick(10) == 0 ? open + 1 : fen(1, open)));
        SaveRequest r = invoice ? test::BillRequest(SaveBillKind::Invoice, "ss_invoice",
                                                    "invoiceid", 8, SaveUpdateFlag::Insert, 0,
                                                    QString())
                                : test::ChargeRequest(SaveUpdateFlag::Insert, 0, QString());
        r.m_billid = (invoice ? 8 : 6) + b.at(1).toInt();
        r.m_content = test::Pairs({"billdate", "actdate", "billtype", "billstate", "companyid",
                                   "company_name", "t_amt", "h_amt", "y_amt"},
                                  {"2026-03-06", "2026-03-06", b.at(1), 0, b.at(0),
                                   names_.value(b.at(0).toInt()), amount, amount, 0.0});
        DetailBlock lines{invoice ? "ss_invoicedetail" : "ss_chargedetail",
                          invoice ? "invoicedetailid" : "chargedetailid",
                          {},
                          {},
                          {}};
        lines.insertdata.push_back({test::Pairs({"saleid", "d_amt"}, {*bill, amount})});
        r.detailBlocks.push_back(lines);
        note(SaveRecord(r, SaveRecordOptions::ForSession(session_)));
        return invoice ? QStringLiteral("invoice") : QStringLiteral("receipt");
    }

    /// A receipt or payment edited: its lines deleted (their amounts given back to the bills),
    /// now and then moved to another partner at the same time.
    QString editReceipt() {
        const std::optional<qint64> receipt = anyKey(QStringLiteral(
            "select chargeid from ss_charge where chargeid in (select chargeid from "
            "ss_chargedetail)"));
        if (!receipt)
            return QStringLiteral("no receipt with lines");
        const bool move = pick(2) == 0;
        SaveRequest r = test::ChargeRequest(
            move ? SaveUpdateFlag::Update : SaveUpdateFlag::Unchanged, int(*receipt), QString());
        if (move) {
            const int company = partner();
            r.m_content = test::Pairs({"companyid", "company_name", "h_amt", "y_amt"},
                                      {company, names_.value(company), 0.0,
                                       row(QStringLiteral("select t_amt from ss_charge where "
                                                          "chargeid=?"),
                                           *receipt)
                                           .value(0)});
        }
        DetailBlock lines{"ss_chargedetail", "chargedetailid", {}, {}, {}};
        db::Connection c(PoolDataDef);
        auto st = c.prepare(QStringLiteral("select chargedetailid from ss_chargedetail where "
                                           "chargeid=?"));
        st.bind(1, *receipt);
        while (st.step())
            lines.deldata.push_back({st.value(0).toLongLong()});
        r.detailBlocks.push_back(lines);
        note(SaveRecord(r, SaveRecordOptions::ForSession(session_)));
        return QStringLiteral("receipt %1 lost its lines").arg(*receipt);
    }

    QString writeOff() {
        const std::optional<qint64> bill =
            anyKey(QStringLiteral("select saleid from ss_sale where billstate=0 and j_w_amt>0"));
        if (!bill)
            return QStringLiteral("nothing to write off");
        const QVariantList b =
            row(QStringLiteral("select billtype,j_w_amt from ss_sale where saleid=?"), *bill);
        WriteOffEntry entry;
        entry.BillType = b.at(0).toInt();
        entry.SaleId = *bill;
        entry.OpenAmt = b.at(1).toDouble();
        entry.billdate = entry.actdate = QDate(2026, 3, 7);
        entry.amount =
            amountOf(fenUnits(fen(1, std::max<qint64>(1, std::llround(entry.OpenAmt * 100)))));
        entry.xzyy_name = QStringLiteral("坏账");
        note(BuildWriteOffSavePackage(entry, session_));
        return QStringLiteral("write-off of bill %1").arg(*bill);
    }

    QString operation() {
        static const struct {
            int kind;
            const char* keys;
        } tables[] = {{BillKind::Sale, "select saleid from ss_sale"},
                      {BillKind::Charge, "select chargeid from ss_charge"},
                      {BillKind::Invoice, "select invoiceid from ss_invoice"},
                      {BillKind::WriteOff, "select badactid from ss_badact"}};
        const auto& table = tables[pick(4)];
        const std::optional<qint64> key = anyKey(QString::fromLatin1(table.keys));
        if (!key)
            return QStringLiteral("nothing to operate on");
        const int op = table.kind == BillKind::WriteOff ? BillOperationCode::Delete
                                                        : int(pick(3));
        note(ApplyBillOperation(table.kind, op, int(*key), session_.OperatorName));
        return QStringLiteral("operation %1 on kind %2 key %3").arg(op).arg(table.kind).arg(*key);
    }

    /// A receivable or payable bill without lines through the import's own run.
    QString importBill() {
        const bool receivable = pick(2) == 0;
        const int kind = receivable ? 4 : 7;
        const ImportRun run = test::OneBillImport(receivable, names_.value(partner()),
                                                  amountOf(fenUnits(fen(1, 10000000))), session_);
        test::WalkImportSteps steps;
        const ImportOutcome outcome = ImportExcelRows(run, steps);
        EXPECT_EQ(outcome.failureLines + steps.failures, QStringList());
        ++done_;
        return QStringLiteral("import of kind %1").arg(kind);
    }

    QString repair() {
        EXPECT_EQ(RunMaintenance(RepairTables, admin_), RepairOkText);
        ++repairs_;
        return QStringLiteral("repair");
    }

    /// The business data initialised: every bill goes and every total is 0.
    QString initialiseBusinessData() {
        EXPECT_TRUE(RunInitData(false, true, admin_).succeeded);
        ++initialisations_;
        largeBills_ = 0;
        return QStringLiteral("business data initialised");
    }

    /// The base data initialised: the partners go, their bills stay; the partners made next
    /// take keys no bill cites, so none of them takes over old bills.
    QString initialiseBaseData() {
        EXPECT_TRUE(RunInitData(true, false, admin_).succeeded);
        ++initialisations_;
        partners_.clear();
        largeBills_ = 0;
        for (int p = 1; p <= WalkPartners; ++p)
            addPartner();
        db::Connection c(PoolDataDef);
        for (const int p : std::as_const(partners_))
            EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from ss_sale where companyid=?"),
                               {p})
                          .toInt(),
                      0)
                << "partner " << p << " took over old bills";
        return QStringLiteral("base data initialised");
    }

    QString takeStep(int step) {
        if (step == WalkSteps / 3)
            return initialiseBusinessData();
        if (step == 2 * WalkSteps / 3)
            return initialiseBaseData();
        if (step % 150 == 149)
            return repair();
        const unsigned roll = pick(100);
        if (roll < 25)
            return newBill();
        if (roll < 35)
            return moveBill();
        if (roll < 52)
            return settle(false);
        if (roll < 60)
            return settle(true);
        if (roll < 66)
            return editReceipt();
        if (roll < 74)
            return writeOff();
        if (roll < 92)
            return operation();
        return importBill();
    }

    /// Every partner's stored totals against the exact sums of its bills in force; the
    /// largest total met so far goes to `largestTotal_`.
    void checkTotals(const QString& step) {
        db::Connection c(PoolDataDef);
        QMap<qint64, Units> receivable, payable;
        auto bills = c.prepare(QStringLiteral("select companyid,billtype,j_w_amt from ss_sale where "
                                              "billstate=0 and billtype in (0,1)"));
        while (bills.step())
            (bills.value(1).toInt() == 0 ? receivable : payable)[bills.value(0).toLongLong()] +=
                unitsOf(bills.value(2).toDouble());
        auto totals = c.prepare(
            QStringLiteral("select companyid,t_s_amt,t_f_amt,t_balance from aa_company"));
        while (totals.step()) {
            const qint64 p = totals.value(0).toLongLong();
            const Units s = receivable.value(p), f = payable.value(p);
            SCOPED_TRACE(QStringLiteral("%1, partner %2").arg(step).arg(p).toStdString());
            EXPECT_EQ(totals.value(1).toDouble(), amountOf(s));
            EXPECT_EQ(totals.value(2).toDouble(), amountOf(f));
            EXPECT_EQ(totals.value(3).toDouble(), amountOf(s - f));
            EXPECT_FALSE(std::signbit(totals.value(3).toDouble()) && s == f) << "negative zero";
            largestTotal_ = std::max({largestTotal_, std::fabs(totals.value(1).toDouble()),
                                      std::fabs(totals.value(2).toDouble())});
        }
    }

    std::mt19937_64 draw_{6401};
    SessionState session_ = test::WalkSession();
    LoggedOperator admin_;
    QList<int> partners_;
    QMap<int, QString> names_;
    int partnerNames_ = 0;
    int largeBills_ = 0;
    int done_ = 0;
    int refused_ = 0;
    int repairs_ = 0;
    int initialisations_ = 0;
    double largestTotal_ = 0;
};

TEST_F(PartnerTotalsWalkTest, EveryWriterLeavesEveryPartnersTotalsTheExactSumsOfItsBills) {
    for (int step = 0; step < WalkSteps && !HasFatalFailure(); ++step) {
        const QString what = takeStep(step);
        checkTotals(QStringLiteral("step %1 (%2)").arg(step).arg(what));
        if (HasFailure())
            break;
    }
    // The walk met the guards, the maintenance runs and totals beyond 10^13, or it proves little.
    EXPECT_GT(done_, WalkSteps / 2);
    EXPECT_GT(refused_, 0);
    EXPECT_EQ(repairs_, 4);
    EXPECT_EQ(initialisations_, 2);
    EXPECT_GT(largestTotal_, 1e13);
    EXPECT_EQ(test::ReadTestErrorLog(), QString());
}

} // namespace
} // namespace arap
