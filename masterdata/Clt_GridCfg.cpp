#include "masterdata/Clt_GridCfg.h"

#include "app/Globals.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/GridStyles.h"
#include "app/ui/WaitBox.h"
#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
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

GridColumnSpec textColumn(const char* field, const char* caption, int width, bool readOnly) {
    GridColumnSpec c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.readOnly = readOnly;
    return c;
}
} // namespace

TFrm_Clt_GridCfg::TFrm_Clt_GridCfg(QWidget* owner) : WorkerDialog(owner) {
    setWindowTitle(kCaption);
    setMinimumSize(835, 500);
    resize(839, 425);

    cxGrid1 = new DataGrid(this);
    ApplyGridStyles(*cxGrid1);
    QVector<GridColumnSpec> columns = {
        textColumn("d_colcaption", "系统列名", 120, true),
        textColumn("m_colcaption", "自定义列名", 120, false),
        textColumn("m_colwidth", "自定义列宽", 90, false),
        textColumn("m_colno", "自定义顺序", 90, false),
        textColumn("m_showflag", "显示列", 70, false),
    };
    // The shown flag is 1 or 0, not a yes/no value: readers select "m_showflag=1".
    columns[4].editor = GridEditorKind::CheckBox;
    columns[4].checkedValue = 1;
    columns[4].uncheckedValue = 0;
    cxGrid1->setColumns(columns);
    cxGrid1->setTable(&FDM_Master1);
    cxGrid1->setEditable(true);
    cxGrid1->setImmediatePost(true);
    cxGrid1->setEnterMovesToNextCell(true);
    cxGrid1->setSortingEnabled(false);
    cxGrid1->setColumnAutoWidth(true);
    cxGrid1->setIndicatorWidth(35);
    cxGrid1->setCellStyleRule([](const GridCellContext& cell, GridCellStyle& style) {
        if (cell.field == QLatin1String("d_colcaption")) {
            style.textColor = kFixedCaptionText;
            style.backgroundColor = FixedCellBackColor;
        } else {
            style.bold = true;
        }
    });

    SpeedButton7 = new QPushButton(QStringLiteral("恢复默认列配置"), this);
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("保存(&S)"), this);
    BitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("退出(&C)"), this);
    for (QPushButton* b : {SpeedButton7, BitBtn1, BitBtn3}) {
        b->setFixedSize(120, 36);
        b->setAutoDefault(false);
    }
    auto* panel = new QWidget(this);
    panel->setFixedWidth(140);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 22, 10, 6);
    panelLayout->setSpacing(16);
    panelLayout->addWidget(SpeedButton7);
    panelLayout->addStretch(1);
    panelLayout->addWidget(BitBtn1);
    panelLayout->addWidget(BitBtn3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 0, 3);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(panel);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::BitBtn1Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::SpeedButton7Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::BitBtn3Click);
}

template <class Work, class Done>
void TFrm_Clt_GridCfg::runWorker(const QString& waitText, Work work, Done done) {
    // The hold starts here, on the GUI thread, so the window counts as busy from the click on.
    ShowLoadingOverlay(true, waitText);
    // `work` holds copies of what it needs; the window is reached only through `self` in the
    // step, so a window destroyed meanwhile is never touched.
    StartWorker([self = QPointer<TFrm_Clt_GridCfg>(this), work, done] {
        auto result = work();
        RunOnMainThread(self, [&] { done(*self, std::move(result)); });
    });
}

void TFrm_Clt_GridCfg::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        resize(std::max(835, area.width() / 4 * 3), std::max(500, area.height() / 4 * 3));
        move(area.center() - rect().center());
    }
    StartColumnLoad();
}

void TFrm_Clt_GridCfg::ShowLoadingOverlay(bool show, const QString& text) {
    if (show) {
        const bool first = !busy();
        beginWork();
        if (first) {
            cxGrid1->beginUpdate();
            // The wait box's close button only hides the box: the buttons stay off until the end.
            for (QPushButton* b : {SpeedButton7, BitBtn1, BitBtn3})
                b->setEnabled(false);
        }
        ShowWaitOverlay(this, true, text);
        return;
    }
    if (!busy())
        return;
    endWork();
    if (busy())
        return;
    ShowWaitOverlay(this, false, QString());
    cxGrid1->endUpdate();
    for (QPushButton* b : {SpeedButton7, BitBtn1, BitBtn3})
        b->setEnabled(true);
    cxGrid1->focusFirstRow();
}

void TFrm_Clt_GridCfg::ShowInfoBox(const QString& text) {
    QMessageBox::information(this, QStringLiteral("提示"), text);
}

bool TFrm_Clt_GridCfg::AskRestoreDefault() {
    return QMessageBox::question(this, QStringLiteral("询问"),
                                 QStringLiteral("是否确定恢复默认列配置？"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TFrm_Clt_GridCfg::StartColumnLoad() {
    const QString name = GridName;
    const int operatorId = Session().OperatorId;
    runWorker(
        WaitLoadText, [operatorId, name] { return LoadColumnList(operatorId, name); },
        [](TFrm_Clt_GridCfg& self, GridLayoutRows loaded) {
            self.ApplyLoadedColumns(std::move(loaded));
            self.ShowLoadingOverlay(false, QString());
            Q_EMIT self.columnsLoaded();
        });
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
    cxGrid1->post();
    const QString name = GridName;
    const int operatorId = Session().OperatorId;
    runWorker(
        WaitSaveText,
        [operatorId, name, rows = FDM_Master1] { return SaveColumnList(operatorId, name, rows); },
        [](TFrm_Clt_GridCfg& self, const QString& result) {
            self.ShowLoadingOverlay(false, QString());
            if (!result.isEmpty()) {
                self.ShowInfoBox(result);
                Q_EMIT self.saveFinished(result);
                return;
            }
            self.LayoutChanged = 1;
            self.ShowInfoBox(QStringLiteral("保存成功！"));
            Q_EMIT self.saveFinished(result);
            self.StartColumnLoad();
        });
}

void TFrm_Clt_GridCfg::SpeedButton7Click() {
    if (!AskRestoreDefault())
        return;
    RestoreDefaultColumns();
    LayoutChanged = 1;
}

void TFrm_Clt_GridCfg::RestoreDefaultColumns() {
    cxGrid1->post();
    const QString name = GridName;
    const int operatorId = Session().OperatorId;
    runWorker(
        kRestoreWaitText, [operatorId, name] { return RestoreFactoryLayout(operatorId, name); },
        [](TFrm_Clt_GridCfg& self, const QString& result) {
            self.ShowLoadingOverlay(false, QString());
            if (!result.isEmpty())
                self.ShowInfoBox(result);
            Q_EMIT self.restoreFinished(result);
            if (result.isEmpty())
                self.StartColumnLoad();
        });
}

void TFrm_Clt_GridCfg::BitBtn3Click() {
    close();
}

int OpenGridConfig(QWidget* parent, const QString& gridName) {
    // The right test of the rights list (the administrator role passes every test).
    const QString right = QStringLiteral("0104003");
    if (!HasRight(right)) {
        QMessageBox::information(
            parent, QStringLiteral("提示"),
            QStringLiteral(
                "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                "员工资料->表格列配置中添加【新增】权限！"));
        return 0;
    }
    TFrm_Clt_GridCfg editor(parent);
    editor.setGridName(gridName);
    editor.exec();
    return editor.layoutChanged();
}

} // namespace arap
