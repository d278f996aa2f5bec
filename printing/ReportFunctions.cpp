/*
 * Runs the report functions that a template's expressions call by name and lists their
 * declarations for the designer. CallReportFunction matches the name, reads the arguments through
 * the checked helpers and passes them to the converter or, for a sort, to the data sets. The
 * converters work on text: an amount is first written with two decimals, and digits are then
 * picked by their distance from its right end. Bad arguments leave as std::invalid_argument.
 */
#include "printing/ReportFunctions.h"
#include "data/AmountText.h"
#include "data/Rounding.h"
#include "printing/ReportData.h"

#include <cmath>
#include <stdexcept>

namespace arap {

namespace {

/// The amount rounded to whole fen in fixed notation with two decimals and no grouping.
QString amountText(double amount) {
    const double rounded = RoundTo2Decimals(amount);
    // Negative zero equals 0 and is replaced by plain 0.0, so no stray minus sign can be picked as
    // a digit.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

// `position` counts from 0 here, whereas WholeArgument counts from 1 for its message.
QVariant argument(const QVariantList& arguments, int position) {
    if (position >= arguments.size())
        throw std::invalid_argument("report function argument missing");
    return arguments.at(position);
}

// An argument that is present but invalid counts as 0; a missing one or a text that is no number
// throws.
double numberArgument(const QVariantList& arguments, int position) {
    const QVariant value = argument(arguments, position);
    if (!value.isValid())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("report function argument is not a number");
    return number;
}

} // namespace

qint64 WholeArgument(double value, const QString& function, int position, double limit) {
    // NaN passes every comparison with the limit, so it needs its own test; converting it or a
    // huge double to an integer is undefined.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        throw std::invalid_argument(QStringLiteral("函数%1的第%2个参数“%3”不在-%4到%4之间")
                                        .arg(function.toUpper())
                                        .arg(position)
                                        .arg(QString::number(value, 'g', 15))
                                        .arg(QString::number(limit, 'f', 0))
                                        .toStdString());
    return qint64(value);
}

// CallReportFunction does not read this table: a new function needs an entry here and a branch
// there.
const QVector<ReportFunctionDeclaration>& ReportFunctionDeclarations() {
    static const QVector<ReportFunctionDeclaration> declarations = {
        {QStringLiteral("function AmtToCN(dAmt: Double): String;"),
         QStringLiteral("小写金额转大写"), QStringLiteral("小写金额转大写的函数")},
        {QStringLiteral("function NumToCN(sTmp: String): String;"), QStringLiteral("数字转大写"),
         QStringLiteral("数字转大写的函数")},
        {QStringLiteral("function AmtToNum(iFlag: Integer,dMoney: Double): String;"),
         QStringLiteral("金额转数字"), QStringLiteral("金额转数字的函数")},
        {QStringLiteral("function DefineDataSort(iFlag: Integer,t_sSort: String): String;"),
         QStringLiteral("数据排序"), QStringLiteral("自定义数据排序的函数")},
    };
    return declarations;
}

QString NumToCN(const QString& text) {
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c >= u'0' && c <= u'9')
            return digits.at(c.unicode() - u'0');
        if (c == u'-')
            return QStringLiteral("负");
    }
    return QStringLiteral("零");
}

QString AmtToNum(int place, double amount) {
    const QString text = amountText(amount);
    const int length = int(text.size());
    if (place == 0)
        return text.right(1);
    if (place == 1)
        return text.mid(length - 2, 1);
    if (place >= 2 && place <= 8) {
        // Place 2 sits left of the point; each further place one character further left.
        const int position = length - 2 - place; // zero-based
        // "1234.56" has 7 characters: place 2 reads index 3, "4"; place 5 reads index 0, "1";
        // place 6 falls off the left. A minus sign takes a place like a digit.
        return position >= 0 ? text.mid(position, 1) : QString();
    }
    // Place 8 reads index length - 10, so this is all before it: "12345678.90" gives "1".
    if (place == 9)
        return length >= 11 ? text.left(length - 10) : QString();
    return {};
}

bool CallReportFunction(const QString& name, const QVariantList& arguments, ReportDataSets* sets,
                        QVariant* value) {
    const QString upper = name.toUpper();
    if (upper == u"AMTTOCN") {
        *value = AmountToCapitals(numberArgument(arguments, 0));
        return true;
    }
    if (upper == u"NUMTOCN") {
        *value = NumToCN(argument(arguments, 0).toString());
        return true;
    }
    if (upper == u"AMTTONUM") {
        *value = AmtToNum(int(WholeArgument(numberArgument(arguments, 0), upper, 1)),
                          numberArgument(arguments, 1));
        return true;
    }
    if (upper == u"DEFINEDATASORT") {
        const qint64 set = WholeArgument(numberArgument(arguments, 0), upper, 1);
        const QString sort = argument(arguments, 1).toString();
        // Without data sets, or with a set other than 0 or 1, the call still succeeds and sorts
        // nothing.
        if (sets && (set == 0 || set == 1))
            sets->set(int(set)).sortBy(sort);
        *value = QVariant();
        return true;
    }
    // `value` is left untouched for an unknown name.
    return false;
}

} // namespace arap
