/*
 * Supplies the header, the pick lists and the line commands of a receivable or payable bill on top
 * of BillFrame, with BillType telling the sides apart. Two list panels are shared by the header's
 * pick boxes and the grid's cells, and are prepared anew for the box, or the product or unit cell,
 * that opens them. A pick for a cell comes back through the LineHooks functions, which write to
 * the grid's current line in FDM_Detail1. lineListCell_ remembers the cell a list was opened for,
 * so that eventFilter can bring the keys back. For saving, checkBill takes the header snapshot
 * that askOffers reads.
 */
#include "bills/SS_SaleInfo1.h"

#include "app/ui/EnterKeyChain.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/NullableDateEdit.h"
#include "app/ui/NumberEdit.h"
#include "bills/Clt_GoodsSel1.h"
#include "bills/Clt_HistoryPrice1.h"
#include "data/AutoOffset.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace arap {

namespace {

PopupEdit* popupBox(const char* name) {
    auto* box = new PopupEdit;
    box->setObjectName(QLatin1String(name));
    return box;
}

QDateEdit* dateBox(const char* name) {
    auto* box = new DateEdit;
    box->setObjectName(QLatin1String(name));
    return box;
}

// Cuts a stored text of the form yyyy-MM-dd hh:mm:ss to its first ten characters, the date; an
// empty field gives an invalid QDate.
QDate storedDate(const MemTable& row, const char* field) {
    return QDate::fromString(row.text(0, QLatin1String(field)).left(10), Qt::ISODate);
}

} // namespace

TFrm_SS_SaleInfo1::TFrm_SS_SaleInfo1(int billType, int editMode, QWidget* parent)
    : BillFrame(BillKindProfileOf(billType), editMode, parent) {
    setObjectName(QStringLiteral("Frm_SS_SaleInfo1"));
    // Comes first because wirePickers() and focusAfterLinesLoad() work with the boxes made here.
    buildHeader();
    wirePickers();
    focusAfterLinesLoad(amount);
    // The picker and the history are this kind's line commands; F2 reaches the picker from
    // anywhere in the frame.
    N11->setEnabled(true);
    N12->setEnabled(true);
    N11->setShortcut(Qt::Key_F2);
    N11->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(N11);
    connect(N11, &QAction::triggered, this, &TFrm_SS_SaleInfo1::N11Click);
    connect(N12, &QAction::triggered, this, &TFrm_SS_SaleInfo1::N12Click);
}

void TFrm_SS_SaleInfo1::buildHeader() {
    billCode = new QLineEdit;
    billCode->setObjectName(QStringLiteral("Edit1"));
    billDate = dateBox("DateTimePicker1");
    issuer = new QLineEdit;
    issuer->setObjectName(QStringLiteral("EditOP"));
    issuer->setReadOnly(true);
    partner = popupBox("Box_Company");
    partner->installEventFilter(this);
    department = popupBox("Box_Department");
    supervisor = popupBox("Box_ZG");
    accountant = popupBox("Box_KJ");
    handler = popupBox("Box_JBR");
    salesman = popupBox("Box_YWY");
    businessItem = popupBox("Box_YWXM");
    postingDate = dateBox("DateTimePicker2");
    dueDate = new NullableDateEdit;
    dueDate->setObjectName(QStringLiteral("DateTimePicker3"));
    amount = new NumberEdit;
    amount->setObjectName(QStringLiteral("Edit4"));
    setUpAmountBox(amount);
    // The two radio buttons get a parent widget of their own, since Qt makes radio buttons with
    // the same parent exclude each other; fillNewHeader and fillStoredHeader both take account of
    // that.
    auto* taxChoice = new QWidget;
    auto* taxRow = new QHBoxLayout(taxChoice);
    taxRow->setContentsMargins(0, 0, 0, 0);
    taxed = new QRadioButton(QStringLiteral("含税"), taxChoice);
    taxed->setObjectName(QStringLiteral("RadioButton1"));
    untaxed = new QRadioButton(QStringLiteral("不含税(无需开票)"), taxChoice);
    untaxed->setObjectName(QStringLiteral("RadioButton2"));
    taxRow->addWidget(taxed);
    taxRow->addWidget(untaxed);
    taxRow->addStretch();
    remark = new QComboBox;
    remark->setObjectName(QStringLiteral("Edit2"));
    remark->setEditable(true);

    billCodeLabel = addHeaderPair("Label30", QStringLiteral("单据编号："), billCode, 0, 0);
    billDateLabel = addHeaderPair("Label23", QStringLiteral("开单日期："), billDate, 0, 1);
    addHeaderPair("Label2", QStringLiteral("开单人："), issuer, 0, 2);
    addHeaderPair("Label3", QStringLiteral("记账日期："), postingDate, 0, 3);
    addHeaderPair("Label1", QStringLiteral("往来单位："), partner, 1, 0, 2);
    addHeaderPair("Label5", profile().amountCaption, amount, 1, 2);
    headerGrid->addWidget(taxChoice, 1, 6, 1, 2);
    taxChoice->setParent(GridPanel1);
    addHeaderPair("Label6", QStringLiteral("业务项目："), businessItem, 2, 0);
    addHeaderPair("Label4", profile().dueDateCaption, dueDate, 2, 1);
    addHeaderPair("Label7", QStringLiteral("业务部门："), department, 2, 2);
    addHeaderPair("Label8", QStringLiteral("业务员："), salesman, 2, 3);
    addHeaderPair("Label9", QStringLiteral("主管："), supervisor, 3, 0);
    addHeaderPair("Label10", QStringLiteral("会计："), accountant, 3, 1);
    addHeaderPair("Label11", QStringLiteral("经办人："), handler, 3, 2);
    addHeaderPair("Label12", QStringLiteral("备注："), remark, 4, 0, 4);
    // Beside the staff, where the row has room.
    placeBusyIndicators(3, 6);
    for (int c = 1; c < 8; c += 2)
        headerGrid->setColumnStretch(c, 1);

    // The signal also comes when a fill method changes the date, not only from the user, which is
    // why both fill methods first put creditDays_ to -1.
    connect(postingDate, &QDateEdit::dateChanged, this, &TFrm_SS_SaleInfo1::DateTimePicker2Change);
    ChainEnterKey({billDate, billCode, issuer, partner, businessItem, postingDate, dueDate,
                   supervisor, accountant, handler, salesman, department, remark});
    // A stored bill has its partner box disabled, see fillStoredHeader; Enter then goes on to the
    // business item.
    ChainEnterKeyToFirstUsable(amount, {partner, businessItem});
    ChainEnterKeyToFirstUsable(remark, {saveButton, exitButton});
    for (QWidget* w : std::initializer_list<QWidget*>{partner, salesman, department, supervisor,
                                                      accountant, handler, businessItem})
        w->installEventFilter(this);
}

void TFrm_SS_SaleInfo1::wirePickers() {
    // Five boxes share one panel and two the other. What a list shows for a box is decided in the
    // initPopup handlers below, so a box added here needs such a handler too, or it would open the
    // list prepared for another.
    for (PopupEdit* box : {partner, supervisor, accountant, handler, salesman})
        box->setPopupControl(twoQueryPanel);
    for (PopupEdit* box : {department, businessItem})
        box->setPopupControl(oneQueryPanel);
    connect(partner, &PopupEdit::initPopup, this, [this] {
        twoQuery->SetCallerControls(0, BillType, nullptr, nullptr, salesman, department,
                                    postingDate, dueDate);
        twoQuery->SetupTwoPickList({.popupPanel = twoQueryPanel,
                                    .targetEdit = partner,
                                    .tableName = QStringLiteral("aa_company"),
                                    .keyFieldName = QStringLiteral("companyid"),
                                    .baseFilter = profile().partnerFilter});
    });
    const std::pair<PopupEdit*, const char*> staff[] = {{supervisor, "zg_flag=1"},
                                                        {accountant, "kj_flag=1"},
                                                        {handler, "jbr_flag=1"},
                                                        {salesman, "ywy_flag=1"}};
    for (const auto& [box, filter] : staff) {
        // The captures copy the two pointers because the array is gone once wirePickers() has
        // returned; the filter texts are literals and last.
        connect(box, &PopupEdit::initPopup, this, [this, box = box, filter = filter] {
            twoQuery->SetupTwoPickList(
                {.popupPanel = twoQueryPanel,
                 .targetEdit = box,
                 .tableName = QStringLiteral("aa_staff"),
                 .keyFieldName = QStringLiteral("staffid"),
                 .fieldList = QStringLiteral("staffid,tablecode,name,namecode,department_name"),
                 .baseFilter = QString::fromLatin1(filter)});
        });
    }
    const std::pair<PopupEdit*, std::pair<const char*, const char*>> lookups[] = {
        {department, {"aa_department", "departmentid"}},
        {businessItem, {"aa_chargeitem", "chargeitemid"}}};
    for (const auto& [box, table] : lookups) {
        connect(box, &PopupEdit::initPopup, this, [this, box = box, table = table] {
            oneQuery->SetupOnePickList({.popupPanel = oneQueryPanel,
                                        .targetEdit = box,
                                        .tableName = QString::fromLatin1(table.first),
                                        .keyFieldName = QString::fromLatin1(table.second)});
        });
    }
    connect(twoQuery, &TFrm_AA_TwoQuery::PartnerTermsPicked, this,
            [this](double discount, int days) {
                // The terms are only stored here. The discount goes into products picked from now
                // on, through newLineDiscount(), and the days into the next change of the posting
                // date; this handler leaves the lines already on the bill as they are.
                partnerDiscount_ = discount;
                creditDays_ = days;
            });
    twoQuery->LineHooks.copyToLine = [this](const MemTable& list, int row) {
        productPicked(list, row);
    };
    // The unit is the name the list picked: empty when it listed nothing, also when it could not
    // be read at all.
    oneQuery->LineHooks.copyToLine = [this](const MemTable&, int) {
        const int line = detailGrid->currentRow();
        if (line < 0)
            return;
        FDM_Detail1.setValue(line, QStringLiteral("unit_name"), oneQuery->PickedText);
        PostLine(line);
    };
    // GridFieldName is read when the hook runs and not now, because the same list may serve other
    // cells and header boxes between two calls.
    twoQuery->LineHooks.clearLineField = [this] { clearLineCell(twoQuery->GridFieldName); };
    oneQuery->LineHooks.clearLineField = [this] { clearLineCell(oneQuery->GridFieldName); };
    twoQuery->LineHooks.leaveLineField = [this] { leaveLineCell(twoQuery->GridFieldName); };
    oneQuery->LineHooks.leaveLineField = [this] { leaveLineCell(oneQuery->GridFieldName); };
    // Their hide events start the way back to the cell in eventFilter.
    for (QWidget* panel : {twoQueryPanel, oneQueryPanel})
        panel->installEventFilter(this);
    // A code typed into the product cell is looked up once the cell is left: one product of
    // that code fills the line, anything else opens the list narrowed by it.
    connect(detailGrid, &DataGrid::valueEdited, this, [this](int line, const QString& field) {
        // Queued, so that the grid can finish with the edit before the row is posted and a list
        // perhaps opened. The call is dropped should the frame be destroyed first.
        if (field.compare(QLatin1String("tablecode"), Qt::CaseInsensitive) == 0)
            QMetaObject::invokeMethod(
                this, [this, line] { resolveTypedCode(line); }, Qt::QueuedConnection);
    });
    connect(detailGrid, &DataGrid::editorButtonClicked, this,
            [this](int line, const QString& field) {
                if (field.compare(QLatin1String("tablecode"), Qt::CaseInsensitive) == 0) {
                    // Preparation comes before showing: the panel may still hold the list of a
                    // header box, such as the partners.
                    GoodsCodePopupInit();
                    showLinePopup(twoQueryPanel, line, field);
                } else if (field.compare(QLatin1String("unit_name"), Qt::CaseInsensitive) == 0) {
                    UnitPopupInit();
                    showLinePopup(oneQueryPanel, line, field);
                } else if (QWidget* panel = linePopupPanel(field)) {
                    // Another pop-up column opens its list as the list was last prepared.
                    showLinePopup(panel, line, field);
                }
            });
}

QWidget* TFrm_SS_SaleInfo1::linePopupPanel(const QString& field) const {
    const int column = detailGrid->model()->columnOfField(field);
    if (column < 0)
        return nullptr;
    // The column's popupList chooses the panel: 1 the one of twoQuery, 0 the one of oneQuery,
    // another value none. A field without a column has given null above, and for null the caller
    // opens nothing.
    switch (detailGrid->model()->column(column).popupList) {
    case 1:
        return twoQueryPanel;
    case 0:
        return oneQueryPanel;
    default:
        return nullptr;
    }
}

void TFrm_SS_SaleInfo1::showLinePopup(QWidget* panel, int line, const QString& field) {
    // For the current cell, as a pick box shows its list for itself.
    const QTableView* view = detailGrid->view();
    // The cell is cut to what is visible of it. When it is scrolled out of sight the result is
    // empty, and a strip one pixel high along the top of the viewport takes its place: 600 × 1 for
    // a viewport 600 wide.
    QRect cell = view->visualRect(view->currentIndex()).intersected(view->viewport()->rect());
    if (cell.isEmpty())
        cell = QRect(QPoint(), QSize(view->viewport()->width(), 1));
    lineListCell_ = LineCell{line, field};
    ShowPopupPanel(panel, cell.translated(view->viewport()->mapToGlobal(QPoint(0, 0))));
}

void TFrm_SS_SaleInfo1::clearLineCell(const QString& field) {
    // What the cell's editor still holds is taken first, so that closing it later cannot bring
    // the value back; only the list's own field is emptied, the product or unit kept otherwise.
    if (isLocked() || !FDM_Detail1.isActive() || !postOpenEdit())
        return;
    const int line = detailGrid->currentRow();
    if (line < 0 || line >= FDM_Detail1.rowCount())
        return;
    FDM_Detail1.setValue(line, field, QString());
    detailGrid->refreshRow(line);
}

void TFrm_SS_SaleInfo1::leaveLineCell(const QString& field) {
    // Reset before the panels are hidden: with a cell still noted, their hide events would make
    // eventFilter send the keys back to the cell being left.
    lineListCell_.reset();
    twoQueryPanel->hide();
    oneQueryPanel->hide();
    QTableView* view = detailGrid->view();
    view->setFocus();
    const QModelIndex current = view->currentIndex();
    const int served = detailGrid->model()->columnOfField(field);
    if (!current.isValid() || served < 0)
        return;
    const QHeaderView* header = view->horizontalHeader();
    // Goes by the order on screen, which can differ from the model's, and skips hidden columns.
    // From visual position 2 with position 3 hidden, position 4 becomes current; it is taken even
    // when it cannot be edited, just without opening an editor.
    for (int v = header->visualIndex(served) + 1; v < header->count(); ++v) {
        const int column = header->logicalIndex(v);
        if (header->isSectionHidden(column))
            continue;
        const QModelIndex next = current.siblingAtColumn(column);
        view->setCurrentIndex(next);
        if (next.flags() & Qt::ItemIsEditable)
            view->edit(next);
        return;
    }
    // Nothing visible lies to the right, so the next row becomes current. With three rows, row 1
    // leads to row 2, while row 2, the last, stays.
    if (const int line = detailGrid->currentRow(); line + 1 < FDM_Detail1.rowCount())
        detailGrid->setCurrentRow(line + 1);
}

void TFrm_SS_SaleInfo1::returnToLineCell(const LineCell& cell) {
    // A window opened from the list (its 新增) took the list off the screen for a while; the
    // list shows again once that window has closed.
    if (const QWidget* modal = QApplication::activeModalWidget();
        modal && modal != window() && !modal->isAncestorOf(this)) {
        lineListCell_ = cell;
        return;
    }
    // A list shown meanwhile (a header box's) has the keys.
    if (twoQueryPanel->isVisible() || oneQueryPanel->isVisible())
        return;
    const int column = detailGrid->model()->columnOfField(cell.field);
    if (cell.line < 0 || cell.line >= FDM_Detail1.rowCount() || column < 0)
        return;
    detailGrid->setCurrentRow(cell.line);
    QTableView* view = detailGrid->view();
    view->setFocus();
    const QModelIndex origin = view->currentIndex().siblingAtColumn(column);
    view->setCurrentIndex(origin);
    if (origin.flags() & Qt::ItemIsEditable)
        view->edit(origin);
}

void TFrm_SS_SaleInfo1::resolveTypedCode(int line) {
    // The call was queued by the edit, and the bill may have been locked or the line removed by
    // the time it runs.
    if (isLocked() || line < 0 || line >= FDM_Detail1.rowCount())
        return;
    // The typed code waits in the grid's open edit until the line is posted.
    if (!postOpenEdit())
        return;
    const QString code = FDM_Detail1.text(line, QStringLiteral("tablecode")).trimmed();
    if (code.isEmpty())
        return;
    // productPicked writes to the current line, so the line of the typed code has to be the
    // current one before the search starts.
    detailGrid->setCurrentRow(line);
    GoodsCodePopupInit();
    twoQuery->PickExactMatch(code, QStringLiteral("tablecode"), [this, line] {
        if (line < FDM_Detail1.rowCount())
            showLinePopup(twoQueryPanel, line, QStringLiteral("tablecode"));
    });
}

void TFrm_SS_SaleInfo1::GoodsCodePopupInit() {
    // The null pointers take the place of the header boxes that were handed over for the partner
    // list, as both lists run in the same twoQuery.
    twoQuery->SetCallerControls(0, BillType, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    twoQuery->SetupTwoPickList({.gridMode = 1,
                                .popupPanel = twoQueryPanel,
                                .tableName = QStringLiteral("aa_goods"),
                                .keyFieldName = QStringLiteral("goodsid"),
                                .gridFieldName = QStringLiteral("tablecode")});
}

void TFrm_SS_SaleInfo1::UnitPopupInit() {
    oneQuery->SetupOnePickList({.gridMode = 1,
                                .popupPanel = oneQueryPanel,
                                .tableName = QStringLiteral("aa_unit"),
                                .keyFieldName = QStringLiteral("unitid"),
                                .gridFieldName = QStringLiteral("unit_name")});
}

void TFrm_SS_SaleInfo1::productPicked(const MemTable& list, int row) {
    // A refused cell has said so once; the pick waits for it to be put right.
    if (isLocked() || !FDM_Detail1.isActive() || !postOpenEdit())
        return;
    int line = detailGrid->currentRow();
    if (FDM_Detail1.rowCount() == 0 || line < 0) {
        line = FDM_Detail1.rowCount() == 0 ? FDM_Detail1.appendRow() : 0;
        detailGrid->refresh();
    }
    CopyProductToLine(FDM_Detail1, line, list, row, BillType, newLineDiscount());
    PostLine(line);
    detailGrid->setCurrentRow(line);
}

void TFrm_SS_SaleInfo1::N11Click() {
    if (isLocked() || !postOpenEdit())
        return;
    // The picker goes with the frame should the frame close while it runs.
    QPointer<TFrm_Clt_GoodsSel1> picker = new TFrm_Clt_GoodsSel1(this, BillType, this);
    // Nothing of the frame is touched after this call, since the frame itself may be gone. The
    // QPointer is then null, and deleting null does nothing.
    RunModal(*picker);
    delete picker;
}

void TFrm_SS_SaleInfo1::N12Click() {
    if (FDM_Detail1.rowCount() == 0)
        return;
    // A negative currentRow(), with no current line, becomes 0, so the history opens for the first
    // line.
    const int row = std::max(0, detailGrid->currentRow());
    HistoryPriceLine line{.goodsId = FDM_Detail1.integer(row, QStringLiteral("goodsid")),
                          .tablecode = FDM_Detail1.text(row, QStringLiteral("tablecode")),
                          .name = FDM_Detail1.text(row, QStringLiteral("name")),
                          .goodsmodal = FDM_Detail1.text(row, QStringLiteral("goodsmodal"))};
    QPointer<TFrm_Clt_HistoryPrice1> history =
        new TFrm_Clt_HistoryPrice1(this, BillType, partner->tag(), std::move(line));
    RunModal(*history);
    delete history;
}

// Searches from the top, so with the same product on two lines the upper table row is opened for
// editing. No match gives an empty optional, which the caller can tell from a line with quantity
// 0.
std::optional<double> TFrm_SS_SaleInfo1::editLineOf(qint64 goodsid) {
    if (!FDM_Detail1.hasField(QStringLiteral("goodsid")))
        return std::nullopt;
    for (int row = 0; row < FDM_Detail1.rowCount(); ++row) {
        const QVariant id = FDM_Detail1.value(row, QStringLiteral("goodsid"));
        // The null test keeps a line without a product from matching goodsid 0, since a null
        // converts to 0.
        if (!id.isNull() && id.toLongLong() == goodsid) {
            editLine(row);
            return FDM_Detail1.number(row, QStringLiteral("qty"));
        }
    }
    return std::nullopt;
}

double TFrm_SS_SaleInfo1::newLineDiscount() const {
    // With a partner discount of 0.9, a new receivable line gets 0.9 and a payable one 1.0.
    return BillType == 0 ? partnerDiscount_ : 1.0;
}

void TFrm_SS_SaleInfo1::lockHeader(bool locked) {
    N11->setEnabled(!locked);
}

void TFrm_SS_SaleInfo1::DateTimePicker2Change() {
    // -1 stands for no known terms and leaves the due date alone. 0 is a real term and makes the
    // due date equal to the posting date; 30 puts it 30 days later.
    if (creditDays_ != -1)
        dueDate->setDate(postingDate->date().addDays(creditDays_));
}

void TFrm_SS_SaleInfo1::setHeaderAmount(double value) {
    amount->setValue(value);
}

void TFrm_SS_SaleInfo1::prepareHeader() {
    applyNumberingSettings({billDate, billDateLabel, billCode, billCodeLabel, remark});
}

void TFrm_SS_SaleInfo1::lineRule(int row) {
    CalcSaleLine(FDM_Detail1, row, LineDecimals::FromSettings(Session()));
}

void TFrm_SS_SaleInfo1::fillNewHeader(const QString& number) {
    const SessionState& s = Session();
    partnerDiscount_ = 1;
    // Has to come before postingDate is set below: the change signal would otherwise work out a
    // due date from the terms of the previous partner.
    creditDays_ = -1;
    billCode->setText(number);
    billDate->setDate(Clock::today());
    issuer->setText(s.OperatorName);
    partner->setText(QString());
    // The tag carries the partner's id, which headerSnapshot and the price history read; 0 stands
    // for no partner chosen.
    partner->setTag(0);
    partner->setEnabled(true);
    department->setText(s.OperatorDept);
    supervisor->setText(s.DefaultReviewer);
    accountant->setText(s.DefaultAccountant);
    handler->setText(s.DefaultHandler);
    salesman->setText(s.SalesmanName);
    businessItem->setText(s.DefaultChargeItem);
    postingDate->setDate(Clock::today());
    dueDate->clearDate();
    amount->setValue(0);
    const int taxDefault = BillType == 0 ? s.ysdfpfs : s.yfdfpfs;
    // An exclusive pair refuses to have its checked button unchecked, yet a default of 0 has to
    // leave both empty. Exclusion is therefore off while the two are set: 0 checks neither, 1
    // checks 含税, and another value such as 2 checks 不含税.
    taxed->setAutoExclusive(false);
    untaxed->setAutoExclusive(false);
    taxed->setChecked(taxDefault == 1);
    untaxed->setChecked(taxDefault != 0 && taxDefault != 1);
    taxed->setAutoExclusive(true);
    untaxed->setAutoExclusive(true);
    remark->setEditText(QString());
}

void TFrm_SS_SaleInfo1::fillStoredHeader(const MemTable& row, bool copied) {
    // A copy keeps the number, date and issuer that the boxes already hold.
    if (!copied) {
        billCode->setText(row.text(0, QStringLiteral("billcode")));
        billDate->setDate(storedDate(row, "billdate"));
        issuer->setText(row.text(0, QStringLiteral("op_name")));
    }
    partner->setText(
        row.text(0, copied ? QStringLiteral("company_name") : QStringLiteral("by_companyname")));
    partner->setTag(int(row.integer(0, QStringLiteral("companyid"))));
    // The partner can be changed in a copy only; a stored bill shows its partner in a disabled
    // box.
    partner->setEnabled(copied);
    department->setText(row.text(0, QStringLiteral("department_name")));
    supervisor->setText(row.text(0, QStringLiteral("zg_name")));
    accountant->setText(row.text(0, QStringLiteral("kj_name")));
    handler->setText(row.text(0, QStringLiteral("jbr_name")));
    salesman->setText(row.text(0, QStringLiteral("ywy_name")));
    businessItem->setText(row.text(0, QStringLiteral("ywxm_name")));
    // Keeps the change signal of the next line from computing a due date. Without it, a row with
    // an empty limitdate would end with a date derived from earlier terms. The row's own days are
    // set further down, once both dates are in place, and apply to later changes.
    creditDays_ = -1;
    postingDate->setDate(storedDate(row, "actdate"));
    if (!row.text(0, QStringLiteral("limitdate")).isEmpty())
        dueDate->setDate(storedDate(row, "limitdate"));
    const bool receivable = BillType == 0;
    creditDays_ = int(row.integer(0, receivable ? QStringLiteral("by_act_s_days")
                                                : QStringLiteral("by_act_f_days")));
    partnerDiscount_ = receivable ? row.number(0, QStringLiteral("by_s_disc")) : 1.0;
    amount->setValue(row.number(0, QStringLiteral("t_amt")));
    const bool tax = row.integer(0, QStringLiteral("btax")) != 0;
    // The pair is exclusive here, so unchecking 含税 while it is the checked one has no effect by
    // itself; checking 不含税 in the next line then clears it.
    taxed->setChecked(tax);
    untaxed->setChecked(!tax);
    remark->setEditText(row.text(0, QStringLiteral("m_remark")));
}

BillHeader TFrm_SS_SaleInfo1::headerSnapshot() const {
    BillHeader h;
    h.billdate = billDate->date();
    h.billcode = billCode->text();
    // None is possible: a new bill whose tax default is 0 starts with neither button checked.
    h.tax = taxed->isChecked()     ? TaxChoice::Taxed
            : untaxed->isChecked() ? TaxChoice::Untaxed
                                   : TaxChoice::None;
    h.company_name = partner->text();
    h.companyid = partner->tag();
    h.ywxm_name = businessItem->text();
    h.actdate = postingDate->date();
    h.limitdate = dueDate->heldDate();
    h.zg_name = supervisor->text();
    h.kj_name = accountant->text();
    h.jbr_name = handler->text();
    h.ywy_name = salesman->text();
    h.department_name = department->text();
    h.m_remark = remark->currentText();
    h.amount = amount->value();
    // The captions are looked up by the object names that buildHeader gives, so a label renamed
    // there has to be renamed here too.
    h.partnerCaption = GridPanel1->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    h.amountCaption = GridPanel1->findChild<QLabel*>(QStringLiteral("Label5"))->text();
    return h;
}

BillCheck TFrm_SS_SaleInfo1::checkBill(SaleSaveInput& input) {
    // Header and totals are stored in input even when the check fails. askOffers reads the partner
    // and the tax choice from there, so it depends on the header having been filled first.
    input.header = headerSnapshot();
    const BillCheck check = ValidateSaleBill(input.header, FDM_Detail1, Session().amtminus);
    input.totals = check.totals;
    return check;
}

bool TFrm_SS_SaleInfo1::askOffers(const SaleSaveInput& input, SaveRecordOptions& options) {
    QVector<PrepaymentKind> kinds{PrepaymentKind::Charge};
    if (input.header.tax == TaxChoice::Taxed)
        kinds << PrepaymentKind::Invoice;
    for (PrepaymentKind kind : kinds) {
        // A sum that cannot be read offers nothing to answer: the save stops there, the bill
        // kept as typed.
        const std::optional<double> sum =
            ReadOfferedPrepayments(kind, BillType, input.header.companyid);
        if (!sum) {
            ShowMessage(this, BillSaveFailedText());
            return false;
        }
        // Without a positive sum there is no question, and the matching option keeps the value it
        // came with. With charges of 500 and invoices of 0, one question appears and
        // offsetInvoices is left alone.
        if (*sum <= 0)
            continue;
        const MessageAnswer answer = AskYesNoCancel(this, OffsetOfferText(profile(), kind, *sum));
        if (answer == MessageAnswer::Cancel)
            return false;
        (kind == PrepaymentKind::Charge ? options.offsetCharges : options.offsetInvoices) =
            answer == MessageAnswer::Yes;
    }
    return true;
}

QString TFrm_SS_SaleInfo1::billText() const {
    return BuildBillText({BillType, partner->text(), Session().CompanyName, businessItem->text(),
                          amount->value(), remark->currentText()},
                         FDM_Detail1);
}

bool TFrm_SS_SaleInfo1::eventFilter(QObject* watched, QEvent* event) {
    // A line list closed: after the event that closed it, the keys go back to its cell unless a
    // pick or the list's commands moved them on.
    if (event->type() == QEvent::Hide && lineListCell_ &&
        (watched == twoQueryPanel || watched == oneQueryPanel)) {
        // The exchange empties lineListCell_ as the event is seen, so one closing leads to one
        // return; returnToLineCell may note the cell again while another modal window is up.
        QMetaObject::invokeMethod(
            this,
            [this, cell = *std::exchange(lineListCell_, std::nullopt)] { returnToLineCell(cell); },
            Qt::QueuedConnection);
    }
    // Down opens the list of a watched pick box and is swallowed there, so the box does not act on
    // the key as well; for the two panels it passes on to the base class.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down) {
            if (auto* box = qobject_cast<PopupEdit*>(watched)) {
                box->showPopup();
                return true;
            }
        }
    }
    return BillFrame::eventFilter(watched, event);
}

} // namespace arap
