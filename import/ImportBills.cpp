#include "import/ImportBills.h"

#include "app/ImportDate.h"
#include "data/AmountText.h"
#include "data/ChangePacking.h"
#include "data/NumberFormats.h"
#include "data/SaveRequest.h"
#include "import/ImportKindProfile.h"
#include "import/ImportMasterRecords.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <array>

namespace arap {
namespace {

const QString CountCaption = QStringLiteral("*明细行数");
const QString CountFailedText = QStringLiteral("明细行数错误！");

/// How a head caption's cell becomes the bill's value.
enum class HeadRule {
    Code,     ///< the bill code, given to the save
    Date,     ///< a date; empty, unreadable or not mapped: today
    DueDate,  ///< a date written only when the cell holds one
    Operator, ///< a name; empty: the run's operator
    Amount,   ///< the bill amount
    Tax,      ///< the tax flag, "是" or TRUE
    Partner,  ///< the partner's name
    Text,     ///< the text as it stands
};

struct HeadCaption {
    const char* caption;
    const char* column;
    HeadRule rule;
};

// Both amount and both due-date captions are taken in every bill kind.
constexpr std::array<HeadCaption, 17> HeadCaptions = {{
    {"单据编号", "", HeadRule::Code},
    {"开单日期", "billdate", HeadRule::Date},
    {"开单人", "op_name", HeadRule::Operator},
    {"应收金额", "", HeadRule::Amount},
    {"应付金额", "", HeadRule::Amount},
    {"含税", "btax", HeadRule::Tax},
    {"*往来单位", "", HeadRule::Partner},
    {"业务项目", "ywxm_name", HeadRule::Text},
    {"记账日期", "actdate", HeadRule::Date},
    {"收款期限", "limitdate", HeadRule::DueDate},
    {"付款期限", "limitdate", HeadRule::DueDate},
    {"主管", "zg_name", HeadRule::Text},
    {"会计", "kj_name", HeadRule::Text},
    {"经办人", "jbr_name", HeadRule::Operator},
    {"业务员", "ywy_name", HeadRule::Text},
    {"业务部门", "department_name", HeadRule::Text},
    {"备注", "m_remark", HeadRule::Text},
}};

const HeadCaption* headCaption(const QString& caption) {
    for (const HeadCaption& h : HeadCaptions)
        if (caption == QString::fromUtf8(h.caption))
            return &h;
    return nullptr;
}

/// The sums of a bill's lines that its head carries.
struct LineTotals {
    double qty = 0, amt = 0, lossqty = 0, lossamt = 0, abqty = 0, abamt = 0, discamt = 0,
           oldamt = 0;
};

LineTotals sumLines(const MemTable& lines) {
    LineTotals t;
    for (int row = 0; row < lines.rowCount(); ++row) {
        t.qty += lines.number(row, QStringLiteral("qty"));
        t.amt += lines.number(row, QStringLiteral("amt"));
        t.lossqty += lines.number(row, QStringLiteral("lossqty"));
        t.lossamt += lines.number(row, QStringLiteral("lossamt"));
        t.abqty += lines.number(row, QStringLiteral("abqty"));
        t.abamt += lines.number(row, QStringLiteral("abamt"));
        t.discamt += lines.number(row, QStringLiteral("discamt"));
        t.oldamt += lines.number(row, QStringLiteral("oldamt"));
    }
    return t;
}

/// The numeric line captions of the one-line-per-row layout with their fallbacks.
struct LineNumber {
    const char* caption;
    double GoodsLine::*field;
    double fallback;
};

constexpr std::array<LineNumber, 5> LineNumbers = {{
    {"数量", &GoodsLine::qty, 1},
    {"损耗率", &GoodsLine::lossrate, 0},
    {"异常数量", &GoodsLine::abqty, 0},
    {"单价", &GoodsLine::price, 0},
    {"折扣", &GoodsLine::disc, 1},
}};

} // namespace

BillImport::BillImport(ImportContext& context, ImportRunSteps& steps, ImportOutcome& outcome)
    : context_(context), steps_(steps), outcome_(outcome) {
    db::Statement shape =
        context.lookups().prepare(QStringLiteral("select * from ss_saledetail where 0"));
    emptyLines_.fillFrom(shape);
}

BillImport::~BillImport() = default;

int BillImport::currentNumber() const {
    return open_ ? bill_.number : bills_ + 1;
}

bool BillImport::readRow(int row) {
    if (!open_)
        beginBill(row);
    if (context_.profile.hasLines())
        readLines(row);
    if (--bill_.rowsLeft > 0)
        return true;
    const bool going = closeBill();
    open_ = false;
    return going;
}

void BillImport::finish() {
    if (!open_)
        return;
    // The sheet ended before the bill's last row: its count was wrong, and it is reported, never
    // saved in part.
    bill_.countFailed = true;
    const QString closing = closingRefusal();
    report(closing.isEmpty() ? earlierRefusal() : closing);
    open_ = false;
}

void BillImport::beginBill(int row) {
    const ImportRun& run = context_.run;
    bill_ = ImportedBill{};
    bill_.lines = emptyLines_;
    bill_.number = ++bills_;
    open_ = true;
    QString count;
    for (const MappingRow& m : run.mapping)
        if (m.caption == CountCaption && !m.column.isEmpty())
            count = ImportCellText(run.sheet, row, m.column);
    bool ok = false;
    const int rows = count.toInt(&ok);
    // A count that is no whole number of at least 1 closes the bill after this row, refused.
    bill_.countFailed = !ok || rows < 1;
    bill_.rowsLeft = bill_.countFailed ? 1 : rows;
    readHead(row);
}

void BillImport::readHead(int row) {
    const ImportRun& run = context_.run;
    const QString today = run.today.toString(QStringLiteral("yyyy-MM-dd"));
    for (const MappingRow& m : run.mapping) {
        const HeadCaption* h = m.column.isEmpty() ? nullptr : headCaption(m.caption);
        if (!h)
            continue;
        const QString cell = ImportCellText(run.sheet, row, m.column);
        const QString column = QString::fromUtf8(h->column);
        switch (h->rule) {
        case HeadRule::Code:
            bill_.billcode = cell;
            break;
        case HeadRule::Date:
            bill_.head.append({column, cell.isEmpty() ? today : FormatImportDate(2, cell)});
            break;
        case HeadRule::DueDate:
            if (!cell.isEmpty())
                bill_.head.append({column, FormatImportDate(0, cell)});
            break;
        case HeadRule::Operator:
            bill_.head.append({column, cell.isEmpty() ? run.session.OperatorName : cell});
            break;
        case HeadRule::Amount:
            refuseNumber(m.caption, cell);
            bill_.amount = ImportNumber(cell, 0);
            break;
        case HeadRule::Tax:
            bill_.taxed = cell == QStringLiteral("是") ||
                          cell.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            bill_.head.append({column, bill_.taxed ? 1 : 0});
            break;
        case HeadRule::Partner:
            bill_.partner = run.session.lower2upper ? UpperCaseLatin(cell) : cell;
            break;
        case HeadRule::Text:
            bill_.head.append({column, cell});
            break;
        }
    }
    // A date the sheet does not map is the run's own: a bill without one would be missing from
    // every list and report by date while its partner's balance counts it.
    for (const HeadCaption& h : HeadCaptions) {
        const QString column = QString::fromUtf8(h.column);
        if (h.rule == HeadRule::Date &&
            std::none_of(bill_.head.cbegin(), bill_.head.cend(),
                         [&](const ColumnValue& v) { return v.column == column; }))
            bill_.head.append({column, today});
    }
}

void BillImport::readLines(int row) {
    const ImportRun& run = context_.run;
    QVector<GoodsLine> found;
    if (context_.profile.layout == ImportLayout::LinePerRow) {
        GoodsLine line;
        double amount = 0;
        bool refused = false;
        for (const MappingRow& m : run.mapping) {
            if (m.column.isEmpty())
                continue;
            const QString cell = ImportCellText(run.sheet, row, m.column);
            const QString& c = m.caption;
            if (c == QStringLiteral("*产品编号"))
                line.code = cell;
            else if (c == QStringLiteral("*产品名称"))
                line.name = cell;
            else if (c == QStringLiteral("规格型号"))
                line.model = cell;
            else if (c == QStringLiteral("单位"))
                line.unit = cell;
            else if (c == QStringLiteral("金额")) {
                refused |= refuseNumber(c, cell);
                amount = ImportNumber(cell, 0);
            } else if (c == QStringLiteral("说明"))
                line.remark = cell;
            else if (c.startsWith(QStringLiteral("自定义")))
                line.userdef[qBound(1, c.mid(3).toInt(), 6) - 1] = cell;
            for (const LineNumber& n : LineNumbers)
                if (c == QString::fromUtf8(n.caption)) {
                    refused |= refuseNumber(c, cell);
                    line.*n.field = ImportNumber(cell, n.fallback);
                }
        }
        // An amount stands for the price of a single piece given without one.
        if (amount != 0 && line.price == 0 && line.qty == 1)
            line.price = amount;
        if (!refused && (!line.code.isEmpty() || !line.name.isEmpty()))
            found.append(line);
    } else {
        QString remark;
        for (const MappingRow& m : run.mapping)
            if (m.caption == QStringLiteral("说明") && !m.column.isEmpty())
                remark = ImportCellText(run.sheet, row, m.column);
        // Each product column is named by its header and priced by its cell.
        for (const MappingRow& m : run.mapping) {
            const QString bare =
                m.caption.startsWith(QLatin1Char('*')) ? m.caption.mid(1) : m.caption;
            if (m.column.isEmpty() || bare.size() != 3 ||
                !bare.startsWith(QStringLiteral("产品")) || bare[2] < QLatin1Char('1') ||
                bare[2] > QLatin1Char('8'))
                continue;
            const QString cell = ImportCellText(run.sheet, row, m.column);
            const double price = ImportNumber(cell, 0);
            if (refuseNumber(m.column, cell) || price == 0)
                continue;
            GoodsLine line;
            line.name = m.column;
            line.price = price;
            line.remark = remark;
            found.append(line);
        }
    }
    // A bill already refused is never saved: it makes no more products.
    for (const GoodsLine& line : found) {
        if (!bill_.refusal.isEmpty())
            break;
        bill_.refusal = FindOrCreateGoods(context_, bill_.lines, line);
    }
}

QString BillImport::closingRefusal() const {
    if (bill_.partner.isEmpty())
        return QStringLiteral("往来单位为空！");
    // A line the sheet gave that was refused, or whose product could not be made, is the
    // reason the bill has none: that text says more than an empty bill's.
    if (context_.profile.hasLines() && bill_.lines.rowCount() == 0 && bill_.refusal.isEmpty())
        return QStringLiteral("产品明细为空！");
    return {};
}

QString BillImport::earlierRefusal() const {
    return bill_.countFailed ? CountFailedText : bill_.refusal;
}

bool BillImport::closeBill() {
    const ImportRun& run = context_.run;
    const ImportKindProfile& p = context_.profile;
    // The closing checks' texts replace what the bill was refused for while it was read; a bill
    // that passes them meets the amount's own checks whatever it was refused for before.
    if (const QString closing = closingRefusal(); !closing.isEmpty()) {
        report(closing);
        return true;
    }
    QString result = earlierRefusal();
    const LineTotals t = sumLines(bill_.lines);
    const bool hasLines = bill_.lines.rowCount() > 0;
    double amount = bill_.amount;
    if (hasLines && amount == 0)
        amount = t.amt;
    for (double total :
         {amount, t.qty, t.amt, t.lossqty, t.lossamt, t.abqty, t.abamt, t.discamt, t.oldamt})
        if (result.isEmpty() && !IsShowableNumber(total))
            result = LineTotalsOutOfRangeText();
    // An amount beyond what the program shows is refused as such, not taken for a negative one.
    if (!run.session.amtminus && IsShowableNumber(amount) && amount < 0) {
        steps_.ShowInfoBox(p.side == 1 ? QStringLiteral("应收金额不能为负数！")
                                       : QStringLiteral("应付金额不能为负数！"));
        return false;
    }
    if (result.isEmpty()) {
        const ImportedPartner partner = FindOrCreateCompany(context_, 0, bill_.partner);
        if (partner.key == 0) {
            result = partner.msg.isEmpty() ? QStringLiteral("保存失败！") : partner.msg;
        } else {
            SaveRequest request(SaveBillKind::Sale, SaveUpdateFlag::Insert);
            request.m_tbname = p.table;
            request.m_pkname = p.keyColumn;
            request.m_billcodde = bill_.billcode;
            request.m_billid = p.numberingRule;
            request.m_content = bill_.head;
            const double taxed = bill_.taxed ? amount : 0;
            request.m_content +=
                QVector<ColumnValue>{{QStringLiteral("companyid"), partner.key},
                                     {QStringLiteral("company_name"), partner.name},
                                     {QStringLiteral("billsource"), 0},
                                     {QStringLiteral("billtype"), p.side == 1 ? 0 : 1},
                                     {QStringLiteral("t_qty"), t.qty},
                                     {QStringLiteral("t_amt"), amount},
                                     {QStringLiteral("cnamt"), AmountToCapitals(amount)},
                                     {QStringLiteral("j_w_amt"), amount},
                                     {QStringLiteral("p_t_amt"), taxed},
                                     {QStringLiteral("p_w_amt"), taxed},
                                     {QStringLiteral("l_t_qty"), t.lossqty},
                                     {QStringLiteral("l_t_amt"), t.lossamt},
                                     {QStringLiteral("a_t_qty"), t.abqty},
                                     {QStringLiteral("a_t_amt"), t.abamt},
                                     {QStringLiteral("z_t_amt"), t.discamt},
                                     {QStringLiteral("o_t_amt"), hasLines ? t.oldamt : amount}};
            for (int place = 0; place < AmountDigitColumns.size(); ++place)
                request.m_content.append(
                    {AmountDigitColumns[place],
                     GetAmountDigit(amount, place, run.session.AmountUnitText)});
            PackDetailChanges(request, &bill_.lines, QStringLiteral("ss_saledetail"),
                              QStringLiteral("saledetailid"), 0);
            SaveRecordOptions options = context_.saveOptions();
            // The side's queries, ledgers and ageing list only partners with its flag: a
            // partner found without it gets it with the bill, so its open amount is seen there.
            if (partner.lacksSideFlag)
                options.companionWrites = [key = partner.key,
                                           receivable = p.side == 1](db::Connection& c) {
                    GiveSideFlagToPartner(c, key, receivable);
                };
            result = SaveRecord(request, options).msg;
        }
    }
    report(result);
    return true;
}

bool BillImport::refuseNumber(const QString& caption, const QString& cell) {
    const QString refused = ImportNumberRefusal(caption, cell);
    if (bill_.refusal.isEmpty())
        bill_.refusal = refused;
    return !refused.isEmpty();
}

void BillImport::report(const QString& result) {
    const bool failed = !result.isEmpty();
    if (failed)
        outcome_.failureLines.append(context_.profile.resultLine(true, bill_.number, result));
    else
        ++outcome_.imported;
    steps_.AddImportResult(failed, bill_.number, result);
}

} // namespace arap
