#pragma once
#include "bills/BillQueryProfile.h"
#include "data/SelectBuilder.h"
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace arap {

/// The code kinds of coded columns whose picture drop-downs `CodeToDisplayText` fills.
namespace DisplayCodeKind {
inline constexpr int Terminal = 0;   ///< where a bill was made: desktop, Android, web
inline constexpr int Audit = 1;      ///< to audit, audited, void
inline constexpr int PrintState = 2; ///< `printqty`: never printed
inline constexpr int BillState = 3;  ///< `billstate`: void
inline constexpr int Charge = 4;     ///< receipt or payment
inline constexpr int Cash = 5;       ///< income or expense
inline constexpr int Invoice = 6;    ///< invoice issued or received
} // namespace DisplayCodeKind

/// Appends the items (value, picture index, text) of code kind `kind` (`DisplayCodeKind`) to a
/// picture drop-down's `items`, in their order; the items already there stay, and any other
/// kind appends nothing.
void CodeToDisplayText(int kind, QVector<GridImageComboItem>& items);

/// The nodes of the query's date tree, by their index in the tree.
namespace QueryDateNode {
inline constexpr int All = 0;
inline constexpr int Today = 1;
inline constexpr int Yesterday = 2;
inline constexpr int ThisWeek = 3;
inline constexpr int LastWeek = 4;
inline constexpr int ThisMonth = 5;
inline constexpr int LastMonth = 6;
inline constexpr int ThisYear = 7;
inline constexpr int LastYear = 8;
inline constexpr int Voided = 9;
} // namespace QueryDateNode

/// The texts of the date tree's nodes, index 0 ("全部") to 9 ("已作废").
const QStringList& QueryDateNodeTexts();

/// The bill date columns a date node can apply to: 0 "开单" (billdate), 1 "记账", "结算" or
/// "发票" (actdate), 2 "期限" (limitdate).
QString QueryDateColumn(int radioIndex);

/// A run of days [from, to) in "yyyy-mm-dd"; a stored date with a time still falls inside.
struct QueryDateRange {
    QString from;
    QString to;
};

/// The days a date node lists, on the program clock's `today`: the day, yesterday, the current
/// or previous week (weeks begin on Sunday), month or year. Nothing for the root and "已作废".
std::optional<QueryDateRange> dateNodeRange(int node, const QDate& today);

/// The 21 modes of the receivable and payable bills' field search, in the order of the mode box
/// ("模糊查询" … "显示全部"); modes over product lines compare columns of the line `x`.
const QVector<QuerySearchMode>& QuerySearchModes();

/// The index of "显示全部" in QuerySearchModes.
inline constexpr int ShowAllSearchMode = 20;

/// The 21 modes of the receipts' and payments' field search; "按冲抵单号查询" compares the bill
/// numbers (`y`) that the offset lines (`x`) cite.
const QVector<QuerySearchMode>& ChargeSearchModes();

/// The 19 modes of the invoices' field search, built as ChargeSearchModes.
const QVector<QuerySearchMode>& InvoiceSearchModes();

/// The search part of the bill list's condition for mode `mode` of `modes` ("显示全部" last) and
/// the typed `text`: "1=1" for an empty text; nothing (the search in force stays) for "显示全部"
/// with a text. The text is bound and keeps its meaning as a LIKE pattern, blanks and quotes
/// included.
std::optional<SqlCondition> searchModeCondition(const QVector<QuerySearchMode>& modes, int mode,
                                                const QString& text);

/// What the bill list's condition is made of when a load starts.
struct MasterConditionInput {
    SqlCondition search{QStringLiteral("1=1"), {}};
    int node = QueryDateNode::Today;
    int dateRadio = 1; ///< the chosen date column (QueryDateColumn)
    int side = 0;
    QDate today;
};

/// The condition of the bill list: the search, then the node's dates on the chosen column (or
/// the void state), then the side. Every value is bound.
SqlCondition BuildMasterCondition(const MasterConditionInput& input);

/// The five paging buttons' enabled states.
struct PageButtons {
    bool first = false;
    bool prior = false;
    bool next = false;
    bool last = false;
    bool all = false;
    bool operator==(const PageButtons&) const = default;
};

/// The paging commands behind a load.
namespace PageAction {
inline constexpr int First = 0;
inline constexpr int Prior = 1;
inline constexpr int Next = 2;
inline constexpr int Last = 3;
inline constexpr int All = 4;
} // namespace PageAction

/// The paging state after a load: the page shown, the buttons and the status bar's texts.
struct PageState {
    int pageNo = 1;
    PageButtons buttons;
    QStringList statusTexts; ///< "总记录：n", "总页数：n", "当前页：n"
};

/// The paging rule after a load of `pageNo` by `pageAction` that found `recordTotal` rows on
/// `pageCount` pages; buttons the rule does not name keep their state from `buttons`.
PageState ShowPageState(const PageButtons& buttons, int pageNo, int pageCount, int pageAction,
                        int recordTotal);

/// One load of the bill list, taken on the GUI thread and carried to the worker.
struct MasterLoadRequest {
    int fetchMode = 1; ///< 1 one page, 0 every row
    int pageNo = 1;
    int pageSize = 30;
    SqlCondition condition;
};

/// Reads the bills of a request, newest first, into `target` (any thread); returns this call's
/// row and page counts. A failed read is logged and leaves the target closed.
SelectTotals LoadMasterPage(const BillQueryProfile& profile, const MasterLoadRequest& request,
                            MemTable& target);

/// Reads the lines of bill `billId` with the select list `fields` into `target`, by line key
/// (any thread): from the profile's line view when it has one, else from its lines' table.
void LoadDetailLines(const BillQueryProfile& profile, qint64 billId, const QString& fields,
                     MemTable& target);

/// Reads bill `billId` again with the bill list's columns into `target` (any thread); returns
/// false when the bill is gone or could not be read.
bool ReloadCurrentRow(const BillQueryProfile& profile, qint64 billId, MemTable& target);

/// Copies the values of the one row of `fresh` into row `row` of `rows`, field by name.
void copyReloadedRow(const MemTable& fresh, MemTable& rows, int row);

/// The select list of the product lines: "saleid,saledetailid", then each layout row's
/// `s_truecolname` and `s_bycolname` that `hasColumn` finds among the lines' columns, each once.
QString DetailFieldList(const MemTable& layoutRows,
                        const std::function<bool(const QString&)>& hasColumn);

/// A bill's state read fresh from the database for a command on it; NULL amounts read as 0.
struct FreshBill {
    qint64 billId = 0;
    int billType = 0;
    int billState = 0;
    int printQty = 0;
    double settled = 0; ///< `j_y_amt`
    double open = 0;    ///< `j_w_amt`
    QString billCode;
};

/// Reads bill `billId` of the profile's table as it stands now (any thread); nothing when it is
/// gone. The settled and open amounts are read for receivable and payable bills only. Throws
/// DbError when it cannot be read.
std::optional<FreshBill> ReadFreshBill(const BillQueryProfile& profile, qint64 billId);

/// Whether "销账" goes on for a bill as read fresh: a void bill stops without a word, one with
/// nothing settled or nothing open stops with the profile's text.
struct WriteOffCheck {
    bool proceed = false;
    QString message; ///< shown when not empty
};
WriteOffCheck CheckWriteOff(const BillQueryProfile& profile, const FreshBill& bill);

/// The refusal of "核销异常数量" and "调整损耗数量" for the line's bill as read fresh: a void bill
/// is not adjusted, "该单据已作废，不能进行此操作！"; empty for a bill in force.
QString LineAdjustRefusal(const FreshBill& bill);

/// The cell rule of the bill list: open and to-invoice amounts green or red by sign, losses,
/// abnormal and written-off amounts red below 0, overdue and remaining due texts red, the bill
/// state coloured by its code; every cell of a void bill grey and struck out, where the list has a
/// column bound to the state; amounts and quantities of exactly "0" grey.
void DrawQueryBillCell(const GridCellContext& cell, GridCellStyle& style);

/// The cell rule of the receipts', payments' and invoices' list: the amount bold and red below
/// 0, the amount not yet set against bills green or red by sign, the bill state coloured by its
/// code; every cell of a void bill grey and struck out (the list keeps a column of the state);
/// amounts of exactly "0" grey.
void DrawOffsetQueryCell(const GridCellContext& cell, GridCellStyle& style);

} // namespace arap
