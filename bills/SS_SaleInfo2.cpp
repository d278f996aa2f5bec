#include "bills/SS_SaleInfo2.h"

#include "app/SessionState.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/MessageBoxes.h"
#include "masterdata/AA_CompanySel1.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace arap {

namespace {

/// A header widget of type T carrying its established name.
template <class T> T* named(const char* name) {
    auto* w = new T;
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TFrm_SS_SaleInfo2::TFrm_SS_SaleInfo2(int billType, int editMode, QWidget* parent)
    : OffsetBillFrame(BillKindProfileOf(2 + billType), {.pickKind = billType}, editMode, parent) {
    setObjectName(QStringLiteral("Frm_SS_SaleInfo2"));
    buildHeader();
    wirePickers();
    // Once the lines are in place the operator starts with the amount.
    connect(this, &BillFrame::linesLoaded, amount, [this] { amount->setFocus(); });
}

void TFrm_SS_SaleInfo2::buildHeader() {
    billDate = named<QDateEdit>("DateTimePicker1");
    billCode = named<QLineEdit>("Edit1");
    billCode->setMaxLength(50);
    issuer = named<QLineEdit>("EditOP");
    issuer->setReadOnly(true);
    partner = named<PopupEdit>("Box_Company");
    partner->installEventFilter(this);
    amount = named<QDoubleSpinBox>("Edit4");
    amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    amount->setRange(-1e13, 1e13);
    const int point = Session().point_amt;
    amount->setDecimals(point < 0 || point > 4 ? 4 : point);
    amount->setGroupSeparatorShown(Session().comma_amt == 1);
    QFont amountFont = amount->font();
    amountFont.setBold(true);
    amountFont.setPointSize(amountFont.pointSize() + 3);
    amount->setFont(amountFont);
    allocateButton = new QPushButton(profile().allocateCaption);
    allocateButton->setObjectName(QStringLiteral("SpeedButton1"));
    businessItem = named<PopupEdit>("Box_YWXM");
    chargeDate = named<QDateEdit>("DateTimePicker2");
    for (QDateEdit* box : {billDate, chargeDate}) {
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
    }
    method = named<PopupEdit>("Box_JSFS");
    account = named<PopupEdit>("Box_JSZH");
    supervisor = named<PopupEdit>("Box_ZG");
    accountant = named<PopupEdit>("Box_KJ");
    handler = named<PopupEdit>("Box_JBR");
    salesman = named<PopupEdit>("Box_YWY");
    department = named<PopupEdit>("Box_Department");
    bankName = named<QLineEdit>("Box_Bankname");
    bankName->setPlaceholderText(QStringLiteral("*点击按钮可选择对方账户"));
    bankName->setToolTip(bankName->placeholderText());
    QAction* chooseAccount = bankName->addAction(
        style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    chooseAccount->setObjectName(QStringLiteral("Box_BanknameButton"));
    connect(chooseAccount, &QAction::triggered, this,
            &TFrm_SS_SaleInfo2::Box_BanknamePropertiesButtonClick);
    bankNo = named<QLineEdit>("Edit3");
    remark = named<QComboBox>("Edit2");
    remark->setEditable(true);

    addHeaderPairs({{"Label5", profile().amountCaption, amount, 0, 0},
                    {"Label23", QStringLiteral("开单日期："), billDate, 1, 1},
                    {"Label30", QStringLiteral("单据编号："), billCode, 1, 2},
                    {"Label31", QStringLiteral("开单人："), issuer, 1, 3},
                    {"Label1", QStringLiteral("往来单位："), partner, 2, 0},
                    {"Label8", QStringLiteral("业务项目："), businessItem, 2, 1},
                    {"Label2", profile().dueDateCaption, chargeDate, 2, 2},
                    {"Label3", profile().methodCaption, method, 2, 3},
                    {"Label4", profile().accountCaption, account, 3, 0},
                    {"Label6", QStringLiteral("主管："), supervisor, 3, 1},
                    {"Label7", QStringLiteral("会计："), accountant, 3, 2},
                    {"Label9", QStringLiteral("经办人："), handler, 3, 3},
                    {"Label19", QStringLiteral("业务员："), salesman, 4, 0},
                    {"Label18", QStringLiteral("业务部门："), department, 4, 1},
                    {"Label11", QStringLiteral("对方账户："), bankName, 4, 2},
                    {"Label12", QStringLiteral("对方账号："), bankNo, 4, 3},
                    {"Label13", QStringLiteral("备注："), remark, 5, 0, 4}});
    headerGrid->addWidget(allocateButton, 0, 2, 1, 2, Qt::AlignLeft);
    allocateButton->setParent(GridPanel1);
    for (int c = 1; c < 8; c += 2)
        headerGrid->setColumnStretch(c, 1);

    connect(allocateButton, &QPushButton::clicked, this, &TFrm_SS_SaleInfo2::SpeedButton1Click);
    // Enter walks the header; from the partner it jumps over the business item to the date.
    ChainEnterKey({billDate, billCode, issuer, partner, chargeDate, method, account, supervisor,
                   accountant, handler, salesman, department, bankName, bankNo, remark});
    ChainEnterKey({businessItem, chargeDate});
    ChainEnterKeyToFirstUsable(amount, {partner, chargeDate});
    ChainEnterKeyToFirstUsable(remark, {saveButton, exitButton});
}

void TFrm_SS_SaleInfo2::wirePickers() {
    wirePickBoxes({{supervisor, "aa_staff", "staffid", "zg_flag=1"},
                   {accountant, "aa_staff", "staffid", "kj_flag=1"},
                   {handler, "aa_staff", "staffid", "jbr_flag=1"},
                   {salesman, "aa_staff", "staffid", "ywy_flag=1"},
                   {method, "aa_chargetype", "chargetypeid"},
                   {account, "aa_chargeaccount", "chargeaccountid"},
                   {businessItem, "aa_chargeitem", "chargeitemid"},
                   {department, "aa_department", "departmentid"}});
    partner->setPopupControl(twoQueryPanel);
    connect(partner, &PopupEdit::initPopup, this, [this] {
        twoQuery->SetCallerControls(1, BillType, bankName, bankNo, salesman, department, nullptr,
                                    nullptr);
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

void TFrm_SS_SaleInfo2::Box_BanknamePropertiesButtonClick() {
    if (partner->text().isEmpty()) {
        ShowMessage(this, captionOf("Label1") + QStringLiteral("不能为空，请重新选择！"));
        return;
    }
    // The chooser goes with the frame should the frame close while it runs.
    QPointer<TFrm_AA_CompanySel1> chooser = new TFrm_AA_CompanySel1(this);
    chooser->PartnerId = partner->tag();
    chooser->exec();
    if (chooser && chooser->Confirmed == 1) {
        bankName->setText(chooser->ChosenBankName);
        bankNo->setText(chooser->ChosenBankNo);
    }
    delete chooser;
}

QLabel* TFrm_SS_SaleInfo2::label(const char* labelName) const {
    return GridPanel1->findChild<QLabel*>(QLatin1String(labelName));
}

QString TFrm_SS_SaleInfo2::captionOf(const char* labelName) const {
    const QString caption = label(labelName)->text();
    return caption.left(caption.size() - 1);
}

void TFrm_SS_SaleInfo2::setHeaderAmount(double value) {
    amount->setValue(value);
}

double TFrm_SS_SaleInfo2::headerAmount() const {
    return amount->value();
}

int TFrm_SS_SaleInfo2::partnerKey() const {
    return partner->tag();
}

void TFrm_SS_SaleInfo2::prepareHeader() {
    Allocating = false;
    // The kind's captions come back over the operator's own on every new bill.
    label("Label5")->setText(profile().amountCaption);
    label("Label2")->setText(profile().dueDateCaption);
    label("Label3")->setText(profile().methodCaption);
    label("Label4")->setText(profile().accountCaption);
    allocateButton->setText(profile().allocateCaption);
    applyNumberingSettings({billDate, label("Label23"), billCode, label("Label30"), remark});
}

void TFrm_SS_SaleInfo2::fillNewHeader(const QString& number) {
    const SessionState& s = Session();
    amount->setValue(0);
    billDate->setDate(Clock::today());
    issuer->setText(s.OperatorName);
    partner->setText(QString());
    partner->setTag(0);
    partner->setEnabled(true);
    businessItem->setText(s.DefaultChargeItem);
    chargeDate->setDate(Clock::today());
    method->setText(s.DefaultChargeType);
    account->setText(s.DefaultChargeAccount);
    supervisor->setText(s.DefaultReviewer);
    accountant->setText(s.DefaultAccountant);
    handler->setText(s.DefaultHandler);
    salesman->setText(s.SalesmanName);
    department->setText(s.OperatorDept);
    bankName->clear();
    bankNo->clear();
    remark->setEditText(QString());
    billCode->setText(number);
}

void TFrm_SS_SaleInfo2::fillStoredHeader(const MemTable& row, bool copied) {
    Q_UNUSED(copied); // receipts and payments are never copied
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
    const std::pair<QWidget*, const char*> texts[] = {
        {businessItem, "ywxm_name"}, {method, "jsfs_name"},           {account, "jszh_name"},
        {supervisor, "zg_name"},     {accountant, "kj_name"},         {handler, "jbr_name"},
        {salesman, "ywy_name"},      {department, "department_name"}, {bankName, "bank_name"},
        {bankNo, "bank_no"}};
    for (const auto& [box, column] : texts) {
        const QString value = row.text(0, QLatin1String(column));
        if (auto* popup = qobject_cast<PopupEdit*>(box))
            popup->setText(value);
        else
            static_cast<QLineEdit*>(box)->setText(value);
    }
    chargeDate->setDate(dateOf("actdate"));
    remark->setEditText(row.text(0, QStringLiteral("m_remark")));
}

ChargeHeader TFrm_SS_SaleInfo2::headerSnapshot() const {
    ChargeHeader h;
    h.billdate = billDate->date();
    h.billcode = billCode->text();
    h.company_name = partner->text();
    h.companyid = partner->tag();
    h.ywxm_name = businessItem->text();
    h.actdate = chargeDate->date();
    h.jsfs_name = method->text();
    h.jszh_name = account->text();
    h.zg_name = supervisor->text();
    h.kj_name = accountant->text();
    h.jbr_name = handler->text();
    h.ywy_name = salesman->text();
    h.department_name = department->text();
    h.bank_name = bankName->text();
    h.bank_no = bankNo->text();
    h.m_remark = remark->currentText();
    h.amount = amount->value();
    h.partnerCaption = captionOf("Label1") + QStringLiteral("：");
    h.accountCaption = captionOf("Label4") + QStringLiteral("：");
    h.amountCaption = captionOf("Label5") + QStringLiteral("：");
    return h;
}

std::optional<SaveWork> TFrm_SS_SaleInfo2::prepareSave(SaveRecordOptions options) {
    ChargeSaveInput input;
    input.profile = &profile();
    input.editMode = EditMode;
    input.billId = BillId;
    input.header = headerSnapshot();
    input.amounts = ValidateChargeBill(input.header, FDM_Detail1, Session().amtminus);
    if (!input.amounts.passed()) {
        ShowMessage(this, input.amounts.refusal);
        return std::nullopt;
    }
    if (!AskQuestion(this, ChargeConfirmationText(input.header, input.amounts, BillType)))
        return std::nullopt;
    copySaveState(input.stored, input.lines, input.attachments);
    input.operatorName = options.OperatorName;
    input.amountUnit = options.AmountUnitText;
    return SaveWork([input = std::move(input), options] { return SaveChargeBill(input, options); });
}

QString TFrm_SS_SaleInfo2::billText() const {
    return BuildChargeText({.billType = BillType,
                            .partner = partner->text(),
                            .bankName = bankName->text(),
                            .bankNo = bankNo->text(),
                            .companyName = Session().CompanyName,
                            .settlementMethod = method->text(),
                            .settlementAccount = account->text(),
                            .amount = amount->value(),
                            .remark = remark->currentText()},
                           FDM_Detail1);
}

} // namespace arap
