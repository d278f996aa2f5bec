#pragma once
#include "bills/BillKindProfile.h"
#include "data/AutoOffset.h"
#include "data/SaveRequest.h"
#include "platform/memtable/MemTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The headless part of the bill frame: line calculation, header amount, the save check and its
// totals, the save request, the clipboard text, numbering and the reads of a bill. Everything
// takes what it needs as arguments (a snapshot of the header, the settings' decimals), so it
// runs on the GUI thread or on a worker alike.

namespace arap {

struct SettingValues;

/// The settings the line calculation rounds with.
struct LineDecimals {
    int point_qty = 2;
    int point_price = 4;
    int point_amt = 2;
    /// The AmountUnitText setting, written before the digit places.
    QString amountUnit;

    static LineDecimals FromSettings(const SettingValues& settings);
};

/// FDM_Detail1BeforePost: recomputes line `row` of `lines` (quantity and price rounded, loss
/// quantity, discounted price, discount, loss, abnormal, line and undiscounted amounts, the
/// fourteen digit places of the line amount). Each step stores its rounded value, passed
/// through its 15-digit text, before the next reads it; an empty input counts as 0.
void CalcSaleLine(MemTable& lines, int row, const LineDecimals& decimals);

/// The header amount: the exact sum of `amt` over the shown lines, rounded to `pointAmt` decimals
/// (0 without lines); an empty amount counts as 0.
double SumLineAmounts(const MemTable& lines, int pointAmt);

/// The tax choice of the header's two radio buttons.
enum class TaxChoice { None, Taxed, Untaxed };

/// What the header shows when a save starts.
struct BillHeader {
    QDate billdate;
    QString billcode;
    TaxChoice tax = TaxChoice::None;
    QString company_name;
    int companyid = 0;
    QString ywxm_name;
    QDate actdate;
    /// The due date; nothing when the box holds no date.
    std::optional<QDate> limitdate;
    QString zg_name;
    QString kj_name;
    QString jbr_name;
    QString ywy_name;
    QString department_name;
    QString m_remark;
    /// The amount box (Edit4).
    double amount = 0;
    /// The captions of the partner and amount labels, as the check names them.
    QString partnerCaption = QStringLiteral("往来单位：");
    QString amountCaption = QStringLiteral("应收金额：");
};

/// The ten totals of a bill that the check computes and the save writes.
struct BillTotals {
    double TotalQty = 0;
    double BillAmount = 0;
    double TotalLossQty = 0;
    double TotalLossAmount = 0;
    double TotalAbnormalQty = 0;
    double TotalAbnormalAmount = 0;
    double OpenAmount = 0;
    double WordsAmount = 0;
    double TotalDiscountAmount = 0;
    double TotalUndiscountedAmount = 0;
};

/// The header box a save refusal names; once the refusal is shown the box takes the focus, so
/// the operator mends it next (none: the refusal names no box of the header).
enum class RefusedBox { None, TaxChoice, Partner, Account, Amount };

/// The outcome of ValidateSaleBill: the first refusal text and the box or line it names, or the
/// totals.
struct BillCheck {
    QString refusal;
    RefusedBox box = RefusedBox::None;
    /// The line (table row) the refusal names, which then becomes the current one; -1: none.
    int line = -1;
    BillTotals totals;
    bool passed() const { return refusal.isEmpty(); }
};

/// A stored number of a bill or offset line; an empty value counts as 0.
double BillLineNumber(const MemTable& lines, int row, const QString& field);
/// The number a stored value of a line stands for, as BillLineNumber reads it.
double BillNumberValue(const QVariant& value);

/// One number of every line, in order, as BillLineNumber reads it; throws for an unknown field
/// when there are lines.
std::vector<double> LineNumbers(const MemTable& lines, const QString& field);
/// The exact sum (`db::ExactAmountSum`) of one number over every line, as `amount_sum` would
/// sum it stored; an empty value counts as 0.
double SumLineNumbers(const MemTable& lines, const QString& field);

/// A bill date as the bill tables store it ("yyyy-MM-dd").
QString BillDateText(const QDate& date);

/// A number as the bill tables store it in text columns: up to 15 significant digits in the
/// general format (an exponent for very large or small values), no grouping, no trailing zeros.
QString BillValueText(double value);

/// Appends the amount's digit-place columns (the printed amount in boxes) for `unit`.
void AddAmountDigitColumns(QVector<ColumnValue>& values, double amount, const QString& unit);

/// The refusal of lines whose totals (quantity, amount, loss, abnormal, discount and undiscounted
/// amounts, an offset line's amount, each summed exactly) pass what a number box and the stored
/// bill can hold (`IsShowableNumber`), as the import refuses such a bill
/// (`LineTotalsOutOfRangeText`); empty when every total is showable. Fields the lines lack count
/// as 0.
QString LineTotalsRefusal(const MemTable& lines);

/// The save check of a receivable or payable bill, in its order: the tax choice ("请选择是否
/// 含税！"), the partner ("往来单位不能为空，请重新选择！"), lines without a product ("产品明细：
/// 第(n)行为空，请删除！"), line totals that cannot be held (`LineTotalsRefusal`), then the
/// totals, then a negative amount unless `amtminus` allows it ("应收金额不能为负数！"). Empty
/// line values count as 0.
BillCheck ValidateSaleBill(const BillHeader& header, const MemTable& lines, bool amtminus);

/// The right code of a save (new bill or edited bill) and its refusal text.
QString SaveRightCode(const BillKindProfile& profile, int editMode);
QString SaveRightRefusal(const BillKindProfile& profile, int editMode);

/// The question of an offset offer for the open sum `sum`.
QString OffsetOfferText(const BillKindProfile& profile, PrepaymentKind kind, double sum);

/// What a bill frame offers to offset before it saves (`SumOpenPrepayments` of a bill of side
/// `billType` and partner `companyId`), read on a connection of its own. None when it cannot be
/// read: the failure is logged "A_10000" with its statement, and the save does not go on.
std::optional<double> ReadOfferedPrepayments(PrepaymentKind kind, int billType, int companyId);

/// "保存失败！": what a bill frame says of a save that did not go on.
QString BillSaveFailedText();

/// Everything the save request of a receivable or payable bill is built from.
struct SaleSaveInput {
    const BillKindProfile* profile = nullptr;
    /// 0 a new bill, 1 an edited stored bill.
    int editMode = 0;
    int billId = 0;
    BillHeader header;
    BillTotals totals;
    /// The stored row (FDM_Master1) an edited bill is compared with.
    MemTable stored;
    /// The lines with their change log.
    MemTable lines;
    /// The new bill's attachments as the attachment rows of a request (picfilecnt and
    /// picfiledata, packed on the GUI thread); ignored for an edited bill.
    SaveRequest attachments{SaveBillKind::Sale, SaveUpdateFlag::Insert};
    QString operatorName;
    QString amountUnit;
};

/// The save request of a receivable or payable bill. A new bill inserts its header columns
/// (optional texts only when not empty, the due date only when held) with the totals, the
/// capitals and the digit places; an edited bill sets only the columns that differ from its
/// stored row, `limitdate` null while it holds no due date, and after a changed amount or tax
/// choice the amount with the open amount, the amount to invoice and the amount not yet
/// invoiced together (each from the stored settled and invoiced sums), the capitals and the
/// digit places. The lines' change log forms detail block 0; an edited bill carries the
/// version its stored row was read with. Throws when the stored row lacks a compared column.
SaveRequest BuildSaleSavePackage(const SaleSaveInput& input);

/// Collects the columns of an edited bill whose values differ from its stored row (row 0 of
/// `stored`) into `values`. A stored NULL compares as the empty text or 0.
struct ChangedColumns {
    const MemTable& stored;
    QVector<ColumnValue>& values;
    /// Adds `column` when `current` differs from the stored text, exactly.
    void text(const char* column, const QString& current) const;
    /// Adds `column` when `current` differs from the stored number; returns whether it did.
    bool number(const char* column, double current) const;
};

/// The save request of a bill of `profile` whose master row is handled as `updateflag`:
/// the master columns `columns`, the typed code, the lines' change log as detail block 0, for
/// a stored bill the version its row `stored` was read with and, for a new bill, the
/// attachments of `attachments`.
SaveRequest BillSaveRequest(const BillKindProfile& profile, SaveUpdateFlag updateflag, int billId,
                            const QVector<ColumnValue>& columns, const QString& billcode,
                            const MemTable& lines, const MemTable& stored,
                            const SaveRequest& attachments);

/// Builds the request and saves it: the engine's answer, or "保存失败！" after a failure of the
/// builder, which is logged under "B_10013". Runs on a worker.
SaveResult SaveSaleBill(const SaleSaveInput& input, const SaveRecordOptions& options);

/// What the clipboard text of a bill is made of.
struct BillTextInput {
    int billType = 0;
    QString partner;
    QString companyName;
    QString businessItem;
    double amount = 0;
    QString remark;
};

/// The bill as a text for the clipboard, written from the partner's side, one line per shown
/// product line; CR LF line ends, no line end after the closing rule.
QString BuildBillText(const BillTextInput& input, const MemTable& lines);

/// The next bill number of numbering rule `ruleId` on a connection of its own; reserves
/// nothing. Empty, with an error-log line, when it cannot be made.
QString NewBillCode(int ruleId, bool twoYear, const QString& operatorDept);

/// The codes a product line may receive (BillKindProfile::readLineCodes): the stored product
/// codes, 规格型号 and bar codes, by line field, the few widest of each as drawn by SQLite's
/// estimate (DrawnWidthEstimate, WidestCodeCandidates), which the grid then measures in its font.
/// Reads them from the estimate's indexes by one ordered statement each, a few rows whatever the
/// count of products; empty, with an error-log line, when they cannot be read. The arguments are
/// those of every kind's read.
QHash<QString, QStringList> ReadProductCodesToReceive(int billType, bool twoYear,
                                                      const QString& operatorDept);

/// The stored bill `billId` (the SaleView select list); no row when it is gone or the read
/// failed.
MemTable ReadStoredBill(int billId);
/// The lines of bill `billId` in key order (every column of the detail table; none for 0).
MemTable ReadBillLines(const BillKindProfile& profile, int billId);

/// A print style of the bill kind.
struct PrintStyleItem {
    int printcfgid = 0;
    QString stylename;
};
/// The print styles of a kind, default first.
QVector<PrintStyleItem> ReadPrintStyles(int flag);
/// The names of the remark list `typeflag` in use, default first.
QStringList ReadRemarkNames(int typeflag);

/// Whether a stored bill is locked: gone or unread (no row), opened for viewing only, settled,
/// invoiced or written off in part, or void.
bool StoredBillLocked(const MemTable& stored, int viewOnly);

/// Writes row `listRow` of a product list into line `row`: product columns, quantity 1, no
/// loss, the discount factor `disc` and the price of the side (`pprice` on the payable side,
/// else `sprice`).
void CopyProductToLine(MemTable& lines, int row, const MemTable& list, int listRow, int billSide,
                       double disc);

/// Appends the lines of a copied bill: every field but the two keys, dates as their text,
/// empty numbers as 0, each line calculated.
void CopyBillLines(MemTable& lines, const MemTable& source, const LineDecimals& decimals);

} // namespace arap
