/*
 * Builds the widgets that report windows share and keeps their runs in order. AddConditionsPage
 * lays out the condition rows with a run row below them, and AddRunButton then puts the button
 * into that row, so it needs the page the former returned. RunQueue lets one run go at a time: a
 * request made meanwhile waits, and FinishReportRun, called at the end of a run, starts it.
 */
#include "reports/ReportParts.h"

#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ScrollingPart.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "platform/ribbon/ImageLists.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace arap {

QToolButton* ReportCommandButton(QWidget* parent, const QString& text, const char* name,
                                 int picture) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(90, 36);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    ShowListImage(*b, ImageList::SpeedButtons, picture);
    return b;
}

// The bar becomes a child of the window but is placed in no layout here. A given middle part takes
// the free width and a stretch does so without one, so the two buttons stay at the right either
// way.
ReportBar BuildReportBar(QWidget* window, const char* groupBoxName, QWidget* middle) {
    ReportBar b;
    b.bar = new QWidget(window);
    b.bar->setObjectName(QStringLiteral("Panel3"));
    b.bar->setFixedHeight(60);
    auto* layout = new QHBoxLayout(b.bar);
    b.grouped = new QCheckBox(QStringLiteral("分组小计"), b.bar);
    b.grouped->setObjectName(QLatin1String(groupBoxName));
    b.grouped->setChecked(true);
    b.exportButton = ReportCommandButton(b.bar, QStringLiteral("导出"), "SpeedButton2", 10);
    b.closeButton = ReportCommandButton(b.bar, QStringLiteral("退出"), "SpBtClose", 4);
    layout->addWidget(b.grouped);
    if (middle)
        layout->addWidget(middle, 1);
    else
        layout->addStretch(1);
    layout->addWidget(b.exportButton);
    layout->addWidget(b.closeButton);
    return b;
}

void SetUpReportGrid(DataGrid& grid, MemTable* rows) {
    grid.setObjectName(QStringLiteral("cxGrid1"));
    ApplyGridStyles(grid);
    grid.setTable(rows);
    grid.setIndicatorCaption(QStringLiteral("序号"));
    grid.setIndicatorWidth(35);
    grid.setCellAutoHeight(true);
    grid.setToolTip(QStringLiteral("单击右键更多操作......"));
}

namespace {

/// Keeps the run row's indent at the left edge of the rows' third column, wherever their layout
/// puts it.
class RunUnderThirdColumn : public QObject {
public:
    // Its parent is the rows' widget, which deletes it, so nobody else has to keep it. The grid
    // layout must therefore already be installed on a widget.
    RunUnderThirdColumn(QGridLayout& rows, QHBoxLayout& runRow, QSpacerItem& indent)
        : QObject(rows.parentWidget()), rows_(&rows), runRow_(&runRow), indent_(indent) {
        rows.parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The rows' widget whose destructor has begun is no longer one, and the layouts go
        // with their widgets, while this part of it still sees its events.
        if (event->type() == QEvent::Resize && watched == parent() &&
            qobject_cast<QWidget*>(parent()) && rows_ && runRow_) {
            const int left = rows_->cellRect(0, 2).left();
            if (left >= 0 && left != indent_.sizeHint().width()) {
                // A spacer already standing in a layout takes its new size only once that layout
                // is invalidated, hence the call below. Both happen only when the edge has moved,
                // so other resizes cost no relayout.
                indent_.changeSize(left, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
                runRow_->invalidate();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QGridLayout> rows_;
    // The indent is the run row's own item: it lives while the row does.
    QPointer<QHBoxLayout> runRow_;
    QSpacerItem& indent_;
};

} // namespace

ConditionsPage AddConditionsPage(QWidget& window, QWidget* panel) {
    panel->setObjectName(QStringLiteral("Panel5"));
    panel->setFixedWidth(220);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    // The conditions stand on the one tab of a page control, as the bill queries' do.
    auto* pages = new QTabWidget(panel);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    pages->addTab(page, QStringLiteral("统计条件"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(6);
    auto* rows = new ScrollingPart(window, page);
    rows->setObjectName(QStringLiteral("ConditionRows"));
    // As high as the rows, and lower only where the window is.
    rows->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(rows);
    ConditionsPage made;
    made.rows = new QGridLayout(rows->contents());
    made.rows->setContentsMargins(0, 0, 0, 0);
    made.rows->setHorizontalSpacing(2);
    // Spare width is shared 1 : 4 : 5, so the third column, and the run button under it, starts
    // about halfway across unless minimum widths push it.
    made.rows->setColumnStretch(0, 1);
    made.rows->setColumnStretch(1, 4);
    made.rows->setColumnStretch(2, 5);
    made.runRow = new QHBoxLayout;
    made.runRow->setSpacing(0);
    auto* indent = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    made.runRow->addSpacerItem(indent);
    new RunUnderThirdColumn(*made.rows, *made.runRow, *indent);
    column->addLayout(made.runRow);
    column->addStretch(1);
    made.column = column;
    layout->addWidget(pages, 1);
    return made;
}

QToolButton* AddRunButton(const ConditionsPage& page, RunPlace place) {
    if (place == RunPlace::AtFoot) {
        // The room left goes above the row instead.
        page.column->removeItem(page.runRow);
        // Removing the row did not delete it. Added again it lands after the stretch, so rows, run
        // row, stretch becomes rows, stretch, run row.
        page.column->addLayout(page.runRow);
    }
    auto* run =
        ReportCommandButton(page.runRow->parentWidget(), QStringLiteral("统计"), "SpeedButton3",
                            6);
    page.runRow->addWidget(run);
    page.runRow->addStretch(1);
    return run;
}

void SetUpPartnerPick(PopupEdit* box, QWidget* panel, TFrm_AA_TwoQuery* list,
                      const QString& filter) {
    list->PlaceOnPanel(panel);
    box->setPopupControl(panel);
    box->setOpensOnDown(true);
    // The list is set up anew at each opening, with the filter text copied now: a later change on
    // the caller's side does not reach it. With list as context, the connection ends when the list
    // is destroyed.
    QObject::connect(box, &PopupEdit::initPopup, list, [box, panel, list, filter] {
        list->SetCallerControls(-1, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        list->SetupTwoPickList({.popupPanel = panel,
                                .targetEdit = box,
                                .tableName = QStringLiteral("aa_company"),
                                .keyFieldName = QStringLiteral("companyid"),
                                .baseFilter = filter,
                                .gridFieldName = QStringLiteral("companyid")});
    });
}

// Only the highest step asked for during a run is kept: requests for 1, 3 and 2 leave 3 waiting,
// and a single further run starts with it.
void RunQueue::request(int step) {
    if (running_) {
        waiting_ = waiting_ ? std::max(*waiting_, step) : step;
        return;
    }
    // Set before the start, so a request made from inside start_ waits instead of starting a
    // second run.
    running_ = true;
    start_(step);
}

bool RunQueue::finish() {
    running_ = false;
    if (!waiting_)
        return false;
    const int next = *waiting_;
    // Emptied before the request: if that run finished inside start_, a step still stored would be
    // started again.
    waiting_.reset();
    request(next);
    return true;
}

// Returns true when no further run followed, false when a waiting step has just been started. The
// message comes before finish, while the run still counts as running, so a request made until then
// is queued.
bool FinishReportRun(QWidget* window, RunQueue& runs, bool failed) {
    if (failed)
        ShowMessage(window, QStringLiteral("加载数据失败！"));
    return !runs.finish();
}

} // namespace arap
