#pragma once
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/GridExportView.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <vector>

namespace arap::test {

/// A grid as exports see it, filled by the test: columns with kinds and number formats (given
/// or made from decimals), rows of values whose display texts follow the grid's formats.
class FakeGridExportView : public GridExportView {
public:
    struct Column {
        QString caption;
        ValueKind kind = ValueKind::Text;
        int decimals = -1;
        QString footer;
        QString format; ///< the display format; empty: fixed `decimals`, or none
    };
    std::vector<Column> columns;
    std::vector<QVariantList> rows;
    TickedRowsExport tickedRows = TickedRowsExport::EveryRow;
    QSet<int> checked;
    QVector<OutlineRow> outline; ///< empty: not grouped

    int exportColumnCount() const override { return static_cast<int>(columns.size()); }
    QString exportCaption(int c) const override { return columns[c].caption; }
    ValueKind exportKind(int c) const override { return columns[c].kind; }
    QString exportNumberFormat(int c) const override {
        const Column& column = columns[c];
        if (column.kind != ValueKind::Number)
            return QString();
        if (!column.format.isEmpty() || column.decimals < 0)
            return column.format;
        return column.decimals == 0 ? QStringLiteral("0") : "0." + QString(column.decimals, '0');
    }
    int exportRowCount() const override { return static_cast<int>(rows.size()); }
    QVariant exportValue(int r, int c) const override { return rows[r][c]; }
    QString exportText(int r, int c) const override {
        const QVariant v = rows[r][c];
        if (v.isNull())
            return QString();
        const QString format = exportNumberFormat(c);
        return format.isEmpty() ? v.toString() : FormatFloat(format, v.toDouble());
    }
    QString exportFooter(int c) const override { return columns[c].footer; }
    TickedRowsExport exportTickedRows() const override { return tickedRows; }
    bool exportRowChecked(int r) const override { return checked.contains(r); }
    QVector<OutlineRow> exportOutline() const override { return outline; }

    static Column column(const QString& caption, ValueKind kind = ValueKind::Text,
                         int decimals = -1, const QString& footer = QString()) {
        return Column{caption, kind, decimals, footer};
    }

    /// A grid of bills: Chinese text, numbers shown with thousands separators and two or no
    /// decimals, dates and moments; a total with a label and a total of the number alone.
    static FakeGridExportView bills() {
        FakeGridExportView v;
        v.columns = {
            column(QStringLiteral("单据编号")),
            column(QStringLiteral("往来单位")),
            column(QStringLiteral("金额"), ValueKind::Number, 2, QStringLiteral("合计：1,234.57")),
            column(QStringLiteral("数量"), ValueKind::Number, 0, QStringLiteral("12,345,681")),
            column(QStringLiteral("单据日期"), ValueKind::Date),
            column(QStringLiteral("制单时间"), ValueKind::DateTime),
            column(QStringLiteral("备注"))};
        v.columns[2].format = QStringLiteral("#,##0.00");
        v.columns[3].format = QStringLiteral("#,##0");
        v.rows = {
            {"YS2026120001", QStringLiteral("广州市天河区鑫鹏达贸易有限公司"), 1234.5, 3,
             "2026-12-16", "2026-12-16 10:30:15", QStringLiteral("含税,\"急\"")},
            {"YS2026120002", QStringLiteral("深圳<华强>&电子"), -0.07, 0, "2024-01-05",
             "2024-01-05 00:00:00", QVariant()},
            {"YS2026120003", QStringLiteral("第二行\n换行"), QVariant(), 12345678, QVariant(),
             QVariant(), QStringLiteral("长文本").repeated(40)},
        };
        return v;
    }
};

} // namespace arap::test
