#include "platform/grid/DisplayFormat.h"

#include "platform/db/AmountSum.h"

#include <QStringList>
#include <cmath>

namespace arap {

namespace {

/// Splits a format into its sections at ";" outside quotes.
QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            current += c;
        } else if (c == ';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

/// One section taken apart: literal text around the number and the shape of the number.
struct Section {
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    bool thousands = false;
    int minInt = 0;  // integer digits always shown
    int minFrac = 0; // decimals always shown
    int maxFrac = 0; // decimals shown at most
};

Section parseSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    bool seenZeroBeforePoint = false;
    int fracCount = 0;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (s.hasDigits ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            s.hasDigits = true;
            if (afterPoint) {
                ++fracCount;
                if (c == '0')
                    s.minFrac = fracCount;
            } else if (c == '0' || seenZeroBeforePoint) {
                seenZeroBeforePoint = true;
                ++s.minInt;
            }
            // Literal text between placeholders moves behind the number.
            s.suffix.clear();
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            s.hasDigits = true;
            s.suffix.clear();
        } else if (c == ',') {
            s.thousands = true;
        } else {
            (s.hasDigits ? s.suffix : s.prefix) += c;
        }
    }
    s.maxFrac = fracCount;
    return s;
}

/// The decimal digits of |value| rounded half away from zero to `frac` decimals, taken from
/// the decimal the sums count it as (its shortest round-trip decimal, platform/db/AmountSum.h),
/// so that 2.675 rounds like the 2.675 the user sees and 15272248239153.94 keeps its cents.
void roundedDigits(double absValue, int frac, QString& intDigits, QString& fracDigits) {
    // digits with the point after position `pointAt`
    QString digits;
    int pointAt = 0;
    if (absValue < 1e30) {
        const QString written = QString::fromStdString(db::WrittenAmountText(absValue));
        const qsizetype point = written.indexOf('.');
        pointAt = int(point < 0 ? written.size() : point);
        digits = point < 0 ? written : written.left(point) + written.mid(point + 1);
    } else {
        // Beyond what a ledger holds the sums count nothing: 15 significant digits.
        const QString e = QString::number(absValue, 'e', 14); // d.dddddddddddddde+XX
        const qsizetype ePos = e.indexOf('e');
        digits = e.left(ePos);
        digits.remove('.');
        pointAt = e.mid(ePos + 1).toInt() + 1;
    }
    if (digits.size() < pointAt + frac + 1)
        digits += QString(pointAt + frac + 1 - digits.size(), '0');
    const bool roundUp = digits.at(pointAt + frac) >= '5';
    digits.truncate(pointAt + frac);
    if (roundUp) {
        int i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == '9') {
            digits[i] = '0';
            --i;
        }
        if (i < 0) {
            digits.prepend('1');
            ++pointAt;
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        }
    }
    intDigits = digits.left(pointAt);
    fracDigits = digits.mid(pointAt);
    int lead = 0;
    while (lead < intDigits.size() && intDigits.at(lead) == '0')
        ++lead;
    intDigits = intDigits.mid(lead);
}

QString formatSection(const Section& s, double absValue) {
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    QString intDigits, fracDigits;
    roundedDigits(absValue, s.maxFrac, intDigits, fracDigits);
    while (fracDigits.size() > s.minFrac && fracDigits.endsWith('0'))
        fracDigits.chop(1);
    if (intDigits.size() < s.minInt)
        intDigits = QString(s.minInt - intDigits.size(), '0') + intDigits;
    QString number = s.thousands ? GroupThousands(intDigits) : intDigits;
    if (!fracDigits.isEmpty())
        number += '.' + fracDigits;
    return s.prefix + number + s.suffix;
}

bool roundsToZero(const Section& s, double absValue) {
    QString i, f;
    roundedDigits(absValue, s.maxFrac, i, f);
    for (QChar c : f)
        if (c != '0')
            return false;
    return i.isEmpty();
}

} // namespace

QString FormatFloat(const QString& format, double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    const QStringList sections = splitSections(format);
    const Section positive = parseSection(sections.value(0));
    const double absValue = std::fabs(value);
    if (value == 0.0 || (positive.hasDigits && roundsToZero(positive, absValue))) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty())
            return formatSection(parseSection(sections.at(2)), 0.0);
        return formatSection(positive, 0.0);
    }
    if (value < 0) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return formatSection(parseSection(sections.at(1)), absValue);
        return (positive.hasDigits ? QStringLiteral("-") : QString()) +
               formatSection(positive, absValue);
    }
    return formatSection(positive, absValue);
}

QString PlainValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == 0.0)
            return QStringLiteral("0");
        if (std::fabs(d) < 1e15 && d == std::trunc(d))
            return QString::number(qint64(d));
        QString text = QString::number(d, 'f', 10);
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
        return text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

bool IsNumericValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return !value.isNull();
    default:
        return false;
    }
}

QString SpreadsheetNumberFormat(const QString& format) {
    if (format.isEmpty())
        return QString();
    QStringList sections = splitSections(format);
    // An empty negative section shows the positive one with a minus sign, an empty zero
    // section the positive one: a workbook would show nothing for either.
    if (sections.size() >= 3 && sections.at(2).isEmpty())
        sections.removeAt(2);
    if (sections.size() >= 2 && sections.at(1).isEmpty())
        sections[1] = '-' + sections.at(0);
    // Literal text in double quotes, where no character of it formats the number ("%" would
    // multiply by 100); a double quote inside cannot be quoted and is left out.
    auto literal = [](QString text) {
        text.remove('"');
        return text.isEmpty() ? QString() : '"' + text + '"';
    };
    QStringList out;
    for (const QString& text : sections) {
        const Section s = parseSection(text);
        if (!s.hasDigits) {
            out << literal(s.prefix + s.suffix);
            continue;
        }
        // Optional decimals leave no point behind a whole number here, but do in a workbook.
        if (s.maxFrac > s.minFrac)
            return QString();
        QString whole(s.minInt, '0');
        if (s.thousands) {
            if (whole.size() < 4)
                whole.prepend(QString(4 - whole.size(), '#'));
            whole.insert(whole.size() - 3, ',');
        } else if (whole.isEmpty()) {
            whole = QStringLiteral("#");
        }
        const QString decimals = s.minFrac > 0 ? '.' + QString(s.minFrac, '0') : QString();
        out << literal(s.prefix) + whole + decimals + literal(s.suffix);
    }
    return out.join(';');
}

QString GroupThousands(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits.at(i);
    }
    return out;
}

} // namespace arap
