#include "platform/grid/ColumnShares.h"

#include <algorithm>
#include <numeric>

namespace arap {

QVector<int> ShareWidthsByNeeds(const QVector<int>& needs, int available) {
    QVector<int> widths(needs.size());
    for (int i = 0; i < needs.size(); ++i)
        widths[i] = std::max(0, needs[i]);
    if (widths.isEmpty() || available <= 0)
        return widths;
    const qint64 total = std::accumulate(widths.begin(), widths.end(), qint64(0));
    if (total <= available) {
        const qint64 spare = available - total;
        qint64 given = 0;
        for (int i = 0; i < widths.size(); ++i) {
            const qint64 part = total > 0 ? spare * widths[i] / total : spare / widths.size();
            widths[i] += int(part);
            given += part;
        }
        // What the rounding left goes to the widest.
        *std::max_element(widths.begin(), widths.end()) += int(spare - given);
        return widths;
    }
    // The narrowest first: each keeps its need while that is no more than an even share of the
    // room the columns before it left.
    QVector<int> order(widths.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return widths[a] < widths[b]; });
    int room = available;
    int k = 0;
    for (; k < order.size(); ++k) {
        const int left = int(order.size()) - k;
        if (widths[order[k]] > room / left)
            break;
        room -= widths[order[k]];
    }
    const int sharing = int(order.size()) - k;
    for (int j = k; j < order.size(); ++j)
        widths[order[j]] = room / sharing + (j - k < room % sharing ? 1 : 0);
    return widths;
}

} // namespace arap
