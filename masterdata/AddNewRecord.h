#pragma once
#include "masterdata/PickListQuery.h"

#include <QString>
#include <functional>

class QWidget;

namespace arap {

class MemTable;

/// What a pick list's add-new command hands to the record window it opens: a new record, no
/// preset group (category or department), the search text as the preset name, and the list the
/// window appends the saved record to (making it the list's current row). A dictionary entry
/// also gets its table, name and key columns, caption and kind name.
struct AddNewRequest {
    AddNewPlan::Window window = AddNewPlan::Window::None;
    QWidget* owner = nullptr;
    QString presetName;
    /// Appends the saved record's columns (by name) to the list and makes it the current row.
    std::function<void(const MemTable& saved)> appendToList;
    // Dictionary entries only.
    QString tableName;
    QString nameField;
    QString keyField;
    QString caption;
    QString kindName;
};

/// Opens the record window of a request modally and returns when it has closed; returns false
/// when no record window of that kind exists yet (nothing opens then).
bool OpenAddNewWindow(const AddNewRequest& request);

/// When set, OpenAddNewWindow hands every request to it instead (tests watch the requests).
inline std::function<bool(const AddNewRequest&)> AddNewWindowStandIn;

} // namespace arap
