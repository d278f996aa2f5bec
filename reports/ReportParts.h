#pragma once
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QToolButton;
class QWidget;

namespace arap {

class DataGrid;
class MemTable;
class PopupEdit;
class TFrm_AA_TwoQuery;

/// A bold command button of a report window's bar or panel ("统计", "导出", "退出"), 90 × 36
/// pixels as the program's other command buttons, with its picture of the command buttons' list.
QToolButton* ReportCommandButton(QWidget* parent, const QString& text, const char* name,
                                 int picture);

/// The bar above a report grid (the window's "Panel3", 60 pixels high): the grouping box
/// "分组小计" (ticked) at the left, `middle` (or empty room) in the middle, "导出" and "退出" at
/// the right. The window connects the three.
struct ReportBar {
    QWidget* bar = nullptr;
    QCheckBox* grouped = nullptr;
    QToolButton* exportButton = nullptr; ///< "SpeedButton2"
    QToolButton* closeButton = nullptr;  ///< "SpBtClose"
};
ReportBar BuildReportBar(QWidget* window, const char* groupBoxName, QWidget* middle = nullptr);

/// A report grid's common set-up: the shared styles, the rows it shows, the indicator "序号"
/// 35 pixels wide, rows as high as their text, the hint of its pop-up menu.
void SetUpReportGrid(DataGrid& grid, MemTable* rows);

/// The filter page "统计条件" of a report window's left panel.
struct ConditionsPage {
    /// The conditions' rows: a grid of three columns (10 %, 40 % and 50 %), whose parent widget
    /// holds their widgets. They scroll where the window is lower than they need.
    QGridLayout* rows = nullptr;
    /// The row under them for "统计", which stays in sight while they scroll.
    QHBoxLayout* runRow = nullptr;
    /// The page's column: the rows, the run row and the room left under them.
    QVBoxLayout* column = nullptr;
};

/// Where "统计" stands on the filter page.
enum class RunPlace { UnderRows, AtFoot };

/// The filter page of `window`'s left panel (220 pixels wide, the window's "Panel5"): a titled
/// box holding the rows and under them the row for "统计" (AddRunButton), placed in the panel's
/// column layout.
ConditionsPage AddConditionsPage(QWidget& window, QWidget* panel);

/// "统计" ("SpeedButton3") in the page's run row, under the rows' third column, right under the
/// rows when there is room, or at the page's foot. Made after the rows' widgets, so that Tab
/// reaches it after them.
QToolButton* AddRunButton(const ConditionsPage& page, RunPlace place = RunPlace::UnderRows);

/// The partner box of a filter panel: before each pop-up the pick list is set up for
/// `aa_company` under `filter` (empty: every partner), filling only the box; the Down arrow in
/// the box opens the pop-up.
void SetUpPartnerPick(PopupEdit* box, QWidget* panel, TFrm_AA_TwoQuery* list,
                      const QString& filter = QString());

/// One run of a window at a time: a step asked for during a run waits, and of the steps waiting
/// the one that does the most (the highest) runs next.
class RunQueue {
public:
    /// `start` begins a run of a step; the window calls finish() when the run has ended.
    explicit RunQueue(std::function<void(int step)> start) : start_(std::move(start)) {}

    bool running() const { return running_; }
    /// Starts `step`, or keeps it waiting behind the run under way.
    void request(int step);
    /// The run has ended: starts the waiting step and returns true, or returns false when none
    /// waits (the window is idle).
    bool finish();

private:
    std::function<void(int)> start_;
    bool running_ = false;
    std::optional<int> waiting_;
};

/// Ends a window's run: "加载数据失败！" after a failed load (the wait box is gone by now),
/// then the waiting step if any. Returns true when the window is idle.
bool FinishReportRun(QWidget* window, RunQueue& runs, bool failed);

} // namespace arap
