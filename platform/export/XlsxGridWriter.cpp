#include "platform/export/GridSheet.h"

#include <QMap>
#include <algorithm>
#include <stdexcept>
#include <xlsxwriter.h>

namespace arap {

namespace {

/// Column width in characters from the widest text, CJK characters counting double.
double widthOf(const QString& text) {
    double width = 0;
    for (QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2.0 : 1.0;
    return width;
}

} // namespace

void WriteXlsxFile(const GridSheet& sheet, const QString& path) {
    const QByteArray file = path.toUtf8();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw std::runtime_error("无法创建工作簿：" + file.toStdString());
    lxw_worksheet* ws = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    QMap<QString, lxw_format*> formats;
    std::vector<lxw_format*> columnFormat(sheet.columnCount(), nullptr);
    std::vector<double> widths(sheet.columnCount(), 8);
    for (int c = 0; c < sheet.columnCount(); ++c) {
        const QString pattern = sheet.numberFormats[c];
        if (!pattern.isEmpty()) {
            if (!formats.contains(pattern)) {
                lxw_format* f = workbook_add_format(book);
                format_set_num_format(f, pattern.toUtf8().constData());
                formats.insert(pattern, f);
            }
            columnFormat[c] = formats.value(pattern);
        }
        worksheet_write_string(ws, 0, c, sheet.captions[c].toUtf8().constData(), bold);
        widths[c] = std::max(widths[c], widthOf(sheet.captions[c]));
    }

    lxw_row_t r = 1;
    for (const auto& row : sheet.rows) {
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const GridSheetCell& cell = row[c];
            switch (cell.kind) {
            case GridSheetCell::Kind::Blank:
                break;
            case GridSheetCell::Kind::Text:
                worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), nullptr);
                break;
            case GridSheetCell::Kind::Number:
            case GridSheetCell::Kind::Date:
                worksheet_write_number(ws, r, c, cell.number, columnFormat[c]);
                break;
            }
            widths[c] = std::max(widths[c], widthOf(cell.text));
        }
        ++r;
    }
    for (int c = 0; c < static_cast<int>(sheet.footers.size()); ++c)
        if (!sheet.footers[c].isEmpty())
            worksheet_write_string(ws, r, c, sheet.footers[c].toUtf8().constData(), bold);
    for (int c = 0; c < sheet.columnCount(); ++c)
        worksheet_set_column(ws, c, c, std::min(widths[c] + 2, 60.0), nullptr);

    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("写入工作簿失败：") + lxw_strerror(error));
}

} // namespace arap
