#pragma once
#include <QDialog>

namespace arap {

class BillFrame;

/// The modal host of a stored bill: the kind's frame filling it, captioned "单据明细" when the
/// bill is only viewed, else "修改单据", at three quarters of the work area; it reports whether
/// the bill was saved.
class TFrm_AA_ModalEdit1 : public QDialog {
    Q_OBJECT
public:
    /// A host of bill `billId` of kind `billKind` (0 应收 to 5 收票); `viewOnly` 1 locks it. A
    /// kind without a frame leaves the host empty.
    TFrm_AA_ModalEdit1(QWidget* owner, int billKind, int billId, int viewOnly);

    /// 1 once the frame saved the bill, else 0; set when the host closes.
    int SavedFlag = 0;
    /// The frame; null for a kind without one.
    BillFrame* frame() const { return frame_; }

    /// Takes the frame's saved flag as the host closes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BillFrame* frame_ = nullptr;
    bool shown_ = false;
};

/// Opens stored bill `billId` of kind `billKind` in the modal host over `owner`, editable or
/// (`viewOnly` 1) only to view, and returns the host's SavedFlag: 1 when the bill was saved.
/// For the queries, reports and reminders.
int OpenExistingBill(QWidget* owner, int billKind, int billId, int viewOnly);

} // namespace arap
