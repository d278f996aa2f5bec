#pragma once
#include "bills/OffsetBillFrame.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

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
    void setHeaderAmount(double amount) override;
    double headerAmount() const override;
    int partnerKey() const override;
    void prepareHeader() override;
    void fillNewHeader(const QString& number) override;
    void fillStoredHeader(const MemTable& row, bool copied) override;
    std::optional<SaveWork> prepareSave(SaveRecordOptions options) override;
    QString billText() const override;

private:
    void buildHeader();
    void wirePickers();
    ChargeHeader headerSnapshot() const;
    QLabel* label(const char* labelName) const;
    QString captionOf(const char* labelName) const;

    /// objectName "DateTimePicker1"
    QDateEdit* billDate = nullptr;
    /// objectName "Edit1"
    QLineEdit* billCode = nullptr;
    /// objectName "EditOP"
    QLineEdit* issuer = nullptr;
    /// objectName "Box_Company"
    PopupEdit* partner = nullptr;
    /// objectName "Edit4"
    QDoubleSpinBox* amount = nullptr;
    /// "自动分配本次收款金额"; objectName "SpeedButton1"
    QPushButton* allocateButton = nullptr;
    /// objectName "Box_YWXM"
    PopupEdit* businessItem = nullptr;
    /// objectName "DateTimePicker2"
    QDateEdit* chargeDate = nullptr;
    /// objectName "Box_JSFS"
    PopupEdit* method = nullptr;
    /// objectName "Box_JSZH"
    PopupEdit* account = nullptr;
    /// objectName "Box_ZG"
    PopupEdit* supervisor = nullptr;
    /// objectName "Box_KJ"
    PopupEdit* accountant = nullptr;
    /// objectName "Box_JBR"
    PopupEdit* handler = nullptr;
    /// objectName "Box_YWY"
    PopupEdit* salesman = nullptr;
    /// objectName "Box_Department"
    PopupEdit* department = nullptr;
    /// The partner's bank, free text or chosen; objectName "Box_Bankname"
    QLineEdit* bankName = nullptr;
    /// objectName "Edit3"
    QLineEdit* bankNo = nullptr;
    /// objectName "Edit2"
    QComboBox* remark = nullptr;
};

} // namespace arap
