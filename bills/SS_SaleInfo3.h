#pragma once
#include "bills/OffsetBillFrame.h"

namespace arap {

/// The invoice issued or received (开票单, 收票单): an invoice to or from one partner, with its
/// kind and number, staff roles and remark, and offset lines that set the invoice against the
/// uninvoiced amounts of the partner's taxed bills.
class TFrm_SS_SaleInfo3 : public OffsetBillFrame {
    Q_OBJECT
public:
    /// A frame for invoices of `billType` (0 issued, 1 received), new (`editMode` 0) or stored.
    TFrm_SS_SaleInfo3(int billType, int editMode, QWidget* parent = nullptr);

protected:
    void fillNewHeader(const QString& number) override;
    void fillStoredHeader(const MemTable& row, bool copied) override;
    ChargeHeader headerSnapshot() const override;
    QString billText() const override;

private:
    void buildHeader();

    /// objectName "Box_FPLB"
    PopupEdit* invoiceKind = nullptr;
    /// objectName "Edit3"
    QLineEdit* invoiceNo = nullptr;
};

} // namespace arap
