#pragma once
#include "app/ui/GridExport.h"
#include "bills/BillFrameModel.h"
#include "bills/BillLineTarget.h"
#include "data/SaveRecord.h"
#include "platform/memtable/MemTable.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace arap {

class DataGrid;
class NumberEdit;
class PopupEdit;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;
class WaitActivityIndicator;

/// Prints a saved bill with a print style (the bill frame's print after save).
using PrintBillHook = std::function<void(QWidget* parent, int billId, int printcfgid)>;
/// Opens the attachment editor on a new bill's attachment rows with the bill's attachment kind;
/// returns true when the operator confirmed (the rows then hold what is kept).
using AttachmentEditorHook =
    std::function<bool(QWidget* parent, int referBillType, MemTable& files)>;

/// The save of a bill as it runs on a worker: the engine's answer (an empty text when the bill
/// was saved or nothing had changed).
using SaveWork = std::function<SaveResult()>;

/// The bill to copy into the next new bill (the query's "复制单据"): used once, by the next
/// initialisation of the frame it was handed to.
struct BillCopyRequest {
    int headerBillId = 0;
    int linesBillId = 0;
};

/// A field that the settings close (a bill's date or number, its caption) reads, in `role`,
/// in the grey of (128, 128, 128); an open one in `openInk`, the window's text colour.
void InkAsSettingsAllow(QWidget& widget, QPalette::ColorRole role, bool open,
                        const QColor& openInk);

/// The one base of the bill frames: the header of label/box pairs, the detail grid over a
/// change-tracking table with its menu DetailPop1, the initialisation ApplyBillType with its
/// loads on workers, the locks of a stored bill, the save road (right, checks, offers, save on a
/// worker, refusal or success), one post path for every line change, the clipboard text, the
/// attachments and the print after a save. A bill kind adds its header boxes, its line rule, its
/// save input and its text. The pickers reach the lines through the BillLineTarget part, which
/// posts through the same path as the operator's edits.
class BillFrame : public QWidget, public virtual BillLineTarget {
    Q_OBJECT
public:
    ~BillFrame() override;

    // The frame's state, as the hosts set and read it.
    int BillId = 0;
    int BillType = 0;
    int EditMode = 0;
    int ViewOnly = 0;
    int SavedFlag = 0;
    QString MasterGridName;
    QString DetailGridName;

    /// The stored bill's row, its lines (with their change log) and a new bill's attachments.
    MemTable FDM_Master1;
    MemTable FDM_Detail1;
    MemTable FDM_File;

    const BillKindProfile& profile() const { return profile_; }

    /// The bill to copy at the next ApplyBillType of a new bill.
    void SetCopyRequest(const BillCopyRequest& request) { copyRequest_ = request; }

    /// Prepares the frame for the bill EditMode, BillId and BillType describe and starts its
    /// loads; an earlier initialisation's loads that are still running are dropped.
    void ApplyBillType();
    /// Starts the load of the header captions from MasterGridName.
    void StartCaptionLoad();
    /// Loads the detail grid's layout and builds its columns; with `columnsOnly` the lines on
    /// screen stay, else the lines of BillId are read (and a requested copy appended).
    void StartDetailGridLoad(bool columnsOnly = false);

    /// The one post path of a line: the kind's line rule, then the header amount.
    void PostLine(int row);
    /// Recomputes the header amount from the shown lines after a line was posted or deleted:
    /// the sum of the line amounts, unless the kind says otherwise.
    virtual void SumLineAmounts();

    // The lines as a picker adds to them: a line begun or put into edit is posted through
    // PostLine or dropped again.
    void beginNewLine() override;
    void setLineValues(const LineValues& values) override;
    void postLine() override;
    void cancelLine() override;

    /// "手工选择应收应付单据" of the new-bill host: picks open bills of the frame's partner as
    /// lines. A kind without offset lines does nothing.
    virtual void PickOpenBills() {}

    /// Whether a stored bill is locked (save off, lines read-only).
    bool isLocked() const { return locked_; }
    /// Whether a load or save of the frame is running.
    bool isBusy() const { return busy_ > 0; }

    // Commands.
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn3Click();
    /// "添加(&A)": a new line at the end, its first cell in edit (a kind with offset lines picks
    /// open bills instead).
    virtual void SpBtAddClick();
    void N4Click();
    void SpBtDeleteClick();
    void N13Click();
    void N1Click();
    void N7Click();
    void N8Click();
    void SpdBillCntClick();

    static void SetPrintBillHook(PrintBillHook hook);
    static void SetAttachmentEditorHook(AttachmentEditorHook hook);
    /// Tests: `gate` runs on the worker of each new bill's header load before it reads, so that
    /// the load can be made to end after the lines' load, as on a busy machine. Empty: none.
    static void SetHeaderLoadGateForTests(std::function<void()> gate);

Q_SIGNALS:
    /// A save ended: the empty text after success, else the text shown.
    void saveFinished(const QString& message);
    /// The header of a new or stored bill has been filled.
    void headerLoaded();
    /// The detail grid's columns (and lines) are in place.
    void linesLoaded();
    /// The frame asks its host to close (exit, a saved stored bill).
    void closeRequested();

protected:
    BillFrame(const BillKindProfile& profile, int editMode, QWidget* parent);
    /// Closes the grids' cell editors without committing them, for a frame that goes: once its
    /// tables are gone, the focus leaving an editor would commit into them.
    void dropOpenEditors();

    /// Places the header's activity indicators in header row `row`: the captions' ("AID_Label",
    /// turning while the header captions load) in column `column`, the bill's ("AID_Cmmon",
    /// turning while the bill's header loads) in the column after it.
    void placeBusyIndicators(int row, int column);
    /// Adds a label/box pair to the header at (row, column pair); the label carries `labelName`.
    QLabel* addHeaderPair(const char* labelName, const QString& caption, QWidget* box, int row,
                          int pair, int span = 1);
    /// The header boxes every kind has for its date, number and remark.
    struct StandardBoxes {
        QDateEdit* billDate;
        QLabel* billDateLabel;
        QLineEdit* billCode;
        QLabel* billCodeLabel;
        QComboBox* remark;
    };
    /// At the start of a bill: the bill date and number open to change only as the settings
    /// editbilldate and editbillcode allow (a locked number shows grey), and the remark box
    /// lists the kind's header remarks.
    void applyNumberingSettings(const StandardBoxes& boxes);
    /// The bill amount box: the amount kind's display format of the settings.
    static void setUpAmountBox(NumberEdit* box);
    /// Once the lines of a load are in place, and every other load of the frame has ended, the
    /// operator starts with `amountBox`.
    void focusAfterLinesLoad(QWidget* amountBox);

    /// A label/box pair of the header, as addHeaderPair places it.
    struct HeaderPair {
        const char* labelName;
        QString caption;
        QWidget* box;
        int row;
        int pair;
        int span = 1;
    };
    /// Places each pair with addHeaderPair, in the order given.
    void addHeaderPairs(std::initializer_list<HeaderPair> pairs);

    /// A header box and the list its pop-up offers: staff of a role (`aa_staff` with the role's
    /// filter) in the two-column list, the entries of a dictionary table in the one-column list.
    struct PickBox {
        PopupEdit* box;
        const char* table;
        const char* key;
        const char* filter = "";
    };
    /// Sets up each box's list every time its pop-up opens; Down in a box opens it.
    void wirePickBoxes(std::initializer_list<PickBox> boxes);

    /// Sets the header amount box.
    virtual void setHeaderAmount(double amount) = 0;
    /// The kind's set-up at the start of every initialisation (settings that decide what the
    /// operator may edit).
    virtual void prepareHeader() {}

    /// The kind's line rule, run on every posted line.
    virtual void lineRule(int row) = 0;
    /// The kind's header values for a new bill (number given), from a stored row
    /// (`copied`: a copy into a new bill) and the settings-dependent choices.
    virtual void fillNewHeader(const QString& number) = 0;
    virtual void fillStoredHeader(const MemTable& row, bool copied) = 0;
    /// The kind's save on the GUI thread, after the right test and the post of an open line:
    /// its checks, questions and request, and the work that saves it on a worker; nothing when
    /// a refusal was shown or the operator stopped. The default is the receivable and payable
    /// road: checkBill, askOffers, then SaveSaleBill.
    virtual std::optional<SaveWork> prepareSave(SaveRecordOptions options);
    /// Copies what every kind's save takes from the frame: the stored row, the lines with their
    /// change log and, for a new bill, its attachments as request rows.
    void copySaveState(MemTable& stored, MemTable& lines, SaveRequest& attachments) const;
    /// The receivable or payable save check; returns the refusal and the box it names, or no
    /// refusal with the input filled. Read only by the default prepareSave.
    virtual BillCheck checkBill(SaleSaveInput& input) {
        Q_UNUSED(input);
        return {};
    }
    /// Shows a save refusal, then gives the focus to the header box it names, or with a `line`
    /// (table row) makes that line current and in view, the keys in its first cell.
    void showRefusal(const QString& refusal, RefusedBox box, int line = -1);
    /// The offers of the save answered into `options`; false when the operator cancelled. Read
    /// only by the default prepareSave.
    virtual bool askOffers(const SaleSaveInput& input, SaveRecordOptions& options) {
        Q_UNUSED(input);
        Q_UNUSED(options);
        return true;
    }
    /// The bill text for the clipboard.
    virtual QString billText() const = 0;
    /// Applies the lock of a stored bill to the kind's own controls.
    virtual void lockHeader(bool locked) { Q_UNUSED(locked); }
    /// The lines of the kind were replaced by a load (a stored bill's, or none).
    virtual void linesReplaced() {}
    /// The header's labels take the operator's captions (`layoutRows`); a kind with labels
    /// outside `GridPanel1` gives them theirs too.
    virtual void applyCaptions(const MemTable& layoutRows);
    /// Puts the lines a load read in place of the frame's (`lines` is left empty); the lines
    /// replaced are freed here.
    virtual void takeLoadedLines(MemTable& lines) { FDM_Detail1.takeFrom(std::move(lines)); }

    /// The dialogs of the lines' export.
    virtual ExportDialogs exportDialogs() const { return StandardExportDialogs(); }

    /// Closes an open cell editor and posts the line being edited in the grid; false when the
    /// cell refused its number (its editor stays open) or the line posted was refused (said
    /// either way): the command that asked runs no further.
    bool postOpenEdit();
    /// Puts line `row` into edit for a picker as the current line; cancelLine gives it its
    /// values back.
    void editLine(int row);

    /// The widgets the kind builds around.
    QWidget* GridPanel1 = nullptr;
    QGridLayout* headerGrid = nullptr;
    /// "应收单"; objectName "LB_BillTitle"
    QLabel* billTitle = nullptr;
    /// The caption above the lines; objectName "LB_FixedMsg"
    QLabel* linesCaption = nullptr;
    /// "提示：表格中的产品字段可以自定义配置"; objectName "LB_Hint"
    QLabel* configHint = nullptr;
    /// The product lines; objectName "cxGrid2"
    DataGrid* detailGrid = nullptr;
    /// "添加(&A)"; objectName "SpBtAdd"
    QToolButton* addLineButton = nullptr;
    /// "删除(&D)"; objectName "SpBtDelete"
    QToolButton* deleteLineButton = nullptr;
    /// "更多"; objectName "SpdOperator"
    QToolButton* moreButton = nullptr;
    /// "图文管理"; objectName "SpdBillCnt"
    QToolButton* attachmentButton = nullptr;
    /// "打印样式："; objectName "Label29"
    QLabel* printStyleLabel = nullptr;
    /// objectName "BoxPrintStyle"
    QComboBox* printStyleBox = nullptr;
    /// "打印单据"; objectName "CheckBox1"
    QCheckBox* printAfterSave = nullptr;
    /// "新单(&N)"; objectName "BitBtn4"
    QPushButton* newBillButton = nullptr;
    /// "保存(&S)"; objectName "BitBtn1"
    QPushButton* saveButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn3"
    QPushButton* exitButton = nullptr;
    /// The line menu; objectName "DetailPop1"
    QMenu* detailMenu = nullptr;
    QAction* N1 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    /// The pick lists on their panels; objectNames "PL_TwoQuery", "PL_OneQuery"
    QWidget* twoQueryPanel = nullptr;
    QWidget* oneQueryPanel = nullptr;
    TFrm_AA_TwoQuery* twoQuery = nullptr;
    TFrm_AA_OneQuery* oneQuery = nullptr;

    /// The copy of a bill that the current initialisation takes (used once).
    BillCopyRequest activeCopy_;
    /// Counts initialisations: a load started by an earlier one drops its result.
    int generation_ = 0;

    /// The two labels above the lines open the column configuration.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Puts the window on hold for a piece of work (the wait box with `text` when not empty)
    /// or lifts it: the frame counts as busy meanwhile.
    void hold(bool on, const QString& text);

private:
    void buildBase();
    void applyLock(bool locked);
    void startStoredBillLoad();
    void startNewBillLoad();
    void fillPrintStyles();
    void runSave(SaveWork work);
    /// `boxHeld`: the save's wait box is still up, for this to lift.
    void finishSave(const SaveResult& result, bool boxHeld = false);
    /// Line `row` current, its first cell the current one and in view.
    void showLineStart(int row);
    void openLineEditor(int row);
    /// A line the grid posted (a committed number cell, the row left, a post asked for): as
    /// PostLine, its refusal said once the key or click at hand is done, since the cell editor
    /// that committed it may still be on its way out.
    void lineRowPosted(int row);
    /// PostLine without showing its refusal: the line rule, then the header amount unless the
    /// lines' totals are refused; returns that refusal (empty: none).
    QString applyLinePost(int row);
    void deleteLines(bool all);
    void insertLine(bool beforeCurrent);

    const BillKindProfile& profile_;
    BillCopyRequest copyRequest_;
    /// The last line PostLine posted was refused for the lines' totals.
    bool postRefused_ = false;
    /// The line a picker has begun (inserted) or put into edit, with its values before the edit.
    int pickLine_ = -1;
    bool pickLineInserted_ = false;
    QVector<QVariant> pickLineBackup_;
    bool locked_ = false;
    int busy_ = 0;
    /// The box the keys go to once the loads running now have ended (focusAfterLinesLoad).
    QPointer<QWidget> keysAfterLoads_;
    void placeKeysAfterLoads();
    /// The header's activity indicators and the loads each is turning for.
    WaitActivityIndicator* captionsBusy = nullptr;
    WaitActivityIndicator* headerBusy = nullptr;
    int captionLoads_ = 0;
    int headerLoads_ = 0;
};

} // namespace arap
