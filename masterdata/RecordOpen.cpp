/*
 * Keeps the record window openers by kind name and connects a list's grid to them.
 * OpenRecordFromGrid() looks up the opener and hands it the caller's rows and grid, while
 * WriteBackToCaller() puts a saved record into those rows and updates the grid.
 */
#include "masterdata/RecordOpen.h"

#include "app/NamedRegistry.h"
#include "masterdata/MasterRecordModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"

namespace arap {
namespace {

NamedRegistry<RecordWindowOpener>& openers() {
    // Built on first use, so a registration made during static initialisation already finds it.
    static NamedRegistry<RecordWindowOpener> registry;
    return registry;
}

} // namespace

void RegisterRecordWindow(const QString& kind, RecordWindowOpener opener) {
    openers().add(kind, std::move(opener));
}

RecordWindowOpener RecordWindowFor(const QString& kind) {
    return openers().find(kind);
}

QStringList RecordWindowKinds() {
    return openers().names();
}

int WriteBackToCaller(const MemTable& saved, MemTable& rows, DataGrid* grid, int row) {
    // Decided before the write, because appending changes the row count. Row 7 of a table with 5
    // rows counts as an append, just like -1.
    const bool append = row < 0 || row >= rows.rowCount();
    const int written = MasterRecordModel::WriteBack(saved, rows, append ? -1 : row);
    if (written < 0 || !grid)
        return written;
    if (append) {
        // The grid has to take in the added row before that row can become current.
        grid->refresh();
        // The record saved last stands last, as the current row: 修改 right after opens it.
        grid->setCurrentRow(written);
    } else {
        grid->refreshRow(written);
    }
    return written;
}

void OpenRecordFromGrid(QWidget* owner, const QString& kind, DataGrid& grid, MemTable& rows,
                        const QString& keyColumn, bool add, const QVariantMap& presets,
                        bool hideSaveAndNew) {
    const RecordWindowOpener opener = RecordWindowFor(kind);
    if (!opener)
        return;
    RecordOpen open;
    // `open` holds plain pointers, so rows and grid must outlive the opener's call.
    open.callerRows = &rows;
    open.callerGrid = &grid;
    open.hideSaveAndNew = hideSaveAndNew;
    if (add) {
        open.mode = RecordOpen::Mode::Add;
        open.presets = presets;
    } else {
        const int row = grid.currentRow();
        if (row < 0)
            return;
        open.mode = RecordOpen::Mode::Edit;
        open.key = rows.integer(row, keyColumn);
        open.callerRow = row;
    }
    opener(owner, open);
}

} // namespace arap
