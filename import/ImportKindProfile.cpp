/*
 * Supplies the fixed facts that tell one import kind from another. The product and partner kinds
 * are written out in full, while the six bill kinds are composed from two choices, the side and
 * the sheet layout. The whole table is built on the first lookup and then handed out by const
 * reference, so callers share one unchanging copy. Column proposal keeps no state and works only
 * on the caption and headings it is given.
 */
#include "import/ImportKindProfile.h"

#include <array>

namespace arap {
namespace {

// ImportMasterRow pairs field i with mapping row i, so the order here must match the mapping's.
// The column names also steer it: "tablecode" becomes the record's code, "name" also yields
// "namecode", "goodstypeid" goes through the category lookup, and "pprice" and "sprice" are read
// as numbers.
QVector<ImportField> productFields() {
    return {{"*产品编号", "tablecode"}, {"*产品名称", "name"},    {"规格型号", "goodsmodal"},
            {"类别", "goodstypeid"},    {"单位", "unit_name"},    {"进价", "pprice"},
            {"售价", "sprice"},         {"条码", "barcode"},      {"自定义1", "suserdef1"},
            {"自定义2", "suserdef2"},   {"自定义3", "suserdef3"}, {"自定义4", "suserdef4"},
            {"自定义5", "suserdef5"},   {"自定义6", "suserdef6"}, {"备注", "remark"}};
}

// "act_s_days", "act_f_days" and "s_disc" are spelled as in isNumberColumn; under another spelling
// their cells would be stored as plain text.
QVector<ImportField> partnerFields() {
    QVector<ImportField> fields = {{"*单位编号", "tablecode"},
                                   {"*单位名称", "name"},
                                   {"联系电话", "phone"},
                                   {"类别", "companytypeid"},
                                   {"联系人", "linkman"},
                                   {"微信", "wxcode"},
                                   {"邮编", "zip"},
                                   {"地址", "adr"},
                                   {"开户银行(主)", "bank_name"},
                                   {"开户账号(主)", "bank_no"}};
    // For i = 1 this adds 开户银行(备1) for bank_name_d1 and 开户账号(备1) for bank_no_d1, so bank and
    // account alternate up to d4.
    for (int i = 1; i <= 4; ++i) {
        fields.append(
            {QStringLiteral("开户银行(备%1)").arg(i), QStringLiteral("bank_name_d%1").arg(i)});
        fields.append(
            {QStringLiteral("开户账号(备%1)").arg(i), QStringLiteral("bank_no_d%1").arg(i)});
    }
    fields += QVector<ImportField>{
        {"税号", "tax_no"},     {"应收账期", "act_s_days"}, {"应付账期", "act_f_days"},
        {"销售折扣", "s_disc"}, {"业务员", "ywy_name"},     {"业务部门", "department_name"},
        {"网址", "url"},        {"邮箱", "e_mail"},         {"QQ", "qq"},
        {"备注", "remark"}};
    return fields;
}

// Bill fields carry a caption but no column. The side changes two captions without moving them, so
// a field's index depends on the layout alone: 33 fields for LinePerRow, 25 for ProductColumns, 16
// for NoLines.
QVector<ImportField> billFields(bool receivable, ImportLayout layout) {
    QVector<ImportField> fields;
    for (const char* caption :
         {"*明细行数", "单据编号", "开单日期", "开单人", receivable ? "应收金额" : "应付金额",
          "含税", "*往来单位", "业务项目", "记账日期", receivable ? "收款期限" : "付款期限", "主管",
          "会计", "经办人", "业务员", "业务部门", "备注"})
        fields.append({QString::fromUtf8(caption), {}});
    if (layout == ImportLayout::LinePerRow) {
        for (const char* caption : {"*产品编号", "*产品名称", "规格型号", "单位", "数量", "损耗率",
                                    "异常数量", "单价", "折扣", "金额", "说明"})
            fields.append({QString::fromUtf8(caption), {}});
        for (int i = 1; i <= 6; ++i)
            fields.append({QStringLiteral("自定义%1").arg(i), {}});
    } else if (layout == ImportLayout::ProductColumns) {
        // Only the first product column is required; a bill may leave the other seven unmapped.
        fields.append({QStringLiteral("*产品1"), {}});
        for (int i = 2; i <= 8; ++i)
            fields.append({QStringLiteral("产品%1").arg(i), {}});
        fields.append({QStringLiteral("说明"), {}});
    }
    return fields;
}

// Kind 2 (receivable, LinePerRow) becomes "有明细应收单1资料" with template "有明细应收单资料导入模板1-1.xls"; kind 7
// (payable, NoLines) becomes "无明细应付单资料" with "无明细应付单资料导入模板2-1.xls".
ImportKindProfile billProfile(int kind, bool receivable, ImportLayout layout) {
    const QString side = receivable ? QStringLiteral("应收") : QStringLiteral("应付");
    const QString number = layout == ImportLayout::LinePerRow       ? QStringLiteral("1")
                           : layout == ImportLayout::ProductColumns ? QStringLiteral("2")
                                                                    : QString();
    const QString detail =
        layout == ImportLayout::NoLines ? QStringLiteral("无明细") : QStringLiteral("有明细");
    const QString templateLayout = layout == ImportLayout::LinePerRow       ? QStringLiteral("1-1")
                                   : layout == ImportLayout::ProductColumns ? QStringLiteral("1-2")
                                                                            : QStringLiteral("2-1");
    // The category and checkCaption members are left empty for bills. The %1 in resultWords must
    // survive until resultLine fills it, so the side is joined with + and not with arg().
    return {.kind = kind,
            .name = detail + side + QStringLiteral("单") + number + QStringLiteral("资料"),
            .fields = billFields(receivable, layout),
            .table = QStringLiteral("ss_sale"),
            .side = receivable ? 1 : 2,
            .layout = layout,
            .templateFile = detail + side + QStringLiteral("单资料导入模板") + templateLayout +
                            QStringLiteral(".xls"),
            .keyColumn = QStringLiteral("saleid"),
            .numberingRule = receivable ? 4 : 5,
            .resultWords = QStringLiteral("第(%1)笔") + side + QStringLiteral("单！")};
}

// Each entry's position must equal its kind, because ImportKindProfileOf uses the kind as the
// index. The first two leave side at 0, which is what makes isBill() false for them.
std::array<ImportKindProfile, 8> makeProfiles() {
    return {ImportKindProfile{.kind = 0,
                              .name = QStringLiteral("产品资料"),
                              .fields = productFields(),
                              .table = QStringLiteral("aa_goods"),
                              .templateFile = QStringLiteral("产品资料导入模板.xls"),
                              .keyColumn = QStringLiteral("goodsid"),
                              .categoryTable = QStringLiteral("aa_goodstype"),
                              .categoryColumn = QStringLiteral("goodstypeid"),
                              .numberingRule = 1,
                              .checkCaption = QStringLiteral("产品编号"),
                              .resultWords = QStringLiteral("行(%1)")},
            ImportKindProfile{.kind = 1,
                              .name = QStringLiteral("往来单位资料"),
                              .fields = partnerFields(),
                              .table = QStringLiteral("aa_company"),
                              .templateFile = QStringLiteral("往来单位资料导入模板.xls"),
                              .keyColumn = QStringLiteral("companyid"),
                              .categoryTable = QStringLiteral("aa_companytype"),
                              .categoryColumn = QStringLiteral("companytypeid"),
                              .numberingRule = 2,
                              .checkCaption = QStringLiteral("单位编号"),
                              .resultWords = QStringLiteral("行(%1)")},
            billProfile(2, true, ImportLayout::LinePerRow),
            billProfile(3, true, ImportLayout::ProductColumns),
            billProfile(4, true, ImportLayout::NoLines),
            billProfile(5, false, ImportLayout::LinePerRow),
            billProfile(6, false, ImportLayout::ProductColumns),
            billProfile(7, false, ImportLayout::NoLines)};
}

} // namespace

// Keeps field order and the leading "*", the form ProposeColumn expects.
QStringList ImportKindProfile::captions() const {
    QStringList list;
    for (const ImportField& field : fields)
        list.append(field.caption);
    return list;
}

// The number is filled in before the reason is appended, so a "%1" inside a reason stays as it is.
// A failure at 5 with "行(%1)" gives "导入失败！行(5)" plus the reason; on success any reason is dropped.
QString ImportKindProfile::resultLine(bool failed, int number, const QString& reason) const {
    return (failed ? QStringLiteral("导入失败！") : QStringLiteral("导入成功！")) +
           resultWords.arg(number) + (failed ? reason : QString());
}

const ImportKindProfile& ImportKindProfileOf(int kind) {
    // Initialised once, even if threads arrive together, and kept until the program ends, so
    // ImportContext can hold the reference for its whole run.
    static const std::array<ImportKindProfile, 8> profiles = makeProfiles();
    static const ImportKindProfile none;
    // The range test comes first, so a kind such as -1 never indexes the array. Both branches are
    // const lvalues of one type, so no temporary is returned.
    return kind >= 0 && kind < 8 ? profiles[kind] : none;
}

// Sheet order outranks the quality of a match: for caption "单价", the headings "价格(单价)", "单价" give
// the first one, although the second is equal. Comparison is case-sensitive.
QString ProposeColumn(const QString& caption, const QStringList& columns) {
    const QString bare = caption.startsWith(QLatin1Char('*')) ? caption.mid(1) : caption;
    static const QStringList opens = {"(", "（", "[", "【"};
    static const QStringList closes = {")", "）", "]", "】"};
    for (const QString& column : columns) {
        // The star is forgiven in one direction only: heading "产品编号" fits caption "*产品编号", but
        // heading "*单位" does not fit caption "单位".
        if (column == caption || QLatin1Char('*') + column == caption)
            return column;
        // Brackets pair by index, so both lists must keep the same order. The whole bracketed text
        // has to match: "code(产品编号)" fits "*产品编号", "code(产品编号2)" does not.
        for (qsizetype b = 0; b < opens.size(); ++b)
            if (column.contains(opens[b] + caption + closes[b]) ||
                column.contains(opens[b] + bare + closes[b]))
                return column;
    }
    return {};
}

} // namespace arap
