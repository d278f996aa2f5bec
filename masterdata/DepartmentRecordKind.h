#pragma once
#include "masterdata/RecordKind.h"

namespace arap {

/// The department record "部门资料": name, mnemonic code, person in charge, bill mark, remark
/// and the disuse flag of `aa_department`, the name unique.
const RecordKind& DepartmentRecordKind();

} // namespace arap
