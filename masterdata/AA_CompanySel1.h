#pragma once
#include "platform/memtable/MemTable.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QTableWidget;
class QToolButton;

namespace arap {

/// One bank account of a trading partner: bank name and account number, as stored.
struct BankAccount {
    QString bankName;
    QString bankNo;
    bool operator==(const BankAccount&) const = default;
};

/// The accounts of the first row of a select of `aa_company`, in the order main account, extra
/// accounts 1 to 4. A pair counts when either text is not empty (blanks count as text); nulls
/// read as empty texts. An empty or closed table gives none.
QVector<BankAccount> PartnerBankAccounts(const MemTable& partner);

/// Compares two texts as the account list sorts them: Latin letters a-z without regard to case,
/// every other character by its UTF-16 code, a prefix first. Negative, zero or positive.
int CompareAccountTexts(const QString& a, const QString& b);

/// "选择账户": the modal chooser of one of a trading partner's bank accounts. The opener sets
/// PartnerId, shows the window modally, and when Confirmed is 1 reads ChosenBankName and
/// ChosenBankNo. Only a partner in use (useflag 0) lists accounts; nothing is written.
class TFrm_AA_CompanySel1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AA_CompanySel1(QWidget* owner = nullptr);
    ~TFrm_AA_CompanySel1() override;

    int SortColumn = 0;    ///< 0 "开户银行", 1 "开户账号"
    int SortDirection = 1; ///< 1 ascending, 0 descending; flipped before every sort
    QString AccountFilter;
    QString ChosenBankName;
    QString ChosenBankNo;
    int Confirmed = 0;
    int PartnerId = 0;

    /// Reads the partner's row and fills the list (run once, when the window first shows).
    void LoadAccounts();
    /// Fills the list from FDM_Master1 and selects the first row.
    void FillAccountList();
    /// Sorts the rows by a column, flipping the direction.
    void ListView1ColumnClick(int column);
    /// Takes the selected row as the choice and closes; does nothing without a selection.
    void ListView1DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The partner's bank accounts; objectName "ListView1"
    QTableWidget* accountList = nullptr;
    /// "退出"; objectName "SpBtClose"
    QToolButton* closeButton = nullptr;

    MemTable FDM_Master1;
    bool loaded_ = false;
};

} // namespace arap
