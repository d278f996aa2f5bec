/*
 * Describes the product directory as data for the shared list window: a paged list read through
 * GoodsView, with state radios, a category tree, search modes and batch updates. Each call returns
 * a fresh value. Columns are named with the alias "a" for products and "b" for categories, so the
 * view's FROM text has to keep both.
 */
#include "masterdata/GoodsListKind.h"

#include "app/CellColors.h"
#include "data/Globals.h"

namespace arap {

ListKind GoodsListKind() {
    ListKind k;
    k.caption = QStringLiteral("产品目录");
    k.leastSize = QSize(835, 500);
    k.treeHint = QStringLiteral("单击右键刷新类别");
    k.source = GoodsView.from;
    k.fields = GoodsView.fields;
    k.table = QStringLiteral("aa_goods");
    k.key = QStringLiteral("goodsid");
    k.order = QStringLiteral("goodsid asc");
    k.gridName = QStringLiteral("产品目录主项");
    k.footer = false;
    k.exportRows = TickedRowsExport::TickedOnly;
    // Also sets b.levelcode as the column that a tree node narrows the list by.
    UseStateAndCategoryTree(k, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                            QStringLiteral("by_goodstype"));
    const auto mode = [](const char* caption, QStringList columns) {
        return ListSearchMode{QString::fromUtf8(caption), std::move(columns)};
    };
    // The first mode searches the columns of all the single modes together, so a new searchable
    // column belongs in both places.
    k.searchModes = {
        mode("模糊查询", {"a.tablecode", "a.name", "a.namecode", "a.goodsmodal", "a.unit_name",
                          "a.barcode", "a.remark"}),
        mode("按产品编号查询", {"a.tablecode"}),
        mode("按产品名称查询", {"a.name", "a.namecode"}),
        mode("按规格型号查询", {"a.goodsmodal"}),
        mode("按单位查询", {"a.unit_name"}),
        mode("按条码查询", {"a.barcode"}),
        mode("按备注查询", {"a.remark"}),
        mode("显示全部", {}),
    };
    k.rights = {QStringLiteral("产品目录"), RightsMenuPath::MasterData, QStringLiteral("0100803"),
                QStringLiteral("0100804"),  QStringLiteral("0100805"),  QStringLiteral("0100806"),
                QStringLiteral("0104003")};
    // A category update names the key column and the shown name, the unit update only the name,
    // the flag update only its column.
    k.batchCommands = {
        {QStringLiteral("更新产品类别"), QStringLiteral("N20"), CategoryChooserMode,
         QStringLiteral("goodstypeid"), QStringLiteral("by_goodstype")},
        // Products keep the unit's name only: the chooser's name is what is written.
        {QStringLiteral("更新产品单位"), QStringLiteral("N9"), 2, QString(),
         QStringLiteral("unit_name")},
        {QStringLiteral("更新产品标志"), QStringLiteral("N21"), -10, QStringLiteral("useflag")},
    };
    k.recordKind = QStringLiteral("产品资料");
    k.cellStyle = DrawAmountCell;
    return k;
}

} // namespace arap
