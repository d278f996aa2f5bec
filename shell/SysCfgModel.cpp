#include "shell/SysCfgModel.h"

#include "data/BillNumbering.h"
#include "data/ChangePacking.h"
#include "data/ErrorLog.h"
#include "data/SaveRecord.h"
#include "data/SelectBuilder.h"
#include "data/SystemSettings.h"
#include "platform/memtable/MemTable.h"

#include <QRegularExpression>

#include <stdexcept>

namespace arap {

namespace {

const QString kFailed = QStringLiteral("保存失败！");
const QString kSaveLogCode = QStringLiteral("Clt_SysCfg_10000");

/// Writes a field only when it changes, so a check never marks a row changed by itself.
void SetIfDifferent(MemTable& table, int row, const QString& field, const QString& value) {
    if (table.text(row, field) != value)
        table.setValue(row, field, value);
}

bool IsSet(const QVariant& flag) {
    return !flag.isNull() && flag.toLongLong() != 0;
}

/// Digits with an optional sign, blanks around them allowed: a whole number, whatever its size.
bool IsWholeNumberText(const QString& value) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return whole.match(value.trimmed()).hasMatch();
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

int RefusedSettingRow(const MemTable& settings) {
    for (int r = 0; r < settings.rowCount(); ++r)
        if (SettingTakesInteger(settings.text(r, QStringLiteral("cfgkey"))) &&
            !IsSettingInteger(settings.text(r, QStringLiteral("cfgvalues"))))
            return r;
    return -1;
}

QString SettingValueRefusal(const MemTable& settings) {
    const int r = RefusedSettingRow(settings);
    if (r < 0)
        return QString();
    const QString name = settings.text(r, QStringLiteral("name"));
    const QString value = settings.text(r, QStringLiteral("cfgvalues"));
    // A whole number the load cannot hold is no "not a number": say what is wrong with it.
    if (IsWholeNumberText(value))
        return QStringLiteral("“%1”的值“%2”超出允许的数值范围，请改正后再保存！").arg(name, value);
    return QStringLiteral("“%1”只能填整数，“%2”不是整数，请改正后再保存！").arg(name, value);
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

SaveRequest BuildSettingsSaveRequest(const MemTable& settings, const MemTable& rules) {
    // No master row: the save is the two detail blocks, logged under the settings' flag 100.
    SaveRequest request(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
    PackDetailChanges(request, &settings, QStringLiteral("xt_accountset"),
                      QStringLiteral("accountsetid"), 0);
    PackDetailChanges(request, &rules, QStringLiteral("xt_billconfig"),
                      QStringLiteral("billconfigid"), 1);
    return request;
}

QString SaveSettingsAndRules(const MemTable& settings, const MemTable& rules,
                             const SaveRecordOptions& options) {
    // A refusal is the administrator's to mend, not a failure: nothing is logged or written.
    if (QString refusal = SettingValueRefusal(settings); !refusal.isEmpty())
        return refusal;
    // The engine logs its own failures; what fails before it answers is logged here.
    try {
        return SaveRecord(BuildSettingsSaveRequest(settings, rules), options).msg;
    } catch (const std::exception& e) {
        WriteErrorLog(kSaveLogCode, ErrorLogMessage(e));
    } catch (...) {
        WriteErrorLog(kSaveLogCode, QStringLiteral("未知错误"));
    }
    return kFailed;
}

} // namespace arap
