#pragma once
#include "app/ui/WorkerDialog.h"
#include "import/AA_InputData1Model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace arap {

/// The import wizard "导入数据": the choice page (kind, workbook, sheet), the mapping page
/// (system field to sheet column) and the result page (imported and refused lines). The page's
/// Next starts the import run on a worker; the wizard cannot be closed until the run ends.
class TFrm_AA_InputData1 : public WorkerDialog {
    Q_OBJECT
public:
    /// `windowKind`: 0 products, 1 partners, 2 receivable bills, 3 payable bills.
    TFrm_AA_InputData1(QWidget* owner, int windowKind);

    const AA_InputData1Model& model() const { return model_; }
    /// Takes a workbook as the file dialog would have given it; its sheets are read behind the
    /// wait box (a worker), the window answering, and listed when done.
    void chooseWorkbook(const QString& path);
    /// "下一步(&N)"; on the choice page the sheet is read behind the wait box and the mapping
    /// page follows when done.
    void BitBtn2Click();
    /// "上一步(&P)".
    void BitBtn1Click();
    /// The progress bar: 0 shows it with the range 0 to `rows`, 1 moves it one step, 2 sets it
    /// back to 0 and hides it.
    void UpdateImportProgress(int step, int rows);
    /// Adds one line to the success or the failure list in the words of the import kind (while
    /// the run holds the lists, once it ends).
    void AddImportResult(bool failed, int number, const QString& reason);

protected:
    /// FormShow, once per opening: three quarters of the work area, never below the least size.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    void SpeedButton1Click();
    void Label5Click();
    void showPage();
    /// "导出成功信息(Txt)" and "导出错误信息(Txt)": save a result list and open the file.
    void saveResultList(const QTreeWidget* list, const QString& fileName);
    void fillMapping();
    /// Shows the sheets of the chosen workbook, or the refusal of `step`.
    void showChoice(const ImportStep& step);
    /// Gives the keys to the control a step names; none: they stay where they are.
    void focusOn(ImportFocus focus);
    /// Goes on from 下一步 on the page `before` with its `step`: the refusal, or the next page.
    void showNext(ImportPage before, const ImportStep& step);
    /// Starts the import run of the mapping just confirmed.
    void StartWorker();

    AA_InputData1Model model_;
    QComboBox* importKinds = nullptr;
    QLineEdit* workbookPath = nullptr;
    QComboBox* sheets = nullptr;
    QTableWidget* mapping = nullptr;
    QTreeWidget* successLines = nullptr;
    QTreeWidget* failureLines = nullptr;
    QTabWidget* pages = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* exitButton = nullptr;
    bool shown_ = false;
    /// The name the file dialog gave last, refused or not: the next one offers it again.
    QString dialogFileName_;
    /// While the run holds the lists: the lines they take once it ends.
    bool holding_ = false;
    QStringList heldSuccesses_;
    QStringList heldFailures_;
};

} // namespace arap
