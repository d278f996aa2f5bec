#pragma once

namespace arap {

/// Rounds an amount to two decimals, halves away from zero: the hundredths are
/// trunc(x*100 ± 0.500000001) in extended precision, so 1.005 (held slightly below its decimal
/// value) still gives 1.01. Zero and amounts that round to zero give positive zero.
double RoundTo2Decimals(double amount);

} // namespace arap
