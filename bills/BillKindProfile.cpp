/*
 * Builds the fixed settings of the six bill kinds as plain data plus function pointers. Three
 * builders each cover a pair of kinds that share their tables, taking the side (0 or 1) and
 * choosing texts, rights and remark lists by it. BillKindProfileOf calls them once per side, keeps
 * the results for the life of the program and picks one by kind number. A field a builder does not
 * set keeps its default from the struct, and that default is then the kind's setting.
 */
#include "bills/BillKindProfile.h"

#include "bills/BillFrameModel.h"
#include "bills/OffsetBillModel.h"

#include <stdexcept>

namespace arap {

namespace {

// The line reader asks BillKindProfileOf(0) only when it is run. Asking for it directly in this
// builder would re-enter the initialisation of that function's own statics, which is undefined
// behaviour, so keep the call inside the lambda.
BillKindProfile SaleProfile(int billType) {
    const bool receivable = billType == 0;
    BillKindProfile p;
    p.billKind = billType;
    p.billType = billType;
    p.title = receivable ? QStringLiteral("应收单") : QStringLiteral("应付单");
    p.masterTable = QStringLiteral("ss_sale");
    p.masterKey = QStringLiteral("saleid");
    p.detailTable = QStringLiteral("ss_saledetail");
    p.detailKey = QStringLiteral("saledetailid");
    // Names the table family and not the side: both sides save as Sale, and billType tells them
    // apart.
    p.billflag = SaveBillKind::Sale;
    // Across all three builders the rule is the bill kind plus 4 and referBillType the kind plus
    // 2. A payable bill, kind 1, gets 5 and 3; a receipt, kind 2, gets 6 and 4. No two kinds share
    // a value, so a shift in one builder would collide with its neighbour.
    p.numberingRule = 4 + billType;
    p.referBillType = 2 + billType;
    p.printStyleFlag = billType;
    p.masterGridName = receivable ? QStringLiteral("应收查询主项") : QStringLiteral("应付查询主项");
    p.detailGridName =
        receivable ? QStringLiteral("应收查询明细1") : QStringLiteral("应付查询明细1");
    // Remark lists run in header and line pairs: 0 to 5 for the receivable side of the three
    // builders, and the same numbers plus 6 for the payable side.
    p.headerRemarkType = receivable ? 0 : 6;
    p.lineRemarkType = receivable ? 1 : 7;
    p.rightNew = receivable ? QStringLiteral("0101203") : QStringLiteral("0101803");
    p.rightEdit = receivable ? QStringLiteral("0101204") : QStringLiteral("0101804");
    p.rightPrint = receivable ? QStringLiteral("0101207") : QStringLiteral("0101807");
    p.rightModule = receivable ? QStringLiteral("应收开单") : QStringLiteral("应付开单");
    p.amountCaption = receivable ? QStringLiteral("应收金额：") : QStringLiteral("应付金额：");
    p.dueDateCaption = receivable ? QStringLiteral("收款期限：") : QStringLiteral("付款期限：");
    p.clipboardCommand = receivable ? QStringLiteral("导出应收单信息到粘贴板")
                                    : QStringLiteral("导出应付单信息到粘贴板");
    p.partnerFilter = receivable ? QStringLiteral("khflag=1") : QStringLiteral("csflag=1");
    p.prepaymentOffer = receivable ? QStringLiteral("该单位存在预收款：%1，是否自动抵扣本次应收款")
                                   : QStringLiteral("该单位存在预付款：%1，是否自动抵扣本次应付款");
    p.invoiceOffer = receivable
                         ? QStringLiteral("该单位存在预开发票：%1，是否自动抵扣本次应收款的发票")
                         : QStringLiteral("该单位存在预收发票：%1，是否自动抵扣本次应付款的发票");
    p.linesCaption = QStringLiteral("以下为产品明细（非必选）↓");
    p.typedLineFields = {QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("amt")};
    p.copiesBills = true;
    // The readers are plain function pointers, so they can capture nothing; a lambda given here
    // must take all it needs from its arguments.
    p.readStoredBill = &ReadStoredBill;
    // Both sides keep their lines in the same table.
    p.readBillLines = [](int billId) { return ReadBillLines(BillKindProfileOf(0), billId); };
    p.storedBillLocked = &StoredBillLocked;
    p.readLineCodes = &ReadProductCodesToReceive;
    return p;
}

// Serves receipts (side 0, kind 2) and payments (side 1, kind 3). The lines are offset lines
// citing other bills, so the typed field is the amount set against a bill, not quantity and price.
BillKindProfile ChargeProfile(int billType) {
    const bool receipt = billType == 0;
    BillKindProfile p;
    p.billKind = 2 + billType;
    p.billType = billType;
    p.title = receipt ? QStringLiteral("收款单") : QStringLiteral("付款单");
    p.masterTable = QStringLiteral("ss_charge");
    p.masterKey = QStringLiteral("chargeid");
    p.detailTable = QStringLiteral("ss_chargedetail");
    p.detailKey = QStringLiteral("chargedetailid");
    p.billflag = SaveBillKind::Charge;
    p.numberingRule = 6 + billType;
    p.referBillType = 4 + billType;
    // Equals the bill kind, 2 or 3, and so stays clear of the 0 and 1 that SaleProfile uses.
    p.printStyleFlag = 2 + billType;
    p.masterGridName = receipt ? QStringLiteral("收款查询主项") : QStringLiteral("付款查询主项");
    p.detailGridName = receipt ? QStringLiteral("收款查询明细1") : QStringLiteral("付款查询明细1");
    p.headerRemarkType = receipt ? 2 : 8;
    p.lineRemarkType = receipt ? 3 : 9;
    p.rightNew = receipt ? QStringLiteral("0101403") : QStringLiteral("0102003");
    p.rightEdit = receipt ? QStringLiteral("0101404") : QStringLiteral("0102004");
    p.rightPrint = receipt ? QStringLiteral("0101407") : QStringLiteral("0102007");
    p.rightModule = receipt ? QStringLiteral("收款开单") : QStringLiteral("付款开单");
    p.amountCaption = receipt ? QStringLiteral("收款金额：") : QStringLiteral("付款金额：");
    p.dueDateCaption = receipt ? QStringLiteral("收款日期：") : QStringLiteral("付款日期：");
    p.clipboardCommand = receipt ? QStringLiteral("导出收款单信息到粘贴板")
                                 : QStringLiteral("导出付款单信息到粘贴板");
    p.partnerFilter = receipt ? QStringLiteral("khflag=1") : QStringLiteral("csflag=1");
    p.linesCaption = QStringLiteral("以下为冲抵明细（非必选）↓");
    p.linesConfiguredFromBar = false;
    p.typedLineFields = {QStringLiteral("d_amt")};
    p.wholeLineCodeFields = {QStringLiteral("by_billcode")};
    p.methodCaption = receipt ? QStringLiteral("收款方式：") : QStringLiteral("付款方式：");
    p.accountCaption = receipt ? QStringLiteral("收款账户：") : QStringLiteral("付款账户：");
    p.allocateCaption =
        receipt ? QStringLiteral("自动分配本次收款金额") : QStringLiteral("自动分配本次付款金额");
    p.remainderCaption = receipt ? QStringLiteral("预收金额：") : QStringLiteral("预付金额：");
    p.readStoredBill = &ReadStoredCharge;
    p.readBillLines = &ReadOffsetLines;
    p.storedBillLocked = &StoredChargeLocked;
    // One function serves both sides because the side is passed to it at the call; InvoiceProfile
    // uses it too.
    p.readLineCodes = &ReadBillNumbersToReceive;
    return p;
}

// Serves kinds 4 and 5, whose lines are offset lines as in ChargeProfile but are read by a reader
// of their own.
BillKindProfile InvoiceProfile(int billType) {
    const bool issued = billType == 0;
    BillKindProfile p;
    p.billKind = 4 + billType;
    p.billType = billType;
    p.title = issued ? QStringLiteral("开票单") : QStringLiteral("收票单");
    p.masterTable = QStringLiteral("ss_invoice");
    p.masterKey = QStringLiteral("invoiceid");
    p.detailTable = QStringLiteral("ss_invoicedetail");
    p.detailKey = QStringLiteral("invoicedetailid");
    p.billflag = SaveBillKind::Invoice;
    p.numberingRule = 8 + billType;
    p.referBillType = 6 + billType;
    p.masterGridName = issued ? QStringLiteral("开票查询主项") : QStringLiteral("收票查询主项");
    p.detailGridName = issued ? QStringLiteral("开票查询明细1") : QStringLiteral("收票查询明细1");
    p.headerRemarkType = issued ? 4 : 10;
    p.lineRemarkType = issued ? 5 : 11;
    // No print right is set, and printStyleFlag stays at 0, which is also the receivable bill's
    // flag. The empty right, not the flag, therefore tells that these kinds print nothing.
    p.rightNew = issued ? QStringLiteral("0101603") : QStringLiteral("0102203");
    p.rightEdit = issued ? QStringLiteral("0101604") : QStringLiteral("0102204");
    p.rightModule = issued ? QStringLiteral("开票登记") : QStringLiteral("收票登记");
    p.amountCaption = QStringLiteral("发票金额：");
    p.dueDateCaption = QStringLiteral("发票日期：");
    p.clipboardCommand = issued ? QStringLiteral("导出开票单信息到粘贴板")
                                : QStringLiteral("导出收票单信息到粘贴板");
    p.partnerFilter = issued ? QStringLiteral("khflag=1") : QStringLiteral("csflag=1");
    p.linesCaption = QStringLiteral("以下为冲抵明细（非必选）↓");
    p.typedLineFields = {QStringLiteral("d_amt")};
    p.wholeLineCodeFields = {QStringLiteral("by_billcode")};
    // The method and account captions stay empty here, since only ChargeProfile sets them.
    p.allocateCaption =
        issued ? QStringLiteral("自动分配本次开票金额") : QStringLiteral("自动分配本次收票金额");
    // Kind 5 has the same text here as a receipt, kind 2, so this caption cannot serve to tell
    // kinds apart.
    p.remainderCaption = issued ? QStringLiteral("预开金额：") : QStringLiteral("预收金额：");
    p.linesExportNamedAfterHost = false;
    p.readStoredBill = &ReadStoredInvoice;
    p.readBillLines = &ReadInvoiceLines;
    // The lock test is the one ChargeProfile uses, so a change to it for receipts and payments
    // also reaches invoices.
    p.storedBillLocked = &StoredChargeLocked;
    p.readLineCodes = &ReadBillNumbersToReceive;
    return p;
}

} // namespace

// The first call builds all six profiles, whichever kind is asked for, and C++ guards that
// initialisation against concurrent callers. The reference returned stays valid until the statics
// are destroyed at program exit, so callers may keep it.
const BillKindProfile& BillKindProfileOf(int billKind) {
    static const BillKindProfile receivable = SaleProfile(0);
    static const BillKindProfile payable = SaleProfile(1);
    static const BillKindProfile receipt = ChargeProfile(0);
    static const BillKindProfile payment = ChargeProfile(1);
    static const BillKindProfile issued = InvoiceProfile(0);
    static const BillKindProfile received = InvoiceProfile(1);
    // This numbering counts the two sides separately: 1 is the payable bill. It differs from the
    // table index in bills/BillOperation.cpp, where 1 is ss_charge for both sides, so a number
    // from one must not be passed to the other.
    switch (billKind) {
    case 0:
        return receivable;
    case 1:
        return payable;
    case 2:
        return receipt;
    case 3:
        return payment;
    case 4:
        return issued;
    case 5:
        return received;
    default:
        throw std::out_of_range("no bill frame for this bill kind");
    }
}

} // namespace arap
