#pragma once
#include "bills/BillLineTarget.h"
#include "bills/PickHandOver.h"
#include "data/SelectBuilder.h"
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QDate>
#include <QString>

// The headless part of the open-bill picker: what its kind decides, the search, the list's
// condition and statement, the offset line made of a picked bill, and the hand-over.
namespace arap {

/// What the picker's kind decides: 0 receipt, 1 payment (the receipt and payment frame's bill
/// type); 2 invoice issued, 3 invoice received (the invoice frame's bill type plus 2).
struct OpenBillPickKind {
    QString caption;  ///< "选择应收单" / "选择应付单"
    QString gridName; ///< the list's layout; empty for a kind outside 0 to 3
    /// The amount still open: still to settle (`j_w_amt`, kinds 0 and 1), else still to invoice.
    QString openAmountColumn;
    /// The line columns of the cited bill's amounts done and still open (kinds 0 to 3 only).
    QString doneLineColumn;
    QString openLineColumn;
};
OpenBillPickKind OpenBillPickKindOf(int pickKind);

/// Which date a search narrows by: none, the bill date "开单日期" or the posting date "记账日期".
enum class BillDateColumn { None = 0, BillDate = 1, ActDate = 2 };

/// The open-bill picker's list: the partner, the bill side and the kind it was opened with, the
/// search in force, and the condition and load of the list.
class SS_SelBill1Model {
public:
    SS_SelBill1Model(qint64 companyId, int billType, int pickKind);

    qint64 CompanyId = 0;
    int BillType = 0;
    int PickKind = 0;
    /// The operator's part of the condition: "1=1" until the first search.
    SqlCondition SearchCondition{QStringLiteral("1=1"), {}};

    /// "查询": the keyword is looked for in the bill number, the entering operator, the business
    /// item, the handler, the salesman, the department and the remark (wildcards keep their
    /// meaning, a quote matches itself); the date column narrows to `from`..`to`, both days
    /// included.
    void search(const QString& keyword, BillDateColumn dateColumn, const QDate& from,
                const QDate& to);
    /// The whole condition of a load: the search, bills in force of the partner and side whose
    /// amount of the kind is still open.
    SqlCondition queryCondition() const;
    /// Reads the open bills of `condition` into `target`, in ascending `saleid` (any thread).
    static SelectTotals loadBills(const SqlCondition& condition, MemTable& target);
    /// The statement of `loadBills`, bound and not yet stepped, handed to `read` (any thread;
    /// a failure is raised).
    static void readBills(const SqlCondition& condition,
                          const std::function<void(db::Statement&)>& read);

    /// The offset line of the bill in row `row` of the list, in the order its columns are set:
    /// the bill's key and texts as the `by_` columns, the amounts done and open of the kind,
    /// `d_amt` 0 and `auto_dk` no.
    LineValues offsetLineOf(const MemTable& bills, int row) const;
    /// The columns `offsetLineOf` sets, in its order: each line column and the bill's column it
    /// takes (empty: the line gets 0).
    QVector<std::pair<QString, QString>> offsetLineColumns() const;
    /// "选择": each picked bill (table rows in display order) not yet cited by a line becomes a
    /// new line before the current one, the last picked first. GUI thread.
    PickHandOverResult handOver(const MemTable& bills, const QVector<int>& pickedRows,
                                OffsetLineTarget& target) const;
};

/// The list's cells: an open amount other than 0 bold (red when below 0), any amount of 0 grey.
void SelBillCellRule(const GridCellContext& cell, GridCellStyle& style);

/// The log code of a hand-over that broke off.
inline const QString SelBillFailureCode = QStringLiteral("ss_selbill1_10000");

} // namespace arap
