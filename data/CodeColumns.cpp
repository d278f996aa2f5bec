#include "data/CodeColumns.h"

#include <QSet>

#include <algorithm>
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

QString DrawnWidthEstimate(const QString& column) {
    return QStringLiteral("(length(%1) + length(CAST(%1 AS BLOB)))").arg(column);
}

int DrawnWidthWeight(QStringView code) {
    // As the estimate reckons: characters plus UTF-8 bytes.
    const QString text = code.toString();
    return int(text.toUcs4().size() + text.toUtf8().size());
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

} // namespace arap
