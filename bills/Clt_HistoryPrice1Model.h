#pragma once
#include "data/SelectBuilder.h"
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVector>

// The headless part of the price history: the condition and statement of the stored lines of
// one product, and the columns of its grid.
namespace arap {

/// The bill line whose product's history is shown, as the bill frame hands it over.
struct HistoryPriceLine {
    qint64 goodsId = 0;
    QString tablecode;
    QString name;
    QString goodsmodal;
};

/// The grid layout of the price history.
inline const QString HistoryPriceGridName = QStringLiteral("历史价格主项");

/// The stored lines of a product on bills of one side, newest bill date first.
class Clt_HistoryPrice1Model {
public:
    Clt_HistoryPrice1Model(int billType, qint64 partnerId, HistoryPriceLine line);

    int BillType = 0;
    qint64 PartnerId = 0;
    HistoryPriceLine Line;

    /// The label over the grid: code, name and model of the product, one blank between them.
    QString productText() const;
    /// The product's lines on bills of the bill's side, of the bill's partner only unless
    /// `allPartners`; void bills and the stored version of the bill under edit included.
    SqlCondition historyCondition(bool allPartners) const;
    /// Reads the lines of `condition` with their bills and the partner's name (any thread).
    static SelectTotals loadHistory(const SqlCondition& condition, MemTable& target);
};

/// The history grid's columns from its layout rows: footers as the layout says (with "合计"
/// under the first column), combo boxes as combo boxes, and the bill-state image item
/// "已作废" (value 2, picture 2) on an image combo box column of `billstate`. GUI thread.
QVector<GridColumnSpec> HistoryPriceColumns(const MemTable& layout);

} // namespace arap
