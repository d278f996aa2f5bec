#pragma once
#include "data/LatestLoadQueue.h"
#include "bills/PickHandOver.h"
#include "data/SelectBuilder.h"
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class QCheckBox;
class QMenu;

namespace arap {

class DataGrid;

/// What the bill pickers and the price history have alike: a modal window over one grid of
/// rows ("cxGrid1", ticks in the row indicator, "序号", the no-data text), its menu with "刷新"
/// (F5), its loads (one at a time, behind the window's own wait box, the grid on hold; nothing
/// reaches a window closed meanwhile) and the hand-over of ticked rows.
class PickerWindow : public QDialog {
    Q_OBJECT
public:
    ~PickerWindow() override;
    /// The rows on show.
    const MemTable& rows() const { return FDM_Master1; }
    DataGrid* grid() const { return pickGrid; }

Q_SIGNALS:
    /// A load of the rows has ended.
    void listLoaded();

protected:
    /// A window of at least 835 × 500 captioned `caption`, opening at three quarters of the work
    /// area, with its grid and the grid's menu (its "刷新" named `refreshName` runs `refresh`).
    PickerWindow(QWidget* owner, const QString& caption, const char* refreshName,
                 std::function<void()> refresh);

    /// Runs once, when the window is first shown: its first loads.
    virtual void FirstShow() = 0;
    /// The tool bar "ToolBar1": the hidden "新增" (ToolButton7) and "修改" (ToolButton8) with
    /// their separator, then "选择" (ToolButton1), which runs `choose`, and "    退出    "
    /// (ToolButton4), which closes the window, each set off by a separator. The captions stand
    /// beside the pictures when `captionsBeside`, else under them.
    QWidget* BuildPickerToolBar(std::function<void()> choose, bool captionsBeside);
    /// The failed-records list of a hand-over that broke off.
    virtual void ShowFailureList(const QString& failures);
    void showEvent(QShowEvent* event) override;

    /// Reads the layout `gridName` on a worker behind "正在配置表格，请稍候......", gives the grid
    /// the columns `build` makes of it, then calls `then` (also when the read failed).
    void LoadLayout(const QString& gridName,
                    std::function<QVector<GridColumnSpec>(const MemTable&)> build,
                    std::function<void()> then);
    /// What a row load reads into a fresh table, made on the GUI thread when the load starts.
    using RowRead = std::function<SelectTotals(MemTable&)>;
    /// Loads the rows behind "正在加载数据，请稍候......": `prepare` makes the read when the load
    /// starts (so a load that waited reads the state of its start), the rows replace the shown
    /// ones, `takeTotals` gets the counts while the grid is held; then the rows show in the
    /// read's order, the first row focused at the top and ticked alone, so "选择" at once takes it,
    /// and listLoaded is emitted.
    void LoadRows(std::function<RowRead()> prepare,
                  std::function<void(const SelectTotals&)> takeTotals = {});
    /// "选择": "请先勾选！" when no row is ticked; otherwise `handOver` gets the ticked rows in
    /// display order, the rows it took are unticked, a failure is shown in the failed-records
    /// list, and the window closes unless `continuous` ("连续选择") is ticked.
    void HandOverTicked(const QCheckBox& continuous,
                        const std::function<PickHandOverResult(const QVector<int>&)>& handOver);

    MemTable FDM_Master1;
    /// objectName "cxGrid1"
    DataGrid* pickGrid = nullptr;
    /// The grid's menu; objectName "AutoResfreshPop1"
    QMenu* gridMenu = nullptr;

private:
    LatestLoadQueue loads_;
    bool started_ = false;
};

} // namespace arap
