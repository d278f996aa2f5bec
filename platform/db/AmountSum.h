#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace arap::db {

/// Registers on one connection the aggregate `amount_sum(x)`: the exact decimal sum of the
/// amounts it is given, as a double, and `amount_sum_text(x)`: the same sum as its exact
/// decimal text ("-12.5", "0"), for sums that are taken further (a balance of two sides).
///
/// Each amount counts as it is written: its shortest round-trip decimal, rounded half away from
/// zero to 15 significant digits, but to no fewer decimals than the double tells apart up to
/// the 4th: 4 below 2^53/10^4 (about 9·10^11), 3 below 9·10^12, 2 below 9·10^13, 1 below
/// 9·10^14, whole units above (beyond 2^53 a double is a whole number and counts as that, beyond
/// 10^30 not at all), and never beyond the 15th decimal. So 0.1 + 0.2 (0.30000000000000004)
/// counts as 0.3, a stored 67007527517.4102 as …17.4102 (not its binary …17.41020202),
/// 199999999999.9996 keeps its ten-thousandths and 0.12345678 its eight decimals. The sum is
/// kept in whole units and 10^-15 units, so neither binary noise nor the magnitude of a running
/// total piles up over many rows. Nulls are left out; no rows or only nulls give 0. The double
/// result is the double nearest the decimal sum. A text that is a plain decimal ("-12.5", a sum
/// `amount_sum_text` gave) counts exactly as written, so sums of sums lose nothing.
///
/// Also registers the scalar `amount_add(x, …)`: the same exact sum of its arguments, as a
/// double, for figures made of sums (an opening balance and a side's sum), and the scalar
/// `amount_open(amount, settled)`: what a bill of `amount` as stored leaves open once `settled`
/// (a sum as `amount_sum_text` writes it) is taken: with nothing settled ("0") the amount as
/// stored (0 for none), else the exact difference rounded to the decimals the amount holds
/// (`HeldAmountDecimals`), halves as `RoundedAmountSum` takes them.
void registerAmountSum(sqlite3* db);

/// What `amount_sum` gives for `amounts`, without a database: the same rule, for tests and
/// for sums taken outside SQL.
double ExactAmountSum(const double* amounts, int count);

/// The decimals, at most 4, that `amount_sum` counts an amount of this size to: 4 below about
/// 9·10^11, 3 below 9·10^12, 2 below 9·10^13, 1 below 9·10^14, none above. An amount the program
/// derives from one of this size (what a bill leaves open) is kept to as many.
int HeldAmountDecimals(double amount);

/// The exact sum `ExactAmountSum` takes, rounded to `decimals` (0 to 15) before the nearest
/// double is taken: a stored remainder of the program's own. A half goes away from zero at 4
/// decimals and more, toward zero at fewer (the decimals a large amount holds, see
/// `HeldAmountDecimals`), so that what is left of a bill paid by the open amount it showed, a
/// residue of half a unit its double could not keep, closes rather than opens.
double RoundedAmountSum(const double* amounts, int count, int decimals);

/// The double nearest an exact sum as `amount_sum_text` writes it (what `amount_sum` gives over
/// the same amounts); a text of any other form counts as 0.
double AmountTextValue(std::string_view sum);

/// The double nearest `minuend` less `subtrahend`, two sums as `amount_sum_text` writes them,
/// taken exactly: what `amount_sum` gives over the first sum's amounts and the second's negated.
double AmountTextDifference(std::string_view minuend, std::string_view subtrahend);

/// `AmountTextDifference`, the exact difference rounded to `decimals` (0 to 15, halves as
/// `RoundedAmountSum` takes them) before the nearest double is taken: an open amount,
/// round(amount − settled, 4) exactly.
double RoundedAmountTextDifference(std::string_view minuend, std::string_view subtrahend,
                                   int decimals);

/// The decimal `amount_sum` counts `amount` as, written out: "0.3" for 0.1 + 0.2,
/// "562976588628.1202", "-12.5", "0" (also for what it leaves out: beyond 10^30, not finite).
/// What a figure shows is this decimal rounded, so every window shows the cents the sums count.
std::string WrittenAmountText(double amount);

/// Which way `BoundedAmountSum` leaves an exact sum.
enum class AmountBound {
    AtMost,  ///< never beyond the sum: cut toward zero
    AtLeast, ///< never short of the sum: cut away from zero
};

/// The exact sum `ExactAmountSum` takes, cut to `decimals` (0 to 15) toward zero (`AtMost`) or
/// away from zero (`AtLeast`), as the double that `amount_sum` counts as no further from 0 than
/// the sum (`AtMost`) or no nearer (`AtLeast`). Where two decimals share one double (4 decimals
/// from 2^39, about 5.5·10^11, up to 9·10^11) the nearest double may be counted one step past
/// the cut decimal; the next double toward the bound is taken then. What a document's lines may
/// still take of an amount is bounded so (`AtMost`), and an amount that must cover lines
/// (`AtLeast`), so that lines never total more than the amount they are taken from.
double BoundedAmountSum(const double* amounts, int count, int decimals, AmountBound bound);

/// `BoundedAmountSum` of an exact sum as `amount_sum_text` writes it (a text of any other form
/// counts as 0): what may be taken of an amount whose lines are summed exactly, where the double
/// nearest the sum may be counted past it.
double BoundedAmountText(std::string_view sum, int decimals, AmountBound bound);

/// -1, 0 or 1 as an exact sum as `amount_sum_text` writes it is below, equal to or above
/// `amount` as `amount_sum` counts it, compared exactly (a text of any other form counts as 0).
int CompareAmountText(std::string_view sum, double amount);

/// Whether `amount` less the sum of `taken` can be exactly 0 as the doubles stand: each read as
/// any decimal (to the decimals `amount_sum` counts it to) whose nearest double it is. Where two
/// such decimals share one double `amount_sum` counts one of them, so a bill paid by the open
/// amount it showed (the double of the other) can count a ten-thousandth open; this tells that
/// the doubles settle it. Below 2^39 every amount of 4 decimals has a double of its own, and the
/// answer is whether the exact difference is 0.
bool MaySumToAmount(double amount, const double* taken, int count);

} // namespace arap::db
