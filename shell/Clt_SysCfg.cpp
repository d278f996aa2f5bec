#include "shell/Clt_SysCfg.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SaveRecord.h"
#include "data/SessionState.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/Clock.h"
#include "shell/SysCfgModel.h"
#include "platform/ribbon/ImageLists.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace arap {

namespace {

const QColor kReadOnlyText{31, 41, 55};

/// A list query as a worker's work: fills a table of its own and hands it over.
struct ReadList {
    void (*query)(MemTable&);
    MemTable operator()() const {
        MemTable rows;
        query(rows);
        return rows;
    }
};

/// A yes/no column of the numbering rules: the rule tables store -1 for yes.
GridColumnSpec YesNoColumn(const QString& field, const QString& caption, int width) {
    return {.field = field,
            .caption = caption,
            .width = width,
            .editor = GridEditorKind::CheckBox,
            .checkedValue = -1,
            .uncheckedValue = 0};
}

/// The look of both grids: the read-only columns on grey (their names in dark slate and regular,
/// also on the selected row), the columns the administrator edits in bold.
GridCellStyleRule CellLook(const QString& nameField, const QString& greyField) {
    return [nameField, greyField](const GridCellContext& cell, GridCellStyle& style) {
        if (cell.field == nameField) {
            style.textColor = kReadOnlyText;
            style.backgroundColor = FixedCellBackColor;
            style.regular = true;
        } else if (cell.field == greyField) {
            style.backgroundColor = FixedCellBackColor;
        } else {
            style.bold = true;
        }
    };
}

void SetUpGrid(DataGrid* grid, MemTable* table) {
    ApplyGridStyles(*grid);
    grid->setTable(table);
    grid->setEditable(true);
    grid->setImmediatePost(GridImmediatePost::EveryCell);
    grid->setEnterMovesToNextCell(true);
    grid->setColumnAutoWidth(true);
    grid->setIndicatorVisible(true);
    grid->setIndicatorWidth(35);
    grid->setCellAutoHeight(true);
}

} // namespace

TFrm_Clt_SysCfg::TFrm_Clt_SysCfg(QWidget* owner) : WorkerDialog(owner) {
    SetUpDialog(
        *this,
        {.caption = QStringLiteral("系统设置"), .minimumSize = {835, 500}, .size = {1026, 536}});

    pageTabs = new QTabWidget;
    auto* TabSheet1 = new QWidget;
    auto* TabSheet2 = new QWidget;
    settingsView = new DataGrid(TabSheet1);
    rulesView = new DataGrid(TabSheet2);
    for (auto [sheet, grid] :
         {std::pair{TabSheet1, settingsView}, std::pair{TabSheet2, rulesView}}) {
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    }
    pageTabs->addTab(TabSheet1, QStringLiteral("功能设置"));
    pageTabs->addTab(TabSheet2, QStringLiteral("编号设置"));
    buildSettingsGrid();
    buildRulesGrid();

    auto* Panel1 = new QWidget;
    Panel1->setFixedHeight(60);
    rulesLoadIndicator = new WaitActivityIndicator(Panel1, WaitBoxColor);
    rulesLoadIndicator->hide();
    saveCommand = new QPushButton(QStringLiteral("保存(&S)"));
    ShowListImage(*saveCommand, ImageList::SpeedButtons, 9);
    exitCommand = new QPushButton(QStringLiteral("退出(&C)"));
    ShowListImage(*exitCommand, ImageList::SpeedButtons, 4);
    auto* Panel2 = new QWidget;
    Panel2->setFixedWidth(206);
    auto* buttons = new QHBoxLayout(Panel2);
    // The panel is exactly as high as the buttons with their margins: the layouts' default
    // margins would push the buttons below its bottom edge.
    buttons->setContentsMargins(10, 12, 10, 12);
    for (QPushButton* b : {saveCommand, exitCommand}) {
        b->setFixedSize(90, 36);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(10, 0, 0, 0);
    bottom->addWidget(rulesLoadIndicator);
    bottom->addStretch(1);
    bottom->addWidget(Panel2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageTabs, 1);
    layout->addWidget(Panel1);

    connect(saveCommand, &QPushButton::clicked, this, [this] { SaveSettings(); });
    connect(exitCommand, &QPushButton::clicked, this, [this] { reject(); });
    NameParts({{pageTabs, "PageControl1"},
               {settingsView, "cxGrid1"},
               {rulesView, "cxGrid2"},
               {rulesLoadIndicator, "AID_Tree"},
               {saveCommand, "BitBtn4"},
               {exitCommand, "BitBtn1"}});
}

void TFrm_Clt_SysCfg::buildSettingsGrid() {
    SetUpGrid(settingsView, &FDM_Master1);
    settingsView->setColumns({
        {.field = "name", .caption = "功能名称", .width = 300, .readOnly = true},
        {.field = "cfgvalues", .caption = "值", .width = 200},
        {.field = "remark", .caption = "说明", .width = 400, .readOnly = true},
    });
    settingsView->setCellStyleRule(CellLook(QStringLiteral("name"), QStringLiteral("remark")));
    connect(settingsView, &DataGrid::rowPosted, this,
            [this](int row) { FDM_Master1BeforePost(row); });
}

void TFrm_Clt_SysCfg::buildRulesGrid() {
    SetUpGrid(rulesView, &FDM_Master2);
    const auto list = GridEditorKind::ComboBox;
    rulesView->setColumns({
        {.field = "billtype",
         .caption = "单据类型",
         .width = 100,
         .readOnly = true,
         .noBreak = true},
        {.field = "billmark", .caption = "单据单号", .width = 100, .noBreak = true},
        {.field = "codetype",
         .caption = "编号方式",
         .width = 120,
         .editor = list,
         .comboItems = NumberingMethods()},
        {.field = "separator",
         .caption = "分隔符",
         .width = 90,
         .editor = list,
         .noBreak = true,
         .comboItems = CodeSeparators()},
        {.field = "startno",
         .caption = "起始编号",
         .width = 140,
         .editor = list,
         .noBreak = true,
         .comboItems = SerialWidths()},
        YesNoColumn("dateseparator", "日期包含分隔符", 100),
        YesNoColumn("notype", "当日日期连续流水", 120),
        YesNoColumn("departmentlimit", "按部门生成编号", 100),
        {.field = "example", .caption = "示例", .width = 200, .readOnly = true, .noBreak = true},
    });
    rulesView->setCellStyleRule(CellLook(QStringLiteral("billtype"), QStringLiteral("example")));
    connect(rulesView, &DataGrid::rowPosted, this, [this](int row) { FDM_Master2BeforePost(row); });
}

// The grid has posted the row's values into its table; nothing reaches the database before the
// save, so correcting the row now is as good as before the post.
void TFrm_Clt_SysCfg::FDM_Master1BeforePost(int row) {
    CorrectSettingRow(FDM_Master1, row);
    settingsView->refreshRow(row);
}

void TFrm_Clt_SysCfg::FDM_Master2BeforePost(int row) {
    CorrectNumberRuleRow(FDM_Master2, row, Clock::today());
    rulesView->refreshRow(row);
}

void TFrm_Clt_SysCfg::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Three quarters of the work area. 1026 x 536 holds the grids at the default grid font; a
    // larger one widens their texts and heightens their rows, and the window grows with it as
    // far as the screen allows.
    const double fontScale = rulesView->styles().widthScale();
    FitToWorkArea(*this, fontScale > 1 ? QSize(1026, 536) * fontScale : QSize());
    StartSettingsLoad();
    StartNumberRulesLoad();
}

void TFrm_Clt_SysCfg::holdBehindWaitBox(bool on) {
    for (DataGrid* grid : {settingsView, rulesView}) {
        if (on)
            grid->beginUpdate();
        else
            grid->endUpdate();
    }
}

void TFrm_Clt_SysCfg::SetRulesBusy(bool busy) {
    rulesLoadIndicator->setVisible(busy);
    rulesLoadIndicator->setAnimate(busy);
    if (busy)
        rulesView->beginUpdate();
    else
        rulesView->endUpdate();
}

void TFrm_Clt_SysCfg::ShowInfoMessage(const QString& text) {
    ShowMessage(this, text);
}

void TFrm_Clt_SysCfg::FocusRefusedSetting() {
    const int row = RefusedSettingRow(FDM_Master1);
    if (row < 0)
        return;
    pageTabs->setCurrentIndex(0);
    settingsView->setCurrentRow(row);
    QTableView* view = settingsView->view();
    view->setCurrentIndex(view->currentIndex().siblingAtColumn(
        settingsView->model()->columnOfField(QStringLiteral("cfgvalues"))));
    view->setFocus(Qt::OtherFocusReason);
}

void TFrm_Clt_SysCfg::StartSettingsLoad() {
    // The settings load lies under the wait box.
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode, ReadList{&QuerySettings},
        [this](MemTable rows) { ShowList(FDM_Master1, settingsView, std::move(rows)); },
        HandOver::UnderHold);
}

void TFrm_Clt_SysCfg::StartNumberRulesLoad() {
    RunOnWorker(
        this, [this](bool on) { SetRulesBusy(on); }, WorkerFailureCode, ReadList{&QueryNumberRules},
        [this](MemTable rows) { ShowList(FDM_Master2, rulesView, std::move(rows)); },
        HandOver::UnderHold);
}

void TFrm_Clt_SysCfg::ShowList(MemTable& table, DataGrid* grid, MemTable rows) {
    // The grid is on hold: the rows change under it, and show in the query's order.
    table.takeFrom(std::move(rows));
    grid->sortByColumn(-1);
}

void TFrm_Clt_SysCfg::SaveSettings() {
    if (busy())
        return;
    // A value still being typed belongs to the save, checked like any other post: one the cell
    // or its row refused (said there) stops the save, the keys staying where it was typed.
    for (DataGrid* grid : {settingsView, rulesView})
        if (!grid->commitOpenEditor() || !grid->post())
            return;
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    RunBehindWaitBox(
        this, WaitSaveText, WorkerFailureCode,
        [settings = FDM_Master1, rules = FDM_Master2,
         options = SaveRecordOptions::ForSession(Session())] {
            return SaveSettingsAndRules(settings, rules, options);
        },
        [this](const QString& message) {
            if (!message.isEmpty()) {
                // The edits stay, so a second save sends them again.
                ShowInfoMessage(message);
                FocusRefusedSetting();
                return;
            }
            SaveFlag = 1;
            accept();
        });
}

} // namespace arap
