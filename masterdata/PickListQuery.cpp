/*
 * Turns a table name into what a pick list needs: its condition and SQL, its columns and the
 * window its add-new command opens. setup() stores the table and an empty search, and
 * listCondition() feeds both statements() and load(). Paging runs in three steps that share one
 * PickPaging: a command records what to fetch, load() fetches it and writes back the totals, and
 * applyPageState() then derives the button states from those totals.
 */
#include "masterdata/PickListQuery.h"

#include "data/Globals.h"
#include "data/Rights.h"
#include "masterdata/DictionaryListKind.h"

#include <algorithm>

namespace arap {

namespace {

// Search columns by table, in the order the list matches them.
QStringList SearchColumnsOf(const QString& table) {
    // The columns carry the alias "a" that source() gives the table, so the condition fits only a
    // FROM text with that alias.
    if (table == QLatin1String("aa_goods"))
        return {"a.tablecode", "a.name",    "a.namecode", "a.goodsmodal",
                "a.unit_name", "a.barcode", "a.remark"};
    if (table == QLatin1String("aa_company"))
        return {"a.name", "a.namecode", "a.tablecode", "a.bank_name", "a.bank_no", "a.tax_no"};
    if (table == QLatin1String("aa_staff"))
        return {"a.name", "a.namecode", "a.tablecode", "a.phone", "a.adr", "a.remark"};
    return {"a.name", "a.namecode"};
}

// Made together with the plan; whether the operator holds the right is not tested here.
QString Refusal(const QString& module) {
    return RightRefusalText(module, RightOperation::Add, RightsMenuPath::MasterData);
}

} // namespace

SqlCondition PickSearchCondition(const QString& table, const QString& text) {
    SqlCondition c = searchCondition(SearchColumnsOf(table), text);
    // The blank gives the text the same form as the default Search, " 1=1".
    c.text.prepend(' ');
    return c;
}

QVector<PickColumn> TwoPickColumns(const QString& table, int billSide, const QString& baseFilter) {
    using K = PickColumn::Kind;
    // Both prices share one caption, so only the field differs: billSide 0 reads "sprice",
    // billSide 1 reads "pprice".
    if (table == QLatin1String("aa_goods"))
        return {{"tablecode", "产品编号"},
                {"name", "产品名称"},
                {"goodsmodal", "规格型号"},
                {"suserdef1", "自定义1"},
                {"unit_name", "单位"},
                {billSide != 0 ? "pprice" : "sprice", "单价", 100, K::Price}};
    if (table == QLatin1String("aa_company"))
        return {{"tablecode", "往来单位编号"},
                {"name", "往来单位名称"},
                {"bank_name", "开户银行"},
                {"bank_no", "开户账号"},
                {"tax_no", "税号"}};
    if (table == QLatin1String("aa_staff")) {
        QVector<PickColumn> columns{
            {"tablecode", "员工编号"}, {"name", "员工姓名"}, {"namecode", "助记码"}};
        // The whole filter text is compared. "loginflag=1 and 9=9" adds the flag column and
        // "loginflag=1" does not, although 9=9 is true for every row and both select the same
        // staff.
        if (baseFilter == OperatorListFilter)
            columns.push_back({"gly_flag", "管理员", 100, K::Check});
        return columns;
    }
    return {{"name", "名称"}, {"namecode", "助记码"}};
}

AddNewPlan TwoQueryAddNewPlan(const QString& setupTableName, const QString& tableName) {
    using W = AddNewPlan::Window;
    if (setupTableName == QLatin1String("aa_staff"))
        return {W::Staff, "0100303", Refusal("员工目录")};
    if (setupTableName == QLatin1String("aa_company") || tableName == CompanyView.from)
        return {W::Company, "0100503", Refusal("往来单位目录")};
    if (setupTableName == QLatin1String("aa_goods"))
        return {W::Goods, "0100803", Refusal("产品目录")};
    // The default plan: Window::None with an empty right code and refusal text.
    return {};
}

AddNewPlan OneQueryAddNewPlan(const QString& setupTableName) {
    using W = AddNewPlan::Window;
    if (setupTableName == QLatin1String("aa_department"))
        return {W::Department, "0100203", Refusal("部门目录")};
    return {W::Dictionary, "0100103", Refusal("系统字典")};
}

// On a match the descriptor's key column replaces the one passed in; otherwise keyField comes back
// unchanged with `known` false.
DictionaryKind DictionaryKindOf(const QString& table, const QString& keyField) {
    // The remark lists share one table and are picked from lists of their own, never here.
    for (const DictionaryKindRow& k : DictionaryKinds())
        if (k.typeflag < 0 && table == k.KindTable)
            return {k.KindKeyField, k.KindLabel, k.KindCaption, true};
    return {keyField, {}, {}, false};
}

void PickPaging::first() {
    PageNo = 1;
    FetchMode = 1;
    PageCommand = FirstOrSearch;
}
// No lower bound is tested: page 3 becomes 2, and page 1 becomes 0 until applyPageState() sets it
// back to 1 after the load.
void PickPaging::prior() {
    FetchMode = 1;
    PageNo = PageNo - 1;
    PageCommand = Prior;
}
void PickPaging::next() {
    FetchMode = 1;
    PageNo = PageNo + 1;
    PageCommand = Next;
}
// Relies on the PageCount left by the previous load, so a load must have run before.
void PickPaging::last() {
    FetchMode = 1;
    PageNo = PageCount;
    PageCommand = Last;
}
// FetchMode stays 0 until another command sets it to 1, which is why each of the others does so.
void PickPaging::all() {
    PageNo = 1;
    FetchMode = 0;
    PageCommand = All;
}

// Call it after load(), since it reads the new PageCount. Buttons not mentioned on a path keep
// their state: going from page 1 to 2 of 5 skips the first block, turns first and prior on, and
// leaves next, last and all as page 1 set them.
void PickPaging::applyPageState() {
    if (PageNo == 1) {
        nextEnabled = lastEnabled = allEnabled = PageCount > 1;
        firstEnabled = priorEnabled = false;
    }
    switch (PageCommand) {
    case FirstOrSearch:
        firstEnabled = priorEnabled = false;
        if (PageCount > PageNo)
            nextEnabled = lastEnabled = true;
        break;
    case Prior:
        if (PageNo <= 1) {
            firstEnabled = priorEnabled = false;
            if (PageNo < 1)
                PageNo = 1;
        }
        // Leaving the last page turns these on again: from page 5 of 5 to 4, 5 > 4 holds.
        if (PageCount > PageNo)
            nextEnabled = lastEnabled = true;
        break;
    case Next:
        if (PageNo >= PageCount) {
            nextEnabled = lastEnabled = false;
            // The count may have shrunk since the previous load: with PageNo 4 and a new PageCount
            // of 3, the page number becomes 3.
            if (PageNo > PageCount)
                PageNo = PageCount;
        }
        if (PageNo >= 2)
            firstEnabled = priorEnabled = true;
        break;
    case Last:
        nextEnabled = lastEnabled = false;
        if (PageNo >= 2)
            firstEnabled = priorEnabled = true;
        break;
    case All:
        // Has to follow the block for page 1: all() sets PageNo to 1, so that block may just have
        // enabled next, last and all.
        firstEnabled = priorEnabled = nextEnabled = lastEnabled = allEnabled = false;
        break;
    default:
        break;
    }
}

// Page 2 of 5 with 130 rows gives "第2/5[130]页".
QString PickPaging::label() const {
    if (!labelEnabled())
        return QStringLiteral("第0/0[0]页");
    return QStringLiteral("第%1/%2[%3]页").arg(PageNo).arg(PageCount).arg(TotalRows);
}

void PickListQuery::setup(const QString& table, const QString& keyField, const QString& fields,
                          const QString& baseFilter) {
    TableName = table;
    KeyFieldName = keyField;
    FieldList = fields;
    BaseFilter = baseFilter;
    // A search left from the former table would name that table's columns, so it is replaced too.
    Search = PickSearchCondition(table, QString());
}

SqlCondition PickListQuery::listCondition() const {
    SqlCondition c = Search;
    c.text += QStringLiteral(" and a.useflag=0");
    // The filter is joined without brackets, so one containing "or" must bring its own. It adds no
    // parameters either: c.params stays that of the search.
    if (!BaseFilter.isEmpty())
        c.text += QStringLiteral(" and ") + BaseFilter;
    return c;
}

PagedStatements PickListQuery::statements(int fetchMode) const {
    return BuildPagedStatements(fetchMode, source(), FieldList, order(), listCondition().text);
}

// Reads FetchMode, PageNo and PageSize from `paging` and writes only the two totals; the buttons
// stay as they were until applyPageState() runs.
void PickListQuery::load(MemTable& target, PickPaging& paging) const {
    const SqlCondition c = listCondition();
    const SelectTotals totals = PagedSelect(target, paging.FetchMode, source(), FieldList, order(),
                                            paging.PageNo, paging.PageSize, c.text, c.params);
    paging.TotalRows = totals.recordTotal;
    paging.PageCount = totals.pageCount;
}

// Unlike label(), an empty list gets no special text: after first() it still shows page 1 beside
// zero records.
QStringList PagingStatusTexts(const PickPaging& paging) {
    return {QStringLiteral("总记录：%1").arg(paging.TotalRows),
            QStringLiteral("总页数：%1").arg(paging.PageCount),
            QStringLiteral("当前页：%1").arg(paging.PageNo)};
}

} // namespace arap
