#pragma once

struct sqlite3;

namespace arap::db {

/// Registers on one connection the aggregate `amount_sum(x)`: the exact decimal sum of the
/// amounts it is given, as a double. Each amount counts as it is written with 15 significant
/// digits, but at least 2 decimals (the fen) and at most 6 (so 9999999999999.99, held as
/// …99.990234375, counts as …99.99, 0.1 as 0.1, and a total of 10000000000003.99 summed again
/// keeps its fen); the sum is kept in whole millionths, so neither binary noise nor the
/// magnitude of a running total (above 10^13 a double holds fewer decimals than a sum of
/// bills has) piles up over many rows. Nulls are left out; no rows or only nulls give 0. The
/// result is the double nearest the decimal sum.
void registerAmountSum(sqlite3* db);

/// What `amount_sum` gives for `amounts`, without a database: the same rule, for tests and
/// for sums taken outside SQL.
double ExactAmountSum(const double* amounts, int count);

} // namespace arap::db
