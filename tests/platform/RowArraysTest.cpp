#include "platform/memtable/RowArrays.h"
#include "platform/memtable/MemTable.h"

#include <gtest/gtest.h>
#include <set>

using namespace arap;

namespace {

/// A table of `rows` rows of `fields` integers, its values those of no table built after it.
MemTable rowsOfIntegers(int rows, int fields) {
    MemTable t;
    for (int f = 0; f < fields; ++f)
        t.addField(QString("f%1").arg(f), MemTable::FieldType::Integer);
    for (int r = 0; r < rows; ++r)
        t.appendRow(QVector<QVariant>(fields, r + 1000));
    return t;
}

} // namespace

// A large table built row by row takes first the arrays its thread kept (with their room), then
// arrays made on its own thread, then those made ahead by the thread beside, across its batches:
// every one holds just the table's nulls, none shares its values with another, and the rows
// made of them hold what was written into each. Tables that stop before the thread beside
// starts, or while it still has batches ready or is waiting to hand one over, end as well.
TEST(RowArrays, EveryArrayHoldsTheTablesNullsAloneWhereverItWasMade) {
    constexpr int fields = 5;
    constexpr int kept = 3;
    const int rows = RowArrays::kBeforeAhead + (RowArrays::kReadyBatches + 3) * RowArrays::kBatch + 7;
    SpareRows::release();
    SpareRows::keep(rowsOfIntegers(kept, fields + 2));
    MemTable built = rowsOfIntegers(0, fields);
    std::set<const QVariant*> arrays;
    {
        RowArrays source(fields);
        for (int r = 0; r < rows; ++r) {
            QVector<QVariant> values = source.take();
            ASSERT_EQ(values, QVector<QVariant>(fields)) << "row " << r;
            if (r < kept) {
                EXPECT_GE(values.capacity(), fields + 2) << "row " << r;
            }
            ASSERT_TRUE(values.isDetached()) << "row " << r;
            ASSERT_TRUE(arrays.insert(values.constData()).second) << "row " << r;
            values[r % fields] = r;
            built.appendRow(std::move(values));
        }
    }
    ASSERT_EQ(built.rowCount(), rows);
    for (int r = 0; r < rows; ++r)
        for (int f = 0; f < fields; ++f)
            ASSERT_EQ(built.value(r, f), f == r % fields ? QVariant(r) : QVariant())
                << "row " << r << ", field " << f;

    for (const int taken : {0, RowArrays::kBeforeAhead, RowArrays::kBeforeAhead + 1,
                            RowArrays::kBeforeAhead + RowArrays::kBatch + 1}) {
        RowArrays source(fields);
        for (int r = 0; r < taken; ++r)
            ASSERT_EQ(source.take().size(), fields) << taken << " taken, row " << r;
    }
}
