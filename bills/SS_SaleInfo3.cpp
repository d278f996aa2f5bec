/*
 * Builds the header of an issued or received invoice on top of OffsetBillFrame, adding the
 * invoice's kind and number to the shared boxes. Construction makes the boxes before wiring the
 * kind's pick list; the fill methods then write them, and headerSnapshot and billText read them
 * back.
 */
#include "bills/SS_SaleInfo3.h"

#include "app/ui/EnterKeyChain.h"
#include "app/ui/NumberEdit.h"
#include "data/SessionState.h"
#include "platform/popup/PopupEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace arap {

// An issued invoice (0) gets profile 4 and pick kind 2, a received one (1) profile 5 and pick kind
// 3. These follow on from the receipt and payment, which use profiles 2 and 3 and pick kinds 0 and
// 1.
TFrm_SS_SaleInfo3::TFrm_SS_SaleInfo3(int billType, int editMode, QWidget* parent)
    : OffsetBillFrame(BillKindProfileOf(4 + billType),
                      {.boundColumn = QStringLiteral("by_p_w_amt"),
                       .pickKind = 2 + billType,
                       .partnerCallerMode = 2},
                      editMode, parent) {
    setObjectName(QStringLiteral("Frm_SS_SaleInfo3"));
    // Comes before the wiring, since invoiceKind is null until the box is made.
    buildHeader();
    wirePickBoxes({{invoiceKind, "aa_invoicetype", "invoicetypeid"}});
    // An invoice has no bank boxes for the partner pick to fill.
    wireSharedPickers(nullptr, nullptr);
}

void TFrm_SS_SaleInfo3::buildHeader() {
    invoiceKind = named<PopupEdit>("Box_FPLB");
    invoiceNo = named<QLineEdit>("Edit3");
    // 备注 takes the third pair of the last row alone; the fourth stays empty.
    placeSharedHeader({4, 2, 1});
    addHeaderPairs({{"Label3", QStringLiteral("发票类别："), invoiceKind, 2, 3},
                    {"Label4", QStringLiteral("发票号码："), invoiceNo, 3, 0}});
    // Enter walks the header; from the partner it jumps over the business item to the date.
    ChainEnterKey({billDate, billCode, issuer, partner, actDate, invoiceKind, invoiceNo, supervisor,
                   accountant, handler, salesman, department, remark});
    finishHeader();
}

void TFrm_SS_SaleInfo3::fillNewHeader(const QString& number) {
    OffsetBillFrame::fillNewHeader(number);
    invoiceKind->setText(Session().DefaultInvoiceType);
    // The kind has a session default, but a number belongs to a single invoice, so it starts
    // empty.
    invoiceNo->clear();
}

void TFrm_SS_SaleInfo3::fillStoredHeader(const MemTable& row, bool copied) {
    OffsetBillFrame::fillStoredHeader(row, copied);
    fillTexts(row, {{invoiceKind, "fplb_name"}, {invoiceNo, "fplb_no"}});
}

ChargeHeader TFrm_SS_SaleInfo3::headerSnapshot() const {
    // Starts from the shared fields, then adds the two that fillStoredHeader reads back under the
    // same names.
    ChargeHeader h = sharedHeader();
    h.fplb_name = invoiceKind->text();
    h.fplb_no = invoiceNo->text();
    return h;
}

QString TFrm_SS_SaleInfo3::billText() const {
    // The shared date box actDate serves as the invoice date here.
    return BuildInvoiceText({.billType = BillType,
                             .partner = partner->text(),
                             .invoiceDate = actDate->date(),
                             .invoiceKind = invoiceKind->text(),
                             .invoiceNo = invoiceNo->text(),
                             .companyName = Session().CompanyName,
                             .amount = amount->value(),
                             .remark = remark->currentText()},
                            FDM_Detail1);
}

} // namespace arap
