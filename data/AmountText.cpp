#include "data/AmountText.h"

#include "data/Rounding.h"

#include <QRegularExpression>
#include <bit>

namespace arap {

namespace {

const QString DigitWords[10] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"),
                                QStringLiteral("叁"), QStringLiteral("肆"), QStringLiteral("伍"),
                                QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"),
                                QStringLiteral("玖")};

// Place words of the integer places 0 (units of yuan) to 16.
const QString PlaceWords[17] = {QStringLiteral("元"),   QStringLiteral("拾"),  QStringLiteral("佰"),
                                QStringLiteral("仟"),   QStringLiteral("万"),  QStringLiteral("拾"),
                                QStringLiteral("佰"),   QStringLiteral("仟"),  QStringLiteral("亿"),
                                QStringLiteral("拾"),   QStringLiteral("佰"),  QStringLiteral("仟"),
                                QStringLiteral("万亿"), QStringLiteral("拾"),  QStringLiteral("佰"),
                                QStringLiteral("仟"),   QStringLiteral("亿亿")};

constexpr int MaxIntegerDigits = 17;

/// The rounded amount written "0.00": optional "-", integer digits, ".", two decimals; the
/// decimal separator is "." whatever the locale.
QString amountPattern(double amount) {
    return QString::number(RoundTo2Decimals(amount), 'f', 2);
}

int digitAt(const QString& digits, int place) {
    return digits.at(digits.size() - 1 - place).digitValue();
}

} // namespace

QString AmountToCapitals(double amount) {
    const QString s = amountPattern(amount);
    static const QRegularExpression valid(QStringLiteral("^(-?)(0|[1-9][0-9]*)\\.([0-9]{2})$"));
    const QRegularExpressionMatch m = valid.match(s);
    if (!m.hasMatch())
        return QString();
    const QString integer = m.captured(2);
    const int n = static_cast<int>(integer.size());
    if (n > MaxIntegerDigits)
        return QString();
    const int jiao = m.captured(3).at(0).digitValue();
    const int fen = m.captured(3).at(1).digitValue();
    const bool whole = jiao == 0 && fen == 0;
    const bool belowOneYuan = integer == QLatin1String("0");

    QString out;
    if (!m.captured(1).isEmpty())
        out += QStringLiteral("负");
    bool zeroPending = false;
    for (int p = n - 1; p >= 0; --p) {
        const int d = digitAt(integer, p);
        if (d != 0) {
            if (zeroPending)
                out += DigitWords[0];
            out += DigitWords[d] + PlaceWords[p];
            zeroPending = false;
        } else if (p % 4 != 0) {
            zeroPending = true;
        } else {
            zeroPending = false;
            if (belowOneYuan) {
                if (whole)
                    out += DigitWords[0] + PlaceWords[0];
            } else if (p == 0) {
                out += PlaceWords[0];
            } else {
                // A group word only when its group holds a digit: 壹亿元整, not 壹亿万元整.
                bool groupHasDigit = false;
                for (int q = p + 1; q <= p + 3 && q < n; ++q)
                    groupHasDigit = groupHasDigit || digitAt(integer, q) != 0;
                if (groupHasDigit)
                    out += PlaceWords[p];
            }
        }
    }
    if (whole)
        return out + QStringLiteral("整");
    if (jiao != 0)
        out += DigitWords[jiao] + QStringLiteral("角");
    else if (!belowOneYuan)
        out += DigitWords[0];
    if (fen != 0)
        out += DigitWords[fen] + QStringLiteral("分");
    return out;
}

QString GetAmountDigit(double amount, int position, const QString& amountUnit) {
    // A line's fourteen places are asked for one after another: the amount's text is made once
    // for them (per thread, as workers fill lines too).
    thread_local double lastAmount = 0;
    thread_local QString lastUnit;
    thread_local QString lastText;
    thread_local bool made = false;
    if (!made || std::bit_cast<quint64>(lastAmount) != std::bit_cast<quint64>(amount) ||
        lastUnit != amountUnit) {
        lastText = amountUnit + amountPattern(amount);
        lastAmount = amount;
        lastUnit = amountUnit;
        made = true;
    }
    const QString& t = lastText;
    const qsizetype length = t.size();
    // The n-th character from the end, counting the last as the 1st.
    auto fromEnd = [&](qsizetype nth) {
        return nth <= length ? QString(t.at(length - nth)) : QString();
    };
    if (position == 0)
        return fromEnd(1);
    if (position == 1)
        return fromEnd(2);
    if (position == 2)
        return fromEnd(4); // the 3rd from the end is the "."
    if (position >= 3 && position <= 12)
        return fromEnd(position + 2);
    if (position == 13)
        return length >= 15 ? t.left(length - 14) : QString();
    return QString();
}

} // namespace arap
