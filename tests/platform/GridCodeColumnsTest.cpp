// A code column (GridColumnSpec::noBreak) shows each code whole on one line, whatever the font,
// the grid's width and the way its columns share that width: a code broken over two lines or cut
// reads as another code. The texts beside it give up the room, and where the codes alone pass the
// grid's width it scrolls across.
#include "platform/grid/CellText.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridStyleSet.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/CodeCells.h"
#include "tests/support/UiDriver.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A shown grid of numbering rules whose rows grow to their text: a kind and an example code
/// (code columns, the example given far less width than its codes need) and a remark.
class GridCodeColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        empty();
        table.appendLoadedRow({QStringLiteral("应收单"), QStringLiteral("YS-20260101-0001"),
                               QStringLiteral("按年月日连续编号，每日从一开始")});
        table.appendLoadedRow({QStringLiteral("产品资料"), QStringLiteral("CP0001"), QString()});
        grid.setStyleSet(&styles);
        grid.setTable(&table);
        grid.setCellAutoHeight(true);
        grid.setColumns(
            {{.field = "billtype", .caption = "单据类型", .width = 100, .noBreak = true},
             {.field = "example", .caption = "示例", .width = 60, .noBreak = true},
             {.field = "remark", .caption = "说明", .width = 300}});
        grid.resize(500, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    int width(int column) const { return grid.view()->horizontalHeader()->sectionSize(column); }
    QString cut() { return test::CodesCutIn(grid).join(", "); }
    /// The codes not shown whole, on one line or wrapped in their cells.
    QString notWhole() {
        return (test::TextsCutIn(grid, 0, test::TextLines::Wrapped) +
                test::TextsCutIn(grid, 1, test::TextLines::Wrapped))
            .join(", ");
    }
    /// The table without rows.
    void empty() {
        table.setFields({{"billtype", MemTable::FieldType::Text},
                         {"example", MemTable::FieldType::Text},
                         {"remark", MemTable::FieldType::Text}});
    }
    /// Loads `count` rows in place of the table's, each as `rowOf` gives it, and shows them.
    void load(int count, const std::function<QVector<QVariant>(int)>& rowOf) {
        empty();
        for (int r = 0; r < count; ++r)
            table.appendLoadedRow(rowOf(r));
        grid.refresh();
    }
    /// Row `r` of products: the short code `CP` and the row's number, no remark.
    static QVector<QVariant> product(int r) {
        return {QStringLiteral("产品资料"), QStringLiteral("CP%1").arg(r, 6, 10, QLatin1Char('0')),
                QString()};
    }
    /// What a column needs to show `code` on one line in the regular face.
    int need(const QString& code) const {
        return QFontMetrics(styles.content.font).horizontalAdvance(code) + 2 * kGridCellPadding;
    }

    GridStyleSet styles = GridStyleSet::defaults();
    MemTable table;
    DataGrid grid;
};

// Whichever way the columns take their widths, at the default font and at 16, every code shows
// whole on one line and its row keeps one line for it; where the columns share the grid, the
// others still fill it.
TEST_F(GridCodeColumnsTest, EveryCodeShowsWholeOnOneLineHoweverTheColumnsAreSized) {
    const struct {
        const char* name;
        bool shared;
        DataGrid::WidthShare share;
    } sizings[] = {
        {"their own widths", false, DataGrid::WidthShare::Given},
        {"sharing in proportion to their widths", true, DataGrid::WidthShare::Given},
        {"sharing by their texts", true, DataGrid::WidthShare::Contents},
    };
    for (const auto& sizing : sizings) {
        for (const int font : {9, 16}) {
            SCOPED_TRACE(::testing::Message() << sizing.name << " at font " << font);
            styles.setFontSizes(9, font);
            grid.applyStyles();
            grid.setColumnAutoWidth(sizing.shared, sizing.share);
            ASSERT_TRUE(test::ProcessUntil([&] { return cut().isEmpty(); })) << cut().toStdString();
            EXPECT_EQ(grid.view()->rowHeight(1), grid.rowHeight());
            if (sizing.shared) {
                EXPECT_EQ(width(0) + width(1) + width(2), grid.view()->viewport()->width());
            }
        }
    }
}

// A longer code typed or loaded widens its column at once, taking the room from the remark.
TEST_F(GridCodeColumnsTest, ALongerCodeWidensItsColumn) {
    grid.setColumnAutoWidth(true);
    ASSERT_EQ(cut(), QString());
    const int before = width(1);
    table.setValue(1, "example", QStringLiteral("CP-2026-01-01-000001"));
    grid.refreshRow(1);
    EXPECT_GT(width(1), before);
    EXPECT_EQ(cut(), QString());
}

// A code column is never wider than the view leaves beside the row's name and the widest figure,
// so one screen shows a row's name, its code and its amount together: a longer code wraps whole
// in its cell, its row growing, whether the grid's rows grow to their texts or keep one line and
// whether its columns share its width; the other rows keep one line. A stored 10,000-character
// 规格型号 takes no more room than that either.
TEST_F(GridCodeColumnsTest, ACodeLongerThanTheViewLeavesWrapsWholeInItsCell) {
    const QString longCode = QStringLiteral("M8x40-GB/T5783-2016-").repeated(3);
    const QString hugeCode = QStringLiteral("M8x40-GB/T5783-2016-").repeated(500);
    MemTable rows;
    rows.setFields({{"name", MemTable::FieldType::Text},
                    {"spec", MemTable::FieldType::Text},
                    {"amount", MemTable::FieldType::Float},
                    {"remark", MemTable::FieldType::Text}});
    for (int r = 0; r < 5; ++r)
        rows.appendLoadedRow({QStringLiteral("禾朗贸易"), r == 2 ? longCode : QStringLiteral("M6"),
                              12.5 * r, QString()});
    DataGrid products;
    products.setStyleSet(&styles);
    products.setTable(&rows);
    products.setColumns({{.field = "name", .caption = "往来单位", .width = 120},
                         {.field = "spec", .caption = "规格型号", .width = 100, .noBreak = true},
                         {.field = "amount",
                          .caption = "金额",
                          .width = 90,
                          .editor = GridEditorKind::Currency,
                          .displayFormat = "#,##0.00"},
                         {.field = "remark", .caption = "备注", .width = 100}});
    products.resize(600, 400);
    products.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&products));
    const auto shown = [&](int c) { return products.view()->horizontalHeader()->sectionSize(c); };
    const struct {
        bool autoHeight, shared;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const int font : {9, 16}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "font " << font << ", rows "
                                              << (c.autoHeight ? "growing" : "of one line")
                                              << (c.shared ? ", sharing the width" : ""));
            styles.setFontSizes(9, font);
            products.applyStyles();
            products.setCellAutoHeight(c.autoHeight);
            products.setColumnAutoWidth(c.shared);
            QTableView* view = products.view();
            ASSERT_TRUE(test::ProcessUntil([&] {
                view->viewport()->repaint();
                return view->rowHeight(2) > products.rowHeight();
            })) << "the long code's row grows";
            EXPECT_LE(shown(1), view->viewport()->width() - shown(0) - shown(2));
            EXPECT_GE(shown(1), IdeographsWide(styles.content.font, 6));
            EXPECT_EQ(test::TextsCutIn(products, 1, test::TextLines::Wrapped).join(", "),
                      QString());
            EXPECT_NE(test::TextsCutIn(products, 1).join(", "), QString()) << "on one line";
            EXPECT_EQ(view->rowHeight(1), products.rowHeight());
            EXPECT_EQ(view->rowHeight(3), products.rowHeight());
        }
    }
    rows.setValue(2, "spec", hugeCode);
    products.refreshRow(2);
    products.view()->viewport()->repaint();
    EXPECT_LE(shown(1), products.view()->viewport()->width() - shown(0) - shown(2));
}

// A code that wraps grows its row, and the taller rows bring the vertical scroll bar: the code's
// column, the last, leaves room for the bar, so its text never runs under it, whether the columns
// share the grid's width or take their own, at the default font and at 16.
TEST_F(GridCodeColumnsTest, ACodeColumnLeavesRoomForTheScrollBarItsTallRowsBring) {
    const QString longCode = QStringLiteral("M8x40-GB/T5783-2016-").repeated(4);
    MemTable rows;
    rows.setFields({{"name", MemTable::FieldType::Text},
                    {"amount", MemTable::FieldType::Float},
                    {"spec", MemTable::FieldType::Text}});
    DataGrid products;
    products.setStyleSet(&styles);
    products.setTable(&rows);
    products.setColumns({{.field = "name", .caption = "往来单位", .width = 120},
                         {.field = "amount",
                          .caption = "金额",
                          .width = 90,
                          .editor = GridEditorKind::Currency,
                          .displayFormat = "#,##0.00"},
                         {.field = "spec", .caption = "规格型号", .width = 100, .noBreak = true}});
    QTableView* view = products.view();
    const QHeaderView* header = view->horizontalHeader();
    for (const int font : {9, 16})
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "font " << font << (shared ? ", sharing the width" : ""));
            styles.setFontSizes(9, font);
            products.applyStyles();
            products.setColumnAutoWidth(shared);
            // As many rows as the view holds on one line each, then the long code among them.
            const QVector<MemTable::Field> fields = rows.fields();
            rows.setFields(fields);
            for (int r = 0; r < 4; ++r)
                rows.appendLoadedRow({QStringLiteral("禾朗贸易"), 12.5 * r, QStringLiteral("M6")});
            products.refresh();
            products.resize(int(460 * styles.widthScale()),
                            products.rowHeight() * 9 / 2 + header->height() + 4);
            products.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&products));
            view->viewport()->repaint();
            ASSERT_FALSE(view->verticalScrollBar()->isVisible());
            rows.setValue(1, "spec", longCode);
            products.refreshRow(1);
            ASSERT_TRUE(test::ProcessUntil([&] {
                view->viewport()->repaint();
                return view->verticalScrollBar()->isVisible();
            })) << "the long code's row brings the bar";
            EXPECT_LE(header->sectionViewportPosition(2) + header->sectionSize(2),
                      view->viewport()->width());
            EXPECT_EQ(test::TextsCutIn(products, 2, test::TextLines::Wrapped).join(", "),
                      QString());
            products.hide();
        }
}

// Only the operator's drag of a column's edge sets its width: a click on a code column's caption
// that sorts a long code to the top widens the column for the rows it shows but gives it no width
// of its own, so a reload that brings other rows narrows it again; a drag of the edge is taken at
// the width it was dragged to.
TEST_F(GridCodeColumnsTest, OnlyADragOfAColumnsEdgeSetsItsWidth) {
    const QString longCode = QStringLiteral("CP-2026-01-01-000000000001-M1x10-GB/T5783-2016");
    const auto withLongCodeLast = [&](int r) {
        QVector<QVariant> row = product(r);
        if (r == 49)
            row[1] = longCode;
        return row;
    };
    load(50, withLongCodeLast);
    QSignalSpy dragged(&grid, &DataGrid::columnWidthDragged);
    const int given = grid.columns()[1].width;
    const int before = width(1);
    ASSERT_LT(before, need(longCode));
    QHeaderView* header = grid.view()->horizontalHeader();
    const QPoint caption(header->sectionViewportPosition(1) + before / 2, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, caption);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, caption);
    ASSERT_EQ(grid.model()->tableRow(0), 49) << "the sort brought the long code to the top";
    EXPECT_GE(width(1), need(longCode));
    EXPECT_EQ(dragged.count(), 0);
    EXPECT_EQ(grid.columns()[1].width, given);

    load(50, &product);
    EXPECT_EQ(width(1), before) << "reloaded with short codes";

    const QPoint edge(header->sectionViewportPosition(1) + before - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(header->viewport(), edge + QPoint(20, 0));
    QTest::mouseMove(header->viewport(), edge + QPoint(40, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    ASSERT_EQ(dragged.count(), 1);
    EXPECT_EQ(dragged[0][0].toString(), QStringLiteral("example"));
    EXPECT_EQ(dragged[0][1].toInt(), width(1));
    EXPECT_GE(width(1), before + 35);
}

// A path that takes most of the grid leaves the remark beside it room for six ideographs a line,
// whatever the font and the grid's width: where the grid cannot give it that beside the codes, it
// scrolls across rather than squeeze the remark to a character a line, and the path shows whole,
// wrapped in its cell where the view leaves it less beside the kind as that shows.
TEST_F(GridCodeColumnsTest, TheColumnsBesideALongCodeKeepAWordALine) {
    QTemporaryDir backups;
    table.setValue(1, "example", backups.filePath(QStringLiteral("V27.1_20260101120000.zip")));
    grid.refreshRow(1);
    grid.setColumnAutoWidth(true);
    QScrollBar* across = grid.view()->horizontalScrollBar();
    // The room the grid leaves beside the codes: less than a word, or ample.
    const struct { int font, room; } cases[] = {{9, 40}, {9, 400}, {16, 40}, {16, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "font " << c.font << ", room " << c.room);
        styles.setFontSizes(9, c.font);
        grid.applyStyles();
        // Room for the codes in the widest face a row is painted in, and `room` beside them.
        QFont bold = styles.content.font;
        bold.setBold(true);
        const QFontMetrics heavy(bold);
        int codes = 0;
        for (const char* field : {"billtype", "example"}) {
            int widest = 0;
            for (int r = 0; r < table.rowCount(); ++r)
                widest = std::max(widest, heavy.horizontalAdvance(table.text(r, field)));
            codes += widest + 2 * kGridCellPadding + 1;
        }
        const int frame = grid.width() - grid.view()->viewport()->width();
        const QSize size(frame + codes + c.room, 300);
        grid.resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return grid.size() == size && notWhole().isEmpty(); }))
            << notWhole().toStdString();
        const int word = std::min(IdeographsWide(styles.content.font, 6),
                                  int(std::lround(300 * styles.widthScale())));
        EXPECT_GE(width(2), word);
        const int sum = width(0) + width(1) + width(2);
        if (across->isVisible())
            EXPECT_GT(sum, grid.view()->viewport()->width());
        else
            EXPECT_EQ(sum, grid.view()->viewport()->width());
    }
}

// The grid measures the codes of the rows it shows, not of every row it holds: a long code far
// down the rows, loaded there, changed there while the view is elsewhere or brought to the top by a
// sort, shows whole once it is in view, whichever way the columns take their widths.
TEST_F(GridCodeColumnsTest, ALongCodeFarDownShowsWholeWhenItComesIntoView) {
    const QString longCode = QStringLiteral("AA-20260101-000123-M1x10-GB/T5783-2016");
    const int count = 2000, middle = 1234;
    const auto withLongCode = [&](int r) {
        QVector<QVariant> row = product(r);
        if (r == middle)
            row[1] = longCode;
        return row;
    };
    const struct {
        const char* name;
        std::function<void()> bring;
    } ways[] = {
        {"loaded far down", [&] { load(count, withLongCode); }},
        {"changed far down while the view is at the top",
         [&] {
             load(count, &product);
             table.setValue(middle, "example", longCode);
             grid.refreshRow(middle);
         }},
        {"brought to the top by a sort",
         [&] {
             load(count, withLongCode);
             grid.sortByColumn(1);
             ASSERT_EQ(grid.model()->tableRow(0), middle);
         }},
    };
    for (const bool shared : {false, true}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(::testing::Message()
                         << way.name
                         << (shared ? ", the columns sharing the grid by their texts"
                                    : ", the columns at their own widths"));
            grid.setColumnAutoWidth(shared, DataGrid::WidthShare::Contents);
            way.bring();
            ASSERT_EQ(cut(), QString());
            EXPECT_GE(width(1), need(longCode));
        }
    }
}

// A reload, a code changed out of view and a sort of 200,000 rows measure the rows in view, not
// every row: the codes far down, each longer than those on the first screens, leave the column
// as the first screen needs it until the view comes to them, and then it is widened before it
// shows them.
TEST_F(GridCodeColumnsTest, AReloadAChangedCodeAndASortMeasureTheRowsInViewOnly) {
    const int count = 200000, middle = 123456, screens = 200;
    // Past the first screens each code is longer and the row has a remark.
    load(count, [&](int r) {
        QVector<QVariant> row = product(r);
        if (r >= screens)
            row = {row[0], QStringLiteral("CP-2026-%1").arg(r, 6, 10, QLatin1Char('0')),
                   QStringLiteral("后")};
        return row;
    });
    const int farDown = need(QStringLiteral("CP-2026-000000"));
    const QString changed = QStringLiteral("YS-20260101-000123-M1x10-GB/T5783-2016");
    EXPECT_LT(width(1), farDown) << "reloaded";
    table.setValue(middle, "example", changed);
    grid.refreshRow(middle);
    EXPECT_LT(width(1), farDown) << "a code changed far down";
    // The rows without a remark first.
    grid.sortByColumn(2);
    ASSERT_EQ(table.text(grid.model()->tableRow(0), "remark"), QString());
    EXPECT_LT(width(1), farDown) << "sorted";
    // The operator drags the scroll bar's slider down to the changed code's row.
    const int row = grid.model()->viewRowOf(middle);
    QScrollBar* down = grid.view()->verticalScrollBar();
    ASSERT_TRUE(test::ProcessUntil([&] { return down->maximum() >= row; }));
    down->setValue(row);
    EXPECT_GE(width(1), need(changed));
    EXPECT_TRUE(grid.view()->viewport()->rect().contains(
        grid.view()->visualRect(grid.model()->index(row, 1))));
}

} // namespace
} // namespace arap
