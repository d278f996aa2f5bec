#pragma once
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace arap {

class ReportDataSets;

/// An expression of a template that cannot be read or run; what() names the expression.
class ReportExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What an expression sees while a report is prepared: the current rows, the page counters and
/// the lines that SUM and COUNT walk.
class ReportExpressionScope {
public:
    virtual ~ReportExpressionScope() = default;
    /// A column of a data set's current row; an empty set name means the current band's set.
    /// Throws ReportExpressionError for a set or column that does not exist.
    virtual QVariant field(const QString& set, const QString& field) const = 0;
    /// Page#, TotalPages#, Line#, Date, Time, Now; an invalid value for any other name.
    virtual QVariant variable(const QString& name) const = 0;
    /// Runs `eachLine` once with each line of the current bill as the current line, then puts
    /// the current line back: the lines walked are the bill's whatever line is current, so an
    /// aggregate inside another is worked out once for the whole expression.
    virtual void forEachLine(const std::function<void()>& eachLine) = 0;
    /// The data sets DefineDataSort sorts, or null.
    virtual ReportDataSets* dataSets() = 0;
};

/// Evaluates one expression: literals ('text', 12.5), fields (<frxDBDataset1."单据编号">,
/// frxDBDataset1."单据编号" or a bare column name), + - * / mod div, comparisons, and/or/not,
/// functions (the report functions, SUM, COUNT, IIF, FormatFloat, FormatDateTime, Copy, Trim,
/// Length, UpperCase, LowerCase, IntToStr, FloatToStr, Round, Abs, Int) and the variables.
/// Throws ReportExpressionError.
QVariant EvaluateReportExpression(const QString& expression, ReportExpressionScope& scope);

/// Reads an expression without running it (no field, variable or function is looked at);
/// throws ReportExpressionError where it cannot be read.
void CheckReportExpression(const QString& expression);
/// Reads every [expression] of a memo text without running it; throws ReportExpressionError.
void CheckReportText(const QString& text);

/// The memo text with every [expression] replaced by its value written in `displayFormat`.
/// `holdsFigure`, when given, is set when an expression gives a number or writes one out (the
/// amount in capitals, its digit at a place, a formatted number): such a text prints whole.
QString ExpandReportText(const QString& text, ReportExpressionScope& scope,
                         const QString& displayFormat = {}, bool* holdsFigure = nullptr);

/// A value as text: numbers by a "#,##0.00"-style pattern, dates by a "yyyy-mm-dd hh:nn:ss"
/// pattern; without a pattern numbers show their shortest form and texts stay as they are.
/// Throws ReportExpressionError for a "%N.Df" pattern of more decimals than a double holds.
QString FormatReportValue(const QVariant& value, const QString& displayFormat);

} // namespace arap
