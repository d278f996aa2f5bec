#pragma once
#include <QCollatorSortKey>
#include <QVector>
#include <vector>

namespace arap {

class MemTable;

/// Precomputed order keys of one field for every table row: nulls first, then numbers, then
/// texts in Chinese order (case ignored). Built once per sort so that comparing two rows is
/// cheap even over 100,000 rows.
/// Whether two texts order as one by the grid's rule (Chinese order ignoring letter case): rows
/// the sort puts side by side as equal fall into one group.
bool SameSortText(const QString& a, const QString& b);
/// <0, 0 or >0 as text a orders before, with or after text b by that rule.
int CompareSortText(const QString& a, const QString& b);
/// That order, for a map whose keys are texts the grid groups as one.
struct SortTextLess {
    bool operator()(const QString& a, const QString& b) const { return CompareSortText(a, b) < 0; }
};

class GridSortKeys {
public:
    GridSortKeys(const MemTable& table, int field);
    /// <0, 0 or >0 as row a orders before, with or after row b.
    int compare(int a, int b) const;

private:
    QVector<quint8> kind_; // 0 null, 1 number, 2 text
    QVector<double> number_;
    QVector<int> textIndex_;
    std::vector<QCollatorSortKey> texts_;
};

} // namespace arap
