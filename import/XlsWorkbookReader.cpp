#include "import/XlsWorkbookReader.h"

#include <QFile>
#include <freexl.h>

namespace arap {
namespace {

void check(int result, const char* step) {
    if (result != FREEXL_OK)
        throw WorkbookError(
            QStringLiteral("工作簿已损坏（%1，错误%2）").arg(QLatin1String(step)).arg(result));
}

} // namespace

XlsWorkbookReader::XlsWorkbookReader(const QString& path, const WorkbookLimits& limits)
    : limits_(limits) {
    const void* handle = nullptr;
    check(freexl_open(QFile::encodeName(path).constData(), &handle), "open");
    handle_ = handle;
    try {
        unsigned int count = 0;
        check(freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count), "sheets");
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            check(freexl_get_worksheet_name(handle_, i, &name), "sheet name");
            sheetNames_.append(QString::fromUtf8(name));
        }
    } catch (...) {
        freexl_close(handle_);
        throw;
    }
}

XlsWorkbookReader::~XlsWorkbookReader() {
    freexl_close(handle_);
}

QStringList XlsWorkbookReader::sheetNames() const {
    return sheetNames_;
}

MemTable XlsWorkbookReader::readSheet(const QString& name) const {
    const qsizetype index = sheetNames_.indexOf(name);
    if (index < 0)
        throw WorkbookError(QStringLiteral("工作簿中没有工作表：%1").arg(name));
    check(freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)), "sheet");
    unsigned int rows = 0;
    unsigned short columns = 0;
    check(freexl_worksheet_dimensions(handle_, &rows, &columns), "dimensions");
    SheetCells cells(limits_);
    if (rows > 0 && columns > 0)
        cells.set(int(std::min<unsigned int>(rows - 1, INT_MAX)), columns - 1, QString());
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            check(freexl_get_cell_value(handle_, r, c, &cell), "cell");
            switch (cell.type) {
            case FREEXL_CELL_INT:
                cells.set(int(r), c, QString::number(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                cells.set(int(r), c, WorkbookNumberText(cell.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells.set(int(r), c, QString::fromUtf8(cell.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    return SheetTable(cells.rows());
}

} // namespace arap
