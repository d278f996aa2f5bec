#include "masterdata/RecordOpen.h"

#include "app/NamedRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"

namespace arap {
namespace {

NamedRegistry<RecordWindowOpener>& openers() {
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

void OpenRecordFromGrid(QWidget* owner, const QString& kind, DataGrid& grid, MemTable& rows,
                        const QString& keyColumn, bool add, const QVariantMap& presets,
                        bool hideSaveAndNew) {
    const RecordWindowOpener opener = RecordWindowFor(kind);
    if (!opener)
        return;
    RecordOpen open;
    open.callerRows = &rows;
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
    const int rowsBefore = rows.rowCount();
    opener(owner, open);
    if (rows.rowCount() != rowsBefore) {
        grid.refresh();
        // The record saved last stands last, as the current row: 修改 right after opens it.
        grid.setCurrentRow(rows.rowCount() - 1);
    } else if (!add) {
        grid.refreshRow(open.callerRow);
    }
}

} // namespace arap
