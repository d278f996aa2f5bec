/*
 * Builds one record kind for each row of DictionaryKinds and finds the right one for a caller. The
 * first call of DictionaryRecordKind fills an array through makeDictionaryKind; later calls only
 * search it by caption. The rows and the records share one index, and each kind points at the view
 * stored beside it, so the array stays in place once built.
 */
#include "masterdata/DictionaryRecordKind.h"

#include "data/Globals.h"

#include <memory>

namespace arap {

namespace {

/// A dictionary's record kind and the view it reads its entry through (the table as it is).
struct DictionaryRecord {
    // The kind beside it holds this member's address, so a filled record must not be copied or
    // moved: the copy would still point at the old view.
    QueryView view;
    RecordKind kind;
};

// Both flags stand in row 2 and span two columns, so column0 is 0 for the left one and 2 for the
// right one.
RecordField flagField(const char* column, const char* objectName, const char* text, int column0) {
    RecordField f =
        MakeRecordField(column, objectName, "", 0, {2, 2, column0, 2}, "", RecordValueKind::Flag);
    f.checkText = QString::fromUtf8(text);
    f.newValue = false;
    return f;
}

// Fills the record in place instead of returning it, because the view's address is taken here.
void makeDictionaryKind(const DictionaryKindRow& row, DictionaryRecord& record) {
    record.view = {row.KindTable, QStringLiteral("*")};
    RecordKind& k = record.kind;
    k.caption = row.KindLabel;
    k.size = QSize(347, 163);
    k.table = row.KindTable;
    k.keyColumn = row.KindKeyField;
    k.view = &record.view;
    k.nameColumn = QStringLiteral("name");
    k.nameCodeColumn = QStringLiteral("namecode");
    k.duplicateColumns = {QStringLiteral("name")};
    k.duplicateInsertText = row.KindLabel + QStringLiteral("重复！");
    k.duplicateUpdateText = QStringLiteral("保存失败！名称重复！");
    // New entries of a remark list need its number to show up under the list's filter. List 0
    // counts too, hence the test for >= 0.
    if (row.typeflag >= 0)
        k.fixedValues = {{QStringLiteral("typeflag"), row.typeflag}};
    k.addRight = QStringLiteral("0100103");
    k.editRight = QStringLiteral("0100104");
    k.rightsModule = QStringLiteral("系统字典");
    k.billKind = SaveBillKind::Dictionary;
    k.stamped = false;
    // An entry's name and mnemonic code are written as typed, an empty code as the empty text.
    k.emptyTextsStored = true;
    k.firstRecordOnlyPresets = {QStringLiteral("name")};
    const int length = row.nameLength();
    RecordField name = MakeRecordField("name", "Edit1", "", length, {2, 0, 1, 3}, "Edit2");
    name.label = row.KindLabel + QStringLiteral("：");
    k.fields = {name,
                MakeRecordField("namecode", "Edit2", "助记码：", length, {2, 1, 1, 3},
                                SaveButtonsEnterTarget),
                flagField("defaultflag", "CheckBox2", "默认标志", 0),
                flagField("useflag", "CheckBox1", "停用标志", 2)};
}

} // namespace

const RecordKind& DictionaryRecordKind(const DictionaryKindRow& kind) {
    // Built once: record windows keep a reference to their kind.
    static const std::unique_ptr<DictionaryRecord[]> records = [] {
        const QVector<DictionaryKindRow>& rows = DictionaryKinds();
        auto built = std::make_unique<DictionaryRecord[]>(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            makeDictionaryKind(rows[i], built[i]);
        return built;
    }();
    const QVector<DictionaryKindRow>& rows = DictionaryKinds();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].KindCaption == kind.KindCaption)
            return records[i].kind;
    // A caption that matches no row gets the first kind, 计量单位.
    return records[0].kind;
}

} // namespace arap
