#pragma once
#include "bills/BillFrameModel.h"
#include "bills/BillKindProfile.h"
#include "data/SaveRecord.h"
#include "data/SaveRequest.h"
#include "platform/memtable/MemTable.h"

#include <QDate>
#include <QString>
#include <optional>

// The headless part of the offset-bill frames (receipts, payments and, with their own bound
// column, invoices): the rule every offset line obeys, the bill amount that follows the lines,
// the automatic allocation, the save check with its confirmation, the save request and the
// rebuild of the lines from a partner's open bills. Everything works on the line table it is
// given, so it runs on the GUI thread or on a worker alike.

namespace arap {

/// What differs between the offset-bill kinds in the line computations.
struct OffsetLineSettings {
    /// The line column holding the cited bill's open amount ("by_j_w_amt").
    QString boundColumn = QStringLiteral("by_j_w_amt");
    /// The AmountUnitText setting, written before the digit places.
    QString amountUnit;
    /// The open-bill picker's kind of a receivable-side bill: 0 for receipts and payments (open
    /// settlement), 2 for invoices (open invoicing); the payable side adds 1.
    int pickKindBase = 0;
    /// The amount decimals (`point_amt`) amounts are compared at.
    int pointAmt = 2;
};

/// The most line `row` may offset: the cited bill's open amount as read, plus, for a line loaded
/// with a stored bill, the line's own stored `d_amt` (the open amount read excludes it).
double OffsetLineBound(const MemTable& lines, int row, const QString& boundColumn);

/// FDM_Detail1BeforePost: an amount above the bound, or below 0, becomes the bound, compared at
/// the amount decimals or at the more decimals the bound is stored at (`CompareStoredAmounts`:
/// a line never offsets more than its bill's open amount, whatever the window shows); an empty
/// amount becomes 0; then the fourteen digit places of the amount.
void ApplyOffsetLineRule(MemTable& lines, int row, const OffsetLineSettings& settings);

/// The total of `d_amt` over the shown lines (an empty amount counts as 0), as written with 15
/// significant digits.
double OffsetLinesTotal(const MemTable& lines);

/// The bill amount after a line was posted or deleted: the lines' total rounded by `pointAmt`,
/// when that total differs from `totalBefore` (the total before the change); otherwise nothing,
/// so a typed amount survives a change that leaves the total as it was. Where the rounded total
/// falls short of lines that hold more decimals than `pointAmt` (compared as
/// `CompareStoredAmounts` compares), the least amount at `pointAmt` decimals that covers them:
/// a line of 0.0049 under a setting of 2 gives 0.01, never 0.00 and a prepayment below 0; a
/// total of -2.5 under a setting of 0 gives -2.
std::optional<double> AmountFollowingLines(double totalBefore, const MemTable& lines, int pointAmt);

/// The automatic allocation of `amount` over the lines in their order: all lines are cleared,
/// then each takes its bound or the remainder; an amount of 0 gives every line its bound. Every
/// line passes the line rule. Remainders are taken exactly and cut toward zero to the decimals
/// their size holds (`db::BoundedAmountSum`), never a difference of doubles, and compared with
/// the bounds as the line rule compares them, so the lines never add up to more than `amount`,
/// nor a line to more than its bound, exactly, at any size. Returns the new bill amount when the
/// allocation sets one (amount 0 and lines with a bound): the least amount at `pointAmt`
/// decimals that covers the lines exactly, else nothing. That amount may pass what an amount box
/// holds (`IsShowableNumber`): the window then refuses the allocation.
std::optional<double> AllocateOffsets(MemTable& lines, double amount,
                                      const OffsetLineSettings& settings);

/// The header of an offset bill (receipt, payment or invoice) as the save check and the save
/// request read it; each kind fills the columns it has and leaves the others empty.
struct ChargeHeader {
    QDate billdate;
    QString billcode;
    QString company_name;
    int companyid = 0;
    QString ywxm_name;
    QDate actdate;
    QString jsfs_name;
    QString jszh_name;
    QString zg_name;
    QString kj_name;
    QString jbr_name;
    QString ywy_name;
    QString department_name;
    QString bank_name;
    QString bank_no;
    /// Invoice kind and number (invoices only).
    QString fplb_name;
    QString fplb_no;
    QString m_remark;
    /// The amount box (Edit4).
    double amount = 0;
    /// The captions of the partner, account and amount labels, as the check names them; a kind
    /// without a settlement account (invoices) leaves accountCaption empty and is not checked.
    QString partnerCaption = QStringLiteral("往来单位：");
    QString accountCaption = QStringLiteral("收款账户：");
    QString amountCaption = QStringLiteral("收款金额：");
};

/// The outcome of ValidateChargeBill: the first refusal text and the box it names, and the
/// three amounts once the check got past the account.
struct ChargeCheck {
    QString refusal;
    RefusedBox box = RefusedBox::None;
    double ChargeAmount = 0;
    double OffsetTotal = 0;
    double PrepayAmount = 0;
    /// The amount decimals the check compared at.
    int pointAmt = 2;
    bool passed() const { return refusal.isEmpty(); }
};

/// The save check of an offset bill, in its order: partner, settlement account (when the kind
/// has one), then the amounts, a negative amount unless `amtminus` allows it, an offset total above
/// the amount. Amounts are compared at `pointAmt` decimals, the offset total with the amount also
/// at the more decimals the lines hold (`CompareStoredAmounts`: lines of 0.0049 are above an
/// amount of 0.00 under a setting of 2); the total is the lines' exact sum and the remainder
/// their exact difference (`AmountRemainder`).
ChargeCheck ValidateChargeBill(const ChargeHeader& header, const MemTable& lines, bool amtminus,
                               int pointAmt);

/// The confirmation question of a checked bill; the remainder line (the kind's
/// `remainderCaption`, "预收金额：" on a receipt) only when something is left over.
QString ChargeConfirmationText(const ChargeHeader& header, const ChargeCheck& check,
                               const QString& remainderCaption);

/// Everything the save request of an offset bill is built from.
struct ChargeSaveInput {
    const BillKindProfile* profile = nullptr;
    /// 0 a new bill, 1 an edited stored bill.
    int editMode = 0;
    int billId = 0;
    ChargeHeader header;
    ChargeCheck amounts;
    /// The stored row (FDM_Master1) an edited bill is compared with.
    MemTable stored;
    /// The lines with their change log.
    MemTable lines;
    /// The new bill's attachments (PackAttachmentRows); ignored for an edited bill.
    SaveRequest attachments{SaveBillKind::Charge, SaveUpdateFlag::Insert};
    QString operatorName;
    QString amountUnit;
};

/// The save request of an offset bill (its profile names tables, keys and numbering rule), or
/// nothing when an edited bill changed neither
/// header nor lines (the "no" of the save). A new bill inserts its header columns (optional
/// texts only when not empty) with the amounts, capitals and digit places; an edited bill sets
/// the columns that differ from its stored row (the capitals and digit places with a changed
/// amount), and only its lines when no column differs. Lines whose amount is 0 at the amount
/// decimals the check compared at (`amounts.pointAmt`) and at the decimals the amount holds
/// (`CompareStoredAmounts`: a rest of 0.0049 under a setting of 2 is stored) are never stored (a
/// stored one is deleted). Throws when the stored row lacks a compared column.
std::optional<SaveRequest> BuildChargeSavePackage(const ChargeSaveInput& input);

/// Builds the request and saves it: the engine's answer; the empty text with the bill's own key
/// when an edited bill had nothing to save; "保存失败！" after a failure of the builder, which is
/// logged under "B_10013". Runs on a worker.
SaveResult SaveChargeBill(const ChargeSaveInput& input, const SaveRecordOptions& options);

/// The clipboard text of an offset bill: the partner, the kind's `fields` (label and value, in
/// order), one line per offset line (code, date, amount with two decimals, an empty amount as
/// 0.00), the bill amount under `amountLabel` and the remark; CR LF line ends, none after the
/// closing rule.
QString BuildOffsetBillText(const QString& partner,
                            const QVector<std::pair<QString, QString>>& fields,
                            const MemTable& lines, const QString& amountLabel, double amount,
                            const QString& remark);

/// What the clipboard text of a receipt or payment is made of besides its lines.
struct ChargeTextInput {
    int billType = 0;
    QString partner;
    QString bankName;
    QString bankNo;
    /// The own company's name.
    QString companyName;
    QString settlementMethod;
    QString settlementAccount;
    double amount = 0;
    QString remark;
};

/// The bill as a text for the clipboard: partner, counter-party account, the own company with
/// method and account, one line per offset line (code, date, amount with two decimals, an empty
/// amount as 0.00), the bill amount and the remark; CR LF line ends, none after the closing rule.
QString BuildChargeText(const ChargeTextInput& input, const MemTable& lines);

/// What the clipboard text of an invoice is made of besides its lines.
struct InvoiceTextInput {
    int billType = 0;
    QString partner;
    QDate invoiceDate;
    QString invoiceKind;
    QString invoiceNo;
    /// The own company's name.
    QString companyName;
    double amount = 0;
    QString remark;
};

/// The invoice as a text for the clipboard: partner, invoice date, kind and number, the own
/// company as 开票单位 or 收票单位, the offset lines, the invoice amount and the remark.
QString BuildInvoiceText(const InvoiceTextInput& input, const MemTable& lines);

/// Whether a stored offset bill is locked: gone or unread (no row), opened for viewing
/// only, or in any state but in force (void: 2).
bool StoredChargeLocked(const MemTable& stored, int viewOnly);

/// The codes an offset line may receive (BillKindProfile::readLineCodes): the widest numbers
/// the numbering of the bills of side `billType` makes (WidestBillCodes), as `by_billcode`, with
/// the numbering's `twoYear` setting and the operator's department. Empty, with an error-log line,
/// when it cannot be made.
QHash<QString, QStringList> ReadBillNumbersToReceive(int billType, bool twoYear,
                                                     const QString& operatorDept);

/// The stored receipt or payment `chargeId` (the ChargeView select list); no row when it is
/// gone or the read failed.
MemTable ReadStoredCharge(int chargeId);
/// The offset lines of receipt or payment `chargeId` with the cited bills' columns (the
/// ChargeDetailView select list), in key order; none for 0.
MemTable ReadOffsetLines(int chargeId);
/// The stored invoice `invoiceId` (the InvoiceView select list); no row when it is gone or the
/// read failed.
MemTable ReadStoredInvoice(int invoiceId);
/// The offset lines of invoice `invoiceId` with the cited bills' columns (the InvoiceDetailView
/// select list), in key order; none for 0.
MemTable ReadInvoiceLines(int invoiceId);

/// The lines after partner `companyId` was picked: every line is removed; unless the open bills
/// are chosen `byHand`, one line per open bill of side `billType` (in force with an open amount
/// above 0: `j_w_amt`, or for invoices a taxed bill's `p_w_amt`, by `settings.pickKindBase`) is
/// appended in `saleid` order with amount 0, each through the line rule. Returns whether the
/// partner has open bills (by hand, the frame then opens its open-bill picker). Throws when the
/// read fails.
bool RebuildOffsetLines(MemTable& lines, qint64 companyId, int billType, bool byHand,
                        const OffsetLineSettings& settings);

} // namespace arap
