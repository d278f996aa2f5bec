#pragma once
#include "bills/BillQueryHooks.h"
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "data/LatestLoadQueue.h"
#include "data/Rights.h"
#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace arap {

class DataGrid;
class WaitActivityIndicator;

/// What the bill query windows have alike: a child window of the main window listing the bills
/// of its kind page by page, newest first, filtered by a date tree and a field search, with the
/// focused bill's lines below and commands on the ticked bills. The kind's profile gives
/// everything that differs. Loads run on workers: the bill list one at a time (a later request
/// waits), the lines latest-wins; tables are filled off the GUI thread and swapped in on it, and
/// nothing reaches a window closed meanwhile.
class BillQueryWindow : public QWidget {
    Q_OBJECT
public:
    ~BillQueryWindow() override;
    const BillQueryProfile& profile() const { return profile_; }
    const MemTable& masterRows() const { return FDM_Master1; }
    const MemTable& detailRows() const { return FDM_Detail1; }
    DataGrid* masterGrid() const { return billGrid; }
    DataGrid* detailGrid() const { return lineGrid; }
    /// The select list of the lines, from the last build of their grid.
    const QString& detailFieldList() const { return DetailFieldList_; }

    /// "首页", "上一页", "下一页", "尾页", "全部".
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    /// "刷新": the same page with the same filters again.
    void Refresh1Click();
    /// A date node was chosen (a click, or the keys): the search is reset and the first page
    /// loads.
    void TreeView1Click();
    /// A date column was chosen: the search is reset and the first page loads.
    void RadioButtonClick();
    /// "查询": the chosen mode and the typed text become the search; the first page loads.
    void SpeedButton3Click();
    /// A new search mode: "显示全部" drops the search and reloads; any other waits for "查询".
    void ComboBox1Change();
    /// "作废", "反作废", "删除" on the ticked bills.
    void N1Click();
    void N2Click();
    void SpBtDeleteClick();
    /// "修改单据" (and a double click): the focused bill, read fresh, in its modal host; a bill
    /// printed before is opened only after a question.
    void N8Click();
    /// "复制单据": a new bill of the focused bill's kind starts as its copy.
    void N7Click();
    /// "图文管理": the focused bill's attachments.
    void N17Click();
    /// "操作日志": the focused bill's operation log.
    void N9Click();
    /// "销账" (administrators): the focused bill's open amount, read fresh, written off.
    void N13Click();
    /// "核销异常数量", "调整损耗数量" (administrators): the focused product line adjusted, once its
    /// bill, read fresh, is found in force.
    void N15Click();
    void N16Click();
    /// "打印": the print styles of the side in a menu under the button.
    void SpeedButton19Click();
    /// A print style was picked: the ticked bills print with it.
    void PrintSelectedBills(int printStyleId);
    /// "导出打印图片": the ticked bills' print images.
    void N11Click();
    /// "退出".
    void SpBtCloseClick();
    /// "导出数据": the ticked rows, or every row when none is ticked.
    void N18Click();
    /// "表格列配置" of the bill list and of the lines.
    void N5Click();
    void MenuItem1Click();
    /// Re-reads the focused bill and its lines; with `line` (a line's key) that line is current
    /// among them again and has the keys.
    void StartRowRefresh(qint64 line = 0);

Q_SIGNALS:
    /// A load of the bill list has ended (its rows and paging shown).
    void masterLoaded();
    /// A load of the lines has ended.
    void detailLoaded();
    /// A void, un-void or delete has ended (its rows changed, its failures shown).
    void operationDone();
    /// A command on the focused bill has ended after its fresh read (whatever it then did).
    void commandDone();

protected:
    /// A window of the kind `profile` owned by `owner` (the main window).
    BillQueryWindow(QWidget* owner, const BillQueryProfile& profile);
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QMenu* buildMasterMenu();
    QMenu* buildDetailMenu();
    /// Rebuilds the grids `target` names (0 both, 1 bill list, 2 lines) from their layouts on a
    /// worker, then reloads what they show.
    void ConfigureGrids(int target);
    void StartMasterLoad();
    void StartDetailLoad();
    void resetToFirstPage(const SqlCondition& search);
    void cxGDBTV_MSelectionChanged();
    /// Void, un-void or delete of the ticked bills, bottom-most first, behind the wait box.
    void StartBillOperation(int operation, const QString& right, RightOperation word,
                            const QString& question);
    void applyPageState(const PageState& state);
    /// Where a command on the list found the keys: the focused bill first, then the bills below
    /// it and those above it, nearest first, so that the bill after a deleted one takes its
    /// place; the ticked bills, which the command acted on; and the line a line's command acted
    /// on (0: none).
    struct ActedRow {
        QVector<qint64> bills;
        QVector<qint64> ticked;
        qint64 line = 0;
    };
    ActedRow actedRow(qint64 line = 0) const;
    /// Ends a command on the list, whichever row it acted on: the first bill of `acted` still
    /// listed is the current row with its lines, which load when others are shown or with
    /// `readLines`, and the keys go to the bill list, or to the acted line once the lines are
    /// in. The ticked bills still listed stay ticked, so the next command acts on the bills the
    /// operator chose; when a delete took them all, the current bill is ticked in their stead.
    /// A command that found nothing ticked ticks nothing.
    void showActedRow(const ActedRow& acted, bool readLines);
    int currentBillId() const;
    /// The table rows of the ticked bills, bottom-most first.
    QVector<int> tickedTableRows() const;
    /// The nearest enclosing window that starts new bills as copies (the main window).
    QObject* copyTarget() const;
    /// "图文管理", "操作日志": `hook` with the focused bill.
    void openBillWindow(const BillWindowOpener& hook, int referBillType);
    /// The bill of table row `row` as handed to another window.
    BillCommandTarget commandTarget(int row, int referBillType) const;
    /// Reads bill `billId` (the focused bill, or a line's) fresh on a worker, then runs `then`
    /// with it on the GUI thread; a bill gone or unreadable is reported instead.
    void withFreshBill(qint64 billId, std::function<void(const FreshBill&)> then);
    /// Runs a command that hands over to another window: a failure escaping it is logged and
    /// shown, never left to the event loop.
    void runGuarded(const std::function<void()>& command);
    /// Hands ticked bills to the print seam (mode 0 print, 1 print images), one by one or
    /// combined as the settings say; the printed bills' counts rise in the list.
    void printTicked(BillPrintRequest request);
    /// "修改单据" after the fresh read.
    void openForEdit(const FreshBill& bill);
    /// "核销异常数量", "调整损耗数量": the hook with the focused line.
    void adjustLine(const LineAdjustOpener& hook);
    /// Shows or hides the commands whose windows come from other areas.
    void updateHookedCommands();

    BillQueryProfile profile_;
    MemTable FDM_Master1;
    MemTable FDM_Detail1;
    int FetchMode = 1;
    int PageNo = 1;
    int PageAction = 0;
    int PageCount = 0;
    int PrintStyleTag = 0;
    SqlCondition SearchCondition{QStringLiteral("1=1"), {}};
    QString DetailFieldList_;
    bool MasterLoaded = false;
    qint64 DetailSaleId = 0;
    /// The line that is current again, with the keys, once the lines loading now are in.
    qint64 actedLine_ = 0;
    bool started_ = false;
    LatestLoadQueue masterLoads_;
    LatestLoadQueue detailLoads_;

    /// objectName "TreeView1"
    QTreeWidget* dateTree = nullptr;
    /// objectNames "RadioButton1" 开单, "RadioButton2" 记账, "RadioButton3" 期限
    QRadioButton* dateColumns[3] = {};
    /// objectName "ComboBox1"
    QComboBox* searchMode = nullptr;
    /// objectName "Edit1"
    QLineEdit* searchText = nullptr;
    /// objectName "cxGrid1"
    DataGrid* billGrid = nullptr;
    /// objectName "cxGrid2"
    DataGrid* lineGrid = nullptr;
    /// objectName "AID_Detail1"
    WaitActivityIndicator* lineActivity = nullptr;
    /// objectNames "SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"
    QPushButton* pageButtons[5] = {};
    /// The status bar's "总记录：", "总页数：", "当前页：" texts.
    QLabel* statusTexts[3] = {};
    /// objectName "SpeedButton19" (打印)
    QPushButton* printButton = nullptr;
    /// objectName "PM_Print": the print styles, rebuilt on every click of 打印.
    QMenu* printMenu = nullptr;
    /// The commands shown only while another area has filled their entry.
    QAction* copyItem = nullptr;     ///< N7
    QAction* galleryItem = nullptr;  ///< N17
    QAction* logItem = nullptr;      ///< N9
    QAction* writeOffItem = nullptr; ///< N13
    QAction* imagesItem = nullptr;   ///< N11
    QAction* abnormalItem = nullptr; ///< N15
    QAction* lossItem = nullptr;     ///< N16
};

} // namespace arap
