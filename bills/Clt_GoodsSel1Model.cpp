/*
 * Derives the batch picker's list description from that of the product list and turns ticked rows
 * into bill lines. Searching, category changes and load requests go straight to `List`, which
 * holds the paging state, while the hand-over reaches the bill only through its
 * `ProductLineTarget`.
 */
#include "bills/Clt_GoodsSel1Model.h"

#include "masterdata/GoodsListKind.h"

namespace arap {

ListKind GoodsPickerKind(int billType) {
    ListKind k = GoodsListKind();
    k.caption = QStringLiteral("批量选择产品");
    k.modal = true;
    // Each bill side gets its own column layout: side 0 uses "选择产品主项0", side 1 "选择产品主项1".
    k.gridName = QStringLiteral("选择产品主项") + QString::number(billType);
    // The one search mode here has index 0, the index `search` passes; reordering or adding modes
    // must keep the two in step.
    k.searchModes = {
        {QString(),
         {QStringLiteral("a.tablecode"), QStringLiteral("a.name"), QStringLiteral("a.namecode"),
          QStringLiteral("a.goodsmodal"), QStringLiteral("a.remark")}}};
    k.batchCommands.clear();
    return k;
}

Clt_GoodsSel1Model::Clt_GoodsSel1Model(int billType)
    : BillType(billType), List(GoodsPickerKind(billType)) {}

void Clt_GoodsSel1Model::search(const QString& keyword) {
    List.search(0, keyword);
}

void Clt_GoodsSel1Model::categoryChosen() {
    List.dropSearch();
}

MasterListModel::LoadRequest Clt_GoodsSel1Model::loadRequest(const QString& levelCode,
                                                             int pageSize) const {
    return List.loadRequest(ListState::InUse, levelCode, pageSize);
}

LineValues Clt_GoodsSel1Model::productLineOf(const MemTable& products, int row,
                                             double discount) const {
    const auto value = [&](const QString& column) { return PickedValue(products, row, column); };
    LineValues line;
    for (const char* column : {"goodsid", "tablecode", "name", "goodsmodal", "unit_name"})
        line.push_back({QString::fromLatin1(column), value(QString::fromLatin1(column))});
    line.push_back({QStringLiteral("qty"), 1});
    line.push_back({QStringLiteral("lossrate"), 0});
    line.push_back({QStringLiteral("abqty"), 0});
    line.push_back({QStringLiteral("disc"), discount});
    const QVariant price =
        value(BillType == 0 ? QStringLiteral("sprice") : QStringLiteral("pprice"));
    // An empty price becomes 0.0, so the line carries a number in either case.
    line.push_back({QStringLiteral("price"), price.isNull() ? 0.0 : price.toDouble()});
    for (int i = 1; i <= 6; ++i) {
        const QString column = QStringLiteral("suserdef%1").arg(i);
        line.push_back({column, value(column)});
    }
    return line;
}

PickHandOverResult Clt_GoodsSel1Model::handOver(const MemTable& products,
                                                const QVector<int>& pickedRows,
                                                ProductLineTarget& target) const {
    return HandOverPickedRows(
        pickedRows, target,
        [&](int row) {
            // A row outside the table is skipped without ending the hand-over of the others.
            if (row < 0 || row >= products.rowCount())
                return;
            const qint64 goodsid = products.integer(row, QStringLiteral("goodsid"));
            // A product already on the bill has only its quantity set: 2 becomes 3, with price and
            // discount not passed again.
            if (const std::optional<double> qty = target.editLineOf(goodsid)) {
                target.setLineValues({{QStringLiteral("qty"), *qty + 1}});
            } else {
                target.beginNewLine();
                target.setLineValues(productLineOf(products, row, target.newLineDiscount()));
            }
            // Both branches end by posting, so no line is left open when the next ticked row looks
            // for its product.
            target.postLine();
        },
        GoodsSelFailureCode);
}

} // namespace arap
