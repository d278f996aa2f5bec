/*
 * Calculates the lines of a receivable or payable bill, checks the bill and turns it into the
 * request that stores it. CalcSaleLine keeps the derived amounts in the line table,
 * ValidateSaleBill adds them up into totals, and SaveSaleBill packs header, totals and line
 * changes. The builders copy the totals without checking them, so they have to come from a check
 * that passed. Calculation, sums and check read line numbers through BillNumberValue, so an empty
 * or textual value counts alike in all of them. The remaining functions read stored bills, lists
 * and codes, or fill lines from a product or another bill; no state is kept between calls.
 */
#include "bills/BillFrameModel.h"

#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/BillNumbering.h"
#include "data/ChangePacking.h"
#include "data/CodeColumns.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/PagedSelect.h"
#include "data/Rights.h"
#include "data/Rounding.h"
#include "data/SessionState.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <stdexcept>
#include <vector>

#include <cmath>

namespace arap {

namespace {

const QString SaveFailedText = QStringLiteral("保存失败！");

/// Rounds, passes the value through the decimal it is written as and stores it; returns what was
/// stored.
double storeRounded(MemTable& lines, int row, const QString& field, double value, int decimals) {
    // Rounding to the setting's decimals comes first, then the pass through text, so the caller
    // goes on calculating with exactly the number the table now holds.
    const double stored = AmountAsWritten(RoundToDecimals(value, decimals));
    lines.setValue(row, field, stored);
    return stored;
}

// The bill code is not among these columns: it travels in the request beside them, where an edited
// bill also lists it as a changed column.
QVector<ColumnValue> newBillColumns(const SaleSaveInput& in) {
    const BillHeader& h = in.header;
    const BillTotals& t = in.totals;
    const bool taxed = h.tax == TaxChoice::Taxed;
    QVector<ColumnValue> v;
    // An empty text leaves its column out of the insert altogether instead of writing an empty
    // string into it.
    const auto optional = [&v](const char* column, const QString& text) {
        if (!text.isEmpty())
            v.push_back({QString::fromLatin1(column), text});
    };
    v.push_back({QStringLiteral("billsource"), 0});
    v.push_back({QStringLiteral("billdate"), BillDateText(h.billdate)});
    v.push_back({QStringLiteral("op_name"), in.operatorName});
    v.push_back({QStringLiteral("billtype"), in.profile->billType});
    v.push_back({QStringLiteral("btax"), taxed ? 1 : 0});
    optional("company_name", h.company_name);
    v.push_back({QStringLiteral("companyid"), h.companyid});
    optional("ywxm_name", h.ywxm_name);
    v.push_back({QStringLiteral("actdate"), BillDateText(h.actdate)});
    if (h.limitdate)
        v.push_back({QStringLiteral("limitdate"), BillDateText(*h.limitdate)});
    optional("zg_name", h.zg_name);
    optional("kj_name", h.kj_name);
    optional("jbr_name", h.jbr_name);
    optional("ywy_name", h.ywy_name);
    optional("department_name", h.department_name);
    optional("m_remark", h.m_remark);
    v.push_back({QStringLiteral("t_qty"), t.TotalQty});
    v.push_back({QStringLiteral("t_amt"), t.BillAmount});
    v.push_back({QStringLiteral("cnamt"), AmountToCapitals(t.WordsAmount)});
    v.push_back({QStringLiteral("j_w_amt"), t.OpenAmount});
    // Nothing is invoiced yet on a new bill, so a taxed bill of 1000 starts with 1000 both to
    // invoice and not yet invoiced, and an untaxed one with 0 in both.
    v.push_back({QStringLiteral("p_t_amt"), taxed ? t.OpenAmount : 0.0});
    v.push_back({QStringLiteral("p_w_amt"), taxed ? t.OpenAmount : 0.0});
    v.push_back({QStringLiteral("l_t_qty"), t.TotalLossQty});
    v.push_back({QStringLiteral("l_t_amt"), t.TotalLossAmount});
    v.push_back({QStringLiteral("a_t_qty"), t.TotalAbnormalQty});
    v.push_back({QStringLiteral("a_t_amt"), t.TotalAbnormalAmount});
    v.push_back({QStringLiteral("z_t_amt"), t.TotalDiscountAmount});
    v.push_back({QStringLiteral("o_t_amt"), t.TotalUndiscountedAmount});
    // The open amount equals the bill amount here, because ValidateSaleBill sets them alike.
    AddAmountDigitColumns(v, t.OpenAmount, in.amountUnit);
    return v;
}

// Reads row 0 of the stored table throughout, so the stored bill must have been found before an
// edit is saved.
QVector<ColumnValue> editedBillColumns(const SaleSaveInput& in) {
    const BillHeader& h = in.header;
    const BillTotals& t = in.totals;
    const MemTable& s = in.stored;
    const bool taxed = h.tax == TaxChoice::Taxed;
    QVector<ColumnValue> v;
    // Holds references to the stored row and to the result, so its const methods still append to
    // `v`, in the order of the calls below.
    const ChangedColumns changed{s, v};
    changed.text("billdate", BillDateText(h.billdate));
    changed.text("billcode", h.billcode);
    // Compared as yes or no: a stored value other than 0 counts as taxed, and the column is
    // written only when the choice flips.
    if (taxed != (s.integer(0, QStringLiteral("btax")) != 0))
        v.push_back({QStringLiteral("btax"), taxed ? 1 : 0});
    changed.text("company_name", h.company_name);
    if (h.companyid != s.integer(0, QStringLiteral("companyid")))
        v.push_back({QStringLiteral("companyid"), h.companyid});
    changed.text("ywxm_name", h.ywxm_name);
    changed.text("actdate", BillDateText(h.actdate));
    // This is not compared with the stored row, so a bill without a due date writes null on every
    // edit, even where the column is null already.
    if (!h.limitdate)
        v.push_back({QStringLiteral("limitdate"), QVariant()});
    else
        changed.text("limitdate", BillDateText(*h.limitdate));
    changed.text("zg_name", h.zg_name);
    changed.text("kj_name", h.kj_name);
    changed.text("jbr_name", h.jbr_name);
    changed.text("ywy_name", h.ywy_name);
    changed.text("department_name", h.department_name);
    changed.text("m_remark", h.m_remark);
    changed.number("t_qty", t.TotalQty);
    // The amount and what follows from it are written together, from the settled and invoiced
    // sums of the stored row, or a taxed bill would keep an amount to invoice of another amount.
    const double amount = t.BillAmount;
    // With 300 already settled, changing the amount to 1000 leaves 700 open. The settled sum comes
    // from the stored row, never from the totals, whose open amount ignores settlements.
    const double open = AmountRemainder(amount, s.number(0, QStringLiteral("j_y_amt")));
    const double toInvoice = taxed ? amount : 0.0;
    const double notInvoiced =
        taxed ? AmountRemainder(toInvoice, s.number(0, QStringLiteral("p_y_amt"))) : 0.0;
    const bool amountChanged = amount != s.number(0, QStringLiteral("t_amt"));
    // A change of the tax choice alone also gets in here: an untaxed bill of 1000 that becomes
    // taxed keeps t_amt, but its amount to invoice goes from 0 to 1000, and all four columns are
    // written.
    if (amountChanged || open != s.number(0, QStringLiteral("j_w_amt")) ||
        toInvoice != s.number(0, QStringLiteral("p_t_amt")) ||
        notInvoiced != s.number(0, QStringLiteral("p_w_amt"))) {
        v.push_back({QStringLiteral("t_amt"), amount});
        v.push_back({QStringLiteral("j_w_amt"), open});
        v.push_back({QStringLiteral("p_t_amt"), toInvoice});
        v.push_back({QStringLiteral("p_w_amt"), notInvoiced});
    }
    // The capitals and digit places depend on the amount only, so a changed tax choice does not
    // rewrite them.
    if (amountChanged) {
        v.push_back({QStringLiteral("cnamt"), AmountToCapitals(t.WordsAmount)});
        AddAmountDigitColumns(v, t.WordsAmount, in.amountUnit);
    }
    changed.number("l_t_qty", t.TotalLossQty);
    changed.number("l_t_amt", t.TotalLossAmount);
    changed.number("a_t_qty", t.TotalAbnormalQty);
    changed.number("a_t_amt", t.TotalAbnormalAmount);
    changed.number("z_t_amt", t.TotalDiscountAmount);
    changed.number("o_t_amt", t.TotalUndiscountedAmount);
    return v;
}

} // namespace

double BillLineNumber(const MemTable& lines, int row, const QString& field) {
    return BillNumberValue(lines.value(row, field));
}

// Shared by the single reads and the column sums, so a line counts the same whichever way it is
// read.
double BillNumberValue(const QVariant& value) {
    // A number's text is its shortest round trip, which reads back as the number itself (a
    // negative zero is written "0"): only texts (and anything else) go through the text.
    switch (value.typeId()) {
    // A negative zero equals 0 and is returned as plain 0.0; an infinity or NaN fails the test and
    // takes the text route below.
    case QMetaType::Double:
        if (const double number = value.toDouble(); std::isfinite(number))
            return number == 0 ? 0.0 : number;
        return value.toString().toDouble();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return double(value.toLongLong());
    default:
        return value.toString().toDouble();
    }
}

// An invalid date gives an empty text, which is then what the column comparison and the insert
// receive.
QString BillDateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// 0.1 + 0.2 comes out as "0.3" and 1234567.5 unchanged, while 1e15 needs sixteen digits and turns
// into "1e+15".
QString BillValueText(double value) {
    return QString::number(AmountAsWritten(value), 'g', 15);
}

// The index picks both the column name and the digit place, so the order of AmountDigitColumns
// decides which digit lands in which column.
void AddAmountDigitColumns(QVector<ColumnValue>& values, double amount, const QString& unit) {
    for (int p = 0; p < AmountDigitColumns.size(); ++p)
        values.push_back({AmountDigitColumns[p], GetAmountDigit(amount, p, unit)});
}

// The comparison is case-sensitive and ignores no spaces. A null and an empty QString are equal,
// so an untouched empty box adds nothing.
void ChangedColumns::text(const char* column, const QString& current) const {
    const QString name = QString::fromLatin1(column);
    if (current != stored.text(0, name))
        values.push_back({name, current});
}

// Compares the doubles exactly, without a tolerance: a total that adds up to 0.30000000000000004
// differs from a stored 0.3 and is written.
bool ChangedColumns::number(const char* column, double current) const {
    const QString name = QString::fromLatin1(column);
    if (current == stored.number(0, name))
        return false;
    values.push_back({name, current});
    return true;
}

// The values are matched to the members by position. The first three are all integers, so
// reordering the members of LineDecimals would still compile but round with the wrong setting.
LineDecimals LineDecimals::FromSettings(const SettingValues& settings) {
    return {settings.point_qty, settings.point_price, settings.point_amt, settings.AmountUnitText};
}

// Works from qty, lossrate, price, disc and abqty; the other amounts are overwritten. With qty 10,
// lossrate 0.05, price 20, disc 0.9, abqty 1 and the default decimals: lossqty 0.5, newprice 18,
// discamt 20, lossamt 9, abamt 18, amt 171, oldamt 200. The order matters, as later formulas use
// the rounded results of earlier ones.
void CalcSaleLine(MemTable& lines, int row, const LineDecimals& d) {
    const double qty =
        storeRounded(lines, row, "qty", BillLineNumber(lines, row, "qty"), d.point_qty);
    const double lossqty = storeRounded(lines, row, "lossqty",
                                        BillLineNumber(lines, row, "lossrate") * qty, d.point_qty);
    const double price =
        storeRounded(lines, row, "price", BillLineNumber(lines, row, "price"), d.point_price);
    // A factor, not a percentage taken off: 0.9 leaves 90 % of the price. An empty value counts as
    // 0, which makes the line free and puts its whole value into discamt.
    const double disc = BillLineNumber(lines, row, "disc");
    const double newprice = storeRounded(lines, row, "newprice", disc * price, d.point_price);
    storeRounded(lines, row, "discamt", (1 - disc) * (price * qty), d.point_amt);
    const double lossamt = storeRounded(lines, row, "lossamt", newprice * lossqty, d.point_amt);
    storeRounded(lines, row, "abamt", newprice * BillLineNumber(lines, row, "abqty"), d.point_amt);
    // Subtracts the loss amount already rounded, so amt and lossamt shown side by side add up to
    // the discounted value of the quantity. The abnormal amount is not subtracted.
    storeRounded(lines, row, "amt", newprice * qty - lossamt, d.point_amt);
    storeRounded(lines, row, "oldamt", price * qty, d.point_amt);
    // The digit places are cut from the stored, rounded amount, so the boxes show the same figure
    // as the amt column.
    const double amt = BillLineNumber(lines, row, "amt");
    for (int p = 0; p < AmountDigitColumns.size(); ++p)
        lines.setValue(row, AmountDigitColumns[p], GetAmountDigit(amt, p, d.amountUnit));
}

// The row count is tested before the field is looked up, so a table without lines may lack the
// field.
std::vector<double> LineNumbers(const MemTable& lines, const QString& field) {
    std::vector<double> numbers;
    if (lines.rowCount() == 0)
        return numbers;
    // The field is found once: over tens of thousands of lines a look-up by name each would
    // cost more than the sum.
    const int f = lines.fieldIndex(field);
    // Once there are lines, a missing field is an error rather than a sum of 0; callers whose
    // tables may lack it have to ask hasField first.
    if (f < 0)
        throw std::out_of_range(("no field " + field).toStdString());
    numbers.reserve(std::size_t(lines.rowCount()));
    for (int r = 0; r < lines.rowCount(); ++r)
        numbers.push_back(BillNumberValue(lines.value(r, f)));
    return numbers;
}

double SumLineNumbers(const MemTable& lines, const QString& field) {
    const std::vector<double> numbers = LineNumbers(lines, field);
    return db::ExactAmountSum(numbers.data(), int(numbers.size()));
}

// Rounds once, after the summing, so the lines' fractions are not rounded away one by one.
double SumLineAmounts(const MemTable& lines, int pointAmt) {
    return AmountAsWritten(RoundToDecimals(SumLineNumbers(lines, QStringLiteral("amt")), pointAmt));
}

// One list serves both bill lines and offset lines, since fields a table lacks are passed over.
QString LineTotalsRefusal(const MemTable& lines) {
    for (const char* field :
         {"qty", "amt", "lossqty", "lossamt", "abqty", "abamt", "discamt", "oldamt", "d_amt"}) {
        const QString name = QLatin1String(field);
        // hasField has to come first, because SumLineNumbers throws for an unknown field.
        if (lines.hasField(name) && !IsShowableNumber(SumLineNumbers(lines, name)))
            return LineTotalsOutOfRangeText();
    }
    return {};
}

// Stops at the first refusal. After an early one the totals are still zero, and after a refused
// negative amount they are only partly filled, so a caller must look at passed() before using
// them.
BillCheck ValidateSaleBill(const BillHeader& header, const MemTable& lines, bool amtminus) {
    BillCheck check;
    if (header.tax == TaxChoice::None) {
        check.refusal = QStringLiteral("请选择是否含税！");
        check.box = RefusedBox::TaxChoice;
        return check;
    }
    if (header.company_name.isEmpty()) {
        // Cuts the colon off the end of the caption, so "往来单位：" becomes the start of the sentence;
        // the caption has to end in exactly one such character.
        check.refusal = header.partnerCaption.left(header.partnerCaption.size() - 1) +
                        QStringLiteral("不能为空，请重新选择！");
        check.box = RefusedBox::Partner;
        return check;
    }
    for (int r = 0; r < lines.rowCount(); ++r) {
        // Tests the text of the id, so null and empty are refused while a numeric 0 would pass as
        // "0".
        if (lines.value(r, QStringLiteral("goodsid")).toString().isEmpty()) {
            // The message counts lines from 1, while check.line keeps the row index from 0.
            check.refusal = QStringLiteral("产品明细：第(%1)行为空，请删除！").arg(r + 1);
            check.line = r;
            return check;
        }
    }
    // Runs before the totals are added up, so the loop below sees only lines whose sums can be
    // held.
    check.refusal = LineTotalsRefusal(lines);
    if (!check.refusal.isEmpty())
        return check;
    BillTotals& t = check.totals;
    // The bill amount comes from the header's box, not from the lines, so a bill can carry an
    // amount without having lines.
    t.BillAmount = AmountAsWritten(header.amount);
    for (int r = 0; r < lines.rowCount(); ++r) {
        t.TotalQty += BillLineNumber(lines, r, "qty");
        t.TotalLossQty += BillLineNumber(lines, r, "lossqty");
        t.TotalLossAmount += BillLineNumber(lines, r, "lossamt");
        t.TotalAbnormalQty += BillLineNumber(lines, r, "abqty");
        t.TotalAbnormalAmount += BillLineNumber(lines, r, "abamt");
        t.TotalDiscountAmount += BillLineNumber(lines, r, "discamt");
        t.TotalUndiscountedAmount += BillLineNumber(lines, r, "oldamt");
    }
    // Zero passes in either case; only an amount below 0 depends on `amtminus`.
    if (!amtminus && t.BillAmount < 0) {
        check.refusal = header.amountCaption.left(header.amountCaption.size() - 1) +
                        QStringLiteral("不能为负数！");
        check.box = RefusedBox::Amount;
        return check;
    }
    // Treats the bill as wholly unsettled. For an edited bill editedBillColumns works out the open
    // amount anew from the stored settled sum.
    t.OpenAmount = t.BillAmount;
    t.WordsAmount = t.BillAmount;
    // Without lines the loop leaves this total at 0, so the header amount stands in: a bare bill
    // of 500 stores 500 as undiscounted.
    if (lines.rowCount() == 0)
        t.TotalUndiscountedAmount = t.BillAmount;
    return check;
}

// Mode 0 asks for the right to add and other modes for the right to edit. SaveRightRefusal makes
// the same split, and both have to change together or the text would name another right than the
// one checked.
QString SaveRightCode(const BillKindProfile& profile, int editMode) {
    return editMode == 0 ? profile.rightNew : profile.rightEdit;
}

QString SaveRightRefusal(const BillKindProfile& profile, int editMode) {
    return RightRefusalText(profile.rightModule,
                            editMode == 0 ? RightOperation::Add : RightOperation::Edit);
}

// An empty optional means the read failed, while a sum of 0 is a valid answer, so callers must
// test the optional and not the number.
std::optional<double> ReadOfferedPrepayments(PrepaymentKind kind, int billType, int companyId) {
    try {
        // Opened inside the try, so a connection that cannot be had is logged and reported like a
        // failed statement.
        db::Connection connection(PoolDataDef);
        return SumOpenPrepayments(connection, kind, billType, companyId);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, OpenPrepaymentsSumSql(kind)));
        return std::nullopt;
    }
}

QString BillSaveFailedText() {
    return SaveFailedText;
}

// The profile's text needs a %1 for the sum. A kind other than Charge takes the invoice wording.
QString OffsetOfferText(const BillKindProfile& profile, PrepaymentKind kind, double sum) {
    const QString& offer =
        kind == PrepaymentKind::Charge ? profile.prepaymentOffer : profile.invoiceOffer;
    return offer.arg(BillValueText(sum)) + QStringLiteral("？\r\n\r\n");
}

SaveRequest BillSaveRequest(const BillKindProfile& profile, SaveUpdateFlag updateflag, int billId,
                            const QVector<ColumnValue>& columns, const QString& billcode,
                            const MemTable& lines, const MemTable& stored,
                            const SaveRequest& attachments) {
    SaveRequest request(profile.billflag, updateflag);
    request.m_tbname = profile.masterTable;
    request.m_pkname = profile.masterKey;
    request.m_pkid = billId;
    // A new bill has no stored row to take a version from, so `stored` may be empty for an insert.
    if (updateflag != SaveUpdateFlag::Insert)
        request.m_rowver = StoredRowVersion(stored);
    request.m_content = columns;
    request.m_billcodde = billcode;
    request.m_billid = profile.numberingRule;
    PackDetailChanges(request, &lines, profile.detailTable, profile.detailKey, 0);
    request.picfilecnt = 0;
    // For other flags the count stays 0 and the data unset, whatever `attachments` holds.
    if (updateflag == SaveUpdateFlag::Insert) {
        request.picfilecnt = attachments.picfilecnt.value_or(0);
        request.picfiledata = attachments.picfiledata;
    }
    return request;
}

// Only the chosen column builder runs, so the stored row is not touched for a new bill.
SaveRequest BuildSaleSavePackage(const SaleSaveInput& in) {
    const bool insert = in.editMode == 0;
    return BillSaveRequest(*in.profile, insert ? SaveUpdateFlag::Insert : SaveUpdateFlag::Update,
                           in.billId, insert ? newBillColumns(in) : editedBillColumns(in),
                           in.header.billcode, in.lines, in.stored, in.attachments);
}

SaveResult SaveSaleBill(const SaleSaveInput& input, const SaveRecordOptions& options) {
    // A placeholder that lets the request outlive the try block; it is replaced as a whole before
    // it is saved.
    SaveRequest request(SaveBillKind::Sale, SaveUpdateFlag::Insert);
    try {
        request = BuildSaleSavePackage(input);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("B_10013"), ErrorLogMessage(e));
        // Hands the typed code back with the failure text.
        return SaveResult{SaveFailedText, 0, input.header.billcode};
    }
    // Stands outside the try, so an exception thrown by SaveRecord would reach the caller and not
    // be logged as a builder failure.
    return SaveRecord(request, options);
}

// The party labels are mirrored for the reader: on a bill of type 0 the partner stands under 应付单位
// and the own company under 应收单位.
QString BuildBillText(const BillTextInput& in, const MemTable& lines) {
    const bool receivable = in.billType == 0;
    const QString dash = QString(50, QLatin1Char('-'));
    const QString star = QString(50, QLatin1Char('*'));
    const QString nl = QStringLiteral("\r\n");
    QString t;
    t += dash + nl + star + nl;
    t += (receivable ? QStringLiteral("【应付单位】：") : QStringLiteral("【应收单位】：")) +
         in.partner + nl + star + nl;
    t += (receivable ? QStringLiteral("【应收单位】:") : QStringLiteral("【应付单位】:")) +
         in.companyName + nl + star + nl;
    t += QStringLiteral("【业务项目】:") + in.businessItem + nl + star + nl;
    t += (receivable ? QStringLiteral("【应收明细】：") : QStringLiteral("【应付明细】：")) + nl +
         QStringLiteral("{") + nl;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QVariant qty = lines.value(r, QStringLiteral("qty"));
        // A null quantity prints as nothing after the "X ", not as 0.
        const QString qtyText = qty.isNull() ? QString() : BillValueText(qty.toDouble());
        const double amt = lines.value(r, QStringLiteral("amt")).toString().toDouble();
        // A line reads like "      #1、name model X 10箱 ￥171.00;". The amount always has two
        // decimals here, while the bill total below goes through BillValueText and prints 171.
        t += QStringLiteral("      #") + QString::number(r + 1) + QChar(0x3001) +
             lines.text(r, QStringLiteral("name")) + ' ' +
             lines.text(r, QStringLiteral("goodsmodal")) + ' ' + QStringLiteral("X ") + qtyText +
             lines.text(r, QStringLiteral("unit_name")) + ' ' + QChar(0xFFE5) +
             QString::number(RoundTo2Decimals(amt), 'f', 2) + ';' + nl;
    }
    t += QStringLiteral("}") + nl + star + nl + nl;
    t += (receivable ? QStringLiteral("【应收金额】：") : QStringLiteral("【应付金额】：")) +
         QChar(0xFFE5) + BillValueText(in.amount) + nl + nl;
    t += star + nl + nl;
    t += QStringLiteral("【备注】：") + in.remark + nl + nl;
    t += star + nl + dash;
    return t;
}

QString NewBillCode(int ruleId, bool twoYear, const QString& operatorDept) {
    // The number shown is only a proposal (the save numbers an empty code), so a rule that cannot
    // number leaves the box empty instead of stopping the new bill's header from filling.
    try {
        db::Connection connection(PoolDataDef);
        return MakeBillCode(connection, ruleId, twoYear, operatorDept);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, FailedStatement(e)));
        return QString();
    }
}

QHash<QString, QStringList> ReadProductCodesToReceive(int, bool, const QString&) {
    QHash<QString, QStringList> codes;
    // Declared outside the try so that the log can name the statement that was running; it is
    // still empty when the connection itself failed.
    QString sql;
    try {
        db::Connection connection(PoolDataDef);
        // The widest as drawn, read from their indexes: a few rows whatever the products.
        for (const QString& field : {QStringLiteral("tablecode"), QStringLiteral("goodsmodal"),
                                     QStringLiteral("barcode")}) {
            // The first arg call fills %1 at both places and %2 in one pass, the second fills %3
            // with the row limit. The length test drops null and empty codes.
            sql = QStringLiteral("select %1 from aa_goods where length(%1)>0 order by %2 desc "
                                 "limit %3")
                      .arg(field, DrawnWidthEstimate(field))
                      .arg(WidestCodeCandidates);
            db::Statement st = connection.prepare(sql);
            // A field without codes gets no key in the result.
            while (st.step())
                codes[field] << st.value(0).toString();
        }
    } catch (const std::exception& e) {
        // A failure at a later field also discards the codes already read, so the caller gets a
        // full read or none.
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, sql));
        return {};
    }
    return codes;
}

MemTable ReadStoredBill(int billId) {
    MemTable stored;
    PagedSelect(stored, 0, SaleView.from, SaleView.fields, QStringLiteral("saleid asc"), 1, 0,
                QStringLiteral("saleid=?"), {billId});
    return stored;
}

// Table and key names are joined into the statement from the profile and must be plain
// identifiers; only the bill id is bound as a parameter.
MemTable ReadBillLines(const BillKindProfile& profile, int billId) {
    MemTable lines;
    PagedSelect(lines, 0, profile.detailTable + QStringLiteral(" a"), QStringLiteral("*"),
                profile.detailKey + QStringLiteral(" asc"), 1, 0,
                profile.masterKey + QStringLiteral("=?"), {billId});
    return lines;
}

QVector<PrintStyleItem> ReadPrintStyles(int flag) {
    MemTable rows;
    PagedSelect(rows, 0, QStringLiteral("pr_printcfg"), QStringLiteral("printcfgid,stylename"),
                QStringLiteral("defaultstyle,curno asc"), 1, 0, QStringLiteral("flag=?"), {flag});
    QVector<PrintStyleItem> styles;
    for (int r = 0; r < rows.rowCount(); ++r)
        styles.push_back({int(rows.integer(r, QStringLiteral("printcfgid"))),
                          rows.text(r, QStringLiteral("stylename"))});
    return styles;
}

QStringList ReadRemarkNames(int typeflag) {
    MemTable rows;
    PagedSelect(rows, 0, QStringLiteral("aa_remark a"), QStringLiteral("name"),
                QStringLiteral("defaultflag asc,name asc"), 1, 0,
                QStringLiteral("useflag=0 and typeflag=?"), {typeflag});
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.text(r, QStringLiteral("name"));
    return names;
}

// The row test has to come first, since the checks after it read row 0.
bool StoredBillLocked(const MemTable& stored, int viewOnly) {
    if (stored.rowCount() == 0 || viewOnly != 0)
        return true;
    const auto positive = [&stored](const char* field) {
        return stored.number(0, QString::fromLatin1(field)) > 0;
    };
    // One of these amounts above 0 is enough, so a settlement of 0.01 already locks the bill.
    return positive("j_y_amt") || positive("p_y_amt") || positive("x_y_amt") ||
           stored.integer(0, QStringLiteral("billstate")) == 2;
}

// Sets only the inputs of a line. The amounts stay as they were until CalcSaleLine runs on the
// row.
void CopyProductToLine(MemTable& lines, int row, const MemTable& list, int listRow, int billSide,
                       double disc) {
    for (const char* field : {"goodsid", "tablecode", "name", "goodsmodal", "unit_name"})
        lines.setValue(row, QString::fromLatin1(field), list.text(listRow, field));
    lines.setValue(row, QStringLiteral("qty"), 1);
    lines.setValue(row, QStringLiteral("lossrate"), 0);
    lines.setValue(row, QStringLiteral("abqty"), 0);
    lines.setValue(row, QStringLiteral("disc"), disc);
    lines.setValue(
        row, QStringLiteral("price"),
        list.number(listRow, billSide != 0 ? QStringLiteral("pprice") : QStringLiteral("sprice")));
    // A custom field the product list lacks is skipped, and the line keeps its value there.
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("suserdef%1").arg(i);
        if (list.hasField(field))
            lines.setValue(row, field, list.text(listRow, field));
    }
}

// `source` must be another table than `lines`: its row count is read anew on each pass and would
// grow with every appended row.
void CopyBillLines(MemTable& lines, const MemTable& source, const LineDecimals& decimals) {
    for (int s = 0; s < source.rowCount(); ++s) {
        const int row = lines.appendRow();
        for (const MemTable::Field& f : lines.fields()) {
            // The keys stay unset so that the copy does not refer to the bill and lines it was
            // taken from.
            if (f.name.compare(QLatin1String("saleid"), Qt::CaseInsensitive) == 0 ||
                f.name.compare(QLatin1String("saledetailid"), Qt::CaseInsensitive) == 0 ||
                !source.hasField(f.name))
                continue;
            // Converts by the target field's type and by way of text, so the two tables may hold a
            // field in different types. A null becomes 0 in number fields but stays null in the
            // others.
            const QVariant v = source.value(s, f.name);
            if (f.type == MemTable::FieldType::Integer)
                lines.setValue(row, f.name, v.toString().toLongLong());
            else if (f.type == MemTable::FieldType::Float)
                lines.setValue(row, f.name, v.toString().toDouble());
            else
                lines.setValue(row, f.name, v.isNull() ? QVariant() : QVariant(v.toString()));
        }
        // Runs after all fields of the row are in, and replaces the copied amounts with ones
        // rounded by the given decimals, which may differ from those the source was saved with.
        CalcSaleLine(lines, row, decimals);
    }
}

} // namespace arap
