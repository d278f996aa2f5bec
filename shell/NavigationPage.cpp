#include "shell/NavigationPage.h"

#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "shell/VersionCheck.h"

#include <QFile>
#include <cmath>
#include <stdexcept>

namespace arap {

namespace {

QString formatAmount(double value, const AmountFormat& format) {
    const bool fixed = format.decimals >= 0 && format.decimals <= 4;
    const int places = fixed ? format.decimals : 4;
    QString text = QString::number(std::fabs(value), 'f', places);
    QString integer = text.section('.', 0, 0);
    QString fraction = places > 0 ? text.section('.', 1, 1) : QString();
    if (!fixed) {
        while (fraction.endsWith('0'))
            fraction.chop(1);
        if (integer == QLatin1String("0"))
            integer.clear(); // "#" writes no insignificant digit
    }
    const bool zero =
        integer.count('0') == integer.size() && fraction.count('0') == fraction.size();
    if (format.comma == 1)
        integer = GroupThousands(integer);
    QString out = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    out += integer;
    if (!fraction.isEmpty())
        out += '.' + fraction;
    return out;
}

struct FigureQuery {
    const char* table;
    const char* columns;
    int side; // -1 partners, 0 receivable side, 1 payable side
    double NavigationFigures::*amountA;
    double NavigationFigures::*amountB;
    int NavigationFigures::*count;
    const char* amountAName;
    const char* amountBName;
    const char* countName;
};

double readNumber(const MemTable& table, const char* name) {
    if (!table.isActive() || table.rowCount() < 1)
        throw std::runtime_error("navigation figures not read");
    return table.value(0, QString::fromLatin1(name)).toDouble();
}

} // namespace

QString FormatAmountText(double value, int part, const AmountFormat& format) {
    QString text;
    if (std::isfinite(value))
        text = formatAmount(value, format);
    else
        text = QString::number(value, 'g', 15);
    if (part == -1)
        return text;
    const int point = int(text.indexOf('.'));
    if (part == 0)
        return point < 0 ? text : text.left(point);
    return point < 0 ? QString() : text.mid(point);
}

namespace {

using N = NavigationFigures;
const FigureQuery TodayFigureQueries[] = {
    {"aa_company a", "amount_sum(t_s_amt) as t_s_amt,amount_sum(t_f_amt) as t_f_amt", -1,
     &N::t_s_amt, &N::t_f_amt, nullptr, "t_s_amt", "t_f_amt", nullptr},
    {"ss_sale a", "amount_sum(t_amt) as ys_amt,count(1) as ys_cnt", 0, &N::ys_amt, nullptr,
     &N::ys_cnt, "ys_amt", nullptr, "ys_cnt"},
    {"ss_charge a", "amount_sum(t_amt) as sk_amt,count(1) as sk_cnt", 0, &N::sk_amt, nullptr,
     &N::sk_cnt, "sk_amt", nullptr, "sk_cnt"},
    {"ss_invoice a", "amount_sum(t_amt) as kp_amt,count(1) as kp_cnt", 0, &N::kp_amt, nullptr,
     &N::kp_cnt, "kp_amt", nullptr, "kp_cnt"},
    {"ss_sale a", "amount_sum(t_amt) as yf_amt,count(1) as yf_cnt", 1, &N::yf_amt, nullptr,
     &N::yf_cnt, "yf_amt", nullptr, "yf_cnt"},
    {"ss_charge a", "amount_sum(t_amt) as fk_amt,count(1) as fk_cnt", 1, &N::fk_amt, nullptr,
     &N::fk_cnt, "fk_amt", nullptr, "fk_cnt"},
    {"ss_invoice a", "amount_sum(t_amt) as sp_amt,count(1) as sp_cnt", 1, &N::sp_amt, nullptr,
     &N::sp_cnt, "sp_amt", nullptr, "sp_cnt"},
};

/// A query's condition: the partners in use, or one side's bills in force of `today`. A day's
/// bills are those whose date ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss") lies from the day's text
/// up to the next day's, a range the side's bill-date index reads. The state is tested on the
/// bill ("+"): with it in the seek the planner would rather walk the side's bills in force
/// through a sum index that holds the date.
SqlCondition todayFigureCondition(const FigureQuery& q, const QDate& today) {
    if (q.side < 0)
        return {QStringLiteral("useflag=0"), {}};
    return {QStringLiteral("+a.billstate=0 and a.billtype=? and a.billdate>=? and a.billdate<?"),
            {q.side, today.toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate)}};
}

} // namespace

QVector<SqlCondition> TodayFigureStatements(const QDate& today) {
    QVector<SqlCondition> statements;
    for (const FigureQuery& q : TodayFigureQueries) {
        const SqlCondition condition = todayFigureCondition(q, today);
        statements.push_back({BuildSelectText(QString::fromLatin1(q.table), condition.text,
                                              QString(), QString::fromLatin1(q.columns), false),
                              condition.params});
    }
    return statements;
}

void GatherTodayFigures(NavigationFigures& f) {
    const QDate today = Clock::today();
    MemTable warn;
    for (const FigureQuery& q : TodayFigureQueries) {
        f.*q.amountA = 0;
        if (q.amountB)
            f.*q.amountB = 0;
        if (q.count)
            f.*q.count = 0;
        const SqlCondition condition = todayFigureCondition(q, today);
        SelectWithMode(2, warn, condition.text, QString(), QString::fromLatin1(q.columns),
                       QString::fromLatin1(q.table), condition.params);
        f.*q.amountA = readNumber(warn, q.amountAName);
        if (q.amountB)
            f.*q.amountB = readNumber(warn, q.amountBName);
        if (q.count)
            f.*q.count = int(readNumber(warn, q.countName));
    }
}

QString NavigationTemplate() {
    QFile file(QStringLiteral(":/factory/files/Navigator/index.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString FillNavigationTokens(const QString& page, const LatestVersion& version,
                             const NavigationFigures& f, const AmountFormat& format) {
    QString text = FillVersionText(version, page);
    auto amount = [&](const char* token, double value) {
        const QString name = QString::fromLatin1(token);
        text.replace(QStringLiteral("$xt_warn%1$").arg(name),
                     ' ' + FormatAmountText(value, 0, format));
        text.replace(QStringLiteral("$xt_warn%1_01$").arg(name),
                     FormatAmountText(value, 1, format) + ' ');
    };
    auto count = [&](const char* token, int value) {
        text.replace(QStringLiteral("$xt_warn%1$").arg(QString::fromLatin1(token)),
                     ' ' + QString::number(value) + ' ');
    };
    amount("14", f.t_s_amt);
    amount("2", f.ys_amt);
    count("3", f.ys_cnt);
    amount("4", f.sk_amt);
    count("5", f.sk_cnt);
    amount("6", f.kp_amt);
    count("7", f.kp_cnt);
    amount("15", f.t_f_amt);
    amount("8", f.yf_amt);
    count("9", f.yf_cnt);
    amount("10", f.fk_amt);
    count("11", f.fk_cnt);
    amount("12", f.sp_amt);
    count("13", f.sp_cnt);
    return text;
}

QString NavigationPagePath() {
    return ProgramFolder + QStringLiteral("/Navigator/index.html");
}

void WriteNavigationPage(const QString& path, const QString& text) {
    // The page shows the business's totals.
    paths::WriteOwnerOnlyFile(path, text.toUtf8());
}

} // namespace arap
