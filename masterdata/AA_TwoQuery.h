#pragma once
#include "masterdata/PickListFrame.h"

class QDateTimeEdit;

namespace arap {

/// The two-column pick list: products, trading partners and staff (operators in the login
/// window) chosen by code and name, in a pop-up of a record, bill, query or report window.
///
/// A pick in edit mode writes the name into the host's box and the key into its tag. A partner
/// pick also fills the bank, salesman and department boxes that SetCallerControls named; on a
/// receivable or payable bill it reports the partner's discount factor and credit days
/// (PartnerTermsPicked) and sets the due date; on a receipt, payment or invoice it rebuilds the
/// offset lines through LineHooks.
class TFrm_AA_TwoQuery : public PickListFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_TwoQuery(QWidget* owner = nullptr);

    /// -1 report or reminder window, 0 receivable/payable bill, 1 receipt/payment, 2 invoice.
    int CallerKind = 0;
    /// 0 receivable side, non-zero payable side (-1 from the report windows).
    int BillSide = 0;
    QPointer<QLineEdit> BankNameEdit;
    QPointer<QLineEdit> BankNoEdit;
    QPointer<PopupEdit> SalesmanEdit;
    QPointer<PopupEdit> DepartmentEdit;
    QPointer<QDateTimeEdit> PostingDatePicker;
    QPointer<QDateTimeEdit> DueDateEdit;

    /// Names the host controls a partner pick fills, and the caller kind and bill side that the
    /// next set-up reads. Hosts whose pick fills more than the box call it right before
    /// SetupTwoPickList; the values stay until the next call.
    void SetCallerControls(int callerKind, int billSide, QLineEdit* bankNameEdit,
                           QLineEdit* bankNoEdit, PopupEdit* salesmanEdit,
                           PopupEdit* departmentEdit, QDateTimeEdit* postingDatePicker,
                           QDateTimeEdit* dueDateEdit);
    /// Configures the list for a box (or a detail column) and loads its first page: products
    /// and partners 600 wide, other tables 400, never narrower than the box; the columns of the
    /// table; no "新增" in operator lists.
    void SetupTwoPickList(const PickSetup& setup);

    void CopyPickedRow() override;
    /// "新增": the staff, partner or product record window for a new record, when the right
    /// allows; any other table does nothing.
    void SpBtAddClick() override;

Q_SIGNALS:
    /// A partner picked on a receivable or payable bill (CallerKind 0): the discount factor for
    /// its new product lines (the partner's "s_disc" on the receivable side, 1 on the payable
    /// side) and its credit days ("act_s_days" or "act_f_days"; -1 long term).
    void PartnerTermsPicked(double discountRate, int creditDays);

private:
    void copyPartner(int row);
};

} // namespace arap
