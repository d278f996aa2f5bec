/*
 * Describes the partner directory as data for a general list: where its rows come from, how they
 * are searched, which rights and batch commands apply, and how cells are coloured. CompanyListKind
 * fills the description and hands over CompanyListCellStyle as a callback for the grid's cells.
 */
#include "masterdata/CompanyListKind.h"

#include "app/CellColors.h"

namespace arap {

// Field names are compared in lower case, and cells of other columns keep their style. The text
// "0" turns grey and stops there; an empty text or "12.50" goes on to SetCellFontColor, where the
// kind number depends on total or balance.
void CompanyListCellStyle(const GridCellContext& cell, GridCellStyle& style) {
    const QString field = cell.field.toLower();
    const bool total = field == QLatin1String("t_s_amt") || field == QLatin1String("t_f_amt");
    const bool balance = field == QLatin1String("t_balance");
    if (!total && !balance)
        return;
    // Only a stored zero is quiet: an empty total is drawn as the zero of its colour kind.
    if (cell.valueText == QLatin1String("0")) {
        style.textColor = QColor(128, 128, 128);
        return;
    }
    SetCellFontColor(style, total ? 2 : 7, cell.valueText);
}

ListKind CompanyListKind() {
    ListKind k;
    k.caption = QStringLiteral("往来单位目录");
    // The left join keeps partners without a matching category, for instance those with key 0;
    // their category name is then null. The aliases a and b are used again by the field list and
    // the search columns.
    k.source = QStringLiteral(
        "(aa_company a left join aa_companytype b on a.companytypeid=b.companytypeid)");
    k.fields = QStringLiteral("a.*,b.levelcode,b.name as by_companytype");
    k.table = QStringLiteral("aa_company");
    k.key = QStringLiteral("companyid");
    k.order = QStringLiteral("companyid asc");
    k.gridName = QStringLiteral("往来单位目录主项");
    k.exportRows = TickedRowsExport::TickedOnly;
    UseStateAndCategoryTree(k, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                            QStringLiteral("by_companytype"));
    // The columns carry the alias because both joined tables have a `name`, which would be
    // ambiguous alone. 显示全部 has an empty list, as it searches no column.
    const auto mode = [](const char* caption, QStringList columns) {
        return ListSearchMode{QString::fromUtf8(caption), std::move(columns)};
    };
    k.searchModeItemHeight = 24;
    k.searchModes = {
        mode("模糊查询", {"a.name", "a.namecode", "a.tablecode", "a.linkman", "a.phone", "a.adr",
                          "a.bank_name", "a.bank_no", "a.tax_no", "a.remark"}),
        mode("按单位编号查询", {"a.tablecode"}),
        mode("按单位名称查询", {"a.name", "a.namecode"}),
        mode("按联系人查询", {"a.linkman"}),
        mode("按联系电话查询", {"a.phone"}),
        mode("按地址查询", {"a.adr"}),
        mode("按开户银行查询", {"a.bank_name"}),
        mode("按开户账号查询", {"a.bank_no"}),
        mode("按税号查询", {"a.tax_no"}),
        mode("按备注查询", {"a.remark"}),
        mode("显示全部", {}),
    };
    k.rights = {QStringLiteral("往来单位目录"), RightsMenuPath::MasterData,
                QStringLiteral("0100503"),      QStringLiteral("0100504"),
                QStringLiteral("0100505"),      QStringLiteral("0100506"),
                QStringLiteral("0104003")};
    // The category command names two columns, the key and the joined name, and ChooseBatchCategory
    // returns a value for both. The flag commands have no text column.
    k.batchCommands = {
        {QStringLiteral("更新单位类别"), QStringLiteral("N20"), CategoryChooserMode,
         QStringLiteral("companytypeid"), QStringLiteral("by_companytype")},
        {QStringLiteral("更新客户标志"), QStringLiteral("N5"), -12, QStringLiteral("khflag"),
         QString(), true},
        {QStringLiteral("更新厂商标志"), QStringLiteral("N9"), -13, QStringLiteral("csflag")},
        {QStringLiteral("更新单位标志"), QStringLiteral("N2"), -11, QStringLiteral("useflag"),
         QString(), true},
    };
    k.recordKind = QStringLiteral("往来单位资料");
    k.cellStyle = CompanyListCellStyle;
    return k;
}

} // namespace arap
