/*
 * Turns a GridSheet into a one-sheet xlsx workbook through libxlsxwriter. WriteXlsxFile creates
 * the workbook and hands it to fillWorkbook, which works downwards with one shared row counter:
 * header rows, data rows, then the total row. Column widths grow while captions and data are
 * written, so they are set last. An error the library reports becomes an exception, and a workbook
 * that could not be filled is freed unwritten.
 */
#include "platform/export/GridSheet.h"

#include "platform/sys/LiveDataFiles.h"

#include <QMap>
#include <QPair>
#include <algorithm>
#include <stdexcept>
#include <xlsxwriter.h>

namespace arap {

namespace {

/// Column width in characters from the widest text, CJK characters counting double.
double widthOf(const QString& text) {
    double width = 0;
    // For example "序号A" measures 2 + 2 + 1 = 5.
    for (QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2.0 : 1.0;
    return width;
}

[[noreturn]] void failWorkbook(const char* what) {
    throw std::runtime_error(std::string("写入工作簿失败：") + what);
}

/// Every call into the workbook library is checked: a refused cell fails the export instead of
/// leaving a hole in the file.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        failWorkbook(lxw_strerror(error));
}

// For calls that return a pointer instead of an error code: null is reported as a memory failure,
// and a good pointer is passed through so that the call can be wrapped in place.
template <typename T> T* check(T* made) {
    if (!made)
        failWorkbook(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    return made;
}

void writeText(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QString& text,
               lxw_format* format) {
    check(worksheet_write_string(ws, r, c, WorkbookCellText(text).toUtf8().constData(), format));
}

// Captions and numberFormats must have an entry for each column, and no row may be longer than
// columnCount(): the vectors below are indexed by cell position without a range check.
void fillWorkbook(lxw_workbook* book, const GridSheet& sheet) {
    lxw_worksheet* ws = check(workbook_add_worksheet(book, "Sheet1"));
    lxw_format* bold = check(workbook_add_format(book));
    format_set_bold(bold);

    // Per column its number format, plain and bold (for the total row).
    QMap<QPair<bool, QString>, lxw_format*> formats;
    std::vector<lxw_format*> columnFormat(sheet.columnCount(), nullptr);
    // Starts out as plain bold, so a total in a column without a number format is still bold.
    std::vector<lxw_format*> boldColumnFormat(sheet.columnCount(), bold);
    std::vector<double> widths(sheet.columnCount(), 8);
    // Columns with the same pattern share one format; the workbook owns the formats, so nothing
    // here frees them.
    auto formatOf = [&](bool inBold, const QString& pattern) {
        const QPair<bool, QString> key(inBold, pattern);
        if (!formats.contains(key)) {
            lxw_format* f = check(workbook_add_format(book));
            format_set_num_format(f, pattern.toUtf8().constData());
            if (inBold)
                format_set_bold(f);
            formats.insert(key, f);
        }
        return formats.value(key);
    };
    for (int c = 0; c < sheet.columnCount(); ++c) {
        const QString pattern = sheet.numberFormats[c];
        if (!pattern.isEmpty()) {
            columnFormat[c] = formatOf(false, pattern);
            boldColumnFormat[c] = formatOf(true, pattern);
        }
        widths[c] = std::max(widths[c], widthOf(sheet.captions[c]));
    }
    // Header rows; in band rows neighbours with the same band form one merged cell.
    const QVector<QStringList> headers = sheet.headerRows();
    lxw_row_t r = 0;
    for (const QStringList& header : headers) {
        // With captionRow set, the last header row holds the captions, and equal neighbours there
        // stay separate cells: of three header rows only the first two merge.
        const bool band = !sheet.captionRow || r + 1 < lxw_row_t(headers.size());
        for (int c = 0; c < header.size();) {
            int end = c + 1;
            while (band && end < header.size() && header[end] == header[c] && !header[c].isEmpty())
                ++end;
            // The library refuses to merge a single cell, so a band one column wide is written as
            // plain text.
            if (end - c > 1)
                check(worksheet_merge_range(
                    ws, r, c, r, end - 1, WorkbookCellText(header[c]).toUtf8().constData(), bold));
            else
                writeText(ws, r, c, header[c], bold);
            c = end;
        }
        ++r;
    }
    auto row = [&](const std::vector<GridSheetCell>& cells, bool total) {
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            const GridSheetCell& cell = cells[c];
            switch (cell.kind) {
            case GridSheetCell::Kind::Blank:
                break;
            case GridSheetCell::Kind::Text:
                writeText(ws, r, c, cell.text, total ? bold : nullptr);
                break;
            case GridSheetCell::Kind::Number:
            // A date goes in as a number too; only the column's number format makes it read as a
            // date.
            case GridSheetCell::Kind::Date:
                check(worksheet_write_number(ws, r, c, cell.number,
                                             total ? boldColumnFormat[c] : columnFormat[c]));
                break;
            }
            if (!total)
                widths[c] = std::max(widths[c], widthOf(cell.text));
        }
        ++r;
    };
    for (const auto& cells : sheet.rows)
        row(cells, false);
    row(sheet.footers, true);
    // Two characters of air, capped at 60: a widest text of 5 gives max(8, 5) + 2 = 10, one of 70
    // gives 60.
    for (int c = 0; c < sheet.columnCount(); ++c)
        check(worksheet_set_column(ws, c, c, std::min(widths[c] + 2, 60.0), nullptr));
}

} // namespace

// The library creates the file at `path` only in workbook_close, so a failure while filling leaves
// a file already there as it was.
void WriteXlsxFile(const GridSheet& sheet, const QString& path) {
    paths::RefuseLiveDataFile(path);
    const QByteArray file = path.toUtf8();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw std::runtime_error("无法创建工作簿：" + file.toStdString());
    try {
        fillWorkbook(book, sheet);
    } catch (...) {
        lxw_workbook_free(book); // frees without writing the file
        throw;
    }
    // Stays outside the try block: workbook_close frees the workbook even when it fails, and the
    // handler would free it a second time.
    check(workbook_close(book));
}

} // namespace arap
