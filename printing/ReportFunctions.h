#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

namespace arap {

class ReportDataSets;

/// One function a template may call, as the designer lists it.
struct ReportFunctionDeclaration {
    QString declaration;
    QString category;
    QString description;
};

/// The report functions of this program, in the order the designer lists them.
const QVector<ReportFunctionDeclaration>& ReportFunctionDeclarations();

/// The capital digit of a one-character text ("5" gives "伍", "-" gives "负"); every other
/// text gives "零".
QString NumToCN(const QString& text);

/// What stands at one digit place of the amount rounded to whole fen and written "0.00": place 0
/// the fen, 1 the jiao, 2 the yuan, 3 to 8 the tens up to the millions, 9 everything left of them.
/// A place above the amount text, or outside 0 to 9, gives the empty text.
QString AmtToNum(int place, double amount);

/// The most a whole-number argument of an expression function may be either way (Copy's start
/// and length, Round's decimals, AmtToNum's place, DefineDataSort's set): a text position or a
/// count of places, far inside an int.
inline constexpr double MaxWholeArgument = 1e9;

/// The `position`-th (from 1) argument `value` of `function` as a whole number (truncated): a
/// double that is not finite or lies beyond `limit` either way has none and throws
/// std::invalid_argument naming the bound.
qint64 WholeArgument(double value, const QString& function, int position,
                     double limit = MaxWholeArgument);

/// Runs one of the report functions by name, in any letter case. Returns false when the name is
/// none of them. `sets` receives the sort of DefineDataSort and may be null. Throws
/// std::invalid_argument when an argument is missing or is not a number where one is read, or
/// a whole number out of its range (WholeArgument).
bool CallReportFunction(const QString& name, const QVariantList& arguments, ReportDataSets* sets,
                        QVariant* value);

} // namespace arap
