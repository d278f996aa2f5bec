#include "bills/BillQueryModel.h"

#include "app/CellColors.h"
#include "app/Globals.h"
#include "app/PagedSelect.h"
#include "platform/db/Database.h"

namespace arap {

namespace {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

/// The condition "the bill has a line matching `lineCondition`".
QString overLines(const QString& lineCondition) {
    return QStringLiteral("exists (select 1 from ss_saledetail x where a.saleid=x.saleid and ") +
           lineCondition + ')';
}

QStringList columns(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace

const QStringList& QueryDateNodeTexts() {
    static const QStringList texts{QStringLiteral("全部"), QStringLiteral("今日"),
                                   QStringLiteral("昨日"), QStringLiteral("本周"),
                                   QStringLiteral("上周"), QStringLiteral("本月"),
                                   QStringLiteral("上月"), QStringLiteral("今年"),
                                   QStringLiteral("去年"), QStringLiteral("已作废")};
    return texts;
}

QString QueryDateColumn(int radioIndex) {
    switch (radioIndex) {
    case 0:
        return QStringLiteral("a.billdate");
    case 2:
        return QStringLiteral("a.limitdate");
    default:
        return QStringLiteral("a.actdate");
    }
}

std::optional<QueryDateRange> dateNodeRange(int node, const QDate& today) {
    // Sunday starts the week, as the database engine the bills came from counted weeks.
    const QDate weekStart = today.addDays(-(today.dayOfWeek() % 7));
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate yearStart(today.year(), 1, 1);
    QDate from;
    QDate to;
    switch (node) {
    case QueryDateNode::Today:
        from = today, to = today.addDays(1);
        break;
    case QueryDateNode::Yesterday:
        from = today.addDays(-1), to = today;
        break;
    case QueryDateNode::ThisWeek:
        from = weekStart, to = weekStart.addDays(7);
        break;
    case QueryDateNode::LastWeek:
        from = weekStart.addDays(-7), to = weekStart;
        break;
    case QueryDateNode::ThisMonth:
        from = monthStart, to = monthStart.addMonths(1);
        break;
    case QueryDateNode::LastMonth:
        from = monthStart.addMonths(-1), to = monthStart;
        break;
    case QueryDateNode::ThisYear:
        from = yearStart, to = yearStart.addYears(1);
        break;
    case QueryDateNode::LastYear:
        from = yearStart.addYears(-1), to = yearStart;
        break;
    default:
        return std::nullopt;
    }
    return QueryDateRange{dayText(from), dayText(to)};
}

const QVector<QuerySearchMode>& QuerySearchModes() {
    // Dates are stored as "yyyy-mm-dd[ hh:mm:ss]": their first ten characters are the
    // "yyyy-mm-dd" form the date searches compare with.
    static const QVector<QuerySearchMode> modes{
        {QStringLiteral("模糊查询"),
         columns({"a.billcode", "substr(a.billdate,1,10)", "substr(a.actdate,1,10)", "a.limitdate",
                  "b.name", "b.namecode", "a.ywxm_name", "a.m_remark"})},
        {QStringLiteral("按单据编号查询"), columns({"a.billcode"})},
        {QStringLiteral("按开单日期查询"), columns({"substr(a.billdate,1,10)"})},
        {QStringLiteral("按开单人查询"), columns({"a.op_name"})},
        {QStringLiteral("按往来单位查询"), columns({"b.name", "b.namecode"})},
        {QStringLiteral("按业务项目查询"), columns({"a.ywxm_name"})},
        {QStringLiteral("按记账日期查询"), columns({"substr(a.actdate,1,10)"})},
        {QStringLiteral("按期限日期查询"), columns({"substr(a.limitdate,1,10)"})},
        {QStringLiteral("按主管查询"), columns({"a.zg_name"})},
        {QStringLiteral("按会计查询"), columns({"a.kj_name"})},
        {QStringLiteral("按经办人查询"), columns({"a.jbr_name"})},
        {QStringLiteral("按业务员查询"), columns({"a.ywy_name"})},
        {QStringLiteral("按业务部门查询"), columns({"a.department_name"})},
        {QStringLiteral("按作废日期查询"), columns({"a.zfdate"})},
        {QStringLiteral("按作废人查询"), columns({"a.zf_name"})},
        {QStringLiteral("按单据备注查询"), columns({"a.m_remark"})},
        {QStringLiteral("按产品编号查询"), columns({"x.tablecode"}), true},
        {QStringLiteral("按产品名称查询"), columns({"x.name"}), true},
        {QStringLiteral("按规格型号查询"), columns({"x.goodsmodal"}), true},
        {QStringLiteral("按产品说明查询"), columns({"x.d_remark"}), true},
        {QStringLiteral("显示全部"), {}},
    };
    return modes;
}

std::optional<SqlCondition> searchModeCondition(int mode, const QString& text) {
    if (text.isEmpty())
        return SqlCondition{QStringLiteral("1=1"), {}};
    const QVector<QuerySearchMode>& modes = QuerySearchModes();
    if (mode < 0 || mode >= modes.size() || modes[mode].columns.isEmpty())
        return std::nullopt;
    SqlCondition condition = searchCondition(modes[mode].columns, text);
    if (modes[mode].overLines)
        condition.text = overLines(condition.text);
    return condition;
}

SqlCondition BuildMasterCondition(const MasterConditionInput& input) {
    SqlCondition condition = input.search;
    if (condition.text.isEmpty())
        condition.text = QStringLiteral("1=1");
    if (input.node == QueryDateNode::Voided) {
        condition.text += QStringLiteral(" and a.billstate=2");
    } else if (const auto range = dateNodeRange(input.node, input.today)) {
        const QString column = QueryDateColumn(input.dateRadio);
        condition.text += QStringLiteral(" and ") + column + QStringLiteral(">=? and ") + column +
                          QStringLiteral("<?");
        condition.params << range->from << range->to;
    }
    condition.text += QStringLiteral(" and a.billtype=?");
    condition.params << input.side;
    return condition;
}

PageState ShowPageState(const PageButtons& buttons, int pageNo, int pageCount, int pageAction,
                        int recordTotal) {
    PageState state{pageNo, buttons, {}};
    PageButtons& b = state.buttons;
    int& page = state.pageNo;
    if (page == 1) {
        b.next = b.last = b.all = pageCount > 1;
        b.first = b.prior = false;
    }
    const auto enableForward = [&] {
        if (pageCount > page)
            b.next = b.last = true;
    };
    const auto enableBack = [&] {
        if (page >= 2)
            b.first = b.prior = true;
    };
    switch (pageAction) {
    case PageAction::First:
        b.first = b.prior = false;
        enableForward();
        break;
    case PageAction::Prior:
        if (page <= 1) {
            b.first = b.prior = false;
            page = std::max(page, 1);
        }
        enableForward();
        break;
    case PageAction::Next:
        if (page >= pageCount) {
            b.next = b.last = false;
            page = std::min(page, pageCount);
        }
        enableBack();
        break;
    case PageAction::Last:
        b.next = b.last = false;
        enableBack();
        break;
    case PageAction::All:
        b = PageButtons{};
        break;
    default:
        break;
    }
    state.statusTexts = {QStringLiteral("总记录：") + QString::number(recordTotal),
                         QStringLiteral("总页数：") + QString::number(pageCount),
                         QStringLiteral("当前页：") + QString::number(page)};
    return state;
}

SelectTotals LoadMasterPage(const MasterLoadRequest& request, MemTable& target) {
    return PagedSelect(target, request.fetchMode, SaleView.from, SaleView.fields,
                       QStringLiteral("saleid desc"), request.pageNo, request.pageSize,
                       request.condition.text, request.condition.params);
}

void LoadDetailLines(qint64 saleId, const QString& fields, MemTable& target) {
    PagedSelect(target, 0, QStringLiteral("ss_saledetail a"), fields,
                QStringLiteral("saledetailid asc"), 1, 1, QStringLiteral("saleid=?"), {saleId});
}

bool ReloadCurrentRow(qint64 saleId, MemTable& target) {
    PagedSelect(target, 0, SaleView.from, SaleView.fields, QStringLiteral("saleid desc"), 1, 1,
                QStringLiteral("a.saleid=?"), {saleId});
    return target.isActive() && target.rowCount() == 1;
}

void copyReloadedRow(const MemTable& fresh, MemTable& rows, int row) {
    for (int f = 0; f < rows.fieldCount(); ++f) {
        const int from = fresh.fieldIndex(rows.fields()[f].name);
        if (from >= 0)
            rows.setValue(row, f, fresh.value(0, from));
    }
}

std::optional<FreshBill> ReadFreshBill(qint64 saleId) {
    db::Connection connection(PoolDataDef);
    db::Statement read = connection.prepare(
        QStringLiteral("select billtype,billstate,printqty,j_y_amt,j_w_amt,billcode from ss_sale "
                       "where saleid=?"));
    read.bind(1, saleId);
    if (!read.step())
        return std::nullopt;
    return FreshBill{saleId,
                     read.value(0).toInt(),
                     read.value(1).toInt(),
                     read.value(2).toInt(),
                     read.value(3).toDouble(),
                     read.value(4).toDouble(),
                     read.value(5).toString()};
}

WriteOffCheck CheckWriteOff(const BillQueryProfile& profile, const FreshBill& bill) {
    if (bill.billState > 0)
        return {};
    // Exact comparisons: an open amount of 0.0001 is still offered for write-off.
    if (bill.settled == 0)
        return {false, profile.unpaidWriteOffText};
    if (bill.open == 0)
        return {false, profile.settledWriteOffText};
    return {true, {}};
}

void DrawQueryBillCell(const GridCellContext& cell, GridCellStyle& style) {
    const QString& f = cell.field;
    const QString& v = cell.valueText;
    if ((f == QLatin1String("j_w_amt") || f == QLatin1String("p_w_amt")) && v != QLatin1String("0"))
        SetCellFontColor(style, 7, v);
    if ((f == QLatin1String("l_t_amt") || f == QLatin1String("a_t_amt") ||
         f == QLatin1String("x_y_amt")) &&
        v != QLatin1String("0"))
        SetCellFontColor(style, 2, v);
    if (f == QLatin1String("by_limitdays") &&
        (v.contains(QStringLiteral("已逾期")) || v.contains(QStringLiteral("剩余")))) {
        style.textColor = QColor(255, 0, 0);
        style.bold = true;
    }
    if (f == QLatin1String("billstate"))
        SetCellFontColor(style, 6, v);
    // A void bill reads as struck out across its whole row, whatever the column.
    if (cell.table && cell.tableRow >= 0 && cell.table->hasField(QStringLiteral("billstate")) &&
        cell.table->value(cell.tableRow, QStringLiteral("billstate")).toString() ==
            QLatin1String("2")) {
        style.textColor = QColor(140, 140, 140);
        style.bold = false;
        style.strikeOut = true;
    }
    if ((f.contains(QLatin1String("_amt")) || f.contains(QLatin1String("_qty"))) &&
        v == QLatin1String("0"))
        style.textColor = QColor(128, 128, 128);
}

QString DetailFieldList(const MemTable& layoutRows,
                        const std::function<bool(const QString&)>& hasColumn) {
    QStringList fields{QStringLiteral("saleid"), QStringLiteral("saledetailid")};
    for (int r = 0; r < layoutRows.rowCount(); ++r)
        for (const char* field : {"s_truecolname", "s_bycolname"}) {
            if (!layoutRows.hasField(QString::fromLatin1(field)))
                continue;
            const QString name = layoutRows.text(r, QString::fromLatin1(field)).trimmed();
            // Layout rows are data: only the lines' own columns reach the statement.
            if (!name.isEmpty() && !fields.contains(name, Qt::CaseInsensitive) && hasColumn(name))
                fields << name;
        }
    return fields.join(',');
}

} // namespace arap
