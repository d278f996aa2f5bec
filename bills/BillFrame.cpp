/*
 * Runs the form of one bill from loading to saving, with what differs between bill kinds taken
 * from a profile. The constructor builds the widgets; ApplyBillType then starts a bill: it raises
 * a generation number, resets the controls and loads header and lines on workers, whose results
 * are dropped if a newer start has overtaken them. A posted line runs the line rule and renews the
 * header amount. A save posts the open edit, checks the bill, copies the tables and writes them on
 * a worker; afterwards a stored bill asks to be closed, while a new one starts over with
 * ApplyBillType.
 */
#include "bills/BillFrame.h"

#include "app/CellColors.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/GridExport.h"
#include "app/ui/GridStyles.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/ScrollingPart.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WaitBox.h"
#include "data/ChangePacking.h"
#include "data/CodeColumns.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "data/NumberFormats.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/Clt_GridCfg.h"
#include "masterdata/LabelCaptions.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace arap {

namespace {

// One hook shared by all frames, made at first use and so independent of the order in which static
// objects are built. While it is empty, the print choice is disabled and a save prints nothing.
PrintBillHook& printHook() {
    static PrintBillHook hook;
    return hook;
}
std::function<void()>& headerLoadGate() {
    static std::function<void()> gate;
    return gate;
}
// While this hook is empty, a new bill hides its attachment button and SpdBillCntClick returns at
// once.
AttachmentEditorHook& attachmentHook() {
    static AttachmentEditorHook hook;
    return hook;
}

const QString StateChangedText = QStringLiteral("单据状态已改变或已删除！");
const QString TakenBillCodeText = QStringLiteral("单据编号已存在，请重新输入！");

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

/// What the detail grid's load hands to the GUI thread.
struct DetailLoad {
    GridLayoutRows layout;
    QHash<QString, QStringList> codes;
    /// The widest codes of the lines read (and copied), for the same fields.
    QHash<QString, QStringList> loadedCodes;
    QStringList lineRemarks;
    // No value means that only the columns were reloaded and the grid's lines stay. An empty table
    // is something else: it replaces the lines with none.
    std::optional<MemTable> lines;
    // Lines of the bill being copied, added after `lines` has been put in place; empty when
    // nothing is copied.
    MemTable copied;
};

/// What the new bill's load hands to the GUI thread.
struct NewBillLoad {
    QString number;
    // The stored bill whose header is copied; without rows when there is no copy, or when that
    // bill is gone.
    MemTable copied;
};

/// Turns `indicator` while at least one of its loads runs; `loads` counts them.
void turnIndicator(WaitActivityIndicator* indicator, int& loads, bool on) {
    // Overlapping loads share one indicator: two starts make 2, the first end leaves 1 and the
    // ring still turns, the second makes 0 and hides it. The lower bound keeps a surplus end from
    // swallowing the next start.
    loads = std::max(0, loads + (on ? 1 : -1));
    indicator->setVisible(loads > 0);
    indicator->setAnimate(loads > 0);
}

} // namespace

void BillFrame::SetPrintBillHook(PrintBillHook hook) {
    printHook() = std::move(hook);
}

void BillFrame::SetAttachmentEditorHook(AttachmentEditorHook hook) {
    attachmentHook() = std::move(hook);
}

// The gate is copied when a new bill's load starts and then called on the worker, so one set later
// acts on later loads only.
void BillFrame::SetHeaderLoadGateForTests(std::function<void()> gate) {
    headerLoadGate() = std::move(gate);
}

// Only the widgets exist after this. ApplyBillType starts the bill, and for a stored bill BillId
// has to be set before it, since the load copies the id when it starts.
BillFrame::BillFrame(const BillKindProfile& profile, int editMode, QWidget* parent)
    : QWidget(parent), BillType(profile.billType), EditMode(editMode), profile_(profile) {
    buildBase();
}

BillFrame::~BillFrame() {
    // QWidget's destructor hides the window after the tables below are gone: the window closes
    // without saving anyway.
    dropOpenEditors();
    LetGoOfParts(*this);
}

// The search goes through all levels of children, so grids inside the pick panels are reached as
// well as the line grid.
void BillFrame::dropOpenEditors() {
    for (DataGrid* grid : findChildren<DataGrid*>())
        grid->dropOpenEditor();
}

// Makes the widgets that the bill kinds share and leaves the header grid to be filled through
// addHeaderPair. The object names are more than labels: eventFilter and showRefusal recognise
// widgets by them, so renaming one cuts off its behaviour.
void BillFrame::buildBase() {
    auto* page = new QVBoxLayout(this);
    billTitle = new QLabel(this);
    billTitle->setObjectName(QStringLiteral("LB_BillTitle"));
    billTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = billTitle->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    billTitle->setFont(titleFont);
    page->addWidget(billTitle);

    // Where the window is lower than the bill needs, its header scrolls in its own part
    // between the title and the lines, and gives way first: the lines keep their caption row,
    // one whole line and the 合计 row in sight with the buttons, the header what is left.
    auto* header = new ScrollingPart(*this, this);
    header->setObjectName(QStringLiteral("BillBody"));
    page->addWidget(header);
    // At its least it shows a row of boxes, not the scroll area's default of several.
    header->setMinimumHeight(QLineEdit().sizeHint().height());
    auto* column = new QVBoxLayout(header->contents());
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* lines = this;

    GridPanel1 = new QWidget(header->contents());
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    headerGrid = new QGridLayout(GridPanel1);
    headerGrid->setContentsMargins(0, 0, 0, 0);
    column->addWidget(GridPanel1);
    captionsBusy = new WaitActivityIndicator(GridPanel1);
    captionsBusy->setObjectName(QStringLiteral("AID_Label"));
    headerBusy = new WaitActivityIndicator(GridPanel1);
    headerBusy->setObjectName(QStringLiteral("AID_Cmmon"));
    for (WaitActivityIndicator* indicator : {captionsBusy, headerBusy}) {
        // Smaller than a header row, so that turning it moves no box.
        indicator->setFixedSize(22, 22);
        indicator->setRingColor(WaitBoxColor);
        indicator->hide();
    }

    auto* hints = new QHBoxLayout;
    linesCaption = new QLabel(profile_.linesCaption, lines);
    linesCaption->setObjectName(QStringLiteral("LB_FixedMsg"));
    configHint = new QLabel(QStringLiteral("提示：表格中的产品字段可以自定义配置"), lines);
    configHint->setObjectName(QStringLiteral("LB_Hint"));
    configHint->setToolTip(QStringLiteral("点我进行配置"));
    for (QLabel* l : {linesCaption, configHint}) {
        // The filter turns a mouse release on either label into the column configuration, which
        // makes the labels work as links; without this setting they are plain text.
        if (profile_.linesConfiguredFromBar) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
        hints->addWidget(l);
    }
    if (!profile_.linesConfiguredFromBar)
        configHint->hide();
    hints->addStretch();
    page->addLayout(hints);

    detailGrid = new DataGrid(lines);
    detailGrid->setObjectName(QStringLiteral("cxGrid2"));
    ApplyGridStyles(*detailGrid);
    // The grid shows this table directly rather than a copy. Code that changes the table behind
    // the grid's back has to call refresh or refreshRow afterwards, as the line methods below do.
    detailGrid->setTable(&FDM_Detail1);
    detailGrid->setEditable(true);
    detailGrid->setEnterMovesToNextCell(true);
    detailGrid->setShowFooter(true);
    detailGrid->setIndicatorCaption(QStringLiteral("序号"));
    detailGrid->setCellStyleRule(&DrawAmountCell);
    // A committed quantity, price, discount or amount runs the line formula at once, so the
    // line and the header show what a save stores; texts wait in the line's edit, which Esc
    // cancels.
    detailGrid->setImmediatePost(GridImmediatePost::NumberCells);
    // A line that a long code makes taller than the window leaves scrolls inside the grid:
    // the window keeps the grid's caption row, one line and the 合计 row with the buttons.
    detailGrid->setLeastOfOneLine(true);
    page->addWidget(detailGrid, 1);
    connect(detailGrid, &DataGrid::rowPosted, this, &BillFrame::lineRowPosted);

    auto* lineBar = new QHBoxLayout;
    addLineButton = toolButton(this, "SpBtAdd", QStringLiteral("添加(&A)"));
    deleteLineButton = toolButton(this, "SpBtDelete", QStringLiteral("删除(&D)"));
    moreButton = toolButton(this, "SpdOperator", QStringLiteral("更多"));
    attachmentButton = toolButton(this, "SpdBillCnt", QStringLiteral("图文管理"));
    for (QToolButton* b : {addLineButton, deleteLineButton, moreButton, attachmentButton})
        lineBar->addWidget(b);
    lineBar->addStretch();
    printStyleLabel = new QLabel(QStringLiteral("打印样式："), this);
    printStyleLabel->setObjectName(QStringLiteral("Label29"));
    printStyleBox = new QComboBox(this);
    printStyleBox->setObjectName(QStringLiteral("BoxPrintStyle"));
    printStyleBox->setMinimumWidth(120);
    DropDownRows(*printStyleBox, 50);
    printAfterSave = new QCheckBox(QStringLiteral("打印单据"), this);
    printAfterSave->setObjectName(QStringLiteral("CheckBox1"));
    newBillButton = new QPushButton(QStringLiteral("新单(&N)"), this);
    newBillButton->setObjectName(QStringLiteral("BitBtn4"));
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    saveButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    exitButton->setObjectName(QStringLiteral("BitBtn3"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             printStyleLabel, printStyleBox, printAfterSave, newBillButton, saveButton, exitButton})
        lineBar->addWidget(w);
    // The style box grows to the partner box's width (see eventFilter) before the free space
    // left of the print controls does; it never forces the frame wider.
    lineBar->setStretchFactor(printStyleBox, 1000);
    page->addLayout(lineBar);

    detailMenu = new QMenu(this);
    detailMenu->setObjectName(QStringLiteral("DetailPop1"));
    N1 = menuItem(detailMenu, "N1", QStringLiteral("表格列配置"));
    N12 = menuItem(detailMenu, "N12", QStringLiteral("产品历史价格"));
    detailMenu->addSeparator();
    N3 = menuItem(detailMenu, "N3", QStringLiteral("新增一行"));
    N4 = menuItem(detailMenu, "N4", QStringLiteral("插入一行"));
    N5 = menuItem(detailMenu, "N5", QStringLiteral("删除一行"));
    N13 = menuItem(detailMenu, "N13", QStringLiteral("删除全部行"));
    detailMenu->addSeparator();
    N11 = menuItem(detailMenu, "N11", QStringLiteral("批量选择产品"));
    detailMenu->addSeparator();
    N7 = menuItem(detailMenu, "N7", QStringLiteral("导出明细到文件"));
    N8 = menuItem(detailMenu, "N8", profile_.clipboardCommand);
    // Price history and the batch product picker serve product lines: a kind with them enables
    // and wires them.
    N11->setEnabled(false);
    N12->setEnabled(false);
    detailGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(detailGrid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { detailMenu->popup(detailGrid->view()->mapToGlobal(at)); });

    connect(N1, &QAction::triggered, this, &BillFrame::N1Click);
    connect(N3, &QAction::triggered, this, &BillFrame::SpBtAddClick);
    connect(N4, &QAction::triggered, this, &BillFrame::N4Click);
    connect(N5, &QAction::triggered, this, &BillFrame::SpBtDeleteClick);
    connect(N13, &QAction::triggered, this, &BillFrame::N13Click);
    connect(N7, &QAction::triggered, this, &BillFrame::N7Click);
    connect(N8, &QAction::triggered, this, &BillFrame::N8Click);
    connect(addLineButton, &QToolButton::clicked, this, &BillFrame::SpBtAddClick);
    connect(deleteLineButton, &QToolButton::clicked, this, &BillFrame::SpBtDeleteClick);
    connect(moreButton, &QToolButton::clicked, this, [this] {
        detailMenu->popup(moreButton->mapToGlobal(QPoint(0, moreButton->height())));
    });
    connect(attachmentButton, &QToolButton::clicked, this, &BillFrame::SpdBillCntClick);
    connect(newBillButton, &QPushButton::clicked, this, &BillFrame::BitBtn4Click);
    connect(saveButton, &QPushButton::clicked, this, &BillFrame::BitBtn1Click);
    connect(exitButton, &QPushButton::clicked, this, &BillFrame::BitBtn3Click);

    // The two pick panels are made once and lent to whichever header box opens; wirePickBoxes sets
    // them up anew at each opening, so nothing of the last box's list may be relied on.
    twoQueryPanel = new QWidget(this);
    twoQueryPanel->setObjectName(QStringLiteral("PL_TwoQuery"));
    twoQueryPanel->resize(600, 320);
    twoQuery = new TFrm_AA_TwoQuery(this);
    twoQuery->PlaceOnPanel(twoQueryPanel);
    oneQueryPanel = new QWidget(this);
    oneQueryPanel->setObjectName(QStringLiteral("PL_OneQuery"));
    oneQueryPanel->resize(400, 320);
    oneQuery = new TFrm_AA_OneQuery(this);
    oneQuery->PlaceOnPanel(oneQueryPanel);
    twoQueryPanel->hide();
    oneQueryPanel->hide();
}

// Each pair takes two grid columns, the label's and the box's. Pair 1 puts its label in column 2
// and its box in column 3; with a span of 2 the box covers 2 * 2 - 1 = 3 columns, 3 to 5, and so
// ends where the next pair's box would.
QLabel* BillFrame::addHeaderPair(const char* labelName, const QString& caption, QWidget* box,
                                 int row, int pair, int span) {
    auto* label = new QLabel(caption, GridPanel1);
    label->setObjectName(QLatin1String(labelName));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption names the box (a number box's refusal reads it).
    label->setBuddy(box);
    if (auto* text = qobject_cast<QLineEdit*>(box))
        ShowsItsStartWhenLeft(*text);
    box->setParent(GridPanel1);
    headerGrid->addWidget(label, row, pair * 2);
    headerGrid->addWidget(box, row, pair * 2 + 1, 1, span * 2 - 1);
    return label;
}

// The open colour is handed in rather than read from the widget, because an earlier call may have
// left the widget grey and its own palette would then give grey back.
void InkAsSettingsAllow(QWidget& widget, QPalette::ColorRole role, bool open,
                        const QColor& openInk) {
    QPalette look = widget.palette();
    look.setColor(role, open ? openInk : QColor(128, 128, 128));
    widget.setPalette(look);
}

// Runs again for later bills, so it sets both states each time and empties the remark list before
// filling it, or the names would pile up. A closed date is disabled, while a closed number is only
// read-only and can still be selected and copied.
void BillFrame::applyNumberingSettings(const StandardBoxes& boxes) {
    const bool dateOpen = Session().editbilldate;
    const bool numberOpen = Session().editbillcode;
    const QColor text = palette().color(QPalette::WindowText);
    boxes.billDate->setEnabled(dateOpen);
    InkAsSettingsAllow(*boxes.billDateLabel, QPalette::WindowText, dateOpen, text);
    boxes.billCode->setReadOnly(!numberOpen);
    InkAsSettingsAllow(*boxes.billCode, QPalette::Text, numberOpen, text);
    InkAsSettingsAllow(*boxes.billCodeLabel, QPalette::WindowText, numberOpen, text);
    boxes.remark->clear();
    boxes.remark->addItems(ReadRemarkNames(profile_.headerRemarkType));
}

void BillFrame::setUpAmountBox(NumberEdit* box) {
    box->setNumberFormat(GetNumberFormat(2, Session()));
}

// The connection stays for the life of the frame, so one call per amount box is enough; a second
// would ask twice at each load. A reload of the columns alone emits linesLoaded too and also
// brings the keys back here.
void BillFrame::focusAfterLinesLoad(QWidget* amountBox) {
    // Queued, so that the wait box of the load has handed the focus back first.
    connect(
        this, &BillFrame::linesLoaded, amountBox,
        [this, amountBox] {
            keysAfterLoads_ = amountBox;
            placeKeysAfterLoads();
        },
        Qt::QueuedConnection);
}

void BillFrame::placeKeysAfterLoads() {
    // The header's load may end after the lines' (a busy machine, a slow file): its fill sets
    // the amount anew, which shows it as "0.00" with the caret before it, and the digits typed
    // on would go in front of that. The keys wait for the last load to end.
    if (!keysAfterLoads_ || isBusy())
        return;
    // The wish is spent here, even if the tab check below then declines it. Kept, it would pull
    // the focus away at the end of some later load.
    QWidget* amountBox = std::exchange(keysAfterLoads_, nullptr);
    // A load that ends in a tab behind the one in front (a copy started from another tab)
    // leaves the focus where the operator works.
    for (QWidget* w = this; w; w = w->parentWidget())
        if (auto* tab = qobject_cast<QMdiSubWindow*>(w))
            if (tab->mdiArea() && tab->mdiArea()->currentSubWindow() != tab)
                return;
    // The caret after the amount, nothing selected: the box shows the plain number (nothing
    // for 0), so the digits typed on are the amount taken.
    FocusForTyping(amountBox, TypedNumber::Follows);
}

void BillFrame::placeBusyIndicators(int row, int column) {
    headerGrid->addWidget(captionsBusy, row, column, Qt::AlignRight | Qt::AlignVCenter);
    headerGrid->addWidget(headerBusy, row, column + 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void BillFrame::addHeaderPairs(std::initializer_list<HeaderPair> pairs) {
    for (const HeaderPair& p : pairs)
        addHeaderPair(p.labelName, p.caption, p.box, p.row, p.pair, p.span);
}

// The handler holds its own copy of `pick`, since the list passed in is gone by the time a popup
// opens. Staff lists go to the two-part picker with a fixed set of fields, other tables to the
// single one. The event filter is what opens a box on typed keys.
void BillFrame::wirePickBoxes(std::initializer_list<PickBox> boxes) {
    for (const PickBox& pick : boxes) {
        const QString table = QLatin1String(pick.table);
        const bool staff = table == QLatin1String("aa_staff");
        pick.box->setPopupControl(staff ? twoQueryPanel : oneQueryPanel);
        pick.box->installEventFilter(this);
        connect(pick.box, &PopupEdit::initPopup, this, [this, pick, table, staff] {
            PickSetup setup{.popupPanel = staff ? twoQueryPanel : oneQueryPanel,
                            .targetEdit = pick.box,
                            .tableName = table,
                            .keyFieldName = QLatin1String(pick.key),
                            .baseFilter = QLatin1String(pick.filter)};
            if (staff) {
                setup.fieldList = QStringLiteral("staffid,tablecode,name,namecode,department_name");
                twoQuery->SetupTwoPickList(setup);
            } else {
                oneQuery->SetupOnePickList(setup);
            }
        });
    }
}

// Counts overlapping holds, so the frame stays busy until the last one ends. With a text the wait
// box is held as well; without one only the count moves. Each start needs its end, and a box
// started with a text stays up until HoldWaitBox is called to end it, which runSave uses to keep
// it standing.
void BillFrame::hold(bool on, const QString& text) {
    busy_ += on ? 1 : -1;
    if (!text.isEmpty())
        HoldWaitBox(this, on, text);
    // Once what the last load brought is in place: its result comes after the hold's end.
    if (!on && !isBusy() && keysAfterLoads_)
        QMetaObject::invokeMethod(this, [this] { placeKeysAfterLoads(); }, Qt::QueuedConnection);
}

// Starts the frame's bill over: a stored bill is read again, a new one begins blank or as a copy.
// It may be called while loads still run, because raising the generation makes their results stale
// and the handlers drop them.
void BillFrame::ApplyBillType() {
    ++generation_;
    // The request is good for one start only. In edit mode, or for a kind that does not copy, it
    // is thrown away by the clearing below, so it cannot turn up in a later bill.
    activeCopy_ =
        EditMode == 0 && profile_.copiesBills ? std::exchange(copyRequest_, {}) : BillCopyRequest{};
    copyRequest_ = {};
    billTitle->setText(profile_.title);
    prepareHeader();
    N8->setText(profile_.clipboardCommand);
    MasterGridName = profile_.masterGridName;
    DetailGridName = profile_.detailGridName;
    KeepDraggedColumnWidths(*detailGrid, DetailGridName);
    detailGrid->setTypedColumns(profile_.typedLineFields);
    detailGrid->setWholeCodeColumns(profile_.wholeLineCodeFields);
    // A kind without a print right (invoices) prints nothing and shows no print choice.
    const bool printable = !profile_.rightPrint.isEmpty();
    for (QWidget* w :
         std::initializer_list<QWidget*>{printStyleLabel, printStyleBox, printAfterSave})
        w->setVisible(printable && EditMode == 0);
    // Printing needs the operator's right and an installed hook. The box is ticked from the
    // session's setting only when both are there, so finishSave can go by the tick.
    const bool mayPrint = printable && HasRight(profile_.rightPrint) && bool(printHook());
    printAfterSave->setEnabled(mayPrint);
    printAfterSave->setChecked(mayPrint && Session().PrintAfterSave);
    // The controls open before the stored bill is known; its load sets the real lock when it ends.
    // Until then the busy count keeps BitBtn1Click from saving.
    applyLock(false);
    FDM_Master1.close();
    if (EditMode != 0) {
        attachmentButton->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{printStyleLabel, printStyleBox,
                                                          printAfterSave, newBillButton})
            w->hide();
        startStoredBillLoad();
    } else {
        // Has to come before StartDetailGridLoad, which copies the id. After a save BillId still
        // holds the bill just stored, and its lines would be loaded into the next one.
        BillId = 0;
        attachmentButton->setVisible(bool(attachmentHook()));
        startNewBillLoad();
    }
    StartDetailGridLoad();
    // Attachments picked for the previous bill must not be packed into the next one's save.
    FDM_File.close();
}

// Id, generation and read function are copied before the worker starts, so the worker touches no
// member of the frame. The handler is back on the GUI thread and may fill the widgets.
void BillFrame::startStoredBillLoad() {
    const int generation = generation_;
    const int billId = BillId;
    const auto read = profile_.readStoredBill;
    RunOnWorker(
        this,
        [this](bool on) {
            hold(on, QString());
            turnIndicator(headerBusy, headerLoads_, on);
        },
        QStringLiteral("A_10000"), [billId, read] { return read(billId); },
        [this, generation](MemTable stored) {
            if (generation != generation_)
                return;
            FDM_Master1 = std::move(stored);
            // No row means that the bill has been deleted since it was chosen. The header is then
            // left unfilled, and the lock is set before the message, so the controls are settled
            // while the operator reads it.
            const bool gone = FDM_Master1.rowCount() == 0;
            if (!gone)
                fillStoredHeader(FDM_Master1, false);
            applyLock(profile_.storedBillLocked(FDM_Master1, ViewOnly));
            if (gone)
                ShowMessage(this, StateChangedText);
            Q_EMIT headerLoaded();
        });
}

// The bill number is made on the worker from a snapshot of the session, so a change of the session
// during the load cannot mix into it. The header to copy is read in the same run, and both arrive
// together.
void BillFrame::startNewBillLoad() {
    const int generation = generation_;
    const SessionState snapshot = SessionSnapshot();
    const int rule = profile_.numberingRule;
    const int copyId = activeCopy_.headerBillId;
    const auto read = profile_.readStoredBill;
    RunOnWorker(
        this,
        [this](bool on) {
            hold(on, QString());
            turnIndicator(headerBusy, headerLoads_, on);
        },
        QStringLiteral("A_10000"),
        [snapshot, rule, copyId, read, gate = headerLoadGate()] {
            if (gate)
                gate();
            NewBillLoad load;
            load.number = NewBillCode(rule, snapshot.twoyear, snapshot.OperatorDept);
            if (copyId > 0)
                load.copied = read(copyId);
            return load;
        },
        [this, generation](NewBillLoad load) {
            if (generation != generation_)
                return;
            // The order matters: the new bill's own values go in first and the copied header is
            // laid over them, marked as a copy by `true`. The other way round the fresh values
            // would replace the copied ones.
            fillNewHeader(load.number);
            if (!profile_.rightPrint.isEmpty())
                fillPrintStyles();
            if (load.copied.rowCount() > 0)
                fillStoredHeader(load.copied, true);
            Q_EMIT headerLoaded();
        });
}

// The first style is preselected and each entry carries its print configuration's id as data,
// which finishSave hands to the print hook. With no styles the box stays empty and a save does not
// print.
void BillFrame::fillPrintStyles() {
    printStyleBox->clear();
    for (const PrintStyleItem& s : ReadPrintStyles(profile_.printStyleFlag))
        printStyleBox->addItem(s.stylename, s.printcfgid);
    if (printStyleBox->count() > 0)
        printStyleBox->setCurrentIndex(0);
}

// Takes the grid name at the call, so MasterGridName must already be set, as ApplyBillType does.
// The captions have their own indicator and counter, so a header load that ends first does not
// stop this ring.
void BillFrame::StartCaptionLoad() {
    const int operatorId = Session().OperatorId;
    const QString gridName = MasterGridName;
    RunOnWorker(
        this,
        [this](bool on) {
            hold(on, QString());
            turnIndicator(captionsBusy, captionLoads_, on);
        },
        QStringLiteral("A_10000"),
        [operatorId, gridName] { return LoadFormFieldConfig(operatorId, gridName); },
        [this](GridLayoutRows rows) { applyCaptions(rows.rows); });
}

void BillFrame::applyCaptions(const MemTable& layoutRows) {
    ApplyLabelCaptions(GridPanel1, layoutRows);
}

// Loads the column layout, the code lists and the lines in one worker run and puts them in place
// together. With `columnsOnly` the lines in the grid are left alone, unsaved ones included.
void BillFrame::StartDetailGridLoad(bool columnsOnly) {
    const int generation = generation_;
    const int operatorId = Session().OperatorId;
    const QString gridName = DetailGridName;
    const int billId = BillId;
    // Taken once and set to 0, so that a later full load does not add the copied lines a second
    // time. A reload of the columns alone leaves the request untouched.
    const int copyLines = columnsOnly ? 0 : std::exchange(activeCopy_.linesBillId, 0);
    // The worker reads the profile through this reference, not from a copy, so the profile has to
    // stay alive and unchanged until the load has ended.
    const BillKindProfile& profile = profile_;
    const SessionState snapshot = SessionSnapshot();
    // Paired with an endUpdate in both branches of the handler. The stale branch needs its own, or
    // a restart during a load would leave the grid's updates held back.
    detailGrid->beginUpdate();
    RunOnWorker(
        this, [this](bool on) { hold(on, WaitGridText); }, QStringLiteral("A_10000"),
        [operatorId, gridName, billId, copyLines, columnsOnly, &profile, snapshot] {
            DetailLoad load;
            load.layout = LoadGridLayout(operatorId, gridName);
            if (profile.readLineCodes)
                load.codes = profile.readLineCodes(profile.billType, snapshot.twoyear,
                                                   snapshot.OperatorDept);
            load.lineRemarks = ReadRemarkNames(profile.lineRemarkType);
            if (!columnsOnly)
                load.lines = profile.readBillLines(billId);
            if (copyLines > 0)
                load.copied = profile.readBillLines(copyLines);
            // Each field that has a code list first gets an empty entry, which names the fields
            // whose widest codes are then gathered from the lines read and the lines copied.
            for (auto it = load.codes.cbegin(); it != load.codes.cend(); ++it)
                load.loadedCodes.insert(it.key(), {});
            if (load.lines)
                AddWidestCodesOf(*load.lines, load.loadedCodes);
            AddWidestCodesOf(load.copied, load.loadedCodes);
            return load;
        },
        [this, generation](DetailLoad load) {
            if (generation != generation_) {
                detailGrid->endUpdate();
                return;
            }
            GridLayoutOptions options;
            options.footerSummaries = true;
            options.popupLists = true;
            QVector<GridColumnSpec> columns = BuildGridColumns(load.layout.rows, options);
            // Only the line remark column gets the stored remark names, and only where the layout
            // gives it a combo box; the field name is compared without regard to case.
            for (GridColumnSpec& c : columns)
                if (c.editor == GridEditorKind::ComboBox &&
                    c.field.compare(QLatin1String("d_remark"), Qt::CaseInsensitive) == 0)
                    c.comboItems = load.lineRemarks;
            detailGrid->setCodesToReceive(std::move(load.codes));
            detailGrid->setCodesLoaded(std::move(load.loadedCodes));
            detailGrid->setColumns(columns);
            if (load.lines)
                takeLoadedLines(*load.lines);
            detailGrid->endUpdate();
            // Runs after endUpdate, when the grid already shows the new lines. Copied lines come
            // after that and skip the grid's posting, so their total has to be summed explicitly.
            if (load.lines)
                linesReplaced();
            if (load.copied.rowCount() > 0) {
                CopyBillLines(FDM_Detail1, load.copied, LineDecimals::FromSettings(Session()));
                SumLineAmounts();
            }
            detailGrid->refresh();
            Q_EMIT linesLoaded();
        },
        HandOver::UnderHold);
}

// The way a posted line reaches the header, shared by PostLine and lineRowPosted: run the rule,
// repaint the row, test the totals, then sum. Returns the refusal text, empty when the totals fit.
// A row outside the table also gives an empty text and leaves postRefused_ as it was.
QString BillFrame::applyLinePost(int row) {
    if (row < 0 || row >= FDM_Detail1.rowCount())
        return {};
    lineRule(row);
    detailGrid->refreshRow(row);
    // The line stays as typed for the operator to mend; the header keeps the last total it
    // could hold, and the save refuses the bill until the lines fit.
    const QString refusal = LineTotalsRefusal(FDM_Detail1);
    postRefused_ = !refusal.isEmpty();
    if (!postRefused_)
        SumLineAmounts();
    return refusal;
}

// For posts made by the frame's own code, where the message can be shown at once.
void BillFrame::PostLine(int row) {
    if (const QString refusal = applyLinePost(row); !refusal.isEmpty())
        ShowRefusalAt(this, refusal, detailGrid);
}

// Called from within the grid's posting, so the message is queued: a box opened here would run its
// own event loop before the grid had finished the post.
void BillFrame::lineRowPosted(int row) {
    if (const QString refusal = applyLinePost(row); !refusal.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, refusal] { ShowRefusalAt(this, refusal, detailGrid); },
            Qt::QueuedConnection);
}

// Brings what is still being typed into the table. False when the grid keeps the cell's editor
// open or when a posted line makes the totals not fit; true when nothing was open. Callers stop on
// false, as the operator has to mend the line first.
bool BillFrame::postOpenEdit() {
    // The grid's post, the committed cell's own included, runs lineRowPosted, which notes a
    // refusal and says it.
    postRefused_ = false;
    if (!detailGrid->commitOpenEditor())
        return false;
    if (detailGrid->isEditing())
        detailGrid->post();
    return !postRefused_;
}

// Opens an edit of one line from code: beginNewLine or editLine, then setLineValues, then postLine
// or cancelLine. pickLine_ is the line in work and -1 means none. Throws when the bill is locked
// or the lines are not loaded.
void BillFrame::beginNewLine() {
    if (locked_ || !FDM_Detail1.isActive())
        throw std::logic_error("明细不可修改");
    postOpenEdit();
    // The line goes in ahead of the current one; with no current line the -1 becomes 0 and it goes
    // in first.
    const int row = FDM_Detail1.insertRow(std::max(0, detailGrid->currentRow()));
    pickLine_ = row;
    pickLineInserted_ = true;
    pickLineBackup_.clear();
    detailGrid->refresh();
    detailGrid->setCurrentRow(row);
}

// Keeps each field's value so that cancelLine can put the line back. The open editor is posted
// first; otherwise the kept values would lack what was just typed. `row` must be a line of the
// table.
void BillFrame::editLine(int row) {
    postOpenEdit();
    pickLine_ = row;
    pickLineInserted_ = false;
    pickLineBackup_.clear();
    for (int f = 0; f < FDM_Detail1.fieldCount(); ++f)
        pickLineBackup_ << FDM_Detail1.value(row, f);
    detailGrid->setCurrentRow(row);
}

// Writes by column name and throws on a name the table lacks. Values listed ahead of that name are
// already in the line by then; cancelLine takes them back.
void BillFrame::setLineValues(const LineValues& values) {
    if (pickLine_ < 0)
        throw std::logic_error("没有正在编辑的明细行");
    for (const auto& [column, value] : values) {
        const int field = FDM_Detail1.fieldIndex(column);
        if (field < 0)
            throw std::runtime_error(QStringLiteral("字段%1不存在").arg(column).toStdString());
        FDM_Detail1.setValue(pickLine_, field, value);
    }
}

// Ends the edit that beginNewLine or editLine opened. A refusal of the totals is shown but ends it
// all the same: the line stays as written, and cancelLine then finds nothing to undo.
void BillFrame::postLine() {
    if (pickLine_ < 0)
        throw std::logic_error("没有正在编辑的明细行");
    const int row = pickLine_;
    PostLine(row);
    pickLine_ = -1;
    detailGrid->setCurrentRow(row);
}

// Takes back a line opened from code: an inserted one is deleted, an edited one gets its kept
// values again, with only the changed fields written. Without an open line it does nothing. The
// cursor stays near: after deleting row 4 of rows 0 to 4, row 3 is current.
void BillFrame::cancelLine() {
    if (pickLine_ < 0)
        return;
    const int row = std::exchange(pickLine_, -1);
    if (pickLineInserted_) {
        FDM_Detail1.deleteRow(row);
    } else {
        for (int f = 0; f < pickLineBackup_.size(); ++f)
            if (FDM_Detail1.value(row, f) != pickLineBackup_[f])
                FDM_Detail1.setValue(row, f, pickLineBackup_[f]);
    }
    detailGrid->refresh();
    if (FDM_Detail1.rowCount() > 0)
        detailGrid->setCurrentRow(std::min(row, FDM_Detail1.rowCount() - 1));
    SumLineAmounts();
}

void BillFrame::SumLineAmounts() {
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the function.
    setHeaderAmount(arap::SumLineAmounts(FDM_Detail1, Session().point_amt));
}

// Stops whatever would change the bill; exporting the lines and copying the bill as text stay open
// on a locked one. N11 and N12 are not touched here, so a kind that enables them has to see to
// their lock itself.
void BillFrame::applyLock(bool locked) {
    locked_ = locked;
    saveButton->setEnabled(!locked);
    for (QAction* a : {N1, N3, N4, N5, N13})
        a->setEnabled(!locked);
    addLineButton->setEnabled(!locked);
    deleteLineButton->setEnabled(!locked);
    detailGrid->setEditable(!locked);
    lockHeader(locked);
}

// The busy test also keeps a second press from starting another save while the first is running.
// The open edit is posted before prepareSave, because the checks and the copies read the table and
// would miss a cell still in its editor.
void BillFrame::BitBtn1Click() {
    if (locked_ || isBusy())
        return;
    if (!HasStoredRight(this, SaveRightCode(profile_, EditMode),
                        SaveRightRefusal(profile_, EditMode)))
        return;
    // A refusal of the line or its cell is the one this key press says.
    if (!postOpenEdit())
        return;
    SaveRecordOptions options = SaveRecordOptions::ForSession(SessionSnapshot());
    options.takenBillCodeText = TakenBillCodeText;
    if (std::optional<SaveWork> work = prepareSave(options))
        runSave(std::move(*work));
}

// Does all that needs the window and returns work that can run on a worker. The work owns copies
// of the tables and texts, but only points at the profile. Empty when a check refused the bill,
// which has then been shown, or when askOffers returned false.
std::optional<SaveWork> BillFrame::prepareSave(SaveRecordOptions options) {
    SaleSaveInput input;
    input.profile = &profile_;
    input.editMode = EditMode;
    input.billId = BillId;
    const BillCheck check = checkBill(input);
    if (!check.passed()) {
        showRefusal(check.refusal, check.box, check.line);
        return std::nullopt;
    }
    if (!askOffers(input, options))
        return std::nullopt;
    // Copied after the checks and offers, so that whatever those changed in the tables is saved
    // too.
    copySaveState(input.stored, input.lines, input.attachments);
    input.operatorName = options.OperatorName;
    input.amountUnit = options.AmountUnitText;
    return SaveWork([input = std::move(input), options] { return SaveSaleBill(input, options); });
}

void BillFrame::showRefusal(const QString& refusal, RefusedBox box, int line) {
    if (line >= 0 && line < FDM_Detail1.rowCount()) {
        showLineStart(line);
        ShowRefusalAt(this, refusal, detailGrid);
        return;
    }
    // Every kind names these boxes alike.
    const std::pair<RefusedBox, const char*> names[] = {{RefusedBox::TaxChoice, "RadioButton1"},
                                                        {RefusedBox::Partner, "Box_Company"},
                                                        {RefusedBox::Account, "Box_JSZH"},
                                                        {RefusedBox::Amount, "Edit4"}};
    QWidget* target = nullptr;
    for (const auto& [named, name] : names)
        if (named == box) {
            target = GridPanel1->findChild<QWidget*>(QLatin1String(name));
            // An offset bill's amount stands beside the title, above the header.
            if (!target)
                target = findChild<QWidget*>(QLatin1String(name));
        }
    ShowRefusalAt(this, refusal, target);
}

// Tables are copied so that the worker has its own. Attachments go along only with a new bill, the
// only mode in which SpdBillCntClick lets them be edited.
void BillFrame::copySaveState(MemTable& stored, MemTable& lines, SaveRequest& attachments) const {
    stored = FDM_Master1;
    lines = FDM_Detail1;
    if (EditMode == 0 && FDM_File.isActive())
        PackAttachmentRows(attachments, FDM_File, profile_.referBillType);
}

void BillFrame::runSave(SaveWork work) {
    // A new bill saved is followed by the next one's loads: its wait box stays up until they
    // have put the next bill in place (finishSave), so that the window goes from the one to the
    // other in one paint rather than showing the shade go, come back and go again.
    auto boxHeld = std::make_shared<bool>(false);
    RunOnWorker(
        this,
        [this, boxHeld](bool on) {
            // At the end of a saved new bill only the busy count goes down and the box stays.
            // finishSave then has to lift it on each of its paths, or it would stand for good. The
            // flag is shared because the worker sets it after this handler was made.
            if (on || !*boxHeld)
                hold(on, WaitSaveText);
            else
                hold(false, QString());
        },
        QStringLiteral("B_10013"),
        [work = std::move(work), boxHeld, newBill = EditMode == 0]() mutable {
            SaveResult result = work();
            *boxHeld = newBill && result.saved();
            return result;
        },
        [this, boxHeld](const SaveResult& result) { finishSave(result, *boxHeld); });
}

// Three endings: a failed save shows its message and leaves the form as it is; a saved stored bill
// sets the flag and asks to be closed; a saved new bill is printed if wanted and followed by the
// next one. saveFinished carries the failure text, or an empty text on success.
void BillFrame::finishSave(const SaveResult& result, bool boxHeld) {
    const bool printing = result.saved() && EditMode == 0 && printAfterSave->isChecked() &&
                          printStyleBox->count() > 0 && printHook();
    // What shows a message or a print first lifts the box.
    const auto liftBox = [&] {
        // The exchange lets the box be lifted once; further calls find false and do nothing, so
        // each path may call this freely.
        if (std::exchange(boxHeld, false))
            HoldWaitBox(this, false, WaitSaveText);
    };
    if (EditMode == 0)
        BillId = result.m_pkid;
    if (!result.saved()) {
        liftBox();
        ShowMessage(this, result.msg);
        Q_EMIT saveFinished(result.msg);
        return;
    }
    if (EditMode != 0) {
        liftBox();
        // Must be set before closeRequested, since the modal host copies the flag as it closes.
        SavedFlag = 1;
        Q_EMIT saveFinished(QString());
        Q_EMIT closeRequested();
        return;
    }
    if (printing) {
        liftBox();
        printHook()(this, BillId, printStyleBox->currentData().toInt());
    }
    // The next bill's loads hold the box on; it goes when the last of them is done.
    ApplyBillType();
    liftBox();
    Q_EMIT saveFinished(QString());
}

void BillFrame::BitBtn4Click() {
    if (AskQuestion(this, QStringLiteral("是否重新开单？")))
        ApplyBillType();
}

void BillFrame::BitBtn3Click() {
    Q_EMIT closeRequested();
}

// Serves three watched groups: keys in the header's pick boxes, the width of the partner box, and
// clicks on the two labels above the lines. What is not handled goes on to the widget. The parent
// test leaves out popup boxes that sit elsewhere than in the header.
bool BillFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (auto* box = qobject_cast<PopupEdit*>(watched);
            box && box->parent() == GridPanel1 && box->isEnabled()) {
            // A header box opens its list on Down, and on a typed character with that
            // character as the search.
            const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // Enter, Tab and Backspace carry control characters, which are not printable, so they
            // pass on to the box, as Ctrl+C does. An "a" opens the list with "a" already in the
            // search.
            if (key->key() == Qt::Key_Down) {
                box->showPopup();
                return true;
            }
            if (typed) {
                box->showPopupTyping(key->text());
                return true;
            }
        }
    }
    // The style box may grow as wide as the partner box but not below its own minimum: a partner
    // box of 260 allows 260, one of 90 still allows 120.
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("Box_Company"))
        printStyleBox->setMaximumWidth(
            std::max(printStyleBox->minimumWidth(), static_cast<QWidget*>(watched)->width()));
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched->objectName() == QLatin1String("LB_FixedMsg") ||
         watched->objectName() == QLatin1String("LB_Hint"))) {
        N1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Adds a line at the end or puts one in before the current line. An open edit that is refused
// stops it, so a line that does not fit is mended before another is started.
void BillFrame::insertLine(bool beforeCurrent) {
    if (locked_ || !FDM_Detail1.isActive() || !postOpenEdit())
        return;
    const int current = detailGrid->currentRow();
    if (!beforeCurrent) {
        // The line added waits in the grid's insert until it is left or a number of it is
        // committed, which posts it; Esc on it takes it back.
        const int row = detailGrid->appendRow();
        if (row < 0)
            return;
        // Quantity 1 and price 0 are the starting values; they are written to the table directly,
        // hence the repaint of the row.
        FDM_Detail1.setValue(row, QStringLiteral("qty"), 1);
        FDM_Detail1.setValue(row, QStringLiteral("price"), 0);
        detailGrid->refreshRow(row);
        openLineEditor(row);
        return;
    }
    // An inserted line goes straight into the table, not through the grid's insert, so it is
    // posted at once and Esc does not take it back. Without a current line it is added at the end.
    const int row = current >= 0 ? FDM_Detail1.insertRow(current) : FDM_Detail1.appendRow();
    FDM_Detail1.setValue(row, QStringLiteral("qty"), 1);
    FDM_Detail1.setValue(row, QStringLiteral("price"), 0);
    detailGrid->refresh();
    PostLine(row);
    openLineEditor(row);
}

// Makes the line current at its first visible column as the operator sees it. Columns can be
// dragged, so the search goes by visual position: if position 0 is hidden and position 1 holds
// column 3, column 3 is chosen.
void BillFrame::showLineStart(int row) {
    detailGrid->setCurrentRow(row);
    QTableView* view = detailGrid->view();
    const QHeaderView* header = view->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int column = header->logicalIndex(v);
        if (header->isSectionHidden(column))
            continue;
        const QModelIndex first = view->currentIndex().siblingAtColumn(column);
        view->setCurrentIndex(first);
        view->scrollTo(first);
        return;
    }
}

// Opens the editor in the line's first visible cell, so typing can start. Without columns, as
// before the first layout has loaded, there is no cell to edit and only the row is made current.
void BillFrame::openLineEditor(int row) {
    showLineStart(row);
    if (detailGrid->columns().isEmpty())
        return;
    detailGrid->setFocus();
    QTableView* view = detailGrid->view();
    view->edit(view->currentIndex());
}

void BillFrame::SpBtAddClick() {
    insertLine(false);
}

void BillFrame::N4Click() {
    insertLine(true);
}

void BillFrame::deleteLines(bool all) {
    if (locked_ || FDM_Detail1.rowCount() == 0)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除数据？")))
        return;
    // Counted before the cancel, which may itself remove the line. With two stored lines and a
    // third still being added, the cancel leaves two and the deletion ends there; going on would
    // take a second line as well.
    const int before = FDM_Detail1.rowCount();
    if (detailGrid->isEditing())
        detailGrid->cancel();
    if (!all && FDM_Detail1.rowCount() < before) {
        // The current line was still being added: the cancel of its insert took it away.
        detailGrid->refresh();
        SumLineAmounts();
        return;
    }
    if (all) {
        FDM_Detail1.deleteRowsWhere([](int) { return true; });
    } else {
        // With no current line the first one is deleted; the table may not be empty here, which
        // the test at the top sees to.
        FDM_Detail1.deleteRow(std::max(0, detailGrid->currentRow()));
    }
    detailGrid->refresh();
    SumLineAmounts();
}

void BillFrame::SpBtDeleteClick() {
    deleteLines(false);
}

void BillFrame::N13Click() {
    deleteLines(true);
}

// Only the columns are loaded again after an answer of 1, so lines typed but not yet saved stay in
// the grid.
void BillFrame::N1Click() {
    if (OpenGridConfig(this, DetailGridName) == 1)
        StartDetailGridLoad(true);
}

void BillFrame::N7Click() {
    // The file is named after the host (应收开单, 修改单据), not after the main window that holds
    // a new-bill host; an invoice's lines are named by the time alone.
    const QWidget* host = parentWidget() ? parentWidget() : this;
    ExportGridToFile(detailGrid, profile_.linesExportNamedAfterHost ? host : nullptr,
                     *detailGrid, exportDialogs());
}

void BillFrame::N8Click() {
    QGuiApplication::clipboard()->setText(billText());
    ShowMessage(this, QStringLiteral("导出成功！"));
}

// The editor works on a copy that is taken over only when the hook returns true, so any other
// answer leaves the attachments as they were. They wait in FDM_File until a save packs them.
void BillFrame::SpdBillCntClick() {
    if (!attachmentHook() || EditMode != 0)
        return;
    MemTable files = FDM_File;
    if (attachmentHook()(this, profile_.referBillType, files))
        FDM_File = std::move(files);
}

} // namespace arap
