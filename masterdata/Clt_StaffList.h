#pragma once
#include "masterdata/MasterListWindow.h"

namespace arap {

/// The staff directory "员工目录": the directory of the staff kind, with the grid menu's
/// "重置密码" for administrators, which clears the current row's login password.
class TFrm_Clt_StaffList : public MasterListWindow {
    Q_OBJECT
public:
    explicit TFrm_Clt_StaffList(QWidget* owner = nullptr);

    /// "重置密码": administrators only; asks, then clears the login password of the member of
    /// the current row behind the wait box and says how it went.
    void N3Click();

Q_SIGNALS:
    /// A reset ended with `message` shown ("重置密码成功！" or the reason).
    void passwordResetDone(const QString& message);
};

} // namespace arap
