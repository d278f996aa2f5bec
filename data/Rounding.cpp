/*
 * Rounds amounts half away from zero and compares them after rounding, so differences below the
 * kept decimals count as equal. Both comparisons go through RoundToDecimals.
 */
#include "data/Rounding.h"

#include "platform/db/AmountSum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace arap {

double RoundToDecimals(double value, int decimals) {
    if (decimals == -1)
        return value;
    static constexpr long double Scales[] = {1.0L,     10.0L,     100.0L,    1000.0L,
                                             10000.0L, 100000.0L, 1000000.0L};
    const long double scale = decimals >= 0 && decimals <= 6 ? Scales[decimals] : 100.0L;
    // Slightly more than a half, for ties that binary storage leaves just short: 1.005 scales to
    // about 100.49999999999999, the bias lifts it past 101, and truncation gives 1.01.
    const long double bias = value > 0 ? 0.500000001L : -0.500000001L;
    // NaN fails the range test below as well and comes back unchanged.
    const long double scaled = static_cast<long double>(value) * scale + bias;
    // Beyond the signed 64-bit range the truncation below is undefined.
    if (!(std::fabs(scaled) < 9223372036854775808.0L))
        return value;
    const auto units = static_cast<std::int64_t>(scaled);
    if (units == 0)
        return 0.0;
    return static_cast<double>(units) / static_cast<double>(scale);
}

double RoundTo2Decimals(double amount) {
    return RoundToDecimals(amount, 2);
}

int CompareAmounts(double a, double b, int decimals) {
    const double x = RoundToDecimals(a, decimals);
    const double y = RoundToDecimals(b, decimals);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareStoredAmounts(double a, double b, int decimals) {
    if (decimals == -1)
        return CompareAmounts(a, b, -1);
    // A count RoundToDecimals does not take counts as 2 there.
    const int asSet = decimals >= 0 && decimals <= 6 ? decimals : 2;
    // Magnitudes are compared, so a large negative amount counts as large.
    const double larger = std::max(std::fabs(a), std::fabs(b));
    return CompareAmounts(a, b, std::max(asSet, db::HeldAmountDecimals(larger)));
}

} // namespace arap
