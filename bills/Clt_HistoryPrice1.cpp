/*
 * Shows the stored lines of one product in the picker grid under a panel with the partner box, the
 * product's label and the export and close buttons. The first show sets box and label, then loads
 * the layout, and the rows are read as the step that follows it. Refreshing or clicking the box
 * reads the rows alone, whereas a changed column configuration goes through the layout again.
 */
#include "bills/Clt_HistoryPrice1.h"

#include "app/CellColors.h"
#include "app/ui/WidgetNames.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/grid/DataGrid.h"
#include "platform/ribbon/ImageLists.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace arap {

TFrm_Clt_HistoryPrice1::TFrm_Clt_HistoryPrice1(QWidget* owner, int billType, qint64 partnerId,
                                               HistoryPriceLine line)
    : PickerWindow(owner, QStringLiteral("历史价格"), "Refresh1", [this] { Refresh1Click(); }),
      model_(billType, partnerId, std::move(line)) {
    pickGrid->setShowFooter(true);
    // The ticks choose nothing here (each load ticks the first row): 导出 writes the whole
    // history.
    pickGrid->setTickedRowsExport(TickedRowsExport::EveryRow);
    pickGrid->setCellStyleRule(DrawAmountCell);
    gridMenu->addAction(QStringLiteral("表格列配置"), this, &TFrm_Clt_HistoryPrice1::N5Click)
        ->setObjectName(QStringLiteral("N5"));
    // Also a load that failed counts as the first one done.
    connect(this, &PickerWindow::listLoaded, this, [this] { FirstLoadDone = true; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopPanel());
    layout->addWidget(pickGrid, 1);
}

QWidget* TFrm_Clt_HistoryPrice1::buildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel3"));
    panel->setFixedHeight(60);
    auto* layout = new QHBoxLayout(panel);
    allPartners = new QCheckBox(QStringLiteral("显示全部往来单位"), panel);
    productLabel = new QLabel(panel);
    productLabel->setAlignment(Qt::AlignCenter);
    productLabel->setWordWrap(true);
    productLabel->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 16px; color: rgb(24, 144, 255);"));
    auto* exportButton = new QToolButton(panel);
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setFixedSize(90, 36);
    ShowListImage(*exportButton, ImageList::SpeedButtons, 10);
    auto* closeButton = new QToolButton(panel);
    closeButton->setText(QStringLiteral("退出"));
    closeButton->setFixedSize(90, 36);
    ShowListImage(*closeButton, ImageList::SpeedButtons, 4);
    // The check box and the two buttons keep their widths, so the product stands centred
    // between them however wide the window is.
    allPartners->setFixedWidth(120);
    auto* buttons = new QWidget(panel);
    // Two buttons of 90 take 180 of the 206 pixels, which leaves 26 for the gap between them; a
    // wider button or a third one needs this width raised.
    buttons->setFixedWidth(206);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(exportButton);
    buttonRow->addWidget(closeButton);
    NameParts({{allPartners, "CheckBox1"},
               {productLabel, "LB_Msg"},
               {buttons, "Panel4"},
               {exportButton, "SpeedButton2"},
               {closeButton, "SpBtClose"}});
    layout->addWidget(allPartners);
    layout->addWidget(productLabel, 1);
    layout->addWidget(buttons);
    // `clicked` is not emitted by `setChecked`, so the state that `FirstShow` gives the box starts
    // no load of its own; `toggled` would react to it as well.
    connect(allPartners, &QCheckBox::clicked, this, &TFrm_Clt_HistoryPrice1::CheckBox1Click);
    connect(exportButton, &QToolButton::clicked, this, &TFrm_Clt_HistoryPrice1::SpeedButton2Click);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::close);
    return panel;
}

void TFrm_Clt_HistoryPrice1::FirstShow() {
    // A bill without a partner shows every partner's lines.
    allPartners->setChecked(model_.PartnerId == 0);
    productLabel->setText(model_.productText());
    // Comes last because the load it leads to reads the box, which must already stand as the
    // bill's partner requires.
    ConfigureGrid();
}

// Passes two steps to `LoadLayout`: one turns the layout rows into columns, the other reads the
// history. Calling it again therefore renews both columns and rows.
void TFrm_Clt_HistoryPrice1::ConfigureGrid() {
    LoadLayout(
        HistoryPriceGridName,
        [this](const MemTable& layout) {
            QVector<GridColumnSpec> columns = HistoryPriceColumns(layout);
            // Only columns that have image items get the bill-status pictures; the others keep
            // what `HistoryPriceColumns` gave them.
            for (GridColumnSpec& column : columns)
                if (!column.imageItems.isEmpty())
                    column.images = ListImages(ImageList::BillStatus);
            return columns;
        },
        [this] { LoadHistory(); });
}

void TFrm_Clt_HistoryPrice1::LoadHistory() {
    LoadRows([this]() -> RowRead {
        // The box is read here and the finished condition is captured by value. The returned
        // reader touches neither the window nor its widgets, so it may run on any thread; keep
        // `this` out of its captures.
        return [condition = model_.historyCondition(allPartners->isChecked())](MemTable& target) {
            return Clt_HistoryPrice1Model::loadHistory(condition, target);
        };
    });
}

void TFrm_Clt_HistoryPrice1::CheckBox1Click() {
    // Before the first load ends the box only changes what that load will read.
    if (FirstLoadDone)
        LoadHistory();
}

// Does not look at `FirstLoadDone`, so unlike the check box it asks for a load even before the
// first one has ended.
void TFrm_Clt_HistoryPrice1::Refresh1Click() {
    LoadHistory();
}

void TFrm_Clt_HistoryPrice1::N5Click() {
    // Only a result of 1 rebuilds the grid; after any other the columns and rows stay as they are.
    if (OpenGridConfig(this, HistoryPriceGridName) == 1)
        ConfigureGrid();
}

void TFrm_Clt_HistoryPrice1::SpeedButton2Click() {
    // The dialogs come from a virtual method, so a derived window can replace them without
    // changing the export.
    ExportGridToFile(pickGrid, this, *pickGrid, exportDialogs());
}

} // namespace arap
