#include "data/CodeColumns.h"

#include <QSet>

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

} // namespace arap
