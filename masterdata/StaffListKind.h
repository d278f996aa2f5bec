#pragma once
#include "masterdata/ListKind.h"

namespace arap {

/// The staff directory "员工目录": staff members by department (the departments in use under
/// "全部"), the radios 全部/在职/离职 over `useflag`, seven search modes, the grid "员工目录主项"
/// whose layout gives the select list, and the staff delete that keeps the last administrator.
ListKind StaffListKind();

} // namespace arap
