#pragma once
#include "bills/OffsetBillFrame.h"

namespace arap {

/// The receipt or payment (收款单, 付款单): money received from or paid to one partner, with the
/// settlement method and account, the partner's bank account, staff roles and remark, and
/// offset lines that set the money against the partner's open bills.
class TFrm_SS_SaleInfo2 : public OffsetBillFrame {
    Q_OBJECT
public:
    /// A frame for bills of `billType` (0 receipt, 1 payment), new (`editMode` 0) or stored.
    TFrm_SS_SaleInfo2(int billType, int editMode, QWidget* parent = nullptr);

    /// The account button of "对方账户": one of the partner's bank accounts, chosen in
    /// "选择账户", becomes the counter-party account and number.
    void Box_BanknamePropertiesButtonClick();

protected:
    void fillNewHeader(const QString& number) override;
    void fillStoredHeader(const MemTable& row, bool copied) override;
    ChargeHeader headerSnapshot() const override;
    QString billText() const override;

private:
    void buildHeader();

    /// objectName "Box_JSFS"
    PopupEdit* method = nullptr;
    /// objectName "Box_JSZH"
    PopupEdit* account = nullptr;
    /// The partner's bank, free text or chosen; objectName "Box_Bankname"
    QLineEdit* bankName = nullptr;
    /// objectName "Edit3"
    QLineEdit* bankNo = nullptr;
};

} // namespace arap
