#pragma once
#include "app/ui/WorkerDialog.h"
#include "masterdata/MasterRecordModel.h"
#include "masterdata/RecordOpen.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace arap {

class PopupEdit;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;
class WaitActivityIndicator;

/// The record window of one master-data kind: the kind's fields (labels renamed by the
/// operator's grid layout), category tree and pick lists, the three commands 保存新增(&S),
/// 保存退出(&A) and 取消退出(&C). Loads and saves run on workers behind the wait box; the saved
/// record is written back into the opener's rows by field name.
class MasterRecordWindow : public WorkerDialog {
public:
    /// A window of `kind` (which outlives it) opened as `open` says.
    MasterRecordWindow(const RecordKind& kind, const RecordOpen& open, QWidget* owner = nullptr);
    ~MasterRecordWindow() override;

    MasterRecordModel& model() { return model_; }
    /// Whether anything was saved while the window was open.
    bool savedAny() const { return savedAny_; }

    /// Shows `values` in the fields; with `flag` 0 the new-record state (presets, last-update
    /// line hidden for good), else the loaded record.
    void FillRecordControls(int flag);
    /// The values the fields show now.
    RecordValues ShownValues() const;
    /// 保存新增(&S): saves the shown values as a new record and clears the window for the next.
    void BitBtn1Click();
    /// 保存退出(&A): saves the new or edited record and closes the window.
    void BitBtn2Click();
    /// 取消退出(&C): closes without saving.
    void BitBtn3Click();
    /// Focuses the name field with the caret at its end (`flag` 0; other values do nothing).
    void FocusNameEdit(int flag);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void holdBehindWaitBox(bool on) override;
    /// Adds what a kind saves beside its record's columns (detail rows) to `request`, or takes
    /// out what the operator may not change. Called on the GUI thread before the save starts.
    virtual void extendSaveRequest(SaveRequest& request, int saveMode) const {
        Q_UNUSED(request);
        Q_UNUSED(saveMode);
    }
    /// A refusal of the save beside the kind's save right, tested after it against the rights
    /// as stored now (empty: the save may go on).
    virtual QString extraSaveRefusal() const { return {}; }
    /// Told after a save succeeded and the record reached the opener, before the window closes
    /// (保存退出) or is cleared for the next record (保存新增).
    virtual void recordSaved(int saveMode) { Q_UNUSED(saveMode); }
    /// Shows `value` in the field of `column` (as a loaded record would).
    void setFieldValue(const QString& column, const QVariant& value);
    /// The control of a field by its name, or null.
    QWidget* control(const QString& objectName) const;

private:
    void buildControls();
    QWidget* buildField(const RecordField& field, QWidget* panel);
    void buildCategoryPopup(PopupEdit* box);
    void buildPickPopup(PopupEdit* box, const RecordField& field);
    void wireNameCode();
    void startLoads();
    /// The save commands: the right, the input check, the save on a worker.
    void ValidateRecord(int saveMode);
    void afterSave(const RecordSaveOutcome& outcome, int saveMode);
    /// Writes the saved record into the opener's rows.
    void PostToCallerGrid(const MemTable& saved, int saveMode);
    void setValue(const RecordField& field, const RecordValues& values);
    QString captionOf(const QString& objectName) const;
    void chooseCategory();
    void applySaveRights();
    /// Lays the Tab chain out as the window shows, once the window is complete (a kind's
    /// window adds pages after this one's construction): the header's boxes, the page strip
    /// where it has pages to turn, the pages' controls, the buttons last.
    void settleTabChain();

    const RecordKind& kind_;
    RecordOpen open_;
    MasterRecordModel model_;
    bool started_ = false;
    bool savedAny_ = false;
    bool loadFailed_ = false;
    bool newRecordShown_ = false;
    /// The controls of the fields by their names, and their labels.
    QHash<QString, QWidget*> controls;
    QHash<QString, QLabel*> labels;
    /// Header grid; objectName "GridPanel1"
    QWidget* headerGrid = nullptr;
    /// The page's grid; objectName "GridPanel2"
    QWidget* pageGrid = nullptr;
    /// objectName "PageControl1"
    QTabWidget* pages = nullptr;
    /// The header's last box in the Tab chain; null when the header has none.
    QWidget* lastHeaderBox = nullptr;
    /// The last change of the record; objectName "LB_UpdateLog"
    QLabel* updateLog = nullptr;
    /// Captions being loaded; objectName "AID_Label"
    WaitActivityIndicator* captionsBusy = nullptr;
    /// Category tree being loaded; objectName "AID_Tree"
    WaitActivityIndicator* treeBusy = nullptr;
    /// objectNames "BitBtn1", "BitBtn2", "BitBtn3"
    QPushButton* saveAndNewButton = nullptr;
    QPushButton* saveAndExitButton = nullptr;
    QPushButton* cancelButton = nullptr;
    /// The category pop-up; objectNames "PL_TreeView", "TreeView1"
    QWidget* categoryPanel = nullptr;
    QTreeWidget* categoryTree = nullptr;
    PopupEdit* categoryBox = nullptr;
    /// The pick lists; objectNames "PL_TwoQuery", "PL_OneQuery"
    QWidget* twoQueryPanel = nullptr;
    QWidget* oneQueryPanel = nullptr;
    TFrm_AA_TwoQuery* twoQuery = nullptr;
    TFrm_AA_OneQuery* oneQuery = nullptr;
};

} // namespace arap
