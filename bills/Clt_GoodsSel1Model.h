#pragma once
#include "bills/BillLineTarget.h"
#include "bills/PickHandOver.h"
#include "masterdata/ListKind.h"
#include "masterdata/MasterListModel.h"

#include <QString>

// The headless part of the batch product picker: the product list (the product directory's
// source, paging and category narrowing, with the picker's own search and layout), and the
// product lines made of the ticked products.
namespace arap {

/// The picker's list for a bill side (0 receivable, 1 payable): the enabled products of
/// `GoodsView` by `goodsid`, a page at a time, narrowed by the category tree of `aa_goodstype`,
/// searched in code, name, mnemonic code, model and remark, in the layout "选择产品主项" + side.
ListKind GoodsPickerKind(int billType);

/// The batch product picker's list state and its hand-over.
class Clt_GoodsSel1Model {
public:
    explicit Clt_GoodsSel1Model(int billType);

    int BillType = 0;
    /// Search, paging and the list's condition (products in disuse never show).
    MasterListModel List;

    /// "查询": the first page of the products whose code, name, mnemonic code, model or remark
    /// contains `keyword` (the empty text: every product).
    void search(const QString& keyword);
    /// A category node: the search is dropped, first page.
    void categoryChosen();
    /// What a load reads: the search, enabled products only, the node's category and all below
    /// it (`levelCode` empty: every category), the page of the paging state.
    MasterListModel::LoadRequest loadRequest(const QString& levelCode, int pageSize) const;

    /// The new line of the product in row `row`: code, name, model and unit as text, quantity 1,
    /// no loss or abnormal quantity, `discount`, the sale price on a receivable bill and the
    /// purchase price on a payable one (empty: 0), and the six user-defined texts.
    LineValues productLineOf(const MemTable& products, int row, double discount) const;
    /// "选择": each ticked product (table rows in display order), the bottom one first, adds one
    /// to the first line of that product, or becomes a new line before the current one. GUI
    /// thread.
    PickHandOverResult handOver(const MemTable& products, const QVector<int>& pickedRows,
                                ProductLineTarget& target) const;
};

/// The log code of a hand-over that broke off.
inline const QString GoodsSelFailureCode = QStringLiteral("clt_goodssel1_10000");

} // namespace arap
