#include "platform/grid/GridPrinter.h"

#include "platform/grid/ColumnShares.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/PdfTextFont.h"
#include "platform/sys/ProgramFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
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

/// The width the widest of column `c`'s texts in `rows` takes on one line, each in the face it
/// prints in: a data row's regular, a subtotal's and the footer's bold.
int widestPrintedText(const GridModel* m, const QVector<PrintRow>& rows, int c,
                      const QFontMetrics& regular, const QFontMetrics& heavy) {
    int widest = 0;
    for (const PrintRow& row : rows)
        if (row.kind != GridModel::RowKind::Group)
            widest =
                std::max(widest, WidestLine(row.kind == GridModel::RowKind::Data ? regular : heavy,
                                            cellText(m, row, c)));
    return widest;
}

/// The columns the grid shows, in order, as wide as it shows them at this moment (the operator
/// may have dragged them; a grid that shares out its width gives them their share), so that
/// what wraps on paper is what wraps on screen. A column too narrow to read keeps 20 pixels. A
/// paper cannot be widened to read a number as a column on screen can: a column whose number
/// does not fit even in the narrowest face a printed number takes (no smaller than
/// `smallestNumber` pixels) is as wide as that number. A code column (`noBreak`) is as wide as
/// the widest of its printed codes as well: the grid has measured only the rows it has shown.
QVector<PrintColumn> printColumns(const DataGrid& grid, const QVector<PrintRow>& rows,
                                  int smallestNumber) {
    const QTableView* view = grid.view();
    const GridModel* m = grid.model();
    const QFontMetrics narrowest(NarrowestPrintedNumberFace(bodyFont(false), smallestNumber));
    const QFontMetrics regular(bodyFont(false)), heavy(bodyFont(true));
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
        if (m->column(c).noBreak)
            width = std::max(width,
                             widestPrintedText(m, rows, c, regular, heavy) + 2 * kGridCellPadding);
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

/// A run of the printed columns, `from` up to `to` (not included).
struct ColumnRange {
    int from = 0, to = 0;
    bool empty() const { return from >= to; }
};

/// The printed columns of one page, left to right: runs of them side by side, the columns that
/// name the rows first where the grid has them.
using PageColumns = QVector<ColumnRange>;

/// Whether printed column `i` is one of `ranges`.
bool inRanges(const PageColumns& ranges, int i) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const ColumnRange& r) { return i >= r.from && i < r.to; });
}

/// The width on paper of the printed columns `ranges` (`x` their left edges and the right edge
/// of the last).
double widthOf(const PageColumns& ranges, const QVector<double>& x) {
    double width = 0;
    for (const ColumnRange& r : ranges)
        width += x[r.to] - x[r.from];
    return width;
}

/// The printed columns that name the rows (runs of `columns`): the grid's frozen columns, and
/// its first text column as well where none of them holds text (frozen figures name no row); its
/// first text column alone without frozen columns; none when the grid has neither.
PageColumns namingColumns(const DataGrid& grid, const QVector<PrintColumn>& columns) {
    const GridModel* m = grid.model();
    ColumnRange frozen;
    bool text = false;
    for (int i = 0; i < columns.size() && columns[i].column < grid.fixedColumnCount(); ++i) {
        frozen.to = i + 1;
        text = text || m->isTextColumn(columns[i].column);
    }
    PageColumns names;
    if (!frozen.empty())
        names << frozen;
    for (int i = frozen.to; !text && i < columns.size(); ++i)
        if (m->isTextColumn(columns[i].column)) {
            names << ColumnRange{i, i + 1};
            text = true;
        }
    return names;
}

/// The left edges of `columns` on paper and the right edge of the last.
QVector<double> edgesOf(const QVector<PrintColumn>& columns) {
    QVector<double> x{0};
    for (const PrintColumn& c : columns)
        x << x.last() + c.width;
    return x;
}

/// The least a naming text column is narrowed to, in ideographs of the printed face: the first
/// keeps a partner's name such as 禾朗贸易有限公司 on one line, the others a word such as 客户.
constexpr int kLeastNameCharacters = 8;
constexpr int kLeastOtherNamingCharacters = 2;

/// The width the text column `c` needs to print each of its texts on one line (the rows' in the
/// face each prints in, the caption bold), but no more than it has.
int textNeed(const GridModel* m, const QVector<PrintRow>& rows, const PrintColumn& c,
             const QFont& body, const QFont& bold) {
    const QFontMetrics regular(body), heavy(bold);
    const int need = std::max(WidestLine(heavy, m->column(c.column).caption),
                              widestPrintedText(m, rows, c.column, regular, heavy));
    return std::min(c.width, need + 2 * kGridCellPadding);
}

/// `columns` with the text columns among `lead` narrowed where `lead` would take more than half
/// of a page `pageWidth` wide: the figures, dates, ticks and codes among them keep their widths
/// (a figure and a code print whole), and the texts share what those leave of the half page by what
/// they need on one line (ShareWidthsByNeeds: those that need little keep it), none narrower than
/// its least (kLeastNameCharacters for the first, which names the row). A narrowed name wraps in
/// its cell rather than ending in "…": the page still gives each row's name whole, where a cut name
/// could read as another partner's that begins alike, and its row grows on every page of its run
/// alike.
QVector<PrintColumn> narrowedNames(const GridModel* m, const QVector<PrintRow>& rows,
                                   QVector<PrintColumn> columns, const PageColumns& lead,
                                   double pageWidth, const QFont& body, const QFont& bold) {
    QVector<int> texts;
    int kept = 0;
    for (const ColumnRange& r : lead)
        for (int i = r.from; i < r.to; ++i)
            if (m->isTextColumn(columns[i].column) && !m->column(columns[i].column).noBreak)
                texts << i;
            else
                kept += columns[i].width;
    if (widthOf(lead, edgesOf(columns)) <= pageWidth / 2)
        return columns;
    QVector<int> needs, leasts;
    for (const int i : texts) {
        needs << textNeed(m, rows, columns[i], body, bold);
        const int characters =
            leasts.isEmpty() ? kLeastNameCharacters : kLeastOtherNamingCharacters;
        leasts << std::min(needs.last(), IdeographsWide(body, characters));
    }
    const QVector<int> shares =
        ShareWidthsEachAtLeast(&ShareWidthsByNeeds, needs, leasts, int(pageWidth / 2) - kept)
            .value_or(leasts);
    for (int k = 0; k < texts.size(); ++k)
        columns[texts[k]].width = std::min(columns[texts[k]].width, shares[k]);
    return columns;
}

/// The naming columns of `columns` (namingColumns) that lead every page of a grid too wide for
/// one, their text columns narrowed where they would take more than half of a page `pageWidth`
/// wide (narrowedNames), which `columns` then holds. Where they still leave no room beside them
/// for the widest of the other columns (frozen figures wider than the page allows), the first
/// text column leads alone, narrowed as well, and the frozen figures print among the others: a
/// figure cut at the page's edge would be lost, a name never leaves a page.
PageColumns leadingColumns(const DataGrid& grid, const QVector<PrintRow>& rows,
                           QVector<PrintColumn>& columns, double pageWidth, const QFont& body,
                           const QFont& bold) {
    const GridModel* m = grid.model();
    const PageColumns names = namingColumns(grid, columns);
    if (names.isEmpty() || totalWidth(columns) <= pageWidth)
        return names;
    const auto leaving = [&](const PageColumns& lead, const QVector<PrintColumn>& narrowed) {
        double widestOther = 0;
        for (int i = 0; i < narrowed.size(); ++i)
            if (!inRanges(lead, i))
                widestOther = std::max<double>(widestOther, narrowed[i].width);
        return widthOf(lead, edgesOf(narrowed)) + widestOther <= pageWidth;
    };
    QVector<PrintColumn> narrowed = narrowedNames(m, rows, columns, names, pageWidth, body, bold);
    if (leaving(names, narrowed)) {
        columns = std::move(narrowed);
        return names;
    }
    for (const ColumnRange& r : names)
        for (int i = r.from; i < r.to; ++i)
            if (m->isTextColumn(columns[i].column)) {
                const PageColumns name{{i, i + 1}};
                columns = narrowedNames(m, rows, columns, name, pageWidth, body, bold);
                return name;
            }
    return {};
}

/// The pages of columns, in order: every page begins with the columns `names`, wherever they
/// stand, so that no page shows figures of rows it does not name; the other columns follow in
/// their order, in runs that each fill the rest of a page `pageWidth` wide (`x` the columns'
/// left edges and the right edge of the last); a run may reach across the naming columns, and a
/// column wider than the room has a page of its own.
QVector<PageColumns> columnSlices(const QVector<double>& x, double pageWidth,
                                  const PageColumns& names) {
    const int count = int(x.size()) - 1;
    const double room = pageWidth - widthOf(names, x);
    QVector<int> others;
    for (int i = 0; i < count; ++i)
        if (!inRanges(names, i))
            others << i;
    const auto widthOfColumn = [&](int i) { return x[i + 1] - x[i]; };
    QVector<PageColumns> slices;
    for (int a = 0; a < others.size();) {
        double width = widthOfColumn(others[a]);
        int b = a + 1;
        while (b < others.size() && width + widthOfColumn(others[b]) <= room)
            width += widthOfColumn(others[b++]);
        PageColumns page = names;
        // The run goes on, as a range of its own, after the naming columns it steps over.
        for (int k = a; k < b; ++k)
            if (k == a || others[k] != others[k - 1] + 1)
                page << ColumnRange{others[k], others[k] + 1};
            else
                page.last().to = others[k] + 1;
        slices << page;
        a = b;
    }
    // A grid of naming columns alone prints them; one without columns still prints its title
    // and footer.
    if (slices.isEmpty())
        slices << names;
    return slices;
}

/// The height of a printed row of one line.
constexpr int kPrintedRowHeight = 20;

/// The grid laid out on its pages: what every step of the print reads.
struct PrintedGrid {
    const GridModel* m;
    /// The grid's columns as they print, in order.
    QVector<int> columns;
    /// Their left edges on paper and the right edge of the last, in the grid's pixels.
    QVector<double> x;
    /// The scale the grid prints at and the smallest face a number takes.
    double fit = 1;
    int smallestNumber = kSmallestPrintedNumberPixels;
    /// The page in the grid's pixels at that scale.
    double pageWidth = 0, pageHeight = 0;
    QVector<PageColumns> slices;
    QFont body, bold;
};

/// Lays the grid out on pages `width` by `height` (96-per-inch pixels on paper).
PrintedGrid layOutColumns(const DataGrid& grid, const QVector<PrintRow>& rows, double width,
                          double height) {
    PrintedGrid printed{grid.model()};
    PrintScale scale = printScale(grid, rows, width);
    printed.fit = scale.scale;
    printed.smallestNumber = scale.smallestNumber;
    printed.pageWidth = width / printed.fit;
    printed.pageHeight = height / printed.fit;
    printed.body = bodyFont(false);
    printed.bold = bodyFont(true);
    const PageColumns names =
        leadingColumns(grid, rows, scale.columns, printed.pageWidth, printed.body, printed.bold);
    for (const PrintColumn& c : scale.columns)
        printed.columns << c.column;
    printed.x = edgesOf(scale.columns);
    printed.slices = columnSlices(printed.x, printed.pageWidth, names);
    return printed;
}

/// A cell spans the printed columns `columns`.
struct PrintCell {
    ColumnRange columns;
    QString text;
    Qt::Alignment align;
    CellTextFit fit = CellTextFit::Wrap;
};

/// A row of cells grows, as in the grid, to the lines of its texts wrapped in their cells,
/// measured in the face the row prints in; a number keeps one line. On every page of its
/// columns it is as high as on the highest, so that the pages of one run of rows line up.
struct PrintedRow {
    QVector<PrintCell> cells;
    bool bold = false;
    int height = kPrintedRowHeight;
};

/// The parts of `cell` on a page of `page`, each as its left and right edge from the page's left
/// edge: one for each range of the page the cell reaches, joined where the cell runs on from
/// one range into the next beside it (a cell covers a run of columns, which a page may show in
/// pieces: the naming columns, then the columns before and after them).
QVector<std::pair<double, double>> cellParts(const ColumnRange& cell, const PageColumns& page,
                                             const QVector<double>& x) {
    QVector<std::pair<double, double>> parts;
    double rangeLeft = 0;
    bool runsOn = false;
    for (const ColumnRange& range : page) {
        const int first = std::max(cell.from, range.from), last = std::min(cell.to, range.to);
        if (first < last) {
            const double left = rangeLeft + x[first] - x[range.from];
            const double right = rangeLeft + x[last] - x[range.from];
            if (runsOn && first == range.from)
                parts.last().second = right;
            else
                parts.push_back({left, right});
        }
        runsOn = first < last && last == range.to;
        rangeLeft += x[range.to] - x[range.from];
    }
    return parts;
}

/// The row of `cells`, as high as its texts need on every page.
PrintedRow layRow(const PrintedGrid& printed, QVector<PrintCell> cells, bool bold) {
    PrintedRow row{std::move(cells), bold};
    const QFont& font = bold ? printed.bold : printed.body;
    const int margins = kPrintedRowHeight - QFontMetrics(font).height();
    for (const PrintCell& c : row.cells)
        for (const PageColumns& page : printed.slices)
            for (const auto& [left, right] : cellParts(c.columns, page, printed.x)) {
                const int textWidth = int(right - left) - 2 * kGridCellPadding;
                if (!c.text.isEmpty() && textWidth > 0)
                    row.height = std::max(row.height,
                                          CellTextHeight(c.text, font, textWidth, c.fit) + margins);
            }
    return row;
}

/// The band and caption headers, which head every page; runs of equal band (and sub-band)
/// names share one cell.
QVector<PrintedRow> headerRows(const PrintedGrid& printed) {
    const GridModel* m = printed.m;
    const QVector<int>& columns = printed.columns;
    bool bands = false, subBands = false;
    for (int c : columns) {
        bands = bands || !m->column(c).band.isEmpty();
        subBands = subBands || !m->column(c).subBand.isEmpty();
    }
    QVector<PrintedRow> header;
    const auto runs = [&](const std::function<QString(int)>& key) {
        QVector<PrintCell> cells;
        for (int i = 0; i < columns.size();) {
            int j = i + 1;
            while (j < columns.size() && key(columns[j]) == key(columns[i]))
                ++j;
            cells.push_back({{i, j}, key(columns[i]).section('\n', -1), Qt::AlignHCenter});
            i = j;
        }
        header.push_back(layRow(printed, cells, true));
    };
    if (bands)
        runs([&](int c) { return m->column(c).band; });
    if (subBands)
        runs([&](int c) { return m->column(c).band + '\n' + m->column(c).subBand; });
    QVector<PrintCell> captions;
    for (int i = 0; i < columns.size(); ++i)
        captions.push_back({{i, i + 1}, m->column(columns[i]).caption, Qt::AlignHCenter});
    header.push_back(layRow(printed, captions, true));
    return header;
}

/// The group rows (one cell across the page), data rows, subtotals and footer as they print.
QVector<PrintedRow> bodyRows(const PrintedGrid& printed, const QVector<PrintRow>& rows) {
    const GridModel* m = printed.m;
    const int count = int(printed.columns.size());
    QVector<PrintedRow> out;
    for (const PrintRow& row : rows) {
        if (row.kind == GridModel::RowKind::Group) {
            out.push_back(layRow(
                printed, {{{0, count}, m->groupCellText(row.ref, false, 0), Qt::AlignLeft}}, true));
            continue;
        }
        QVector<PrintCell> cells;
        for (int i = 0; i < count; ++i) {
            const bool number = m->isNumericColumn(printed.columns[i]);
            cells.push_back({{i, i + 1},
                             cellText(m, row, printed.columns[i]),
                             number ? Qt::AlignRight : Qt::AlignLeft,
                             number ? CellTextFit::PrintedNumber : CellTextFit::Wrap});
        }
        out.push_back(layRow(printed, cells, row.kind != GridModel::RowKind::Data));
    }
    return out;
}

/// The title as it heads the first page: its face and the height it takes (0 without one).
struct PrintedTitle {
    QFont face;
    double height = 0;
};

/// The title keeps its size on paper however small the grid is printed, unless it is wider
/// than the page: then it gets smaller, down to a size still read as a title, and wraps beyond
/// that.
PrintedTitle layTitle(const QString& title, const PrintedGrid& printed) {
    const double fit = printed.fit;
    PrintedTitle laid{titleFont(qRound(23 / fit))};
    if (title.isEmpty())
        return laid;
    const int smallest = qRound(16 / fit);
    while (laid.face.pixelSize() > smallest &&
           QFontMetricsF(laid.face).horizontalAdvance(title) > printed.pageWidth)
        laid.face.setPixelSize(laid.face.pixelSize() - 1);
    laid.height =
        std::max(qRound(40 / fit), WrappedTextHeight(title, laid.face, int(printed.pageWidth)));
    return laid;
}

/// The rows in runs that each fill a page (first row, end) below the headers, the first run
/// also below the title `titleTop` high. A row taller than a whole page is not moved on: it
/// would not fit the next either.
QVector<std::pair<int, int>> runsOfRows(const QVector<PrintedRow>& rows, double headerHeight,
                                        double titleTop, double pageHeight) {
    QVector<std::pair<int, int>> runs;
    double y = titleTop + headerHeight;
    double pageTop = y;
    int first = 0;
    for (int r = 0; r < rows.size(); ++r) {
        if (y + rows[r].height > pageHeight - kPrintedRowHeight && y > pageTop) {
            runs.push_back({first, r});
            first = r;
            y = pageTop = headerHeight;
        }
        y += rows[r].height;
    }
    runs.push_back({first, int(rows.size())});
    return runs;
}

/// Draws the part of `row` on a page of `page` at `top`.
void drawRow(QPainter& p, const PrintedGrid& printed, const PrintedRow& row,
             const PageColumns& page, double top) {
    p.setFont(row.bold ? printed.bold : printed.body);
    for (const PrintCell& c : row.cells)
        for (const auto& [left, right] : cellParts(c.columns, page, printed.x)) {
            const QRectF r(left, top, right - left, row.height);
            p.drawRect(r);
            DrawCellText(&p, r.adjusted(kGridCellPadding, 0, -kGridCellPadding, 0).toRect(),
                         int(c.align | Qt::AlignVCenter), c.text, c.fit, printed.smallestNumber);
        }
}

} // namespace

GridPrinter::GridPrinter(const DataGrid& grid, QString title)
    : grid_(grid), title_(std::move(title)) {}

void GridPrinter::paint(QPrinter& printer) {
    failure_.clear();
    refusal_.clear();
    // A file chosen to print into (a PDF, or the print dialog's file) is written in place.
    if (const QString refusal = paths::LiveDataFileRefusal(printer.outputFileName());
        !refusal.isEmpty()) {
        failure_ = refusal_ = refusal;
        pages_ = 0;
        return;
    }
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
    const QVector<PrintRow> rows = printRows(grid_);
    const PrintedGrid printed =
        layOutColumns(grid_, rows, page.width() / scale, page.height() / scale);
    p.scale(printed.fit, printed.fit);

    const QVector<PrintedRow> header = headerRows(printed);
    double headerHeight = 0;
    for (const PrintedRow& row : header)
        headerHeight += row.height;
    const QVector<PrintedRow> body = bodyRows(printed, rows);
    const PrintedTitle title = layTitle(title_, printed);
    const double titleTop = title.height > 0 ? title.height + 4 / printed.fit : 0;

    // Every run of rows prints on one page per slice of columns, the slices in order, before the
    // next run; the title heads the first page only.
    int pageNumber = 0;
    for (const auto& [first, end] : runsOfRows(body, headerHeight, titleTop, printed.pageHeight)) {
        for (const PageColumns& columns : printed.slices) {
            if (pageNumber++ > 0)
                printer.newPage();
            double y = 0;
            if (pageNumber == 1 && title.height > 0) {
                p.setFont(title.face);
                DrawWrappedText(&p, QRect(0, 0, int(printed.pageWidth), int(title.height)),
                                Qt::AlignCenter, title_);
                y = titleTop;
            }
            p.setPen(Qt::black);
            for (const PrintedRow& row : header) {
                drawRow(p, printed, row, columns, y);
                y += row.height;
            }
            for (int r = first; r < end; ++r) {
                drawRow(p, printed, body[r], columns, y);
                y += body[r].height;
            }
            p.setFont(printed.body);
            p.drawText(QRectF(0, printed.pageHeight - kPrintedRowHeight, printed.pageWidth,
                              kPrintedRowHeight),
                       Qt::AlignCenter, QString::number(pageNumber));
        }
    }
    p.end();
    pages_ = pageNumber;
}

bool GridPrinter::printToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPage(printer);
    paint(printer);
    return failure_.isEmpty();
}

void GridPrinter::setUpPage(QPrinter& printer) const {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    const int total =
        totalWidth(printColumns(grid_, printRows(grid_), kSmallestPrintedNumberPixels));
    const double portraitWidth = (210 - 2 * 12.7) / 25.4 * 96;
    printer.setPageOrientation(total > portraitWidth ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
}

} // namespace arap
