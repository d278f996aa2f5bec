#pragma once
#include "app/ui/GridExport.h"
#include "app/ui/WorkerDialog.h"
#include "platform/memtable/MemTable.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/ReportParts.h"

#include <functional>

class QCheckBox;
class QMenu;

namespace arap {

class DataGrid;
struct DetailListRequest;
struct GridLayoutRows;

/// Opens a stored bill of a kind for viewing (`viewOnly` 1) over `owner`; returns its saved
/// flag. The list opens bills with OpenExistingBill; tests give their own.
using DetailBillOpener = std::function<int(QWidget* owner, int billKind, int billId, int viewOnly)>;

/// "明细": the bills behind a report figure, in a grid built from the mode's layout, loaded
/// behind the wait box (the layout and columns, then the rows). One run at a time; a reload
/// asked for meanwhile runs after it, and the window cannot close while a run is under way.
class TFrm_RE_SaleDetail10 : public WorkerDialog {
    Q_OBJECT
public:
    TFrm_RE_SaleDetail10(QWidget* owner, DetailListMembers members, DetailBillOpener openBill = {});

    const DetailListMembers& members() const { return members_; }
    /// The grid-layout name: the mode's title.
    const QString& GridName() const { return GridName_; }
    DataGrid* grid() const { return cxGrid1; }
    const MemTable& rows() const { return FDM_Master1; }
    /// A run is under way (or queued behind one).
    bool running() const { return runs_.running(); }

    /// Loads the layout on a worker, builds the columns, then StartListLoad.
    void StartGridSetup();
    /// Runs the mode's statement on a worker into the list.
    void StartListLoad();
    /// "刷新" (F5): the rows again, columns kept.
    void N6Click();
    /// "表格列配置": a saved or restored layout rebuilds the columns and reloads.
    void N8Click();
    /// "分组小计": columns rebuilt with or without grouping, rows reloaded.
    void CB_GroupClick();
    /// "导出", under the export right of the report that opened the list.
    void SpeedButton2Click();
    /// "退出".
    void SpBtCloseClick();
    /// Opens the bill of a row for viewing, under the browse right of its kind's query.
    void cxGDBTV_MDblClick(int tableRow);

Q_SIGNALS:
    /// A run (with any run queued behind it) has ended.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void holdBehindWaitBox(bool on) override;
    /// The export's dialogs.
    virtual ExportDialogs exportDialogs() const { return StandardExportDialogs(); }

private:
    enum class RunStep { Load = 0, Setup = 1 };

    DetailListMembers members_;
    DetailBillOpener openBill_;
    QString GridName_;
    MemTable FDM_Master1;
    bool shown_ = false;
    RunQueue runs_;

    QCheckBox* grouped = nullptr; ///< "CB_Group"
    DataGrid* cxGrid1 = nullptr;  ///< "cxGrid1"
    QMenu* gridMenu = nullptr;    ///< "AutoResfreshPop1"

    const DetailModeProfile& profile() const;
    void GridSetupWorker();
    void ListLoadWorker();
    /// The columns from the layout: editors, image-combo items, summaries and grouping levels.
    void BuildListColumns(const GridLayoutRows& layout);
    void ResetGridSortAndExpand();
    void endRun(bool failed);
};

/// Opens the list for a report row's drill-down, modally over `owner`.
void OpenDetailList(QWidget* owner, const DetailListRequest& request);

} // namespace arap
