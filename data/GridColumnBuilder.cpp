/*
 * Turns the rows of a grid layout into column specifications, one column for each row in row
 * order. BuildGridColumns reads attributes by name, translates the stored number codes into enum
 * values and lets the options decide which attributes count. Nothing here keeps state; a layout
 * without some field simply yields a null, which then reads as empty text, zero or no.
 */
#include "data/GridColumnBuilder.h"

#include "data/CodeColumns.h"
#include "data/NumberFormats.h"
#include "platform/memtable/MemTable.h"

namespace arap {

namespace {
/// A layout attribute of a row; null when the layout lacks the field.
QVariant attribute(const MemTable& layout, int row, const char* name) {
    const int field = layout.fieldIndex(QLatin1String(name));
    return field >= 0 ? layout.value(row, field) : QVariant();
}

// Null, "0" and "false" in any case mean no; everything else means yes, so the -1 that layout
// sources store for "yes" counts.
bool yes(const QVariant& v) {
    return !v.isNull() && v.toString() != QLatin1String("0") &&
           v.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Enabled whatever the kind, so a column with kind code 4 still has a summary of its own and gets
// no label in the first column.
GridSummarySpec summaryOf(const MemTable& layout, int row, const char* kind, const char* position,
                          const QString& format) {
    GridSummarySpec s;
    s.enabled = true;
    s.kind = SummaryKindOfCode(attribute(layout, row, kind).toInt());
    s.position = SummaryPositionOfCode(attribute(layout, row, position).toInt());
    s.format = format;
    return s;
}

// The format is the label itself, with no placeholder for a number.
GridSummarySpec countLabel(const QString& label) {
    GridSummarySpec s;
    s.enabled = true;
    s.kind = GridSummaryKind::Count;
    s.format = label;
    return s;
}
} // namespace

// The code is cast directly, so the order of GridEditorKind's first twelve values must match the
// stored codes.
GridEditorKind EditorKindOfCode(int code) {
    return (code >= 0 && code <= 11) ? GridEditorKind(code) : GridEditorKind::None;
}

GridSummaryKind SummaryKindOfCode(int code) {
    switch (code) {
    case 1:
        return GridSummaryKind::Count;
    case 2:
        return GridSummaryKind::Max;
    case 3:
        return GridSummaryKind::Min;
    case 4:
        return GridSummaryKind::None;
    case 5:
        return GridSummaryKind::Sum;
    // A missing or empty kind reads as 0 and so lands here.
    default:
        return GridSummaryKind::Average;
    }
}

GridSummaryPosition SummaryPositionOfCode(int code) {
    return code == 1 ? GridSummaryPosition::Group : GridSummaryPosition::Footer;
}

QVector<GridColumnSpec> BuildGridColumns(const MemTable& layout, const GridLayoutOptions& options) {
    QVector<GridColumnSpec> columns;
    for (int r = 0; r < layout.rowCount(); ++r) {
        GridColumnSpec c;
        c.field = attribute(layout, r, "s_truecolname").toString();
        c.caption = attribute(layout, r, "m_colcaption").toString();
        c.width = attribute(layout, r, "m_colwidth").toInt();
        int code = attribute(layout, r, "d_colproperties").toInt();
        // Changed before the editor is set, so the tests below see a text column.
        if (options.comboBoxAsText && code == int(GridEditorKind::ComboBox))
            code = int(GridEditorKind::Text);
        c.editor = EditorKindOfCode(code);
        c.readOnly = yes(attribute(layout, r, "d_readonly"));
        c.noBreak = IsCodeField(c.field);
        const QString stored = attribute(layout, r, "d_coldisplayformat").toString();
        // Resolved once for every column, because number columns and both summaries share the same
        // text.
        const QString format = options.settings
                                   ? ResolveColumnDisplayFormat(stored, *options.settings)
                                   : ResolveColumnDisplayFormat(stored);
        if (options.numberFormats && c.editor == GridEditorKind::Currency) {
            c.decimals = attribute(layout, r, "d_decimalplaces").toInt();
            c.displayFormat = format;
        }
        if (options.calcDisplayFormat && c.editor == GridEditorKind::Calc)
            c.displayFormat = format;
        if (options.footerSummaries && yes(attribute(layout, r, "d_footer")))
            c.footer = summaryOf(layout, r, "d_totalfooterkind", "d_totalfooterposition", format);
        if (options.groupSummaries && yes(attribute(layout, r, "d_groupfooter")))
            c.group = summaryOf(layout, r, "d_groupfooterkind", "d_groupfooterposition", format);
        if (options.popupLists && c.editor == GridEditorKind::Popup)
            c.popupList = attribute(layout, r, "d_popupcontrolflag").toInt();
        if (options.bands) {
            c.band = attribute(layout, r, "s_bycolname").toString();
            c.subBand = attribute(layout, r, "d_groupfooterformat").toString();
        }
        // Only the first column carries the labels, and a summary of either kind suppresses both:
        // with a footer summary there, the "小计" label is left out too.
        if (r == 0 && !c.footer.enabled && !c.group.enabled) {
            if (options.footerSummaries)
                c.footer = countLabel(QStringLiteral("合计"));
            if (options.groupSummaries)
                c.group = countLabel(QStringLiteral("小计"));
        }
        columns.push_back(c);
    }
    return columns;
}

} // namespace arap
