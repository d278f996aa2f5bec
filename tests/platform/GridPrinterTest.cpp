// A printed grid shows on paper what the grid shows on screen: a name that wraps in its column
// prints whole in a row grown to its lines (the current row too, which the screen shows bold),
// the columns as wide as the operator left them, numbers whole on one line within their cells,
// and the title stays within the page.
#include "platform/grid/GridPrinter.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/grid/GridStyleSet.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/PdfFontNames.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PdfToText.h"
#include "tests/support/ShotFolder.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QProcess>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// Where each character of `text` stands on a page of `pdf`, found in the page's text in order
/// from `*from` (which is moved past it); an empty rectangle for a character not found.
QRectF TextBounds(QPdfDocument& pdf, int page, const QString& text, int* from) {
    const QString all = pdf.getAllText(page).text();
    QRectF bounds;
    for (const QChar ch : text) {
        const int at = all.indexOf(ch, *from);
        if (at < 0)
            return {};
        bounds = bounds.united(pdf.getSelectionAtIndex(page, at, 1).boundingRectangle());
        *from = at + 1;
    }
    return bounds;
}

/// A partner's name 120 pixels wide and an amount 100 wide.
QVector<GridColumnSpec> NameAndAmountColumns() {
    return {{.field = "name", .caption = "往来单位", .width = 120},
            {.field = "amount",
             .caption = "金额",
             .width = 100,
             .editor = GridEditorKind::Currency,
             .displayFormat = "#,##0.00"}};
}

/// A grid of one partner's name and amount (禾朗贸易, 1,234.50), which fits any page.
struct OnePartnerGrid {
    MemTable table;
    DataGrid grid;
    OnePartnerGrid() {
        table.setFields(
            {{"name", MemTable::FieldType::Text}, {"amount", MemTable::FieldType::Float}});
        table.appendLoadedRow({QStringLiteral("禾朗贸易"), 1234.5});
        grid.setColumns(NameAndAmountColumns());
        grid.setTable(&table);
    }
};

QString WithoutSpaces(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

TEST(GridPrinter, ANameThatWrapsPrintsWholeInItsRowAndTheTitleStaysOnThePage) {
    const QString name = QStringLiteral("上海华东贸易有限公司第二营业部浦东新区分店");
    MemTable table;
    table.setFields({{"name", MemTable::FieldType::Text}, {"amount", MemTable::FieldType::Float}});
    table.appendLoadedRow({name, 1234.5});
    table.appendLoadedRow({QStringLiteral("乙"), 2.0});
    DataGrid grid;
    grid.setColumns(NameAndAmountColumns());
    grid.setCellAutoHeight(true);
    grid.setTable(&table);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->viewport()->repaint();
    ASSERT_GT(grid.view()->rowHeight(0), grid.rowHeight()) << "the name wraps on screen";
    grid.setCurrentRow(0);

    const struct {
        const char* what;
        QString title;
    } cases[] = {
        {"a title a little wider than the page",
         QStringLiteral("华东“测试”贸易有限公司上海分公司应收应付汇总账(2026-12-01至2026-12-18)")},
        {"a title far wider than the page",
         QStringLiteral("华东“测试”贸易有限公司上海分公司第二营业部浦东新区分店及其下属各门市部"
                        "和仓库应收应付汇总账(2026-12-01至2026-12-18)")},
        // The title's Kai face joins these four into one emblem unless printed from its copy.
        {"a title of characters the face would join",
         QStringLiteral("招財進寶 – ・ 应收应付汇总账")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("grid.pdf"));
        GridPrinter printer(grid, c.title);
        ASSERT_TRUE(printer.printToPdf(path)) << printer.failure().toStdString();
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
        const QString text = WithoutSpaces(pdf.getAllText(0).text());
        EXPECT_TRUE(text.contains(WithoutSpaces(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(name)) << text.toStdString();

        // Points from the page's left edge: the margin of 12.7 mm, the grid's pixels at 96 an
        // inch.
        const QSizeF page = pdf.pagePointSize(0);
        const double margin = 12.7 / 25.4 * 72, point = 72.0 / 96;
        int from = 0;
        const QRectF title = TextBounds(pdf, 0, c.title, &from);
        ASSERT_FALSE(title.isEmpty());
        EXPECT_GE(title.left(), margin - 1);
        EXPECT_LE(title.right(), page.width() - margin + 1);
        EXPECT_GE(title.top(), margin - 1);

        // The name keeps within its column, on lines one under the other, above the next row.
        const QRectF printed = TextBounds(pdf, 0, name, &from);
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_GE(printed.left(), margin);
        EXPECT_LE(printed.right(), margin + 120 * point);
        EXPECT_GT(printed.height(), 2 * 12 * point) << "three lines or more";
        int afterName = from;
        const QRectF amount = TextBounds(pdf, 0, QStringLiteral("1,234.50"), &afterName);
        ASSERT_FALSE(amount.isEmpty());
        EXPECT_GT(amount.center().y(), printed.top());
        EXPECT_LT(amount.center().y(), printed.bottom());
        const QRectF next = TextBounds(pdf, 0, QStringLiteral("乙"), &from);
        ASSERT_FALSE(next.isEmpty());
        EXPECT_GE(next.top(), printed.bottom());
    }
}

namespace {

/// Drags the right edge of a column's header by `by` pixels with the mouse.
void DragColumnEdge(DataGrid& grid, int column, int by) {
    QHeaderView* header = grid.view()->horizontalHeader();
    QWidget* area = header->viewport();
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const QPoint from(edge, header->height() / 2), to(edge + by, header->height() / 2);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(area->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

// The columns print as wide as the grid shows them when the print starts: a column the operator
// dragged wider holds on one line on paper the name it holds on one line on screen.
TEST(GridPrinter, AColumnPrintsAsWideAsTheOperatorDraggedIt) {
    const QString name = QStringLiteral("上海华东贸易有限公司第二营业部浦东新区分店");
    MemTable table;
    table.setFields({{"name", MemTable::FieldType::Text}, {"code", MemTable::FieldType::Text}});
    table.appendLoadedRow({name, QStringLiteral("YS001")});
    DataGrid grid;
    grid.setColumns({{.field = "name", .caption = "往来单位", .width = 120},
                     {.field = "code", .caption = "编号", .width = 80}});
    grid.setCellAutoHeight(true);
    grid.setTable(&table);
    grid.resize(700, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    DragColumnEdge(grid, 0, 260);
    grid.view()->viewport()->repaint();
    const int dragged = grid.view()->horizontalHeader()->sectionSize(0);
    ASSERT_GT(dragged, 300) << "the drag widened the column";
    ASSERT_EQ(grid.view()->rowHeight(0), grid.rowHeight()) << "one line on screen";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    GridPrinter printer(grid, QString());
    ASSERT_TRUE(printer.printToPdf(path)) << printer.failure().toStdString();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const double margin = 12.7 / 25.4 * 72, point = 72.0 / 96;
    int from = 0;
    const QRectF printed = TextBounds(pdf, 0, name, &from);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_LT(printed.height(), 2 * 12 * point) << "one line";
    EXPECT_GT(printed.right(), margin + 120 * point);
    const QRectF code = TextBounds(pdf, 0, QStringLiteral("YS001"), &from);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_NEAR(code.left(), margin + (dragged + 4) * point, 2) << "the next column follows";
}

// A figure is never lost on paper, where no column can be widened to read it: every amount of
// 10^9 to 10^13 prints whole on one line within its cell. A grid that shows its rows holds them
// in its columns, and its print follows. An entry grid keeps the widths it opened with while
// figures are entered: its print, at the layouts' default width, shows them in the rows
// (regular), the subtotals and the footer (bold), in a narrower or smaller face where its own
// does not hold it; a column too narrow even for the smallest face a number takes is widened to
// it, and the next column follows. pdftotext, as the users read a PDF, finds each figure.
TEST(GridPrinter, EveryAmountPrintsWholeWithinItsCell) {
    const QList<double> amounts = {1000000000.00,    23456789012.35,   987654321098.76,
                                   1234567890123.45, 9999999999999.99, 10000000000000.00};
    const struct {
        const char* what;
        int width;
        /// Entered into an entry grid after it opened, rather than shown as loaded.
        bool entered;
        bool widened;
    } cases[] = {
        {"the default width", 100, true, false},
        {"narrower", 90, true, false},
        {"too narrow for the smallest face", 60, true, true},
        {"too narrow, shown as loaded", 60, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        table.setFields({{"kind", MemTable::FieldType::Text},
                         {"amount", MemTable::FieldType::Float},
                         {"remark", MemTable::FieldType::Text}});
        for (int i = 0; i < amounts.size(); ++i)
            table.appendLoadedRow({QStringLiteral("类%1").arg(i), c.entered ? 1.0 : amounts[i],
                                   QStringLiteral("月结")});
        GridColumnSpec kind{.field = "kind", .caption = "类别", .width = 80};
        GridColumnSpec money{.field = "amount",
                             .caption = "金额",
                             .width = c.width,
                             .editor = GridEditorKind::Currency,
                             .displayFormat = "#,##0.00"};
        money.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        money.group = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        DataGrid grid;
        grid.setColumns({kind, money, {.field = "remark", .caption = "备注", .width = 80}});
        grid.setEditable(c.entered);
        grid.setTable(&table);
        grid.setGroupFields({"kind"});
        grid.resize(700, 600);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        if (c.entered) {
            for (int i = 0; i < amounts.size(); ++i)
                table.setValue(i, QStringLiteral("amount"), amounts[i]);
            grid.refresh();
        }
        grid.setCurrentRow(0);
        const int shown = grid.view()->columnWidth(1);
        EXPECT_EQ(shown > c.width, !c.entered) << "shown " << shown;
        // What the grid shows: each amount in its row and its group's subtotal, the footer.
        QStringList figures;
        for (int row = 0; row < table.rowCount(); ++row)
            figures << grid.model()->displayText(row, 1);
        const QString total = grid.model()->footerText(1);
        ASSERT_FALSE(total.isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.pdf"));
        GridPrinter printer(grid, QStringLiteral("应收应付汇总账"));
        ASSERT_TRUE(printer.printToPdf(path)) << printer.failure().toStdString();
        QString failure;
        const QString read = test::PdfToText(path, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QStringList lines = read.split('\n');
        const auto count = [&](const QString& figure) {
            static const QRegularExpression digits(QStringLiteral("[0-9.,]+"));
            qsizetype n = 0;
            for (const QString& line : lines)
                for (const QRegularExpressionMatch& m : digits.globalMatch(line))
                    n += m.captured() == figure;
            return n;
        };
        for (const QString& figure : figures)
            EXPECT_EQ(count(figure), 2)
                << "its row and its subtotal: " << figure.toStdString() << "\n"
                << read.toStdString();
        EXPECT_EQ(count(total), 1) << "the footer\n" << read.toStdString();
        EXPECT_FALSE(read.contains('#')) << read.toStdString();

        // Each figure stands within its column, and the next column follows the column as wide
        // as the grid shows it, or as the widest figure needs where none of its faces held it.
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
        const double margin = 12.7 / 25.4 * 72, point = 72.0 / 96;
        const double left = margin + 80 * point;
        double right = 0;
        int from = 0;
        for (const QString& figure : figures) {
            const QRectF bounds = TextBounds(pdf, 0, figure, &from);
            ASSERT_FALSE(bounds.isEmpty()) << figure.toStdString();
            EXPECT_GE(bounds.left(), left) << figure.toStdString();
            right = std::max(right, bounds.right());
        }
        // The captions of the first and the last column, centred over columns of 80, stand
        // as far apart as the amount column is wide and 80.
        int after = 0;
        const QRectF first = TextBounds(pdf, 0, QStringLiteral("类别"), &after);
        const QRectF last = TextBounds(pdf, 0, QStringLiteral("备注"), &after);
        const QRectF remark = TextBounds(pdf, 0, QStringLiteral("月结"), &after);
        ASSERT_FALSE(first.isEmpty() || last.isEmpty() || remark.isEmpty());
        EXPECT_LE(right, remark.left() - 4 * point);
        const double printedWidth = (last.left() - first.left()) / point - 80;
        if (c.widened)
            EXPECT_GT(printedWidth, shown + 10);
        else
            EXPECT_NEAR(printedWidth, shown, 1);
    }
}

namespace {

/// A caption, a width and whether the column holds amounts: the bill list of the receivable
/// query as the factory lays it out, 25 columns 2,510 pixels wide.
struct QueryColumn {
    const char* caption;
    int width;
    bool amount;
};
const QueryColumn kReceivableQueryColumns[] = {
    {"单据编号", 140, false},  {"开单日期", 90, false},  {"记账日期", 90, false},
    {"往来单位", 180, false},  {"应收金额", 100, true},  {"已收金额", 100, true},
    {"未收金额", 100, true},   {"含税", 50, false},      {"已开票金额", 100, true},
    {"未开票金额", 100, true}, {"销账金额", 90, true},   {"收款期限", 90, false},
    {"到期情况", 100, false},  {"单据状态", 80, false},  {"打印状态", 70, false},
    {"业务项目", 100, false},  {"业务部门", 100, false}, {"业务员", 80, false},
    {"主管", 80, false},       {"会计", 80, false},      {"经办人", 80, false},
    {"开单人", 80, false},     {"备注", 180, false},     {"大写金额", 160, false},
    {"单位类别", 90, false}};

/// The text of the cell of `row` in column `c`: an amount ("1,002,004.25") or a code ("R2C7"),
/// each its own.
QVariant QueryCell(int row, int c, bool amount) {
    if (amount)
        return 1000000.25 + 1000 * row + c;
    return QStringLiteral("R%1C%2").arg(row).arg(c);
}

/// Fills `grid` over `table` with the columns `layout`, in its order, and `rows` rows of their
/// cells (QueryCell, or what `cell` gives for a row and a column); `adjust` may change a column's
/// spec before the grid takes it.
void FillGridOf(MemTable& table, DataGrid& grid, const QVector<QueryColumn>& layout, int rows,
                const std::function<void(int, GridColumnSpec&)>& adjust = {},
                const std::function<QVariant(int, int)>& cell = {}) {
    QVector<MemTable::Field> fields;
    QVector<GridColumnSpec> specs;
    for (int i = 0; i < layout.size(); ++i) {
        const QueryColumn& q = layout[i];
        const QString field = QStringLiteral("f%1").arg(i);
        fields.push_back(
            {field, q.amount ? MemTable::FieldType::Float : MemTable::FieldType::Text});
        GridColumnSpec spec{
            .field = field, .caption = QString::fromUtf8(q.caption), .width = q.width};
        if (q.amount) {
            spec.editor = GridEditorKind::Currency;
            spec.displayFormat = QStringLiteral("#,##0.00");
        }
        if (adjust)
            adjust(i, spec);
        specs.push_back(spec);
    }
    table.setFields(fields);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> values;
        for (int i = 0; i < layout.size(); ++i)
            values << (cell ? cell(r, i) : QueryCell(r, i, layout[i].amount));
        table.appendLoadedRow(values);
    }
    grid.setColumns(specs);
    grid.setTable(&table);
}

/// The first `columns` of the receivable query.
QVector<QueryColumn> ReceivableQueryColumns(int columns = 25) {
    return {std::begin(kReceivableQueryColumns), std::begin(kReceivableQueryColumns) + columns};
}

/// Fills `grid` over `table` with the first `columns` of the receivable query and `rows` rows
/// of their cells; `adjust` may change a column's spec before the grid takes it.
void FillQueryGrid(MemTable& table, DataGrid& grid, int columns, int rows,
                   const std::function<void(int, GridColumnSpec&)>& adjust = {}) {
    FillGridOf(table, grid, ReceivableQueryColumns(columns), rows, adjust);
}

/// A bill list the operator laid out with its amounts first: the bill number (hidden by the
/// operator), sixteen amounts, then the partner, the date and the remark.
QVector<QueryColumn> AmountsFirstColumns() {
    static const char* const amounts[] = {"一月金额",   "二月金额",   "三月金额",   "四月金额",
                                          "五月金额",   "六月金额",   "七月金额",   "八月金额",
                                          "九月金额",   "十月金额",   "十一月金额", "十二月金额",
                                          "一季度金额", "二季度金额", "三季度金额", "四季度金额"};
    QVector<QueryColumn> layout{{"单据编号", 140, false}};
    for (const char* caption : amounts)
        layout.push_back({caption, 100, true});
    layout << QueryColumn{"往来单位", 180, false} << QueryColumn{"开单日期", 90, false}
           << QueryColumn{"备注", 180, false};
    return layout;
}

/// Sixteen amounts, then the partner: the operator froze amounts and moved the partner last.
QVector<QueryColumn> FrozenAmountsColumns() {
    QVector<QueryColumn> layout = AmountsFirstColumns().mid(1, 16);
    layout << QueryColumn{"往来单位", 180, false};
    return layout;
}

/// How high pdftotext finds a figure in the print of a grid that fits its page: a figure at the
/// grid's own size.
double FullSizeFigureHeight(QString* failure) {
    const OnePartnerGrid narrow;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("narrow.pdf"));
    GridPrinter printer(narrow.grid, QString());
    if (!printer.printToPdf(path))
        return 0;
    for (const test::PdfWord& w : test::PdfWords(path, failure))
        if (w.text == u"1,234.50")
            return w.box.height();
    return 0;
}

} // namespace

// A grid too wide for its figures to print at a size that reads (the smallest face a printed
// figure takes, 10 pixels) prints at its own size, its columns across pages in order, each page
// with the captions of its columns, rather than shrunk to fit one page: the receivable query's
// 25 columns. A grid a little wider than the page still prints on one page, smaller, as long as
// its figures stay at that size. Every page after the first of a run of rows begins with the
// bill numbers, its first text column.
TEST(GridPrinter, AGridTooWideToReadPrintsItsColumnsAcrossPages) {
    QString failure;
    const double fullSize = FullSizeFigureHeight(&failure);
    ASSERT_GT(fullSize, 0) << failure.toStdString();
    const struct {
        const char* what;
        int columns;
        int rows;
        int pages;
    } cases[] = {
        {"the receivable query's 25 columns", 25, 3, 3},
        {"25 columns of rows that fill two pages", 25, 40, 6},
        {"its first 11 columns, a little wider than the page", 11, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        DataGrid grid;
        FillQueryGrid(table, grid, c.columns, c.rows);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wide.pdf"));
        GridPrinter printer(grid, QStringLiteral("应收查询"));
        ASSERT_TRUE(printer.printToPdf(path)) << printer.failure().toStdString();
        const QVector<test::PdfWord> words = test::PdfWords(path, &failure);
        ASSERT_FALSE(words.isEmpty()) << failure.toStdString();
        EXPECT_EQ(printer.pageCount(), c.pages);

        // Each page holds the captions of a run of columns, from left to right; the pages go
        // through the columns in order, again for each run of rows that fills a page.
        QMap<int, QVector<const test::PdfWord*>> captionsOn; // page: the captions, left to right
        for (const test::PdfWord& w : words)
            for (int i = 0; i < c.columns; ++i)
                if (w.text == QString::fromUtf8(kReceivableQueryColumns[i].caption))
                    captionsOn[w.page] << &w;
        const auto columnOf = [&](const test::PdfWord* w) {
            for (int i = 0; i < c.columns; ++i)
                if (w->text == QString::fromUtf8(kReceivableQueryColumns[i].caption))
                    return i;
            return -1;
        };
        int expected = 0;
        for (int page = 1; page <= printer.pageCount(); ++page) {
            QVector<const test::PdfWord*>& on = captionsOn[page];
            EXPECT_FALSE(on.isEmpty()) << "the headers on page " << page;
            std::sort(on.begin(), on.end(),
                      [](const auto* a, const auto* b) { return a->box.left() < b->box.left(); });
            for (const test::PdfWord* w : on) {
                // A page after the first of a run of rows begins with the bill numbers again.
                if (w == on.first() && columnOf(w) == 0 && expected != 0)
                    continue;
                EXPECT_EQ(columnOf(w), expected) << "on page " << page;
                expected = (columnOf(w) + 1) % c.columns;
            }
        }
        EXPECT_EQ(expected, 0) << "the last page ends with the last column";
        // Every cell on a page with its column's caption, under it: past the caption before it
        // and short of the caption after it; every figure as tall as a figure the grid prints at
        // its own size, or at least as tall as the smallest face a figure takes there.
        for (int r = 0; r < c.rows; ++r)
            for (int i = 0; i < c.columns; ++i) {
                const QString text = grid.model()->displayText(r, i);
                SCOPED_TRACE(text.toStdString());
                const auto cell = std::find_if(words.begin(), words.end(),
                                               [&](const auto& w) { return w.text == text; });
                ASSERT_NE(cell, words.end());
                const QVector<const test::PdfWord*>& on = captionsOn[cell->page];
                const auto caption = std::find_if(on.begin(), on.end(),
                                                  [&](const auto* w) { return columnOf(w) == i; });
                ASSERT_NE(caption, on.end()) << "its caption on its page";
                if (caption != on.begin()) {
                    EXPECT_GE(cell->box.left(), (*(caption - 1))->box.right());
                }
                if (caption + 1 != on.end()) {
                    EXPECT_LE(cell->box.right(), (*(caption + 1))->box.left());
                }
                if (kReceivableQueryColumns[i].amount) {
                    EXPECT_GE(cell->box.height(),
                              fullSize * kSmallestPrintedNumberPixels / 12 - 0.05);
                }
            }
    }
}

namespace {

/// A grid's print, titled 应收查询, as pdftotext reads it back.
struct ReadPrint {
    QString path;
    int pages = 0;
    QVector<test::PdfWord> words;
    QMap<int, QSet<QString>> on; // page: its words
    QString failure;             // why it did not print or read back
};

/// Prints `grid` into a PDF in `dir` and reads it back.
ReadPrint PrintAndRead(const DataGrid& grid, const QTemporaryDir& dir) {
    ReadPrint read{dir.filePath(QStringLiteral("named.pdf"))};
    GridPrinter printer(grid, QStringLiteral("应收查询"));
    if (!printer.printToPdf(read.path)) {
        read.failure = printer.failure();
        return read;
    }
    read.pages = printer.pageCount();
    read.words = test::PdfWords(read.path, &read.failure);
    for (const test::PdfWord& w : read.words)
        read.on[w.page] << w.text;
    return read;
}

/// The captions of `layout` among `words` on page `page`, left to right.
QVector<const test::PdfWord*> CaptionsOn(const QVector<test::PdfWord>& words, int page,
                                         const QVector<QueryColumn>& layout) {
    QVector<const test::PdfWord*> captions;
    for (const test::PdfWord& w : words)
        if (w.page == page)
            for (const QueryColumn& q : layout)
                if (w.text == QString::fromUtf8(q.caption))
                    captions << &w;
    std::sort(captions.begin(), captions.end(),
              [](const auto* a, const auto* b) { return a->box.left() < b->box.left(); });
    return captions;
}

} // namespace

// A grid printed across pages names its rows on every page: each page begins with the grid's
// frozen columns, else with its first text column (dates are none), wherever the operator put
// them, so that every figure on a page stands beside its row's name: the receivable query's
// partner column among them, and a partner column after sixteen amounts, the bill number
// hidden, which the pages of those amounts begin with too. Frozen columns of figures alone
// name no row: the first text column follows them on every page, the partner after them.
TEST(GridPrinter, EveryPageOfColumnsNamesItsRows) {
    const auto frozen = [](int i, GridColumnSpec& spec) {
        if (i < 4)
            spec.band = QStringLiteral("单据");
    };
    const auto datesAndNoNumbers = [](int i, GridColumnSpec& spec) {
        if (i == 1 || i == 2)
            spec.editor = GridEditorKind::Date;
        spec.visible = i != 0;
    };
    const auto billNumberHidden = [](int i, GridColumnSpec& spec) {
        if (i == 18)
            spec.editor = GridEditorKind::Date;
        spec.visible = i != 0;
    };
    const auto twoAmountsFrozen = [](int i, GridColumnSpec& spec) {
        if (i < 2)
            spec.band = QStringLiteral("金额");
    };
    const struct {
        const char* what;
        QVector<QueryColumn> layout;
        std::function<void(int, GridColumnSpec&)> adjust;
        QString fixedBand;
        QVector<int> naming; // the columns every page begins with
    } cases[] = {
        {"the frozen columns, the partner's among them",
         ReceivableQueryColumns(),
         frozen,
         QStringLiteral("单据"),
         {0, 1, 2, 3}},
        {"the first text column, the bill number", ReceivableQueryColumns(), {}, QString(), {0}},
        {"the first text column after the dates, the partner",
         ReceivableQueryColumns(),
         datesAndNoNumbers,
         QString(),
         {3}},
        {"the partner after sixteen amounts",
         AmountsFirstColumns(),
         billNumberHidden,
         QString(),
         {17}},
        {"two frozen amounts and the partner last",
         FrozenAmountsColumns(),
         twoAmountsFrozen,
         QStringLiteral("金额"),
         {0, 1, 16}},
    };
    const int rows = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        DataGrid grid;
        FillGridOf(table, grid, c.layout, rows, c.adjust);
        if (!c.fixedBand.isEmpty())
            grid.setFixedBand(c.fixedBand);
        QTemporaryDir dir;
        const ReadPrint read = PrintAndRead(grid, dir);
        ASSERT_FALSE(read.words.isEmpty()) << read.failure.toStdString();
        ASSERT_GT(read.pages, 2);
        const QMap<int, QSet<QString>>& on = read.on;
        for (int page = 1; page <= read.pages; ++page) {
            SCOPED_TRACE(page);
            // The naming captions lead the page, left to right.
            const QVector<const test::PdfWord*> captions = CaptionsOn(read.words, page, c.layout);
            ASSERT_GT(captions.size(), c.naming.size());
            for (int n = 0; n < c.naming.size(); ++n)
                EXPECT_EQ(captions[n]->text, QString::fromUtf8(c.layout[c.naming[n]].caption));
            // No figure or text of a row on the page without the row's name beside it.
            int named = 0;
            for (int r = 0; r < rows; ++r)
                for (int i = 0; i < c.layout.size(); ++i) {
                    if (c.naming.contains(i) || grid.view()->isColumnHidden(i))
                        continue;
                    if (!on[page].contains(grid.model()->displayText(r, i)))
                        continue;
                    ++named;
                    for (const int n : c.naming)
                        EXPECT_TRUE(on[page].contains(grid.model()->displayText(r, n)))
                            << "row " << r << " column " << i;
                }
            EXPECT_GT(named, 0);
        }
    }
}

namespace {

/// The sixteen amounts of a bill list, the first `frozen` of them under the band "金额", with the
/// partner 300 pixels wide beside them.
QVector<QueryColumn> PartnerBesideFrozenAmounts(int frozen) {
    QVector<QueryColumn> layout = AmountsFirstColumns().mid(1, 16);
    layout.insert(frozen, QueryColumn{"往来单位", 300, false});
    return layout;
}

/// A partner's name too long for a line of 300 pixels, told apart by its row's number.
QString LongPartnerName(int row) {
    return QStringLiteral("第%1号华东区第一批发市场五金建材日用百货综合经营部").arg(row);
}

/// Fills `grid` over `table` with PartnerBesideFrozenAmounts(`frozen`) and `rows` rows, the
/// partners' names long (LongPartnerName), the amounts frozen.
void FillPartnerBesideFrozenAmounts(MemTable& table, DataGrid& grid, int frozen, int rows) {
    const QVector<QueryColumn> layout = PartnerBesideFrozenAmounts(frozen);
    FillGridOf(
        table, grid, layout, rows,
        [&](int i, GridColumnSpec& spec) {
            if (i < frozen)
                spec.band = QStringLiteral("金额");
        },
        [&](int r, int i) {
            return i == frozen ? QVariant(LongPartnerName(r)) : QueryCell(r, i, layout[i].amount);
        });
    grid.setFixedBand(QStringLiteral("金额"));
}

} // namespace

// Frozen amounts and a wide partner beside them would take more than half of the page (at the
// default grid font; at 16, where the amounts alone do): every page still begins with them, the
// partner's column narrowed on paper and each name wrapped whole in its cell, so that each page
// gives the whole name of every row whose figures it shows, and the frozen figures whole. Where
// the frozen amounts leave no room beside them for another column, the partner alone begins
// every page and the amounts print among the others. Every figure prints whole, within the
// paper's margins.
TEST(GridPrinter, NamingColumnsWiderThanHalfAPageAreNarrowedNotLeftOut) {
    const QStringList amountsAndPartner = {QStringLiteral("一月金额"), QStringLiteral("二月金额"),
                                           QStringLiteral("三月金额"), QStringLiteral("往来单位")};
    const struct {
        const char* what;
        int frozen;
        int font;
        QStringList naming; // the captions every page begins with
    } cases[] = {
        {"three frozen amounts beside a 300-pixel partner", 3, 9, amountsAndPartner},
        {"the same at grid font 16, the amounts alone more than half", 3, 16, amountsAndPartner},
        {"six frozen amounts at grid font 16, too wide to lead beside the partner",
         6,
         16,
         {QStringLiteral("往来单位")}},
    };
    const int rows = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QVector<QueryColumn> layout = PartnerBesideFrozenAmounts(c.frozen);
        const GridStyleSet styles = GridStyleSet::defaults(c.font, c.font);
        MemTable table;
        DataGrid grid;
        grid.setStyleSet(&styles);
        FillPartnerBesideFrozenAmounts(table, grid, c.frozen, rows);
        QTemporaryDir dir;
        ReadPrint read = PrintAndRead(grid, dir);
        const QStringList drawn = test::PdfPagesInDrawingOrder(read.path, &read.failure);
        ASSERT_TRUE(read.failure.isEmpty()) << read.failure.toStdString();
        ASSERT_GT(read.pages, 2);
        ASSERT_EQ(drawn.size(), read.pages);
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(read.path), QPdfDocument::Error::None);
        const double margin = 12.7 / 25.4 * 72;
        const double printable = pdf.pagePointSize(0).width() - margin;
        const QMap<int, QSet<QString>>& on = read.on;
        QSet<QString> printed;
        for (const test::PdfWord& w : read.words) {
            printed << w.text;
            EXPECT_LE(w.box.right(), printable + 0.5)
                << w.text.toStdString() << " on page " << w.page;
        }
        for (int page = 1; page <= read.pages; ++page) {
            SCOPED_TRACE(page);
            const QVector<const test::PdfWord*> captions = CaptionsOn(read.words, page, layout);
            for (int n = 0; n < c.naming.size(); ++n)
                EXPECT_EQ(n < captions.size() ? captions[n]->text : QString(), c.naming[n]);
            // Every row whose figures the page shows has its whole name there, and its frozen
            // figures when they lead.
            const QString text = WithoutSpaces(drawn[page - 1]);
            int named = 0;
            for (int r = 0; r < rows; ++r) {
                bool shown = false;
                for (int i = 0; i < layout.size(); ++i)
                    shown = shown || (layout[i].amount &&
                                      on[page].contains(grid.model()->displayText(r, i)));
                if (!shown)
                    continue;
                ++named;
                EXPECT_TRUE(text.contains(LongPartnerName(r))) << "row " << r;
                for (int i = 0; c.naming.size() > 1 && i < c.frozen; ++i) {
                    EXPECT_TRUE(on[page].contains(grid.model()->displayText(r, i)))
                        << "row " << r << " column " << i;
                }
            }
            EXPECT_GT(named, 0);
        }
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < layout.size(); ++i)
                if (layout[i].amount) {
                    EXPECT_TRUE(printed.contains(grid.model()->displayText(r, i)))
                        << "row " << r << " column " << i;
                }
    }
}

/// Prints the receivable query's 25 columns over 40 rows, the bill's number, dates and partner
/// frozen under one band, a bill list of sixteen amounts before its partner, the bill number
/// hidden, the same amounts, two of them frozen, with the partner last, and three of them frozen
/// beside a wide partner of long names at grid font 16, for looking at them: run with
/// --gtest_also_run_disabled_tests; the PDFs are written to the shot folder "grid_print"
/// (across-pages.pdf, amounts-first.pdf, frozen-amounts.pdf, narrowed-partner.pdf).
TEST(GridPrinter, DISABLED_AcrossPagesDemo) {
    MemTable table;
    DataGrid grid;
    FillQueryGrid(table, grid, 25, 40, [](int i, GridColumnSpec& spec) {
        if (i < 4)
            spec.band = QStringLiteral("单据");
    });
    grid.setFixedBand(QStringLiteral("单据"));
    GridPrinter printer(grid, QStringLiteral("应收查询"));
    const QString folder = test::ShotFolder(QStringLiteral("grid_print"));
    EXPECT_TRUE(printer.printToPdf(folder + "/across-pages.pdf"));

    MemTable amountsTable;
    DataGrid amountsFirst;
    FillGridOf(amountsTable, amountsFirst, AmountsFirstColumns(), 40,
               [](int i, GridColumnSpec& spec) { spec.visible = i != 0; });
    GridPrinter amountsPrinter(amountsFirst, QStringLiteral("应收查询"));
    EXPECT_TRUE(amountsPrinter.printToPdf(folder + "/amounts-first.pdf"));

    MemTable frozenTable;
    DataGrid frozenAmounts;
    FillGridOf(frozenTable, frozenAmounts, FrozenAmountsColumns(), 40,
               [](int i, GridColumnSpec& spec) {
                   if (i < 2)
                       spec.band = QStringLiteral("金额");
               });
    frozenAmounts.setFixedBand(QStringLiteral("金额"));
    GridPrinter frozenPrinter(frozenAmounts, QStringLiteral("应收查询"));
    EXPECT_TRUE(frozenPrinter.printToPdf(folder + "/frozen-amounts.pdf"));

    const GridStyleSet large = GridStyleSet::defaults(16, 16);
    MemTable partnerTable;
    DataGrid partnerBeside;
    partnerBeside.setStyleSet(&large);
    FillPartnerBesideFrozenAmounts(partnerTable, partnerBeside, 3, 40);
    GridPrinter partnerPrinter(partnerBeside, QStringLiteral("应收查询"));
    EXPECT_TRUE(partnerPrinter.printToPdf(folder + "/narrowed-partner.pdf"));
}

namespace {

/// Set in the run of GridPrinter.TheTitle… that the test starts under the other locale: where
/// that run writes its print.
const char kOtherLocalePrint[] = "ARAP_GRID_TITLE_PRINT";

/// The locale this run's printing takes the desktop's language from, and the other of the two
/// the users have.
QString OtherLocale() {
    const QByteArray own = std::setlocale(LC_CTYPE, nullptr);
    return own.startsWith("zh_CN") ? QStringLiteral("C.UTF-8") : QStringLiteral("zh_CN.UTF-8");
}

} // namespace

// The title prints from its face's print copies and takes what its Kai face lacks from the
// program's face's copies under every locale (this test runs under zh_CN.UTF-8 and C.UTF-8):
// characters that look like others (™ ⋯ ‑ ‒ ❶ beside … - –) read back as themselves with
// pdftotext, and the page is the same, pixel for pixel, as the one a run under the other locale
// prints.
TEST(GridPrinter, TheTitlesLookAlikeCharactersReadBackAndPrintAlikeInEveryLocale) {
    const QString title = QStringLiteral("禾朗™贸易⋯有限公司…‑-‒–❶ 应收应付汇总账");
    const OnePartnerGrid one;
    GridPrinter printer(one.grid, title);
    if (const QString out = qEnvironmentVariable(kOtherLocalePrint); !out.isEmpty()) {
        ASSERT_TRUE(printer.printToPdf(out)) << printer.failure().toStdString();
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("title.pdf"));
    ASSERT_TRUE(printer.printToPdf(path)) << printer.failure().toStdString();
    QString failure;
    const QString read = test::PdfToText(path, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(read.split('\n').value(0).trimmed(), title) << read.toStdString();
    for (const QString& face : test::PdfFontNames(path))
        EXPECT_TRUE(face.contains(QStringLiteral("PDF"))) << face.toStdString();

    // The same print made by this test program under the other locale.
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOtherLocalePrint), other);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(self->test_suite_name(), self->name()),
               QStringLiteral("--locale=") + OtherLocale()});
    ASSERT_TRUE(run.waitForFinished(240000));
    ASSERT_EQ(run.exitCode(), 0) << "the run under " << OtherLocale().toStdString();
    const QImage page = test::PdfPageImage(path, 1, 150, &failure);
    const QImage otherPage = test::PdfPageImage(other, 1, 150, &failure);
    ASSERT_FALSE(page.isNull() || otherPage.isNull()) << failure.toStdString();
    ASSERT_EQ(page.size(), otherPage.size());
    qsizetype differing = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            differing += page.pixel(x, y) != otherPage.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels apart from the page under " << OtherLocale().toStdString();
    EXPECT_EQ(test::PdfFontNames(other), test::PdfFontNames(path));
}

// A code column prints every code whole on one line, also the long code of a middle row the grid
// never showed and so never measured, a bill code beside it, a path after it: the print
// measures the rows it prints.
TEST(GridPrinter, EveryCodePrintsWholeOnOneLine) {
    const QString longCode = QStringLiteral("YS-20260101-000123-M1x10-GB/T5783-2016");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receivables-december.xlsx"));
    const int middle = 150;
    MemTable table;
    table.setFields({{"code", MemTable::FieldType::Text},
                     {"name", MemTable::FieldType::Text},
                     {"file", MemTable::FieldType::Text}});
    for (int r = 0; r < 200; ++r)
        table.appendLoadedRow(
            {r == middle ? longCode : QStringLiteral("CP%1").arg(r, 4, 10, QChar('0')),
             QStringLiteral("禾朗贸易"), r == middle ? path : QString()});
    DataGrid grid;
    grid.setColumns({{.field = "code", .caption = "编号", .width = 60, .noBreak = true},
                     {.field = "name", .caption = "往来单位", .width = 100},
                     {.field = "file", .caption = "文件", .width = 80, .noBreak = true}});
    grid.setTable(&table);
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QFontMetrics metrics(grid.styles().content.font);
    ASSERT_LT(grid.view()->columnWidth(0), metrics.horizontalAdvance(longCode))
        << "the grid has not shown the middle row";

    const ReadPrint read = PrintAndRead(grid, dir);
    ASSERT_TRUE(read.failure.isEmpty()) << read.failure.toStdString();
    for (const QString& code : {longCode, path, QStringLiteral("CP0149"), QStringLiteral("CP0151")})
        EXPECT_TRUE(std::any_of(read.words.begin(), read.words.end(), [&](const test::PdfWord& w) {
            return w.text == code;
        })) << code.toStdString();
}
