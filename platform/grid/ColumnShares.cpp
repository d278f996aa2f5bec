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

QVector<int> ShareWidthsInProportion(const QVector<int>& parts, int available) {
    const qint64 total =
        std::accumulate(parts.begin(), parts.end(), qint64(0),
                        [](qint64 sum, int part) { return sum + std::max(0, part); });
    QVector<int> widths(parts.size());
    if (total <= 0 || available <= 0)
        return widths;
    qint64 given = 0;
    for (int i = 0; i < parts.size(); ++i) {
        widths[i] = int(qint64(std::max(0, parts[i])) * available / total);
        given += widths[i];
    }
    // What the rounding left goes to the widest.
    *std::max_element(widths.begin(), widths.end()) += int(available - given);
    return widths;
}

std::optional<QVector<int>> ShareWidthsEachAtLeast(WidthShareRule share, const QVector<int>& parts,
                                                   const QVector<int>& leasts, int available) {
    const qint64 needed = std::accumulate(leasts.begin(), leasts.end(), qint64(0));
    if (needed > available)
        return std::nullopt;
    QVector<int> widths(parts.size());
    QVector<bool> held(parts.size(), false);
    int room = available;
    // Each round holds at least one more column at its least, or ends: the last one sharing
    // gets all the room left, which holds its least.
    for (;;) {
        QVector<int> sharing;
        QVector<int> shared;
        for (int i = 0; i < parts.size(); ++i)
            if (!held[i]) {
                sharing << i;
                shared << parts[i];
            }
        if (sharing.isEmpty())
            return widths;
        const QVector<int> given = share(shared, room);
        bool heldMore = false;
        for (int k = 0; k < sharing.size(); ++k) {
            const int i = sharing[k];
            if (given[k] < leasts.value(i)) {
                held[i] = true;
                widths[i] = leasts[i];
                room -= leasts[i];
                heldMore = true;
            }
        }
        if (!heldMore) {
            for (int k = 0; k < sharing.size(); ++k)
                widths[sharing[k]] = given[k];
            return widths;
        }
    }
}

} // namespace arap
