/*
 * Describes the staff record as data, built once and then shared, and adds the rights part to a
 * staff save. The small helpers wrap MakeRecordField, makeStaffKind fills one RecordKind with
 * table, texts, right codes and fields, and StaffRecordKind hands out that one object.
 * BuildStaffSavePackage works later, on a request that already holds the record's columns and row
 * version: it adjusts both and appends one rights block. Call it once per request, since a second
 * call would append a second block.
 */
#include "masterdata/StaffRecordKind.h"

#include "data/Globals.h"
#include "masterdata/StaffOperations.h"
#include "masterdata/StaffRightMarks.h"

#include <algorithm>

namespace arap {

namespace {

/// The staff table is read as it is.
const QueryView StaffView{QStringLiteral("aa_staff a"), QStringLiteral("a.*")};

RecordField staffField(const char* column, const char* objectName, const char* label, int maxLength,
                  RecordCell cell, const char* enterTarget,
                  RecordValueKind kind = RecordValueKind::Text) {
    return MakeRecordField(column, objectName, label, maxLength, cell, enterTarget, kind);
}

// Goes through staffField with no length limit and the Choice kind, then attaches the list. The
// items are taken by value and moved in, so the caller's list stays usable.
RecordField choice(const char* column, const char* objectName, const char* label, RecordCell cell,
                   const char* enterTarget, QStringList items) {
    RecordField f = staffField(column, objectName, label, 0, cell, enterTarget, RecordValueKind::Choice);
    f.choices = std::move(items);
    return f;
}

// The label and the Enter target stay empty: the box shows its own text and takes no part in the
// Enter chain. `newValue` is the state the flag starts with on a new record.
RecordField staffFlag(const char* column, const char* objectName, const char* checkText, RecordCell cell,
                 bool newValue) {
    RecordField f = staffField(column, objectName, "", 0, cell, "", RecordValueKind::Flag);
    f.checkText = QString::fromUtf8(checkText);
    f.newValue = newValue;
    return f;
}

RecordKind makeStaffKind() {
    RecordKind k;
    k.caption = QStringLiteral("员工资料");
    // Has to come before the next line: this call is handed the duplicate text, and nothing else
    // here sets the insert text that is copied there.
    UseCodedNamedRecord(k, 3, QStringLiteral("员工编号重复！"));
    // A duplicate number gets the same words whether a member is added or changed.
    k.duplicateUpdateText = k.duplicateInsertText;
    // A failed staff save is logged under the save engine's own code.
    k.insertFailureCode = k.updateFailureCode = QStringLiteral("B_10013");
    k.size = QSize(960, 600);
    k.table = QStringLiteral("aa_staff");
    k.keyColumn = QStringLiteral("staffid");
    // The kind keeps a pointer, so the view must live as long as the kind does; StaffView is a
    // constant of this file for that reason.
    k.view = &StaffView;
    k.captionGrid = QStringLiteral("员工目录主项");
    k.addRight = QStringLiteral("0100303");
    k.editRight = QStringLiteral("0100304");
    k.rightsModule = QStringLiteral("员工目录");
    k.billKind = SaveBillKind::Staff;
    // Held as a function and run against the rows as written, so that it judges the state after
    // the save rather than the input.
    k.saveCheck = LastAdministratorCheck;

    RecordField code = staffField("tablecode", "Edit3", "员工编号：", 50, {1, 1, 1, 3}, "Edit4");
    code.placeholder = QStringLiteral("员工编号为空，保存新增时系统自动编号");
    code.hint = code.placeholder;
    RecordField department = staffField("department_name", "Box_Department", "部门：", 0, {2, 2, 3, 1},
                                   "Edit_D2", RecordValueKind::Pick);
    // Fields with more to set than staffField takes, such as this pick, are built apart and placed
    // in the list below by name.
    department.pick = {QStringLiteral("aa_department"), QStringLiteral("departmentid"),
                       QStringLiteral("*"), QString(), false};
    RecordField remark =
        staffField("remark", "Memo1", "备注：", 255, {2, 6, 1, 5}, "", RecordValueKind::Memo);
    const QStringList education = {QStringLiteral("小学"), QStringLiteral("中学"),
                                   QStringLiteral("高中"), QStringLiteral("技校"),
                                   QStringLiteral("中专"), QStringLiteral("大专"),
                                   QStringLiteral("本科"), QStringLiteral("硕士"),
                                   QStringLiteral("博士"), QStringLiteral("其它")};

    // The Enter targets form one chain from Edit1 to Memo1, where the empty target ends it; a
    // field put in between needs its own target and a changed one in the field before it. Of the
    // flags, `loginflag` and `jbr_flag` start set on a new member. `useflag` means "has left", so
    // its false start means in service.
    k.fields = {
        staffField("name", "Edit1", "员工姓名：", 200, {1, 0, 1, 3}, "Edit2"),
        staffField("namecode", "Edit2", "助记码：", 200, {1, 0, 5, 3}, "Edit3"),
        code,
        staffField("phone", "Edit4", "联系电话：", 100, {1, 1, 5, 3}, "Edit_D1"),
        staffField("birthday", "Edit_D1", "出生日期：", 0, {2, 0, 1, 1}, "Box_Sex",
              RecordValueKind::Date),
        choice("sex", "Box_Sex", "性别：", {2, 0, 3, 1}, "Edit5",
               {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")}),
        staffField("place", "Edit5", "籍贯：", 50, {2, 0, 5, 1}, "Box_EDU"),
        choice("education", "Box_EDU", "学历：", {2, 1, 1, 1}, "Edit6", education),
        staffField("professional", "Edit6", "专业：", 50, {2, 1, 3, 1}, "Edit7"),
        staffField("school", "Edit7", "毕业院校：", 50, {2, 1, 5, 1}, "Edit8"),
        staffField("job", "Edit8", "职务：", 50, {2, 2, 1, 1}, "Box_Department"),
        department,
        staffField("entrydate", "Edit_D2", "入职日期：", 0, {2, 2, 5, 1}, "Edit_D3",
              RecordValueKind::Date),
        staffField("leavedate", "Edit_D3", "离职日期：", 0, {2, 3, 1, 1}, "Edit9",
              RecordValueKind::Date),
        staffField("idcard", "Edit9", "身份证号：", 50, {2, 3, 3, 1}, "Edit10"),
        staffField("zip", "Edit10", "邮编：", 50, {2, 3, 5, 1}, "Edit11"),
        staffField("adr", "Edit11", "地址：", 50, {2, 4, 1, 3}, "Edit12"),
        staffField("wxcode", "Edit12", "微信：", 50, {2, 4, 5, 1}, "Edit13"),
        staffField("e_mail", "Edit13", "邮箱：", 50, {2, 5, 1, 1}, "Edit14"),
        staffField("qq", "Edit14", "QQ：", 50, {2, 5, 3, 1}, "Memo1"),
        remark,
        staffFlag("useflag", "CB_LZ", "离职标志", {2, 9, 0, 1}, false),
        staffFlag("loginflag", "CB_DL", "登录标志", {2, 9, 1, 1}, true),
        staffFlag("zg_flag", "CB_ZG", "主管标志", {2, 9, 2, 1}, false),
        staffFlag("kj_flag", "CB_KJ", "会计标志", {2, 9, 3, 1}, false),
        staffFlag("jbr_flag", "CB_JBR", "经办人标志", {2, 9, 4, 1}, true),
        staffFlag("ywy_flag", "CB_YWY", "业务员标志", {2, 9, 5, 1}, false),
        staffFlag("gly_flag", "CB_GLY", "管理员标志", {2, 10, 0, 2}, false),
    };
    return k;
}

} // namespace

// The static is built at the first call, and the language guards that against two threads arriving
// together. Callers get a reference to the same object each time and must not expect a copy of
// their own.
const RecordKind& StaffRecordKind() {
    static const RecordKind kind = makeStaffKind();
    return kind;
}

// Changes `request` in place. With the record read at version 7 and the rights at version 5, the
// request goes out with 5; if either version is absent, the request keeps what it had.
void BuildStaffSavePackage(SaveRequest& request, const StaffRightMarks& marks,
                           bool mayChangeRights) {
    // The record and its rights were read apart: the save holds to the older of the two reads,
    // so a change that fell between them refuses it.
    if (request.m_rowver && marks.readVersion())
        request.m_rowver = std::min(*request.m_rowver, *marks.readVersion());
    // Both halves of the restriction belong together: the administrator flag leaves the record's
    // columns, and the marks are not consulted at all.
    if (!mayChangeRights) {
        request.m_content.removeIf(
            [](const ColumnValue& v) { return v.column == QLatin1String("gly_flag"); });
        // Names the table and key but carries no rows, so the request has a rights block on both
        // paths while no right is added or deleted.
        request.detailBlocks.push_back(
            {StaffRightMarks::Table, StaffRightMarks::KeyColumn, {}, {}, {}});
        return;
    }
    // The marks are only read here, so they remain pending until their owner loads or resets them.
    request.detailBlocks.push_back(marks.PendingBlock());
}

} // namespace arap
