// Invoices issued and received as offset bills: their profiles, the partner pick that offers only
// taxed bills with an uninvoiced amount, the line rule and allocation on that amount, the save
// check and question, the save request of new, edited and unchanged invoices, what a save leaves
// on the cited bills and the partner, and the clipboard text.
#include "bills/OffsetBillModel.h"
#include "data/AmountText.h"
#include "data/SessionState.h"
#include "tests/bills/OffsetLinesSupport.h"
#include "tests/data/LedgerFixture.h"

namespace arap {
namespace {

const OffsetLineSettings InvoiceLines{QStringLiteral("by_p_w_amt"), QString(), 2};

// Values that differ between issued (4) and received (5) invoices stand in the table; those
// compared with literals at the end of the loop must be the same for both. Both kinds share one
// pair of tables, so billType, 0 or 1, is what tells their rows apart.
TEST(InvoiceProfile, ValuesOfBothKinds) {
    struct Case {
        int kind;
        const char *title, *allocate, *clipboard, *master, *detail, *remainder, *rightNew,
            *rightEdit, *module, *filter;
        int headerRemark, lineRemark, rule, refer, billType;
    } cases[] = {
        {4, "开票单", "自动分配本次开票金额", "导出开票单信息到粘贴板", "开票查询主项",
         "开票查询明细1", "预开金额：", "0101603", "0101604", "开票登记", "khflag=1", 4, 5, 8, 6,
         0},
        {5, "收票单", "自动分配本次收票金额", "导出收票单信息到粘贴板", "收票查询主项",
         "收票查询明细1", "预收金额：", "0102203", "0102204", "收票登记", "csflag=1", 10, 11, 9, 7,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const BillKindProfile& p = BillKindProfileOf(c.kind);
        EXPECT_EQ(p.billKind, c.kind);
        EXPECT_EQ(p.billType, c.billType);
        EXPECT_EQ(p.title, QString::fromUtf8(c.title));
        EXPECT_EQ(p.allocateCaption, QString::fromUtf8(c.allocate));
        EXPECT_EQ(p.clipboardCommand, QString::fromUtf8(c.clipboard));
        EXPECT_EQ(p.masterGridName, QString::fromUtf8(c.master));
        EXPECT_EQ(p.detailGridName, QString::fromUtf8(c.detail));
        EXPECT_EQ(p.remainderCaption, QString::fromUtf8(c.remainder));
        EXPECT_EQ(p.rightNew, QLatin1String(c.rightNew));
        EXPECT_EQ(p.rightEdit, QLatin1String(c.rightEdit));
        EXPECT_EQ(p.rightModule, QString::fromUtf8(c.module));
        EXPECT_EQ(p.partnerFilter, QLatin1String(c.filter));
        EXPECT_EQ(p.headerRemarkType, c.headerRemark);
        EXPECT_EQ(p.lineRemarkType, c.lineRemark);
        EXPECT_EQ(p.numberingRule, c.rule);
        EXPECT_EQ(p.referBillType, c.refer);
        EXPECT_EQ(p.masterTable, QStringLiteral("ss_invoice"));
        EXPECT_EQ(p.detailTable, QStringLiteral("ss_invoicedetail"));
        EXPECT_EQ(p.billflag, SaveBillKind::Invoice);
        EXPECT_EQ(p.amountCaption, QStringLiteral("发票金额："));
        EXPECT_TRUE(p.rightPrint.isEmpty()) << "invoices print nothing";
    }
}

/// Offset lines of an invoice with the columns the computations and the text read.
MemTable invoiceLines() {
    // The two added columns are read only for the clipboard text, which prints the cited bill's
    // number and date on each line.
    MemTable lines = test::OffsetLineTable(QStringLiteral("by_p_w_amt"));
    lines.addField(QStringLiteral("by_billcode"), MemTable::FieldType::Text);
    lines.addField(QStringLiteral("by_actdate"), MemTable::FieldType::Text);
    return lines;
}

// Returns the index of the new row, so a caller can fill in further columns. The open amount is
// the bound for d_amt, but the amount passed here is stored as given until a rule or an allocation
// runs.
int addInvoiceLine(MemTable& lines, double open, const QVariant& amount = 0.0) {
    return test::AddOffsetLine(lines, QStringLiteral("by_p_w_amt"), open, amount);
}

TEST(InvoiceLines, RuleAndAmountFollowTheUninvoicedAmount) {
    MemTable lines = invoiceLines();
    addInvoiceLine(lines, 100);
    struct Case {
        QVariant typed;
        double line;
        int point;
        double amount;
    } cases[] = {{500.0, 100, 2, 100},  {-3.0, 100, 2, 100},
                 {QVariant(), 0, 2, 0}, {40.005, 40.005, 2, 40.01},
                 {40.6, 40.6, 0, 41},   {12.34567, 12.34567, -1, 12.34567}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toString().toStdString());
        // The row keeps its value from case to case, so the -3 case starts at 100 and ends at 100.
        // Without the added 1 the total would look unchanged there and no amount would come back.
        const double before = OffsetLinesTotal(lines) + 1; // any change of the total
        lines.setValue(0, "d_amt", c.typed);
        // The rule works on the value already in the row, so it runs after setValue and before the
        // total is read.
        ApplyOffsetLineRule(lines, 0, InvoiceLines);
        EXPECT_DOUBLE_EQ(lines.number(0, "d_amt"), c.line);
        EXPECT_EQ(AmountFollowingLines(before, lines, c.point), std::optional<double>(c.amount));
    }
    // A post that leaves the total alone keeps a typed amount.
    EXPECT_EQ(AmountFollowingLines(OffsetLinesTotal(lines), lines, 2), std::nullopt);
}

// The amount is used up line by line: 300 over 100, 250 and 50 gives 100, 200 and 0. An amount of
// 0 means take everything, so all lines fill up and their sum, 400, is returned as the new amount;
// with nothing open there is no new amount. Whatever exceeds the open bills, as 500 against 400,
// stays off the lines. A negative amount fills the first line and leaves the next at 0.
TEST(InvoiceLines, Allocation) {
    struct Case {
        double amount;
        std::vector<double> open, want;
        std::optional<double> newAmount;
    } cases[] = {
        {0, {100, 250, 50}, {100, 250, 50}, 400},
        {0, {0, 0, 0}, {0, 0, 0}, std::nullopt},
        {300, {100, 250, 50}, {100, 200, 0}, std::nullopt},
        {100, {100, 250}, {100, 0}, std::nullopt},
        {500, {100, 250, 50}, {100, 250, 50}, std::nullopt},
        {-10, {30, 20}, {30, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        MemTable lines = invoiceLines();
        // Each line starts with 7 already entered, so the zeros expected above show that an
        // allocation overwrites earlier entries, including those on lines it does not reach.
        for (double open : c.open)
            addInvoiceLine(lines, open, 7.0);
        EXPECT_EQ(AllocateOffsets(lines, c.amount, InvoiceLines), c.newAmount);
        for (int r = 0; r < lines.rowCount(); ++r)
            EXPECT_DOUBLE_EQ(lines.number(r, "d_amt"), c.want[r]) << r;
    }
}

// An empty name goes with company id 0 and any other name with id 1, the partner most of the
// seeded bills belong to. The amount caption matters because the refusals and the question are
// worded with it.
ChargeHeader invoiceHeader(const QString& partner, double amount) {
    ChargeHeader h;
    h.company_name = partner;
    h.companyid = partner.isEmpty() ? 0 : 1;
    h.amount = amount;
    h.accountCaption.clear(); // an invoice has no settlement account
    h.amountCaption = QStringLiteral("发票金额：");
    return h;
}

// The first refusal that applies wins: the first case has no partner and a negative amount, yet
// only the partner is named. Allowing negatives by amtminus does not let -10 through, as it is
// still below the offset total of 0. Lines of 60 and 40.01 exceed 100 by a cent and are refused. A
// remainder of 40 is shown under the caption of the kind; when the lines use up the whole 100 that
// part of the question is dropped.
TEST(InvoiceCheck, RefusalsInOrderAndTheQuestion) {
    struct Case {
        QString partner;
        double amount;
        std::vector<double> lines;
        bool amtminus;
        int kind;
        const char* refusal;
        const char* question;
    } cases[] = {
        {"", -5, {}, false, 4, "往来单位不能为空，请重新选择！", ""},
        {"甲", -10, {}, false, 4, "发票金额不能为负数！", ""},
        {"甲", -10, {}, true, 4, "发票金额不能小于核销金额！", ""},
        {"甲", 100, {60, 40.01}, false, 4, "发票金额不能小于核销金额！", ""},
        {"甲",
         100,
         {60},
         false,
         4,
         "",
         "往来单位：甲\r\n\r\n发票金额：100\r\n\r\n核销金额：60\r\n\r\n预开金额：40\r\n\r\n\r\n"
         "是否继续保存？\r\n"},
        {"甲",
         100,
         {60},
         false,
         5,
         "",
         "往来单位：甲\r\n\r\n发票金额：100\r\n\r\n核销金额：60\r\n\r\n预收金额：40\r\n\r\n\r\n"
         "是否继续保存？\r\n"},
        {"甲",
         100,
         {60, 40},
         false,
         4,
         "",
         "往来单位：甲\r\n\r\n发票金额：100\r\n\r\n核销金额：100\r\n\r\n\r\n是否继续保存？\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        MemTable lines = invoiceLines();
        // With 1000 open on each line no bill is overdrawn, so the outcome depends on the header
        // and the sum of the lines.
        for (double a : c.lines)
            addInvoiceLine(lines, 1000, a);
        const ChargeHeader h = invoiceHeader(c.partner, c.amount);
        const ChargeCheck check = ValidateChargeBill(h, lines, c.amtminus, 2);
        EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal));
        // A refused bill has no question to ask, so the empty question of those cases is never
        // compared.
        if (check.passed()) {
            EXPECT_EQ(ChargeConfirmationText(h, check, BillKindProfileOf(c.kind).remainderCaption),
                      QString::fromUtf8(c.question));
        }
    }
}

// Line amounts are printed with two decimals, 12.5 as ￥12.50, while the invoice amount is printed
// without padding, ￥1234.5 or ￥1000. The expected text is joined with CRLF, so none follows the
// last row of dashes.
TEST(InvoiceText, HeaderFieldsBySide) {
    MemTable lines = invoiceLines();
    const int r = addInvoiceLine(lines, 100, 12.5);
    lines.setValue(r, "by_billcode", "YS1");
    lines.setValue(r, "by_actdate", "2026-01-05");
    InvoiceTextInput in{.billType = 0,
                        .partner = QStringLiteral("甲公司"),
                        .invoiceDate = QDate(2026, 2, 3),
                        .invoiceKind = QStringLiteral("增值税专用发票"),
                        .invoiceNo = QStringLiteral("No.0001"),
                        .companyName = QStringLiteral("本公司"),
                        .amount = 1234.5,
                        .remark = QStringLiteral("备")};
    const QString dash(50, '-'), star(50, '*');
    const QStringList expected{dash,
                               star,
                               "【往来单位】：甲公司",
                               star,
                               "【发票日期】:2026-02-03",
                               star,
                               "【发票类别】:增值税专用发票",
                               star,
                               "【发票号码】:No.0001",
                               star,
                               "【开票单位】:本公司",
                               star,
                               "【抵扣明细】：",
                               "{",
                               "      #1、YS1 2026-01-05 ￥12.50;",
                               "}",
                               star,
                               "",
                               "【发票金额】：￥1234.5",
                               "",
                               star,
                               "",
                               "【备注】：备",
                               "",
                               star,
                               dash};
    EXPECT_EQ(BuildInvoiceText(in, lines), expected.join("\r\n"));
    // The received side changes the caption before the own company's name. With no lines the
    // braces of the offset section still appear, with nothing between them.
    in.billType = 1;
    in.amount = 1000;
    const QString received = BuildInvoiceText(in, invoiceLines());
    EXPECT_TRUE(received.contains("【收票单位】:本公司\r\n"));
    EXPECT_TRUE(received.contains("【发票金额】：￥1000\r\n"));
    EXPECT_TRUE(received.contains("【抵扣明细】：\r\n{\r\n}\r\n"));
}

// Inputs are put together here as a frame would hold them: newInvoice picks and allocates open
// bills, storedInvoice reads a saved invoice back, and save sends either one to the database and
// returns the invoice id. After the setup partner 1 has bills 10 (100) and 16 (30) open for
// issuing and bill 13 (50) for receiving.
class InvoiceSaveTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorId = 1;
        partner(1);
        partner(2);
        sale(10, 0, 1, 100, true);
        sale(11, 0, 1, 80, true);
        sale(12, 0, 1, 60);                                               // untaxed: never invoiced
        sale(13, 1, 1, 50, true);                                         // payable side
        sale(14, 0, 1, 70, true, 2);                                      // void
        sale(15, 0, 2, 40, true);                                         // another partner
        exec("update ss_sale set p_y_amt=80, p_w_amt=0 where saleid=11"); // wholly invoiced
        sale(16, 0, 1, 30, true);
    }
    void exec(const char* sql) { conn->execute(QString::fromUtf8(sql)); }

    // The order matters: the lines are rebuilt for partner 1, then allocated, and the check comes
    // last because its amounts are computed from the finished header and lines.
    ChargeSaveInput newInvoice(int kind, double amount) {
        ChargeSaveInput in;
        // The input holds only a pointer to the profile and does not own it.
        in.profile = &BillKindProfileOf(kind);
        // Id 0 stands for an invoice not yet stored; the table it returns supplies the columns
        // that the rebuild fills.
        in.lines = ReadInvoiceLines(0);
        RebuildOffsetLines(in.lines, 1, in.profile->billType, false, InvoiceLines);
        AllocateOffsets(in.lines, amount, InvoiceLines);
        in.header = invoiceHeader(QStringLiteral("单位1"), amount);
        in.header.billdate = QDate(2026, 3, 5);
        in.header.actdate = QDate(2026, 3, 6);
        in.header.fplb_name = QStringLiteral("普通发票");
        in.header.fplb_no = QStringLiteral("F-1");
        in.header.billcode = QStringLiteral("KP-0001");
        in.amounts = ValidateChargeBill(in.header, in.lines, false, 2);
        in.operatorName = QStringLiteral("管理员");
        return in;
    }
    // Copies the stored row into the header so that, untouched, the two compare as equal. The
    // remark is not copied, so this holds for invoices saved without one, as those of newInvoice
    // are.
    ChargeSaveInput storedInvoice(int kind, int id) {
        ChargeSaveInput in;
        in.profile = &BillKindProfileOf(kind);
        in.editMode = 1;
        in.billId = id;
        in.stored = ReadStoredInvoice(id);
        in.lines = ReadInvoiceLines(id);
        const MemTable& s = in.stored;
        ChargeHeader& h = in.header;
        // This replaces the whole header, so the fields below must be set after it; the id it
        // assumes then gives way to the stored one.
        h = invoiceHeader(s.text(0, "company_name"), s.number(0, "t_amt"));
        h.companyid = int(s.integer(0, "companyid"));
        // The first ten characters are the yyyy-MM-dd part, which leaves out any time stored
        // behind it.
        h.billdate = QDate::fromString(s.text(0, "billdate").left(10), Qt::ISODate);
        h.actdate = QDate::fromString(s.text(0, "actdate").left(10), Qt::ISODate);
        h.billcode = s.text(0, "billcode");
        h.fplb_name = s.text(0, "fplb_name");
        h.fplb_no = s.text(0, "fplb_no");
        in.amounts = ValidateChargeBill(h, in.lines, false, 2);
        return in;
    }
    int save(const ChargeSaveInput& in) {
        SaveRecordOptions options;
        options.OperatorName = QStringLiteral("管理员");
        const SaveResult result = SaveChargeBill(in, options);
        // A failed save is recorded here but does not stop the test, so a caller that needs the id
        // checks it for itself.
        EXPECT_EQ(result.msg, QString());
        return result.m_pkid;
    }
};

// The result tells whether the partner has any open bill, not whether lines were added: picking by
// hand gives true with an empty table, because the lines are then left for the user to choose.
TEST_F(InvoiceSaveTest, PartnerPickOffersTaxedBillsWithAnUninvoicedAmount) {
    struct Case {
        int billType;
        bool byHand;
        std::vector<qint64> saleids;
        bool any;
    } cases[] = {{0, false, {10, 16}, true}, {1, false, {13}, true}, {0, true, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billType * 10 + c.byHand);
        MemTable lines = ReadInvoiceLines(0);
        // A leftover row is put in first; the row counts below hold only if the rebuild clears the
        // old lines.
        lines.appendRow();
        EXPECT_EQ(RebuildOffsetLines(lines, 1, c.billType, c.byHand, InvoiceLines), c.any);
        ASSERT_EQ(lines.rowCount(), int(c.saleids.size()));
        for (int r = 0; r < lines.rowCount(); ++r) {
            EXPECT_EQ(lines.integer(r, "saleid"), c.saleids[r]);
            // Offered lines start at 0 and get their amounts from a later allocation or entry.
            EXPECT_DOUBLE_EQ(lines.number(r, "d_amt"), 0);
            EXPECT_GT(lines.number(r, "by_p_w_amt"), 0);
        }
    }
    // Bill 15 is the only bill of partner 2, so untaxing it leaves that partner with nothing to
    // invoice, and even picking by hand reports false.
    exec("update ss_sale set btax=0 where saleid=15");
    MemTable lines = ReadInvoiceLines(0);
    EXPECT_FALSE(RebuildOffsetLines(lines, 2, 0, true, InvoiceLines)) << "untaxed: none open";
}

// Each request is examined before the same input is saved. An invoice moves amounts from
// uninvoiced to invoiced on the cited bills, but the partner's totals must come out as they were,
// since it changes no debt.
TEST_F(InvoiceSaveTest, NewInvoiceInvoicesTheCitedBillsAndLeavesThePartner) {
    const test::PartnerTotals before = totals(1);
    struct Case {
        int kind;
        double amount;
        int rule;
    } cases[] = {{4, 150, 8}, {5, 20, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ChargeSaveInput in = newInvoice(c.kind, c.amount);
        // The package is optional and empty when there is nothing to send; a new invoice must have
        // one, so it is dereferenced directly.
        const SaveRequest r = *BuildChargeSavePackage(in);
        EXPECT_EQ(r.m_tbname, QStringLiteral("ss_invoice"));
        EXPECT_EQ(r.m_pkname, QStringLiteral("invoiceid"));
        // The numbering rule of the profile travels in m_billid: 8 for issued and 9 for received
        // invoices.
        EXPECT_EQ(r.m_billid, c.rule);
        EXPECT_EQ(r.updateflag, SaveUpdateFlag::Insert);
        const QStringList cols = test::RequestColumns(r);
        EXPECT_EQ(cols.mid(0, 10),
                  QStringList({"billsource", "billdate", "op_name", "billtype", "company_name",
                               "companyid", "actdate", "fplb_name", "fplb_no", "t_amt"}));
        EXPECT_FALSE(cols.contains("jszh_name"));
        EXPECT_EQ(cols.last(), QStringLiteral("qy1"));
        save(in);
    }
    // Issued 150 against bills 10 (100) and 16 (30): 130 set off, 20 invoiced in advance.
    test::expectSale(saleAmounts(10), {100, 0, 100, 100, 100, 0, 0});
    test::expectSale(saleAmounts(16), {30, 0, 30, 30, 30, 0, 0});
    // The received invoice of 20 is set against the 50 of bill 13, leaving 30 uninvoiced.
    test::expectSale(saleAmounts(13), {50, 0, 50, 50, 20, 30, 0});
    // Two rows come from the issued invoice, for bills 10 and 16, and one from the received
    // invoice.
    EXPECT_EQ(conn->scalar("select count(*) from ss_invoicedetail").toInt(), 3);
    EXPECT_EQ(conn->scalar("select y_amt from ss_invoice where billtype=0").toDouble(), 20);
    test::expectTotals(totals(1), before);
}

// One invoice of 100 is saved, then read back afresh for each kind of edit. The remark and line
// edits only build their requests, so the amount edit still starts from the invoice as first
// saved.
TEST_F(InvoiceSaveTest, EditedAndUnchangedInvoices) {
    const test::PartnerTotals before = totals(1);
    // All 100 go to bill 10, the first in line, which leaves nothing for bill 16.
    const int id = save(newInvoice(4, 100));
    ASSERT_GT(id, 0);
    // Unchanged: nothing to send.
    EXPECT_FALSE(BuildChargeSavePackage(storedInvoice(4, id)).has_value());

    ChargeSaveInput remark = storedInvoice(4, id);
    // An update carries just the columns that differ from the stored row, here the remark alone.
    remark.header.m_remark = QStringLiteral("it's noted");
    const SaveRequest r1 = *BuildChargeSavePackage(remark);
    EXPECT_EQ(r1.updateflag, SaveUpdateFlag::Update);
    EXPECT_EQ(test::RequestColumns(r1), QStringList{"m_remark"});

    // Edited lines still produce a package, but the header is the same, so it is flagged Unchanged
    // and lists no columns.
    ChargeSaveInput linesOnly = storedInvoice(4, id);
    // Bill 10 is wholly invoiced by this invoice: its own stored 100 stays its bound.
    linesOnly.lines.setValue(0, "d_amt", 50.0);
    ApplyOffsetLineRule(linesOnly.lines, 0, InvoiceLines);
    EXPECT_DOUBLE_EQ(linesOnly.lines.number(0, "d_amt"), 50);
    linesOnly.lines.setValue(0, "d_remark", QStringLiteral("x"));
    linesOnly.amounts = ValidateChargeBill(linesOnly.header, linesOnly.lines, false, 2);
    // The parts set against bills and left over follow from the stored lines in the engine.
    const SaveRequest r2 = *BuildChargeSavePackage(linesOnly);
    EXPECT_EQ(r2.updateflag, SaveUpdateFlag::Unchanged);
    EXPECT_EQ(test::RequestColumns(r2), QStringList());

    ChargeSaveInput amount = storedInvoice(4, id);
    // Bill 16 got 0 of the first 100, so the invoice stored no line of it: it is picked again.
    ASSERT_EQ(amount.lines.rowCount(), 1);
    // A fresh pick for the same partner supplies bill 16 as an open line, with the values its row
    // needs.
    MemTable open = ReadInvoiceLines(0);
    RebuildOffsetLines(open, 1, amount.profile->billType, false, InvoiceLines);
    int bill16 = -1;
    for (int r = 0; r < open.rowCount(); ++r)
        if (open.integer(r, "saleid") == 16)
            bill16 = r;
    ASSERT_GE(bill16, 0);
    // The values are matched by field name and laid out in the order of the stored table, because
    // appendRow takes them by position and the two tables need not have the same columns. A field
    // the fresh table lacks is left null.
    QVector<QVariant> picked;
    for (const MemTable::Field& f : amount.lines.fields())
        picked << (open.fieldIndex(f.name) >= 0 ? open.value(bill16, f.name) : QVariant());
    amount.lines.appendRow(picked);
    // 100 on bill 10 and 30 on bill 16 make exactly 130, so nothing is left over as invoiced in
    // advance.
    amount.header.amount = 130;
    amount.lines.setValue(1, "d_amt", 30.0); // bill 16 still has 30 uninvoiced
    ApplyOffsetLineRule(amount.lines, 1, InvoiceLines);
    // The check has to be repeated after the amount and lines change, as the input still holds the
    // amounts worked out for 100.
    amount.amounts = ValidateChargeBill(amount.header, amount.lines, false, 2);
    const SaveRequest r3 = *BuildChargeSavePackage(amount);
    EXPECT_EQ(r3.updateflag, SaveUpdateFlag::Update);
    const QStringList cols = test::RequestColumns(r3);
    EXPECT_EQ(cols.mid(0, 2), QStringList({"t_amt", "cnamt"}));
    EXPECT_TRUE(cols.contains("qy1"));
    // Saving again must replace the first effect and not add to it: bill 10 stays at 100 invoiced,
    // and bill 16 goes from 0 to 30.
    save(amount);
    test::expectSale(saleAmounts(10), {100, 0, 100, 100, 100, 0, 0});
    test::expectSale(saleAmounts(16), {30, 0, 30, 30, 30, 0, 0});
    test::expectTotals(totals(1), before);
}

} // namespace
} // namespace arap
