#include "data/CodeColumns.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

int DrawnWidthWeight(QStringView code) {
    const QString text = code.toString();
    int weight = 7 * int(text.toUcs4().size()) + 3 * int(text.toUtf8().size());
    for (const QChar c : text)
        for (const auto& [extra, characters] : DrawnWidthClasses)
            if (c.unicode() > 0 && c.unicode() < 0x80 && std::strchr(characters, char(c.unicode())))
                weight += extra;
    return weight;
}

void AddWidestCodesOf(const MemTable& rows, QHash<QString, QStringList>& codes) {
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        const int field = rows.fieldIndex(it.key());
        if (field < 0)
            continue;
        std::vector<std::pair<int, QString>> widest;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QString text = rows.value(r, field).toString();
            if (text.isEmpty())
                continue;
            widest.emplace_back(DrawnWidthWeight(text), std::move(text));
        }
        const auto take = std::min<std::size_t>(widest.size(), WidestCodeCandidates);
        std::partial_sort(widest.begin(), widest.begin() + take, widest.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; k < take; ++k)
            *it << std::move(widest[k].second);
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
