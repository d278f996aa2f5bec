/*
 * Runs the dialog that writes off all or part of what is still open on one bill. The constructor
 * only lays out the boxes and pick lists; the first show applies the session's settings and
 * fetches a bill number in the background, and the defaults are filled in when that number
 * arrives. Saving gathers the boxes into one entry, checks the fields and then the user's right,
 * and builds the save package from copies of the entry and session. A successful save leaves its
 * results in BadActId and ResultFlag and closes the dialog; a failed one keeps it open.
 */
#include "bills/SS_SaleInfo4.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "app/ui/TextLengthLimit.h"
#include "app/ui/WaitBox.h"
#include "bills/BillFrame.h"
#include "bills/BillFrameModel.h"
#include "bills/QuantityAdjustDialog.h"
#include "bills/SS_SaleInfo4Model.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace arap {

namespace {

const QString SaveFailureCode = QStringLiteral("B_10013");
/// Numbering rule of write-off bills.
constexpr int WriteOffNumberingRule = 10;

/// A date picker in the program's date form.
QDateEdit* makeDatePicker(const char* objectName) {
    // Made without a parent; the dialog becomes its owner when the layout holding it is installed.
    auto* picker = new DateEdit;
    picker->setObjectName(QLatin1String(objectName));
    return picker;
}

/// A caption or a box the settings close (or that only shows) reads in the bill frames' grey,
/// an open one in `openInk`.
void greyWhenOff(QWidget* widget, bool on, const QColor& openInk = QColor()) {
    // Labels draw their text with WindowText and edit boxes with Text, so setting both roles lets
    // one helper serve either.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        InkAsSettingsAllow(*widget, role, on, openInk);
}

} // namespace

// Takes the side, bill id and open amount from the request. The open amount is kept as a member
// because it is needed again as the offered amount and in the entry that is checked at saving.
TFrm_SS_SaleInfo4::TFrm_SS_SaleInfo4(QWidget* owner, const WriteOffRequest& request)
    : WorkerDialog(owner), BillType(request.bill.side), SaleId(request.bill.billId),
      OpenAmt(request.openAmount) {
    const QString amountFormat = GetNumberFormat(2);
    billDate = makeDatePicker("DateTimePicker1");
    billCode = new QLineEdit;
    billCode->setObjectName(QStringLiteral("Edit1"));
    billCode->setMaxLength(50);
    issuer = new QLineEdit;
    issuer->setObjectName(QStringLiteral("EditOP"));
    issuer->setReadOnly(true);
    greyWhenOff(issuer, false);
    openAmount = MakeNumberBox("Edit2", amountFormat, true);
    amount = MakeNumberBox("Edit4", amountFormat, false);
    for (QDoubleSpinBox* box : {openAmount, amount}) {
        QFont font = box->font();
        font.setPixelSize(15);
        box->setFont(font);
    }
    // Copied after the loop above so that the bold font keeps its 15 pixels.
    QFont bold = amount->font();
    bold.setBold(true);
    amount->setFont(bold);
    writeOffDate = makeDatePicker("DateTimePicker2");
    reason = new PopupEdit;
    reason->setObjectName(QStringLiteral("Box_XZYY"));
    handler = new PopupEdit;
    handler->setObjectName(QStringLiteral("Box_JBR"));
    for (PopupEdit* box : {reason, handler}) {
        // Nothing is typed into these two boxes; their values come from the session defaults or
        // the pick lists.
        box->setReadOnly(true);
        box->setOpensOnDown(true);
    }
    remark = new QTextEdit;
    remark->setObjectName(QStringLiteral("cxRichEdit1"));
    // Pasted text loses its formatting, in line with the plain text that is read at saving.
    remark->setAcceptRichText(false);
    remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KeepTypedTextWithin(*remark, *remark->document(), 255);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    // Three caption and field pairs share the width at 11 to 22, with a narrow margin of 1 at the
    // right: 3 × 33 + 1 = 100, so each stretch reads as a percentage.
    for (const auto& [column, stretch] :
         std::initializer_list<std::pair<int, int>>{{0, 11}, {1, 22}, {2, 11}, {3, 22}, {4, 11},
                                                   {5, 22}, {6, 1}})
        grid->setColumnStretch(column, stretch);
    // Puts the caption in the given column and the field in the next one. The span counts grid
    // columns, captions included: the reason at column 0 with span 3 covers columns 1 to 3 and
    // ends just before the handler's caption in column 4. The label is returned so that the caller
    // can grey it.
    const auto addPair = [grid](const char* labelName, const QString& caption, QWidget* field,
                                int row, int column, int span = 1, bool strong = false) {
        auto* label = new QLabel(caption);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        if (auto* text = qobject_cast<QLineEdit*>(field))
            ShowsItsStartWhenLeft(*text);
        if (strong) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
        field->setMinimumHeight(30);
        return label;
    };
    billDateLabel = addPair("Label1", QStringLiteral("开单日期："), billDate, 0, 0);
    billCodeLabel = addPair("Label2", QStringLiteral("单据编号："), billCode, 0, 2);
    greyWhenOff(addPair("Label3", QStringLiteral("开单人："), issuer, 0, 4), false);
    addPair("Label4", QStringLiteral("待销账："), openAmount, 1, 0);
    addPair("Label5", QStringLiteral("销账金额："), amount, 1, 2, 1, true);
    addPair("Label6", QStringLiteral("销账日期："), writeOffDate, 1, 4);
    addPair("Label7", QStringLiteral("销账原因："), reason, 2, 0, 3);
    addPair("Label8", QStringLiteral("经办人："), handler, 2, 4);
    addPair("Label9", QStringLiteral("备注："), remark, 3, 0, 5);
    // Spare height goes to the remark's row, and the single-line rows above stay compact.
    grid->setRowStretch(3, 1);

    busyIndicator = new WaitActivityIndicator(nullptr);
    busyIndicator->setObjectName(QStringLiteral("AID_Cmmon"));
    busyIndicator->setRingColor(WaitBoxColor);
    busyIndicator->setFixedSize(busyIndicator->sizeHint());
    // Its place at the foot is kept while it is hidden, so that it turns there from the start.
    QSizePolicy keepPlace = busyIndicator->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    busyIndicator->setSizePolicy(keepPlace);
    busyIndicator->hide();
    saveButton = new QPushButton(QStringLiteral("保存(&S)"));
    saveButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    exitButton->setObjectName(QStringLiteral("BitBtn3"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(busyIndicator);
    buttons->addStretch();
    for (QPushButton* button : {saveButton, exitButton}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field
        // could then press one. Here Enter is meant to move along the chain.
        button->setAutoDefault(false);
        button->setFixedSize(90, 36);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // The two pick lists lie hidden until a box drops one down.
    const auto pickPanel = [this](const char* name, int width, PickListFrame* frame) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QLatin1String(name));
        panel->resize(width, 320);
        frame->PlaceOnPanel(panel);
        panel->hide();
        return panel;
    };
    oneQuery = new TFrm_AA_OneQuery(this);
    oneQueryPanel = pickPanel("PL_OneQuery", 400, oneQuery);
    twoQuery = new TFrm_AA_TwoQuery(this);
    twoQueryPanel = pickPanel("PL_TwoQuery", 600, twoQuery);
    wirePickList(reason, oneQueryPanel, false);
    wirePickList(handler, twoQueryPanel, true);

    // The remark is left out, because Enter in a text edit starts a new line.
    ChainEnterKey({billDate, billCode, issuer, openAmount, amount, writeOffDate, reason, handler});
    ChainEnterKeyToFirstUsable(handler, {saveButton, exitButton});
    connect(saveButton, &QPushButton::clicked, this, &TFrm_SS_SaleInfo4::BitBtn1Click);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    SetUpDialog(*this, {.caption = QStringLiteral("销账单"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(784, 415)});
}

void TFrm_SS_SaleInfo4::wirePickList(PopupEdit* box, QWidget* panel, bool staff) {
    box->setPopupControl(panel);
    // The setup is put together each time the list is about to open, so the list is pointed at its
    // table and target box just before use. Handlers are limited to staff rows with jbr_flag=1;
    // the reason list sets neither a filter nor a field list.
    connect(box, &PopupEdit::initPopup, this, [this, box, panel, staff] {
        PickSetup setup{.popupPanel = panel, .targetEdit = box};
        if (staff) {
            setup.tableName = QStringLiteral("aa_staff");
            setup.keyFieldName = QStringLiteral("staffid");
            setup.fieldList = QStringLiteral("staffid,tablecode,name,namecode,department_name");
            setup.baseFilter = QStringLiteral("jbr_flag=1");
            twoQuery->SetupTwoPickList(setup);
        } else {
            setup.tableName = QStringLiteral("aa_badcause");
            setup.keyFieldName = QStringLiteral("badcauseid");
            oneQuery->SetupOnePickList(setup);
        }
    });
}

void TFrm_SS_SaleInfo4::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    // A dialog can receive several show events, for instance after being hidden and shown again.
    // The flag is set as it is tested, so a later show neither fetches another number nor
    // overwrites what the user has entered.
    if (!std::exchange(started_, true))
        InitWriteOffWindow();
}

void TFrm_SS_SaleInfo4::InitWriteOffWindow() {
    const bool dateOpen = Session().editbilldate;
    const bool numberOpen = Session().editbillcode;
    const QColor text = palette().color(QPalette::WindowText);
    // A closed date is disabled outright, while a closed number is only made read-only and can
    // still be selected and copied.
    billDate->setEnabled(dateOpen);
    greyWhenOff(billDateLabel, dateOpen, text);
    billCode->setReadOnly(!numberOpen);
    greyWhenOff(billCode, numberOpen, text);
    greyWhenOff(billCodeLabel, numberOpen, text);
    BadActId = 0;
    // The session is copied into the snapshot before the work starts, so the background step reads
    // the copy and not the live session. The fetched number is then passed to
    // ShowNewWriteOffDefaults, which fills the boxes.
    RunOnWorker(
        this,
        [this](bool on) {
            busyIndicator->setVisible(on);
            busyIndicator->setAnimate(on);
        },
        QStringLiteral("A_10000"),
        [snapshot = SessionSnapshot()] {
            return NewBillCode(WriteOffNumberingRule, snapshot.twoyear, snapshot.OperatorDept);
        },
        [this](const QString& number) { ShowNewWriteOffDefaults(number); });
}

void TFrm_SS_SaleInfo4::ShowNewWriteOffDefaults(const QString& number) {
    // Read once, so that the bill date and the write-off date agree even around midnight.
    const QDate today = Clock::now().date();
    billDate->setDate(today);
    billCode->setText(number);
    issuer->setText(Session().OperatorName);
    openAmount->setValue(OpenAmt);
    // The whole open amount is offered: with 1200.50 open, both boxes show 1200.50, and a partial
    // write-off is made by changing this one.
    amount->setValue(OpenAmt);
    writeOffDate->setDate(today);
    reason->setText(Session().DefaultBadCause);
    handler->setText(Session().DefaultHandler);
    remark->clear();
    // The caret after the amount offered, as the write-off opens.
    FocusForTyping(amount, TypedNumber::Follows);
    // Sent last, so a listener finds every box filled.
    Q_EMIT defaultsShown();
}

void TFrm_SS_SaleInfo4::BitBtn1Click() {
    // A click while the dialog is busy does nothing, which keeps a second click from starting a
    // second save.
    if (busy())
        return;
    // The values go in by position and must follow the order of WriteOffEntry's fields; swapping
    // two texts, such as reason and handler, would still compile. OpenAmt comes from the request,
    // not from the box that displays it.
    WriteOffEntry entry{BillType,
                        SaleId,
                        OpenAmt,
                        billDate->date(),
                        billCode->text(),
                        amount->value(),
                        writeOffDate->date(),
                        reason->text(),
                        handler->text(),
                        remark->toPlainText()};
    // An empty text means the entry passed.
    if (const WriteOffRefusal refusal = CheckWriteOffFields(entry, Session().point_amt);
        !refusal.text.isEmpty()) {
        // The focus target is the reason box for a refused reason and the amount box for anything
        // else. The cast gives both branches of the choice the common type QWidget*.
        ShowRefusalAt(this, refusal.text,
                      refusal.field == WriteOffField::Reason ? static_cast<QWidget*>(reason)
                                                             : amount);
        return;
    }
    // Asked only once the fields are in order, and before anything is saved.
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    // The building step holds its own copies of the entry and session and touches no widget; only
    // the result step works on the dialog.
    RunBehindWaitBox(
        this, WaitSaveText, SaveFailureCode,
        [entry, snapshot = SessionSnapshot()] { return BuildWriteOffSavePackage(entry, snapshot); },
        [this](const SaveResult& result) {
            // Set before the outcome is tested, so a failed save also replaces the earlier value.
            BadActId = result.m_pkid;
            if (!result.saved()) {
                // The dialog stays open with its input intact, so the user can correct it and save
                // again.
                ShowMessage(this, result.msg);
                return;
            }
            // Set before accept(), which announces the end of the dialog at once, so whoever
            // reacts to that already sees the flag.
            ResultFlag = 1;
            accept();
        });
}

} // namespace arap
