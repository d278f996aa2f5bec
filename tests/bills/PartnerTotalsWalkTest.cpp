// A seeded walk over the program's own writers of bills (the save engine's new bills and edits
// that move bills between partners and sides, receipts and payments with their lines given
// back or moved to another partner, invoices, write-offs, void, un-void and delete, the import,
// the repair and both initialisations) that, after every step, compares every partner's three
// stored totals with the exact decimal sums of its bills in force, counted to the ten-thousandth
// wherever the bills' doubles hold it, and every bill's own settled, invoiced and written-off sums
// with those of the rows that settle it; a table of the amounts whose decimals a double holds
// only just, with the partner ledgers beside the partner list; and a table of bills settled
// exactly by two documents that are then deleted or voided.
#include "bills/BillFrameModel.h"
#include "bills/BillOperation.h"
#include "bills/SS_SaleInfo4Model.h"
#include "data/Globals.h"
#include "data/LineAdjustPosting.h"
#include "data/SaveRecord.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "reports/PartnerLedgerQueries.h"
#include "system/Clt_InitDataModel.h"
#include "system/Maintenance.h"
#include "tests/bills/LedgerWalk.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QByteArray>
#include <QLocale>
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

/// Ten-thousandths as millionths.
Units tenThousandthUnits(qint64 tenThousandths) {
    return Units(tenThousandths) * 100;
}

/// A stored amount of at most four decimals as the bill holds it, in millionths: the shortest
/// decimal of its double, rounded half away from zero to the ten-thousandths, or to fewer where
/// the double no longer tells them apart (the amount in those units reaching 2^53):
/// 199999999999.9996 is 199999999999.9996, 9999999999999.99 (held as …99.990234375) is
/// 9999999999999.99 and 1234567890123.4496 is 1234567890123.45.
Units unitsOf(double amount);

/// The decimals, at most 4, that a double of this size tells apart: the amount in those units
/// stays below 2^53.
int heldDecimals(double amount) {
    int decimals = 4;
    while (decimals > 0 && std::fabs(amount) * std::pow(10.0, decimals) >= 9007199254740992.0)
        --decimals;
    return decimals;
}

/// Millionths rounded to `decimals`: a half away from zero at 4 decimals, toward zero at fewer
/// (where a large amount's double holds no ten-thousandths).
Units roundedTo(Units units, int decimals) {
    Units step = 1;
    for (int i = decimals; i < UnitDecimals; ++i)
        step *= 10;
    const Units magnitude = units < 0 ? -units : units;
    const Units kept = (magnitude + step / 2 - (decimals < 4 ? 1 : 0)) / step * step;
    return units < 0 ? -kept : kept;
}

/// What a bill of `amount` is open by with `taken` set against it: its amount as written less
/// what is taken, rounded to the decimals its amount holds; with nothing taken, its amount as
/// stored.
double openAmountOf(double amount, Units taken) {
    return taken == 0 ? amount : amountOf(roundedTo(unitsOf(amount) - taken, heldDecimals(amount)));
}

Units unitsOf(double amount) {
    const int decimals = heldDecimals(amount);
    const QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    const QString fraction = parts.value(1).leftJustified(UnitDecimals + 1, QLatin1Char('0'));
    Units units = 0;
    for (const QChar c : parts.at(0) + fraction.left(decimals))
        units = units * 10 + (c.unicode() - '0');
    if (fraction.at(decimals) >= QLatin1Char('5'))
        ++units;
    for (int i = decimals; i < UnitDecimals; ++i)
        units *= 10;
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
        // Amounts of four decimals: write-offs, receipts and the guards keep ten-thousandths.
        session_.point_amt = 4;
        db::Connection(PoolDataDef)
            .execute(QStringLiteral("update xt_accountset set cfgvalues='4' where typeflag=0 and "
                                    "cfgkey='point_amt'"));
        for (int p = 1; p <= WalkPartners; ++p)
            addPartner();
    }

    unsigned pick(unsigned n) { return draw_() % n; }
    qint64 fen(qint64 from, qint64 to) {
        return from + qint64(draw_() % std::uint64_t(to - from + 1));
    }
    int partner() { return partners_.at(int(pick(unsigned(partners_.size())))); }
    /// An amount between two amounts in fen, every other one with ten-thousandths beside.
    double amount(qint64 fromFen, qint64 toFen) {
        return amountOf(fenUnits(fen(fromFen, toFen)) +
                        (pick(2) == 0 ? tenThousandthUnits(pick(100)) : 0));
    }
    /// An amount up to `most` (at least 0.0001), in ten-thousandths or now and then whole fen.
    double amountUpTo(double most) {
        const qint64 top = std::max<qint64>(1, std::llround(most * 10000));
        const qint64 drawn = fen(1, top);
        return amountOf(
            tenThousandthUnits(pick(3) == 0 && drawn >= 100 ? drawn / 100 * 100 : drawn));
    }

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

    /// A new receivable or payable bill, now and then one of the largest amounts there are
    /// (10^12 to 10^13) or one of 12 integer digits, whose ten-thousandths a double only just
    /// holds.
    QString newBill() {
        int company = partner();
        const int side = int(pick(2));
        // The large ones all go to the first partner, whose totals so pass 10^13.
        const unsigned size = pick(10);
        const bool large = size == 0 && largeBills_ < 4;
        const double value = large       ? amount(LargestAmountFen / 10, LargestAmountFen)
                             : size == 1 ? amount(10000000000000, 89999999999999)
                                         : amount(1, 10000000);
        largeBills_ += large;
        if (large)
            company = partners_.first();
        note(saveBill(company, side, value, pick(2) == 0));
        return QStringLiteral("new bill");
    }

    /// A new receivable (side 0) or payable bill through the engine's save.
    SaveResult saveBill(int company, int side, double value, bool taxed) {
        SaveRequest r = test::SaleRequest(SaveUpdateFlag::Insert, 0, QString());
        r.m_billid = side == 0 ? 4 : 5;
        r.m_content = test::Pairs(
            {"billdate", "actdate", "billtype", "billstate", "companyid", "company_name", "btax",
             "o_t_amt", "t_amt", "j_y_amt", "j_w_amt", "p_t_amt", "p_y_amt", "p_w_amt", "x_y_amt"},
            {"2026-03-05", "2026-03-05", side, 0, company, names_[company], taxed ? 1 : 0, value,
             value, 0.0, value, taxed ? value : 0.0, 0.0, taxed ? value : 0.0, 0.0});
        return SaveRecord(r, SaveRecordOptions::ForSession(session_));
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
        const double open =
            row(invoice ? QStringLiteral("select p_w_amt from ss_sale where saleid=?")
                        : QStringLiteral("select j_w_amt from ss_sale where saleid=?"),
                *bill)
                .value(0)
                .toDouble();
        if (open < 0.0001)
            return QStringLiteral("nothing open");
        // Now and then more than is open: the engine's guard refuses it.
        const double amount =
            pick(10) == 0 ? amountOf(unitsOf(open) + tenThousandthUnits(1)) : amountUpTo(open);
        note(settleBill(*bill, amount, invoice));
        return invoice ? QStringLiteral("invoice") : QStringLiteral("receipt");
    }

    /// A receipt or payment (or an invoice) of the bill's partner and side through the engine's
    /// save, its one line setting `amount` against the bill.
    SaveResult settleBill(qint64 bill, double amount, bool invoice) {
        const QVariantList b =
            row(QStringLiteral("select companyid,billtype from ss_sale where saleid=?"), bill);
        SaveRequest r = invoice
                            ? test::BillRequest(SaveBillKind::Invoice, "ss_invoice", "invoiceid", 8,
                                                SaveUpdateFlag::Insert, 0, QString())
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
        lines.insertdata.push_back({test::Pairs({"saleid", "d_amt"}, {bill, amount})});
        r.detailBlocks.push_back(lines);
        return SaveRecord(r, SaveRecordOptions::ForSession(session_));
    }

    /// A receipt or payment edited: its lines deleted (their amounts given back to the bills),
    /// now and then moved to another partner at the same time.
    QString editReceipt() {
        const std::optional<qint64> receipt = anyKey(
            QStringLiteral("select chargeid from ss_charge where chargeid in (select chargeid from "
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
        const double open = row(QStringLiteral("select j_w_amt from ss_sale where saleid=?"), *bill)
                                .value(0)
                                .toDouble();
        note(writeOff(*bill, amountUpTo(open)));
        return QStringLiteral("write-off of bill %1").arg(*bill);
    }

    /// A write-off of `amount` from the bill through the write-off window's save.
    SaveResult writeOff(qint64 bill, double amount) {
        const QVariantList b =
            row(QStringLiteral("select billtype,j_w_amt from ss_sale where saleid=?"), bill);
        WriteOffEntry entry;
        entry.BillType = b.at(0).toInt();
        entry.SaleId = bill;
        entry.OpenAmt = b.at(1).toDouble();
        entry.billdate = entry.actdate = QDate(2026, 3, 7);
        entry.amount = amount;
        entry.xzyy_name = QStringLiteral("坏账");
        return BuildWriteOffSavePackage(entry, session_);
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
        const int op = table.kind == BillKind::WriteOff ? BillOperationCode::Delete : int(pick(3));
        note(ApplyBillOperation(table.kind, op, int(*key), session_.OperatorName));
        return QStringLiteral("operation %1 on kind %2 key %3").arg(op).arg(table.kind).arg(*key);
    }

    /// A loss posting on one product line of any bill (in force or void, settled or not), the
    /// line added as a bill window would have saved it where the bill has none: its amount falls
    /// or rises by the loss, unless the posting is refused.
    QString lossPosting() {
        const std::optional<qint64> bill = anyKey(QStringLiteral("select saleid from ss_sale"));
        if (!bill)
            return QStringLiteral("no bill to post on");
        db::Connection c(PoolDataDef);
        QVariant line = c.scalar(
            QStringLiteral("select saledetailid from ss_saledetail where saleid=?"), {*bill});
        if (line.isNull()) {
            line = 900000 + qint64(++lines_);
            const double amount =
                c.scalar(QStringLiteral("select t_amt from ss_sale where saleid=?"), {*bill})
                    .toDouble();
            c.execute(QStringLiteral("insert into ss_saledetail(saledetailid,saleid,name,qty,"
                                     "newprice,amt,lossqty,lossamt,lossrate,abqty,abamt) "
                                     "values(?,?,'产品',10,?,?,0,0,0,0,0)"),
                      {line, *bill, amount / 10, amount});
        }
        const double lossqty =
            c.scalar(QStringLiteral("select lossqty from ss_saledetail where saledetailid=?"),
                     {line})
                .toDouble();
        const bool decrease = lossqty > 0 && pick(3) == 0;
        const double entry = decrease ? lossqty : double(1 + pick(5));
        const QString message = PostLossQuantity({LineAdjustKind::LossQuantity, *bill,
                                                  line.toLongLong(), std::min(entry, 10 - lossqty),
                                                  decrease},
                                                 session_)
                                    .message;
        (message.isEmpty() ? lossesPosted_ : lossesRefused_) += 1;
        note(message);
        return QStringLiteral("loss posting on bill %1").arg(*bill);
    }

    /// A receivable or payable bill without lines through the import's own run.
    QString importBill() {
        const bool receivable = pick(2) == 0;
        const int kind = receivable ? 4 : 7;
        importBill(receivable, partner(), amount(1, 10000000));
        ++done_;
        return QStringLiteral("import of kind %1").arg(kind);
    }

    void importBill(bool receivable, int company, double amount, const QString& billDate = {}) {
        const ImportRun run =
            test::OneBillImport(receivable, names_.value(company), amount, session_, billDate);
        test::WalkImportSteps steps;
        const ImportOutcome outcome = ImportExcelRows(run, steps);
        EXPECT_EQ(outcome.failureLines + steps.failures, QStringList());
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
            EXPECT_EQ(
                c.scalar(QStringLiteral("select count(*) from ss_sale where companyid=?"), {p})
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
        if (roll < 88)
            return operation();
        if (roll < 94)
            return lossPosting();
        return importBill();
    }

    /// Every partner's stored totals against the exact sums of its bills in force; the
    /// largest total met so far goes to `largestTotal_`.
    void checkTotals(const QString& step) {
        db::Connection c(PoolDataDef);
        QMap<qint64, Units> receivable, payable;
        auto bills =
            c.prepare(QStringLiteral("select companyid,billtype,j_w_amt from ss_sale where "
                                     "billstate=0 and billtype in (0,1)"));
        while (bills.step())
            (bills.value(1).toInt() == 0 ? receivable : payable)[bills.value(0).toLongLong()] +=
                unitsOf(bills.value(2).toDouble());
        auto totals =
            c.prepare(QStringLiteral("select companyid,t_s_amt,t_f_amt,t_balance from aa_company"));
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

    /// Every bill's settled, invoiced and written-off sums against the exact sums of the rows
    /// that count in them (lines of receipts, payments and invoices in force, every write-off),
    /// and its open amounts against its amount less those sums, exactly: a bill whose rows add
    /// up to it is open by exactly 0, one without rows has sums of exactly 0.
    void checkBillSums(const QString& step) {
        db::Connection c(PoolDataDef);
        QMap<qint64, Units> settled, invoiced, writtenOff;
        const auto sum = [&c](const QString& sql, QMap<qint64, Units>& sums) {
            auto st = c.prepare(sql);
            while (st.step())
                sums[st.value(0).toLongLong()] += unitsOf(st.value(1).toDouble());
        };
        sum(QStringLiteral("select a.saleid,a.d_amt from ss_chargedetail a join ss_charge b on "
                           "b.chargeid=a.chargeid where b.billstate=0"),
            settled);
        sum(QStringLiteral("select a.saleid,a.d_amt from ss_invoicedetail a join ss_invoice b on "
                           "b.invoiceid=a.invoiceid where b.billstate=0"),
            invoiced);
        sum(QStringLiteral("select saleid,t_amt from ss_badact"), writtenOff);
        auto bills = c.prepare(QStringLiteral("select saleid,t_amt,j_y_amt,j_w_amt,p_y_amt,"
                                              "p_w_amt,x_y_amt,btax,billstate from ss_sale"));
        while (bills.step()) {
            const qint64 bill = bills.value(0).toLongLong();
            SCOPED_TRACE(QStringLiteral("%1, bill %2").arg(step).arg(bill).toStdString());
            const double amount = bills.value(1).toDouble();
            EXPECT_EQ(bills.value(2).toDouble(), amountOf(settled.value(bill)));
            EXPECT_EQ(bills.value(3).toDouble(), openAmountOf(amount, settled.value(bill)));
            EXPECT_EQ(bills.value(4).toDouble(), amountOf(invoiced.value(bill)));
            if (bills.value(7).toInt() == 1) {
                EXPECT_EQ(bills.value(5).toDouble(), openAmountOf(amount, invoiced.value(bill)));
            }
            EXPECT_EQ(bills.value(6).toDouble(), amountOf(writtenOff.value(bill)));
            // No bill in force settled, invoiced or written off above its amount (a write-off
            // lowers the amount to invoice with the amount to settle, below what is invoiced).
            if (bills.value(8).toInt() == 0) {
                if (settled.value(bill) != 0 || writtenOff.value(bill) != 0) {
                    EXPECT_GE(bills.value(3).toDouble(), 0);
                }
                if (bills.value(7).toInt() == 1 && invoiced.value(bill) != 0 &&
                    writtenOff.value(bill) == 0) {
                    EXPECT_GE(bills.value(5).toDouble(), 0);
                }
            }
        }
    }

    std::mt19937_64 draw_{6401};
    SessionState session_ = test::WalkSession();
    LoggedOperator admin_;
    QList<int> partners_;
    QMap<int, QString> names_;
    int partnerNames_ = 0;
    int largeBills_ = 0;
    int lines_ = 0;
    int lossesPosted_ = 0;
    int lossesRefused_ = 0;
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
        checkBillSums(QStringLiteral("step %1 (%2)").arg(step).arg(what));
        if (HasFailure())
            break;
    }
    // The walk met the guards, the maintenance runs and totals beyond 10^13, or it proves little.
    EXPECT_GT(done_, WalkSteps / 2);
    EXPECT_GT(refused_, 0);
    EXPECT_GT(lossesPosted_, 0);
    EXPECT_GT(lossesRefused_, 0);
    EXPECT_EQ(repairs_, 4);
    EXPECT_EQ(initialisations_, 2);
    EXPECT_GT(largestTotal_, 1e13);
    EXPECT_EQ(test::ReadTestErrorLog(), QString());
}

/// One step of a partner's case: a bill of a side saved, a write-off from the partner's last
/// bill, or a bill of a side imported.
struct CaseStep {
    enum Kind { Bill, WriteOff, Import } kind;
    int side;
    const char* amount;
};

// Amounts whose decimals a double holds only just, through the writers that store them; each
// case is one partner, its totals the exact decimal sums of what its bills hold. The partner
// ledgers then show the figures the partner list shows.
TEST_F(PartnerTotalsWalkTest, TotalsKeepEveryDecimalTheBillsHoldAndTheLedgersShowThem) {
    using S = CaseStep;
    const struct {
        const char* what;
        std::vector<CaseStep> steps;
        const char *receivable, *payable, *balance;
    } cases[] = {
        {"four decimals at 10^11",
         {{S::Bill, 0, "60000000000.0001"}, {S::Bill, 0, "40000000000.0002"}},
         "100000000000.0003",
         "0",
         "100000000000.0003"},
        {"ten-thousandths of both sides past 10^12",
         {{S::Bill, 0, "510000000000.0001"},
          {S::Bill, 0, "520000000000.0002"},
          {S::Bill, 1, "1030000000000"}},
         "1030000000000.0003",
         "1030000000000",
         "0.0003"},
        {"a write-off of 0.0004 from 200,000,000,000",
         {{S::Bill, 0, "200000000000"}, {S::WriteOff, 0, "0.0004"}},
         "199999999999.9996",
         "0",
         "199999999999.9996"},
        {"imports of 100000000000.0004 and 0.12345678",
         {{S::Import, 0, "100000000000.0004"}, {S::Import, 1, "0.12345678"}},
         "100000000000.0004",
         "0.12345678",
         "99999999999.87694322"},
        {"bills between 10^12 and 10^13",
         {{S::Bill, 0, "9876543210987.65"},
          {S::Bill, 0, "123456789012.3456"},
          {S::Bill, 1, "9999999999999.99"},
          {S::Bill, 1, "1234567890123.45"}},
         "9999999999999.9956",
         "11234567890123.44",
         "-1234567890123.4444"},
        {"tenths whose doubles add up to noise",
         {{S::Bill, 0, "0.1"}, {S::Bill, 0, "0.2"}, {S::Bill, 1, "0.3"}},
         "0.3",
         "0.3",
         "0"},
    };
    db::Connection c(PoolDataDef);
    QList<int> casePartners;
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        const int company = addPartner();
        casePartners.append(company);
        qint64 lastBill = 0;
        for (const CaseStep& step : cs.steps) {
            const double value = QByteArray(step.amount).toDouble();
            if (step.kind == S::Bill) {
                const SaveResult saved = saveBill(company, step.side, value, false);
                EXPECT_EQ(saved.msg, QString());
                lastBill = saved.m_pkid;
            } else if (step.kind == S::WriteOff) {
                EXPECT_EQ(writeOff(lastBill, value).msg, QString());
            } else {
                importBill(step.side == 0, company, value, QStringLiteral("2026-03-05"));
            }
        }
        const QVariantList totals = row(
            QStringLiteral("select t_s_amt,t_f_amt,t_balance from aa_company where companyid=?"),
            company);
        ASSERT_EQ(totals.size(), 3);
        const char* expected[] = {cs.receivable, cs.payable, cs.balance};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(totals.at(i).toDouble(), QByteArray(expected[i]).toDouble())
                << "total " << i << ": "
                << QString::number(totals.at(i).toDouble(), 'f', 8).toStdString();
        }
    }
    EXPECT_EQ(test::ReadTestErrorLog(), QString());

    const ReportConditions year{.dateColumn = QStringLiteral("billdate"),
                                .firstDay = QDate(2026, 1, 1),
                                .lastDay = QDate(2026, 12, 31)};
    const auto figureOf = [](const MemTable& rows, int company,
                             const QString& field) -> std::optional<double> {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.integer(r, QStringLiteral("companyid")) == company)
                return rows.value(r, field).toDouble();
        return std::nullopt;
    };
    for (const int side : {0, 1}) {
        MemTable ledger, ageing, summary;
        ASSERT_FALSE(RunLedgerQuery(side, {}, ledger).failed);
        ASSERT_FALSE(RunAgeingQuery(side, {}, QDate(2026, 3, 9), ageing).failed);
        ASSERT_FALSE(RunSummaryQuery(year, summary).failed);
        const QString letters = side == 0 ? QStringLiteral("ys") : QStringLiteral("yf");
        const struct {
            const char* report;
            const MemTable* rows;
            QString field;
        } shown[] = {{"ledger", &ledger, QStringLiteral("by_j_w_amt")},
                     {"ageing table", &ageing, QStringLiteral("by_j_w_amt")},
                     {"summary ledger, period", &summary, "by_bq_" + letters + "_t_amt"},
                     {"summary ledger, closing", &summary, "by_qm_" + letters + "_t_amt"}};
        for (const int company : std::as_const(casePartners)) {
            const double total =
                c.scalar(side == 0 ? QStringLiteral("select t_s_amt from aa_company where "
                                                    "companyid=?")
                                   : QStringLiteral("select t_f_amt from aa_company where "
                                                    "companyid=?"),
                         {company})
                    .toDouble();
            for (const auto& figure : shown) {
                SCOPED_TRACE(QStringLiteral("%1, side %2, partner %3")
                                 .arg(QLatin1String(figure.report))
                                 .arg(side)
                                 .arg(company)
                                 .toStdString());
                const std::optional<double> value = figureOf(*figure.rows, company, figure.field);
                // The ageing table lists only the partners with an open total of its side.
                if (!value) {
                    EXPECT_TRUE(figure.rows == &ageing && total == 0);
                    continue;
                }
                EXPECT_EQ(*value, total) << QString::number(*value, 'f', 8).toStdString();
            }
        }
    }
}

/// One bill of `amount` settled, invoiced or written off by two documents (`first` typed, the
/// second the rest: `second` typed, or what is left open when that is not given), which are
/// then taken back one after the other.
struct SettledBillCase {
    const char* what;
    const char* amount;
    const char* first;
    const char* second; // null: the amount left open as the bill stores it
    /// The open amount the first document leaves shares its double with a neighbouring decimal:
    /// the bill still closes exactly, but what it settled, and what it is open by once the first
    /// document is taken back, are counted within that double's spacing (a ten-thousandth).
    bool sharedDouble = false;
};

// Bills settled exactly by two documents stay settled by exactly 0 and leave the open lists;
// taking either document back leaves the bill open by exactly the other's amount, and taking
// both leaves its sums exactly 0, its amount exactly open and the bill free to edit. Sizes
// 10^2 to 10^13, two and four decimals; from about 9·10^11 a double holds only 3 decimals (from
// 9·10^12 only 2), so a four-decimal bill there is paid by what it shows open, and its amounts
// are compared as the partner totals count them (`unitsOf`).
TEST_F(PartnerTotalsWalkTest, BillsSettledExactlyCloseAndTakingTheDocumentsBackOpensThemExactly) {
    const SettledBillCase sizes[] = {
        {"10^2, 2 decimals", "123.45", "61.73", "61.72"},
        {"10^2, 4 decimals", "123.4567", "61.7284", "61.7283"},
        {"10^5, 4 decimals", "123456.7891", "0.0001", "123456.789"},
        {"10^8, 2 decimals", "123456789.01", "100000000.99", "23456788.02"},
        {"10^11, an import of four decimals paid in halves", "100000000000.0004",
         "50000000000.0002", "50000000000.0002"},
        {"10^11, four decimals in halves", "123456789012.3456", "61728394506.1728",
         "61728394506.1728"},
        {"between 2^39 and 9·10^11, paid what it shows open", "607016993119.2604",
         "44040404491.1401", nullptr, true},
        {"between 2^39 and 9·10^11, in halves", "800000000000.0002", "400000000000.0001",
         "400000000000.0001"},
        {"10^12, 2 decimals", "1234567890123.45", "617283945061.73", "617283945061.72"},
        {"10^12, 4 decimals", "1234567890123.4567", "617283945061.7283", nullptr},
        {"10^13, 2 decimals", "9999999999999.99", "4567890123456.78", "5432109876543.21"},
        {"10^13, 4 decimals", "9999999999999.9999", "4567890123456.7891", nullptr},
    };
    enum How { Receipt, Invoice, WriteOff };
    struct Ending {
        How how;
        int operation; // what takes a document back
        bool imported; // the bill imported rather than saved
    };
    const Ending endings[] = {{Receipt, BillOperationCode::Delete, true},
                              {Receipt, BillOperationCode::Void, false},
                              {Invoice, BillOperationCode::Delete, false},
                              {Invoice, BillOperationCode::Void, true},
                              {WriteOff, BillOperationCode::Delete, false}};
    const auto number = [](const char* text) { return QByteArray(text).toDouble(); };
    const auto amounts = [this](qint64 bill) {
        return row(QStringLiteral("select t_amt,j_y_amt,j_w_amt,p_y_amt,p_w_amt,x_y_amt from "
                                  "ss_sale where saleid=?"),
                   bill);
    };
    db::Connection c(PoolDataDef);
    for (const Ending& ending : endings)
        for (const SettledBillCase& size : sizes) {
            const auto expectCounted = [&size](Units got, Units want) {
                const Units off = got > want ? got - want : want - got;
                EXPECT_LE(off, size.sharedDouble ? tenThousandthUnits(1) : 0)
                    << qint64(got) << " for " << qint64(want);
            };
            SCOPED_TRACE(QStringLiteral("%1, %2 %3")
                             .arg(QLatin1String(size.what))
                             .arg(int(ending.how))
                             .arg(ending.operation)
                             .toStdString());
            const int company = addPartner();
            const double amount = number(size.amount);
            if (ending.imported)
                importBill(true, company, amount, QStringLiteral("2026-03-05"));
            else
                EXPECT_EQ(saveBill(company, 0, amount, true).msg, QString());
            const qint64 bill =
                c.scalar(QStringLiteral("select max(saleid) from ss_sale where companyid=?"),
                         {company})
                    .toLongLong();
            ASSERT_GT(bill, 0);
            // What settles the bill: its settled, invoiced or written-off sum and what stays open.
            const int settledColumn = ending.how == Receipt ? 1 : ending.how == Invoice ? 3 : 5;
            const int openColumn = ending.how == Invoice ? 4 : 2;
            const int kind = ending.how == Receipt   ? BillKind::Charge
                             : ending.how == Invoice ? BillKind::Invoice
                                                     : BillKind::WriteOff;
            const char* keys = ending.how == Receipt   ? "select max(chargeid) from ss_charge"
                               : ending.how == Invoice ? "select max(invoiceid) from ss_invoice"
                                                       : "select max(badactid) from ss_badact";
            QList<int> documents;
            for (const char* typed : {size.first, size.second}) {
                const double value =
                    typed ? number(typed) : amounts(bill).at(openColumn).toDouble();
                const SaveResult saved = ending.how == WriteOff
                                             ? writeOff(bill, value)
                                             : settleBill(bill, value, ending.how == Invoice);
                ASSERT_EQ(saved.msg, QString());
                documents << c.scalar(QString::fromLatin1(keys)).toInt();
            }
            EXPECT_TRUE(StoredBillLocked(ReadStoredBill(int(bill)), 0));
            QVariantList now = amounts(bill);
            EXPECT_EQ(now.at(openColumn).toDouble(), 0.0)
                << QString::number(now.at(openColumn).toDouble(), 'f', 6).toStdString();
            EXPECT_FALSE(std::signbit(now.at(openColumn).toDouble()));
            if (ending.how == WriteOff)
                EXPECT_EQ(now.at(0).toDouble(), 0.0);
            else
                expectCounted(unitsOf(now.at(settledColumn).toDouble()), unitsOf(amount));
            if (ending.how != Invoice) {
                // Off the partner's totals and so off the ageing table.
                EXPECT_EQ(c.scalar(QStringLiteral("select t_s_amt from aa_company where "
                                                  "companyid=?"),
                                   {company})
                              .toDouble(),
                          0.0);
                MemTable ageing;
                ASSERT_FALSE(RunAgeingQuery(0, {}, QDate(2026, 3, 9), ageing).failed);
                for (int r = 0; r < ageing.rowCount(); ++r)
                    EXPECT_NE(ageing.integer(r, QStringLiteral("companyid")), company);
            }
            // The first document taken back: the bill is open by what it had settled.
            const int take = ending.how == WriteOff ? BillOperationCode::Delete : ending.operation;
            EXPECT_EQ(ApplyBillOperation(kind, take, documents.at(0), session_.OperatorName),
                      QString());
            now = amounts(bill);
            const double openNow = now.at(openColumn).toDouble();
            expectCounted(unitsOf(openNow),
                          roundedTo(unitsOf(number(size.first)), heldDecimals(amount)));
            // Both taken back: every sum exactly 0, the amount open and the bill free to edit.
            EXPECT_EQ(ApplyBillOperation(kind, take, documents.at(1), session_.OperatorName),
                      QString());
            now = amounts(bill);
            for (const int column : {1, 3, 5})
                EXPECT_EQ(now.at(column).toDouble(), 0.0) << "column " << column;
            for (const int column : {0, 2, 4}) {
                SCOPED_TRACE(column);
                expectCounted(unitsOf(now.at(column).toDouble()), unitsOf(amount));
            }
            EXPECT_FALSE(StoredBillLocked(ReadStoredBill(int(bill)), 0));
            expectCounted(unitsOf(c.scalar(QStringLiteral("select t_s_amt from aa_company where "
                                                      "companyid=?"),
                                       {company})
                                  .toDouble()),
                      unitsOf(amount));
        }
    EXPECT_EQ(test::ReadTestErrorLog(), QString());
}

} // namespace
} // namespace arap
