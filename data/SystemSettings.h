#pragma once
#include "platform/memtable/MemTable.h"

#include <QStringList>
#include <optional>

namespace arap {
namespace db {
class Connection;
}

/// The rows LoadSystemSettings reads, not yet stored in the session state.
struct SystemSettingRows {
    MemTable settings; ///< cfgkey, cfgvalues; closed when the read failed
    MemTable company;  ///< closed when the read failed
};

/// Reads the system settings (rows of xt_accountset with typeflag 0, highest accountsetid
/// first) and the company record (the xt_userinfo row with the highest userinfoid), each query
/// on a connection of its own. A failed query is logged ("A_10000") and leaves its table closed.
/// Touches no shared state: runs on any thread.
SystemSettingRows ReadSystemSettings();

/// Stores read rows into the session state (settings and company record) and the data module's
/// grid font sizes. GUI thread only: the windows read the state there at any time.
///
/// Every matching row overwrites its setting, so of several rows with one key the one with the
/// smallest accountsetid wins; a key without a row keeps its current value. A value that does
/// not convert takes the setting's default and the load goes on; a page size below 1 is taken
/// as 30. Settings that were not read change nothing.
/// @throws std::runtime_error when the company record was not read; the settings are stored
///         first, the company record keeps its values.
void ApplySystemSettings(const SystemSettingRows& rows);

/// ReadSystemSettings and ApplySystemSettings in one call, on the GUI thread.
void LoadSystemSettings();

/// The amount decimals (`point_amt`) as the data file holds them now, read on `connection`
/// (inside the caller's transaction): the row the settings load would keep, 2 without a row or
/// with a value that does not convert. Throws db::DbError on a database failure.
int StoredAmountDecimals(db::Connection& connection);

/// The new-bill defaults LoadNewBillDefaults reads, not yet stored in the session state.
struct NewBillDefaultRows {
    /// The first name of each dictionary read, in the order of the five dictionaries; fewer when
    /// a read failed.
    QStringList dictionaryNames;
    /// For each role reached (supervisor, accountant, handler): its one staff member in service,
    /// or none when no one or several carry it.
    QList<std::optional<QString>> roleHolders;
};

/// Reads the eight new-bill defaults: the first name (Chinese order) of the default entry in use
/// of the five dictionaries, and the staff member in service who alone carries the supervisor,
/// accountant or handler role. A failed dictionary query (logged "A_10000") ends the read there.
/// Touches no shared state: runs on any thread. Never throws.
NewBillDefaultRows ReadNewBillDefaults();

/// Stores read defaults into the session state's new-bill defaults for the logged-in operator: a
/// role without its one holder takes the empty text, the handler OperatorName; defaults the read
/// did not reach keep their values. SalesmanName becomes the operator when business staff
/// (IsSalesman), else the empty text, so a change of operator never keeps the previous
/// operator's salesman. GUI thread only.
void ApplyNewBillDefaults(const NewBillDefaultRows& rows);

/// ReadNewBillDefaults and ApplyNewBillDefaults in one call, on the GUI thread.
void LoadNewBillDefaults();

/// The setting keys LoadSystemSettings reads, in the order a row's key is tested.
const QStringList& SystemSettingKeys();

/// Whether the settings load reads `key` as a whole number (a count, a number of decimals, a
/// font size, a yes/no flag); false for text settings and keys the load does not read.
bool SettingTakesInteger(const QString& key);

/// Whether `value` is what the settings load reads as a whole number: decimal digits with an
/// optional sign, blanks around them allowed.
bool IsSettingInteger(const QString& value);

/// The remark text of a yes/no setting; the settings window keeps such values at "0" or "1".
inline const QString YesNoRemark = QStringLiteral("1---是   0---否");

} // namespace arap
