// Receipts and payments saved through their save request: the partner's open bills as lines,
// the allocation, new and edited bills and what the engine leaves on the cited bills and the
// partner.
#include "bills/OffsetBillModel.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/bills/OffsetLinesSupport.h"
#include "tests/data/LedgerFixture.h"

namespace arap {
namespace {

class ChargeBillSaveTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorId = 1;
        partner(1);
        partner(2);
        account(1, QStringLiteral("基本户"));
        sale(10, 0, 1, 100);
        sale(11, 0, 1, 80);
        sale(12, 1, 1, 50);           // payable side
        sale(13, 0, 1, 70, false, 2); // void
        sale(14, 0, 2, 40);           // another partner
    }

    /// A new bill of `kind` for partner 1 with its open bills as lines, `amount` allocated.
    ChargeSaveInput newBill(int kind, double amount) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(kind);
        in.lines = ReadOffsetLines(0);
        RebuildOffsetLines(in.lines, 1, in.profile->billType, false, {});
        AllocateOffsets(in.lines, amount, {});
        in.header = header(amount);
        in.header.billcode = kind == 2 ? QStringLiteral("SK-0001") : QStringLiteral("FK-0001");
        in.amounts = ValidateChargeBill(in.header, in.lines, false, 2);
        in.operatorName = QStringLiteral("管理员");
        return in;
    }
    static ChargeHeader header(double amount) {
        ChargeHeader h;
        h.billdate = QDate(2026, 3, 5);
        h.actdate = QDate(2026, 3, 6);
        h.company_name = QStringLiteral("单位1");
        h.companyid = 1;
        h.jszh_name = QStringLiteral("基本户");
        h.amount = amount;
        return h;
    }
    /// The stored bill `id` opened for editing, unchanged.
    ChargeSaveInput storedBill(int kind, int id) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(kind);
        in.editMode = 1;
        in.billId = id;
        in.stored = ReadStoredCharge(id);
        in.lines = ReadOffsetLines(id);
        const MemTable& s = in.stored;
        ChargeHeader& h = in.header;
        h.billdate = QDate::fromString(s.text(0, "billdate"), "yyyy-MM-dd");
        h.actdate = QDate::fromString(s.text(0, "actdate"), "yyyy-MM-dd");
        h.billcode = s.text(0, "billcode");
        h.company_name = s.text(0, "company_name");
        h.companyid = int(s.integer(0, "companyid"));
        h.jszh_name = s.text(0, "jszh_name");
        h.amount = s.number(0, "t_amt");
        in.amounts = ValidateChargeBill(h, in.lines, false, 2);
        return in;
    }
    int save(const ChargeSaveInput& in) {
        const std::optional<SaveRequest> request = BuildChargeSavePackage(in);
        EXPECT_TRUE(request.has_value());
        SaveRecordOptions options;
        options.OperatorName = QStringLiteral("管理员");
        const SaveResult result = SaveRecord(*request, options);
        EXPECT_EQ(result.msg, QString());
        return result.m_pkid;
    }
    void expectCharge(int id, const test::PrepaymentAmounts& want) {
        const test::PrepaymentAmounts got = chargeAmounts(id);
        EXPECT_DOUBLE_EQ(got.t_amt, want.t_amt);
        EXPECT_DOUBLE_EQ(got.h_amt, want.h_amt);
        EXPECT_DOUBLE_EQ(got.y_amt, want.y_amt);
    }
};

TEST_F(ChargeBillSaveTest, PartnerPickGivesOneLinePerOpenBillOfTheSide) {
    struct Case {
        int kind;
        std::vector<qint64> saleids;
    } cases[] = {{2, {10, 11}}, {3, {12}}};
    for (const Case& c : cases) {
        MemTable lines = ReadOffsetLines(0);
        const int old = lines.appendRow();
        lines.setValue(old, "saleid", 14);
        EXPECT_TRUE(RebuildOffsetLines(lines, 1, BillKindProfileOf(c.kind).billType, false, {}));
        ASSERT_EQ(lines.rowCount(), int(c.saleids.size()));
        for (int r = 0; r < lines.rowCount(); ++r) {
            EXPECT_EQ(lines.integer(r, "saleid"), c.saleids[r]);
            EXPECT_DOUBLE_EQ(lines.number(r, "d_amt"), 0);
            EXPECT_EQ(lines.text(r, "by_billcode"), QString("YS%1").arg(c.saleids[r]));
        }
        EXPECT_DOUBLE_EQ(OffsetLinesTotal(lines), 0);
    }
    MemTable none = ReadOffsetLines(0);
    none.appendRow();
    EXPECT_FALSE(RebuildOffsetLines(none, 3, 0, false, {})); // a partner without open bills
    EXPECT_EQ(none.rowCount(), 0);
    // Chosen by hand: the lines go, none come, and the answer says whether to open the picker.
    MemTable byHand = ReadOffsetLines(0);
    byHand.appendRow();
    EXPECT_TRUE(RebuildOffsetLines(byHand, 1, 0, true, {}));
    EXPECT_EQ(byHand.rowCount(), 0);
    EXPECT_FALSE(RebuildOffsetLines(byHand, 3, 0, true, {}));
}

// A partner of thousands of open bills gets a line of each, as many lines as a pick builds
// before and after their arrays come from beside the builder: every line holds its own bill's
// values and nothing a line before it held (a remark on every other bill only).
TEST_F(ChargeBillSaveTest, PartnerPickOfThousandsOfBillsGivesEachLineItsOwnBillAlone) {
    partner(3);
    constexpr int bills = 6000;
    conn->execute("with recursive n(i) as (select 0 union all select i+1 from n where i<?1-1) "
                  "insert into ss_sale(saleid,billcode,billdate,actdate,billtype,billstate,"
                  "companyid,company_name,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_w_amt,btax,"
                  "m_remark) select 1000+i,printf('H%05d',i),'2026-02-01','2026-02-01',0,0,3,"
                  "'单位3',200.0,200.0,0,1+i%50,200.0,0,0,IIF(i%2=0,'备注'||i,null) from n",
                  {bills});
    MemTable lines = ReadOffsetLines(0);
    for (int pick = 0; pick < 2; ++pick) {
        ASSERT_TRUE(RebuildOffsetLines(lines, 3, 0, false, {}));
        ASSERT_EQ(lines.rowCount(), bills) << "pick " << pick;
        // What the first line leaves empty (its remark aside, every bill's line leaves so).
        std::vector<int> empty;
        for (int f = 0; f < lines.fieldCount(); ++f)
            if (lines.value(0, f).isNull())
                empty.push_back(f);
        ASSERT_FALSE(empty.empty());
        for (int r = 0; r < bills; ++r) {
            for (const int f : empty)
                ASSERT_TRUE(lines.value(r, f).isNull())
                    << "line " << r << ", " << lines.fields()[f].name.toStdString();
            ASSERT_EQ(lines.integer(r, "saleid"), 1000 + r) << "pick " << pick << ", line " << r;
            ASSERT_EQ(lines.text(r, "by_billcode"), QString::asprintf("H%05d", r)) << r;
            ASSERT_DOUBLE_EQ(lines.number(r, "by_j_w_amt"), 1 + r % 50) << r;
            ASSERT_DOUBLE_EQ(lines.number(r, "d_amt"), 0) << r;
            ASSERT_EQ(lines.value(r, "by_m_remark"),
                      r % 2 == 0 ? QVariant(QString("备注%1").arg(r)) : QVariant())
                << r;
        }
    }
}

TEST_F(ChargeBillSaveTest, NewReceiptSettlesTheCitedBills) {
    struct Case {
        int kind;
        double amount;
        int billtype, rule, refer;
    } cases[] = {{2, 150, 0, 6, 4}, {3, 20, 1, 7, 5}};
    for (const Case& c : cases) {
        const ChargeSaveInput in = newBill(c.kind, c.amount);
        const SaveRequest r = *BuildChargeSavePackage(in);
        EXPECT_EQ(r.updateflag, SaveUpdateFlag::Insert);
        EXPECT_EQ(r.billflag, SaveBillKind::Charge);
        EXPECT_EQ(r.m_billid, c.rule);
        EXPECT_EQ(BillKindProfileOf(c.kind).referBillType, c.refer);
        EXPECT_EQ(test::RequestColumns(r).mid(0, 8),
                  QStringList({"billsource", "billdate", "op_name", "billtype", "company_name",
                               "companyid", "actdate", "jszh_name"}));
        // The parts set against bills and left over are the engine's, from the stored lines.
        EXPECT_EQ(test::RequestColumns(r).mid(8, 3), QStringList({"t_amt", "cnamt", "f1"}));
        EXPECT_FALSE(test::RequestColumns(r).contains("h_amt"));
        EXPECT_FALSE(test::RequestColumns(r).contains("y_amt"));
        EXPECT_EQ(r.picfilecnt, 0);
    }
    const int receipt = save(newBill(2, 150));
    ASSERT_GT(receipt, 0);
    test::expectSale(saleAmounts(10), {100, 100, 0, 0, 0, 0, 0});
    test::expectSale(saleAmounts(11), {80, 50, 30, 0, 0, 0, 0});
    expectCharge(receipt, {150, 150, 0});
    test::expectTotals(totals(1), {30, 50, -20});
    const int payment = save(newBill(3, 20));
    test::expectSale(saleAmounts(12), {50, 20, 30, 0, 0, 0, 0});
    test::expectTotals(totals(1), {30, 30, 0});
    EXPECT_GT(payment, receipt);
}

TEST_F(ChargeBillSaveTest, EditedReceiptSendsOnlyWhatChanged) {
    const int id = save(newBill(2, 150));
    EXPECT_FALSE(BuildChargeSavePackage(storedBill(2, id)).has_value()); // "no"

    ChargeSaveInput remark = storedBill(2, id);
    remark.header.m_remark = QStringLiteral("it's paid");
    SaveRequest r = *BuildChargeSavePackage(remark);
    EXPECT_EQ(r.updateflag, SaveUpdateFlag::Update);
    EXPECT_EQ(test::RequestColumns(r), QStringList({"m_remark"}));
    EXPECT_EQ(r.m_content[0].value, QStringLiteral("it's paid")); // bound, never spliced

    // A line of amount 0 added settles nothing and is not stored: nothing to save.
    ChargeSaveInput zeroLine = storedBill(2, id);
    const int zero = zeroLine.lines.appendRow();
    zeroLine.lines.setValue(zero, "saleid", 14);
    zeroLine.lines.setValue(zero, "d_amt", 0.0);
    EXPECT_FALSE(BuildChargeSavePackage(zeroLine).has_value());

    // A line added that leaves header and amounts alone: lines only.
    ChargeSaveInput linesOnly = storedBill(2, id);
    const int added = linesOnly.lines.appendRow();
    linesOnly.lines.setValue(added, "saleid", 14);
    linesOnly.lines.setValue(added, "d_amt", 5.0);
    r = *BuildChargeSavePackage(linesOnly);
    EXPECT_EQ(r.updateflag, SaveUpdateFlag::Unchanged);
    EXPECT_TRUE(r.m_content.isEmpty());
    ASSERT_EQ(r.detailBlocks.size(), 1);
    EXPECT_EQ(r.detailBlocks[0].insertdata.size(), 1);

    // The partner picked again: the stored lines go into the change log as deleted.
    ChargeSaveInput repicked = storedBill(2, id);
    repicked.lines.deleteRow(0);
    EXPECT_TRUE(RebuildOffsetLines(repicked.lines, 1, 0, false, {}));
    r = *BuildChargeSavePackage(repicked);
    EXPECT_EQ(r.detailBlocks[0].deldata.size(), 2);
    // Bill 11, still open, comes back as a line of 0 until an amount is allocated to it.
    EXPECT_EQ(repicked.lines.rowCount(), 1);
    EXPECT_EQ(r.detailBlocks[0].insertdata.size(), 0);

    // A changed amount: t_amt with capitals and digit places; the offsets follow in the engine.
    ChargeSaveInput amount = storedBill(2, id);
    amount.header.amount = 200;
    EXPECT_EQ(AllocateOffsets(amount.lines, 200, {}), std::nullopt);
    amount.amounts = ValidateChargeBill(amount.header, amount.lines, false, 2);
    EXPECT_DOUBLE_EQ(amount.amounts.OffsetTotal, 180); // loaded lines count their own amount
    r = *BuildChargeSavePackage(amount);
    EXPECT_EQ(test::RequestColumns(r).mid(0, 3), QStringList({"t_amt", "cnamt", "f1"}));
    EXPECT_EQ(test::RequestColumns(r).size(), 16);
    save(amount);
    test::expectSale(saleAmounts(10), {100, 100, 0, 0, 0, 0, 0});
    test::expectSale(saleAmounts(11), {80, 80, 0, 0, 0, 0, 0});
    expectCharge(id, {200, 180, 20});
    test::expectTotals(totals(1), {0, 50, -50});
}

// The partner's open bills come as lines of 0; only those the amount reaches are stored, so a
// bill nothing settles stays free to delete, and a stored line set to 0 goes.
TEST_F(ChargeBillSaveTest, LinesThatSettleNothingAreNotStored) {
    const auto linesOf = [](int chargeId) {
        return db::Connection(PoolDataDef)
            .scalar("select group_concat(saleid) from (select saleid from ss_chargedetail "
                    "where chargeid=? order by saleid)",
                    {chargeId})
            .toString();
    };
    const int id = save(newBill(2, 60)); // 60 to bill 10, 0 to bill 11
    EXPECT_EQ(linesOf(id), "10");
    test::expectSale(saleAmounts(11), {80, 0, 80, 0, 0, 0, 0});

    ChargeSaveInput edited = storedBill(2, id);
    edited.header.amount = 0.01;
    edited.lines.setValue(0, "d_amt", 0.0);
    edited.amounts = ValidateChargeBill(edited.header, edited.lines, false, 2);
    save(edited);
    EXPECT_EQ(linesOf(id), "");
    test::expectSale(saleAmounts(10), {100, 0, 100, 0, 0, 0, 0});
}

/// A program of four amount decimals: the settings the windows compare at and the data file's,
/// which the engine's guards read.
class FourDecimalSaveTest : public ChargeBillSaveTest {
protected:
    void SetUp() override {
        ChargeBillSaveTest::SetUp();
        conn->execute("update xt_accountset set cfgvalues='4' where typeflag=0 and "
                      "cfgkey='point_amt'");
        clearBills();
    }
    void clearBills() {
        for (const char* table :
             {"ss_sale", "ss_charge", "ss_chargedetail", "ss_invoice", "ss_invoicedetail"})
            conn->execute(QString("delete from %1").arg(table));
    }
    static OffsetLineSettings settingsOf(int kind, int pointAmt) {
        OffsetLineSettings s;
        s.pointAmt = pointAmt;
        if (kind >= 4) {
            s.boundColumn = QStringLiteral("by_p_w_amt");
            s.pickKindBase = 2;
        }
        return s;
    }
    /// A new receipt (kind 2) or invoice issued (kind 4) of partner 1 over its open bills,
    /// `amount` allocated by 自动分配; the check as the window makes it.
    ChargeSaveInput allocated(int kind, double amount, int pointAmt) {
        const OffsetLineSettings settings = settingsOf(kind, pointAmt);
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(kind);
        in.lines = kind >= 4 ? ReadInvoiceLines(0) : ReadOffsetLines(0);
        RebuildOffsetLines(in.lines, 1, 0, false, settings);
        const std::optional<double> set = AllocateOffsets(in.lines, amount, settings);
        in.header = header(set.value_or(amount));
        in.header.billcode = QStringLiteral("SK-%1").arg(++codes_);
        in.amounts = ValidateChargeBill(in.header, in.lines, false, pointAmt);
        in.operatorName = QStringLiteral("管理员");
        return in;
    }
    /// Every stored document's prepaid part, exactly as the engine summed it.
    QString negativePrepayments() {
        return conn
            ->scalar("select group_concat(billcode) from (select billcode from ss_charge where "
                     "y_amt<0 union all select billcode from ss_invoice where y_amt<0)")
            .toString();
    }
    int codes_ = 0;
};

// A rest under half a cent at four decimals is a line like any other: stored, and the bill
// closed by it to exactly 0, through receipts and invoices alike.
TEST_F(FourDecimalSaveTest, ARestUnderHalfACentIsStoredAndClosesTheBill) {
    for (const int kind : {2, 4})
        for (const char* whole : {"1", "300000000000"})
            for (const char* rest : {"0.0001", "0.0003", "0.0015", "0.0049"}) {
                SCOPED_TRACE(QString("kind %1, %2 + %3").arg(kind).arg(whole, rest).toStdString());
                clearBills();
                const double amount = QString("%1%2").arg(whole, rest + 1).toDouble();
                sale(10, 0, 1, amount, true);
                save(allocated(kind, QByteArray(whole).toDouble(), 4));
                const ChargeSaveInput last = allocated(kind, QByteArray(rest).toDouble(), 4);
                ASSERT_EQ(last.amounts.refusal, QString());
                const int id = save(last);
                const char* lines = kind >= 4 ? "ss_invoicedetail" : "ss_chargedetail";
                const char* key = kind >= 4 ? "invoiceid" : "chargeid";
                EXPECT_EQ(conn->scalar(QString("select d_amt from %1 where %2=?").arg(lines, key),
                                       {id})
                              .toDouble(),
                          QByteArray(rest).toDouble());
                const test::SaleAmounts after = saleAmounts(10);
                EXPECT_EQ(kind >= 4 ? after.p_w_amt : after.j_w_amt, 0.0);
                EXPECT_EQ(kind >= 4 ? after.p_y_amt : after.j_y_amt, amount);
                EXPECT_EQ(negativePrepayments(), QString());
            }
}

// 自动分配 of a receipt over a small bill of four decimals and a large one: the lines never
// total more than the receipt at any size, so the save is never refused by its own check and
// no prepayment is left below 0; an amount of 0 takes every bill and covers the lines.
TEST_F(FourDecimalSaveTest, AllocationAtEverySizeIsSavedWithoutAPrepaymentBelow0) {
    for (const int pointAmt : {2, 4})
        for (const double size : {1e2, 1e5, 1e8, 1e11, 6e11, 1e12, 5e12, 1e13}) {
            SCOPED_TRACE(QString("%1 decimals, %2").arg(pointAmt).arg(size, 0, 'g', 3).toStdString());
            clearBills();
            sale(10, 0, 1, pointAmt == 4 ? 1.0004 : 1.07);
            sale(11, 0, 1, size);
            for (const double amount : {size, size / 3, 0.0}) {
                const ChargeSaveInput in = allocated(2, amount, pointAmt);
                ASSERT_EQ(in.amounts.refusal, QString()) << amount;
                save(in);
                EXPECT_EQ(negativePrepayments(), QString()) << amount;
                EXPECT_EQ(conn->scalar("select count(*) from ss_sale where j_w_amt<0").toInt(), 0);
                conn->execute("delete from ss_charge");
                conn->execute("delete from ss_chargedetail");
                conn->execute("update ss_sale set j_y_amt=0,j_w_amt=t_amt");
            }
        }
}

} // namespace
} // namespace arap
