#pragma once

namespace arap {

/// Rounds a value to `decimals` places (-1: unchanged; 0 to 6; any other count counts as 2),
/// halves away from zero with a tolerance of 1e-9 on the scaled value: trunc(x * 10^d ±
/// 0.500000001) / 10^d in extended precision, so 1.005 (held slightly below its decimal value)
/// still gives 1.01. A value that rounds to zero gives positive zero. Values whose scaled
/// magnitude reaches 2^63, and NaN, come back unchanged. Pure; callable on any thread.
double RoundToDecimals(double value, int decimals);

/// RoundToDecimals(amount, 2): the rounding of money amounts to whole fen.
double RoundTo2Decimals(double amount);

/// The one comparison of money: -1, 0 or 1 as `a` is below, equal to or above `b` once both are
/// rounded by RoundToDecimals to `decimals` (the amount decimals), so sums that differ only by
/// binary noise (7721.630000000001 against 7721.63) compare equal. Pure; any thread.
int CompareAmounts(double a, double b, int decimals);

/// CompareAmounts at the amount decimals, or at more where the amounts hold more: at as many as
/// `amount_sum` counts the larger of the two to (`db::HeldAmountDecimals`: 4 below about 9·10^11,
/// fewer above), so that a bill entered at 4 decimals and open by 99.9951 is not taken for open
/// by 100 under a setting of 2, while binary noise beyond what the amounts hold still compares
/// equal. -1 compares the values as they are. Pure; any thread.
int CompareStoredAmounts(double a, double b, int decimals);

} // namespace arap
