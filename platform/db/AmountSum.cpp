#include "platform/db/AmountSum.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <sqlite3.h>

namespace arap::db {

namespace {

constexpr std::int64_t kUnitsPerWhole = 1000000; // millionths
constexpr int kSignificantDigits = 15;
constexpr int kMinDecimals = 2;
constexpr int kMaxDecimals = 6;

/// The running sum: whole millionths, exact far beyond any ledger.
struct AmountAccumulator {
    __int128 units = 0;
};

/// Adds one amount as written with 15 significant digits, at least 2 and at most 6 decimals.
void addAmount(AmountAccumulator& sum, double amount) {
    if (!std::isfinite(amount))
        return;
    const double whole = std::trunc(amount);
    // Beyond 10^15 a double holds no decimals at all; beyond 10^30 nothing a ledger holds.
    if (std::fabs(whole) >= 1e15) {
        if (std::fabs(whole) < 1e30)
            sum.units += static_cast<__int128>(whole) * kUnitsPerWhole;
        return;
    }
    // The decimals the 15 significant digits leave beside the integer digits.
    int integerDigits = 0;
    for (auto w = static_cast<std::int64_t>(std::fabs(whole)); w > 0; w /= 10)
        ++integerDigits;
    // Money keeps its fen whatever the magnitude: a total above 10^13 that is summed again
    // (the balance is its two sides' difference) keeps its two decimals.
    const int decimals = std::clamp(kSignificantDigits - integerDigits, kMinDecimals, kMaxDecimals);
    static constexpr std::int64_t Scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // The fraction is exact: a double less its integer part loses nothing.
    const double fraction = amount - whole;
    const std::int64_t fractionUnits = std::llround(fraction * double(Scales[decimals]));
    sum.units += static_cast<__int128>(static_cast<std::int64_t>(whole)) * kUnitsPerWhole +
                 static_cast<__int128>(fractionUnits) * Scales[kMaxDecimals - decimals];
}

/// The double nearest the sum, read from its decimal text.
double valueOf(const AmountAccumulator& sum) {
    if (sum.units == 0)
        return 0.0;
    const bool negative = sum.units < 0;
    const unsigned __int128 magnitude =
        negative ? static_cast<unsigned __int128>(-sum.units) : static_cast<unsigned __int128>(sum.units);
    unsigned __int128 whole = magnitude / kUnitsPerWhole;
    const auto fraction = static_cast<std::uint64_t>(magnitude % kUnitsPerWhole);
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    QByteArray text = (negative ? QByteArray("-") : QByteArray()) + digits + '.' +
                      QByteArray::number(qulonglong(fraction)).rightJustified(6, '0');
    return text.toDouble();
}

void amountSumStep(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    auto* sum = static_cast<AmountAccumulator*>(
        sqlite3_aggregate_context(context, int(sizeof(AmountAccumulator))));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    addAmount(*sum, sqlite3_value_double(values[0]));
}

void amountSumFinal(sqlite3_context* context) {
    // Without a row SQLite hands out no context: the sum of nothing is 0.
    const auto* sum = static_cast<AmountAccumulator*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_double(context, sum ? valueOf(*sum) : 0.0);
}

} // namespace

void registerAmountSum(sqlite3* db) {
    sqlite3_create_function_v2(db, "amount_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, amountSumStep, amountSumFinal, nullptr);
}

double ExactAmountSum(const double* amounts, int count) {
    AmountAccumulator sum;
    for (int i = 0; i < count; ++i)
        addAmount(sum, amounts[i]);
    return valueOf(sum);
}

} // namespace arap::db
