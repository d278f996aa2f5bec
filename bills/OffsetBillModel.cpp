#include "bills/OffsetBillModel.h"

#include "bills/BillFrameModel.h"
#include "bills/SS_SelBill1Model.h"
#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/BillNumbering.h"
#include "data/CitedBills.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/Rounding.h"
#include "data/Worker.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"
#include "platform/memtable/RowArrays.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace arap {

namespace {

const QString AmountField = QStringLiteral("d_amt");

/// A caption without its closing colon.
QString captionName(const QString& caption) {
    return caption.left(caption.size() - 1);
}

/// The header columns in the master table's order: text columns and the two dates.
struct HeaderColumn {
    const char* name;
    QString ChargeHeader::*text;
};
const HeaderColumn ChargeTextColumns[] = {{"company_name", &ChargeHeader::company_name},
                                          {"ywxm_name", &ChargeHeader::ywxm_name},
                                          {"jsfs_name", &ChargeHeader::jsfs_name},
                                          {"jszh_name", &ChargeHeader::jszh_name},
                                          {"zg_name", &ChargeHeader::zg_name},
                                          {"kj_name", &ChargeHeader::kj_name},
                                          {"jbr_name", &ChargeHeader::jbr_name},
                                          {"ywy_name", &ChargeHeader::ywy_name},
                                          {"department_name", &ChargeHeader::department_name},
                                          {"bank_name", &ChargeHeader::bank_name},
                                          {"bank_no", &ChargeHeader::bank_no},
                                          {"m_remark", &ChargeHeader::m_remark}};
const HeaderColumn InvoiceTextColumns[] = {{"company_name", &ChargeHeader::company_name},
                                           {"ywxm_name", &ChargeHeader::ywxm_name},
                                           {"fplb_name", &ChargeHeader::fplb_name},
                                           {"fplb_no", &ChargeHeader::fplb_no},
                                           {"zg_name", &ChargeHeader::zg_name},
                                           {"kj_name", &ChargeHeader::kj_name},
                                           {"jbr_name", &ChargeHeader::jbr_name},
                                           {"ywy_name", &ChargeHeader::ywy_name},
                                           {"department_name", &ChargeHeader::department_name},
                                           {"m_remark", &ChargeHeader::m_remark}};

/// The text columns of the kind's master table.
std::span<const HeaderColumn> textColumnsOf(const BillKindProfile& profile) {
    if (profile.billflag == SaveBillKind::Invoice)
        return InvoiceTextColumns;
    return ChargeTextColumns;
}

QVector<ColumnValue> newChargeBillColumns(const ChargeSaveInput& in) {
    const ChargeHeader& h = in.header;
    QVector<ColumnValue> v;
    v.push_back({QStringLiteral("billsource"), 0});
    v.push_back({QStringLiteral("billdate"), BillDateText(h.billdate)});
    v.push_back({QStringLiteral("op_name"), in.operatorName});
    v.push_back({QStringLiteral("billtype"), in.profile->billType});
    for (const HeaderColumn& c : textColumnsOf(*in.profile)) {
        const QString& text = h.*(c.text);
        if (!text.isEmpty())
            v.push_back({QString::fromLatin1(c.name), text});
        if (QLatin1String(c.name) == QLatin1String("company_name"))
            v.push_back({QStringLiteral("companyid"), h.companyid});
        else if (QLatin1String(c.name) == QLatin1String("ywxm_name"))
            v.push_back({QStringLiteral("actdate"), BillDateText(h.actdate)});
    }
    const ChargeCheck& a = in.amounts;
    v.push_back({QStringLiteral("t_amt"), a.ChargeAmount});
    v.push_back({QStringLiteral("cnamt"), AmountToCapitals(a.ChargeAmount)});
    // The parts set against bills and left over follow from the stored lines: the engine sums
    // them after the lines are written (WriteOffsetDocumentAmounts).
    AddAmountDigitColumns(v, a.ChargeAmount, in.amountUnit);
    return v;
}

QVector<ColumnValue> editedChargeBillColumns(const ChargeSaveInput& in) {
    const ChargeHeader& h = in.header;
    const MemTable& s = in.stored;
    QVector<ColumnValue> v;
    const ChangedColumns changed{s, v};
    changed.text("billdate", BillDateText(h.billdate));
    changed.text("billcode", h.billcode);
    for (const HeaderColumn& c : textColumnsOf(*in.profile)) {
        changed.text(c.name, h.*(c.text));
        if (QLatin1String(c.name) == QLatin1String("company_name") &&
            h.companyid != s.integer(0, QStringLiteral("companyid")))
            v.push_back({QStringLiteral("companyid"), h.companyid});
        else if (QLatin1String(c.name) == QLatin1String("ywxm_name"))
            changed.text("actdate", BillDateText(h.actdate));
    }
    const ChargeCheck& a = in.amounts;
    if (changed.number("t_amt", a.ChargeAmount)) {
        v.push_back({QStringLiteral("cnamt"), AmountToCapitals(a.ChargeAmount)});
        AddAmountDigitColumns(v, a.ChargeAmount, in.amountUnit);
    }
    return v;
}

} // namespace

double OffsetLineBound(const MemTable& lines, int row, const QString& boundColumn) {
    const double open = BillLineNumber(lines, row, boundColumn);
    if (lines.rowState(row) == MemTable::RowState::Inserted)
        return open;
    return AmountRemainder(open, -lines.originalValue(row, AmountField).toString().toDouble());
}

namespace {

/// The columns the line rule reads and writes, found once for many lines (-1: none).
struct OffsetLineFields {
    int amount = -1;
    int bound = -1;
    QVector<int> digits;
    /// The digit places of the amount last written: most lines a rebuild makes hold 0.
    double digitsAmount = std::numeric_limits<double>::quiet_NaN();
    QVector<QVariant> digitTexts;
};

OffsetLineFields offsetLineFieldsOf(const MemTable& lines, const OffsetLineSettings& settings) {
    OffsetLineFields f{lines.fieldIndex(AmountField), lines.fieldIndex(settings.boundColumn), {}};
    for (const QString& column : AmountDigitColumns)
        f.digits.push_back(lines.fieldIndex(column));
    return f;
}

/// The line rule over one line: an amount above its bound or below 0 becomes the bound, and the
/// amount's digit places follow it; `set(field, value)` writes a column of the line. Amounts are
/// compared at the decimals the bound is stored at, never at fewer: a bill entered at 4
/// decimals and open by 99.9951 takes 99.9951 from a line of 100 typed in a window of 2, and one
/// open by 0.0049 takes it from a line of 0.01.
template <class Set>
void ruleOnLine(double amount, double bound, const OffsetLineSettings& settings,
                OffsetLineFields& fields, Set&& set) {
    if (CompareStoredAmounts(amount, bound, settings.pointAmt) > 0 ||
        CompareStoredAmounts(amount, 0, settings.pointAmt) < 0)
        amount = bound;
    if (fields.amount >= 0)
        set(fields.amount, QVariant(amount));
    if (!(fields.digitsAmount == amount)) {
        fields.digitTexts.clear();
        for (int p = 0; p < fields.digits.size(); ++p)
            fields.digitTexts.push_back(QVariant(GetAmountDigit(amount, p, settings.amountUnit)));
        fields.digitsAmount = amount;
    }
    for (int p = 0; p < fields.digits.size(); ++p)
        if (fields.digits[p] >= 0)
            set(fields.digits[p], fields.digitTexts.at(p));
}

/// A column of a line as a number; 0 for a column the lines lack.
template <class Values>
double lineNumber(const Values& value, int field) {
    return field >= 0 ? BillNumberValue(value(field)) : 0.0;
}

void applyOffsetLineRule(MemTable& lines, int row, const OffsetLineSettings& settings,
                         OffsetLineFields& fields) {
    const auto value = [&](int field) { return lines.value(row, field); };
    const double bound = lines.rowState(row) == MemTable::RowState::Inserted
                             ? lineNumber(value, fields.bound)
                             : OffsetLineBound(lines, row, settings.boundColumn);
    ruleOnLine(lineNumber(value, fields.amount), bound, settings, fields,
               [&](int field, const QVariant& v) { lines.setValue(row, field, v); });
}

void setLineAmount(MemTable& lines, int row, double amount, const OffsetLineSettings& settings,
                   OffsetLineFields& fields) {
    if (fields.amount >= 0)
        lines.setValue(row, fields.amount, amount);
    applyOffsetLineRule(lines, row, settings, fields);
}

} // namespace

void ApplyOffsetLineRule(MemTable& lines, int row, const OffsetLineSettings& settings) {
    OffsetLineFields fields = offsetLineFieldsOf(lines, settings);
    applyOffsetLineRule(lines, row, settings, fields);
}

double OffsetLinesTotal(const MemTable& lines) {
    return SumLineNumbers(lines, AmountField);
}

namespace {

/// The least amount at `pointAmt` decimals (fewer where the total's size holds fewer; -1 every
/// decimal, as the rounding takes it) that covers the lines exactly: an amount taken from
/// them never leaves a negative prepayment. Below 0 that is the total cut toward zero.
double amountCoveringLines(const MemTable& lines, int pointAmt) {
    const std::vector<double> amounts = LineNumbers(lines, AmountField);
    const int count = int(amounts.size());
    const double total = db::ExactAmountSum(amounts.data(), count);
    int decimals = 15;
    if (pointAmt != -1)
        decimals =
            std::min(pointAmt >= 0 && pointAmt <= 6 ? pointAmt : 2, db::HeldAmountDecimals(total));
    return db::BoundedAmountSum(amounts.data(), count, decimals,
                                total < 0 ? db::AmountBound::AtMost : db::AmountBound::AtLeast);
}

} // namespace

std::optional<double> AmountFollowingLines(double totalBefore, const MemTable& lines,
                                           int pointAmt) {
    const double total = OffsetLinesTotal(lines);
    if (total == totalBefore)
        return std::nullopt;
    // Rounded as the window shows amounts, unless that falls short of lines holding more
    // decimals than it shows (a rest of 0.0049 would give 0.00 and a prepayment below 0).
    const double rounded = RoundToDecimals(total, pointAmt);
    if (CompareStoredAmounts(rounded, total, pointAmt) >= 0)
        return rounded;
    return amountCoveringLines(lines, pointAmt);
}

std::optional<double> AllocateOffsets(MemTable& lines, double amount,
                                      const OffsetLineSettings& settings) {
    if (lines.rowCount() == 0)
        return std::nullopt;
    OffsetLineFields fields = offsetLineFieldsOf(lines, settings);
    for (int r = 0; r < lines.rowCount(); ++r)
        setLineAmount(lines, r, 0, settings, fields);
    // What is left is taken exactly and cut toward zero to the decimals its size holds, so that
    // neither binary noise nor a rounding up makes the lines add up to more than the amount.
    double remaining = AmountAsWritten(amount);
    const bool everyBound = CompareAmounts(remaining, 0, settings.pointAmt) == 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double open = OffsetLineBound(lines, r, settings.boundColumn);
        if (everyBound) {
            setLineAmount(lines, r, open, settings, fields);
        } else if (CompareStoredAmounts(open, remaining, settings.pointAmt) >= 0) {
            setLineAmount(lines, r, remaining, settings, fields);
            break;
        } else {
            setLineAmount(lines, r, open, settings, fields);
            const double terms[] = {remaining, -open};
            remaining = db::BoundedAmountSum(terms, 2, db::HeldAmountDecimals(remaining),
                                             db::AmountBound::AtMost);
        }
    }
    if (!everyBound)
        return std::nullopt;
    const double covering = amountCoveringLines(lines, settings.pointAmt);
    if (CompareAmounts(covering, 0, settings.pointAmt) != 0)
        return covering;
    return std::nullopt;
}

ChargeCheck ValidateChargeBill(const ChargeHeader& header, const MemTable& lines, bool amtminus,
                               int pointAmt) {
    ChargeCheck check;
    check.pointAmt = pointAmt;
    const QString empty = QStringLiteral("不能为空，请重新选择！");
    if (header.company_name.isEmpty()) {
        check.refusal = captionName(header.partnerCaption) + empty;
        check.box = RefusedBox::Partner;
        return check;
    }
    if (!header.accountCaption.isEmpty() && header.jszh_name.isEmpty()) {
        check.refusal = captionName(header.accountCaption) + empty;
        check.box = RefusedBox::Account;
        return check;
    }
    check.ChargeAmount = AmountAsWritten(header.amount);
    check.OffsetTotal = OffsetLinesTotal(lines);
    check.PrepayAmount = AmountRemainder(check.ChargeAmount, check.OffsetTotal);
    if (CompareAmounts(check.ChargeAmount, 0, pointAmt) < 0 && !amtminus)
        check.refusal = captionName(header.amountCaption) + QStringLiteral("不能为负数！");
    else if (CompareStoredAmounts(check.OffsetTotal, check.ChargeAmount, pointAmt) > 0)
        check.refusal = LinesAboveAmountText(captionName(header.amountCaption));
    if (!check.refusal.isEmpty())
        check.box = RefusedBox::Amount;
    return check;
}

QString ChargeConfirmationText(const ChargeHeader& header, const ChargeCheck& check,
                               const QString& remainderCaption) {
    const QString gap = QStringLiteral("\r\n\r\n");
    QString t = QStringLiteral("往来单位：") + header.company_name + gap;
    t += captionName(header.amountCaption) + QStringLiteral("：") +
         BillValueText(check.ChargeAmount) + gap;
    t += QStringLiteral("核销金额：") + BillValueText(check.OffsetTotal) + gap;
    if (CompareAmounts(check.PrepayAmount, 0, check.pointAmt) > 0)
        t += remainderCaption + BillValueText(check.PrepayAmount) + gap;
    return t + QStringLiteral("\r\n是否继续保存？\r\n");
}

std::optional<SaveRequest> BuildChargeSavePackage(const ChargeSaveInput& in) {
    const BillKindProfile& profile = *in.profile;
    const bool insert = in.editMode == 0;
    const QVector<ColumnValue> columns =
        insert ? newChargeBillColumns(in) : editedChargeBillColumns(in);
    // A line that settles nothing would still cite its bill and keep it from being deleted: a
    // new one is not stored, a stored one goes. Nothing is judged at fewer decimals than the
    // amounts have, whatever the window shows: a rest of 0.0003 is what closes a bill of 1.0003
    // paid 1.
    MemTable lines = in.lines;
    lines.deleteRowsWhere([&](int r) {
        return CompareStoredAmounts(BillLineNumber(lines, r, AmountField), 0,
                                    in.amounts.pointAmt) == 0;
    });
    if (columns.isEmpty() && !lines.hasChanges())
        return std::nullopt;
    const SaveUpdateFlag flag = insert              ? SaveUpdateFlag::Insert
                                : columns.isEmpty() ? SaveUpdateFlag::Unchanged
                                                    : SaveUpdateFlag::Update;
    return BillSaveRequest(profile, flag, in.billId, columns, in.header.billcode, lines, in.stored,
                           in.attachments);
}

SaveResult SaveChargeBill(const ChargeSaveInput& input, const SaveRecordOptions& options) {
    std::optional<SaveRequest> request;
    try {
        request = BuildChargeSavePackage(input);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("B_10013"), ErrorLogMessage(e));
        return SaveResult{QStringLiteral("保存失败！"), 0, input.header.billcode};
    }
    if (!request)
        return SaveResult{QString(), input.billId, input.header.billcode};
    SaveResult result = SaveRecord(*request, options);
    LetGoOf(std::move(*request));
    return result;
}

QString BuildOffsetBillText(const QString& partner,
                            const QVector<std::pair<QString, QString>>& fields,
                            const MemTable& lines, const QString& amountLabel, double amount,
                            const QString& remark) {
    const QString dash = QString(50, QLatin1Char('-'));
    const QString star = QString(50, QLatin1Char('*'));
    const QString nl = QStringLiteral("\r\n");
    QString t = dash + nl + star + nl;
    t += QStringLiteral("【往来单位】：") + partner + nl + star + nl;
    for (const auto& [label, value] : fields)
        t += label + value + nl + star + nl;
    t += QStringLiteral("【抵扣明细】：") + nl + QStringLiteral("{") + nl;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QDateTime when = lines.value(r, QStringLiteral("by_actdate")).toDateTime();
        QString date = lines.value(r, QStringLiteral("by_actdate")).toString().left(10);
        if (when.isValid() && when.time() != QTime(0, 0))
            date += when.time().toString(QStringLiteral(" HH:mm:ss"));
        t += QStringLiteral("      #") + QString::number(r + 1) + QChar(0x3001) +
             lines.text(r, QStringLiteral("by_billcode")) + ' ' + date + ' ' + QChar(0xFFE5) +
             QString::number(RoundTo2Decimals(BillLineNumber(lines, r, AmountField)), 'f', 2) +
             ';' + nl;
    }
    t += QStringLiteral("}") + nl + star + nl + nl;
    t += amountLabel + QChar(0xFFE5) + BillValueText(amount) + nl + nl;
    t += star + nl + nl;
    t += QStringLiteral("【备注】：") + remark + nl + nl;
    return t + star + nl + dash;
}

QString BuildChargeText(const ChargeTextInput& in, const MemTable& lines) {
    const QString side = in.billType == 0 ? QStringLiteral("收款") : QStringLiteral("付款");
    return BuildOffsetBillText(in.partner,
                               {{QStringLiteral("【对方账户】:"), in.bankName},
                                {QStringLiteral("【对方账号】:"), in.bankNo},
                                {QStringLiteral("【%1单位】:").arg(side), in.companyName},
                                {QStringLiteral("【%1方式】:").arg(side), in.settlementMethod},
                                {QStringLiteral("【%1账户】:").arg(side), in.settlementAccount}},
                               lines, QStringLiteral("【%1金额】：").arg(side), in.amount,
                               in.remark);
}

QString BuildInvoiceText(const InvoiceTextInput& in, const MemTable& lines) {
    const QString side = in.billType == 0 ? QStringLiteral("开票") : QStringLiteral("收票");
    return BuildOffsetBillText(in.partner,
                               {{QStringLiteral("【发票日期】:"), BillDateText(in.invoiceDate)},
                                {QStringLiteral("【发票类别】:"), in.invoiceKind},
                                {QStringLiteral("【发票号码】:"), in.invoiceNo},
                                {QStringLiteral("【%1单位】:").arg(side), in.companyName}},
                               lines, QStringLiteral("【发票金额】："), in.amount, in.remark);
}

bool StoredChargeLocked(const MemTable& stored, int viewOnly) {
    // Only a bill in force (state 0) may be saved: a void one (2) or one in any other state not.
    return stored.rowCount() == 0 || viewOnly != 0 ||
           stored.integer(0, QStringLiteral("billstate")) != 0;
}

namespace {

/// One select of `view` restricted to `key` = `id`, ordered by `order`.
MemTable readByKey(const QueryView& view, const char* condition, const char* order, int id) {
    MemTable rows;
    PagedSelect(rows, 0, view.from, view.fields, QLatin1String(order), 1, 0,
                QLatin1String(condition), {id});
    return rows;
}

} // namespace

MemTable ReadStoredCharge(int chargeId) {
    return readByKey(ChargeView, "chargeid=?", "chargeid asc", chargeId);
}

QHash<QString, QStringList> ReadBillNumbersToReceive(int billType, bool twoYear,
                                                     const QString& operatorDept) {
    // The bills of each side are numbered by their own rule, receivables by 4, payables by 5.
    try {
        db::Connection connection(PoolDataDef);
        return {{QStringLiteral("by_billcode"),
                 WidestBillCodes(connection, 4 + billType, twoYear, operatorDept)}};
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, FailedStatement(e)));
        return {};
    }
}

MemTable ReadOffsetLines(int chargeId) {
    return readByKey(ChargeDetailView, "a.chargeid=?", "chargedetailid asc", chargeId);
}

MemTable ReadStoredInvoice(int invoiceId) {
    return readByKey(InvoiceView, "invoiceid=?", "invoiceid asc", invoiceId);
}

MemTable ReadInvoiceLines(int invoiceId) {
    return readByKey(InvoiceDetailView, "a.invoiceid=?", "invoicedetailid asc", invoiceId);
}

bool RebuildOffsetLines(MemTable& lines, qint64 companyId, int billType, bool byHand,
                        const OffsetLineSettings& settings) {
    const SS_SelBill1Model picker(companyId, billType, settings.pickKindBase + billType);
    SqlCondition condition = picker.queryCondition();
    // Only a taxed bill is invoiced.
    if (settings.pickKindBase == 2)
        condition.text += QStringLiteral(" and a.btax=1");
    // Added lines simply go, stored ones stay in the change log as deleted.
    lines.deleteRowsWhere([](int) { return true; });
    bool any = false;
    // The lines are built straight from the rows read, taking the columns `offsetLineOf` names
    // and no other: a partner may have tens of thousands of open bills, and a list of the bills
    // first would convert every column of each.
    SS_SelBill1Model::readBills(condition, [&](db::Statement& bills) {
        if (byHand) {
            any = bills.step();
            return;
        }
        QHash<QString, int> billColumns;
        for (int c = bills.columnCount() - 1; c >= 0; --c)
            billColumns.insert(bills.columnName(c).toLower(), c);
        // Each line column that takes a bill's column reads it through its own reader, which
        // shares a text the bill before had (dates, names) instead of making it again.
        std::vector<db::ColumnReader> readers;
        struct Taken {
            int line;
            int reader; // -1: the line gets 0
        };
        std::vector<Taken> taken;
        for (const auto& [lineColumn, billColumn] : picker.offsetLineColumns()) {
            const int line = lines.fieldIndex(lineColumn);
            if (line < 0)
                continue;
            if (billColumn.isEmpty()) {
                taken.push_back({line, -1});
            } else if (const int bill = billColumns.value(billColumn.toLower(), -1); bill >= 0) {
                taken.push_back({line, int(readers.size())});
                readers.emplace_back(bill);
            }
        }
        OffsetLineFields fields = offsetLineFieldsOf(lines, settings);
        const QVariant zero(0);
        // The arrays come from lines the worker freed before while it has them, then from a
        // thread beside.
        RowArrays arrays(lines.fieldCount());
        while (bills.step()) {
            any = true;
            QVector<QVariant> values = arrays.take();
            for (const Taken& t : taken) {
                if (t.reader >= 0)
                    readers[std::size_t(t.reader)].readInto(bills, values[t.line]);
                else
                    values[t.line] = zero;
            }
            // The line rule of a new line, on its values before they become a row.
            const auto value = [&](int field) -> const QVariant& { return values.at(field); };
            ruleOnLine(lineNumber(value, fields.amount), lineNumber(value, fields.bound), settings,
                       fields, [&](int field, const QVariant& v) { values[field] = v; });
            lines.appendRow(std::move(values));
        }
    });
    return any;
}

} // namespace arap
