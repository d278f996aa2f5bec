#pragma once
#include "masterdata/MasterRecordWindow.h"
#include "masterdata/StaffRightMarks.h"

class QCheckBox;
class QTabWidget;

namespace arap {

class StaffRightsGrid;
class WaitActivityIndicator;

/// The staff record "员工资料": the staff kind's fields on "基本信息" and the member's rights
/// on "权限设置" (StaffRightsGrid over the window's own marks). Only an operator who holds the
/// rights right (0104103) or is an administrator sees that page and may change 管理员标志;
/// the save sends the pending rights changes with the record in one transaction. Leaving the
/// identity-card number fills the birth date it carries.
class TFrm_AA_StaffEdit1 : public MasterRecordWindow {
public:
    /// A staff record window opened as `open` says (new, or the member `open.key`).
    explicit TFrm_AA_StaffEdit1(const RecordOpen& open, QWidget* owner = nullptr);
    ~TFrm_AA_StaffEdit1() override;

    /// The member's rights as the window shows them.
    StaffRightMarks& rightMarks() { return marks_; }
    StaffRightsGrid* rightsGrid() const { return grid_; }
    /// Whether the operator may see and change the rights (and 管理员标志).
    bool mayChangeRights() const { return mayChangeRights_; }
    /// Leaving the identity-card number: its birth date, when it carries a valid one, goes
    /// into 出生日期; anything else leaves the birth date as it was.
    void Edit9Exit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString extraSaveRefusal() const override;
    void extendSaveRequest(SaveRequest& request, int saveMode) const override;
    void recordSaved(int saveMode) override;

private:
    void loadRights();

    RecordOpen::Mode mode_;
    qint64 key_;
    bool mayChangeRights_ = false;
    bool rightsStarted_ = false;
    StaffRightMarks marks_;
    /// The rights page; objectName "TabSheet2"
    QWidget* rightsPage = nullptr;
    StaffRightsGrid* grid_ = nullptr;
    /// The identity-card number; objectName "Edit9"
    QWidget* idCard_ = nullptr;
    /// Turns while the rights load; objectName "AID_Right"
    WaitActivityIndicator* rightsBusy = nullptr;
};

} // namespace arap
