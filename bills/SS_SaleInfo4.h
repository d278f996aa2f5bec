#pragma once
#include "app/ui/WorkerDialog.h"
#include "bills/BillQueryHooks.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace arap {

class PopupEdit;
class WaitActivityIndicator;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;

/// "销账单": writes off all or part of the open amount of one receivable or payable bill, with a
/// reason and a handler, as a new write-off bill. Always a new one: a saved write-off is never
/// opened here again.
class TFrm_SS_SaleInfo4 : public WorkerDialog {
    Q_OBJECT
public:
    /// The opener's bill, side and open amount as it has just read them.
    TFrm_SS_SaleInfo4(QWidget* owner, const WriteOffRequest& request);

    int ResultFlag = 0; ///< 1 after a saved write-off
    int BadActId = 0;   ///< key of the saved write-off; 0 until saved
    int BillType = 0;   ///< the opener's side: 0 receivable, 1 payable
    qint64 SaleId = 0;
    double OpenAmt = 0; ///< default and upper bound of the amount

    /// 保存: checks the entries, then saves behind the wait box; a second press while a save
    /// runs does nothing.
    void BitBtn1Click();

Q_SIGNALS:
    /// The defaults of the new write-off are shown.
    void defaultsShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Applies the numbering settings and loads the defaults.
    void InitWriteOffWindow();
    /// Fills the new write-off's defaults with the proposed number.
    void ShowNewWriteOffDefaults(const QString& number);
    void wirePickList(PopupEdit* box, QWidget* panel, bool staff);

    bool started_ = false;
    QLabel* billDateLabel = nullptr;
    QDateEdit* billDate = nullptr;
    QLabel* billCodeLabel = nullptr;
    QLineEdit* billCode = nullptr;
    QLineEdit* issuer = nullptr;
    QDoubleSpinBox* openAmount = nullptr;
    QDoubleSpinBox* amount = nullptr;
    QDateEdit* writeOffDate = nullptr;
    PopupEdit* reason = nullptr;
    PopupEdit* handler = nullptr;
    QTextEdit* remark = nullptr;
    WaitActivityIndicator* busyIndicator = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* exitButton = nullptr;
    QWidget* oneQueryPanel = nullptr;
    QWidget* twoQueryPanel = nullptr;
    TFrm_AA_OneQuery* oneQuery = nullptr;
    TFrm_AA_TwoQuery* twoQuery = nullptr;
};

} // namespace arap
