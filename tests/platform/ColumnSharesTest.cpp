// How columns that share a view by what their texts need share it: each its need and the spare in
// proportion where they all fit; where they do not, the narrow ones keep their need and the wide
// ones share the rest evenly.
#include "platform/grid/ColumnShares.h"

#include <gtest/gtest.h>
#include <numeric>

namespace arap {
namespace {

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
        if (c.available > 0 && !c.needs.isEmpty()) {
            EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.available);
        }
    }
}

} // namespace
} // namespace arap
