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
/// does not fit even in the narrowest face a printed number takes is as wide as that number.
QVector<PrintColumn> printColumns(const DataGrid& grid, const QVector<PrintRow>& rows) {
    const QTableView* view = grid.view();
    const GridModel* m = grid.model();
    const QFontMetrics narrowest(NarrowestPrintedNumberFace(bodyFont(false)));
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

/// Sets up A4 with its margins, across when the grid is wider than the page is high.
void setUpPage(QPrinter& printer, const DataGrid& grid) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    int total = 0;
    for (const PrintColumn& c : printColumns(grid, printRows(grid)))
        total += c.width;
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
    QVector<int> columns;
    QVector<double> x{0};
    for (const PrintColumn& c : printColumns(grid_, rows)) {
        columns << c.column;
        x << x.last() + c.width;
    }
    // A grid wider than the page is printed smaller as a whole, its texts included.
    const double total = x.last();
    const double fit = total > width ? width / total : 1.0;
    p.scale(fit, fit);
    const double pageWidth = width / fit, pageHeight = height / fit;

    const QFont body = bodyFont(false), bold = bodyFont(true);
    const int rowHeight = 20;
    bool bands = false, subBands = false;
    for (int c : columns) {
        bands = bands || !m->column(c).band.isEmpty();
        subBands = subBands || !m->column(c).subBand.isEmpty();
    }
    // A row of cells grows, as in the grid, to the lines of its texts wrapped in their cells,
    // measured in the face the row prints in; a number keeps one line.
    struct PrintCell {
        double left, right;
        QString text;
        Qt::Alignment align;
        CellTextFit fit = CellTextFit::Wrap;
    };
    const auto heightOf = [&](const QVector<PrintCell>& cells) {
        const QFont& font = p.font();
        const int margins = rowHeight - QFontMetrics(font).height();
        int height = rowHeight;
        for (const PrintCell& c : cells) {
            const int width = int(c.right - c.left) - 2 * kGridCellPadding;
            if (!c.text.isEmpty() && width > 0)
                height = std::max(height, CellTextHeight(c.text, font, width, c.fit) + margins);
        }
        return height;
    };
    const auto drawRow = [&](const QVector<PrintCell>& cells, double top, int height) {
        for (const PrintCell& c : cells) {
            const QRectF r(c.left, top, c.right - c.left, height);
            p.drawRect(r);
            DrawCellText(&p, r.adjusted(kGridCellPadding, 0, -kGridCellPadding, 0).toRect(),
                         int(c.align | Qt::AlignVCenter), c.text, c.fit);
        }
    };
    const auto header = [&](double top) {
        p.setFont(bold);
        p.setPen(Qt::black);
        const auto headerRow = [&](const QVector<PrintCell>& cells) {
            const int height = heightOf(cells);
            drawRow(cells, top, height);
            top += height;
        };
        // Runs of equal band (and sub-band) names share one cell.
        const auto runs = [&](const std::function<QString(int)>& key) {
            QVector<PrintCell> cells;
            for (int i = 0; i < columns.size();) {
                int j = i + 1;
                while (j < columns.size() && key(columns[j]) == key(columns[i]))
                    ++j;
                cells.push_back({x[i], x[j], key(columns[i]).section('\n', -1), Qt::AlignHCenter});
                i = j;
            }
            headerRow(cells);
        };
        if (bands)
            runs([&](int c) { return m->column(c).band; });
        if (subBands)
            runs([&](int c) { return m->column(c).band + '\n' + m->column(c).subBand; });
        QVector<PrintCell> captions;
        for (int i = 0; i < columns.size(); ++i)
            captions.push_back({x[i], x[i + 1], m->column(columns[i]).caption, Qt::AlignHCenter});
        headerRow(captions);
        p.setFont(body);
        return top;
    };
    int pageNumber = 1;
    const auto footLine = [&] {
        p.setFont(body);
        p.drawText(QRectF(0, pageHeight - rowHeight, pageWidth, rowHeight), Qt::AlignCenter,
                   QString::number(pageNumber));
    };
    double y = 0;
    if (!title_.isEmpty()) {
        // The title keeps its size on paper however small the grid is printed, unless it is
        // wider than the page: then it gets smaller, down to a size still read as a title, and
        // wraps beyond that.
        QFont font = titleFont(qRound(23 / fit));
        const int smallest = qRound(16 / fit);
        while (font.pixelSize() > smallest &&
               QFontMetricsF(font).horizontalAdvance(title_) > pageWidth)
            font.setPixelSize(font.pixelSize() - 1);
        p.setFont(font);
        const int height =
            std::max(qRound(40 / fit), WrappedTextHeight(title_, font, int(pageWidth)));
        DrawWrappedText(&p, QRect(0, 0, int(pageWidth), height), Qt::AlignCenter, title_);
        y = height + 4 / fit;
    }
    y = header(y);
    double pageTop = y; // where the current page's rows begin
    for (const PrintRow& row : rows) {
        QVector<PrintCell> cells;
        if (row.kind == GridModel::RowKind::Group) {
            p.setFont(bold);
            cells.push_back({x[0], x.last(), m->groupCellText(row.ref, false, 0), Qt::AlignLeft});
        } else {
            p.setFont(row.kind == GridModel::RowKind::Data ? body : bold);
            for (int i = 0; i < columns.size(); ++i) {
                const bool number = m->isNumericColumn(columns[i]);
                cells.push_back({x[i], x[i + 1], cellText(m, row, columns[i]),
                                 number ? Qt::AlignRight : Qt::AlignLeft,
                                 number ? CellTextFit::PrintedNumber : CellTextFit::Wrap});
            }
        }
        const int height = heightOf(cells);
        // A row taller than a whole page is not moved on: it would not fit the next either.
        if (y + height > pageHeight - rowHeight && y > pageTop) {
            const QFont font = p.font();
            footLine();
            printer.newPage();
            ++pageNumber;
            y = pageTop = header(0);
            p.setFont(font);
        }
        drawRow(cells, y, height);
        y += height;
    }
    footLine();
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
