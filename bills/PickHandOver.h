#pragma once
#include "bills/BillLineTarget.h"

#include <QString>
#include <QVector>
#include <functional>

namespace arap {

class MemTable;

/// The value of `field` in row `row` of a picker's list; null when the list lacks the field.
QVariant PickedValue(const MemTable& rows, int row, const QString& field);

/// What a hand-over of picked rows did: the rows taken (to be unticked, in walk order) and,
/// when it broke off, the failure line "操作失败：" + message + "！" (BrokenWalkLine) for the
/// failed-records list.
struct PickHandOverResult {
    QVector<int> takenRows;
    QString failure;
};

/// Hands picked rows to a bill frame's lines: `handOne` is run for each of `pickedRows` (table
/// rows in display order), from the last to the first, so that each new line goes in before
/// the line the previous one left current. A row counts as taken whether it added a line or was
/// skipped. When `handOne` throws, the walk stops at that row: the line it had begun is
/// cancelled (`target.cancelLine()`), the lines posted before stay, the failing row and the
/// rows not reached stay picked, and the failure is logged under `logCode`.
PickHandOverResult HandOverPickedRows(const QVector<int>& pickedRows, BillLineTarget& target,
                                      const std::function<void(int row)>& handOne,
                                      const QString& logCode);

} // namespace arap
