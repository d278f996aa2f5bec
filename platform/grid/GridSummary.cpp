/*
 * Folds table fields into summary values and turns such values into text. The three compute
 * functions share one walk: ComputeSummaries creates an accumulator per requested pair, feeds it a
 * value from each row and collects the results in the order of the pairs. GridFooterSums::take
 * runs that walk over a whole table and keeps the outcome. SummaryText works apart from the walk,
 * choosing a format for a finished value from the settings of the summary and its column.
 */
#include "platform/grid/GridSummary.h"

#include "platform/db/AmountSum.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/memtable/MemTable.h"

#include <vector>

namespace arap {

namespace {
// Tells a format that can show a number from one that is text alone. Characters inside quotes do
// not count, and only the same quote character ends a quoted part: "Total 0" in quotes gives
// false, while 0 followed by a quoted unit gives true at its first character.
bool hasDigitPlaceholder(const QString& format) {
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            return true;
        }
    }
    return false;
}
} // namespace

void GridSummaryAccumulator::add(const QVariant& value) {
    // Counted before the value is looked at, so a count includes rows whose field is null.
    ++rows_;
    if (kind_ == GridSummaryKind::None || kind_ == GridSummaryKind::Count)
        return;
    if (!value.isValid() || value.isNull())
        return;
    const bool numeric = IsNumericValue(value);
    switch (kind_) {
    case GridSummaryKind::Sum:
    case GridSummaryKind::Average:
        // Values that are not numbers are left out of the divisor too: 10, null and 20 average to
        // 15, not 10.
        if (numeric) {
            numbers_.push_back(value.toDouble());
            ++values_;
        }
        break;
    case GridSummaryKind::Max:
    case GridSummaryKind::Min: {
        ++values_;
        // The first value is taken whatever its type; later ones replace it only when strictly
        // beyond it, so the earliest of equal values stays.
        if (!extreme_.isValid()) {
            extreme_ = value;
            break;
        }
        int order;
        // As numbers 9 is below 10, but as texts "9" comes after "10"; one side that is not a
        // number is enough to make the comparison a textual one.
        if (numeric && IsNumericValue(extreme_)) {
            const double a = value.toDouble(), b = extreme_.toDouble();
            order = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            order = QString::compare(value.toString(), extreme_.toString());
        }
        if ((kind_ == GridSummaryKind::Max && order > 0) ||
            (kind_ == GridSummaryKind::Min && order < 0))
            extreme_ = value;
        break;
    }
    default:
        break;
    }
}

double GridSummaryAccumulator::exactSum() const {
    return db::ExactAmountSum(numbers_.data(), int(numbers_.size()));
}

// Over no rows a count is 0, while the other kinds give a null value, so a sum with nothing to add
// differs from a sum of zero.
QVariant GridSummaryAccumulator::result() const {
    switch (kind_) {
    case GridSummaryKind::Count:
        return QVariant(rows_);
    case GridSummaryKind::Sum:
        return values_ > 0 ? QVariant(exactSum()) : QVariant();
    case GridSummaryKind::Average:
        return values_ > 0 ? QVariant(exactSum() / double(values_)) : QVariant();
    case GridSummaryKind::Max:
    case GridSummaryKind::Min:
        return extreme_;
    default:
        return QVariant();
    }
}

QVector<QVariant> ComputeSummaries(const MemTable& table,
                                   const QVector<std::pair<int, GridSummaryKind>>& summaries,
                                   const int* rows, qsizetype count) {
    std::vector<GridSummaryAccumulator> accumulators;
    accumulators.reserve(std::size_t(summaries.size()));
    for (const auto& [field, kind] : summaries)
        accumulators.emplace_back(kind);
    for (qsizetype i = 0; i < count; ++i) {
        // Without a row list the loop index is itself the table row, so `count` must then not
        // exceed the table's rows.
        const int row = rows ? rows[i] : int(i);
        for (qsizetype s = 0; s < summaries.size(); ++s) {
            const int field = summaries[s].first;
            // A negative field feeds invalid values, which a count still counts and the other
            // kinds pass over.
            accumulators[std::size_t(s)].add(field >= 0 ? table.value(row, field) : QVariant());
        }
    }
    QVector<QVariant> out;
    out.reserve(summaries.size());
    for (const GridSummaryAccumulator& acc : accumulators)
        out.append(acc.result());
    return out;
}

void GridFooterSums::take(const MemTable& table) {
    // The values line up with `summaries` by position, and a repeated call replaces them.
    values = ComputeSummaries(table, summaries, nullptr, table.rowCount());
    taken = true;
}

QVariant ComputeSummary(const MemTable& table, int field, GridSummaryKind kind, const int* rows,
                        qsizetype count) {
    return ComputeSummaries(table, {{field, kind}}, rows, count).value(0);
}

QVariant ComputeSummary(const MemTable& table, int field, GridSummaryKind kind) {
    return ComputeSummaries(table, {{field, kind}}, nullptr, table.rowCount()).value(0);
}

// The order of the tests sets the precedence: null, text, the summary's own format, count, the
// column's format, the column's decimals, plain text.
QString SummaryText(const GridSummarySpec& summary, const GridColumnSpec& column,
                    const QVariant& value) {
    const QString& format = summary.format;
    // The zero passed here is never shown as a digit, since the format has no place for one.
    if (!value.isValid() || value.isNull())
        return (!format.isEmpty() && !hasDigitPlaceholder(format)) ? FormatFloat(format, 0.0)
                                                                   : QString();
    if (!IsNumericValue(value))
        return value.toString();
    if (!format.isEmpty())
        return FormatFloat(format, value.toDouble());
    // Tested before the column's format, so 12 rows of a money column show as 12 and not as 12.00.
    if (summary.kind == GridSummaryKind::Count)
        return QString::number(value.toLongLong());
    if (!column.displayFormat.isEmpty())
        return FormatFloat(column.displayFormat, value.toDouble());
    // Two decimals build the format "0.00" and none builds "0"; the unset value -1 falls through
    // to the plain text.
    if (column.decimals >= 0)
        return FormatFloat(column.decimals > 0 ? "0." + QString(column.decimals, '0') : "0",
                           value.toDouble());
    return PlainValueText(value);
}

} // namespace arap
