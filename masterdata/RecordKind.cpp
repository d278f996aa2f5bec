/*
 * Supplies the helpers with which a record kind is filled and searched. MakeRecordField() and
 * AsRemark() produce single fields, UseCodedNamedRecord() sets what coded, named tables have in
 * common, and the two lookups scan the finished field list.
 */
#include "masterdata/RecordKind.h"

namespace arap {

// Returns the first exact match as a pointer into `fields`, so it must not be kept once that
// vector changes or the kind is gone.
const RecordField* RecordKind::fieldOfColumn(const QString& column) const {
    for (const RecordField& f : fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

const RecordField* RecordKind::fieldNamed(const QString& objectName) const {
    for (const RecordField& f : fields)
        if (f.objectName == objectName)
            return &f;
    return nullptr;
}

RecordField MakeRecordField(const char* column, const char* objectName, const char* label,
                            int maxLength, RecordCell cell, const char* enterTarget,
                            RecordValueKind kind) {
    RecordField f;
    f.column = QString::fromUtf8(column);
    f.objectName = QString::fromUtf8(objectName);
    f.label = QString::fromUtf8(label);
    f.maxLength = maxLength;
    f.cell = cell;
    f.enterTarget = QString::fromUtf8(enterTarget);
    f.kind = kind;
    return f;
}

// Sets only the two display options; the field's value kind stays as the caller made it.
RecordField AsRemark(RecordField field) {
    field.showsLinks = true;
    field.verticalScrollBar = true;
    return field;
}

// Overwrites these members, so a kind that differs in one must set it after this call.
void UseCodedNamedRecord(RecordKind& kind, int codeRule, const QString& duplicateInsertText) {
    kind.pageCaption = QStringLiteral("基本信息");
    kind.codeColumn = QStringLiteral("tablecode");
    kind.codeRule = codeRule;
    kind.nameColumn = QStringLiteral("name");
    kind.nameCodeColumn = QStringLiteral("namecode");
    kind.duplicateColumns = {QStringLiteral("tablecode")};
    kind.duplicateInsertText = duplicateInsertText;
    kind.duplicateUpdateText = QStringLiteral("保存失败！编号重复！");
    kind.blankIsEmpty = true;
    kind.firstRecordOnlyPresets = {QStringLiteral("name")};
}

} // namespace arap
