// How columns that share a view by what their texts need share it: each its need and the spare in
// proportion where they all fit; where they do not, the narrow ones keep their need and the wide
// ones share the rest evenly. A column with a least (a code) never gets less.
#include "platform/grid/ColumnShares.h"

#include <gtest/gtest.h>
#include <numeric>
#include <optional>

namespace arap {
namespace {

// The too-narrow rows trace like this: 400 over four columns is 100 each, so 40 and 30 keep their
// need and 330 is left for two, 165 each. With a need of 150 instead of 500, that column now fits
// in its 165 and keeps 150, and the last one takes the remaining 180.
TEST(ColumnShares, NeedsFirstThenTheSpareInProportionOrTheRestEvenly) {
    const struct {
        const char* name;
        QVector<int> needs;
        int available;
        QVector<int> widths;
    } cases[] = {
        {"they fit exactly", {50, 200, 30}, 280, {50, 200, 30}},
        {"the spare in proportion to the needs", {50, 200, 50}, 600, {100, 400, 100}},
        {"a rounding rest to the widest", {30, 30, 40}, 101, {30, 30, 41}},
        {"empty needs share the view evenly", {0, 0, 0}, 90, {30, 30, 30}},
        {"too narrow: the narrow keep their need, the wide share the rest",
         {40, 500, 30, 300},
         400,
         {40, 165, 30, 165}},
        {"a wide one that fits in its share keeps its need",
         {40, 150, 30, 300},
         400,
         {40, 150, 30, 180}},
        {"all wide: even shares, the rest to the first ones",
         {300, 300, 300},
         400,
         {134, 133, 133}},
        {"no room: the needs", {50, 60}, 0, {50, 60}},
        {"no columns", {}, 300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<int> widths = ShareWidthsByNeeds(c.needs, c.available);
        EXPECT_EQ(widths, c.widths);
        // With no room the needs come back as they are, 50 and 60 for a view of 0, and with no
        // columns there is nothing to add up, so the sum is checked against the view only outside
        // those two cases.
        if (c.available > 0 && !c.needs.isEmpty()) {
            EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.available);
        }
    }
}

// Holding one column can push another below its least, so one pass is not enough. For leasts 110,
// 97 and 0 in 300, the even 100 is short for the first, which takes 110; the other two would get
// 95 each, which is short for the second, so it takes 97 and 93 remain. By needs, holding 300 of
// 400 leaves 100 for needs 40, 500 and 30: 30 fits in a third, and the other two get 35 each.
TEST(ColumnShares, AColumnBelowItsLeastTakesItAndTheOthersShareTheRest) {
    using Widths = std::optional<QVector<int>>;
    // An empty optional stands for leasts that cannot fit together, as 200 and 250 in 400; 150 and
    // 250 add up to exactly 400 and still give widths.
    const struct {
        const char* name;
        WidthShareRule rule;
        QVector<int> parts;
        QVector<int> leasts;
        int available;
        Widths widths;
    } cases[] = {
        {"every share above its least",
         &ShareWidthsInProportion,
         {100, 200, 100},
         {0, 0, 50},
         400,
         QVector<int>{100, 200, 100}},
        {"a code below its least takes it, the others share the rest in proportion",
         &ShareWidthsInProportion,
         {100, 100, 200},
         {150, 0, 0},
         400,
         QVector<int>{150, 83, 167}},
        {"a second round holds the code the first round's rest leaves short",
         &ShareWidthsInProportion,
         {100, 100, 100},
         {110, 97, 0},
         300,
         QVector<int>{110, 97, 93}},
        {"by needs: the code held, the others by their needs in the rest",
         &ShareWidthsByNeeds,
         {40, 500, 30, 300},
         {0, 0, 0, 300},
         400,
         QVector<int>{35, 35, 30, 300}},
        {"by needs where all fit: the needs' shares hold the leasts",
         &ShareWidthsByNeeds,
         {50, 200, 50},
         {0, 200, 0},
         600,
         QVector<int>{100, 400, 100}},
        {"codes side by side just fit",
         &ShareWidthsInProportion,
         {100, 100},
         {150, 250},
         400,
         QVector<int>{150, 250}},
        {"codes wider than the view together",
         &ShareWidthsInProportion,
         {100, 100},
         {200, 250},
         400,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShareWidthsEachAtLeast(c.rule, c.parts, c.leasts, c.available), c.widths);
    }
}

} // namespace
} // namespace arap
