#include "platform/db/AmountSum.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <type_traits>

namespace arap::db {

namespace {

constexpr int kFractionDigits = 15;
constexpr std::int64_t kUnitsPerWhole = 1000000000000000; // 10^15
constexpr int kSignificantDigits = 15;
constexpr int kLeastDecimals = 4;
/// Every whole number up to 2^53 has its own double; above it a double holds no fraction.
constexpr double kExactWholes = 9007199254740992.0;
constexpr std::int64_t kPowersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000};
constexpr double kDoublePowersOfTen[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                         1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

/// The running sum: whole units and 10^-15 units beside them, exact far beyond any ledger.
struct AmountAccumulator {
    __int128 whole = 0;
    std::int64_t fraction = 0; // |fraction| < 10^15
};

void add(AmountAccumulator& sum, __int128 whole, std::int64_t fraction) {
    sum.whole += whole;
    sum.fraction += fraction;
    if (sum.fraction >= kUnitsPerWhole) {
        sum.fraction -= kUnitsPerWhole;
        ++sum.whole;
    } else if (sum.fraction <= -kUnitsPerWhole) {
        sum.fraction += kUnitsPerWhole;
        --sum.whole;
    }
}

/// The decimals (at most 4) that a double of this magnitude tells apart: d while the amount in
/// units of 10^-d stays a whole number a double holds exactly (below 2^53).
int heldDecimals(double magnitude) {
    for (int d = kLeastDecimals; d > 0; --d)
        if (magnitude * double(kPowersOfTen[d]) < kExactWholes)
            return d;
    return 0;
}

/// The amount's shortest round-trip decimal, rounded half away from zero to `decimals`, as a
/// whole number of 10^-decimals.
std::int64_t shortestDecimal(double magnitude, int decimals) {
    // Shortest digits d.ddd and the power of ten of the first: "1.9999999999999996e+11".
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    const char* const e = std::find(text, written.ptr, 'e');
    const char* exponentText = e + 1;
    if (exponentText < written.ptr && *exponentText == '+')
        ++exponentText;
    int power = 0;
    std::from_chars(exponentText, written.ptr, power);
    // Below 10^16 for every magnitude and its decimals here.
    std::int64_t kept = 0;
    for (const char* c = text; c < e; ++c) {
        if (*c == '.')
            continue;
        if (power < -decimals)
            return kept + (power == -decimals - 1 && *c >= '5' ? 1 : 0);
        kept += (*c - '0') * kPowersOfTen[power + decimals];
        --power;
    }
    return kept;
}

/// The decimals an amount below 2^53 counts to: 15 significant digits, but no fewer decimals
/// than the double holds up to the 4th. `finerThanSpacing` tells whether that grid of decimals
/// is finer than the doubles' spacing there, so that each double stands for one decimal of it.
int countedDecimals(double magnitude, bool* finerThanSpacing) {
    int integerDigits = 0;
    while (integerDigits < 16 && magnitude >= kDoublePowersOfTen[integerDigits])
        ++integerDigits;
    // 15 significant digits are always finer than the double's spacing; the held decimals
    // beyond them (from 12 integer digits on) not always.
    int decimals = kSignificantDigits - integerDigits;
    *finerThanSpacing = true;
    if (decimals < kLeastDecimals) {
        decimals = std::max(decimals, heldDecimals(magnitude));
        int binaryExponent = 0;
        std::frexp(magnitude, &binaryExponent);
        *finerThanSpacing = std::ldexp(double(kPowersOfTen[decimals]), binaryExponent - 53) < 1.0;
    }
    return decimals;
}

/// Adds one amount as written: its shortest round-trip decimal rounded (half away from zero)
/// to 15 significant digits, but to no fewer decimals than the double holds up to the 4th.
/// The 15 digits keep binary noise (0.1 + 0.2) out; the held decimals keep the ten-thousandths
/// of 199999999999.9996 that the program's own round(…,4) writes.
void addAmount(AmountAccumulator& sum, double amount) {
    if (!std::isfinite(amount))
        return;
    const double magnitude = std::fabs(amount);
    // Beyond 10^30 nothing a ledger holds.
    if (magnitude >= 1e30)
        return;
    const int sign = amount < 0 ? -1 : 1;
    if (magnitude >= kExactWholes) {
        add(sum, static_cast<__int128>(amount), 0);
        return;
    }
    bool finerThanSpacing = true;
    const int decimals = countedDecimals(magnitude, &finerThanSpacing);
    const std::int64_t scale = kPowersOfTen[decimals];
    // Most amounts are the double nearest a decimal of that many decimals: where that grid is
    // finer than the doubles' spacing, the decimal is their shortest text as well, without
    // writing it out (a quotient of two exact whole numbers is rounded to the nearest double).
    const double scaled = magnitude * kDoublePowersOfTen[decimals];
    std::int64_t kept = static_cast<std::int64_t>(scaled + 0.5); // a wrong guess fails the test
    if (!finerThanSpacing || double(kept) / kDoublePowersOfTen[decimals] != magnitude)
        kept = shortestDecimal(magnitude, decimals);
    // The kept decimal's whole part is the double's: no whole number lies between them.
    const auto whole = static_cast<std::int64_t>(magnitude);
    add(sum, sign * whole,
        sign * (kept - whole * scale) * kPowersOfTen[kFractionDigits - decimals]);
}

/// The sum as a sign and magnitudes: its whole units and its 10^-15 units.
struct SignedSum {
    bool negative = false;
    unsigned __int128 whole = 0;
    std::int64_t fraction = 0; // 0 <= fraction < 10^15
};

SignedSum signedSum(const AmountAccumulator& sum) {
    __int128 whole = sum.whole;
    std::int64_t fraction = sum.fraction;
    if (whole > 0 && fraction < 0) {
        --whole;
        fraction += kUnitsPerWhole;
    } else if (whole < 0 && fraction > 0) {
        ++whole;
        fraction -= kUnitsPerWhole;
    }
    const bool negative = whole < 0 || fraction < 0;
    return {negative, static_cast<unsigned __int128>(negative ? -whole : whole),
            negative ? -fraction : fraction};
}

/// The sum's exact decimal text: "-12.5", "0".
QByteArray textOf(const AmountAccumulator& sum) {
    const SignedSum s = signedSum(sum);
    auto rest = s.whole;
    QByteArray text;
    do {
        text.prepend(char('0' + int(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    if (s.fraction != 0) {
        QByteArray decimals =
            QByteArray::number(qlonglong(s.fraction)).rightJustified(kFractionDigits, '0');
        while (decimals.endsWith('0'))
            decimals.chop(1);
        text += '.' + decimals;
    }
    return s.negative ? '-' + text : text;
}

/// The sum as whole units and a fraction of one sign, as the text writes them.
AmountAccumulator normalized(AmountAccumulator sum) {
    if (sum.whole > 0 && sum.fraction < 0) {
        --sum.whole;
        sum.fraction += kUnitsPerWhole;
    } else if (sum.whole < 0 && sum.fraction > 0) {
        ++sum.whole;
        sum.fraction -= kUnitsPerWhole;
    }
    return sum;
}

/// -1, 0 or 1 as the sum is below, equal to or above 0.
int signOf(const AmountAccumulator& sum) {
    const AmountAccumulator n = normalized(sum);
    if (n.whole != 0)
        return n.whole < 0 ? -1 : 1;
    return n.fraction < 0 ? -1 : (n.fraction > 0 ? 1 : 0);
}

/// The amount as `addAmount` counts it.
AmountAccumulator readingOf(double amount) {
    AmountAccumulator reading;
    addAmount(reading, amount);
    return reading;
}

/// The sum cut to `decimals` (0 to 15) toward zero, or away from zero.
AmountAccumulator cut(AmountAccumulator sum, int decimals, bool awayFromZero) {
    decimals = std::clamp(decimals, 0, kFractionDigits);
    sum = normalized(sum);
    const std::int64_t step = kPowersOfTen[kFractionDigits - decimals];
    const std::int64_t magnitude = sum.fraction < 0 ? -sum.fraction : sum.fraction;
    const std::int64_t kept = (magnitude + (awayFromZero ? step - 1 : 0)) / step * step;
    AmountAccumulator out{sum.whole, 0};
    add(out, 0, sum.fraction < 0 ? -kept : kept);
    return out;
}

/// The sum rounded half away from zero to `decimals` (0 to 15).
AmountAccumulator rounded(AmountAccumulator sum, int decimals) {
    decimals = std::clamp(decimals, 0, kFractionDigits);
    sum = normalized(sum);
    const std::int64_t step = kPowersOfTen[kFractionDigits - decimals];
    const std::int64_t magnitude = sum.fraction < 0 ? -sum.fraction : sum.fraction;
    // Fewer than 4 decimals are what a large amount's double holds: there a half goes toward
    // zero, so that a residue of ten-thousandths the double could not keep (half a unit, as
    // what is left of a bill paid by what it showed open) closes rather than opens.
    const std::int64_t half = decimals < kLeastDecimals ? step / 2 - 1 : step / 2;
    const std::int64_t kept = (magnitude + half) / step * step;
    AmountAccumulator out{sum.whole, 0};
    add(out, 0, sum.fraction < 0 ? -kept : kept);
    return out;
}

/// The double nearest the sum: what reading its decimal text gives. A sum that is a whole
/// number n of 10^-d (the decimals it has) with n at most 2^53, as every ledger's is, is n / 10^d:
/// both are doubles exactly, and their quotient is rounded once, to the nearest, as the text is.
double valueOf(const AmountAccumulator& sum) {
    constexpr std::uint64_t kExactWholeUnits = std::uint64_t(1) << 53;
    const SignedSum s = signedSum(sum);
    std::int64_t fraction = s.fraction;
    int decimals = kFractionDigits;
    while (decimals > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    const auto scale = std::uint64_t(kPowersOfTen[decimals]);
    if (s.whole <= (kExactWholeUnits - std::uint64_t(fraction)) / scale) {
        const std::uint64_t units = std::uint64_t(s.whole) * scale + std::uint64_t(fraction);
        const double value = double(units) / kDoublePowersOfTen[decimals];
        return s.negative ? -value : value;
    }
    return textOf(sum).toDouble();
}

/// A decimal text ("-12.5", "3", what `textOf` writes), read exactly; none for any other form
/// or more than 15 decimals.
std::optional<AmountAccumulator> parseExact(std::string_view text) {
    AmountAccumulator sum;
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    __int128 whole = 0;
    std::int64_t fraction = 0;
    std::size_t at = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        whole = whole * 10 + (text[at] - '0');
    const std::size_t digits = at;
    if (at < text.size() && text[at] == '.') {
        int place = kFractionDigits;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9' && place > 0; ++at)
            fraction += (text[at] - '0') * kPowersOfTen[--place];
    }
    // 30 integer digits at the most: beyond 10^30 nothing a ledger holds.
    if (at != text.size() || digits == 0 || digits > 30)
        return std::nullopt;
    add(sum, negative ? -whole : whole, negative ? -fraction : fraction);
    return sum;
}

/// A text `textOf` wrote, read back exactly; anything else counts as 0.
AmountAccumulator parse(std::string_view text) {
    return parseExact(text).value_or(AmountAccumulator{});
}

/// Adds one value of SQL: an exact decimal text (a sum `amount_sum_text` gave) exactly, any other
/// value as the amount its double is; nulls add nothing.
void addValue(AmountAccumulator& sum, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (const std::optional<AmountAccumulator> exact =
                parseExact(std::string_view(text, std::size_t(sqlite3_value_bytes(value))))) {
            add(sum, exact->whole, exact->fraction);
            return;
        }
        break;
    }
    default:
        break;
    }
    addAmount(sum, sqlite3_value_double(value));
}

// The running sum of one aggregate lives between rows in the bytes sqlite3_aggregate_context
// hands out, which SQLite aligns to 8 while an __int128 needs 16: the sum is copied out of them
// and back, never used in place. SQLite zeroes the bytes first, and zero bytes are the empty sum.
static_assert(std::is_trivially_copyable_v<AmountAccumulator>);

AmountAccumulator sumIn(const void* bytes) {
    AmountAccumulator sum;
    std::memcpy(&sum, bytes, sizeof sum);
    return sum;
}

/// The sum kept in the context so far; none before its first row, without asking for the bytes.
std::optional<AmountAccumulator> keptSum(sqlite3_context* context) {
    const void* bytes = sqlite3_aggregate_context(context, 0);
    return bytes ? std::optional(sumIn(bytes)) : std::nullopt;
}

void amountSumStep(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    void* bytes = sqlite3_aggregate_context(context, int(sizeof(AmountAccumulator)));
    if (!bytes) {
        sqlite3_result_error_nomem(context);
        return;
    }
    AmountAccumulator sum = sumIn(bytes);
    addValue(sum, values[0]);
    std::memcpy(bytes, &sum, sizeof sum);
}

void amountAdd(sqlite3_context* context, int count, sqlite3_value** values) {
    AmountAccumulator sum;
    for (int i = 0; i < count; ++i)
        addValue(sum, values[i]);
    sqlite3_result_double(context, valueOf(sum));
}

/// amount_open(amount, settled): what a bill of `amount` (as stored) leaves open once `settled`
/// (a sum as `amount_sum_text` writes it) is taken: with nothing settled the amount as stored
/// (0 for none), else the exact difference at the decimals the amount holds.
void amountOpen(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    const std::string_view settled =
        bytes ? std::string_view(bytes, std::size_t(sqlite3_value_bytes(values[1]))) : "0";
    if (settled == "0") {
        if (sqlite3_value_type(values[0]) == SQLITE_NULL)
            sqlite3_result_int(context, 0);
        else
            sqlite3_result_value(context, values[0]);
        return;
    }
    AmountAccumulator open;
    addValue(open, values[0]);
    const int decimals = HeldAmountDecimals(valueOf(open));
    const AmountAccumulator taken = parse(settled);
    add(open, -taken.whole, -taken.fraction);
    sqlite3_result_double(context, valueOf(rounded(open, decimals)));
}

// Without a row SQLite hands out no context: the sum of nothing is 0.
void amountSumFinal(sqlite3_context* context) {
    const std::optional<AmountAccumulator> sum = keptSum(context);
    sqlite3_result_double(context, sum ? valueOf(*sum) : 0.0);
}

void amountSumTextFinal(sqlite3_context* context) {
    const std::optional<AmountAccumulator> sum = keptSum(context);
    const QByteArray text = sum ? textOf(*sum) : QByteArray("0");
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerAmountSum(sqlite3* db) {
    sqlite3_create_function_v2(db, "amount_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, amountSumStep, amountSumFinal, nullptr);
    sqlite3_create_function_v2(db, "amount_sum_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, nullptr, amountSumStep, amountSumTextFinal, nullptr);
    sqlite3_create_function_v2(db, "amount_add", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               amountAdd, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "amount_open", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               amountOpen, nullptr, nullptr, nullptr);
}

double ExactAmountSum(const double* amounts, int count) {
    AmountAccumulator sum;
    for (int i = 0; i < count; ++i)
        addAmount(sum, amounts[i]);
    return valueOf(sum);
}

int HeldAmountDecimals(double amount) {
    const double magnitude = std::fabs(amount);
    return std::isfinite(magnitude) ? heldDecimals(magnitude) : 0;
}

double RoundedAmountSum(const double* amounts, int count, int decimals) {
    AmountAccumulator sum;
    for (int i = 0; i < count; ++i)
        addAmount(sum, amounts[i]);
    return valueOf(rounded(sum, decimals));
}

double RoundedAmountTextDifference(std::string_view minuend, std::string_view subtrahend,
                                   int decimals) {
    AmountAccumulator difference = parse(minuend);
    const AmountAccumulator taken = parse(subtrahend);
    add(difference, -taken.whole, -taken.fraction);
    return valueOf(rounded(difference, decimals));
}

double AmountTextValue(std::string_view sum) {
    return valueOf(parse(sum));
}

double AmountTextDifference(std::string_view minuend, std::string_view subtrahend) {
    AmountAccumulator difference = parse(minuend);
    const AmountAccumulator taken = parse(subtrahend);
    add(difference, -taken.whole, -taken.fraction);
    return valueOf(difference);
}

std::string WrittenAmountText(double amount) {
    return textOf(readingOf(amount)).toStdString();
}

namespace {

double bounded(const AmountAccumulator& sum, int decimals, AmountBound bound) {
    const int sign = signOf(sum);
    const bool atLeast = bound == AmountBound::AtLeast;
    double value = valueOf(cut(sum, decimals, atLeast));
    if (sign == 0)
        return value;
    // Where two decimals share a double, the one the nearest double is read as may lie beyond
    // the cut decimal: the next double toward the bound is read one step back.
    const double toward = (sign > 0) == atLeast ? HUGE_VAL : -HUGE_VAL;
    for (int step = 0; step < 64; ++step) {
        AmountAccumulator beyond = readingOf(value);
        add(beyond, -sum.whole, -sum.fraction);
        const int past = signOf(beyond) * sign;
        if (atLeast ? past >= 0 : past <= 0)
            break;
        value = std::nextafter(value, toward);
    }
    return value;
}

} // namespace

double BoundedAmountSum(const double* amounts, int count, int decimals, AmountBound bound) {
    AmountAccumulator sum;
    for (int i = 0; i < count; ++i)
        addAmount(sum, amounts[i]);
    return bounded(sum, decimals, bound);
}

double BoundedAmountText(std::string_view sum, int decimals, AmountBound bound) {
    return bounded(parse(sum), decimals, bound);
}

int CompareAmountText(std::string_view sum, double amount) {
    AmountAccumulator difference = parse(sum);
    const AmountAccumulator reading = readingOf(amount);
    add(difference, -reading.whole, -reading.fraction);
    return signOf(difference);
}

bool MaySumToAmount(double amount, const double* taken, int count) {
    AmountAccumulator difference = readingOf(amount);
    AmountAccumulator below;
    AmountAccumulator above;
    // Each term's reading may move one step of its decimals either way while its double stays
    // the nearest to the moved decimal; the difference moves the other way for what is taken.
    const auto widen = [&](double term, bool subtracted) {
        const double magnitude = std::fabs(term);
        if (!std::isfinite(magnitude) || magnitude >= kExactWholes)
            return;
        bool finerThanSpacing = true;
        const int decimals = countedDecimals(magnitude, &finerThanSpacing);
        if (finerThanSpacing)
            return;
        const std::int64_t step = kPowersOfTen[kFractionDigits - decimals];
        const AmountAccumulator reading = readingOf(term);
        for (const int direction : {-1, 1}) {
            AmountAccumulator moved = reading;
            add(moved, 0, direction * step);
            if (valueOf(moved) != term)
                continue;
            const bool lowers = (direction < 0) != subtracted;
            add(lowers ? below : above, 0, step);
        }
    };
    widen(amount, false);
    for (int i = 0; i < count; ++i) {
        const AmountAccumulator reading = readingOf(taken[i]);
        add(difference, -reading.whole, -reading.fraction);
        widen(taken[i], true);
    }
    AmountAccumulator lowest = difference;
    add(lowest, -below.whole, -below.fraction);
    AmountAccumulator highest = difference;
    add(highest, above.whole, above.fraction);
    return signOf(lowest) <= 0 && signOf(highest) >= 0;
}

} // namespace arap::db
