/*
 * Builds the record kind of one department and hands out a single shared instance.
 * DepartmentRecordKind makes it on the first call through makeDepartmentKind, which lays out its
 * fields with departmentField. Everything is fixed data, so callers share one constant object.
 */
#include "masterdata/DepartmentRecordKind.h"

#include "data/Globals.h"

namespace arap {

namespace {

/// The department table is read as it is.
const QueryView DepartmentView{QStringLiteral("aa_department"), QStringLiteral("*")};

// Only the row varies in the cell, so rows 0 to 5 stack the fields in one column of equal width.
RecordField departmentField(const char* column, const char* objectName, const char* label,
                            int maxLength, int row, const char* enterTarget) {
    RecordField f;
    f.column = QString::fromUtf8(column);
    f.objectName = QString::fromUtf8(objectName);
    f.label = QString::fromUtf8(label);
    f.maxLength = maxLength;
    f.cell = {2, row, 0, 6};
    f.enterTarget = QString::fromUtf8(enterTarget);
    return f;
}

RecordKind makeDepartmentKind() {
    RecordKind k;
    k.caption = QStringLiteral("部门资料");
    k.size = QSize(352, 336);
    // One panel of fields, each label above its box: no tab.
    k.labelsAbove = true;
    k.table = QStringLiteral("aa_department");
    k.keyColumn = QStringLiteral("departmentid");
    // The kind keeps a pointer, so the view has to live as long as the kind; at namespace scope it
    // does.
    k.view = &DepartmentView;
    k.nameColumn = QStringLiteral("name");
    k.nameCodeColumn = QStringLiteral("namecode");
    k.duplicateColumns = {QStringLiteral("name")};
    k.duplicateInsertText = QStringLiteral("名称重复！");
    k.duplicateUpdateText = QStringLiteral("保存失败！名称重复！");
    k.addRight = QStringLiteral("0100203");
    k.editRight = QStringLiteral("0100204");
    k.rightsModule = QStringLiteral("部门目录");
    k.billKind = SaveBillKind::Department;
    k.stamped = false;
    // The flag has no label or length limit: its caption stands in checkText instead.
    RecordField disabled = departmentField("useflag", "CheckBox1", "", 0, 5, "");
    disabled.kind = RecordValueKind::Flag;
    disabled.checkText = QStringLiteral("停用标志");
    disabled.newValue = false;
    // Enter follows the rows, not the numbers in the names: Edit1, Edit5, Edit2, Edit4, Edit3,
    // then the save buttons. A renamed box also needs a new target in the field before it.
    k.fields = {
        departmentField("name", "Edit1", "名称：", 200, 0, "Edit5"),
        departmentField("namecode", "Edit5", "助记码：", 200, 1, "Edit2"),
        departmentField("controller", "Edit2", "负责人：", 50, 2, "Edit4"),
        departmentField("billmark", "Edit4", "单据代号：", 10, 3, "Edit3"),
        departmentField("remark", "Edit3", "备注：", 255, 4, SaveButtonsEnterTarget),
        disabled,
    };
    k.emptyTextsStored = true;
    // A pick list's typed text names the first new department, not every one after it.
    k.firstRecordOnlyPresets = {QStringLiteral("name")};
    return k;
}

} // namespace

const RecordKind& DepartmentRecordKind() {
    static const RecordKind kind = makeDepartmentKind();
    return kind;
}

} // namespace arap
