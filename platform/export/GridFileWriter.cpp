/*
 * Writes the rows of a grid view to a file in one of five formats. WriteGridFile first has
 * GridSheet::from copy the view into a sheet of typed cells, each holding the shown text and, for
 * numbers and dates, a double. One writer then turns that sheet into a file, so the formats agree
 * on rows, blanks and totals. The output goes to a scratch file beside the target, which takes the
 * target's name only once it is whole. The ticked-row functions decide which data rows enter the
 * sheet, and the serial functions carry dates as day counts.
 */
#include "platform/export/GridFileWriter.h"

#include "platform/export/GridSheet.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/GridExportView.h"
#include "platform/sys/LiveDataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace arap {

namespace {

// Day 0 of the serial numbers. With it 1 March 1900 is 61, the same as in Excel, which counts a 29
// February 1900 that never was; moving this date would shift each exported date.
const QDate SerialEpoch(1899, 12, 30);

std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// An empty result means the column has no format of its own. makeSpreadsheetXml relies on that to
// tell which columns have a style to refer to.
QString numberFormat(const GridExportView& view, int column) {
    switch (view.exportKind(column)) {
    case GridExportView::ValueKind::Number:
        return SpreadsheetNumberFormat(view.exportNumberFormat(column));
    case GridExportView::ValueKind::Date:
        return QStringLiteral("yyyy-mm-dd");
    case GridExportView::ValueKind::DateTime:
        return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    default:
        return QString();
    }
}

// The moment in a raw value, or an invalid one when it holds none, in which case cellOf falls back
// to the text. Dates and texts are labelled UTC, where no hour is skipped or repeated by a clock
// change; a QDateTime keeps its zone, as SpreadsheetSerial reads only its date and time of day.
QDateTime momentOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    const QString text = value.toString().trimmed();
    // A pattern must match the whole text, so "2024-05-01 08:30" passes the first and is taken by
    // the second, while a text with anything after the seconds matches none.
    for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime m = QDateTime::fromString(text, QString::fromLatin1(pattern));
        if (m.isValid())
            return QDateTime(m.date(), m.time(), Qt::UTC);
    }
    return QDateTime();
}

// The text is set before the kind is chosen, so a number or date cell still carries what the grid
// shows; the text and HTML writers use that rather than the number. A value that does not convert
// to its column's kind becomes a text cell, or a blank one if nothing is shown.
GridSheetCell cellOf(const GridExportView& view, int row, int column) {
    GridSheetCell cell;
    cell.text = view.exportText(row, column);
    const QVariant value = view.exportValue(row, column);
    const auto kind = view.exportKind(column);
    if (kind == GridExportView::ValueKind::Image)
        return GridSheetCell{GridSheetCell::Kind::Blank, QString(), 0};
    // This has to come before the conversion: a null of a numeric type converts to 0 without an
    // error, and an empty cell would be exported as a zero.
    if ((kind == GridExportView::ValueKind::Number || kind == GridExportView::ValueKind::Date ||
         kind == GridExportView::ValueKind::DateTime) &&
        (value.isNull() || value.toString().isEmpty()) && cell.text.isEmpty())
        return cell; // an empty cell stays blank
    if (kind == GridExportView::ValueKind::Number) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Infinity and NaN are no spreadsheet numbers, so such a value stays as its shown text.
        if (ok && std::isfinite(number)) {
            cell.kind = GridSheetCell::Kind::Number;
            cell.number = number;
            return cell;
        }
    } else if (kind == GridExportView::ValueKind::Date ||
               kind == GridExportView::ValueKind::DateTime) {
        const QDateTime moment = momentOf(value);
        if (moment.isValid()) {
            cell.kind = GridSheetCell::Kind::Date;
            cell.number = SpreadsheetSerial(moment);
            return cell;
        }
    }
    cell.kind = cell.text.isEmpty() ? GridSheetCell::Kind::Blank : GridSheetCell::Kind::Text;
    return cell;
}

/// A subtotal or total as a cell: a number when its column holds numbers and the text shows
/// nothing but the number (a label such as "合计：" keeps it a text), else its text.
GridSheetCell summaryCellOf(const GridExportView& view, int column, const QString& text) {
    if (text.isEmpty())
        return {};
    if (view.exportKind(column) == GridExportView::ValueKind::Number) {
        static const QRegularExpression plainNumber(
            QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
        const QString trimmed = text.trimmed();
        if (plainNumber.match(trimmed).hasMatch()) {
            bool ok = false;
            const double number = QString(trimmed).remove(',').toDouble(&ok);
            if (ok && std::isfinite(number))
                return {GridSheetCell::Kind::Number, text, number};
        }
    }
    return {GridSheetCell::Kind::Text, text, 0};
}

QStringList textsOf(const std::vector<GridSheetCell>& cells) {
    QStringList texts;
    for (const GridSheetCell& c : cells)
        texts << c.text;
    return texts;
}

// The byte order mark lets spreadsheet programs recognise UTF-8 instead of assuming the system's
// code page, which would garble Chinese text.
QByteArray utf8WithBom(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Quotes a field only when a comma, quote or line break would otherwise split it. Quotes inside
// are doubled: 5" pipe becomes "5"" pipe".
QString csvField(const QString& text) {
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

QByteArray makeTxt(const GridSheet& sheet) {
    QString out;
    auto line = [&out](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << csvField(f);
        out += quoted.join(',') + "\r\n";
    };
    for (const QStringList& header : sheet.headerRows())
        line(header);
    for (const auto& row : sheet.rows)
        line(textsOf(row));
    if (!sheet.footers.empty())
        line(textsOf(sheet.footers));
    return utf8WithBom(out);
}

// Escaping comes first, or the <br> tags put in for line ends would be escaped too. Dropping the
// carriage return makes a CRLF a single break.
QString htmlText(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.remove('\r');
    out.replace('\n', QStringLiteral("<br>"));
    return out;
}

// Cells show their text as in the grid; the kind serves only to align numbers in the body to the
// right. The footer row is written from texts alone and so has no alignment class.
QByteArray makeHtml(const GridSheet& sheet, const QString& title) {
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        title.toHtmlEscaped() +
        QStringLiteral("</title>\n<style>table{border-collapse:collapse}"
                       "th,td{border:1px solid #999;padding:2px 6px}"
                       "th{background:#eee}.n{text-align:right}</style>\n</head>\n"
                       "<body>\n<table>\n<thead>\n");
    for (const QStringList& header : sheet.headerRows()) {
        out += QStringLiteral("<tr>");
        for (const QString& caption : header)
            out += "<th>" + htmlText(caption) + "</th>";
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</thead>\n<tbody>\n");
    for (const auto& row : sheet.rows) {
        out += QStringLiteral("<tr>");
        for (const GridSheetCell& c : row)
            out += (c.kind == GridSheetCell::Kind::Number ? QStringLiteral("<td class=\"n\">")
                                                          : QStringLiteral("<td>")) +
                   htmlText(c.text) + "</td>";
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n");
    if (!sheet.footers.empty()) {
        out += QStringLiteral("<tfoot>\n<tr>");
        for (const QString& footer : textsOf(sheet.footers))
            out += "<td>" + htmlText(footer) + "</td>";
        out += QStringLiteral("</tr>\n</tfoot>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

/// True for the characters the XML export writes: those XML 1.0 allows (other control
/// characters, lone surrogate halves and U+FFFE/U+FFFF make a document ill-formed), less the
/// carriage return, as line ends are written as "&#10;".
bool allowedInXml(char32_t c) {
    return c == '\t' || c == '\n' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Works on whole code points, so that a surrogate pair is judged as the one character it stands
// for. Line ends are replaced after the escaping, which would turn the & of "&#10;" into "&amp;".
// Quotes are escaped as well, so the result also fits inside an attribute such as ss:Format.
QString xmlText(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (allowedInXml(c))
            kept += QString::fromUcs4(&c, 1);
    QString out = kept.toHtmlEscaped();
    out.replace('\n', QStringLiteral("&#10;"));
    return out;
}

// Needs one entry in numberFormats for each column, as GridSheet::from makes them, since cells
// look up their style by column index. The format text is filled in by the last arg(), so a
// percent sign in it, as in "0.00%", is never taken for a placeholder.
QByteArray makeSpreadsheetXml(const GridSheet& sheet) {
    QString out =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                       " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                       " <Styles>\n  <Style ss:ID=\"h\"><Font ss:Bold=\"1\"/></Style>\n");
    // Per column with a number format a style of it, and one in bold for the total row.
    for (int c = 0; c < sheet.columnCount(); ++c)
        if (!sheet.numberFormats[c].isEmpty())
            out +=
                QStringLiteral("  <Style ss:ID=\"c%1\"><NumberFormat ss:Format=\"%2\"/></Style>\n"
                               "  <Style ss:ID=\"hc%1\"><Font ss:Bold=\"1\"/>"
                               "<NumberFormat ss:Format=\"%2\"/></Style>\n")
                    .arg(c)
                    .arg(xmlText(sheet.numberFormats[c]));
    out += QStringLiteral(" </Styles>\n <Worksheet ss:Name=\"Sheet1\">\n  <Table>\n");
    // `style` is a ready attribute with its leading space, or empty for the default style; only
    // the text is escaped here.
    auto stringCell = [](const QString& text, const QString& style) {
        return "<Cell" + style + "><Data ss:Type=\"String\">" + xmlText(text) + "</Data></Cell>";
    };
    for (const QStringList& header : sheet.headerRows()) {
        out += QStringLiteral("   <Row>");
        for (const QString& caption : header)
            out += stringCell(caption, QStringLiteral(" ss:StyleID=\"h\""));
        out += QStringLiteral("</Row>\n");
    }
    // Rows of data and subtotals, and the total row in bold: numbers and dates as such.
    auto typedRow = [&](const std::vector<GridSheetCell>& row, bool bold) {
        out += QStringLiteral("   <Row>");
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const GridSheetCell& cell = row[c];
            // Must name a style declared above: in column 3 with a format, "c3" for a plain row
            // and "hc3" for the total row; without a format, none and "h".
            const QString style = sheet.numberFormats[c].isEmpty()
                                      ? (bold ? QStringLiteral(" ss:StyleID=\"h\"") : QString())
                                      : QStringLiteral(" ss:StyleID=\"%1c%2\"")
                                            .arg(bold ? QLatin1String("h") : QLatin1String())
                                            .arg(c);
            switch (cell.kind) {
            case GridSheetCell::Kind::Blank:
                // A blank still writes its element, as cells take their column from their position
                // and those after it would move left.
                out += QStringLiteral("<Cell/>");
                break;
            case GridSheetCell::Kind::Text:
                // A text in a number column, such as a labelled total, takes only the bold style,
                // not the column's number format.
                out +=
                    stringCell(cell.text, bold ? QStringLiteral(" ss:StyleID=\"h\"") : QString());
                break;
            case GridSheetCell::Kind::Number:
                // 17 significant digits are enough to read back exactly the same double.
                out += "<Cell" + style + "><Data ss:Type=\"Number\">" +
                       QString::number(cell.number, 'g', 17) + "</Data></Cell>";
                break;
            case GridSheetCell::Kind::Date:
                // The serial is turned back into a calendar moment because this type takes ISO
                // text without a zone.
                out += "<Cell" + style + "><Data ss:Type=\"DateTime\">" +
                       FromSpreadsheetSerial(cell.number)
                           .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                       "</Data></Cell>";
                break;
            }
        }
        out += QStringLiteral("</Row>\n");
    };
    for (const auto& row : sheet.rows)
        typedRow(row, false);
    if (!sheet.footers.empty())
        typedRow(sheet.footers, true);
    out += QStringLiteral("  </Table>\n </Worksheet>\n</Workbook>\n");
    return out.toUtf8();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failure(file.errorString() + ": " + path);
    // QFile buffers writes, so a full disk may show only at the flush; unchecked, a cut-off file
    // could replace the target.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw failure(file.errorString() + ": " + path);
}

/// A scratch name beside `path`, reserved so that no other export takes it.
QString scratchPathBeside(const QString& path) {
    // The scratch file lies in the target's own folder because rename() cannot move a file to
    // another file system.
    const QFileInfo info(path);
    QTemporaryFile scratch(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    // Otherwise the destructor would delete the file on return and free its name. The caller now
    // owns the file and must rename or remove it.
    scratch.setAutoRemove(false);
    if (!scratch.open())
        throw failure(scratch.errorString() + ": " + info.absolutePath());
    return scratch.fileName();
}

} // namespace

// Cuts a text to 32,767 UTF-16 units, the most an Excel cell holds. If the last unit kept would be
// the first half of a surrogate pair, it goes too, leaving 32,766 rather than half a character.
QString WorkbookCellText(const QString& text) {
    constexpr qsizetype kMaxCellText = 32767;
    if (text.size() <= kMaxCellText)
        return text;
    return text.left(text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText);
}

// Whole days since SerialEpoch plus the part of the day gone by: noon on 1 March 1900 is 61.5. The
// fraction is added before the epoch too, so 18:00 on 29 December 1899 is -1 + 0.75 = -0.25.
double SpreadsheetSerial(const QDateTime& moment) {
    const qint64 days = SerialEpoch.daysTo(moment.date());
    return static_cast<double>(days) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

// floor() rather than truncation undoes that for negative serials: -0.25 gives day -1 and 0.75 of
// a day. Rounding to the millisecond absorbs the inexact fraction, and a result of 86,400,000
// simply runs on into the next day.
QDateTime FromSpreadsheetSerial(double serial) {
    const double days = std::floor(serial);
    const auto msecs = static_cast<qint64>(std::llround((serial - days) * 86400000.0));
    return QDateTime(SerialEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0), Qt::UTC)
        .addMSecs(msecs);
}

GridSheet GridSheet::from(const GridExportView& view) {
    GridSheet sheet;
    const int columns = view.exportColumnCount();
    // The footers end up as one cell per column or none at all; the writers test for empty to
    // leave out the total row.
    bool hasFooter = false;
    for (int c = 0; c < columns; ++c) {
        sheet.captions << view.exportCaption(c);
        sheet.numberFormats << numberFormat(view, c);
        sheet.footers.push_back(summaryCellOf(view, c, view.exportFooter(c)));
        hasFooter = hasFooter || !sheet.footers.back().text.isEmpty();
    }
    if (!hasFooter)
        sheet.footers.clear();
    // Settled once before the rows are read, as the answer may need a pass over all of them.
    const bool checkedOnly = ExportTakesTickedRowsOnly(view);
    sheet.bandRows = view.exportBandRows();
    auto dataRow = [&](int r) {
        if (checkedOnly && !view.exportRowChecked(r))
            return;
        std::vector<GridSheetCell> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(cellOf(view, r, c));
        sheet.rows.push_back(std::move(row));
    };
    // When there is an outline, it alone sets which rows are written and in what order; an empty
    // one means a plain list of rows.
    const QVector<GridExportView::OutlineRow> outline = view.exportOutline();
    if (outline.isEmpty()) {
        for (int r = 0; r < view.exportRowCount(); ++r)
            dataRow(r);
        return sheet;
    }
    // A grouped view writes its group rows and subtotals between the data rows.
    for (const GridExportView::OutlineRow& o : outline) {
        if (o.dataRow >= 0) {
            dataRow(o.dataRow);
            continue;
        }
        // Starts with a blank cell for each column, so a group row with fewer texts is still full
        // width; texts past the last column are ignored.
        std::vector<GridSheetCell> row(columns);
        for (int c = 0; c < columns && c < o.texts.size(); ++c)
            row[c] = summaryCellOf(view, c, o.texts[c]);
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

namespace {
bool anyRowTicked(const GridExportView& view) {
    for (int r = 0; r < view.exportRowCount(); ++r)
        if (view.exportRowChecked(r))
            return true;
    return false;
}
} // namespace

// With TickedOrEveryRow, 2 ticked rows out of 10 export those 2, and no ticks export all 10.
// TickedOnly stays true even when nothing is ticked, which ExportFindsNoTickedRow detects.
bool ExportTakesTickedRowsOnly(const GridExportView& view) {
    switch (view.exportTickedRows()) {
    case TickedRowsExport::EveryRow:
        return false;
    case TickedRowsExport::TickedOnly:
        return true;
    case TickedRowsExport::TickedOrEveryRow:
        return anyRowTicked(view);
    }
    return false;
}

// False for TickedOrEveryRow even without ticks, because that choice then falls back to every row.
bool ExportFindsNoTickedRow(const GridExportView& view) {
    return view.exportTickedRows() == TickedRowsExport::TickedOnly && !anyRowTicked(view);
}

// The extension has no leading dot; a value outside the enum gives an empty string.
QString GridFileExtension(GridFileFormat format) {
    switch (format) {
    case GridFileFormat::Xlsx:
        return QStringLiteral("xlsx");
    case GridFileFormat::Xls:
        return QStringLiteral("xls");
    case GridFileFormat::Txt:
        return QStringLiteral("txt");
    case GridFileFormat::Html:
        return QStringLiteral("html");
    case GridFileFormat::Xml:
        return QStringLiteral("xml");
    }
    return QString();
}

void WriteGridFile(const GridExportView& view, const QString& path, GridFileFormat format) {
    // Comes before the view is read and the scratch file made, so an exception here leaves nothing
    // to clean up.
    paths::RefuseLiveDataFile(path);
    const GridSheet sheet = GridSheet::from(view);
    const QString scratch = scratchPathBeside(path);
    try {
        switch (format) {
        case GridFileFormat::Xlsx:
            WriteXlsxFile(sheet, scratch);
            break;
        case GridFileFormat::Xls:
            writeBytes(scratch, MakeXlsFile(sheet));
            break;
        case GridFileFormat::Txt:
            writeBytes(scratch, makeTxt(sheet));
            break;
        case GridFileFormat::Html:
            // The title comes from the target's name, as the scratch name is only temporary.
            writeBytes(scratch, makeHtml(sheet, QFileInfo(path).completeBaseName()));
            break;
        case GridFileFormat::Xml:
            writeBytes(scratch, makeSpreadsheetXml(sheet));
            break;
        }
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(scratch).constData(),
                        QFile::encodeName(path).constData()) != 0)
            throw failure(QString::fromLocal8Bit(std::strerror(errno)) + ": " + path);
        // QTemporaryFile creates its file for the owner alone and the rename keeps that mode, so
        // group and others are given read access here.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    } catch (...) {
        // Reached when writing or renaming failed: the target is still as it was, and only the
        // scratch file has to go before the error is passed on.
        QFile::remove(scratch);
        throw;
    }
}

} // namespace arap
