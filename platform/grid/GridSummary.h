#pragma once
#include "platform/grid/GridTypes.h"

#include <QVariant>

#include <vector>

namespace arap {

class MemTable;

/// Folds the values of one field over a set of table rows into one summary value: count of
/// rows, sum, average, minimum or maximum of the values that are not null (numbers compared as
/// numbers, other values as texts; sums exact as `amount_sum` takes them). Null when there is
/// nothing to fold (and for kind None).
class GridSummaryAccumulator {
public:
    explicit GridSummaryAccumulator(GridSummaryKind kind) : kind_(kind) {}
    void add(const QVariant& value);
    QVariant result() const;

private:
    double exactSum() const;
    GridSummaryKind kind_;
    qint64 rows_ = 0;
    qint64 values_ = 0;
    /// Summed exactly at the end, as every money sum is: a running double over many large
    /// amounts drifts by cents.
    std::vector<double> numbers_;
    QVariant extreme_;
};

/// Summary of `field` over `rows` (table row indices); `field` < 0 counts rows only.
QVariant ComputeSummary(const MemTable& table, int field, GridSummaryKind kind, const int* rows,
                        qsizetype count);
/// Summary over every row of the table.
QVariant ComputeSummary(const MemTable& table, int field, GridSummaryKind kind);
/// One summary per (field, kind) pair, as ComputeSummary gives them, in one walk over `rows`
/// (every row of the table when null): a footer of many columns over tens of thousands of rows
/// reads each row once.
QVector<QVariant> ComputeSummaries(const MemTable& table,
                                   const QVector<std::pair<int, GridSummaryKind>>& summaries,
                                   const int* rows, qsizetype count);

/// A footer's sums as a worker takes them over a copy of the table a grid shows: each footer
/// column (`columns`), the field and kind it sums (`summaries`) and, once taken, the values, so
/// that tens of thousands of rows are not walked on the window's thread when they are shown.
struct GridFooterSums {
    QVector<int> columns;
    QVector<std::pair<int, GridSummaryKind>> summaries;
    QVector<QVariant> values;
    bool taken = false;
    /// Sums every row of `table` as the grid would (any thread).
    void take(const MemTable& table);
};

/// The text a summary shows: its value by the summary's format; without a format a count shows
/// its number and other values the column's display format (or their plain text). A null value
/// shows nothing, except that a format without digit placeholders always shows its text.
QString SummaryText(const GridSummarySpec& summary, const GridColumnSpec& column,
                    const QVariant& value);

} // namespace arap
