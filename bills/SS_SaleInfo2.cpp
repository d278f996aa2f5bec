/*
 * Builds the header of a receipt or payment on top of OffsetBillFrame and moves values between its
 * boxes and the bill. The constructor makes the boxes first and then attaches the pick lists to
 * them. After that the fill methods write the boxes for a new or stored bill, and headerSnapshot
 * and billText read them back. The overrides that fill or collect the header let the base do the
 * shared part first, then handle the settlement method, settlement account, counter-party bank and
 * its number.
 */
#include "bills/SS_SaleInfo2.h"

#include "app/ui/BoxHint.h"
#include "app/ui/EllipsisButton.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/NumberEdit.h"
#include "data/SessionState.h"
#include "masterdata/AA_CompanySel1.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/popup/PopupEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

namespace arap {

// The bill type selects both the profile and the pick kind: a receipt (0) gets profile 2 and pick
// kind 0, a payment (1) gets profile 3 and pick kind 1.
TFrm_SS_SaleInfo2::TFrm_SS_SaleInfo2(int billType, int editMode, QWidget* parent)
    : OffsetBillFrame(BillKindProfileOf(2 + billType), {.pickKind = billType}, editMode, parent) {
    setObjectName(QStringLiteral("Frm_SS_SaleInfo2"));
    // The receipt's title is written in the Kai hand, 35 pixels high and underlined; where no
    // Kai face is installed the program's face draws it.
    QFont titleFont = billTitle->font();
    titleFont.setFamilies({QStringLiteral("KaiTi"), QStringLiteral("楷体"),
                           QStringLiteral("AR PL UKai CN"), titleFont.family()});
    titleFont.setPixelSize(35);
    titleFont.setUnderline(true);
    billTitle->setFont(titleFont);
    // The wiring calls further down hand on method, account, bankName and bankNo, which are null
    // until this call has made them.
    buildHeader();
    // The partner the money comes from or goes to reads in red.
    QPalette partnerLook = partner->palette();
    // The disabled group is left out, so a disabled partner box keeps its usual dimmed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        partnerLook.setColor(group, QPalette::Text, Qt::red);
    partner->setPalette(partnerLook);
    wirePickBoxes({{method, "aa_chargetype", "chargetypeid"},
                   {account, "aa_chargeaccount", "chargeaccountid"}});
    // With the two bank boxes passed in, picking a partner can fill them.
    wireSharedPickers(bankName, bankNo);
}

void TFrm_SS_SaleInfo2::buildHeader() {
    method = named<PopupEdit>("Box_JSFS");
    account = named<PopupEdit>("Box_JSZH");
    bankName = named<QLineEdit>("Box_Bankname");
    bankName->setPlaceholderText(QStringLiteral("*点击按钮可选择对方账户"));
    // A placeholder shows only while the box is empty; the tool tip keeps the hint within reach
    // once a bank is entered.
    bankName->setToolTip(bankName->placeholderText());
    QAction* chooseAccount = AddEllipsisButton(*bankName);
    chooseAccount->setObjectName(QStringLiteral("Box_BanknameButton"));
    connect(chooseAccount, &QAction::triggered, this,
            &TFrm_SS_SaleInfo2::Box_BanknamePropertiesButtonClick);
    KeepsItsHintWhole(*bankName);
    bankNo = named<QLineEdit>("Edit3");

    placeSharedHeader({5, 0, 1});
    // The method and account captions come from the profile, so one class can word both kinds of
    // bill. The account caption is read back in headerSnapshot through its name, "Label4".
    addHeaderPairs({{"Label3", profile().methodCaption, method, 2, 3},
                    {"Label4", profile().accountCaption, account, 3, 0},
                    {"Label11", QStringLiteral("对方账户："), bankName, 4, 2},
                    {"Label12", QStringLiteral("对方账号："), bankNo, 4, 3}});
    // Enter walks the header; from the partner it jumps over the business item to the date.
    ChainEnterKey({billDate, billCode, issuer, partner, actDate, method, account, supervisor,
                   accountant, handler, salesman, department, bankName, bankNo, remark});
    finishHeader();
}

void TFrm_SS_SaleInfo2::Box_BanknamePropertiesButtonClick() {
    // The text decides whether there is a partner, while the chooser is given the id kept in the
    // box's tag.
    if (partner->text().isEmpty()) {
        ShowRefusalAt(this, captionOf("Label1") + QStringLiteral("不能为空，请重新选择！"),
                      partner);
        return;
    }
    // The chooser goes with the frame should the frame close while it runs.
    QPointer<TFrm_AA_CompanySel1> chooser = new TFrm_AA_CompanySel1(this);
    chooser->PartnerId = partner->tag();
    RunModal(*chooser);
    // If the frame closed during the modal run, the pointer is null and the test stops there,
    // before the bank boxes of the destroyed frame are touched. A cancelled choice leaves both
    // boxes as they were.
    if (chooser && chooser->Confirmed == 1) {
        bankName->setText(chooser->ChosenBankName);
        bankNo->setText(chooser->ChosenBankNo);
    }
    // Without this each click would leave another chooser alive until the frame closes; deleting a
    // null pointer does nothing.
    delete chooser;
}

void TFrm_SS_SaleInfo2::fillNewHeader(const QString& number) {
    OffsetBillFrame::fillNewHeader(number);
    const SessionState& s = Session();
    method->setText(s.DefaultChargeType);
    account->setText(s.DefaultChargeAccount);
    // The session defaults cover the method and account but no bank, so both bank boxes start
    // empty.
    bankName->clear();
    bankNo->clear();
}

void TFrm_SS_SaleInfo2::fillStoredHeader(const MemTable& row, bool copied) {
    // Whether the bill is a copy matters to the base alone; the four boxes below are filled alike
    // either way.
    OffsetBillFrame::fillStoredHeader(row, copied);
    fillTexts(row, {{method, "jsfs_name"},
                    {account, "jszh_name"},
                    {bankName, "bank_name"},
                    {bankNo, "bank_no"}});
}

ChargeHeader TFrm_SS_SaleInfo2::headerSnapshot() const {
    // The fields set here carry the names of the columns fillStoredHeader reads, so a box added to
    // one belongs in the other too.
    ChargeHeader h = sharedHeader();
    h.jsfs_name = method->text();
    h.jszh_name = account->text();
    h.bank_name = bankName->text();
    h.bank_no = bankNo->text();
    h.accountCaption = captionOf("Label4") + QStringLiteral("：");
    return h;
}

QString TFrm_SS_SaleInfo2::billText() const {
    // The values are taken from the boxes at the moment of the call, so the text also reflects
    // edits that are not saved yet.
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
