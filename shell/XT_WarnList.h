#pragma once
#include "app/ui/WorkerDialog.h"
#include "masterdata/PickListQuery.h"
#include "platform/memtable/MemTable.h"
#include "shell/XT_WarnListModel.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;

namespace arap {

class DataGrid;
class ListPagingBar;
class PopupEdit;
class TFrm_AA_TwoQuery;
struct ExportDialogs;

/// Opens a stored bill in its modal host (the bills area's OpenExistingBill): owner, bill kind,
/// bill key, view-only flag; returns the saved flag.
using BillViewer = std::function<int(QWidget* owner, int billKind, int billId, int viewOnly)>;
/// Sets the bill viewer the due reminders open bills with (the start-up registers the bills
/// area's host; tests their own).
void RegisterDueReminderBillViewer(BillViewer viewer);

/// The window "到期提醒": the receivable and payable bills in force that fall due within the
/// reminder horizon after a cut-off date, or are overdue, grouped and coloured. Columns come
/// from the grid layout "应收应付到期提醒"; the layout and the list load on workers, one step at
/// a time.
class TFrm_XT_WarnList : public WorkerDialog {
public:
    explicit TFrm_XT_WarnList(QWidget* owner);
    ~TFrm_XT_WarnList() override;

    /// The grid's layout name, set when the window shows.
    QString GridName;
    /// True once the window has shown; before, the invoice switch neither writes nor reloads.
    bool Shown = false;

    /// Rebuilds the columns from the layout on a worker, then loads the list.
    void StartDueReminderLayout();
    /// Loads the list's first page on a worker with the filter the controls hold now.
    void StartDueReminderLoad();

    /// "统计": the first page with the filter the controls hold now.
    void SpeedButton3Click();
    /// "刷新" / F5: the page shown, read again.
    void Refresh1Click();
    /// "首页", "上一页", "下一页", "尾页", "全部".
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    /// "导出": needs right 0103506; every row of the list, read on a worker.
    void SpeedButton2Click();
    /// "表格列配置": needs right 0104003; a save or restore rebuilds the columns.
    void N5Click();
    /// Double click: the bill of the row, view-only.
    void cxGDBTV_MDblClick(int tableRow);

protected:
    void showEvent(QShowEvent* event) override;
    /// The export's dialogs; tests replace them.
    virtual ExportDialogs exportDialogs() const;
    /// The grid column editor; returns 1 when the columns were saved or restored.
    virtual int openGridConfig();

private:
    /// 截止日期; objectName "DateTimePicker1"
    QDateEdit* cutoffDate = nullptr;
    /// 往来单位; objectName "Box_Company"
    PopupEdit* partnerBox = nullptr;
    QWidget* partnerPanel = nullptr;
    TFrm_AA_TwoQuery* partnerList = nullptr;
    /// 单据类型; objectName "Box_Billtype"
    QComboBox* billTypeBox = nullptr;
    /// 含未收(开)发票; objectName "CheckBox2"
    QCheckBox* containInvoice = nullptr;
    /// 登陆后显示到期提醒; objectName "CheckBox1"
    QCheckBox* remindAfterLogin = nullptr;
    /// 分组小计; objectName "CheckBox23"
    QCheckBox* grouped = nullptr;
    /// The list; objectName "cxGrid1"
    DataGrid* cxGrid1 = nullptr;
    /// The paging buttons and the counts; objectName "Panel4"
    ListPagingBar* pagingBar = nullptr;
    QMenu* gridMenu = nullptr;
    MemTable FDM_Master1;
    /// What the next load reads and what the last one found.
    PickPaging Paging;
    /// The group subtotals of the whole list, from the last load.
    DueReminderGroupTotals GroupTotals;
    /// The column the list is sorted by (-1: none) and its direction: kept while paging, dropped
    /// by any other load, as the whole list's sort was.
    int SortColumn = -1;
    Qt::SortOrder SortOrder = Qt::AscendingOrder;
    /// The bill current when a header click sorted the list (0: none), current again after the
    /// load when it is on the page read back, and the table row that load found it in.
    qint64 keptBill_ = 0;
    int keptRow_ = -1;

    void FormShow();
    void CheckBox2Click();
    void CheckBox1Click();
    DueReminderFilter currentFilter() const;
    /// Loads the page `command` of Paging names.
    void page(void (PickPaging::*command)());
    /// A header click: the first page in the order of that column.
    void SortByColumn(int column, Qt::SortOrder order);
    /// What the next load reads, as the window stands.
    DueReminderLoad currentLoad() const;
    void ApplyDueReminderColumns(const QVector<GridColumnSpec>& columns);
    /// A load's rows, counts and subtotals into the grid and the paging bar.
    void ShowDueReminderPage(DueReminderPage& page);
    void ResetDueReminderView();
    /// The wait box with the grid on hold; when it ends, the bill a sort kept selected where
    /// the page holds it, else the first row.
    void ShowLoadingOverlay(bool show, const QString& text);

    enum class Step { Load, Layout };
    void requestStep(Step step);
    void stepEnded();
    bool running_ = false;
    bool queuedLayout_ = false;
    bool queuedLoad_ = false;
    /// Set by a layout step whose load reached the grid (a failed one leaves the load queued).
    bool laidOut_ = false;
};

} // namespace arap
