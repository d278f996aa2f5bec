/*
 * Gives a modal pick list its grid, menu, tool bar, loads and hand-over, while the derived window
 * supplies the queries and the target of the picked rows. The first show event calls FirstShow,
 * the place for the first loads. LoadLayout and LoadRows both pass through loads_, read on a
 * worker and change the grid only in the callbacks around that read. The rows land in FDM_Master1,
 * the one table the grid is bound to, and HandOverTicked passes their table row numbers to the
 * caller's function.
 */
#include "bills/PickerWindow.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridStyles.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "data/SessionState.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/ribbon/ImageLists.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace arap {

PickerWindow::PickerWindow(QWidget* owner, const QString& caption, const char* refreshName,
                           std::function<void()> refresh)
    : QDialog(owner) {
    SetUpDialog(*this, {.caption = caption, .minimumSize = QSize(835, 500)});
    pickGrid = new DataGrid(this);
    pickGrid->setObjectName(QStringLiteral("cxGrid1"));
    pickGrid->setTable(&FDM_Master1);
    ApplyGridStyles(*pickGrid);
    pickGrid->setCheckBoxSelection(true);
    pickGrid->setIndicatorCaption(QStringLiteral("序号"));
    pickGrid->setIndicatorWidth(35);
    pickGrid->setCellAutoHeight(true);
    pickGrid->setNoDataText(NoDataText);
    pickGrid->setToolTip(QStringLiteral("单击右键更多操作......"));
    // Enter ticks or unticks the current row, as Space does.
    connect(pickGrid, &DataGrid::rowActivated, this,
            [this](int row) { pickGrid->setRowSelected(row, !pickGrid->isRowSelected(row)); });

    pickGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    gridMenu = new QMenu(pickGrid);
    gridMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* reload = gridMenu->addAction(QStringLiteral("刷新"), this, std::move(refresh));
    reload->setObjectName(QString::fromLatin1(refreshName));
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    reload->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut of this context fires only while the focus is in a widget that has the action.
    // The grid needs it among its own actions, since the menu is closed when F5 is pressed over
    // the rows.
    pickGrid->addAction(reload);
    gridMenu->addSeparator();
    connect(pickGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu->popup(pickGrid->mapToGlobal(at)); });
}

QWidget* PickerWindow::BuildPickerToolBar(std::function<void()> choose, bool captionsBeside) {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    const auto button = [&](const QString& text, const char* name, int picture) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        ShowListImage(*b, ImageList::Toolbar, picture);
        if (captionsBeside) {
            b->setFixedHeight(36);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            // At least as high as designed: the caption goes under the picture.
            b->setMinimumHeight(36);
        }
        layout->addWidget(b);
        return b;
    };
    const auto separator = [&] {
        auto* line = new QFrame(bar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        return line;
    };
    // 新增 and 修改 exist but are never offered on the bar, nor the separator after them.
    button(QStringLiteral("新增"), "ToolButton7", 0)->hide();
    button(QStringLiteral("修改"), "ToolButton8", 1)->hide();
    separator()->hide();
    QToolButton* chooseButton = button(QStringLiteral("选择"), "ToolButton1", 16);
    separator();
    QToolButton* close = button(QStringLiteral("    退出    "), "ToolButton4", 3);
    separator();
    layout->addStretch();
    connect(chooseButton, &QToolButton::clicked, this, std::move(choose));
    connect(close, &QToolButton::clicked, this, &QDialog::close);
    return bar;
}

void PickerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown again, for instance after a hide. The
    // flag is set ahead of FirstShow, so a show event that arrives while it runs cannot start the
    // loads twice.
    if (started_)
        return;
    started_ = true;
    FitToWorkArea(*this);
    FirstShow();
}

void PickerWindow::ShowFailureList(const QString& failures) {
    ShowFailedRecords(this, failures);
}

void PickerWindow::LoadLayout(const QString& gridName,
                              std::function<QVector<GridColumnSpec>(const MemTable&)> build,
                              std::function<void()> then) {
    KeepDraggedColumnWidths(*pickGrid, gridName);
    loads_.request([this, gridName, build = std::move(build), then = std::move(then)] {
        RunOnWorker(
            this,
            [this, then](bool on) {
                HoldWaitBox(this, on, WaitGridText);
                if (on)
                    return;
                // Reported before then() runs, so that a load which then() requests, such as one
                // of the rows, finds this one ended.
                loads_.finished();
                then();
            },
            WorkerFailureCode,
            [operatorId = Session().OperatorId, gridName] {
                return LoadGridLayout(operatorId, gridName);
            },
            [this, build](const GridLayoutRows& layout) {
                pickGrid->setColumns(build(layout.rows));
            },
            HandOver::UnderHold);
    });
}

void PickerWindow::LoadRows(std::function<RowRead()> prepare,
                            std::function<void(const SelectTotals&)> takeTotals) {
    loads_.request([this, prepare = std::move(prepare), takeTotals = std::move(takeTotals)] {
        RunOnWorker(
            this,
            [this](bool on) {
                if (on) {
                    HoldWaitBox(this, true, WaitLoadText);
                    pickGrid->beginUpdate();
                    return;
                }
                // Drops the column sort while the grid is still on hold, so the new rows appear at
                // once in the read's order.
                pickGrid->sortByColumn(-1);
                pickGrid->endUpdate();
                HoldWaitBox(this, false, QString());
                FocusFirstRowAfterLoad(*pickGrid, true);
                // Comes after focus and tick are set and before the signal: a slot of listLoaded
                // sees the final state of the grid and may itself request the next load.
                loads_.finished();
                Q_EMIT listLoaded();
            },
            WorkerFailureCode,
            [read = prepare()] {
                // The worker fills a table of its own, and FDM_Master1 stays untouched until the
                // callback below. The shared pointer also matters there: the pair arrives const,
                // yet the table it points to can still be moved from.
                auto fresh = std::make_shared<MemTable>();
                const SelectTotals totals = read(*fresh);
                return std::make_pair(fresh, totals);
            },
            [this, takeTotals](const std::pair<std::shared_ptr<MemTable>, SelectTotals>& result) {
                FDM_Master1.takeFrom(std::move(*result.first));
                if (takeTotals)
                    takeTotals(result.second);
            },
            HandOver::UnderHold);
    });
}

void PickerWindow::HandOverTicked(
    const QCheckBox& continuous,
    const std::function<PickHandOverResult(const QVector<int>&)>& handOver) {
    QVector<int> ticked = pickGrid->selectedRows();
    if (ticked.isEmpty()) {
        ShowMessage(this, QStringLiteral("请先勾选！"));
        return;
    }
    const GridModel* model = pickGrid->model();
    // The ticked numbers are table rows, which a sorted grid shows in another order. With table
    // rows 2, 5 and 9 shown at view rows 7, 0 and 3, the hand-over gets 5, 9, 2.
    std::sort(ticked.begin(), ticked.end(),
              [model](int a, int b) { return model->viewRowOf(a) < model->viewRowOf(b); });
    const PickHandOverResult result = handOver(ticked);
    // Rows that were not taken keep their ticks, so after a break in a continuous pick the user
    // can press 选择 again for just these.
    for (int row : result.takenRows)
        pickGrid->setRowSelected(row, false);
    if (!result.failure.isEmpty())
        ShowFailureList(result.failure);
    if (!continuous.isChecked())
        close();
}

PickerWindow::~PickerWindow() {
    // The body of a destructor runs while the members and the child widgets all still exist. After
    // it FDM_Master1 goes first, and the grid, a child bound to that table, only later with the
    // base class.
    LetGoOfParts(*this);
}

} // namespace arap
