/*
 * Builds the product record kind and works out how price edits are shown. GoodsRecordKind makes
 * the kind once, on its first call, and then returns the same constant object. makeGoodsKind first
 * applies the shared setup for coded and named records, then adds the product's own table, rights
 * and fields. SetPriceEditFormat stands apart and depends only on the settings passed in.
 */
#include "masterdata/GoodsRecordKind.h"

#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"

namespace arap {

PriceEditFormat SetPriceEditFormat(const SettingValues& settings) {
    // A setting out of range is not cut to the nearest limit: 4 stays 4, but 5 and -1 both give
    // 10.
    const int places = settings.point_price;
    return {places >= 0 && places <= 4 ? places : 10, GetNumberFormat(1, settings)};
}

namespace {

RecordKind makeGoodsKind() {
    RecordKind k;
    k.caption = QStringLiteral("产品资料");
    // Runs first, so an assignment below wins wherever both set the same member.
    UseCodedNamedRecord(k, 1, QStringLiteral("产品编号重复！"));
    k.size = QSize(918, 521);
    k.table = QStringLiteral("aa_goods");
    k.keyColumn = QStringLiteral("goodsid");
    k.view = &GoodsView;
    k.captionGrid = QStringLiteral("产品目录主项");
    k.sideHint = QStringLiteral("双击选择类别......");
    k.addRight = QStringLiteral("0100803");
    k.editRight = QStringLiteral("0100804");
    k.rightsModule = QStringLiteral("产品目录");
    k.billKind = SaveBillKind::Product;
    k.categoryTable = QStringLiteral("aa_goodstype");

    RecordField code =
        MakeRecordField("tablecode", "Edit3", "产品编号：", 50, {1, 1, 1, 3}, "Edit4");
    code.placeholder = QStringLiteral("产品编号为空，保存新增时系统自动编号");
    // The field stores the key in goodstypeid, while by_goodstype supplies the name. A new product
    // starts at 0, which noneIsZero pairs with having no category.
    RecordField category = MakeRecordField("goodstypeid", "Box_Goodstype", "类别：", 0,
                                           {2, 0, 1, 1}, "Box_Unit", RecordValueKind::Category);
    category.newValue = 0;
    category.nameColumn = QStringLiteral("by_goodstype");
    category.noneIsZero = true;
    // The choices come from aa_unit, but the column is unit_name: the product holds the unit's
    // text, not its unitid.
    RecordField unit = MakeRecordField("unit_name", "Box_Unit", "单位：", 0, {2, 0, 3, 1}, "Edit10",
                                       RecordValueKind::Pick);
    unit.pick = {QStringLiteral("aa_unit"), QStringLiteral("unitid"), QStringLiteral("*"),
                 QString(), false};
    // Both prices start at 0 in a new record.
    RecordField pprice = MakeRecordField("pprice", "Edit10", "进价：", 0, {2, 0, 5, 1}, "Edit5",
                                         RecordValueKind::Price);
    pprice.newValue = 0;
    RecordField sprice = MakeRecordField("sprice", "Edit5", "售价：", 0, {2, 1, 1, 1}, "Edit7",
                                         RecordValueKind::Price);
    sprice.newValue = 0;
    RecordField disabled =
        MakeRecordField("useflag", "CheckBox1", "", 0, {2, 7, 0, 2}, "", RecordValueKind::Flag);
    disabled.checkText = QStringLiteral("停用标志：");
    disabled.captionLeft = true;
    disabled.newValue = false;

    const RecordField remark = AsRemark(
        MakeRecordField("remark", "Memo1", "备注：", 255, {2, 4, 1, 5}, "", RecordValueKind::Memo));

    // Enter targets are object names and form one chain from Edit1 through the category, unit and
    // prices to Edit21, which goes on to the save buttons. No field leads to the remark or the
    // disuse flag, so Enter passes them by. Cells count rows separately by their first number: the
    // name in {1, 0, 1, 3} and the category in {2, 0, 1, 1} are both in row 0.
    k.fields = {
        MakeRecordField("name", "Edit1", "产品名称：", 200, {1, 0, 1, 3}, "Edit2"),
        MakeRecordField("namecode", "Edit2", "助记码：", 200, {1, 0, 5, 3}, "Edit3"),
        code,
        MakeRecordField("goodsmodal", "Edit4", "规格型号：", 100, {1, 1, 5, 3}, "Box_Goodstype"),
        category,
        unit,
        pprice,
        sprice,
        MakeRecordField("barcode", "Edit7", "条码：", 50, {2, 1, 3, 3}, "Edit16"),
        MakeRecordField("suserdef1", "Edit16", "自定义1：", 50, {2, 2, 1, 1}, "Edit17"),
        MakeRecordField("suserdef2", "Edit17", "自定义2：", 50, {2, 2, 3, 1}, "Edit18"),
        MakeRecordField("suserdef3", "Edit18", "自定义3：", 50, {2, 2, 5, 1}, "Edit19"),
        MakeRecordField("suserdef4", "Edit19", "自定义4：", 50, {2, 3, 1, 1}, "Edit20"),
        MakeRecordField("suserdef5", "Edit20", "自定义5：", 50, {2, 3, 3, 1}, "Edit21"),
        MakeRecordField("suserdef6", "Edit21", "自定义6：", 50, {2, 3, 5, 1},
                        SaveButtonsEnterTarget),
        remark,
        disabled,
    };
    // Shares row 7 with the disuse flag, which takes columns 0 and 1; this starts at column 4.
    k.updateLogCell = {2, 7, 4, 2};
    k.updateLogColor = QColor(0x80, 0, 0);
    return k;
}

} // namespace

const RecordKind& GoodsRecordKind() {
    static const RecordKind kind = makeGoodsKind();
    return kind;
}

} // namespace arap
