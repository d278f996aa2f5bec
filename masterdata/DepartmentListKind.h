#pragma once
#include "masterdata/ListKind.h"

namespace arap {

/// The directory of departments, "部门目录": a modal list of every department by name, without
/// tree, state radios, search or paging.
ListKind DepartmentListKind();

} // namespace arap
