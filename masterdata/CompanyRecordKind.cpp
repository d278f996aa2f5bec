/*
 * Describes the partner record form as data: its table, rights, rules and fields in order. Small
 * helpers build fields of the different kinds, makeCompanyKind puts them together, and
 * CompanyRecordKind hands out one shared, read-only result.
 */
#include "masterdata/CompanyRecordKind.h"

#include "data/Globals.h"
#include "data/SessionState.h"

namespace arap {

namespace {

// The base of the other field helpers. enterTarget is the objectName of another field, so renaming
// a field means changing the entry that points to it as well; an empty target ends the chain.
RecordField text(const char* column, const char* objectName, const char* label, int maxLength,
                 RecordCell cell, const char* enterTarget) {
    return MakeRecordField(column, objectName, label, maxLength, cell, enterTarget);
}

// Takes the field by value and returns the changed copy, so it can wrap a text() call directly.
// Without a third argument newValue stays an invalid QVariant.
RecordField ofKind(RecordField f, RecordValueKind kind, QVariant newValue = {}) {
    f.kind = kind;
    f.newValue = std::move(newValue);
    return f;
}

// The label stays empty because the caption goes into checkText. newValue is false and there is no
// Enter target, so flags stand outside the Enter chain.
RecordField companyFlag(const char* column, const char* objectName, const char* checkText,
                 RecordCell cell) {
    RecordField f = ofKind(text(column, objectName, "", 0, cell, ""), RecordValueKind::Flag, false);
    f.checkText = QString::fromUtf8(checkText);
    return f;
}

// Adds the source to a field of kind Pick. The source names the table, its key, the columns, a
// condition and a switch, in the order in which the calls below list them.
RecordField pick(const char* column, const char* objectName, const char* label, RecordCell cell,
                 const char* enterTarget, RecordPickSource source) {
    RecordField f =
        ofKind(text(column, objectName, label, 0, cell, enterTarget), RecordValueKind::Pick);
    f.pick = std::move(source);
    return f;
}

RecordKind makeCompanyKind() {
    // Shared by both credit term fields, which start at 30 days. By this text 30 means thirty
    // days, 0 the same day and -1 no near end.
    const QString termHint = QStringLiteral("默认账期时长(天数)；\n-1为长期；\n0为当天。");
    RecordKind k;
    k.caption = QStringLiteral("往来单位资料");
    UseCodedNamedRecord(k, 2, QStringLiteral("单位编号重复！"));
    k.size = QSize(1094, 561);
    k.table = QStringLiteral("aa_company");
    k.keyColumn = QStringLiteral("companyid");
    k.view = &CompanyView;
    k.captionGrid = QStringLiteral("往来单位目录主项");
    k.sideHint = QStringLiteral("双击选择类别......");
    k.addRight = QStringLiteral("0100503");
    k.editRight = QStringLiteral("0100504");
    k.rightsModule = QStringLiteral("往来单位目录");
    k.billKind = SaveBillKind::Company;
    // Both flags have false as their new value in the field list, so a fresh partner fulfils
    // neither until the operator ticks one.
    k.oneOfFlags = {QStringLiteral("khflag"), QStringLiteral("csflag")};
    k.oneOfFlagsText = QStringLiteral("客户标志和厂商标志必选其一！");
    k.categoryTable = QStringLiteral("aa_companytype");
    // Partner names alone follow the upper-case setting; every other record keeps its name.
    k.upperCaseName = [](const SessionState& s) { return s.lower2upper; };
    // The session is read when the function is called, not here: the kind is built once and kept,
    // so values copied now would stay those of the first call. The map's keys must equal the
    // column names of the two pick fields.
    k.sessionPresets = [](const SessionState& s) {
        return QVariantMap{{QStringLiteral("ywy_name"), s.SalesmanName},
                           {QStringLiteral("department_name"), s.OperatorDept}};
    };

    // This field and the next three are built ahead of the list because they need a member that
    // the helpers do not set, such as a placeholder or a hint.
    RecordField code = text("tablecode", "Edit3", "单位编号：", 50, {1, 1, 1, 3}, "Edit4");
    code.placeholder = QStringLiteral("单位编号为空，保存新增时系统自动编号");
    // The field holds the category's key, while nameColumn names the column with its readable
    // name, the same one the partner list joins in. The new value 0 is also the key that a batch
    // change to "全部" writes.
    RecordField category =
        ofKind(text("companytypeid", "Box_Goodstype", "类别：", 0, {2, 0, 1, 1}, "Edit5"),
               RecordValueKind::Category, 0);
    category.nameColumn = QStringLiteral("by_companytype");
    RecordField sDays =
        ofKind(text("act_s_days", "Edit23", "应收账期：", 0, {2, 7, 3, 1}, "Edit24"),
               RecordValueKind::Days, 30);
    sDays.hint = termHint;
    RecordField fDays =
        ofKind(text("act_f_days", "Edit24", "应付账期：", 0, {2, 7, 5, 1}, "Edit25"),
               RecordValueKind::Days, 30);
    fDays.hint = termHint;

    // The Enter targets follow the order of this list, from Edit1 to Memo1, where the chain ends.
    // A field put in between needs its own target and a changed one in the field before it. Object
    // names are not in numeric order: Edit6 leads to Edit8, then Edit7. The salesman pick carries
    // the condition ywy_flag=1; the department pick has none.
    k.fields = {
        text("name", "Edit1", "单位名称：", 200, {1, 0, 1, 3}, "Edit2"),
        text("namecode", "Edit2", "助记码：", 200, {1, 0, 5, 3}, "Edit3"),
        code,
        text("phone", "Edit4", "联系电话：", 100, {1, 1, 5, 3}, "Box_Goodstype"),
        category,
        text("linkman", "Edit5", "联系人：", 50, {2, 0, 3, 1}, "Edit6"),
        text("wxcode", "Edit6", "微信：", 50, {2, 0, 5, 1}, "Edit8"),
        text("adr", "Edit8", "地址：", 100, {2, 1, 1, 3}, "Edit7"),
        text("zip", "Edit7", "邮编：", 10, {2, 1, 5, 1}, "Edit12"),
        text("bank_name", "Edit12", "开户银行(主)：", 50, {2, 2, 1, 3}, "Edit13"),
        text("bank_no", "Edit13", "开户账号(主)：", 50, {2, 2, 5, 1}, "Edit15"),
        text("bank_name_d1", "Edit15", "开户银行(备1)：", 50, {2, 3, 1, 3}, "Edit16"),
        text("bank_no_d1", "Edit16", "开户账号(备1)：", 50, {2, 3, 5, 1}, "Edit17"),
        text("bank_name_d2", "Edit17", "开户银行(备2)：", 50, {2, 4, 1, 3}, "Edit18"),
        text("bank_no_d2", "Edit18", "开户账号(备2)：", 50, {2, 4, 5, 1}, "Edit19"),
        text("bank_name_d3", "Edit19", "开户银行(备3)：", 50, {2, 5, 1, 3}, "Edit20"),
        text("bank_no_d3", "Edit20", "开户账号(备3)：", 50, {2, 5, 5, 1}, "Edit21"),
        text("bank_name_d4", "Edit21", "开户银行(备4)：", 50, {2, 6, 1, 3}, "Edit22"),
        text("bank_no_d4", "Edit22", "开户账号(备4)：", 50, {2, 6, 5, 1}, "Edit14"),
        text("tax_no", "Edit14", "税号：", 50, {2, 7, 1, 1}, "Edit23"),
        sDays,
        fDays,
        ofKind(text("s_disc", "Edit25", "销售折扣：", 0, {2, 8, 1, 1}, "Box_YWY"),
               RecordValueKind::Ratio, 1),
        pick("ywy_name", "Box_YWY", "业务员：", {2, 8, 3, 1}, "Box_Department",
             {QStringLiteral("aa_staff"), QStringLiteral("staffid"),
              QStringLiteral("staffid,tablecode,name,namecode,department_name"),
              QStringLiteral("ywy_flag=1"), true}),
        pick("department_name", "Box_Department", "业务部门：", {2, 8, 5, 1}, "Edit9",
             {QStringLiteral("aa_department"), QStringLiteral("departmentid"), QStringLiteral("*"),
              QString(), false}),
        text("url", "Edit9", "网址：", 50, {2, 9, 1, 1}, "Edit10"),
        text("e_mail", "Edit10", "邮箱：", 50, {2, 9, 3, 1}, "Edit11"),
        text("qq", "Edit11", "QQ：", 50, {2, 9, 5, 1}, "Memo1"),
        AsRemark(
            ofKind(text("remark", "Memo1", "备注：", 255, {2, 10, 1, 5}, ""), RecordValueKind::Memo)),
        companyFlag("khflag", "CB_KH", "客户标志", {2, 12, 0, 2}),
        companyFlag("csflag", "CB_CS", "厂商标志", {2, 12, 2, 2}),
        companyFlag("useflag", "CheckBox1", "停用标志", {2, 12, 4, 2}),
    };
    return k;
}

} // namespace

// The static is built on the first call, and C++ guarantees that this happens once even with
// several threads. Callers may keep the reference, since later calls return the same object.
const RecordKind& CompanyRecordKind() {
    static const RecordKind kind = makeCompanyKind();
    return kind;
}

} // namespace arap
