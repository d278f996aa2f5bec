/*
 * Turns the choices made in a bill query window (search mode and text, date node, date column,
 * side, page) into bound SQL conditions, loads the matching rows and decides how the result is
 * shown. A search goes through searchModeCondition into MasterConditionInput, BuildMasterCondition
 * adds dates and side, LoadMasterPage reads the page and ShowPageState settles the buttons and
 * status texts. Commands on one bill read it again first, through ReadFreshBill or
 * ReloadCurrentRow. The functions keep no state between calls apart from constant tables built on
 * first use. The SQL fragments share the aliases "a" for the bill, "b" for its partner, "x" for a
 * line and "y" for a cited bill, so an alias has to change everywhere at once.
 */
#include "bills/BillQueryModel.h"

#include "app/CellColors.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "platform/db/Database.h"

#include <algorithm>

namespace arap {

namespace {

// The fixed-width year-month-day form sorts as text in date order, which lets the conditions
// compare dates as plain strings.
QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// Column names here are plain ASCII literals, so Latin-1 decoding is exact; the list keeps the
// order in which they are given.
QStringList columns(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace

void CodeToDisplayText(int kind, QVector<GridImageComboItem>& items) {
    // Value, picture and text of each kind's items. The web's two codes read alike.
    static const QVector<QVector<GridImageComboItem>> kinds = {
        {{0, 0, QStringLiteral("桌面端")},
         {1, 1, QStringLiteral("安卓端")},
         {2, 2, QStringLiteral("网页端")},
         {3, 3, QStringLiteral("网页端")}},
        {{0, 0, QStringLiteral("待审核")},
         {1, 1, QStringLiteral("已审核")},
         {2, 2, QStringLiteral("已作废")}},
        {{0, 0, QStringLiteral("待打印")}},
        {{2, 2, QStringLiteral("已作废")}},
        {{0, 9, QStringLiteral("收款")}, {1, 8, QStringLiteral("付款")}},
        {{0, 9, QStringLiteral("收入单")}, {1, 8, QStringLiteral("支出单")}},
        {{0, 9, QStringLiteral("收款发票")}, {1, 8, QStringLiteral("付款发票")}},
    };
    // The outer position is the DisplayCodeKind value, so the rows above must stay in that order.
    // A kind outside 0 to 6 leaves the items untouched.
    if (kind >= 0 && kind < kinds.size())
        items += kinds[kind];
}

// A text's position is its QueryDateNode value: index 3 is "本周" and ThisWeek is 3. Inserting or
// reordering a text without the constants would make a node filter by the wrong dates.
const QStringList& QueryDateNodeTexts() {
    static const QStringList texts{QStringLiteral("全部"), QStringLiteral("今日"),
                                   QStringLiteral("昨日"), QStringLiteral("本周"),
                                   QStringLiteral("上周"), QStringLiteral("本月"),
                                   QStringLiteral("上月"), QStringLiteral("今年"),
                                   QStringLiteral("去年"), QStringLiteral("已作废")};
    return texts;
}

// The result is spliced into SQL text as an identifier, which cannot be bound, so it comes only
// from these literals. Any index other than 0 and 2 falls back to the actdate column.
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
        // Each range ends on the first day that no longer belongs to it, so today's range runs up
        // to tomorrow and neighbouring ranges meet without overlapping.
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
        // Month steps start from day 1, so addMonths never has to shorten a day such as the 31st.
        // In January the previous month starts on 1 December of the year before.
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
        // The root, the void node and any unknown number have no range; BuildMasterCondition then
        // adds no date test.
        return std::nullopt;
    }
    return QueryDateRange{dayText(from), dayText(to)};
}

namespace {

// Dates are stored as "yyyy-mm-dd[ hh:mm:ss]": their first ten characters are the "yyyy-mm-dd"
// form the date searches compare with.

/// The modes every bill search begins with after "模糊查询": number, bill date, operator.
QVector<QuerySearchMode> leadingModes(const QuerySearchMode& fuzzy) {
    // The date is cut to its first ten characters, so a typed day is compared without the stored
    // time of day.
    return {fuzzy,
            {QStringLiteral("按单据编号查询"), columns({"a.billcode"})},
            {QStringLiteral("按开单日期查询"), columns({"substr(a.billdate,1,10)"})},
            {QStringLiteral("按开单人查询"), columns({"a.op_name"})}};
}

/// The staff and department modes every bill search has.
QVector<QuerySearchMode> staffModes() {
    return {{QStringLiteral("按主管查询"), columns({"a.zg_name"})},
            {QStringLiteral("按会计查询"), columns({"a.kj_name"})},
            {QStringLiteral("按经办人查询"), columns({"a.jbr_name"})},
            {QStringLiteral("按业务员查询"), columns({"a.ywy_name"})},
            {QStringLiteral("按业务部门查询"), columns({"a.department_name"})}};
}

/// The void date, the voiding operator and the remark.
QVector<QuerySearchMode> voidAndRemarkModes() {
    return {{QStringLiteral("按作废日期查询"), columns({"a.zfdate"})},
            {QStringLiteral("按作废人查询"), columns({"a.zf_name"})},
            {QStringLiteral("按单据备注查询"), columns({"a.m_remark"})}};
}

// The captions are Chinese text in narrow literals and need UTF-8 decoding. The last member,
// existsFrom, stays empty, which marks a mode that searches the bill row itself and needs no
// subquery.
QuerySearchMode mode(const char* text, QStringList modeColumns) {
    return {QString::fromUtf8(text), std::move(modeColumns), {}};
}

/// "按冲抵单号查询" over the offset lines `lines` of bills keyed `key`, then "显示全部".
QVector<QuerySearchMode> offsetBillAndShowAll(const QString& lines, const QString& key) {
    // The fragment must end inside a where clause, because searchModeCondition appends " and " and
    // the comparison to it. For receipts it reads "(ss_chargedetail x left join ss_sale y on
    // x.saleid=y.saleid) where a.chargeid=x.chargeid".
    return {{QStringLiteral("按冲抵单号查询"), columns({"y.billcode"}),
             '(' + lines + QStringLiteral(" x left join ss_sale y on x.saleid=y.saleid) where a.") +
                 key + QStringLiteral("=x.") + key},
            {QStringLiteral("显示全部"), {}}};
}

/// `modes` of the bill list over `table` keyed `key` (the bills "a", their partner "b"), each
/// mode over the bills themselves answered by the list's indexes where they can.
QVector<QuerySearchMode> withBillIndexes(QVector<QuerySearchMode> modes, const QString& table,
                                         const QString& key) {
    const SearchIndexes indexes{QStringLiteral("a"), table, key, QStringLiteral("billcode"),
                                QStringLiteral("b")};
    // Modes with an existsFrom compare columns of the lines or of the cited bills, which the bill
    // table's indexes do not cover, so they are left without. The vector is a copy taken by value,
    // so the caller's list is not changed.
    for (QuerySearchMode& m : modes)
        if (m.existsFrom.isEmpty())
            m.indexes = indexes;
    return modes;
}

QVector<QuerySearchMode> saleModes() {
    // This ties a line to the bill of the outer query; without it, one matching line anywhere
    // would let every bill through. The order of the modes below is the numbering callers use: 4
    // leading, 4 own, 5 staff, 3 void and remark, then 5 more put "显示全部" at index 20, the value of
    // ShowAllSearchMode.
    const QString lines = QStringLiteral("ss_saledetail x where a.saleid=x.saleid");
    return leadingModes(mode("模糊查询", columns({"a.billcode", "substr(a.billdate,1,10)",
                                                  "substr(a.actdate,1,10)", "a.limitdate", "b.name",
                                                  "b.namecode", "a.ywxm_name", "a.m_remark"}))) +
           QVector<QuerySearchMode>{mode("按往来单位查询", columns({"b.name", "b.namecode"})),
                                    mode("按业务项目查询", columns({"a.ywxm_name"})),
                                    mode("按记账日期查询", columns({"substr(a.actdate,1,10)"})),
                                    mode("按期限日期查询", columns({"substr(a.limitdate,1,10)"}))} +
           staffModes() + voidAndRemarkModes() +
           QVector<QuerySearchMode>{
               {QStringLiteral("按产品编号查询"), columns({"x.tablecode"}), lines},
               {QStringLiteral("按产品名称查询"), columns({"x.name"}), lines},
               {QStringLiteral("按规格型号查询"), columns({"x.goodsmodal"}), lines},
               {QStringLiteral("按产品说明查询"), columns({"x.d_remark"}), lines},
               {QStringLiteral("显示全部"), {}}};
}

// The groups add up to 21 modes: 4 leading, 5 own, 5 staff, 2 for the other party's account, 3
// void and remark, and the closing pair. That keeps "显示全部" at index 20 here as well.
QVector<QuerySearchMode> chargeModes() {
    return leadingModes(mode("模糊查询", columns({"a.billcode", "substr(a.billdate,1,10)",
                                                  "substr(a.actdate,1,10)", "b.name", "b.namecode",
                                                  "a.bank_name", "a.bank_no", "a.jsfs_name",
                                                  "a.jszh_name", "a.ywxm_name", "a.m_remark"}))) +
           QVector<QuerySearchMode>{mode("按往来单位查询", columns({"b.name", "b.namecode",
                                                                    "a.bank_name", "a.bank_no"})),
                                    mode("按业务项目查询", columns({"a.ywxm_name"})),
                                    mode("按结算日期查询", columns({"substr(a.actdate,1,10)"})),
                                    mode("按结算方式查询", columns({"a.jsfs_name"})),
                                    mode("按结算账户查询", columns({"a.jszh_name"}))} +
           staffModes() +
           QVector<QuerySearchMode>{mode("按对方账户查询", columns({"a.bank_name"})),
                                    mode("按对方账号查询", columns({"a.bank_no"}))} +
           voidAndRemarkModes() +
           offsetBillAndShowAll(QStringLiteral("ss_chargedetail"), QStringLiteral("chargeid"));
}

// There are 19 modes here (4, 5, 5, 3 and 2), so "显示全部" sits at index 18 and ShowAllSearchMode
// does not apply to this list.
QVector<QuerySearchMode> invoiceModes() {
    return leadingModes(mode(
               "模糊查询",
               columns({"a.billcode", "substr(a.billdate,1,10)", "substr(a.actdate,1,10)", "b.name",
                        "b.namecode", "a.fplb_name", "a.fplb_no", "a.ywxm_name", "a.m_remark"}))) +
           QVector<QuerySearchMode>{mode("按往来单位查询", columns({"b.name", "b.namecode"})),
                                    mode("按业务项目查询", columns({"a.ywxm_name"})),
                                    mode("按发票日期查询", columns({"substr(a.actdate,1,10)"})),
                                    mode("按发票类别查询", columns({"a.fplb_name"})),
                                    mode("按发票号码查询", columns({"a.fplb_no"}))} +
           staffModes() + voidAndRemarkModes() +
           offsetBillAndShowAll(QStringLiteral("ss_invoicedetail"), QStringLiteral("invoiceid"));
}

} // namespace

// The list is built once, on the first call, and lives until the program ends, so callers may keep
// the reference. The table and key named here must be those of the bills aliased "a" in the list's
// query.
const QVector<QuerySearchMode>& QuerySearchModes() {
    static const QVector<QuerySearchMode> modes =
        withBillIndexes(saleModes(), QStringLiteral("ss_sale"), QStringLiteral("saleid"));
    return modes;
}

const QVector<QuerySearchMode>& ChargeSearchModes() {
    static const QVector<QuerySearchMode> modes =
        withBillIndexes(chargeModes(), QStringLiteral("ss_charge"), QStringLiteral("chargeid"));
    return modes;
}

const QVector<QuerySearchMode>& InvoiceSearchModes() {
    static const QVector<QuerySearchMode> modes =
        withBillIndexes(invoiceModes(), QStringLiteral("ss_invoice"), QStringLiteral("invoiceid"));
    return modes;
}

std::optional<SqlCondition> searchModeCondition(const QVector<QuerySearchMode>& modes, int mode,
                                                const QString& text) {
    // This test comes before the mode is checked, so an empty text lifts the search under any
    // mode, even one out of range.
    if (text.isEmpty())
        return SqlCondition{QStringLiteral("1=1"), {}};
    // "显示全部" is recognised by its empty column list rather than by its index, so the same test
    // serves lists of different length.
    if (mode < 0 || mode >= modes.size() || modes[mode].columns.isEmpty())
        return std::nullopt;
    SqlCondition condition = searchCondition(modes[mode].columns, text, modes[mode].indexes);
    // Wrapping the lines in exists keeps one row per bill however many of its lines match; a join
    // would repeat the bill and upset the totals. A product name search becomes "exists (select 1
    // from ss_saledetail x where a.saleid=x.saleid and …)". The prefix holds no placeholder, so
    // the bound values keep their order.
    if (!modes[mode].existsFrom.isEmpty())
        condition.text = QStringLiteral("exists (select 1 from ") + modes[mode].existsFrom +
                         QStringLiteral(" and ") + condition.text + ')';
    return condition;
}

// Placeholders are positional, so each piece of text and its values must be appended in the same
// order: search, from, to, side. With no search, this month and radio 1, the text is "1=1 and
// a.actdate>=? and a.actdate<? and a.billtype=?" with three values.
SqlCondition BuildMasterCondition(const MasterConditionInput& input) {
    SqlCondition condition = input.search;
    if (condition.text.isEmpty())
        condition.text = QStringLiteral("1=1");
    // The void node replaces the date test, so void bills of any date are listed. The other nodes
    // do not test the state, so void bills also appear among theirs.
    if (input.node == QueryDateNode::Voided) {
        condition.text += QStringLiteral(" and a.billstate=2");
    } else if (const auto range = dateNodeRange(input.node, input.today)) {
        const QString column = QueryDateColumn(input.dateRadio);
        // A year holds a large share of a side: its page walks the side's keys through the
        // (side, key, dates) index and tests the dates there, where a shorter range is read by
        // its date index and sorted. likelihood() says so to the planner and changes no row.
        const bool wide =
            input.node == QueryDateNode::ThisYear || input.node == QueryDateNode::LastYear;
        const QString bound =
            wide ? QStringLiteral("likelihood(%1%2?,0.9)") : QStringLiteral("%1%2?");
        // The upper bound is exclusive, and that takes in times on the last day: "2024-05-31
        // 18:00:00" sorts before "2024-06-01". Both values go in with from first, matching the two
        // placeholders.
        condition.text += QStringLiteral(" and ") + bound.arg(column, QStringLiteral(">=")) +
                          QStringLiteral(" and ") + bound.arg(column, QStringLiteral("<"));
        condition.params << range->from << range->to;
    }
    condition.text += QStringLiteral(" and a.billtype=?");
    condition.params << input.side;
    return condition;
}

PageState ShowPageState(const PageButtons& buttons, int pageNo, int pageCount, int pageAction,
                        int recordTotal) {
    PageState state{pageNo, buttons, {}};
    // Both names refer into the returned state, so every change below lands in the result while
    // the caller's buttons stay as they were.
    PageButtons& b = state.buttons;
    int& page = state.pageNo;
    // Page 1 resets all five buttons whatever command led there; the switch then only refines
    // that. With 3 pages it turns next, last and all on, and first and prior off.
    if (page == 1) {
        b.next = b.last = b.all = pageCount > 1;
        b.first = b.prior = false;
    }
    // The two helpers only turn buttons on. A case that needs a pair off has to clear it itself,
    // and a pair that a case does not touch keeps its earlier state.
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
        // Stepping back past the start is held at page 1. The correction comes before
        // enableForward, which compares the corrected page with the page count.
        if (page <= 1) {
            b.first = b.prior = false;
            page = std::max(page, 1);
        }
        enableForward();
        break;
    case PageAction::Next:
        // Rows may have gone since the last load, so the page asked for can lie beyond the end:
        // page 6 of 5 becomes 5. Only then does enableBack look at the page. Moving from 1 to 2 of
        // 3 leaves next and last as page 1 set them.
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
        // With every row loaded there is nothing to page to, so all five buttons go off, including
        // those the page 1 rule has just enabled.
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

// The profile's masterView must be set, as it is dereferenced without a test. The condition's
// values are passed beside its text and have to match its placeholders in number and order.
SelectTotals LoadMasterPage(const BillQueryProfile& profile, const MasterLoadRequest& request,
                            MemTable& target) {
    return PagedSelect(target, request.fetchMode, profile.masterView->from,
                       profile.masterView->fields, profile.masterOrder, request.pageNo,
                       request.pageSize, request.condition.text, request.condition.params);
}

// The field list goes into the statement as text, so it should hold only known column names, such
// as those DetailFieldList lets through.
void LoadDetailLines(const BillQueryProfile& profile, qint64 billId, const QString& fields,
                     MemTable& target) {
    // The where clause names its key column with the prefix "a.", so the plain table gets that
    // alias here, and a line view has to use the same one for its lines.
    const QString from =
        profile.detailView ? profile.detailView->from : profile.detailTable + QStringLiteral(" a");
    // Fetch mode 0 asks for every row, so the page number and size of 1 do not cut a bill with
    // many lines short.
    PagedSelect(target, 0, from, fields, profile.detailOrder, 1, 1,
                QStringLiteral("a.") + profile.masterKey + QStringLiteral("=?"), {billId});
}

// It selects the same view and fields as LoadMasterPage, so copyReloadedRow finds the list's
// columns by name in the result.
bool ReloadCurrentRow(const BillQueryProfile& profile, qint64 billId, MemTable& target) {
    PagedSelect(target, 0, profile.masterView->from, profile.masterView->fields,
                profile.masterOrder, 1, 1,
                QStringLiteral("a.") + profile.masterKey + QStringLiteral("=?"), {billId});
    // A closed table means the read failed and no row means the bill is gone; both give false, and
    // the target then holds no row to copy.
    return target.isActive() && target.rowCount() == 1;
}

// Call it only with a table that ReloadCurrentRow has filled, since row 0 of it is read without a
// test. Matching by name lets the two tables differ in field order, and a field that only the list
// has keeps its value.
void copyReloadedRow(const MemTable& fresh, MemTable& rows, int row) {
    for (int f = 0; f < rows.fieldCount(); ++f) {
        const int from = fresh.fieldIndex(rows.fields()[f].name);
        if (from >= 0)
            rows.setValue(row, f, fresh.value(0, from));
    }
}

std::optional<FreshBill> ReadFreshBill(const BillQueryProfile& profile, qint64 billId) {
    // Only receivable and payable bills carry settled and open amounts.
    const QString amounts =
        profile.saleCommands ? QStringLiteral("j_y_amt,j_w_amt") : QStringLiteral("0,0");
    db::Connection connection(PoolDataDef);
    db::Statement read =
        connection.prepare(QStringLiteral("select billtype,billstate,printqty,") + amounts +
                           QStringLiteral(",billcode from ") + profile.masterTable +
                           QStringLiteral(" where ") + profile.masterKey + QStringLiteral("=?"));
    // Bound parameters count from 1, while the result columns read below count from 0.
    read.bind(1, billId);
    if (!read.step())
        return std::nullopt;
    return FreshBill{billId,
                     read.value(0).toInt(),
                     read.value(1).toInt(),
                     read.value(2).toInt(),
                     read.value(3).toDouble(),
                     read.value(4).toDouble(),
                     read.value(5).toString()};
}

// The order of the tests decides the message. A bill with settled and open both 0 gets the unpaid
// text; settled 30 with open 70 goes on; settled 100 with open 0 gets the settled text. A void
// bill returns an empty message, so the caller has nothing to show.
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

// An empty string means the adjustment may go on, so callers test the text itself.
QString LineAdjustRefusal(const FreshBill& bill) {
    if (bill.billState != 0)
        return QStringLiteral("该单据已作废，不能进行此操作！");
    return {};
}

namespace {

/// The end of every bill list's cell rule: the state coloured by its code, a void bill's row
/// struck out, zero amounts (and with `quantities`, zero quantities) grey.
void drawStateVoidAndZeros(const GridCellContext& cell, GridCellStyle& style, bool quantities) {
    const QString& f = cell.field;
    const QString& v = cell.valueText;
    if (f == QLatin1String("billstate"))
        SetCellFontColor(style, 6, v);
    // A void bill reads as struck out across its whole row, whatever the column. The state is
    // read through the list's column bound to it: a list whose layout leaves that column out
    // (and adds no hidden one) strikes nothing out.
    const QString state = QStringLiteral("billstate");
    const bool stateColumn =
        cell.columns && std::any_of(cell.columns->begin(), cell.columns->end(),
                                    [&](const GridColumnSpec& c) { return c.field == state; });
    // The tests run from left to right, so the table is touched only when it exists and the row is
    // valid. The state comes from the cell's table row, not from the cell's own text, and that is
    // how every column of a void bill is reached.
    if (stateColumn && cell.table && cell.tableRow >= 0 && cell.table->hasField(state) &&
        cell.table->value(cell.tableRow, state).toString() == QLatin1String("2")) {
        style.textColor = QColor(140, 140, 140);
        style.bold = false;
        style.strikeOut = true;
    }
    // The comparison is with the shown text, so "0" turns grey while "0.00" does not. It comes
    // after the void rule: a zero amount on a void bill takes this grey and keeps the strike-out.
    if ((f.contains(QLatin1String("_amt")) || (quantities && f.contains(QLatin1String("_qty")))) &&
        v == QLatin1String("0"))
        style.textColor = QColor(128, 128, 128);
}

} // namespace

// Zero is left out of the sign colours so that the closing rule can grey it. That shared rule must
// run last, because on a void bill it has to replace the colours set here, including the bold red
// of an overdue text.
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
    drawStateVoidAndZeros(cell, style, true);
}

// The fields are matched by their whole name, so "j_w_amt" is not coloured here. Passing false
// keeps quantity columns out of the grey rule for zeros.
void DrawOffsetQueryCell(const GridCellContext& cell, GridCellStyle& style) {
    const QString& f = cell.field;
    const QString& v = cell.valueText;
    if (f == QLatin1String("t_amt") && v != QLatin1String("0"))
        SetCellFontColor(style, 2, v);
    if (f == QLatin1String("y_amt") && v != QLatin1String("0"))
        SetCellFontColor(style, 7, v);
    drawStateVoidAndZeros(cell, style, false);
}

// The two keys come first, so they are present even when the layout has no rows. Names follow in
// the order they first appear: layout names "name", " Qty " and "qty" give
// "saleid,saledetailid,name,Qty" if hasColumn accepts them.
QString DetailFieldList(const MemTable& layoutRows,
                        const std::function<bool(const QString&)>& hasColumn) {
    QStringList fields{QStringLiteral("saleid"), QStringLiteral("saledetailid")};
    for (int r = 0; r < layoutRows.rowCount(); ++r)
        for (const char* field : {"s_truecolname", "s_bycolname"}) {
            // A layout table may lack one of the two name fields; that field is skipped and the
            // other is still used.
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
