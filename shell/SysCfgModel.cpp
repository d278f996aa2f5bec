#include "shell/SysCfgModel.h"

#include "app/SelectBuilder.h"
#include "data/BillNumbering.h"
#include "data/ChangePacking.h"
#include "data/SaveRecordByJson.h"
#include "data/SystemSettings.h"
#include "platform/memtable/MemTable.h"

#include <QJsonObject>

namespace arap {

namespace {

const QString kFailed = QStringLiteral("保存失败！");

/// Writes a field only when it changes, so a check never marks a row changed by itself.
void SetIfDifferent(MemTable& table, int row, const QString& field, const QString& value) {
    if (table.text(row, field) != value)
        table.setValue(row, field, value);
}

bool IsSet(const QVariant& flag) {
    return !flag.isNull() && flag.toLongLong() != 0;
}

} // namespace

void QuerySettings(MemTable& target) {
    SelectIntoMemTable(QStringLiteral("xt_accountset"), target, QStringLiteral("typeflag=0"),
                       QStringLiteral("remark asc,cfgkey asc"), QStringLiteral("*"));
}

void QueryNumberRules(MemTable& target) {
    SelectIntoMemTable(QStringLiteral("xt_billconfig"), target, QString(),
                       QStringLiteral("billconfigid asc"), QStringLiteral("*"));
}

const QStringList& NumberingMethods() {
    static const QStringList methods{"年", "年月", "月年", "年月日", "月日年", "自定义"};
    return methods;
}

const QStringList& SerialWidths() {
    static const QStringList widths{"01", "001", "0001", "00001", "000001", "0000001", "00000001"};
    return widths;
}

const QStringList& CodeSeparators() {
    static const QStringList separators{QString(), QStringLiteral("-"), QStringLiteral(".")};
    return separators;
}

QString CorrectedSettingValue(const QString& remark, const QString& value) {
    if (remark != YesNoRemark || value == QLatin1String("0") || value == QLatin1String("1"))
        return value;
    return QStringLiteral("1");
}

void CorrectSettingRow(MemTable& settings, int row) {
    const QString remark = settings.text(row, QStringLiteral("remark"));
    const QString value = settings.text(row, QStringLiteral("cfgvalues"));
    SetIfDifferent(settings, row, QStringLiteral("cfgvalues"),
                   CorrectedSettingValue(remark, value));
}

QString NumberRuleExample(const QString& mark, const QString& codeType, const QString& separator,
                          const QString& startNo, bool dateSeparator, const QDate& day) {
    // The example always shows the year in four digits, whatever the two-digit-year setting.
    const QString date =
        CodeDateParts(codeType, day, false).join(dateSeparator ? separator : QString());
    if (date.isEmpty())
        return mark + separator + startNo;
    return mark + separator + date + separator + startNo;
}

void CorrectNumberRuleRow(MemTable& rules, int row, const QDate& day) {
    QString codeType = rules.text(row, QStringLiteral("codetype"));
    if (!NumberingMethods().contains(codeType)) {
        codeType = QStringLiteral("自定义");
        SetIfDifferent(rules, row, QStringLiteral("codetype"), codeType);
    }
    QString startNo = rules.text(row, QStringLiteral("startno"));
    if (!SerialWidths().contains(startNo)) {
        startNo = QStringLiteral("0001");
        SetIfDifferent(rules, row, QStringLiteral("startno"), startNo);
    }
    SetIfDifferent(rules, row, QStringLiteral("example"),
                   NumberRuleExample(rules.text(row, QStringLiteral("billmark")), codeType,
                                     rules.text(row, QStringLiteral("separator")), startNo,
                                     IsSet(rules.value(row, QStringLiteral("dateseparator"))),
                                     day));
}

QString SaveSettingsAndRules(const MemTable& settings, const MemTable& rules,
                             const SaveRecordOptions& options) {
    QString result = kFailed;
    DetailChangeLists lists;
    try {
        // Bill flag 100: no reference check, no balances, and the log text of the settings.
        QJsonObject package{
            {"modalflag", "1"},  {"billflag", "100"}, {"updateflag", "0"}, {"m_tbname", ""},
            {"m_fldname", ""},   {"m_content", ""},   {"m_pkname", ""},    {"m_pkid", "0"},
            {"m_billcodde", ""}, {"m_billid", "0"},   {"d_tbcnt", "2"},    {"m_checkfld", ""},
        };
        PackDetailChanges(package, lists, &settings, QStringLiteral("xt_accountset"),
                          QStringLiteral("accountsetid"), 0);
        PackDetailChanges(package, lists, &rules, QStringLiteral("xt_billconfig"),
                          QStringLiteral("billconfigid"), 1);
        result = SaveRecordByJson(package, options).msg;
    } catch (...) {
        // The engine logs its own failures; a package that cannot be built is a failed save.
    }
    ClearDetailChangeLists(lists);
    return result;
}

} // namespace arap
