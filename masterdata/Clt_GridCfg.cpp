#include "masterdata/Clt_GridCfg.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "platform/grid/DataGrid.h"
#include "platform/ribbon/ImageLists.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace arap {

namespace {
const QString kCaption = QStringLiteral("表格列配置");
const QString kRestoreWaitText = QStringLiteral("正在恢复默认列配置，请稍候......");
const QColor kFixedCaptionText(31, 41, 55);

} // namespace

TFrm_Clt_GridCfg::TFrm_Clt_GridCfg(QWidget* owner) : WorkerDialog(owner) {
    SetUpDialog(
        *this,
        {.caption = kCaption, .minimumSize = {835, 500}, .size = {839, 425}, .fontPixels = 0});

    columnGrid = new DataGrid(this);
    ApplyGridStyles(*columnGrid);
    columnGrid->setColumns({
        {.field = "d_colcaption", .caption = "系统列名", .width = 120, .readOnly = true},
        {.field = "m_colcaption", .caption = "自定义列名", .width = 120},
        {.field = "m_colwidth", .caption = "自定义列宽", .width = 90},
        {.field = "m_colno", .caption = "自定义顺序", .width = 90},
        // The shown flag is 1 or 0, not a yes/no value: readers select "m_showflag=1".
        {.field = "m_showflag",
         .caption = "显示列",
         .width = 70,
         .editor = GridEditorKind::CheckBox,
         .checkedValue = 1,
         .uncheckedValue = 0},
    });
    columnGrid->setTable(&FDM_Master1);
    columnGrid->setEditable(true);
    columnGrid->setImmediatePost(GridImmediatePost::EveryCell);
    columnGrid->setEnterMovesToNextCell(true);
    columnGrid->setSortingEnabled(false);
    columnGrid->setColumnAutoWidth(true);
    columnGrid->setIndicatorWidth(35);
    columnGrid->setCellAutoHeight(true);
    columnGrid->setCellStyleRule([](const GridCellContext& cell, GridCellStyle& style) {
        if (cell.field == QLatin1String("d_colcaption")) {
            style.textColor = kFixedCaptionText;
            style.backgroundColor = FixedCellBackColor;
        } else {
            style.bold = true;
        }
    });

    restoreDefaultButton = new QPushButton(QStringLiteral("恢复默认列配置"), this);
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    ShowListImage(*saveButton, ImageList::SpeedButtons, 9);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    for (QPushButton* b : {restoreDefaultButton, saveButton, exitButton}) {
        b->setFixedSize(120, 36);
        b->setAutoDefault(false);
    }
    auto* panel = new QWidget(this);
    panel->setFixedWidth(140);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 22, 10, 6);
    panelLayout->setSpacing(16);
    panelLayout->addWidget(restoreDefaultButton);
    panelLayout->addStretch(1);
    panelLayout->addWidget(saveButton);
    panelLayout->addWidget(exitButton);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 0, 3);
    layout->setSpacing(0);
    layout->addWidget(columnGrid, 1);
    layout->addWidget(panel);

    connect(saveButton, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::BitBtn1Click);
    connect(restoreDefaultButton, &QPushButton::clicked, this,
            &TFrm_Clt_GridCfg::SpeedButton7Click);
    connect(exitButton, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::BitBtn3Click);
    NameParts({{columnGrid, "cxGrid1"},
               {restoreDefaultButton, "SpeedButton7"},
               {saveButton, "BitBtn1"},
               {exitButton, "BitBtn3"}});
}

void TFrm_Clt_GridCfg::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    FitToWorkArea(*this);
    StartColumnLoad();
}

void TFrm_Clt_GridCfg::holdBehindWaitBox(bool on) {
    // The wait box's close button only hides the box: the buttons stay off until the end.
    for (QPushButton* b : {restoreDefaultButton, saveButton, exitButton})
        b->setEnabled(!on);
    if (on) {
        columnGrid->beginUpdate();
        return;
    }
    columnGrid->endUpdate();
    columnGrid->focusFirstRow();
}

void TFrm_Clt_GridCfg::ShowInfoBox(const QString& text) {
    ShowMessage(this, text);
}

bool TFrm_Clt_GridCfg::AskRestoreDefault() {
    return AskQuestion(this, QStringLiteral("是否确定恢复默认列配置？"));
}

void TFrm_Clt_GridCfg::StartColumnLoad() {
    const QString name = GridName;
    const int operatorId = Session().OperatorId;
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [operatorId, name] { return LoadColumnList(operatorId, name); },
        [this](GridLayoutRows loaded) {
            ApplyLoadedColumns(std::move(loaded));
            Q_EMIT columnsLoaded();
        },
        HandOver::UnderHold);
}

void TFrm_Clt_GridCfg::ApplyLoadedColumns(GridLayoutRows loaded) {
    // The grid is on hold, so the table may take its new structure and rows.
    const bool read = loaded.rows.isActive();
    FDM_Master1.takeFrom(std::move(loaded.rows));
    ConfigKind = loaded.kind;
    // A failed factory read leaves nothing to show, and the caption as it was.
    if (read)
        setWindowTitle(kCaption + QStringLiteral("(当前：") + ConfigKind + ')');
}

void TFrm_Clt_GridCfg::BitBtn1Click() {
    columnGrid->post();
    const QString name = GridName;
    const int operatorId = Session().OperatorId;
    RunBehindWaitBox(
        this, WaitSaveText, WorkerFailureCode,
        [operatorId, name, rows = FDM_Master1] { return SaveColumnList(operatorId, name, rows); },
        [this](const QString& result) {
            if (!result.isEmpty()) {
                ShowInfoBox(result);
                Q_EMIT saveFinished(result);
                return;
            }
            LayoutChanged = 1;
            ShowInfoBox(QStringLiteral("保存成功！"));
            Q_EMIT saveFinished(result);
            StartColumnLoad();
        });
}

void TFrm_Clt_GridCfg::SpeedButton7Click() {
    if (!AskRestoreDefault())
        return;
    RestoreDefaultColumns();
    LayoutChanged = 1;
}

void TFrm_Clt_GridCfg::RestoreDefaultColumns() {
    columnGrid->post();
    const QString name = GridName;
    const int operatorId = Session().OperatorId;
    RunBehindWaitBox(
        this, kRestoreWaitText, WorkerFailureCode,
        [operatorId, name] { return RestoreFactoryLayout(operatorId, name); },
        [this](const QString& result) {
            if (!result.isEmpty())
                ShowInfoBox(result);
            Q_EMIT restoreFinished(result);
            if (result.isEmpty())
                StartColumnLoad();
        });
}

void TFrm_Clt_GridCfg::BitBtn3Click() {
    close();
}

int OpenGridConfig(QWidget* parent, const QString& gridName) {
    // The right test of the rights list (the administrator role passes every test).
    const QString right = QStringLiteral("0104003");
    if (!HasRight(right)) {
        ShowMessage(parent, RightRefusalText(QStringLiteral("表格列配置"), RightOperation::Add));
        return 0;
    }
    TFrm_Clt_GridCfg editor(parent);
    editor.setGridName(gridName);
    RunModal(editor);
    return editor.layoutChanged();
}

} // namespace arap
