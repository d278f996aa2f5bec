#include "data/CodeColumns.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace arap {

bool IsCodeField(const QString& field) {
    static const QSet<QString> codes{
        QStringLiteral("billcode"),   QStringLiteral("by_billcode"), QStringLiteral("by_salecode"),
        QStringLiteral("tablecode"),  QStringLiteral("namecode"),    QStringLiteral("billmark"),
        QStringLiteral("goodsmodal"), QStringLiteral("barcode"),     QStringLiteral("bank_no"),
        QStringLiteral("bank_no_d1"), QStringLiteral("bank_no_d2"),  QStringLiteral("bank_no_d3"),
        QStringLiteral("bank_no_d4"), QStringLiteral("fplb_no"),     QStringLiteral("tax_no"),
        QStringLiteral("idcard"),     QStringLiteral("bakfile"),     QStringLiteral("filepath"),
        QStringLiteral("printfile")};
    return codes.contains(field.mid(field.lastIndexOf(QLatin1Char('.')) + 1).toLower());
}

QVector<GridColumnSpec> WithCodeColumnsMarked(QVector<GridColumnSpec> columns) {
    for (GridColumnSpec& c : columns)
        c.noBreak = c.noBreak || IsCodeField(c.field);
    return columns;
}

namespace {

/// What a character of each class weighs beyond its share by characters and bytes: the wide and
/// narrow Latin letters and marks, a digit being as wide as the rest.
const struct {
    int extra;
    const char* characters;
} DrawnWidthClasses[] = {
    {5, "Wm"}, {3, "Mw"}, {1, "ABCDEFGHJKLNOPQRSTUVXYZ"}, {-5, "Iijl.,:;|!"}, {-4, "frt -/()[]"},
};

} // namespace

QString DrawnWidthEstimate(const QString& column) {
    QString estimate = QStringLiteral("(7 * length(%1) + 3 * length(CAST(%1 AS BLOB))").arg(column);
    for (const auto& [extra, characters] : DrawnWidthClasses) {
        QString without = column;
        for (const char* c = characters; *c; ++c)
            without = QStringLiteral("replace(%1,'%2','')").arg(without, QString(QLatin1Char(*c)));
        estimate += QStringLiteral(" %1 %2 * (length(%3) - length(%4))")
                        .arg(extra > 0 ? QLatin1Char('+') : QLatin1Char('-'))
                        .arg(std::abs(extra))
                        .arg(column, without);
    }
    return estimate + QLatin1Char(')');
}

namespace {

/// The extra weight of each ASCII character by DrawnWidthClasses.
struct AsciiExtras {
    int extra[0x80] = {};
    AsciiExtras() {
        for (const auto& [weight, characters] : DrawnWidthClasses)
            for (const char* c = characters; *c; ++c)
                extra[int(*c)] += weight;
    }
};

} // namespace

int DrawnWidthWeight(QStringView code) {
    // By characters and by UTF-8 bytes, counted over the UTF-16 units in place: a grid's
    // widest codes weigh every code of tens of thousands of lines, and the texts converted
    // twice over cost more than the rest of the lines' measuring together. A surrogate pair is
    // one character of four bytes; a lone surrogate one of one byte, the '?' the conversion
    // writes for it.
    static const AsciiExtras ascii;
    int characters = 0, bytes = 0, weight = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t u = code[i].unicode();
        ++characters;
        if (u < 0x80) {
            bytes += 1;
            weight += ascii.extra[u];
        } else if (u < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < code.size() &&
                 QChar::isLowSurrogate(code[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(u))
            bytes += 1;
        else
            bytes += 3;
    }
    return weight + 7 * characters + 3 * bytes;
}

void AddWidestCodesOf(const MemTable& rows, QHash<QString, QStringList>& codes) {
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        const int field = rows.fieldIndex(it.key());
        if (field < 0)
            continue;
        // The widest so far, widest first and of equal weights the earlier row first: a text
        // is copied only when it makes the cut, not once for every row.
        std::vector<std::pair<int, QString>> widest;
        widest.reserve(WidestCodeCandidates + 1);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant value = rows.value(r, field);
            const bool isText = value.typeId() == QMetaType::QString;
            const QString converted = isText ? QString() : value.toString();
            const QString& text =
                isText ? *static_cast<const QString*>(value.constData()) : converted;
            if (text.isEmpty())
                continue;
            const int weight = DrawnWidthWeight(text);
            if (widest.size() == std::size_t(WidestCodeCandidates) && weight <= widest.back().first)
                continue;
            const auto at = std::upper_bound(
                widest.begin(), widest.end(), weight,
                [](int w, const std::pair<int, QString>& kept) { return w > kept.first; });
            widest.emplace(at, weight, text);
            if (widest.size() > std::size_t(WidestCodeCandidates))
                widest.pop_back();
        }
        for (auto& [weight, text] : widest)
            *it << std::move(text);
    }
}

QHash<QString, QStringList> WidestCodesOf(const MemTable& rows, const QList<QString>& fields) {
    QHash<QString, QStringList> codes;
    for (const QString& field : fields)
        codes.insert(field, {});
    AddWidestCodesOf(rows, codes);
    return codes;
}

} // namespace arap
