// The offset lines of a receipt or payment: the line rule, the amount that follows the lines,
// the automatic allocation, the save check and its confirmation.
#include "bills/OffsetBillModel.h"
#include "data/AmountText.h"
#include "data/Rounding.h"
#include "tests/bills/OffsetLinesSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <random>

namespace arap {
namespace {

/// Offset lines with the columns the computations read; `loaded` rows come as a stored bill's.
MemTable offsetLines() {
    // Tests that pass `{}` as settings count on the default bound column being this one. The rule
    // and the allocation take each line's limit from it.
    return test::OffsetLineTable(QStringLiteral("by_j_w_amt"));
}

/// A new line citing a bill whose open amount is `open`.
int addOffsetLine(MemTable& lines, double open, const QVariant& amount = 0.0) {
    // The amount is a QVariant, so a test can also leave the cell empty, which is not the same as
    // writing 0.
    return test::AddOffsetLine(lines, QStringLiteral("by_j_w_amt"), open, amount);
}

/// A line of a stored bill: its open amount as read already excludes its own `stored` amount.
int addLoadedLine(MemTable& lines, double open, double stored) {
    QVector<QVariant> values(lines.fieldCount());
    // Values go in by position: key, amount, bound, in the order `OffsetLineTable` adds its
    // fields. Reordering those fields would silently swap the amount and the bound here. The
    // digit-place columns after them stay empty.
    values[0] = lines.rowCount() + 1;
    values[1] = stored;
    values[2] = open;
    // A row appended as loaded keeps its stored amount apart from later edits. That is what lets
    // the rule add it back to the open amount, while a row from `appendRow` is bounded by the open
    // amount alone.
    return lines.appendLoadedRow(values);
}

// An amount outside 0 to the bound becomes the bound itself, so a negative one goes up to the
// bound and not to 0. The bound is the open amount for a new line and open plus stored for a
// loaded one: with 50 open and 100 stored it is 150, so typing 200 or -1 both give 150.
TEST(OffsetLineRule, AmountIsKeptWithinTheBound) {
    struct Case {
        const char* what;
        bool loaded;
        double open, stored;
        QVariant typed;
        double expected;
    } cases[] = {
        {"above the open amount", false, 300, 0, 500.0, 300},
        {"negative", false, 300, 0, -20.0, 300},
        {"zero stays zero", false, 300, 0, 0.0, 0},
        {"within the bound", false, 300, 0, 120.5, 120.5},
        {"empty counts as zero", false, 300, 0, QVariant(), 0},
        {"loaded line that settled its bill keeps its amount", true, 0, 300, 300.0, 300},
        {"loaded line may rise to open plus own", true, 50, 100, 140.0, 140},
        {"loaded line above open plus own", true, 50, 100, 200.0, 150},
        {"loaded line negative", true, 50, 100, -1.0, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable lines = offsetLines();
        const int r =
            c.loaded ? addLoadedLine(lines, c.open, c.stored) : addOffsetLine(lines, c.open);
        // The typed value replaces the stored one in the cell before the rule runs, so the rule
        // has to take the line's own amount from the row as loaded. Using the cell would make the
        // bound 50 + 200 = 250 and let the typed 200 stand.
        lines.setValue(r, "d_amt", c.typed);
        ApplyOffsetLineRule(lines, r, {QStringLiteral("by_j_w_amt"), QString()});
        // The empty case must end with a real 0 written to the cell, not with a cell that merely
        // reads as 0.
        EXPECT_TRUE(lines.value(r, "d_amt").isValid() && !lines.value(r, "d_amt").isNull());
        EXPECT_DOUBLE_EQ(lines.number(r, "d_amt"), c.expected);
        // The rule must also refresh the digit-place texts. They are derived from the amount, so
        // any left from the typed value would disagree with the corrected one.
        for (int p = 0; p < AmountDigitColumns.size(); ++p)
            EXPECT_EQ(lines.text(r, AmountDigitColumns[p]), GetAmountDigit(c.expected, p, {}));
    }
}

// The first argument of `AmountFollowingLines` is the total before the edit, and an empty result
// means the header amount stays as it is. Lines of 100 and 0.005 total 100.005 and give 100.01 at
// 2 decimals, while a setting of -1 leaves the total unrounded. For 0.0049 the nearest value,
// 0.00, would fall below the line, so the result is 0.01.
TEST(OffsetBillAmount, FollowsTheLinesRoundedOnlyWhenTheirTotalChanges) {
    struct Case {
        std::vector<double> amounts;
        int pointAmt;
        double expected;
    } cases[] = {
        {{100, 0.005}, 2, 100.01},
        {{2, 0.5}, 0, 3},
        {{1.23456789}, -1, 1.23456789},
        // Rounded as the window shows amounts, but never below the lines, which keep what was
        // typed: the amount covers them at the decimals they hold, so that no prepayment is
        // left below 0. A setting of 9 rounds to 2 decimals, up to 1.24 over a line of
        // 1.23456789; a total of -2.5 at 0 decimals gives -2, which -3 would fall below.
        {{1.23456789}, 9, 1.24},
        {{-2, -0.5}, 0, -2},
        {{0.0049}, 2, 0.01},
        {{1.0049}, 2, 1.01},
        {{99.9951}, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointAmt);
        MemTable lines = offsetLines();
        for (double a : c.amounts)
            addOffsetLine(lines, 1e9, a);
        // The total before is 0 and no case adds up to 0, so each one counts as a change and must
        // return a value.
        const std::optional<double> amount = AmountFollowingLines(0, lines, c.pointAmt);
        ASSERT_TRUE(amount.has_value());
        EXPECT_NEAR(*amount, c.expected, 1e-12);
    }
    // A post that leaves the total as it was (a remark edited) keeps the typed amount.
    MemTable lines = offsetLines();
    // The lines still add up to the 100 passed as the earlier total, so nothing is returned.
    addOffsetLine(lines, 300, 100.0);
    EXPECT_FALSE(AmountFollowingLines(100, lines, 2).has_value());
    // The last line deleted gives 0.
    lines.deleteRow(0);
    // A total that drops to 0 is a change too: the result holds 0, which callers must tell apart
    // from an empty result.
    EXPECT_EQ(AmountFollowingLines(100, lines, 2), std::optional<double>(0));
}

// Each line in turn takes what is left, up to its bound, and the lines after that get 0. So 350
// over 300 and 200 gives 300 and 50, and 600 fills both and leaves 100 unallocated. An amount of 0
// fills every line and returns their sum, 500, as the new header amount; the other amounts return
// nothing. A negative amount is not turned away: -50 gives 300 and 0.
TEST(OffsetAllocation, SpreadsTheAmountOverTheLinesInOrder) {
    struct Case {
        double amount;
        double first, second;
        std::optional<double> newAmount;
    } cases[] = {
        {0, 300, 200, 500},          {350, 300, 50, std::nullopt},
        {300, 300, 0, std::nullopt}, {600, 300, 200, std::nullopt},
        {-50, 300, 0, std::nullopt}, {150, 150, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        MemTable lines = offsetLines();
        addOffsetLine(lines, 300, 77.0); // earlier amounts are cleared first
        addOffsetLine(lines, 200, 11.0);
        EXPECT_EQ(AllocateOffsets(lines, c.amount, {}), c.newAmount);
        EXPECT_DOUBLE_EQ(lines.number(0, "d_amt"), c.first);
        EXPECT_DOUBLE_EQ(lines.number(1, "d_amt"), c.second);
    }
    MemTable none = offsetLines();
    // With no lines to fill there is no new amount either.
    EXPECT_FALSE(AllocateOffsets(none, 100, {}).has_value());
}

TEST(OffsetAllocation, AllocatedLinesHoldWhatIsLeftExactlyToFourDecimalsAtMost) {
    // What is left of the amount after the first bill is taken exactly, never as the difference
    // of two doubles (100000000001.9899 - 100000000000 is 1.98990058898926 in binary).
    struct Case {
        const char* what;
        double amount, firstOpen, secondOpen;
        double first, second;
    } cases[] = {
        {"a remainder beside 10^11", 100000000001.9899, 100000000000, 5, 100000000000, 1.9899},
        {"tenths with binary noise", 0.3, 0.1, 0.7, 0.1, 0.2},
        {"four decimals at 10^11", 123456789012.3456, 61728394506.1728, 70000000000,
         61728394506.1728, 61728394506.1728},
        {"a remainder beside 5·10^12, whose amount holds 3 decimals", 5000000000000.05,
         4999999999999.99, 1, 4999999999999.99, 0.06},
        {"a bill open by less than the window of 2 decimals shows", 100, 99.9951, 50, 99.9951,
         0.0049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable lines = offsetLines();
        addOffsetLine(lines, c.firstOpen, 0.0);
        addOffsetLine(lines, c.secondOpen, 0.0);
        // In each case the second bill is open for more than what is left, so the second line
        // shows the bare remainder and not its own bound. The amount is not 0, so no new header
        // amount comes back.
        EXPECT_FALSE(AllocateOffsets(lines, c.amount, {}).has_value());
        // The comparison is exact on purpose: a tolerance, even that of EXPECT_DOUBLE_EQ, could
        // hide the binary noise this test is meant to catch.
        EXPECT_EQ(lines.number(0, "d_amt"), c.first);
        EXPECT_EQ(lines.number(1, "d_amt"), c.second)
            << QString::number(lines.number(1, "d_amt"), 'g', 17).toStdString();
        // Rounding to 4 decimals must change nothing. A line of 1.98990058898926 would fail here,
        // since it rounds to 1.9899.
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(RoundToDecimals(lines.number(r, "d_amt"), 4), lines.number(r, "d_amt"));
    }
}

TEST(OffsetLineRule, BoundOfALoadedLineIsTheAmountAsWritten) {
    MemTable lines = offsetLines();
    addLoadedLine(lines, 0.1, 0.2);
    // 5 lies above the bound, so the line takes the bound itself and shows how 0.1 + 0.2 was
    // added.
    lines.setValue(0, "d_amt", 5.0);
    ApplyOffsetLineRule(lines, 0, {});
    EXPECT_EQ(lines.number(0, "d_amt"), 0.3); // not 0.30000000000000004
}

TEST(OffsetAllocation, WholeCentAllocationsPassTheirOwnSaveCheck) {
    // Receipts of whole-cent amounts over 2 to 7 whole-cent open bills: the allocation's lines
    // must never add up to more than the amount, whatever binary noise the subtractions leave.
    for (const char* bound : {"by_j_w_amt", "by_p_w_amt"}) {
        SCOPED_TRACE(bound);
        const OffsetLineSettings settings{QString::fromLatin1(bound), QString(), 0, 2};
        // The fixed seed, set anew for each bound column, gives both columns the same receipts and
        // makes a failure repeatable. Taking the remainder of the raw draw keeps the numbers alike
        // across standard libraries, which a standard distribution would not promise.
        std::mt19937 draw(48);
        const auto cents = [&draw](unsigned from, unsigned to) {
            // Dividing whole cents by 100 gives the double nearest to the written amount, the same
            // value that typing it would give.
            return double(from + draw() % (to - from + 1)) / 100;
        };
        int refused = 0;
        for (int receipt = 0; receipt < 3000; ++receipt) {
            MemTable lines = test::OffsetLineTable(settings.boundColumn);
            double open = 0;
            for (unsigned n = 2 + draw() % 6; n > 0; --n) {
                const double bill = cents(1, 500000);
                test::AddOffsetLine(lines, settings.boundColumn, bill);
                open += bill;
            }
            ChargeHeader h;
            // Partner and account are filled in because the check refuses an empty one before it
            // ever compares the amounts.
            h.company_name = QStringLiteral("单位");
            h.jszh_name = QStringLiteral("基本户");
            // The amount is at most the sum of the open bills, as the conversion cuts off any
            // fraction of a cent. The lines can therefore take all of it, which is why the checks
            // below expect a total equal to the amount and a prepayment of exactly 0.
            h.amount = cents(1, unsigned(open * 100));
            AllocateOffsets(lines, h.amount, settings);
            const ChargeCheck check = ValidateChargeBill(h, lines, false, 2);
            if (!check.passed()) {
                ++refused;
                ADD_FAILURE() << qPrintable(QString::number(h.amount, 'g', 17)) << " gave lines of "
                              << qPrintable(QString::number(check.OffsetTotal, 'g', 17));
            } else {
                EXPECT_EQ(check.OffsetTotal, h.amount);
                EXPECT_EQ(check.PrepayAmount, 0);
            }
            // The fourth refusal ends the whole test, the other bound column included, so that a
            // broken allocation does not flood the log.
            if (refused > 3)
                return;
        }
    }
}

TEST(OffsetAllocation, LoadedLinesCountTheirOwnAmount) {
    MemTable lines = offsetLines();
    // The allocation clears the amounts first, yet it must still count what the line held when
    // loaded. The bounds are 0 + 300 and 50 + 150, together 500; without the line's own amount the
    // first would get 0.
    addLoadedLine(lines, 0, 300); // settled completely by this receipt
    addLoadedLine(lines, 50, 150);
    EXPECT_EQ(AllocateOffsets(lines, 0, {}), std::optional<double>(500));
    EXPECT_DOUBLE_EQ(lines.number(0, "d_amt"), 300);
    EXPECT_DOUBLE_EQ(lines.number(1, "d_amt"), 200);
}

// The amount the window sets from the lines, by 自动分配 of 0 or following a line typed at its
// bill's whole open amount, covers them at the decimals they hold, negative open amounts
// included: its own save check lets it through, and no prepayment is left below 0.
TEST(OffsetAllocation, AmountsSetFromTheLinesPassTheirOwnSaveCheck) {
    const struct {
        std::vector<double> open;
        // Most totals here fall between two steps of the rounding and have to go up: 1.0049 +
        // 0.0001 is 1.005 and needs 1.01, 300 - 0.5 at 0 decimals needs 300, and -2.5 needs -2.
        int pointAmt;
    } cases[] = {
        {{0.0049}, 2}, {{1.0049, 0.0001}, 2}, {{-2.5}, 0}, {{300, -0.5}, 0}, {{-0.0049}, 2},
    };
    const struct {
        const char* what;
        std::function<std::optional<double>(MemTable&, const OffsetLineSettings&)> set;
    } ways[] = {
        {"自动分配 of 0",
         [](MemTable& lines, const OffsetLineSettings& settings) {
             return AllocateOffsets(lines, 0, settings);
         }},
        {"the amount following the lines",
         [](MemTable& lines, const OffsetLineSettings& settings) {
             for (int r = 0; r < lines.rowCount(); ++r) {
                 lines.setValue(r, "d_amt", lines.value(r, "by_j_w_amt"));
                 // The rule runs after each line is set, as it would after typing, so the total is
                 // taken from amounts already held to their bounds.
                 ApplyOffsetLineRule(lines, r, settings);
             }
             return AmountFollowingLines(0, lines, settings.pointAmt);
         }},
    };
    for (const auto& c : cases)
        for (const auto& way : ways) {
            SCOPED_TRACE(QString("%1, %2 decimals, first open %3")
                             .arg(way.what)
                             .arg(c.pointAmt)
                             .arg(c.open.front())
                             .toStdString());
            MemTable lines = offsetLines();
            for (double open : c.open)
                addOffsetLine(lines, open);
            OffsetLineSettings settings;
            settings.pointAmt = c.pointAmt;
            ChargeHeader h;
            h.company_name = QStringLiteral("单位");
            h.jszh_name = QStringLiteral("基本户");
            // No value means the header keeps its amount, which is 0 in both ways.
            h.amount = way.set(lines, settings).value_or(0);
            // Negative amounts are allowed here because some of the open amounts are negative. The
            // comparison with the lines' total still applies, and that is the part under test.
            const ChargeCheck check = ValidateChargeBill(h, lines, true, c.pointAmt);
            EXPECT_EQ(check.refusal, QString());
            EXPECT_GE(check.PrepayAmount, 0);
        }
}

// A header that gets past the partner and account checks. The captions are left for each test to
// set, as they differ between receipts and payments.
ChargeHeader checkedHeader(double amount) {
    ChargeHeader h;
    h.company_name = QStringLiteral("甲公司");
    h.companyid = 7;
    h.jszh_name = QStringLiteral("基本户");
    h.amount = amount;
    return h;
}

// The checks run as partner, account, negative amount, then amount below the offset total, and
// only the first failure is reported. The first case fails on partner, account and sign but names
// just the partner. The box tells which input the refusal belongs to.
TEST(ChargeCheckOrder, RefusesInItsOrder) {
    using enum RefusedBox;
    struct Case {
        const char* what;
        int kind;
        QString partner, account;
        double amount;
        std::vector<double> lines;
        // Allowing negative amounts lifts only the sign check. With no lines the offset total is
        // 0, so -5 is still refused for being below it.
        bool amtminus;
        const char* refusal;
        RefusedBox box;
    } cases[] = {
        {"no partner", 2, "", "", -5, {}, false, "往来单位不能为空，请重新选择！", Partner},
        {"no account", 2, "甲", "", -5, {}, false, "收款账户不能为空，请重新选择！", Account},
        {"payment account", 3, "甲", "", 0, {}, false, "付款账户不能为空，请重新选择！", Account},
        {"negative", 2, "甲", "户", -5, {}, false, "收款金额不能为负数！", Amount},
        {"negative allowed", 2, "甲", "户", -5, {}, true, "收款金额不能小于核销金额！", Amount},
        {"offsets high", 3, "甲", "户", 100, {80, 30}, false, "付款金额不能小于核销金额！", Amount},
        {"equal", 2, "甲", "户", 110, {80, 30}, false, "", None},
        {"prepayment", 2, "甲", "户", 600, {300, 200}, false, "", None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool receipt = c.kind == 2;
        ChargeHeader h = checkedHeader(c.amount);
        h.company_name = c.partner;
        h.jszh_name = c.account;
        // The refusal texts are built from these captions without the closing colon: 收款账户： leads
        // to 收款账户不能为空. A changed caption therefore changes the message.
        h.accountCaption = receipt ? QStringLiteral("收款账户：") : QStringLiteral("付款账户：");
        h.amountCaption = receipt ? QStringLiteral("收款金额：") : QStringLiteral("付款金额：");
        MemTable lines = offsetLines();
        for (double a : c.lines)
            addOffsetLine(lines, 1000, a);
        const ChargeCheck check = ValidateChargeBill(h, lines, c.amtminus, 2);
        EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(check.box, c.box);
    }
}

// The prepayment is the amount less the offset total, 600 - 500 = 100, and has its own paragraph
// only when it is not 0. An amount equal to its lines, or 0 with no lines, leaves that paragraph
// out.
TEST(ChargeCheckOrder, AmountsAndConfirmation) {
    struct Case {
        int billType;
        double amount;
        std::vector<double> lines;
        const char* text;
    } cases[] = {
        {0,
         600,
         {300, 200},
         "往来单位：甲公司\r\n\r\n收款金额：600\r\n\r\n核销金额：500\r\n\r\n预收金额：100\r\n\r\n"
         "\r\n是否继续保存？\r\n"},
        {1,
         1234.5,
         {},
         "往来单位：甲公司\r\n\r\n付款金额：1234.5\r\n\r\n核销金额：0\r\n\r\n"
         "预付金额：1234.5\r\n\r\n\r\n是否继续保存？\r\n"},
        {0,
         0,
         {},
         "往来单位：甲公司\r\n\r\n收款金额：0\r\n\r\n核销金额：0\r\n\r\n\r\n是否继续保存？\r\n"},
        {0,
         500,
         {300, 200},
         "往来单位：甲公司\r\n\r\n收款金额：500\r\n\r\n核销金额：500\r\n\r\n\r\n是否继续保存？\r"
         "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ChargeHeader h = checkedHeader(c.amount);
        h.amountCaption =
            c.billType == 0 ? QStringLiteral("收款金额：") : QStringLiteral("付款金额：");
        MemTable lines = offsetLines();
        double total = 0;
        for (double a : c.lines) {
            addOffsetLine(lines, 1000, a);
            total += a;
        }
        const ChargeCheck check = ValidateChargeBill(h, lines, false, 2);
        ASSERT_TRUE(check.passed());
        EXPECT_DOUBLE_EQ(check.ChargeAmount, c.amount);
        EXPECT_DOUBLE_EQ(check.OffsetTotal, total);
        EXPECT_DOUBLE_EQ(check.PrepayAmount, c.amount - total);
        // Bill types 0 and 1 are kinds 2 and 3 in the profiles, hence the 2 + billType. The
        // profile supplies the remainder's caption, 预收金额 for a receipt and 预付金额 for a payment.
        EXPECT_EQ(
            ChargeConfirmationText(h, check, BillKindProfileOf(2 + c.billType).remainderCaption),
            QString::fromUtf8(c.text));
    }
}

TEST(ChargeText, MatchesTheWrittenExample) {
    MemTable lines = offsetLines();
    // The shared table has no code or date column, so they are added here, before the first row is
    // appended and filled.
    lines.addField(QStringLiteral("by_billcode"), MemTable::FieldType::Text);
    lines.addField(QStringLiteral("by_actdate"), MemTable::FieldType::Text);
    const int r = addOffsetLine(lines, 500, 500.0);
    lines.setValue(r, "by_billcode", "A001");
    lines.setValue(r, "by_actdate", "2026-01-05");
    ChargeTextInput in;
    in.partner = QStringLiteral("甲公司");
    in.companyName = QStringLiteral("乙公司");
    in.settlementMethod = QStringLiteral("现金");
    in.settlementAccount = QStringLiteral("现金账户");
    in.amount = 500;
    const QString dash(50, '-'), star(50, '*');
    // Fields with no value still print their label and separators, so the layout does not shift.
    // Line amounts show two decimals (￥500.00) while the bill's amount is printed without padding
    // (￥500).
    const QStringList expected{dash,
                               star,
                               "【往来单位】：甲公司",
                               star,
                               "【对方账户】:",
                               star,
                               "【对方账号】:",
                               star,
                               "【收款单位】:乙公司",
                               star,
                               "【收款方式】:现金",
                               star,
                               "【收款账户】:现金账户",
                               star,
                               "【抵扣明细】：",
                               "{",
                               "      #1、A001 2026-01-05 ￥500.00;",
                               "}",
                               star,
                               "",
                               "【收款金额】：￥500",
                               "",
                               star,
                               "",
                               "【备注】：",
                               "",
                               star,
                               dash};
    // The text ends at the last dashes with no line break after them, and the exact match would
    // catch one.
    EXPECT_EQ(BuildChargeText(in, lines), expected.join("\r\n"));

    // A payment, an empty line amount and a line with a time of day; no lines at all.
    in.billType = 1;
    in.amount = 12;
    // An empty amount must print as 0.00, and the number after # follows the line's place in the
    // table.
    const int second = addOffsetLine(lines, 100, QVariant());
    lines.setValue(second, "by_billcode", "B002");
    lines.setValue(second, "by_actdate", "2026-01-06 10:30:00");
    const QString text = BuildChargeText(in, lines);
    EXPECT_TRUE(text.contains("【付款单位】:乙公司\r\n"));
    EXPECT_TRUE(text.contains("      #2、B002 2026-01-06 10:30:00 ￥0.00;\r\n"));
    EXPECT_TRUE(text.contains("【付款金额】：￥12\r\n"));
    // Without lines the braces stay and nothing is printed between them.
    EXPECT_TRUE(BuildChargeText(in, offsetLines()).contains("【抵扣明细】：\r\n{\r\n}\r\n"));
}

TEST(ChargeLock, VoidOrViewOnlyOrGone) {
    MemTable stored;
    stored.addField(QStringLiteral("billstate"), MemTable::FieldType::Integer);
    // An empty table stands for a bill that is no longer stored, and that counts as locked.
    EXPECT_TRUE(StoredChargeLocked(stored, 0));
    stored.appendLoadedRow({0});
    EXPECT_FALSE(StoredChargeLocked(stored, 0));
    // The second argument locks the bill by itself, even in state 0, the only state that leaves it
    // open for editing.
    EXPECT_TRUE(StoredChargeLocked(stored, 1));
    stored.setValue(0, "billstate", 2);
    EXPECT_TRUE(StoredChargeLocked(stored, 0));
    // Any state but in force.
    for (const int state : {1, 3, -1}) {
        // Unknown and negative states must lock as well, so the check has to test for state 0 and
        // not against a list of locked states.
        stored.setValue(0, "billstate", state);
        EXPECT_TRUE(StoredChargeLocked(stored, 0)) << state;
    }
}

} // namespace
} // namespace arap
