#pragma once
#include "app/ui/GridExport.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"
#include "reports/ReportFrameModel.h"
#include "reports/ReportParts.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace arap {

class DataGrid;
class GridPrinter;
class PickListFrame;
class PopupEdit;
struct GridLayoutRows;

/// Opens the bill drill-down list for a report row (registered by the drill-down's area).
using DetailListOpener = std::function<void(QWidget* owner, const DetailListRequest& request)>;
/// Registers the drill-down opener; until then a double click does nothing.
void RegisterDetailListOpener(DetailListOpener opener);

/// The one window of every grid report: a filter panel, a bar with the run's title and the
/// commands, and the result grid, configured by a ReportKind. A run loads the layout and builds
/// the columns (ConfigureGridWorker), then fills the rows (StatisticsWorker), behind the wait
/// box with the grid on hold; one run at a time, a request during a run runs after it.
class ReportFrame : public QWidget {
    Q_OBJECT
public:
    explicit ReportFrame(ReportKind kind, QWidget* owner = nullptr);
    ~ReportFrame() override;

    const ReportFrameModel& model() const { return model_; }
    DataGrid* grid() const { return cxGrid1; }
    /// The rows of the last run.
    const MemTable& rows() const { return FDM_Master1; }
    /// A run is under way (or queued behind one).
    bool running() const { return runs_.running(); }

    /// "统计": reads the panel, then layout, columns and rows.
    void SpeedButton3Click();
    /// A date type was chosen: the preset button names it, then "统计".
    void RadioGroup1Click();
    /// "员工类型" changed: "Label12" names the role, then "统计".
    void RadioGroup2Click();
    /// A quick-date item: the pickers take its range, then "统计".
    void ApplyPresetClick(const QString& caption);
    /// The business switch ("过滤无相关业务的往来单位" …) toggled: the rows already loaded are
    /// filtered again.
    void CB_FilterClick();
    /// "刷新" (F5): the rows again under the stored conditions.
    void Refresh1Click();
    /// "分组小计" or "分组小计类型" changed: layout, columns and rows again.
    void CheckBox23Click();
    /// "收拢" and "展开".
    void N2Click();
    void N3Click();
    /// "表格列配置": a saved or reset layout runs the report again.
    void N5Click();
    /// "导出".
    void SpeedButton2Click();
    /// "打印当前表格".
    void N17Click();
    /// "退出" and Esc.
    void SpBtCloseClick();
    /// A double click on a row: the drill-down of its partner, account, item or staff member.
    void cxGDBTV_MDblClick(int tableRow);

Q_SIGNALS:
    /// A run (with any run queued behind it) has ended.
    void runFinished();
    /// A drill-down was handed to the opener.
    void detailRequested(const DetailListRequest& request);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The export's dialogs.
    virtual ExportDialogs exportDialogs() const { return StandardExportDialogs(); }
    /// Shows the print preview of `printer`; false when printing failed.
    virtual bool showPrintPreview(GridPrinter& printer);
    /// What a double click on a (non-empty) table row does; the frame hands the kind's
    /// drill-down to the registered opener.
    virtual void openRow(int tableRow);
    /// A command button of the bar, placed before "导出".
    QToolButton* addBarCommand(const QString& text, const char* name, int picture);
    /// The rows of the last run, for a window's own commands on the GUI thread.
    MemTable& masterRows() { return FDM_Master1; }
    /// The wait box and the hold on the grid; on release the first row is selected when asked.
    void ShowWaitAndHoldGrid(bool show, const QString& text, bool selectFirst);

private:
    enum class RunStep { Statistics = 0, Configure = 1 };

    ReportFrameModel model_;
    MemTable FDM_Master1;
    bool shown_ = false;
    RunQueue runs_;

    /// objectNames as the Parts name the controls.
    QCheckBox* dateRangeOn = nullptr;     ///< "CheckBox1"
    QToolButton* presetButton = nullptr;  ///< "SpdSelDate"
    QDateEdit* firstDay = nullptr;        ///< "DateTimePicker1"
    QDateEdit* lastDay = nullptr;         ///< "DateTimePicker2"
    QCheckBox* partnerOn = nullptr;       ///< "CheckBox6"
    QLabel* pickerLabel = nullptr;        ///< "Label12"
    PopupEdit* partnerBox = nullptr;      ///< the kind's box ("Box_Company", "Box_JSZH" …)
    QWidget* partnerPanel = nullptr;      ///< "PL_TwoQuery" or "PL_OneQuery"
    PickListFrame* partnerList = nullptr; ///< "Frm_AA_TwoQuery1" or "Frm_AA_OneQuery1"
    QButtonGroup* dateTypes = nullptr;    ///< buttons of "RadioGroup1"
    QButtonGroup* groupTypes = nullptr;   ///< buttons of "RadioGroup2" (分组小计类型)
    QButtonGroup* roles = nullptr;        ///< buttons of "RadioGroup2" (员工类型)
    QCheckBox* businessOnly = nullptr;    ///< "CB_Filter"
    QCheckBox* grouped = nullptr;         ///< "CheckBox23"
    QCheckBox* productOn = nullptr;       ///< "CheckBox6" (product reports)
    QLineEdit* productText = nullptr;     ///< "Edit3"
    QComboBox* billType = nullptr;        ///< "Box_Billtype"
    QCheckBox* merged = nullptr;          ///< "CB_Filter" (merging switch)
    QHBoxLayout* barLayout = nullptr;
    int barCommandAt = 0;
    QLabel* title = nullptr;     ///< "LB_Msg"
    DataGrid* cxGrid1 = nullptr; ///< "cxGrid1"
    QMenu* gridMenu = nullptr;   ///< "AutoResfreshPop1"
    QMenu* presetMenu = nullptr; ///< "PM_SelDate"

    void buildPanel(QWidget* panel);
    /// The picker row: "CheckBox6", "Label12", the box and its pick list.
    void buildPicker(QWidget* page, QGridLayout* grid, int row);
    /// The product text and bill type rows of the product reports.
    int buildProductRows(QWidget* page, QGridLayout* grid, int row);
    bool groupedOn() const;
    int groupItem() const;
    QWidget* buildBar();
    void buildGrid();
    ReportPanelState panelState() const;

    /// Starts a run step, or queues it behind the run under way.
    void requestRun(RunStep step);
    /// Loads the layout on a worker, then builds the columns and starts StatisticsWorker.
    void ConfigureGridWorker();
    /// The title, the query step on a worker into fresh rows, then ResetSortAndExpand.
    void StatisticsWorker();
    /// The grid's columns from the loaded layout (bands, grouping and summaries by the panel).
    void BuildReportColumns(const GridLayoutRows& layout);
    void ResetSortAndExpand();
    /// Hands a drill-down request to the registered opener.
    void handOn(const DetailListRequest& request);
    void endRun(bool failed);
    /// Shows the rows the filter ticked on the panel keeps: at once as the rows come, for the
    /// operator's tick behind the wait box where they are many.
    void applyRowFilter(DataGrid::AskedBy asker = DataGrid::AskedBy::Program);
};

} // namespace arap
