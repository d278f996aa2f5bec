#include "platform/grid/GridPrinter.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/sys/PdfTextFont.h"
#include "platform/sys/ProgramFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

#include <functional>
#include <optional>

namespace arap {

namespace {

/// The Kai typeface of the title (fonts-arphic-ukai), bold, `pixelSize` pixels at 96 per inch,
/// as every printed text: from its print copies, the program's face for what it lacks.
QFont titleFont(int pixelSize) {
    return PrintFont({QStringLiteral("AR PL UKai CN")}, pixelSize, true, false);
}

/// The program's family at the size of the printed rows, regular and bold, each as the copy
/// that keeps a PDF's text as printed. A family this system lacks would leave the grid's
/// Chinese texts to whatever face the fallback picks.
QFont bodyFont(bool bold) {
    QFont font = ProgramFont(0);
    font.setPixelSize(12);
    font.setBold(bold);
    return PdfTextFont(font);
}

/// A row as it prints: a group row (its group), a data row (its table row), a subtotal (its
/// group) or the footer.
struct PrintRow {
    GridModel::RowKind kind;
    int ref;
    bool footer = false;
};

/// The rows with every group expanded: group rows, data rows and subtotals, then the footer.
QVector<PrintRow> printRows(const DataGrid& grid) {
    const GridModel* m = grid.model();
    QVector<PrintRow> rows;
    if (m->isGrouped()) {
        for (const GridModel::OutlineRow& o : m->expandedOutline())
            rows.push_back({o.kind, o.kind == GridModel::RowKind::Data
                                        ? m->tableRowAtDataPosition(o.ref)
                                        : o.ref});
    } else {
        for (int d = 0; d < m->dataRowCount(); ++d)
            rows.push_back({GridModel::RowKind::Data, m->tableRowAtDataPosition(d)});
    }
    if (grid.footerShown() || m->hasFooter())
        rows.push_back({GridModel::RowKind::GroupFooter, -1, true});
    return rows;
}

/// The text a cell of a data row, a subtotal or the footer prints in column `c`.
QString cellText(const GridModel* m, const PrintRow& row, int c) {
    if (row.footer)
        return m->footerText(c);
    return row.kind == GridModel::RowKind::Data ? m->displayText(row.ref, c)
                                                : m->groupCellText(row.ref, true, c);
}

/// A column as it prints: the grid's column and its width on paper.
struct PrintColumn {
    int column;
    int width;
};

/// The columns the grid shows, in order, as wide as it shows them at this moment (the operator
/// may have dragged them; a grid that shares out its width gives them their share), so that
/// what wraps on paper is what wraps on screen. A column too narrow to read keeps 20 pixels. A
/// paper cannot be widened to read a number as a column on screen can: a column whose number
/// does not fit even in the narrowest face a printed number takes (no smaller than
/// `smallestNumber` pixels) is as wide as that number.
QVector<PrintColumn> printColumns(const DataGrid& grid, const QVector<PrintRow>& rows,
                                  int smallestNumber) {
    const QTableView* view = grid.view();
    const GridModel* m = grid.model();
    const QFontMetrics narrowest(NarrowestPrintedNumberFace(bodyFont(false), smallestNumber));
    QVector<PrintColumn> columns;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        int width = std::max(view->columnWidth(c), 20);
        if (m->isNumericColumn(c))
            for (const PrintRow& row : rows)
                if (row.kind != GridModel::RowKind::Group)
                    width = std::max(width, narrowest.horizontalAdvance(cellText(m, row, c)) +
                                                2 * kGridCellPadding);
        columns.push_back({c, width});
    }
    return columns;
}

int totalWidth(const QVector<PrintColumn>& columns) {
    int total = 0;
    for (const PrintColumn& c : columns)
        total += c.width;
    return total;
}

/// How a grid goes onto pages `pageWidth` wide: its columns, the scale it prints at and the
/// smallest face (in the grid's pixels) a number takes.
struct PrintScale {
    QVector<PrintColumn> columns;
    double scale = 1;
    int smallestNumber = kSmallestPrintedNumberPixels;
};

/// A grid wider than the page prints smaller as a whole while its figures still print at the
/// smallest size that reads well (kSmallestPrintedNumberPixels on paper): the smaller the grid,
/// the larger the face its numbers may give way to, and the wider the columns that hold them.
/// A grid wider still prints at its own size, its columns across pages.
PrintScale printScale(const DataGrid& grid, const QVector<PrintRow>& rows, double pageWidth) {
    const int body = bodyFont(false).pixelSize();
    for (int smallest = kSmallestPrintedNumberPixels; smallest <= body; ++smallest) {
        QVector<PrintColumn> columns = printColumns(grid, rows, smallest);
        const int total = totalWidth(columns);
        const double scale = total > pageWidth ? pageWidth / total : 1.0;
        if (scale * smallest >= kSmallestPrintedNumberPixels - 1e-9)
            return {std::move(columns), scale, smallest};
    }
    return {printColumns(grid, rows, kSmallestPrintedNumberPixels)};
}

/// The grid's columns `from` up to `to` (not included), which print on one page, after the
/// columns that name the rows, `namesFrom` up to `namesTo` (none when equal), repeated there.
struct ColumnSlice {
    int from, to;
    int namesFrom = 0, namesTo = 0;
};

/// Whether a column holds texts a row is named by: no number, date, tick, picture or bar.
bool isTextColumn(const GridModel* m, int column) {
    switch (m->column(column).editor) {
    case GridEditorKind::Text:
    case GridEditorKind::None:
    case GridEditorKind::ButtonEdit:
    case GridEditorKind::Popup:
    case GridEditorKind::ComboBox:
        return !m->isNumericColumn(column);
    default:
        return false;
    }
}

/// The printed columns that name the rows (`from` up to `to`, not included, in `columns`): the
/// grid's frozen columns, else its first text column; none when the grid has neither, or when
/// they would take more than half of a page `pageWidth` wide, leaving the figures no room.
ColumnSlice namingColumns(const DataGrid& grid, const QVector<PrintColumn>& columns,
                          const QVector<double>& x, double pageWidth) {
    const GridModel* m = grid.model();
    ColumnSlice names{0, 0};
    for (int i = 0; i < columns.size() && columns[i].column < grid.fixedColumnCount(); ++i)
        names.to = i + 1;
    for (int i = 0; names.to == 0 && i < columns.size(); ++i)
        if (isTextColumn(m, columns[i].column))
            names = {i, i + 1};
    if (x[names.to] - x[names.from] > pageWidth / 2)
        return {0, 0};
    return names;
}

/// The columns in runs that each fill a page `pageWidth` wide (`x` their left edges and the right
/// edge of the last), in order; a column wider than the page has a page of its own. A run after
/// the columns `names` begins with them again, so that no page shows figures of rows it does not
/// name.
QVector<ColumnSlice> columnSlices(const QVector<double>& x, double pageWidth,
                                  const ColumnSlice& names) {
    QVector<ColumnSlice> slices;
    const int count = int(x.size()) - 1;
    for (int from = 0; from < count;) {
        const bool repeat = names.to > names.from && from >= names.to;
        const double room = pageWidth - (repeat ? x[names.to] - x[names.from] : 0);
        int to = from + 1;
        while (to < count && x[to + 1] - x[from] <= room)
            ++to;
        slices.push_back({from, to, repeat ? names.from : 0, repeat ? names.to : 0});
        from = to;
    }
    if (slices.isEmpty())
        slices.push_back({0, 0}); // a grid without columns still prints its title and footer
    return slices;
}

/// Sets up A4 with its margins, across when the grid is wider than the page is high.
void setUpPage(QPrinter& printer, const DataGrid& grid) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    const int total = totalWidth(printColumns(grid, printRows(grid), kSmallestPrintedNumberPixels));
    const double portraitWidth = (210 - 2 * 12.7) / 25.4 * 96;
    printer.setPageOrientation(total > portraitWidth ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
}

} // namespace

GridPrinter::GridPrinter(const DataGrid& grid, QString title)
    : grid_(grid), title_(std::move(title)) {}

void GridPrinter::paint(QPrinter& printer) {
    QPainter p;
    if (!p.begin(&printer)) {
        failure_ = QStringLiteral("打印机无法开始打印");
        pages_ = 0;
        return;
    }
    // Paint in 96-per-inch pixels so fonts and widths read as on screen.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = printer.resolution() / 96.0;
    p.scale(scale, scale);
    const double width = page.width() / scale, height = page.height() / scale;

    const GridModel* m = grid_.model();
    const QVector<PrintRow> rows = printRows(grid_);
    const PrintScale printed = printScale(grid_, rows, width);
    QVector<int> columns;
    QVector<double> x{0};
    for (const PrintColumn& c : printed.columns) {
        columns << c.column;
        x << x.last() + c.width;
    }
    const double fit = printed.scale;
    p.scale(fit, fit);
    const double pageWidth = width / fit, pageHeight = height / fit;
    const QVector<ColumnSlice> slices =
        columnSlices(x, pageWidth, namingColumns(grid_, printed.columns, x, pageWidth));

    const QFont body = bodyFont(false), bold = bodyFont(true);
    const int rowHeight = 20;
    bool bands = false, subBands = false;
    for (int c : columns) {
        bands = bands || !m->column(c).band.isEmpty();
        subBands = subBands || !m->column(c).subBand.isEmpty();
    }
    // A cell spans the printed columns `first` up to `last` (not included).
    struct PrintCell {
        int first, last;
        QString text;
        Qt::Alignment align;
        CellTextFit fit = CellTextFit::Wrap;
    };
    // A row of cells grows, as in the grid, to the lines of its texts wrapped in their cells,
    // measured in the face the row prints in; a number keeps one line. On every page of its
    // columns it is as high as on the highest, so that the pages of one run of rows line up.
    struct PrintedRow {
        QVector<PrintCell> cells;
        bool bold = false;
        int height = rowHeight;
    };
    // The part of a cell on the page of `slice`, from that page's left edge: within the naming
    // columns repeated there, within the page's own run, or across both, which lie side by side
    // on the page wherever a cell holds some of each (a cell covers a run of columns).
    const auto within = [&](const PrintCell& c, const ColumnSlice& slice) -> std::optional<QRectF> {
        const double names = x[slice.namesTo] - x[slice.namesFrom];
        const int namesFirst = std::max(c.first, slice.namesFrom),
                  namesLast = std::min(c.last, slice.namesTo);
        const int first = std::max(c.first, slice.from), last = std::min(c.last, slice.to);
        const bool inNames = namesFirst < namesLast, inRun = first < last;
        if (!inNames && !inRun)
            return std::nullopt;
        const double left =
            inNames ? x[namesFirst] - x[slice.namesFrom] : names + x[first] - x[slice.from];
        const double right =
            inRun ? names + x[last] - x[slice.from] : x[namesLast] - x[slice.namesFrom];
        return QRectF(left, 0, right - left, 0);
    };
    const auto lay = [&](QVector<PrintCell> cells, bool inBold) {
        PrintedRow row{std::move(cells), inBold};
        const QFont& font = inBold ? bold : body;
        const int margins = rowHeight - QFontMetrics(font).height();
        for (const PrintCell& c : row.cells)
            for (const ColumnSlice& slice : slices)
                if (const auto r = within(c, slice)) {
                    const int textWidth = int(r->width()) - 2 * kGridCellPadding;
                    if (!c.text.isEmpty() && textWidth > 0)
                        row.height = std::max(
                            row.height, CellTextHeight(c.text, font, textWidth, c.fit) + margins);
                }
        return row;
    };
    const auto drawRow = [&](const PrintedRow& row, const ColumnSlice& slice, double top) {
        p.setFont(row.bold ? bold : body);
        for (const PrintCell& c : row.cells)
            if (auto r = within(c, slice)) {
                r->setTop(top);
                r->setHeight(row.height);
                p.drawRect(*r);
                DrawCellText(&p, r->adjusted(kGridCellPadding, 0, -kGridCellPadding, 0).toRect(),
                             int(c.align | Qt::AlignVCenter), c.text, c.fit,
                             printed.smallestNumber);
            }
    };

    // The band and caption headers, on every page.
    QVector<PrintedRow> header;
    // Runs of equal band (and sub-band) names share one cell.
    const auto runs = [&](const std::function<QString(int)>& key) {
        QVector<PrintCell> cells;
        for (int i = 0; i < columns.size();) {
            int j = i + 1;
            while (j < columns.size() && key(columns[j]) == key(columns[i]))
                ++j;
            cells.push_back({i, j, key(columns[i]).section('\n', -1), Qt::AlignHCenter});
            i = j;
        }
        header.push_back(lay(cells, true));
    };
    if (bands)
        runs([&](int c) { return m->column(c).band; });
    if (subBands)
        runs([&](int c) { return m->column(c).band + '\n' + m->column(c).subBand; });
    QVector<PrintCell> captions;
    for (int i = 0; i < columns.size(); ++i)
        captions.push_back({i, i + 1, m->column(columns[i]).caption, Qt::AlignHCenter});
    header.push_back(lay(captions, true));
    double headerHeight = 0;
    for (const PrintedRow& row : header)
        headerHeight += row.height;

    QVector<PrintedRow> printedRows;
    for (const PrintRow& row : rows) {
        if (row.kind == GridModel::RowKind::Group) {
            printedRows.push_back(
                lay({{0, int(columns.size()), m->groupCellText(row.ref, false, 0), Qt::AlignLeft}},
                    true));
            continue;
        }
        QVector<PrintCell> cells;
        for (int i = 0; i < columns.size(); ++i) {
            const bool number = m->isNumericColumn(columns[i]);
            cells.push_back({i, i + 1, cellText(m, row, columns[i]),
                             number ? Qt::AlignRight : Qt::AlignLeft,
                             number ? CellTextFit::PrintedNumber : CellTextFit::Wrap});
        }
        printedRows.push_back(lay(cells, row.kind != GridModel::RowKind::Data));
    }

    // The title keeps its size on paper however small the grid is printed, unless it is wider
    // than the page: then it gets smaller, down to a size still read as a title, and wraps beyond
    // that. It heads the first page only.
    QFont titleFace = titleFont(qRound(23 / fit));
    double titleHeight = 0;
    if (!title_.isEmpty()) {
        const int smallest = qRound(16 / fit);
        while (titleFace.pixelSize() > smallest &&
               QFontMetricsF(titleFace).horizontalAdvance(title_) > pageWidth)
            titleFace.setPixelSize(titleFace.pixelSize() - 1);
        titleHeight =
            std::max(qRound(40 / fit), WrappedTextHeight(title_, titleFace, int(pageWidth)));
    }

    // The rows in runs that each fill a page: every run prints on one page per slice of columns,
    // the slices in order, before the next run. A row taller than a whole page is not moved on:
    // it would not fit the next either.
    QVector<std::pair<int, int>> runsOfRows; // first row, end
    {
        double y = (titleHeight > 0 ? titleHeight + 4 / fit : 0) + headerHeight;
        double pageTop = y;
        int first = 0;
        for (int r = 0; r < printedRows.size(); ++r) {
            if (y + printedRows[r].height > pageHeight - rowHeight && y > pageTop) {
                runsOfRows.push_back({first, r});
                first = r;
                y = pageTop = headerHeight;
            }
            y += printedRows[r].height;
        }
        runsOfRows.push_back({first, int(printedRows.size())});
    }

    int pageNumber = 0;
    for (const auto& [first, end] : runsOfRows) {
        for (const ColumnSlice& slice : slices) {
            if (pageNumber++ > 0)
                printer.newPage();
            double y = 0;
            if (pageNumber == 1 && titleHeight > 0) {
                p.setFont(titleFace);
                DrawWrappedText(&p, QRect(0, 0, int(pageWidth), int(titleHeight)), Qt::AlignCenter,
                                title_);
                y = titleHeight + 4 / fit;
            }
            p.setPen(Qt::black);
            for (const PrintedRow& row : header) {
                drawRow(row, slice, y);
                y += row.height;
            }
            for (int r = first; r < end; ++r) {
                drawRow(printedRows[r], slice, y);
                y += printedRows[r].height;
            }
            p.setFont(body);
            p.drawText(QRectF(0, pageHeight - rowHeight, pageWidth, rowHeight), Qt::AlignCenter,
                       QString::number(pageNumber));
        }
    }
    p.end();
    pages_ = pageNumber;
}

bool GridPrinter::printToPdf(const QString& path) {
    failure_.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPage(printer, grid_);
    paint(printer);
    return failure_.isEmpty();
}

bool GridPrinter::preview(QWidget* parent) {
    failure_.clear();
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(printer, grid_);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* target) { paint(*target); });
    dialog.exec();
    return failure_.isEmpty();
}

} // namespace arap
