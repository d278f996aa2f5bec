#pragma once
#include <QStringList>

namespace arap {

/// Reads the system settings (rows of xt_accountset with typeflag 0, highest accountsetid
/// first) and the company record (the xt_userinfo row with the highest userinfoid) into the
/// program globals and the data module's grid font sizes. Runs on any thread, each query on a
/// connection of its own.
///
/// Every matching row overwrites its global, so of several rows with one key the one with the
/// smallest accountsetid wins; a key without a row keeps its current value. A value that does
/// not convert takes the setting's default and the load goes on; a page size below 1 is taken
/// as 30. A failed settings query is logged ("A_10000") and changes no setting.
/// @throws std::runtime_error when the company record cannot be read (the query failure is
///         logged); settings read before stay, CompanyName keeps its value.
void LoadSystemSettings();

/// Fills the eight new-bill defaults: the first name (Chinese order) of the default entry in use
/// of the five dictionaries, and the supervisor, accountant and handler when exactly one staff
/// member in service carries the role (the handler otherwise falls back to OperatorName, the
/// other two to the empty text). Never throws: a failed dictionary query (logged "A_10000")
/// ends the load, and the globals not reached keep their values.
void LoadNewBillDefaults();

/// The setting keys LoadSystemSettings reads, in the order a row's key is tested.
const QStringList& SystemSettingKeys();

/// The remark text of a yes/no setting; the settings window keeps such values at "0" or "1".
inline const QString YesNoRemark = QStringLiteral("1---是   0---否");

} // namespace arap
