/*
 * Shows a partner's open bills and hands the ticked ones to the opener's offset lines. The search
 * boxes act only through SpeedButton3Click, which stores them in the model as a condition; each
 * load, refresh included, then reads with the condition the model holds. The first opening and a
 * changed column layout load the layout first and the bills after it.
 */
#include "bills/SS_SelBill1.h"

#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/DateEdit.h"
#include "platform/sys/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace arap {

// The model and the captions both come from the same pick kind, so the columns searched and the
// texts shown agree. The target is kept as a bare pointer and has to outlive the window.
TFrm_SS_SelBill1::TFrm_SS_SelBill1(QWidget* owner, const OpenBillPick& pick)
    : PickerWindow(owner, OpenBillPickKindOf(pick.pickKind).caption, "N6", [this] { N6Click(); }),
      model_(pick.companyId, pick.billType, pick.pickKind),
      kind_(OpenBillPickKindOf(pick.pickKind)), target_(pick.target) {
    pickGrid->setSortingEnabled(true);
    pickGrid->setCellStyleRule(SelBillCellRule);
    // The numbers listed are the ones the offset lines will cite: read and compared whole.
    pickGrid->setWholeCodeColumns({QStringLiteral("billcode")});
    gridMenu->addAction(QStringLiteral("表格列配置"), this, &TFrm_SS_SelBill1::N1Click)
        ->setObjectName(QStringLiteral("N1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildSearchBar());
    layout->addWidget(pickGrid, 1);
}

QWidget* TFrm_SS_SelBill1::buildToolBar() {
    // This bar shows its captions beside the pictures.
    return BuildPickerToolBar([this] { ToolButton1Click(); }, true);
}

QWidget* TFrm_SS_SelBill1::buildSearchBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    auto* layout = new QHBoxLayout(bar);
    keyword = new QLineEdit(bar);
    keyword->setFixedWidth(200);
    dateColumn = new QComboBox(bar);
    // The order of these entries is the numbering of BillDateColumn: FirstShow sets the index from
    // it and SpeedButton3Click casts the index back, so a moved entry would search by another
    // date.
    dateColumn->addItems({QString(), QStringLiteral("开单日期"), QStringLiteral("记账日期")});
    fromDate = new DateEdit(bar);
    toDate = new DateEdit(bar);
    auto* search = new QToolButton(bar);
    search->setText(QStringLiteral("查询"));
    search->setFixedSize(90, 30);
    continuous = new QCheckBox(QStringLiteral("连续选择"), bar);
    NameParts({{keyword, "Edit1"},
               {dateColumn, "ComboBox2"},
               {fromDate, "DateTimePicker1"},
               {toDate, "DateTimePicker2"},
               {search, "SpeedButton3"},
               {continuous, "CheckBox1"}});
    layout->addWidget(new QLabel(QStringLiteral("请输入查询关键词："), bar));
    layout->addWidget(keyword);
    layout->addWidget(dateColumn);
    layout->addWidget(fromDate);
    layout->addWidget(new QLabel(QStringLiteral("至"), bar));
    layout->addWidget(toDate);
    layout->addWidget(search);
    layout->addStretch();
    layout->addWidget(continuous);
    connect(search, &QToolButton::clicked, this, &TFrm_SS_SelBill1::SpeedButton3Click);
    connect(keyword, &QLineEdit::returnPressed, this, &TFrm_SS_SelBill1::SpeedButton3Click);
    return bar;
}

void TFrm_SS_SelBill1::FirstShow() {
    // Each opening starts on the current month by posting date, with the whole list.
    const QDate today = Clock::today();
    fromDate->setDate(QDate(today.year(), today.month(), 1));
    toDate->setDate(today);
    dateColumn->setCurrentIndex(int(BillDateColumn::ActDate));
    // The boxes are filled but no search is run, so the dates shown do not limit this first load;
    // they count once the search button or Enter is used.
    LoadPickerLayoutWorker();
}

void TFrm_SS_SelBill1::LoadPickerLayoutWorker() {
    // The bills are requested from the callback, not beside this call, so their load follows that
    // of the layout.
    LoadLayout(
        kind_.gridName,
        [](const MemTable& layout) { return BuildGridColumns(layout, {.comboBoxAsText = true}); },
        [this] { LoadOpenBillsWorker(); });
}

void TFrm_SS_SelBill1::LoadOpenBillsWorker() {
    LoadRows([this]() -> RowRead {
        // The condition is captured by value and the read is static, so a running load does not
        // touch the model and a later search cannot change it midway.
        return [condition = model_.queryCondition()](MemTable& target) {
            return SS_SelBill1Model::loadBills(condition, target);
        };
    });
}

void TFrm_SS_SelBill1::SpeedButton3Click() {
    // A box without a current entry reports index -1, which is raised to 0, the empty entry.
    model_.search(keyword->text(), BillDateColumn(std::max(0, dateColumn->currentIndex())),
                  fromDate->date(), toDate->date());
    LoadOpenBillsWorker();
}

void TFrm_SS_SelBill1::N6Click() {
    LoadOpenBillsWorker();
}

void TFrm_SS_SelBill1::N1Click() {
    // Any other result leaves the columns and the loaded bills as they are.
    if (OpenGridConfig(this, kind_.gridName) == 1)
        LoadPickerLayoutWorker();
}

void TFrm_SS_SelBill1::ToolButton1Click() {
    // Without a target the button does nothing.
    if (target_)
        HandOverTicked(*continuous, [this](const QVector<int>& picked) {
            return model_.handOver(FDM_Master1, picked, *target_);
        });
}

} // namespace arap
