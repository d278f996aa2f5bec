// The line calculation, the header amount, the save check and the bill text of the bill frame's
// model: pure computations over in-memory lines.
#include "bills/BillFrameModel.h"
#include "data/AmountText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace arap {
namespace {

/// Lines with the columns the calculation, the check and the text read.
MemTable EmptyLines() {
    // No row is added here, so a test appends its own, and a column it leaves unset stays empty.
    // Several cases rely on an empty cell counting as 0.
    MemTable t;
    QVector<MemTable::Field> fields{{"saledetailid", MemTable::FieldType::Integer},
                                    {"goodsid", MemTable::FieldType::Integer}};
    for (const char* f : {"name", "goodsmodal", "unit_name"})
        fields.push_back({f, MemTable::FieldType::Text});
    for (const char* f : {"qty", "lossrate", "lossqty", "price", "disc", "newprice", "discamt",
                          "lossamt", "abqty", "abamt", "amt", "oldamt"})
        fields.push_back({f, MemTable::FieldType::Float});
    // The digit columns are text because an unused place holds an empty string and one column can
    // hold the currency sign.
    for (const QString& f : AmountDigitColumns)
        fields.push_back({f, MemTable::FieldType::Text});
    t.setFields(fields);
    return t;
}

// What is entered on one line and what CalcSaleLine must make of it. The inputs are QVariant so
// that a case can leave a cell empty, which differs from entering 0.
struct LineCase {
    const char* name;
    QVariant qty, price, disc, lossrate, abqty;
    // Cases fill these by position. The rounded quantity and price come last, although the other
    // results are worked out from them.
    double lossqty, newprice, discamt, lossamt, abamt, amt, oldamt, roundedQty, roundedPrice;
};

class LineCalculation : public ::testing::TestWithParam<LineCase> {};

// The case rounded_inputs shows the chain: 3.456 becomes 3.46 and 9.87654 becomes 9.8765; the loss
// is 3.46 * 0.1, so 0.35; the new price is 9.8765 * 0.95, so 9.3827; the loss amount is 0.35 *
// 9.3827, so 3.28. The undiscounted amount is 3.46 * 9.8765, so 34.17. Unrounded inputs would give
// 34.13, which is how the case tells early rounding from rounding at the end.
TEST_P(LineCalculation, RoundsEachStepBeforeTheNext) {
    const LineCase& c = GetParam();
    MemTable lines = EmptyLines();
    const int row = lines.appendRow();
    lines.setValue(row, "qty", c.qty);
    lines.setValue(row, "price", c.price);
    lines.setValue(row, "disc", c.disc);
    lines.setValue(row, "lossrate", c.lossrate);
    lines.setValue(row, "abqty", c.abqty);
    // Two places for quantities, four for prices, two for amounts. The last member is the sign for
    // the digit columns, left empty here.
    const LineDecimals d{2, 4, 2, QString()};
    CalcSaleLine(lines, row, d);
    for (int pass = 0; pass < 2; ++pass) { // a second post of the same line changes nothing
        EXPECT_DOUBLE_EQ(lines.number(row, "qty"), c.roundedQty) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "price"), c.roundedPrice) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "lossqty"), c.lossqty) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "newprice"), c.newprice) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "discamt"), c.discamt) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "lossamt"), c.lossamt) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "abamt"), c.abamt) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "amt"), c.amt) << c.name;
        EXPECT_DOUBLE_EQ(lines.number(row, "oldamt"), c.oldamt) << c.name;
        // Inputs other than quantity and price keep what was entered.
        EXPECT_EQ(lines.value(row, "disc"), c.disc) << c.name;
        EXPECT_EQ(lines.value(row, "lossrate"), c.lossrate) << c.name;
        // Calculates again from the cells as they now stand, so the second pass checks a result
        // whose inputs were already rounded.
        CalcSaleLine(lines, row, d);
    }
}

// In the first case 10 * 11.25 less the loss of 2.25 gives 110.25; the abnormal amount of 11.25 is
// calculated but not taken off. The discount is a factor, so an empty one counts as 0 and not as
// "no discount": the new price is 0 and the whole 20 becomes discount. A negative quantity carries
// its sign into both amounts.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineCalculation,
    ::testing::Values(LineCase{"discount_loss_abnormal", 10.0, 12.5, 0.9, 0.02, 1.0, 0.2, 11.25,
                               12.5, 2.25, 11.25, 110.25, 125, 10, 12.5},
                      LineCase{"rounded_inputs", 3.456, 9.87654, 0.95, 0.1, 0.0, 0.35, 9.3827, 1.71,
                               3.28, 0, 29.18, 34.17, 3.46, 9.8765},
                      LineCase{"empty_discount_is_zero", 2.0, 10.0, QVariant(), 0.0, 0.0, 0, 0, 20,
                               0, 0, 0, 20, 2, 10},
                      LineCase{"negative_quantity", -3.0, 10.0, 1.0, 0.0, 0.0, 0, 10, 0, 0, 0, -30,
                               -30, -3, 10},
                      LineCase{"empty_abnormal_quantity", 1.0, 5.0, 1.0, QVariant(), QVariant(), 0,
                               5, 0, 0, 0, 5, 5, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineCalculation, WritesTheDigitPlacesOfTheLineAmount) {
    MemTable lines = EmptyLines();
    const int row = lines.appendRow();
    lines.setValue(row, "qty", 10.0);
    lines.setValue(row, "price", 12.5);
    lines.setValue(row, "disc", 0.9);
    lines.setValue(row, "lossrate", 0.02);
    lines.setValue(row, "abqty", 1.0);
    CalcSaleLine(lines, row, {2, 4, 2, QString()});
    // The amount is 110.25 and the columns run from the smallest place up: 5 hundredths, 2 tenths,
    // 0 units, 1 ten, 1 hundred. Places above the leading digit are empty, not 0. The loop is
    // bounded by AmountDigitColumns, so this list needs an entry for each of its columns.
    const QStringList expected{"5", "2", "0", "1", "1", "", "", "", "", "", "", "", "", ""};
    for (int p = 0; p < AmountDigitColumns.size(); ++p)
        EXPECT_EQ(lines.text(row, AmountDigitColumns[p]), expected[p]) << p;
    // The same row is calculated again, now with a sign, so q1 must be rewritten and not keep what
    // the first calculation left.
    CalcSaleLine(lines, row, {2, 4, 2, QStringLiteral("￥")});
    EXPECT_EQ(lines.text(row, "q1"), QStringLiteral("￥"));
}

// A line's number reads as its text did: a number as itself, a text as the number it writes,
// anything else as 0; for doubles of every kind of bit pattern.
TEST(LineCalculation, ALinesNumberIsWhatItsTextReads) {
    const auto readText = [](const MemTable& t, int row) {
        return t.value(row, QStringLiteral("amt")).toString().toDouble();
    };
    MemTable lines;
    // One column has to hold doubles, integers, texts and a bool side by side, so it is not
    // declared as a number or a text.
    lines.addField(QStringLiteral("amt"), MemTable::FieldType::Unknown);
    // A fixed seed draws the same values on each run, so a failing row can be reproduced.
    std::mt19937_64 draw(87);
    // Edge values come first: both zeros, the non-finite values and the smallest denormal.
    // 9007199254740993 is 2^53 + 1 and has no exact double, so the number and the text must round
    // it alike.
    QVector<QVariant> values{QVariant(),
                             QVariant(0.0),
                             QVariant(-0.0),
                             QVariant(std::numeric_limits<double>::quiet_NaN()),
                             QVariant(std::numeric_limits<double>::infinity()),
                             QVariant(-std::numeric_limits<double>::infinity()),
                             QVariant(std::numeric_limits<double>::denorm_min()),
                             QVariant(qlonglong(9007199254740993)),
                             QVariant(int(-42)),
                             QVariant(QStringLiteral("12.50")),
                             QVariant(QStringLiteral("abc")),
                             QVariant(true)};
    for (int i = 0; i < 5000; ++i) {
        // Raw bit patterns spread over the whole exponent range, far beyond ordinary amounts.
        values << QVariant(std::bit_cast<double>(draw()));
        // Two-decimal values from 0 to 999999.99, negative for odd i.
        values << QVariant(double(draw() % 100000000) / 100 * (i % 2 ? -1 : 1));
        // Integers from the full 64-bit range, where most have more digits than a double can hold.
        values << QVariant(qlonglong(draw()));
    }
    for (const QVariant& value : values)
        lines.appendRow({value});
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double number = BillLineNumber(lines, row, QStringLiteral("amt"));
        const double text = readText(lines, row);
        // Comparing bits tells -0.0 from 0.0, which == would call equal. NaN needs the second
        // branch because its text does not keep its payload bits.
        ASSERT_TRUE(std::bit_cast<quint64>(number) == std::bit_cast<quint64>(text) ||
                    (std::isnan(number) && std::isnan(text)))
            << lines.value(row, 0).toString().toStdString();
    }
}

TEST(HeaderAmount, FollowsPostsAndDeletes) {
    MemTable lines = EmptyLines();
    EXPECT_EQ(SumLineAmounts(lines, 2), 0);
    // These add up to 10.305, which two places turn into 10.31.
    const double amounts[] = {0.1, 0.2, 10.005};
    for (double a : amounts)
        lines.setValue(lines.appendRow(), "amt", a);
    EXPECT_DOUBLE_EQ(SumLineAmounts(lines, 2), 10.31);
    lines.setValue(lines.appendRow(), "amt", QVariant()); // an empty amount counts as 0
    EXPECT_DOUBLE_EQ(SumLineAmounts(lines, 2), 10.31);
    // Rows count from 0, so this removes 10.005 and leaves 0.1, 0.2 and the empty amount.
    lines.deleteRow(2);
    EXPECT_DOUBLE_EQ(SumLineAmounts(lines, 2), 0.3);
    while (lines.rowCount() > 0)
        lines.deleteRow(0);
    EXPECT_EQ(SumLineAmounts(lines, 2), 0);
}

// A header that passes ValidateSaleBill without lines, so a case changes only what it wants to
// test. The captions keep their defaults, and the expected texts naming 往来单位 and 应收金额 rest on
// those.
BillHeader ValidHeader() {
    BillHeader h;
    h.tax = TaxChoice::Taxed;
    h.company_name = QStringLiteral("甲商行");
    h.companyid = 7;
    h.amount = 25;
    return h;
}

// The change is made to a valid header and an empty table. With amtminus set a negative amount is
// allowed, and an empty refusal means that the bill passes.
struct CheckCase {
    const char* name;
    std::function<void(BillHeader&, MemTable&)> change;
    bool amtminus;
    const char* refusal;
    /// The header box the refusal names.
    RefusedBox box = RefusedBox::None;
};

class SaveCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SaveCheck, RefusesInItsOrder) {
    const CheckCase& c = GetParam();
    BillHeader h = ValidHeader();
    MemTable lines = EmptyLines();
    c.change(h, lines);
    const BillCheck check = ValidateSaleBill(h, lines, c.amtminus);
    EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal));
    EXPECT_EQ(check.box, c.box);
}

// An empty goodsid makes a line without a product. The other cells stay empty, as the product
// check does not need them.
void AddLine(MemTable& lines, const QVariant& goodsid) {
    const int r = lines.appendRow();
    lines.setValue(r, "goodsid", goodsid);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SaveCheck,
    ::testing::Values(
        CheckCase{"tax_before_partner",
                  [](BillHeader& h, MemTable&) {
                      // Tax choice and partner are both missing, yet only the tax refusal may come
                      // back; this pins the order of the two checks.
                      h.tax = TaxChoice::None;
                      h.company_name.clear();
                  },
                  false, "请选择是否含税！", RefusedBox::TaxChoice},
        CheckCase{"partner_named_by_its_label",
                  [](BillHeader& h, MemTable&) { h.company_name.clear(); }, false,
                  "往来单位不能为空，请重新选择！", RefusedBox::Partner},
        CheckCase{"line_without_product",
                  [](BillHeader&, MemTable& l) {
                      AddLine(l, 3);
                      // This row has index 1 and is reported as (2), since the message counts from
                      // 1. The first line has a product, so the check must look past it. No header
                      // box is named, because the fault is in the lines.
                      AddLine(l, QVariant());
                      AddLine(l, 4);
                  },
                  false, "产品明细：第(2)行为空，请删除！"},
        CheckCase{"partner_label_renamed_or_empty",
                  [](BillHeader& h, MemTable&) {
                      h.company_name.clear();
                      // The refusal begins with the partner's caption, so an empty caption leaves
                      // just the rest of the sentence.
                      h.partnerCaption.clear();
                  },
                  false, "不能为空，请重新选择！", RefusedBox::Partner},
        CheckCase{"negative_receivable", [](BillHeader& h, MemTable&) { h.amount = -5; }, false,
                  "应收金额不能为负数！", RefusedBox::Amount},
        CheckCase{"negative_payable",
                  [](BillHeader& h, MemTable&) {
                      h.amount = -5;
                      // The caption ends in a colon that must not reach the refusal: 应付金额： gives
                      // 应付金额不能为负数！
                      h.amountCaption = QStringLiteral("应付金额：");
                  },
                  false, "应付金额不能为负数！", RefusedBox::Amount},
        CheckCase{"negative_allowed", [](BillHeader& h, MemTable&) { h.amount = -5; }, true, ""},
        CheckCase{"untaxed_passes", [](BillHeader& h, MemTable&) { h.tax = TaxChoice::Untaxed; },
                  false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveCheck, TotalsTheLinesAndTakesTheAmountWithoutLines) {
    BillHeader h = ValidHeader();
    MemTable lines = EmptyLines();
    BillCheck check = ValidateSaleBill(h, lines, false);
    ASSERT_TRUE(check.passed());
    // With no lines to add up, the undiscounted amount is the header's 25, while the quantity
    // stays 0.
    EXPECT_EQ(check.totals.TotalUndiscountedAmount, 25);
    EXPECT_EQ(check.totals.TotalQty, 0);

    for (int i = 0; i < 2; ++i) {
        const int r = lines.appendRow();
        lines.setValue(r, "goodsid", 5 + i);
        lines.setValue(r, "qty", 10.0);
        lines.setValue(r, "price", 12.5);
        lines.setValue(r, "disc", 0.9);
        lines.setValue(r, "lossrate", 0.02);
        // Only the first line has an abnormal quantity, so those totals stay at 1 and 11.25 while
        // the others are twice one line's.
        lines.setValue(r, "abqty", i == 0 ? QVariant(1.0) : QVariant());
        CalcSaleLine(lines, r, {2, 4, 2, QString()});
    }
    // The lines must be calculated before this, because the sum reads their amt cells: 110.25
    // twice gives 220.5.
    h.amount = SumLineAmounts(lines, 2);
    check = ValidateSaleBill(h, lines, false);
    ASSERT_TRUE(check.passed());
    const BillTotals& t = check.totals;
    EXPECT_DOUBLE_EQ(t.BillAmount, 220.5);
    EXPECT_DOUBLE_EQ(t.TotalQty, 20);
    EXPECT_DOUBLE_EQ(t.TotalLossQty, 0.4);
    EXPECT_DOUBLE_EQ(t.TotalLossAmount, 4.5);
    EXPECT_DOUBLE_EQ(t.TotalAbnormalQty, 1);
    EXPECT_DOUBLE_EQ(t.TotalAbnormalAmount, 11.25);
    EXPECT_DOUBLE_EQ(t.TotalDiscountAmount, 25);
    EXPECT_DOUBLE_EQ(t.TotalUndiscountedAmount, 250);
    EXPECT_DOUBLE_EQ(t.OpenAmount, 220.5);
    EXPECT_DOUBLE_EQ(t.WordsAmount, 220.5);
}

TEST(SaveRights, CodeAndRefusalByKindAndMode) {
    struct Case {
        // Mode 0 adds a bill and mode 1 modifies one. Within a kind the two codes differ in their
        // last digit, 3 or 4.
        int kind, mode;
        const char* code;
        const char* word;
    } cases[] = {
        {0, 0, "0101203", "应收开单中添加【新增】"}, {0, 1, "0101204", "应收开单中添加【修改】"},
        {1, 0, "0101803", "应付开单中添加【新增】"}, {1, 1, "0101804", "应付开单中添加【修改】"},
        {2, 0, "0101403", "收款开单中添加【新增】"}, {2, 1, "0101404", "收款开单中添加【修改】"},
        {3, 0, "0102003", "付款开单中添加【新增】"}, {3, 1, "0102004", "付款开单中添加【修改】"}};
    for (const Case& c : cases) {
        const BillKindProfile& p = BillKindProfileOf(c.kind);
        EXPECT_EQ(SaveRightCode(p, c.mode), QString::fromLatin1(c.code));
        EXPECT_EQ(SaveRightRefusal(p, c.mode),
                  QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员"
                                 "工目录->员工资料->") +
                      QString::fromUtf8(c.word) + QStringLiteral("权限！"));
    }
    // A kind without a profile throws; it does not fall back to the rights of another kind.
    EXPECT_THROW(BillKindProfileOf(6), std::out_of_range);
}

TEST(OffsetOffers, QuestionsBySideAndKind) {
    EXPECT_EQ(OffsetOfferText(BillKindProfileOf(0), PrepaymentKind::Charge, 150.5),
              QStringLiteral("该单位存在预收款：150.5，是否自动抵扣本次应收款？\r\n\r\n"));
    EXPECT_EQ(OffsetOfferText(BillKindProfileOf(1), PrepaymentKind::Charge, 100),
              QStringLiteral("该单位存在预付款：100，是否自动抵扣本次应付款？\r\n\r\n"));
    // As a double this sum is 0.30000000000000004, and the question must still show 0.3.
    EXPECT_EQ(OffsetOfferText(BillKindProfileOf(0), PrepaymentKind::Invoice, 0.1 + 0.2),
              QStringLiteral("该单位存在预开发票：0.3，是否自动抵扣本次应收款的发票？\r\n\r\n"));
    EXPECT_EQ(OffsetOfferText(BillKindProfileOf(1), PrepaymentKind::Invoice, 8),
              QStringLiteral("该单位存在预收发票：8，是否自动抵扣本次应付款的发票？\r\n\r\n"));
}

TEST(BillText, MatchesTheExampleAndItsVariants) {
    MemTable lines = EmptyLines();
    const int r = lines.appendRow();
    lines.setValue(r, "name", QStringLiteral("螺丝"));
    lines.setValue(r, "goodsmodal", QStringLiteral("M6"));
    lines.setValue(r, "qty", 10.0);
    lines.setValue(r, "unit_name", QStringLiteral("箱"));
    lines.setValue(r, "amt", 25.0);
    // For type 0 the first name is printed as the paying unit and the second as the receiving one.
    // Type 1 swaps the labels, not the names.
    BillTextInput in{
        0,        QStringLiteral("甲商行"), QStringLiteral("乙公司"), QStringLiteral("货款"), 25,
        QString()};
    const QString dash(50, '-');
    const QString star(50, '*');
    // The whole text is compared, so punctuation counts: a full-width colon follows 【应付单位】, an
    // ASCII one 【应收单位】 and 【业务项目】. A line's amount keeps two decimals, ￥25.00, while the bill's
    // amount is printed as ￥25.
    const QString expected =
        dash + "\r\n" + star + "\r\n【应付单位】：甲商行\r\n" + star +
        "\r\n【应收单位】:乙公司\r\n" + star + "\r\n【业务项目】:货款\r\n" + star +
        "\r\n【应收明细】：\r\n{\r\n      #1、螺丝 M6 X 10箱 ￥25.00;\r\n}\r\n" + star +
        "\r\n\r\n【应收金额】：￥25\r\n\r\n" + star + "\r\n\r\n【备注】：\r\n\r\n" + star + "\r\n" +
        dash;
    EXPECT_EQ(BuildBillText(in, lines), expected);

    // Payable side, a deleted line, a fractional quantity, an empty amount and 1234.5.
    const int second = lines.appendRow();
    lines.setValue(second, "qty", 2.5);
    lines.setValue(second, "unit_name", QStringLiteral("kg"));
    lines.setValue(second, "amt", 1234.5);
    const int third = lines.appendRow();
    lines.setValue(third, "name", QStringLiteral("空"));
    // Numbers follow the rows that remain, so the kg line moves up to #1.
    lines.deleteRow(0);
    in.billType = 1;
    in.amount = 1234.5;
    const QString text = BuildBillText(in, lines);
    EXPECT_TRUE(text.contains(QStringLiteral("【应收单位】：甲商行\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("【应付单位】:乙公司\r\n")));
    // The separators stay when name and model are empty, hence two spaces before the X.
    EXPECT_TRUE(text.contains(QStringLiteral("      #1、  X 2.5kg ￥1234.50;\r\n")));
    // An empty quantity prints nothing, but an empty amount prints 0.00.
    EXPECT_TRUE(text.contains(QStringLiteral("      #2、空  X  ￥0.00;\r\n}")));
    EXPECT_TRUE(text.contains(QStringLiteral("【应付金额】：￥1234.5\r\n")));
    EXPECT_TRUE(text.endsWith(dash) && !text.endsWith(QStringLiteral("\r\n")));

    // Without lines the braces remain, with nothing between them.
    EXPECT_TRUE(BuildBillText(in, EmptyLines()).contains(QStringLiteral("：\r\n{\r\n}\r\n")));
}

} // namespace
} // namespace arap
