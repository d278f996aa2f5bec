#pragma once
#include "masterdata/MasterRecordWindow.h"

namespace arap {

/// The department record "部门资料": the record window of the department kind.
class TFrm_Clt_DepartmentEdit1 : public MasterRecordWindow {
public:
    /// A department record window opened as `open` says (new, or the department `open.key`).
    explicit TFrm_Clt_DepartmentEdit1(const RecordOpen& open, QWidget* owner = nullptr);
};

} // namespace arap
