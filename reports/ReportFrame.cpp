/*
 * Builds one report window from a ReportKind and runs its report in steps. Panel controls exist
 * only where the kind asks for them, so a null member pointer means "not offered" and the methods
 * test for that. A command either stores fresh conditions in model_ or leaves them alone, then
 * queues a step through requestRun. Configure loads the layout on a worker, rebuilds the columns
 * and goes on to Statistics, which queries into a fresh table and moves the rows into FDM_Master1,
 * the table handed to the grid. Both steps belong to one run, which ends in endRun.
 */
#include "reports/ReportFrame.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/GridPrintPreview.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WidgetNames.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridPrinter.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "reports/ReportParts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace arap {

namespace {

// The opener lives in a function-local static, built on first use, so registering works even
// during the start-up of other static objects. It starts empty, and handOn tests for that before
// calling it.
DetailListOpener& detailOpener() {
    static DetailListOpener opener;
    return opener;
}

// These captions are also the keys that ApplyDatePreset looks up, so changing a text here without
// changing it there leaves the pickers unmoved.
const QStringList PresetItems{"今日", "昨日", "本周", "上周", "本月",
                              "上月", "本季", "上季", "今年", "去年"};
// Paired with PresetItems by index, so both need the same length and order. The numbers are not
// consecutive: index 6 "本季" is N14, while index 8 "今年" is N12.
const char* PresetNames[] = {"N6", "N7", "N8", "N9", "N10", "N11", "N14", "N15", "N12", "N13"};

/// A radio group of two columns: a titled box whose buttons carry ids 0, 1, …
QGroupBox* radioGroup(QWidget* parent, const QString& caption, const QStringList& items,
                      int checked, const char* name, QButtonGroup*& buttons) {
    // The button ids equal the positions in `items`, which lets callers use checkedId() as an item
    // number. `checked` has to be a valid position, because button() returns null for an unknown
    // id. The group is a child of the box and goes with it.
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QGridLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        buttons->addButton(b, i);
        // Fills row by row: item 2 lands in row 1, column 0 and item 3 in row 1, column 1.
        layout->addWidget(b, i / 2, i % 2);
    }
    buttons->button(checked)->setChecked(true);
    return box;
}

} // namespace

void RegisterDetailListOpener(DetailListOpener opener) {
    detailOpener() = std::move(opener);
}

// `kind` is moved into model_, so everything after that reads model_.kind(). The run queue knows
// steps just as ints and the lambda maps them back to a worker method. Nothing is run here; the
// first run is requested by showEvent.
ReportFrame::ReportFrame(ReportKind kind, QWidget* owner)
    : QWidget(owner), model_(std::move(kind)), runs_([this](int step) {
          if (step == int(RunStep::Configure))
              ConfigureGridWorker();
          else
              StatisticsWorker();
      }) {
    setWindowTitle(model_.kind().caption);
    // Closing deletes the frame, so a plain pointer kept elsewhere must not be used after the
    // window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    buildPanel(panel);
    layout->addWidget(panel);
    auto* right = new QVBoxLayout;
    right->addWidget(buildBar());
    buildGrid();
    right->addWidget(cxGrid1, 1);
    layout->addLayout(right, 1);
}

// `row` is the next free grid row and moves on with each block the kind asks for. The date
// controls, including the dateTypes group further down, all hang on k.dateRange, which is why
// panelState can test dateRangeOn alone for the whole set.
void ReportFrame::buildPanel(QWidget* panel) {
    const ReportKind& k = model_.kind();
    const ConditionsPage conditions = AddConditionsPage(*this, panel);
    QGridLayout* grid = conditions.rows;
    QWidget* page = grid->parentWidget();
    int row = 0;
    if (k.dateRange) {
        dateRangeOn = new QCheckBox(page);
        dateRangeOn->setObjectName(QStringLiteral("CheckBox1"));
        dateRangeOn->setChecked(true);
        // A locked range stays ticked and cannot be unticked by the operator.
        dateRangeOn->setEnabled(!k.dateRangeLocked);
        presetButton = new QToolButton(page);
        presetButton->setObjectName(QStringLiteral("SpdSelDate"));
        // Item 1 is also the one checked when "RadioGroup1" is built below, so the button and the
        // radio group agree from the start. RadioGroup1Click keeps them in step afterwards.
        presetButton->setText(k.dateTypes.value(1) + QStringLiteral("："));
        presetButton->setToolTip(QStringLiteral("点击快捷选择日期范围"));
        presetButton->setAutoRaise(true);
        presetButton->setStyleSheet(
            QStringLiteral("color: blue; font-weight: bold; text-decoration: underline"));
        presetMenu = new QMenu(presetButton);
        presetMenu->setObjectName(QStringLiteral("PM_SelDate"));
        for (int i = 0; i < PresetItems.size(); ++i) {
            QAction* a = presetMenu->addAction(PresetItems[i]);
            a->setObjectName(QLatin1String(PresetNames[i]));
            connect(a, &QAction::triggered, this,
                    [this, c = PresetItems[i]] { ApplyPresetClick(c); });
        }
        connect(presetButton, &QToolButton::clicked, this, [this] {
            // From the button's lower left corner, the menu's top edge just under its last row.
            presetMenu->popup(presetButton->mapToGlobal(QPoint(0, presetButton->height())));
        });
        firstDay = new DateEdit(page);
        firstDay->setObjectName(QStringLiteral("DateTimePicker1"));
        lastDay = new DateEdit(page);
        lastDay->setObjectName(QStringLiteral("DateTimePicker2"));
        for (QDateEdit* d : {firstDay, lastDay}) {
            d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) +
                               30);
        }
        grid->addWidget(dateRangeOn, row, 0);
        grid->addWidget(presetButton, row, 1);
        // The first day shares its row with the switch and the preset button; the last day takes
        // the next row alone, under the first.
        grid->addWidget(firstDay, row++, 2);
        grid->addWidget(lastDay, row++, 2);
    }
    if (k.productText)
        row = buildProductRows(page, grid, row);
    // The picker comes before the "员工类型" group, so `roles` is still null while its label is made.
    buildPicker(page, grid, row++);
    if (k.billTypeBox) {
        auto* on = new QCheckBox(page);
        on->setObjectName(QStringLiteral("CheckBox3"));
        on->setChecked(true);
        // This tick is fixed and its state is not read anywhere: the bill type applies to every
        // run of such a kind.
        on->setEnabled(false);
        auto* label = new QLabel(QStringLiteral("单据类型："), page);
        label->setObjectName(QStringLiteral("Label3"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        billType = new QComboBox(page);
        billType->setObjectName(QStringLiteral("Box_Billtype"));
        // StatisticsWorker passes currentIndex(), not the item data, so the order of these two
        // items carries meaning: 0 is 应收单, 1 is 应付单.
        billType->addItem(QStringLiteral("应收单"), 0);
        billType->addItem(QStringLiteral("应付单"), 1);
        grid->addWidget(on, row, 0);
        grid->addWidget(label, row, 1);
        grid->addWidget(billType, row++, 2);
    }
    if (k.dateRange) {
        grid->addWidget(
            radioGroup(page, QStringLiteral("日期类型"), k.dateTypes, 1, "RadioGroup1", dateTypes),
            row++, 0, 1, 3);
        // idClicked comes from a click, not from setChecked, so checking the default item while
        // building does not start a run. The same holds for the two groups below.
        connect(dateTypes, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    }
    if (!k.roles.items.isEmpty()) {
        grid->addWidget(radioGroup(page, QStringLiteral("员工类型"), k.roles.items,
                                   k.roles.defaultItem, "RadioGroup2", roles),
                        row++, 0, 1, 3);
        connect(roles, &QButtonGroup::idClicked, this, [this] { RadioGroup2Click(); });
    }
    // Without both the subtotals and a list of items, groupTypes stays null and groupItem()
    // reports -1.
    if (k.groupSubtotals && !k.grouping.items.isEmpty()) {
        grid->addWidget(radioGroup(page, QStringLiteral("分组小计类型"), k.grouping.items,
                                   k.grouping.defaultItem, "RadioGroup2", groupTypes),
                        row++, 0, 1, 3);
        connect(groupTypes, &QButtonGroup::idClicked, this, [this] { CheckBox23Click(); });
    }
    QToolButton* run =
        AddRunButton(conditions, k.runAtFoot ? RunPlace::AtFoot : RunPlace::UnderRows);
    connect(run, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    if (!k.rowFilter && k.mergeCaption.isEmpty())
        return;
    // The business switch, or the merging switch, in its strip at the foot of the page.
    QWidget* sheet = conditions.column->parentWidget();
    auto* strip = new QWidget(sheet);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFixedHeight(41);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    // One check box serves two purposes, and a kind with both a row filter and a merge caption
    // gets the filter. Whichever of `businessOnly` and `merged` is set at the end decides what
    // CB_FilterClick does; the other stays null.
    auto* filter = new QCheckBox(k.rowFilter ? k.rowFilterCaption : k.mergeCaption, strip);
    filter->setObjectName(QStringLiteral("CB_Filter"));
    filter->setChecked(true);
    connect(filter, &QCheckBox::clicked, this, [this] { CB_FilterClick(); });
    stripLayout->addWidget(filter);
    conditions.column->addWidget(strip);
    (k.rowFilter ? businessOnly : merged) = filter;
}

// Returns the next free row, which buildPanel takes over as its own counter.
int ReportFrame::buildProductRows(QWidget* page, QGridLayout* grid, int row) {
    productOn = new QCheckBox(page);
    productOn->setObjectName(QStringLiteral("CheckBox6"));
    auto* label = new QLabel(QStringLiteral("产品资料："), page);
    label->setObjectName(QStringLiteral("Label12"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    productText = new QLineEdit(page);
    productText->setObjectName(QStringLiteral("Edit3"));
    grid->addWidget(productOn, row, 0);
    grid->addWidget(label, row, 1);
    grid->addWidget(productText, row++, 2);
    return row;
}

// Creates either the two-column or the one-column pick list. The panel starts hidden and is shown
// as the popup of partnerBox. The box is read-only, so its text cannot be typed by hand.
void ReportFrame::buildPicker(QWidget* page, QGridLayout* grid, int row) {
    const ReportPicker& picker = model_.kind().picker;
    partnerOn = new QCheckBox(page);
    partnerOn->setObjectName(picker.switchName);
    // Uses the default role because the role buttons do not exist yet; RadioGroup2Click rewrites
    // the label when another role is chosen.
    pickerLabel = new QLabel(model_.PickerLabel(model_.kind().roles.defaultItem), page);
    pickerLabel->setObjectName(picker.labelName);
    pickerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    partnerBox = new PopupEdit(page);
    partnerBox->setObjectName(picker.boxName);
    partnerBox->setReadOnly(true);
    partnerPanel = new QWidget(this);
    partnerPanel->resize(picker.twoColumns ? 600 : 400, 300);
    partnerPanel->hide();
    // Exactly one of these two gets set. The popup handler captures both by value and picks its
    // branch by which one is not null, since the setup calls belong to the concrete classes.
    TFrm_AA_TwoQuery* twoQuery = nullptr;
    TFrm_AA_OneQuery* oneQuery = nullptr;
    if (picker.twoColumns) {
        partnerList = twoQuery = new TFrm_AA_TwoQuery(partnerPanel);
        NameParts({{partnerPanel, "PL_TwoQuery"}, {partnerList, "Frm_AA_TwoQuery1"}});
    } else {
        partnerList = oneQuery = new TFrm_AA_OneQuery(partnerPanel);
        NameParts({{partnerPanel, "PL_OneQuery"}, {partnerList, "Frm_AA_OneQuery1"}});
    }
    partnerList->PlaceOnPanel(partnerPanel);
    partnerBox->setPopupControl(partnerPanel);
    partnerBox->setOpensOnDown(true);
    connect(partnerBox, &PopupEdit::initPopup, this, [this, twoQuery, oneQuery] {
        const ReportPicker& p = model_.kind().picker;
        // Set up anew at every opening: a staff list offers the role chosen at that moment.
        const PickSetup setup{.popupPanel = partnerPanel,
                              .targetEdit = partnerBox,
                              .tableName = p.table,
                              .keyFieldName = p.keyField,
                              .fieldList = p.fieldList,
                              .baseFilter = model_.PickFilter(roles ? roles->checkedId() : -1),
                              .gridFieldName = p.keyField};
        if (oneQuery) {
            oneQuery->SetupOnePickList(setup);
            return;
        }
        twoQuery->SetCallerControls(-1, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        twoQuery->SetupTwoPickList(setup);
    });
    grid->addWidget(partnerOn, row, 0);
    grid->addWidget(pickerLabel, row, 1);
    grid->addWidget(partnerBox, row, 2);
}

// False as well for kinds whose grouping box was deleted in buildBar.
bool ReportFrame::groupedOn() const {
    return grouped && grouped->isChecked();
}

// -1 stands for "no group types offered", and also comes from checkedId() when no button is
// checked.
int ReportFrame::groupItem() const {
    return groupTypes ? groupTypes->checkedId() : -1;
}

// The title label is created first because BuildReportBar places it. That call makes a grouping
// box for every kind, so the box is adapted or removed here afterwards.
QWidget* ReportFrame::buildBar() {
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("LB_Msg"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 16px; color: rgb(24,144,255)"));
    const ReportBar bar = BuildReportBar(this, "CheckBox23", title);
    grouped = bar.grouped;
    if (model_.kind().groupSubtotals) {
        grouped->setText(model_.kind().grouping.caption);
        // The bar's left part is 100 pixels wide, however short the caption.
        grouped->setMinimumWidth(100);
        grouped->setChecked(model_.kind().grouping.checked);
        connect(grouped, &QCheckBox::clicked, this, [this] { CheckBox23Click(); });
    } else {
        // Kinds without group subtotals have no grouping box at all.
        delete grouped;
        // Has to be nulled after the delete, because groupedOn() tests this pointer.
        grouped = nullptr;
    }
    connect(bar.exportButton, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(bar.closeButton, &QToolButton::clicked, this, [this] { SpBtCloseClick(); });
    // A kind's own commands go in before 导出.
    barLayout = qobject_cast<QHBoxLayout*>(bar.bar->layout());
    // Remembers where 导出 sits; addBarCommand inserts at this index and moves it on.
    barCommandAt = barLayout->indexOf(bar.exportButton);
    return bar.bar;
}

// Commands appear in the order of the calls. With 导出 at index 3, the first command goes to 3 and
// pushes 导出 to 4, and the second goes to 4, still before 导出. Needs buildBar to have run, which the
// constructor sees to.
QToolButton* ReportFrame::addBarCommand(const QString& text, const char* name, int picture) {
    auto* b = ReportCommandButton(this, text, name, picture);
    barLayout->insertWidget(barCommandAt++, b);
    return b;
}

void ReportFrame::buildGrid() {
    cxGrid1 = new DataGrid(this);
    // The grid is given the address of FDM_Master1, so runs refill that same object instead of
    // replacing it.
    SetUpReportGrid(*cxGrid1, &FDM_Master1);
    KeepDraggedColumnWidths(*cxGrid1, model_.kind().gridName);
    cxGrid1->setShowFooter(true);
    cxGrid1->setCellStyleRule([this](const GridCellContext& cell, GridCellStyle& style) {
        model_.DrawReportCell(cell, style);
    });
    const GridStyleSet& styles = SharedGridStyles();
    // Returns null for kinds without bands, otherwise a pointer into the shared styles. BandLookOf
    // counts from 1 and the array from 0, so look 1 takes backgroundBand[0].
    cxGrid1->setBandStyleRule([this, &styles](const QString& band, int level) -> const GridStyle* {
        if (model_.kind().bands.kind == BandPlanKind::None)
            return nullptr;
        return &styles.backgroundBand[int(model_.BandLookOf(band, level)) - 1];
    });
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, &ReportFrame::cxGDBTV_MDblClick);
    // Beside the rows too: the row drilled into is the current one.
    connect(cxGrid1, &DataGrid::besideRowsDoubleClicked, this,
            [this] { cxGDBTV_MDblClick(cxGrid1->currentRow()); });

    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    const auto item = [this](const QString& text, const char* name, auto slot) {
        QAction* a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* refresh = item(QStringLiteral("刷新"), "Refresh1", [this] { Refresh1Click(); });
    refresh->setShortcut(Qt::Key_F5);
    // F5 is the grid menu's key: it refreshes while the grid has the keys, not from the panel.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works through the widget that owns the action. Being in the popup menu alone
    // would not make F5 act while the grid has the focus.
    cxGrid1->addAction(refresh);
    gridMenu->addSeparator();
    item(QStringLiteral("收拢"), "N2", [this] { N2Click(); });
    item(QStringLiteral("展开"), "N3", [this] { N3Click(); });
    // A kind that names no print right gets no print entry, so N17Click is offered only where
    // there is a right to check.
    if (!model_.kind().printRight.isEmpty()) {
        gridMenu->addSeparator()->setObjectName(QStringLiteral("N16"));
        item(QStringLiteral("打印当前表格"), "N17", [this] { N17Click(); });
    }
    gridMenu->addSeparator();
    item(QStringLiteral("表格列配置"), "N5", [this] { N5Click(); });
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu->popup(cxGrid1->mapToGlobal(at)); });
}

// Takes a snapshot of the controls for ReadPanel. Fields whose controls the kind lacks keep their
// defaults, and the role is -1 without role buttons.
ReportPanelState ReportFrame::panelState() const {
    ReportPanelState p;
    if (dateRangeOn) {
        p.dateRangeOn = dateRangeOn->isChecked();
        p.dateType = dateTypes->checkedId();
        p.firstDay = firstDay->date();
        p.lastDay = lastDay->date();
    }
    p.partnerOn = partnerOn->isChecked();
    p.partnerText = partnerBox->text();
    p.partnerTag = partnerBox->tag();
    p.role = roles ? roles->checkedId() : -1;
    if (productOn) {
        p.productOn = productOn->isChecked();
        p.productText = productText->text();
    }
    return p;
}

// ---- commands ----------------------------------------------------------------------------------

void ReportFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window is shown again after being hidden or restored; only the first show may reset the
    // dates and start a run.
    if (shown_)
        return;
    shown_ = true;
    // FormShow: the current month by posting date for every partner, whatever the panel says.
    const QDate today = Clock::today();
    if (firstDay) {
        // On the 15th of a month the pickers read the 1st to the 15th. They are set to match the
        // conditions, which come from FirstShow below and not from the panel.
        firstDay->setDate(QDate(today.year(), today.month(), 1));
        lastDay->setDate(today);
    }
    model_.setConditions(model_.FirstShow(today));
    requestRun(RunStep::Configure);
}

void ReportFrame::keyPressEvent(QKeyEvent* event) {
    // Esc is consumed here; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        SpBtCloseClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The conditions are stored at the click, even when the run itself has to wait. A run still
// loading its layout will therefore use them too, because StatisticsWorker copies the conditions
// when it starts.
void ReportFrame::SpeedButton3Click() {
    model_.setConditions(model_.ReadPanel(panelState()));
    requestRun(RunStep::Configure);
}

void ReportFrame::RadioGroup1Click() {
    if (QAbstractButton* b = dateTypes->checkedButton())
        presetButton->setText(b->text() + QStringLiteral("："));
    SpeedButton3Click();
}

// Needs the role buttons, which is given because it is connected only when they exist. The label
// is changed before the run so that it names the new role while the run is on.
void ReportFrame::RadioGroup2Click() {
    pickerLabel->setText(model_.PickerLabel(roles->checkedId()));
    SpeedButton3Click();
}

// An unknown caption leaves the pickers as they are, yet the report still runs with what the panel
// shows.
void ReportFrame::ApplyPresetClick(const QString& caption) {
    if (const auto range = ApplyDatePreset(caption, Clock::today())) {
        firstDay->setDate(range->first);
        lastDay->setDate(range->last);
    }
    SpeedButton3Click();
}

// Merging is a property set in BuildReportColumns, so it takes a full Configure run. The business
// filter just hides or shows rows already in memory and needs no query.
void ReportFrame::CB_FilterClick() {
    if (merged)
        requestRun(RunStep::Configure);
    else
        applyRowFilter(DataGrid::AskedBy::Operator);
}

// Skips the layout step and does not read the panel: dates or a partner changed since the last
// "统计" have no effect here.
void ReportFrame::Refresh1Click() {
    requestRun(RunStep::Statistics);
}

// Group column and summaries are decided in BuildReportColumns, so the run starts at Configure.
// The stored conditions are kept.
void ReportFrame::CheckBox23Click() {
    requestRun(RunStep::Configure);
}

void ReportFrame::N2Click() {
    cxGrid1->collapseAll();
}

void ReportFrame::N3Click() {
    cxGrid1->expandAll();
}

void ReportFrame::N5Click() {
    if (OpenGridConfig(this, model_.kind().gridName) == 1)
        requestRun(RunStep::Configure);
}

void ReportFrame::SpeedButton2Click() {
    const ReportKind& k = model_.kind();
    if (!HasRight(k.exportRight)) {
        ShowMessage(this, RightRefusalText(k.module, RightOperation::Export));
        return;
    }
    // Stays empty when the kind exports the grid as it stands. Otherwise the groups are expanded
    // by this callback, and a refusal above leaves the grid's groups untouched.
    std::function<void()> beforeWrite;
    if (k.exportExpandsGroups)
        beforeWrite = [this] { cxGrid1->expandAll(); };
    ExportGridToFile(cxGrid1, this, *cxGrid1, exportDialogs(), k.exportLogCode, beforeWrite);
}

// Printing ends in one of three ways: the preview reports success, the printer gives a refusal
// whose text the operator sees, or it failed otherwise, in which case the detail goes to the error
// log and the operator gets a general message.
void ReportFrame::N17Click() {
    const ReportKind& k = model_.kind();
    if (!HasRight(k.printRight)) {
        ShowMessage(this, RightRefusalText(k.module, RightOperation::Print));
        return;
    }
    GridPrinter printer(*cxGrid1, model_.PrintTitle(Session().CompanyName));
    if (showPrintPreview(printer))
        return;
    if (const QString refusal = printer.refusal(); !refusal.isEmpty()) {
        ShowMessage(this, QStringLiteral("打印失败！\n") + refusal);
        return;
    }
    WriteErrorLog(QStringLiteral("gridtoprint_10000"), printer.failure(), 0, 0);
    ShowMessage(this, QStringLiteral("打印失败！"));
}

bool ReportFrame::showPrintPreview(GridPrinter& printer) {
    return ShowGridPrintPreview(this, printer);
}

void ReportFrame::SpBtCloseClick() {
    // In the MDI area the frame sits inside a sub-window, and that is what gets closed; as a
    // window of its own it closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// `tableRow` is a row of FDM_Master1, not a position on screen; openRow reads the table with it
// directly.
void ReportFrame::cxGDBTV_MDblClick(int tableRow) {
    if (cxGrid1->exportRowCount() == 0 || tableRow < 0)
        return;
    openRow(tableRow);
}

// A negative mode means no drill-down. A product report passes the row's goodsid; the others pass
// either a name or a company key, as the model decides.
void ReportFrame::openRow(int tableRow) {
    const ReportKind& k = model_.kind();
    if (k.drillDown.mode < 0)
        return;
    if (k.drillDown.byProduct) {
        if (!FDM_Master1.hasField(QStringLiteral("goodsid")))
            return;
        handOn(model_.MakeProductRequest(FDM_Master1.integer(tableRow, QStringLiteral("goodsid"))));
        return;
    }
    const QString key =
        model_.DrillsByName() ? QStringLiteral("name") : QStringLiteral("companyid");
    // The columns depend on what the query returned, so a result without the key column, such as
    // before the first rows arrive, opens nothing.
    if (!FDM_Master1.hasField(key))
        return;
    // One of the two identifiers is filled: a drill-down by name sends key 0 with the name, the
    // other sends companyid with an empty name. The grouping goes along as the panel shows it now.
    const DetailListRequest request = model_.MakeDetailRequest(
        model_.DrillsByName() ? 0 : int(FDM_Master1.integer(tableRow, key)),
        model_.DrillsByName() ? FDM_Master1.text(tableRow, key) : QString(), groupedOn(),
        groupItem());
    handOn(request);
}

// The signal goes out first and does not depend on an opener being registered.
void ReportFrame::handOn(const DetailListRequest& request) {
    Q_EMIT detailRequested(request);
    if (detailOpener())
        detailOpener()(this, request);
}

// ---- runs --------------------------------------------------------------------------------------

void ReportFrame::requestRun(RunStep step) {
    runs_.request(int(step));
}

// First half of a full run. The run is not ended here: releasing the wait box calls
// StatisticsWorker, so requests made meanwhile stay queued until the rows are in.
void ReportFrame::ConfigureGridWorker() {
    RunOnWorker(
        this,
        [this](bool on) {
            ShowWaitAndHoldGrid(on, on ? WaitGridText : QString(), true);
            // A failed layout load leaves the columns as they were; the rows load all the same.
            if (!on)
                StatisticsWorker();
        },
        WorkerFailureCode,
        [operatorId = Session().OperatorId, name = model_.kind().gridName] {
            // Runs on the worker and uses just the captured copies of the operator and grid name,
            // so it touches neither the session nor the frame's widgets.
            return LoadGridLayout(operatorId, name);
        },
        [this](const GridLayoutRows& layout) { BuildReportColumns(layout); }, HandOver::UnderHold);
}

// Runs on the GUI thread under the hold. The old rows are dropped first so that they are not shown
// under the new columns.
void ReportFrame::BuildReportColumns(const GridLayoutRows& layout) {
    FDM_Master1.close();
    const bool groupOn = groupedOn();
    QVector<GridColumnSpec> columns =
        BuildGridColumns(layout.rows, {.footerSummaries = true,
                                       .groupSummaries = groupOn,
                                       .bands = model_.kind().bands.kind != BandPlanKind::None});
    // Only image combo columns get items; a field the kind does not list gets an empty set.
    for (GridColumnSpec& c : columns)
        if (c.editor == GridEditorKind::ImageComboBox)
            c.imageItems = model_.kind().imageComboItems.value(c.field);
    columns = model_.PlaceInBands(columns);
    const QString groupColumn = model_.GroupColumn(groupOn, groupItem());
    bool hasGroupColumn = false;
    // Grouping needs its column in the loaded layout. If the model names a group column that the
    // layout lacks, or names none, the grid is left ungrouped.
    for (const GridColumnSpec& c : columns)
        hasGroupColumn = hasGroupColumn || (!groupColumn.isEmpty() && c.field == groupColumn);
    cxGrid1->setColumns(columns);
    cxGrid1->setGroupFields(hasGroupColumn ? QStringList{groupColumn} : QStringList{});
    QStringList mergedFields;
    // With the merging switch ticked every column merges, not a chosen few; without it the empty
    // list clears an earlier merging.
    if (merged && merged->isChecked())
        for (const GridColumnSpec& c : columns)
            mergedFields << c.field;
    cxGrid1->setMergedFields(mergedFields);
    cxGrid1->setFixedBand(model_.FixedBand());
}

// Second half of a full run and the whole of a refresh. The title is written before the worker
// starts, while the radio buttons can still be read on the GUI thread.
void ReportFrame::StatisticsWorker() {
    if (dateTypes && model_.kind().dateTypeTitle)
        title->setText(model_.ShowDateTypeCaption(
            dateTypes->checkedButton() ? dateTypes->checkedButton()->text() : QString(),
            roles ? roles->checkedId() : -1));
    // Shared because two separate callbacks use it: the one taking the result writes it, the one
    // releasing the wait box reads it.
    auto failed = std::make_shared<bool>(false);
    // The kind, conditions and day are copied before the worker starts, so later clicks cannot
    // change a query under way. The bill type is read from its box at this moment and not from the
    // stored conditions, so a refresh does pick up a change there.
    RunOnWorker(
        this,
        [this, failed](bool on) {
            ShowWaitAndHoldGrid(on, on ? WaitLoadText : QString(), true);
            if (!on)
                endRun(*failed);
        },
        WorkerFailureCode,
        [kind = model_.kind(),
         conditions = billType ? WithBillType(model_.conditions(), billType->currentIndex())
                               : model_.conditions(),
         today = Clock::today()] {
            // The query fills a table of its own, leaving FDM_Master1 to the GUI thread. The
            // pointer lets the result travel between threads without copying the rows.
            auto rows = std::make_shared<MemTable>();
            const ReportQueryResult result = RunReportQuery(kind, conditions, today, *rows);
            return std::make_pair(rows, result.failed);
        },
        [this, failed](const std::pair<std::shared_ptr<MemTable>, bool>& result) {
            // Moves the contents into the table the grid already knows. This must happen before
            // the release, which reads *failed and then selects the first row.
            FDM_Master1.takeFrom(std::move(*result.first));
            *failed = result.second;
            // New rows need the filter set again according to the switch.
            applyRowFilter();
            ResetSortAndExpand();
        },
        HandOver::UnderHold);
}

void ReportFrame::ResetSortAndExpand() {
    // Column -1 names no column: a sorting the operator clicked does not carry over to the new
    // rows.
    cxGrid1->sortByColumn(-1);
    cxGrid1->expandAll();
}

// Calls come in pairs, since every beginUpdate needs its endUpdate. The first row is focused after
// endUpdate, when the grid has taken in the changes made under the hold.
void ReportFrame::ShowWaitAndHoldGrid(bool show, const QString& text, bool selectFirst) {
    HoldWaitBox(this, show, text);
    if (show) {
        cxGrid1->beginUpdate();
        return;
    }
    cxGrid1->endUpdate();
    if (selectFirst)
        cxGrid1->focusFirstRow();
}

// runFinished is emitted only when FinishReportRun returns true; a run that merely hands over to a
// queued one should not announce the end.
void ReportFrame::endRun(bool failed) {
    if (FinishReportRun(this, runs_, failed))
        Q_EMIT runFinished();
}

// Sets an empty filter when the kind has none, so all rows show. Otherwise the kind's function is
// called for the unticked state too and decides what that lets through.
void ReportFrame::applyRowFilter(DataGrid::AskedBy asker) {
    const ReportKind& k = model_.kind();
    cxGrid1->setRowFilter(
        k.rowFilter && businessOnly ? k.rowFilter(businessOnly->isChecked()) : GridRowFilter(),
        asker);
}

// The body runs while the members still exist. QWidget deletes the remaining children only after
// model_ and FDM_Master1 are gone, although the grid was given the table's address and its style
// rules call the model; hence the parts are dealt with here first.
ReportFrame::~ReportFrame() {
    LetGoOfParts(*this);
}

} // namespace arap
