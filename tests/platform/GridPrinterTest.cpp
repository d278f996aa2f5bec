// A printed grid shows on paper what the grid shows on screen: a name that wraps in its column
// prints whole in a row grown to its lines, and the title stays within the page.
#include "platform/grid/GridPrinter.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"

#include <QPdfDocument>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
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
    grid.setColumns({{.field = "name", .caption = "往来单位", .width = 120},
                     {.field = "amount",
                      .caption = "金额",
                      .width = 100,
                      .editor = GridEditorKind::Currency,
                      .displayFormat = "#,##0.00"}});
    grid.setCellAutoHeight(true);
    grid.setTable(&table);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->viewport()->repaint();
    ASSERT_GT(grid.view()->rowHeight(0), grid.rowHeight()) << "the name wraps on screen";

    const struct {
        const char* what;
        QString title;
    } cases[] = {
        {"a title a little wider than the page",
         QStringLiteral("华东“测试”贸易有限公司上海分公司应收应付汇总账(2026-12-01至2026-12-18)")},
        {"a title far wider than the page",
         QStringLiteral("华东“测试”贸易有限公司上海分公司第二营业部浦东新区分店及其下属各门市部"
                        "和仓库应收应付汇总账(2026-12-01至2026-12-18)")},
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
