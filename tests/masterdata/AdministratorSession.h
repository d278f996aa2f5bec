#pragma once
#include "data/SessionState.h"

namespace arap::test {

/// Signs in operator 1, "管理员", with every right and pages of 30 rows.
inline void SignInAdministrator() {
    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    EditSession().OperatorId = 1;
    EditSession().PageSize = 30;
}

} // namespace arap::test
