#pragma once
#include "data/SelectBuilder.h"
#include "shell/VersionCheck.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace arap {

/// The figures of the navigation page, named after the columns that produce them.
struct NavigationFigures {
    double t_s_amt = 0; ///< open receivable amount of the trading partners in use
    double t_f_amt = 0; ///< open payable amount of the trading partners in use
    double ys_amt = 0, sk_amt = 0, kp_amt = 0, yf_amt = 0, fk_amt = 0, sp_amt = 0;
    int ys_cnt = 0, sk_cnt = 0, kp_cnt = 0, yf_cnt = 0, fk_cnt = 0, sp_cnt = 0;
};

/// The display settings of amounts: decimals (point_amt) and thousands separators (comma_amt).
struct AmountFormat {
    int decimals = 2;
    int comma = 1;
};

/// The display text of an amount: the whole text (part -1), the text before the decimal point
/// (part 0) or the text from the decimal point on (any other part; empty without a point).
/// Decimals 0 to 4 write exactly that many; any other value writes up to four and drops
/// trailing zeros, and then also drops a zero integer part.
QString FormatAmountText(double value, int part, const AmountFormat& format);

/// Runs the seven queries of today's figures (dates from the program clock) on the worker's
/// own connections and stores them in `figures`, each set to 0 just before its query. A failed
/// query is logged by the select routine ("A_10000") and ends the gathering with an exception.
void GatherTodayFigures(NavigationFigures& figures);

/// The seven statements GatherTodayFigures runs for `today`, in its order, each with its values.
QVector<SqlCondition> TodayFigureStatements(const QDate& today);

/// The page template built into the program (its tokens not yet replaced).
QString NavigationTemplate();

/// The template with every version token and figure token replaced. Letter case counts: a
/// token written in other letters stays as it is.
QString FillNavigationTokens(const QString& page, const LatestVersion& version,
                             const NavigationFigures& figures, const AmountFormat& format);

/// ProgramFolder + "/Navigator/index.html".
QString NavigationPagePath();

/// Writes the page file (UTF-8, no byte-order mark), replacing an earlier one. Throws
/// std::runtime_error when the file cannot be written.
void WriteNavigationPage(const QString& path, const QString& text);

} // namespace arap
