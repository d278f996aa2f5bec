#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace arap {

class DataGrid;
class MemTable;

/// How a master-data record window opens: a new record or an existing one, the caller's rows
/// the saved record is written back to (by field name), and the values a new record starts with.
struct RecordOpen {
    enum class Mode { Add, Edit };
    Mode mode = Mode::Add;
    /// Key of the edited record (Edit).
    qint64 key = 0;
    /// The caller's rows (a list's or pick list's table), or null. After a save the record's
    /// columns are written into row `callerRow` (Edit) or appended as a new row (Add).
    MemTable* callerRows = nullptr;
    int callerRow = -1;
    /// The grid over `callerRows`, or null: it shows each record as it is written back, while
    /// the window stays open for the next one.
    DataGrid* callerGrid = nullptr;
    /// Column → value preset in a new record (the category of the list's tree node, …).
    QVariantMap presets;
    /// An edit that must not turn into adding (a picker's 修改): "保存新增" is hidden.
    bool hideSaveAndNew = false;
    /// Given each saved record (one row, read back through the kind's view) after the
    /// write-back into `callerRows`; a pick list appends it to its rows.
    std::function<void(const MemTable& saved)> takeSaved;
};

/// Opens the record window of one kind modally with `open` and returns 1 when it saved
/// anything, else 0.
using RecordWindowOpener = std::function<int(QWidget* owner, const RecordOpen& open)>;

/// Registers the record window of a kind ("往来单位资料", …); a later registration replaces an
/// earlier one. Lists and pick lists open record windows through it, so they do not include the
/// record windows' units.
void RegisterRecordWindow(const QString& kind, RecordWindowOpener opener);
/// The registered opener of a kind; empty when the kind has none.
RecordWindowOpener RecordWindowFor(const QString& kind);
/// The kinds that have a record window, in no order: the windows the lists' and pick lists'
/// 新增 and 修改 open.
QStringList RecordWindowKinds();

/// Writes row 0 of `saved` into row `row` of `rows` (appended when -1) by field name, as
/// MasterRecordModel::WriteBack does, and has `grid` (null: none) show it at once: an appended
/// row as the grid's current row, a rewritten one in place (which keeps the focus and the
/// ticks). Nothing is counted or loaded again. Returns the row written, -1 when `rows` holds no
/// fields or `saved` no row.
int WriteBackToCaller(const MemTable& saved, MemTable& rows, DataGrid* grid, int row);

/// Opens the record window of `kind` from a list's grid over `rows`: a new record starting with
/// `presets`, or (`add` false) the record of the grid's current row, whose key is in `keyColumn`
/// (nothing opens without a current row). Each saved record is written into `rows` and shown by
/// the grid as the window saves it (WriteBackToCaller). `hideSaveAndNew` as RecordOpen's.
void OpenRecordFromGrid(QWidget* owner, const QString& kind, DataGrid& grid, MemTable& rows,
                        const QString& keyColumn, bool add, const QVariantMap& presets,
                        bool hideSaveAndNew = false);

} // namespace arap
