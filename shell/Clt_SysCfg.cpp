#include "shell/Clt_SysCfg.h"

#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/GridStyles.h"
#include "app/ui/WaitBox.h"
#include "data/SaveRecordByJson.h"
#include "platform/grid/DataGrid.h"
#include "platform/sys/Clock.h"
#include "shell/SysCfgModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace arap {

namespace {

const QColor kReadOnlyText{31, 41, 55};

GridColumnSpec Column(const QString& field, const QString& caption, int width,
                      GridEditorKind editor = GridEditorKind::Text, bool readOnly = false) {
    GridColumnSpec c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.editor = editor;
    c.readOnly = readOnly;
    return c;
}

GridColumnSpec YesNoColumn(const QString& field, const QString& caption, int width) {
    GridColumnSpec c = Column(field, caption, width, GridEditorKind::CheckBox);
    c.checkedValue = -1;
    c.uncheckedValue = 0;
    return c;
}

GridColumnSpec ListColumn(const QString& field, const QString& caption, int width,
                          const QStringList& items) {
    GridColumnSpec c = Column(field, caption, width, GridEditorKind::ComboBox);
    c.comboItems = items;
    return c;
}

/// The look of both grids: the read-only columns on grey (their names in dark slate), the
/// columns the administrator edits in bold.
GridCellStyleRule CellLook(const QString& nameField, const QString& greyField) {
    return [nameField, greyField](const GridCellContext& cell, GridCellStyle& style) {
        if (cell.field == nameField) {
            style.textColor = kReadOnlyText;
            style.backgroundColor = FixedCellBackColor;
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
    grid->setImmediatePost(true);
    grid->setEnterMovesToNextCell(true);
    grid->setColumnAutoWidth(true);
    grid->setIndicatorVisible(true);
    grid->setIndicatorWidth(35);
}

} // namespace

TFrm_Clt_SysCfg::TFrm_Clt_SysCfg(QWidget* owner) : WorkerDialog(owner) {
    setWindowTitle(QStringLiteral("系统设置"));
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // Never smaller than this, whatever the screen or the dragging.
    setMinimumSize(835, 500);
    resize(1026, 536);

    PageControl1 = new QTabWidget;
    auto* TabSheet1 = new QWidget;
    auto* TabSheet2 = new QWidget;
    cxGrid1 = new DataGrid(TabSheet1);
    cxGrid2 = new DataGrid(TabSheet2);
    for (auto [sheet, grid] : {std::pair{TabSheet1, cxGrid1}, std::pair{TabSheet2, cxGrid2}}) {
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    }
    PageControl1->addTab(TabSheet1, QStringLiteral("功能设置"));
    PageControl1->addTab(TabSheet2, QStringLiteral("编号设置"));
    buildSettingsGrid();
    buildRulesGrid();

    auto* Panel1 = new QWidget;
    Panel1->setFixedHeight(60);
    AID_Tree = new WaitActivityIndicator(Panel1);
    AID_Tree->hide();
    BitBtn4 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("保存(&S)"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("退出(&C)"));
    auto* Panel2 = new QWidget;
    Panel2->setFixedWidth(206);
    auto* buttons = new QHBoxLayout(Panel2);
    for (QPushButton* b : {BitBtn4, BitBtn1}) {
        b->setFixedSize(90, 36);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addWidget(AID_Tree);
    bottom->addStretch(1);
    bottom->addWidget(Panel2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel1);

    connect(BitBtn4, &QPushButton::clicked, this, [this] { SaveSettings(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrm_Clt_SysCfg::buildSettingsGrid() {
    SetUpGrid(cxGrid1, &FDM_Master1);
    cxGrid1->setColumns({
        Column(QStringLiteral("name"), QStringLiteral("功能名称"), 300, GridEditorKind::Text, true),
        Column(QStringLiteral("cfgvalues"), QStringLiteral("值"), 200),
        Column(QStringLiteral("remark"), QStringLiteral("说明"), 400, GridEditorKind::Text, true),
    });
    cxGrid1->setCellStyleRule(CellLook(QStringLiteral("name"), QStringLiteral("remark")));
    connect(cxGrid1, &DataGrid::rowPosted, this, [this](int row) { FDM_Master1BeforePost(row); });
}

void TFrm_Clt_SysCfg::buildRulesGrid() {
    SetUpGrid(cxGrid2, &FDM_Master2);
    cxGrid2->setColumns({
        Column(QStringLiteral("billtype"), QStringLiteral("单据类型"), 100, GridEditorKind::Text,
               true),
        Column(QStringLiteral("billmark"), QStringLiteral("单据单号"), 100),
        ListColumn(QStringLiteral("codetype"), QStringLiteral("编号方式"), 120, NumberingMethods()),
        ListColumn(QStringLiteral("separator"), QStringLiteral("分隔符"), 90, CodeSeparators()),
        ListColumn(QStringLiteral("startno"), QStringLiteral("起始编号"), 140, SerialWidths()),
        YesNoColumn(QStringLiteral("dateseparator"), QStringLiteral("日期包含分隔符"), 100),
        YesNoColumn(QStringLiteral("notype"), QStringLiteral("当日日期连续流水"), 120),
        YesNoColumn(QStringLiteral("departmentlimit"), QStringLiteral("按部门生成编号"), 100),
        Column(QStringLiteral("example"), QStringLiteral("示例"), 200, GridEditorKind::Text, true),
    });
    cxGrid2->setCellStyleRule(CellLook(QStringLiteral("billtype"), QStringLiteral("example")));
    connect(cxGrid2, &DataGrid::rowPosted, this, [this](int row) { FDM_Master2BeforePost(row); });
}

// The grid has posted the row's values into its table; nothing reaches the database before the
// save, so correcting the row now is as good as before the post.
void TFrm_Clt_SysCfg::FDM_Master1BeforePost(int row) {
    CorrectSettingRow(FDM_Master1, row);
    cxGrid1->refreshRow(row);
}

void TFrm_Clt_SysCfg::FDM_Master2BeforePost(int row) {
    CorrectNumberRuleRow(FDM_Master2, row, Clock::today());
    cxGrid2->refreshRow(row);
}

void TFrm_Clt_SysCfg::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        resize(work.width() / 4 * 3, work.height() / 4 * 3);
        const QRect around = parentWidget() ? parentWidget()->window()->geometry() : work;
        move(around.center() - QPoint(width() / 2, height() / 2));
    }
    StartSettingsLoad();
    StartNumberRulesLoad();
}

void TFrm_Clt_SysCfg::SetWaitState(bool show, const QString& text) {
    ShowWaitOverlay(this, show, text);
    for (DataGrid* grid : {cxGrid1, cxGrid2}) {
        if (show)
            grid->beginUpdate();
        else
            grid->endUpdate();
    }
}

void TFrm_Clt_SysCfg::SetRulesBusy(bool busy) {
    AID_Tree->setVisible(busy);
    AID_Tree->setAnimate(busy);
    if (busy)
        cxGrid2->beginUpdate();
    else
        cxGrid2->endUpdate();
}

void TFrm_Clt_SysCfg::ShowInfoMessage(const QString& text) {
    QMessageBox::information(this, QStringLiteral("提示"), text);
}

void TFrm_Clt_SysCfg::StartSettingsLoad() {
    // The settings load lies under the wait box.
    StartListLoad(&QuerySettings, &TFrm_Clt_SysCfg::FDM_Master1, &TFrm_Clt_SysCfg::cxGrid1,
                  [](TFrm_Clt_SysCfg& w, bool busy) {
                      w.SetWaitState(busy, busy ? WaitLoadText : QString());
                  });
}

void TFrm_Clt_SysCfg::StartNumberRulesLoad() {
    StartListLoad(&QueryNumberRules, &TFrm_Clt_SysCfg::FDM_Master2, &TFrm_Clt_SysCfg::cxGrid2,
                  [](TFrm_Clt_SysCfg& w, bool busy) { w.SetRulesBusy(busy); });
}

void TFrm_Clt_SysCfg::StartListLoad(void (*query)(MemTable&), MemTable TFrm_Clt_SysCfg::*table,
                                    DataGrid* TFrm_Clt_SysCfg::*grid,
                                    void (*busy)(TFrm_Clt_SysCfg&, bool)) {
    beginWork();
    StartWorker([self = QPointer<TFrm_Clt_SysCfg>(this), query, table, grid, busy] {
        if (!RunOnMainThread(self, [&] { busy(*self, true); }))
            return;
        MemTable rows;
        query(rows);
        RunOnMainThread(self, [&] {
            // The grid is on hold: the rows change under it, and show in the query's order.
            ((*self).*table).takeFrom(std::move(rows));
            ((*self).*grid)->sortByColumn(-1);
            busy(*self, false);
            self->endWork();
        });
    });
}

void TFrm_Clt_SysCfg::SaveSettings() {
    if (busy())
        return;
    // A value still being typed belongs to the save, checked like any other post.
    for (DataGrid* grid : {cxGrid1, cxGrid2}) {
        grid->commitOpenEditor();
        grid->post();
    }
    beginWork();
    StartWorker([self = QPointer<TFrm_Clt_SysCfg>(this)] {
        MemTable settings, rules;
        SaveRecordOptions options;
        if (!RunOnMainThread(self, [&] {
                self->SetWaitState(true, WaitSaveText);
                settings = self->FDM_Master1;
                rules = self->FDM_Master2;
                options = SaveRecordOptions::ForSession(Session());
            }))
            return;
        const QString message = SaveSettingsAndRules(settings, rules, options);
        RunOnMainThread(self, [&] {
            self->SetWaitState(false, QString());
            self->endWork();
            if (!message.isEmpty()) {
                // The edits stay, so a second save sends them again.
                self->ShowInfoMessage(message);
                return;
            }
            self->SaveFlag = 1;
            self->accept();
        });
    });
}

} // namespace arap
