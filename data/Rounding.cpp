#include "data/Rounding.h"

#include <cstdint>

namespace arap {

double RoundTo2Decimals(double amount) {
    const long double correction = amount > 0 ? 0.500000001L : -0.500000001L;
    const long double scaled = static_cast<long double>(amount) * 100.0L + correction;
    const auto hundredths = static_cast<std::int64_t>(scaled);
    if (hundredths == 0)
        return 0.0;
    return static_cast<double>(hundredths) / 100.0;
}

} // namespace arap
