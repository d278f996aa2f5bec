#include "masterdata/Clt_DepartmentEdit1.h"

#include "masterdata/DepartmentRecordKind.h"

namespace arap {

TFrm_Clt_DepartmentEdit1::TFrm_Clt_DepartmentEdit1(const RecordOpen& open, QWidget* owner)
    : MasterRecordWindow(DepartmentRecordKind(), open, owner) {}

} // namespace arap
