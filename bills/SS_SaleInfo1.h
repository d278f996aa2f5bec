#pragma once
#include "bills/BillFrame.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace arap {

class NullableDateEdit;

/// The receivable or payable bill (应收单, 应付单): a header with the partner, dates, amount,
/// tax choice, staff roles, business item and remark, and optional product lines whose amounts
/// make the bill amount. The batch product picker adds to the lines through ProductLineTarget.
class TFrm_SS_SaleInfo1 : public BillFrame, public ProductLineTarget {
    Q_OBJECT
public:
    /// A frame for bills of `billType` (0 receivable, 1 payable), new (`editMode` 0) or stored.
    TFrm_SS_SaleInfo1(int billType, int editMode, QWidget* parent = nullptr);

    /// The discount factor and credit days of the partner picked or loaded last.
    double partnerDiscount() const { return partnerDiscount_; }
    int creditDays() const { return creditDays_; }

    /// The product column's pick list (grid mode) and the unit column's.
    void GoodsCodePopupInit();
    void UnitPopupInit();
    /// DateTimePicker2Change: the due date follows the posting date by the credit days.
    void DateTimePicker2Change();
    /// "批量选择产品" (F2): the batch product picker over this bill's lines, modal.
    void N11Click();
    /// "产品历史价格": the price history of the current line's product, modal; nothing without
    /// lines.
    void N12Click();

    // The product lines as the batch product picker adds to them.
    std::optional<double> editLineOf(qint64 goodsid) override;
    double newLineDiscount() const override;

protected:
    void setHeaderAmount(double amount) override;
    void prepareHeader() override;
    void lineRule(int row) override;
    void fillNewHeader(const QString& number) override;
    void fillStoredHeader(const MemTable& row, bool copied) override;
    BillCheck checkBill(SaleSaveInput& input) override;
    bool askOffers(const SaleSaveInput& input, SaveRecordOptions& options) override;
    QString billText() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void lockHeader(bool locked) override;

private:
    void buildHeader();
    void wirePickers();
    BillHeader headerSnapshot() const;
    void productPicked(const MemTable& list, int row);
    /// A cell of the lines, by its line and field.
    struct LineCell {
        int line;
        QString field;
    };
    /// The pick list's panel the pop-up column of `field` opens by its layout; null for none.
    QWidget* linePopupPanel(const QString& field) const;
    /// Shows a line list under the current cell, opened from the cell of `field` in line `line`.
    void showLinePopup(QWidget* panel, int line, const QString& field);
    /// "清空数据" in a line list: empties `field` of the current line (the product code, the
    /// unit), the line's other values kept.
    void clearLineCell(const QString& field);
    /// After a pick, "清空数据" or "退出" in a line list: the cell after the one of `field` in
    /// the current line takes the keys, its editor open when it may be edited; after the last
    /// column the grid moves to the next line.
    void leaveLineCell(const QString& field);
    /// After a line list closed without a pick (Esc, a click elsewhere): the cell it was opened
    /// from takes the keys again with its editor open, so F4 and typing work there as before.
    void returnToLineCell(const LineCell& cell);
    /// Looks up the product code typed into line `line`.
    void resolveTypedCode(int line);

    /// objectName "Edit1"
    QLineEdit* billCode = nullptr;
    /// objectName "DateTimePicker1"
    QDateEdit* billDate = nullptr;
    /// objectName "EditOP"
    QLineEdit* issuer = nullptr;
    /// objectName "Box_Company"
    PopupEdit* partner = nullptr;
    /// objectName "Box_Department"
    PopupEdit* department = nullptr;
    /// objectName "Box_ZG"
    PopupEdit* supervisor = nullptr;
    /// objectName "Box_KJ"
    PopupEdit* accountant = nullptr;
    /// objectName "Box_JBR"
    PopupEdit* handler = nullptr;
    /// objectName "Box_YWY"
    PopupEdit* salesman = nullptr;
    /// objectName "Box_YWXM"
    PopupEdit* businessItem = nullptr;
    /// objectName "DateTimePicker2"
    QDateEdit* postingDate = nullptr;
    /// objectName "DateTimePicker3"
    NullableDateEdit* dueDate = nullptr;
    /// objectName "Edit4"
    NumberEdit* amount = nullptr;
    /// "含税"; objectName "RadioButton1"
    QRadioButton* taxed = nullptr;
    /// "不含税(无需开票)"; objectName "RadioButton2"
    QRadioButton* untaxed = nullptr;
    /// objectName "Edit2"
    QComboBox* remark = nullptr;
    QLabel* billCodeLabel = nullptr;
    QLabel* billDateLabel = nullptr;

    double partnerDiscount_ = 1;
    int creditDays_ = -1;
    /// The cell a line list was opened from, while the list is open.
    std::optional<LineCell> lineListCell_;
};

} // namespace arap
