#pragma once
#include "app/ui/WorkerDialog.h"
#include "bills/BillQueryHooks.h"
#include "data/LineAdjustPosting.h"

#include <QSize>
#include <QVector>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace arap {

class DataGrid;

/// A number box (NumberEdit) for amounts or quantities, shown by a display format of
/// GetNumberFormat, its text right-aligned.
QDoubleSpinBox* MakeNumberBox(const char* objectName, const QString& format, bool readOnly);

/// One read-only value a quantity window shows of the loaded line.
struct ShownQuantity {
    const char* labelName;
    QString caption;
    const char* editName;
    double (*value)(const QVariantMap& line);
};

/// What makes one quantity window: its caption, size, shown values, entry, direction choice,
/// question and posting.
struct QuantityAdjustKind {
    LineAdjustKind kind;
    QString caption;
    QSize clientSize;
    /// Below the line quantity (`Label27`/`Edit1`, captioned by side).
    QVector<ShownQuantity> shown;
    QString entryCaption; ///< of `Label2`, over the entry `Edit3`
    bool direction;       ///< `RadioGroup1` 调整方式: increase or decrease
    QString question;     ///< asked before posting, followed by the signed quantity
    LinePostingResult (*post)(const LineAdjustEntry&, const SessionState&);
};

/// The modal window that adjusts one quantity of one product line: loads the line and its bill,
/// shows the kind's values, takes the entry (and direction), checks and asks, posts behind the
/// wait box, hands the stored line back into the opener's current line row and closes.
class QuantityAdjustDialog : public WorkerDialog {
    Q_OBJECT
public:
    /// `detailView` is the opener's line grid whose current row receives the stored line; may be
    /// null.
    QuantityAdjustDialog(QWidget* owner, const QuantityAdjustKind& kind,
                         const LineAdjustRequest& request, DataGrid* detailView);

    int ResultFlag = 0; ///< 1 after a committed posting
    qint64 SaleId = 0;
    qint64 SaleDetailId = 0;
    int BillType = 0; ///< the opener's side: 0 receivable, 1 payable
    QString BillCode;

    /// 确定: checks the entry against the loaded line, asks, and posts.
    void BitBtn1Click();

Q_SIGNALS:
    /// The line and its bill were read (or found gone); 确定 is usable only after a found line.
    void lineLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    /// Reads the line and its bill behind the wait box.
    void LoadLineWorker();
    /// Shows the loaded line's values and puts the focus into the entry.
    void ShowLineValues(const AdjustedLine& read);
    /// Writes the stored line into the opener's current line row.
    void CopyLineToOpener(const QVariantMap& line);

    const QuantityAdjustKind& kind_;
    DataGrid* detailView_;
    QVariantMap line_;
    bool loaded_ = false;
    bool started_ = false;
    QLabel* quantityLabel = nullptr;
    QDoubleSpinBox* quantity = nullptr;
    QVector<QDoubleSpinBox*> shown_;
    QDoubleSpinBox* entry = nullptr;
    QButtonGroup* direction = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* exitButton = nullptr;
};

} // namespace arap
