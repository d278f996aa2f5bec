#pragma once
#include "platform/grid/GridTypes.h"
#include "reports/ReportConditions.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace arap {

class MemTable;
struct DetailListRequest;

/// The list modes of the bill drill-down list, by the report that opens it.
enum class DetailMode {
    ReceivableLedger = 0, ///< 应收明细账: bills, receipts and invoices issued of a partner
    PayableLedger = 1,    ///< 应付明细账
    ReceivableAgeing = 2, ///< 应收账龄明细表: bills with age and due state
    PayableAgeing = 3,    ///< 应付账龄明细表
    BusinessItem = 4,     ///< 业务项目明细表: bills of a business item
    Account = 5,          ///< 结算账户明细表: receipts and payments of a settlement account
    Staff = 6,            ///< 员工明细表: bills, receipts and invoices of a staff member
    Product = 7,          ///< 产品明细表: bill lines of a product with their bills
    SummaryLedger = 8,    ///< 应收应付明细账: opening and period documents of a partner
};

/// What selects the rows of the list: each condition member is the typed condition of one part
/// of the statement. A member's date range applies to the part's own date column (receipts,
/// payments and invoices take their posting date for a due-date range); `partnerId` tests
/// `a.companyid`; `extras` hold equality tests by column, limited to the columns
/// DetailEqualityColumns names ("a.billstate", "a.billtype", "a.ywxm_name", "x.goodsid" …). An
/// `OpeningWhere` range selects the days before its first day.
struct DetailListMembers {
    arap::DetailMode DetailMode = arap::DetailMode::ReceivableLedger;
    /// Bills (modes 0 and 1), the whole list (2 to 7; every part in mode 6).
    ReportConditions SaleWhere{};
    /// Receipts or payments and invoices (modes 0 and 1).
    ReportConditions ChargeWhere{};
    /// Mode 8: the opening bills, the period bills, the period receipts and invoices.
    ReportConditions OpeningWhere{};
    ReportConditions PeriodSaleWhere{};
    ReportConditions PeriodChargeWhere{};
    /// A list column that becomes a further grouping level (modes 0, 1 and 8); empty: none.
    QString GroupColumn{};
};

/// The columns a condition's `extras` may test (with their table alias).
const QStringList& DetailEqualityColumns();

/// The members of a report row's drill-down: the report's conditions narrowed to the row's
/// partner (the request's, else the conditions' own), bills and documents in force, and the
/// side of the two-sided modes; the summary ledger's opening part takes the days before its
/// range. The grouping column goes with modes 0, 1 and 8 only.
DetailListMembers DetailListMembersOf(const DetailListRequest& request);

/// One statement of the list: "select fields from source where condition order by order", its
/// values bound in the order they appear.
struct DetailListStatement {
    QString fields{};
    QString from{};
    QString where{};
    QString order{};
    QVariantList params{};
    QString text() const;
};

/// The statement of a mode. Ages and due states count days to `today`. `lineColumns` are the
/// bill line's columns that mode 7 adds after the bill's (the names the bill already has are
/// left out, so the bill's values keep them). Throws std::invalid_argument for a condition
/// that tests a column outside DetailEqualityColumns.
DetailListStatement DetailStatement(const DetailListMembers& members, const QDate& today,
                                    const QStringList& lineColumns = {});

/// RunListQuery: the rows of the mode into `rows` (on the calling thread, its own connection).
/// Returns false when the statement failed: it is logged "A_10000" and `rows` is left closed.
bool RunListQuery(const DetailListMembers& members, const QDate& today, MemTable& rows);

/// How a colour rule picks and colours cells.
struct DetailColourRule {
    QStringList fields{};
    /// Fields whose names contain one of these.
    QStringList fieldParts{};
    /// Colour kind of SetCellFontColor; -1: `fixedColour`, bold.
    int colourKind = 2;
    QColor fixedColour{};
    /// Also when the text reads "0" (otherwise only for other texts, the empty one included).
    bool alsoZero = false;
    /// Only when the text contains this (empty: any text).
    QString textContains{};
};

/// How the double-click finds the bill of a row.
struct DetailBillKey {
    QString keyColumn{};
    /// The kind: the row's `billtype` plus `kindOffset`, or `fixedKind` when that is 0 or more.
    int kindOffset = 0;
    int fixedKind = -1;
};

/// A mode as data: its title (caption and layout name), the grouping box, the footer, the
/// grouping levels, the image-combo items, the export right of the opening report, the colour
/// rules and the bill behind a row.
struct DetailModeProfile {
    QString title{};
    /// "分组小计" shown (ticked); hidden: the list never groups.
    bool groupBox = true;
    bool footer = true;
    /// Grouping levels in order; "%group" stands for GroupColumn.
    QStringList groupLevels{};
    QVector<GridImageComboItem> billtypeItems{};
    QVector<GridImageComboItem> billflagItems{};
    QString exportRight{};
    QString module{};
    QVector<DetailColourRule> colours{};
    /// Grey "0" cells: every field but these, or (when `greyParts` is set) only fields whose
    /// names contain one of them.
    QStringList greyExcept{};
    QStringList greyParts{};
    DetailBillKey bill{};
};

/// The profile of a mode.
const DetailModeProfile& DetailModeProfileOf(DetailMode mode);

/// The grouping levels of a list: the mode's levels that name a shown column, with `%group`
/// replaced by the group column (dropped when empty); none when not grouped.
QStringList DetailGroupLevels(DetailMode mode, const QString& groupColumn, bool grouped,
                              const QStringList& shownFields);

/// Colours a list cell by the mode's rules, then greys a "0".
void DrawDetailCell(DetailMode mode, const GridCellContext& cell, GridCellStyle& style);

/// The bill behind row `row` of the list: its kind (0 应收单 … 5 收票单) and key; nothing for a
/// row out of range.
struct DetailBillRef {
    int billKind = -1;
    int billId = 0;
};
DetailBillRef DetailBillOfRow(DetailMode mode, const MemTable& rows, int row);

/// The right and rights module of the query that browses a bill kind ("0101302" 应收查询 …).
struct BillBrowseRight {
    QString code{};
    QString module{};
};
BillBrowseRight BrowseRightOfBillKind(int billKind);

} // namespace arap
