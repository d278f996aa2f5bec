#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <vector>

namespace arap::db {
namespace {

// Each amount counts as written; the sum keeps every decimal however large it grows.
TEST(AmountSum, SumsAmountsAsWrittenExactly) {
    const auto repeated = [](double amount, int times, std::vector<double> before) {
        before.insert(before.end(), times, amount);
        return before;
    };
    const struct {
        const char* what;
        std::vector<double> amounts;
        double sum;
    } cases[] = {
        {"nothing", {}, 0},
        {"tenths with binary noise", {0.1, 0.2}, 0.3},
        {"amounts that cancel out", {0.1, 0.2, -0.3}, 0},
        {"the largest amount, then a hundred small ones",
         repeated(0.04, 100, {9999999999999.99}), 10000000000003.99},
        {"totals above 10^13 taken one from the other", {19999999999999.98, -19999999999999.96},
         0.02},
        {"four decimals", {67007527517.4102, 0.0001}, 67007527517.4103},
        {"negative amounts", {-5, -0.01, 2.5}, -2.51},
        {"binary noise beyond six decimals", {1.0000000000000002, 5.2e-7}, 1.000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double sum = ExactAmountSum(c.amounts.data(), int(c.amounts.size()));
        EXPECT_EQ(sum, c.sum) << QString::number(sum, 'g', 17).toStdString();
        if (sum == 0) {
            EXPECT_FALSE(std::signbit(sum));
        }
    }
}

// In SQL: nulls are left out and a sum over no rows is 0, as the statements that sum open
// amounts expect.
TEST(AmountSum, TheAggregateOfEveryConnection) {
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->executeScript(QStringLiteral("create table t(a real);"
                                    "insert into t values(0.1),(null),(0.2),(9999999999999.99)"));
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_sum(a) from t")).toDouble(),
              10000000000000.29);
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_sum(a) from t where a<0")).toDouble(), 0.0);
    EXPECT_FALSE(c->scalar(QStringLiteral("select amount_sum(a) from t where a<0")).isNull());
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_sum(null)")).toDouble(), 0.0);
}

} // namespace
} // namespace arap::db
