#include "bills/OffsetBillFrame.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/NumberEdit.h"
#include "bills/SS_SelBill1.h"
#include "data/CodeColumns.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/LabelCaptions.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProcessMemory.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace arap {

namespace {
/// The frames with offset lines open now (GUI thread only): the arrays the worker of large
/// tables keeps for their next lines go once the last has closed.
int openOffsetFrames = 0;
} // namespace

OffsetBillFrame::OffsetBillFrame(const BillKindProfile& profile,
                                 const OffsetFrameSettings& settings, int editMode, QWidget* parent)
    : BillFrame(profile, editMode, parent), settings_(settings) {
    ++openOffsetFrames;
    // Lines come from the partner's open bills only; the grid itself never adds one.
    for (QAction* a : {N3, N4, N11, N12})
        a->setVisible(false);
    N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    N13->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    for (QAction* a : {N5, N13}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // Every committed cell posts its line, so the line rule, the footer and the amount follow
    // at once; the lines keep the order the partner's bills and the allocation give them.
    detailGrid->setImmediatePost(GridImmediatePost::EveryCell);
    detailGrid->setSortingEnabled(false);
    detailGrid->view()->installEventFilter(this);
    detailGrid->view()->viewport()->installEventFilter(this);
    buildSharedBoxes();
    focusAfterLinesLoad(amount);
}

void OffsetBillFrame::buildSharedBoxes() {
    billDate = named<DateEdit>("DateTimePicker1");
    billCode = named<QLineEdit>("Edit1");
    billCode->setMaxLength(50);
    issuer = named<QLineEdit>("EditOP");
    issuer->setReadOnly(true);
    partner = named<PopupEdit>("Box_Company");
    partner->installEventFilter(this);
    amount = named<NumberEdit>("Edit4");
    setUpAmountBox(amount);
    QFont amountFont = amount->font();
    amountFont.setBold(true);
    amountFont.setPointSize(amountFont.pointSize() + 3);
    amount->setFont(amountFont);
    allocateButton = new QPushButton(profile().allocateCaption);
    allocateButton->setObjectName(QStringLiteral("SpeedButton1"));
    connect(allocateButton, &QPushButton::clicked, this, &OffsetBillFrame::SpeedButton1Click);
    businessItem = named<PopupEdit>("Box_YWXM");
    actDate = named<DateEdit>("DateTimePicker2");
    supervisor = named<PopupEdit>("Box_ZG");
    accountant = named<PopupEdit>("Box_KJ");
    handler = named<PopupEdit>("Box_JBR");
    salesman = named<PopupEdit>("Box_YWY");
    department = named<PopupEdit>("Box_Department");
    remark = named<QComboBox>("Edit2");
    remark->setEditable(true);
    remark->lineEdit()->setMaxLength(255);
}

void OffsetBillFrame::wireSharedPickers(QLineEdit* bankName, QLineEdit* bankNo) {
    wirePickBoxes({{supervisor, "aa_staff", "staffid", "zg_flag=1"},
                   {accountant, "aa_staff", "staffid", "kj_flag=1"},
                   {handler, "aa_staff", "staffid", "jbr_flag=1"},
                   {salesman, "aa_staff", "staffid", "ywy_flag=1"},
                   {businessItem, "aa_chargeitem", "chargeitemid"},
                   {department, "aa_department", "departmentid"}});
    partner->setPopupControl(twoQueryPanel);
    connect(partner, &PopupEdit::initPopup, this, [this, bankName, bankNo] {
        twoQuery->SetCallerControls(settings_.partnerCallerMode, BillType, bankName, bankNo,
                                    salesman, department, nullptr, nullptr);
        twoQuery->SetupTwoPickList({.popupPanel = twoQueryPanel,
                                    .targetEdit = partner,
                                    .tableName = QStringLiteral("aa_company"),
                                    .keyFieldName = QStringLiteral("companyid"),
                                    .baseFilter = profile().partnerFilter});
    });
    twoQuery->LineHooks.rebuildOffsetLines = [this](int partnerId) {
        RebuildLinesOfPartner(partnerId);
    };
}

void OffsetBillFrame::placeSharedHeader(RemarkPlace place) {
    placeAmountBesideTitle();
    addHeaderPairs(
        {{"Label23", QStringLiteral("开单日期："), billDate, 1, 1},
         {"Label30", QStringLiteral("单据编号："), billCode, 1, 2},
         {"Label31", QStringLiteral("开单人："), issuer, 1, 3},
         {"Label1", QStringLiteral("往来单位："), partner, 2, 0},
         {"Label8", QStringLiteral("业务项目："), businessItem, 2, 1},
         {"Label2", profile().dueDateCaption, actDate, 2, 2},
         {"Label6", QStringLiteral("主管："), supervisor, 3, 1},
         {"Label7", QStringLiteral("会计："), accountant, 3, 2},
         {"Label9", QStringLiteral("经办人："), handler, 3, 3},
         {"Label19", QStringLiteral("业务员："), salesman, 4, 0},
         {"Label18", QStringLiteral("业务部门："), department, 4, 1},
         {"Label13", QStringLiteral("备注："), remark, place.row, place.pair, place.span}});
    label("Label1")->installEventFilter(this);
    placeBusyIndicators(1, 0);
}

void OffsetBillFrame::placeAmountBesideTitle() {
    // They stand above the part of the window that scrolls, as the title alone does on the
    // other bills: at the smallest window the title stays in sight with the buttons while the
    // header and the lines scroll, and the amount with it.
    amountPanel = new QWidget(this);
    amountPanel->setObjectName(QStringLiteral("GridPanel3"));
    auto* grid = new QGridLayout(amountPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(headerGrid->horizontalSpacing());
    auto* caption = new QLabel(profile().amountCaption, amountPanel);
    caption->setObjectName(QStringLiteral("Label5"));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(amount);
    amount->setParent(amountPanel);
    allocateButton->setParent(amountPanel);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(amount, 0, 1);
    grid->addWidget(allocateButton, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(amountPanel, 0, Qt::AlignTop);
    auto* page = static_cast<QBoxLayout*>(layout());
    const int at = page->indexOf(billTitle);
    page->removeWidget(billTitle);
    row->addWidget(billTitle, 1);
    page->insertLayout(at, row);
}

void OffsetBillFrame::alignAmountWithHeader() {
    const QLabel* first = label("Label1");
    QLabel* caption = label("Label5");
    if (!first || !caption)
        return;
    // The header's first columns are as wide as the amount's caption and the button under the
    // amount need; the amount in its larger face asks for no more than the button.
    headerGrid->setColumnMinimumWidth(0, caption->sizeHint().width());
    const int button = allocateButton->minimumSizeHint().width();
    headerGrid->setColumnMinimumWidth(1, button);
    amount->setMinimumWidth(button);
    const int left = amountPanel->mapTo(this, QPoint(0, 0)).x();
    caption->setFixedWidth(std::max(0, first->mapTo(this, QPoint(first->width(), 0)).x() - left));
    amountPanel->setFixedWidth(
        std::max(0, partner->mapTo(this, QPoint(partner->width(), 0)).x() - left));
}

void OffsetBillFrame::applyCaptions(const MemTable& layoutRows) {
    BillFrame::applyCaptions(layoutRows);
    ApplyLabelCaptions(amountPanel, layoutRows);
    alignAmountWithHeader();
}

void OffsetBillFrame::finishHeader() {
    for (int c = 1; c < 8; c += 2)
        headerGrid->setColumnStretch(c, 1);
    orderHeaderTabs();
    ChainEnterKey({businessItem, actDate});
    ChainEnterKeyToFirstUsable(amount, {partner, actDate});
    ChainEnterKeyToFirstUsable(remark, {saveButton, exitButton});
}

void OffsetBillFrame::orderHeaderTabs() {
    // Reading order, row by row: the boxes are made before their places are known, so the order
    // they were made in says nothing about where they stand.
    std::vector<std::pair<std::pair<int, int>, QWidget*>> placed;
    for (int i = 0; i < headerGrid->count(); ++i) {
        QWidget* w = headerGrid->itemAt(i)->widget();
        if (!w || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        headerGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        placed.push_back({{row, column}, w});
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The amount and its button above the header come first.
    placed.insert(placed.begin(), {{{-1, 1}, amount}, {{-1, 2}, allocateButton}});
    for (std::size_t i = 1; i < placed.size(); ++i)
        QWidget::setTabOrder(placed[i - 1].second, placed[i].second);
}

QLabel* OffsetBillFrame::label(const char* labelName) const {
    if (QLabel* inAmountPanel =
            amountPanel ? amountPanel->findChild<QLabel*>(QLatin1String(labelName)) : nullptr)
        return inAmountPanel;
    return GridPanel1->findChild<QLabel*>(QLatin1String(labelName));
}

QString OffsetBillFrame::captionOf(const char* labelName) const {
    const QString caption = label(labelName)->text();
    return caption.left(caption.size() - 1);
}

void OffsetBillFrame::setHeaderAmount(double value) {
    amount->setValue(value);
}

double OffsetBillFrame::headerAmount() const {
    return amount->value();
}

int OffsetBillFrame::partnerKey() const {
    return partner->tag();
}

void OffsetBillFrame::prepareHeader() {
    Allocating = false;
    // The header labels keep what the operator's header layout named them over a new bill: their
    // side's captions were given once, when the header was built.
    allocateButton->setText(profile().allocateCaption);
    alignAmountWithHeader();
    applyNumberingSettings({billDate, label("Label23"), billCode, label("Label30"), remark});
}

void OffsetBillFrame::fillNewHeader(const QString& number) {
    const SessionState& s = Session();
    amount->setValue(0);
    billDate->setDate(Clock::today());
    issuer->setText(s.OperatorName);
    partner->setText(QString());
    partner->setTag(0);
    partner->setEnabled(true);
    businessItem->setText(s.DefaultChargeItem);
    actDate->setDate(Clock::today());
    supervisor->setText(s.DefaultReviewer);
    accountant->setText(s.DefaultAccountant);
    handler->setText(s.DefaultHandler);
    salesman->setText(s.SalesmanName);
    department->setText(s.OperatorDept);
    remark->setEditText(QString());
    billCode->setText(number);
}

void OffsetBillFrame::fillTexts(const MemTable& row,
                                std::initializer_list<std::pair<QWidget*, const char*>> texts) {
    for (const auto& [box, column] : texts) {
        const QString value = row.text(0, QLatin1String(column));
        if (auto* popup = qobject_cast<PopupEdit*>(box))
            popup->setText(value);
        else
            static_cast<QLineEdit*>(box)->setText(value);
    }
}

void OffsetBillFrame::fillStoredHeader(const MemTable& row, bool copied) {
    Q_UNUSED(copied); // offset bills are never copied
    const auto dateOf = [&row](const char* column) {
        return QDate::fromString(row.text(0, QLatin1String(column)).left(10), Qt::ISODate);
    };
    amount->setValue(row.number(0, QStringLiteral("t_amt")));
    billDate->setDate(dateOf("billdate"));
    billCode->setText(row.text(0, QStringLiteral("billcode")));
    issuer->setText(row.text(0, QStringLiteral("op_name")));
    partner->setText(row.text(0, QStringLiteral("by_companyname")));
    partner->setTag(int(row.integer(0, QStringLiteral("companyid"))));
    partner->setEnabled(false);
    fillTexts(row, {{businessItem, "ywxm_name"},
                    {supervisor, "zg_name"},
                    {accountant, "kj_name"},
                    {handler, "jbr_name"},
                    {salesman, "ywy_name"},
                    {department, "department_name"}});
    actDate->setDate(dateOf("actdate"));
    remark->setEditText(row.text(0, QStringLiteral("m_remark")));
}

ChargeHeader OffsetBillFrame::sharedHeader() const {
    ChargeHeader h;
    h.billdate = billDate->date();
    h.billcode = billCode->text();
    h.company_name = partner->text();
    h.companyid = partner->tag();
    h.ywxm_name = businessItem->text();
    h.actdate = actDate->date();
    h.zg_name = supervisor->text();
    h.kj_name = accountant->text();
    h.jbr_name = handler->text();
    h.ywy_name = salesman->text();
    h.department_name = department->text();
    h.m_remark = remark->currentText();
    h.amount = amount->value();
    h.partnerCaption = captionOf("Label1") + QStringLiteral("：");
    h.accountCaption.clear();
    h.amountCaption = captionOf("Label5") + QStringLiteral("：");
    return h;
}

std::optional<SaveWork> OffsetBillFrame::prepareSave(SaveRecordOptions options) {
    ChargeSaveInput input;
    input.profile = &profile();
    input.editMode = EditMode;
    input.billId = BillId;
    input.header = headerSnapshot();
    input.amounts =
        ValidateChargeBill(input.header, FDM_Detail1, Session().amtminus, Session().point_amt);
    if (!input.amounts.passed()) {
        showRefusal(input.amounts.refusal, input.amounts.box);
        return std::nullopt;
    }
    if (!AskQuestion(
            this, ChargeConfirmationText(input.header, input.amounts, profile().remainderCaption)))
        return std::nullopt;
    copySaveState(input.stored, input.lines, input.attachments);
    input.operatorName = options.OperatorName;
    input.amountUnit = options.AmountUnitText;
    return SaveWork([input = std::move(input), options] { return SaveChargeBill(input, options); });
}

OffsetLineSettings OffsetBillFrame::lineSettings() const {
    return OffsetLineSettings{settings_.boundColumn, Session().AmountUnitText,
                              settings_.pickKind - BillType, Session().point_amt};
}

void OffsetBillFrame::lineRule(int row) {
    ApplyOffsetLineRule(FDM_Detail1, row, lineSettings());
}

void OffsetBillFrame::linesReplaced() {
    linesTotal_ = OffsetLinesTotal(FDM_Detail1);
}

void OffsetBillFrame::SumLineAmounts() {
    if (Allocating)
        return;
    if (const std::optional<double> amount =
            AmountFollowingLines(linesTotal_, FDM_Detail1, Session().point_amt))
        setHeaderAmount(*amount);
    linesTotal_ = OffsetLinesTotal(FDM_Detail1);
}

void OffsetBillFrame::SpeedButton1Click() {
    if (isLocked() || isBusy() || FDM_Detail1.rowCount() == 0 || !postOpenEdit())
        return;
    const int current = detailGrid->currentRow();
    const int run = ++linesRun_;
    const int generation = generation_;
    struct Allocation {
        MemTable lines;
        std::optional<double> amount;
        double total = 0;
        GridFooterSums footer;
        /// The lines would set an amount no amount box holds: they are not taken.
        bool pastTheBox = false;
    };
    // The allocation walks every line: on the worker of large tables, over a copy of the lines
    // that replaces them once done, behind the wait box. Their exact total and the grid's footer
    // sums are taken there too: over tens of thousands of lines they would hold the window.
    RunOnWorker(
        this,
        [this](bool on) {
            Allocating = on;
            hold(on, WaitLoadText);
        },
        QStringLiteral("A_10000"),
        [lines = FDM_Detail1, amount = headerAmount(), settings = lineSettings(),
         footer = detailGrid->footerSums()]() mutable {
            Allocation a;
            a.amount = AllocateOffsets(lines, amount, settings);
            // The box would show such an amount cut: the lines stay as they were, and this copy
            // is freed here, off the window's thread.
            if (a.amount && !IsShowableNumber(*a.amount)) {
                a.pastTheBox = true;
                lines = MemTable();
                return a;
            }
            a.total = OffsetLinesTotal(lines);
            a.footer = std::move(footer);
            a.footer.take(lines);
            a.lines = std::move(lines);
            return a;
        },
        [this, current, run, generation](Allocation a) {
            if (!isLatestLinesRun(run, generation))
                return;
            if (a.pastTheBox) {
                // Said once the wait box has gone.
                QMetaObject::invokeMethod(
                    this, [this] { ShowRefusalAt(this, LineTotalsOutOfRangeText(), detailGrid); },
                    Qt::QueuedConnection);
                return;
            }
            takeLines(a.lines);
            linesTotal_ = a.total;
            detailGrid->refresh(a.footer);
            if (current >= 0 && current < FDM_Detail1.rowCount())
                detailGrid->setCurrentRow(current);
            if (a.amount)
                setHeaderAmount(*a.amount);
        },
        HandOver::UnderHold, WorkerLane::LargeTables);
}

void OffsetBillFrame::SpBtAddClick() {
    if (isLocked() || !postOpenEdit())
        return;
    PickedPartnerId = partnerKey();
    openPicker();
}

void OffsetBillFrame::PickOpenBills() {
    if (isLocked() || PickedPartnerId <= 0)
        return;
    openPicker();
}

void OffsetBillFrame::openPicker() {
    // The picker goes with the frame should the frame close while it runs.
    QPointer<TFrm_SS_SelBill1> picker = new TFrm_SS_SelBill1(this, {.companyId = PickedPartnerId,
                                                                    .billType = BillType,
                                                                    .pickKind = settings_.pickKind,
                                                                    .target = this});
    RunModal(*picker);
    delete picker;
}

void OffsetBillFrame::RebuildLinesOfPartner(int partnerId) {
    if (detailGrid->isEditing())
        detailGrid->cancel();
    // The work starts once the pick list that called has closed, so that the wait box holds
    // this window alone and hands the focus back inside it; the frame is busy from now on.
    hold(true, QString());
    QMetaObject::invokeMethod(
        this,
        [this, partnerId] {
            hold(false, QString());
            rebuildLines(partnerId);
        },
        Qt::QueuedConnection);
}

void OffsetBillFrame::rebuildLines(int partnerId) {
    const bool byHand = Session().handselbill;
    const int run = ++linesRun_;
    const int generation = generation_;
    struct Rebuilt {
        MemTable lines;
        bool read = false;
        bool hasOpenBills = false;
        std::optional<double> amount; // the bill amount that follows the new lines
        double total = 0;
        GridFooterSums footer;
        QHash<QString, QStringList> codes; // the widest bill numbers of the lines
    };
    // The partner's open bills are read and turned into lines on the worker of large tables,
    // over a copy of the lines that replaces them once done, behind the wait box; the amount
    // that follows them too (SumLineAmounts), since their exact total would hold the window; the
    // grid's footer sums likewise.
    RunOnWorker(
        this, [this](bool on) { hold(on, WaitLoadText); }, QStringLiteral("A_10000"),
        [lines = FDM_Detail1, partnerId, billType = BillType, byHand, settings = lineSettings(),
         totalBefore = linesTotal_, footer = detailGrid->footerSums(),
         codeFields = detailGrid->codesToReceive().keys()]() mutable {
            Rebuilt r;
            try {
                r.hasOpenBills = RebuildOffsetLines(lines, partnerId, billType, byHand, settings);
                // The partner's bills may bear numbers the numbering never made (an import,
                // an older folder): the grid sizes its columns for them as it takes them.
                r.codes = WidestCodesOf(lines, codeFields);
                r.read = true;
                r.amount = AmountFollowingLines(totalBefore, lines, settings.pointAmt);
                r.total = r.amount ? OffsetLinesTotal(lines) : totalBefore;
                r.footer = std::move(footer);
                r.footer.take(lines);
                r.lines = std::move(lines);
            } catch (const std::exception& e) {
                WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, FailedStatement(e)));
            }
            return r;
        },
        [this, partnerId, byHand, run, generation](Rebuilt r) {
            if (!isLatestLinesRun(run, generation))
                return;
            if (r.read) {
                takeLines(r.lines);
                detailGrid->refresh(r.footer);
                detailGrid->setCodesLoaded(std::move(r.codes));
                if (!Allocating) {
                    if (r.amount)
                        setHeaderAmount(*r.amount);
                    linesTotal_ = r.total;
                }
            } else {
                ShowMessage(this, QStringLiteral("读取往来单位的未结单据失败！"));
                detailGrid->refresh();
                SumLineAmounts();
            }
            if (byHand) {
                PickedPartnerId = r.hasOpenBills ? partnerId : 0;
                PickOpenBills();
            }
            // With the partner's lines in place the operator goes on with the amount, from
            // after its last character. Queued: the wait box going away hands the focus back
            // to where it was first.
            QMetaObject::invokeMethod(
                amount, [this] { FocusForTyping(amount, TypedNumber::Follows); },
                Qt::QueuedConnection);
        },
        HandOver::AfterHold, WorkerLane::LargeTables);
}

OffsetBillFrame::~OffsetBillFrame() {
    dropOpenEditors();
    if (--openOffsetFrames > 0) {
        keepForNextLines(std::move(FDM_Detail1));
        return;
    }
    // No window is left to build lines: what the worker kept for them goes back to the system
    // with these lines, so a closed receipt of 50,000 lines leaves no hundred megabytes behind.
    // The trim that gives it back runs once the whole window has gone (its grids and their
    // models go after this body): a trim before the window's last blocks are freed leaves them.
    // The lines are freed beside the worker, not on it: the tens of milliseconds that freeing
    // tens of thousands of lines takes would hold the lines of a receipt opened meanwhile; the
    // worker's own trim may come before they are freed, so their freeing asks for one after.
    auto release = [lines = std::make_shared<MemTable>(std::move(FDM_Detail1))] {
        StartWorker([] { SpareRows::release(); }, WorkerLane::LargeTables);
        StartWorker([lines] {
            lines->close();
            GiveBackFreedMemory();
        });
    };
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), release);
    else
        release();
}

void OffsetBillFrame::takeLines(MemTable& lines) {
    std::swap(FDM_Detail1, lines);
    keepForNextLines(std::move(lines));
    lines = MemTable();
}

void OffsetBillFrame::keepForNextLines(MemTable&& lines) {
    // On the worker that builds the lines their arrays serve its next table.
    LetGoOfTable(std::move(lines));
}

void OffsetBillFrame::pickedLinesTaken() {
    detailGrid->setCodesLoaded(WidestCodesOf(FDM_Detail1, detailGrid->codesToReceive().keys()));
}

bool OffsetBillFrame::hasLineFor(qint64 saleid) {
    for (int row = 0; row < FDM_Detail1.rowCount(); ++row) {
        const QVariant id = FDM_Detail1.value(row, QStringLiteral("saleid"));
        if (!id.isNull() && id.toLongLong() == saleid) {
            detailGrid->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool OffsetBillFrame::currentLineGuarded() const {
    const int row = detailGrid->currentRow();
    return row >= 0 && row < FDM_Detail1.rowCount() &&
           FDM_Detail1.value(row, QStringLiteral("auto_dk")).toBool();
}

bool OffsetBillFrame::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && amountPanel &&
        (watched == partner || watched->objectName() == QLatin1String("Label1")))
        alignAmountWithHeader();
    QTableView* view = detailGrid->view();
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        currentLineGuarded())
        return true;
    if (watched == view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opensEditor =
            key->key() == Qt::Key_F2 || (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (opensEditor && !detailGrid->isEditing() && currentLineGuarded())
            return true;
    }
    return BillFrame::eventFilter(watched, event);
}

} // namespace arap
