#include "platform/grid/GridRowFilter.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// Partners of two salesmen, some without any amount: what a report's row filter hides.
struct FilteredPartners {
    FilteredPartners() {
        table.setFields({{"name", MemTable::FieldType::Text},
                         {"ywy_name", MemTable::FieldType::Text},
                         {"by_t_amt", MemTable::FieldType::Float},
                         {"by_a_t_amt", MemTable::FieldType::Float}});
        table.appendLoadedRow({"甲", "王强", 10.0, 0.0});
        table.appendLoadedRow({"乙", "王强", 0.0, 0.0});
        table.appendLoadedRow({"丙", "李娜", 0.0, -2.0});
        table.appendLoadedRow({"丁", "李娜", QVariant(), QVariant()});
        table.appendLoadedRow({"戊", "王强", 5.0, 0.0});
        GridColumnSpec name{.field = "name", .caption = "往来单位"};
        name.footer = {true, GridSummaryKind::Count, GridSummaryPosition::Footer, ""};
        GridColumnSpec amount{.field = "by_t_amt", .caption = "金额"};
        amount.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, ""};
        amount.group = {true, GridSummaryKind::Count, GridSummaryPosition::Footer, ""};
        columns = {name, {.field = "ywy_name", .caption = "业务员"}, amount};
    }
    MemTable table;
    QVector<GridColumnSpec> columns;
};

QStringList Names(const GridModel& model) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << (model.rowKind(r) == GridModel::RowKind::Data
                    ? model.table()->text(model.tableRow(r), "name")
                : model.rowKind(r) == GridModel::RowKind::Group ? QStringLiteral("+")
                                                                : QStringLiteral("="));
    return out;
}

} // namespace

TEST(GridRowFilter, ShowsCountsSumsGroupsAndSortsOnlyTheRowsItKeeps) {
    FilteredPartners p;
    GridModel model;
    model.setColumns(p.columns);
    model.setTable(&p.table);
    const GridRowFilter business = AnyFieldNonZero({"by_t_amt", "by_a_t_amt", "missing"});
    struct Case {
        const char* name;
        GridRowFilter filter;
        int sortColumn;
        QStringList groups;
        QStringList shown;
        QString count, sum;
    } cases[] = {
        {"no filter", {}, -1, {}, {"甲", "乙", "丙", "丁", "戊"}, "5", "15"},
        {"business", business, -1, {}, {"甲", "丙", "戊"}, "3", "15"},
        {"sorted", business, 2, {}, {"丙", "戊", "甲"}, "3", "15"},
        {"grouped", business, -1, {"ywy_name"}, {"+", "丙", "=", "+", "甲", "戊", "="}, "3", "15"},
        {"nothing kept", [](const MemTable&, int) { return false; }, -1, {}, {}, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setGroupFields(c.groups);
        model.sort(c.sortColumn);
        model.setRowFilter(c.filter);
        EXPECT_EQ(Names(model), c.shown);
        EXPECT_EQ(model.dataRowCount(), c.shown.count() - c.shown.count("+") - c.shown.count("="));
        EXPECT_EQ(model.footerText(0), c.count);
        EXPECT_EQ(model.footerText(2), c.sum);
        EXPECT_EQ(p.table.rowCount(), 5); // the table keeps every row
    }
    // A hidden row has no view row; the rows kept map back to their table rows.
    model.setGroupFields({});
    model.sort(-1);
    model.setRowFilter(business);
    EXPECT_EQ(model.viewRowOf(1), -1);
    EXPECT_EQ(model.viewRowOf(2), 1);
    EXPECT_EQ(model.tableRow(2), 4);
}

TEST(GridRowFilter, ExportsMergesAndBandLooksOfTheGrid) {
    FilteredPartners p;
    DataGrid grid;
    grid.setColumns(p.columns);
    grid.setTable(&p.table);
    grid.setRowFilter(AnyFieldNonZero({"by_t_amt"}));
    ASSERT_EQ(grid.exportRowCount(), 2);
    EXPECT_EQ(grid.exportText(1, 0), "戊");
    EXPECT_EQ(grid.exportFooter(2), "15");

    // Equal salesmen one above the other read as one cell; other columns never merge.
    grid.setRowFilter({});
    grid.setMergedFields({"ywy_name"});
    const bool merged[] = {false, true, false, true, false};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(grid.mergesWithRowAbove(r, 1), merged[r]) << r;
        EXPECT_FALSE(grid.mergesWithRowAbove(r, 0));
    }

    GridStyle fixed;
    fixed.textColor = Qt::red;
    EXPECT_EQ(grid.bandStyle("往来单位", 0), nullptr);
    grid.setBandStyleRule([&](const QString& band, int level) {
        return band == "往来单位" && level == 0 ? &fixed : nullptr;
    });
    EXPECT_EQ(grid.bandStyle("往来单位", 0), &fixed);
    EXPECT_EQ(grid.bandStyle("往来单位", 1), nullptr);
}

// The leading columns of the fixed band stay in view as the grid scrolls sideways, as many of
// them as take at most half of the view: wider, they would cover it and leave no column after
// them to scroll to, and those past the half scroll with the rest.
TEST(GridFixedBand, LeadingColumnsOfTheBandStayInViewWhenScrolledSideways) {
    FilteredPartners p;
    QVector<GridColumnSpec> columns = p.columns;
    columns[0].band = columns[1].band = QStringLiteral("往来单位");
    columns[2].band = QStringLiteral("本期");
    DataGrid grid;
    grid.resize(500, 300);
    grid.setTable(&p.table);
    grid.setFixedBand(QStringLiteral("往来单位"));
    auto* fixed = grid.view()->findChild<QTableView*>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    grid.show();
    const struct {
        int width; ///< of each column of the band, in a view of about 480
        int inView;
    } cases[] = {{100, 2}, {200, 1}, {300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        for (int i = 0; i < columns.size(); ++i)
            columns[i].width = i < 2 ? c.width : 400;
        grid.setColumns(columns);
        grid.view()->horizontalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.fixedColumnCount(), 2);
        EXPECT_EQ(grid.fixedColumnsInView(), c.inView);
        EXPECT_EQ(fixed->isVisible(), c.inView > 0);
        if (c.inView == 0)
            continue;
        EXPECT_FALSE(fixed->isColumnHidden(c.inView - 1));
        EXPECT_TRUE(fixed->isColumnHidden(c.inView));
        EXPECT_LE(fixed->width(), grid.view()->viewport()->width() / 2);
        const int left = fixed->x();
        grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_GT(grid.view()->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(fixed->x(), left);
        EXPECT_EQ(fixed->horizontalHeader()->sectionViewportPosition(0), 0);
    }

    // Columns without the band at their head keep nothing in view.
    columns[0].band = QStringLiteral("期初");
    grid.setColumns(columns);
    EXPECT_EQ(grid.fixedColumnCount(), 0);
    EXPECT_FALSE(fixed->isVisible());
}

namespace {

/// One part of a grid's rows as drawn: each view row's height, its top in the viewport and
/// whether it is highlighted (-1: not in view).
struct DrawnRows {
    QVector<int> heights, tops, highlighted;
};

/// The rows of `view` (the grid's view or its fixed columns) as drawn in `column`.
DrawnRows Drawn(const DataGrid& grid, QTableView* view, int column) {
    const QImage picture = view->viewport()->grab().toImage();
    const double ratio = picture.devicePixelRatio();
    const QColor selection = grid.styles().selection.backgroundColor;
    DrawnRows rows;
    for (int v = 0; v < grid.model()->rowCount(); ++v) {
        const QRect cell = view->visualRect(grid.model()->index(v, column));
        rows.heights << view->rowHeight(v);
        rows.tops << cell.top();
        const QPoint inside = QPoint(cell.left() + 2, cell.bottom() - 2) * ratio;
        rows.highlighted << (!picture.rect().contains(inside)          ? -1
                             : picture.pixelColor(inside) == selection ? 1
                                                                       : 0);
    }
    return rows;
}

} // namespace

// Rows that grow to a name that wraps grow beside the fixed columns too, whatever changes the
// rows shown: both parts of a row stand at one height in one place, highlighted alike. A filter
// keeps the row the operator is on.
TEST(GridFixedBand, FixedRowsKeepTheGridsHeightsAndHighlightThroughEveryChangeOfRows) {
    MemTable table;
    table.setFields({{"name", MemTable::FieldType::Text},
                     {"ywy_name", MemTable::FieldType::Text},
                     {"by_t_amt", MemTable::FieldType::Float}});
    const QString longName = QStringLiteral("上海“华东”贸易——有限公司华东分公司第二营业部");
    table.appendLoadedRow({QStringLiteral("甲"), QStringLiteral("王强"), 10.0});
    table.appendLoadedRow({longName, QStringLiteral("王强"), 0.0});
    table.appendLoadedRow({QStringLiteral("丙") + longName, QStringLiteral("李娜"), 3.0});
    table.appendLoadedRow({QStringLiteral("丁"), QStringLiteral("李娜"), 0.0});
    table.appendLoadedRow({QStringLiteral("戊") + longName, QStringLiteral("王强"), 5.0});
    QVector<GridColumnSpec> columns = {
        {.field = "name", .caption = "往来单位", .width = 90, .band = "往来单位"},
        {.field = "ywy_name", .caption = "业务员", .width = 60, .band = "往来单位"},
        {.field = "by_t_amt", .caption = "金额", .width = 600, .band = "本期"}};
    DataGrid grid;
    grid.resize(500, 400);
    grid.setCellAutoHeight(true);
    grid.setTable(&table);
    grid.setFixedBand(QStringLiteral("往来单位"));
    grid.setColumns(columns);
    grid.setSortingEnabled(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto* fixed = grid.view()->findChild<QTableView*>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    const GridRowFilter business = AnyFieldNonZero({"by_t_amt"});
    struct Change {
        const char* name;
        std::function<void()> apply;
        int current = -1; // the table row current after the change, when it must be
    } changes[] = {
        {"shown", [] {}, 2},
        {"business only", [&] { grid.setRowFilter(business); }, 2},
        {"every row", [&] { grid.setRowFilter({}); }, 2},
        {"business only, current row hidden",
         [&] {
             grid.setCurrentRow(1);
             grid.setRowFilter(business);
         },
         0},
        {"sorted", [&] { grid.sortByColumn(0, Qt::DescendingOrder); }, 2},
        {"every row, sorted", [&] { grid.setRowFilter({}); }, 2},
        {"refilled",
         [&] {
             grid.beginUpdate();
             table.setValue(0, "name", QStringLiteral("甲") + longName);
             grid.endUpdate();
         }},
        {"grouped", [&] { grid.setGroupFields({"ywy_name"}); }},
        {"collapsed and expanded",
         [&] {
             grid.collapseAll();
             grid.expandAll();
         }},
        {"ungrouped", [&] { grid.setGroupFields({}); }},
        {"row added", [&] { grid.appendRow(); }, 5},
        {"row removed", [&] { grid.deleteRow(table.rowCount() - 1); }},
        {"name column wider", [&] { grid.view()->horizontalHeader()->resizeSection(0, 130); }, 2},
        {"name column narrower", [&] { grid.view()->horizontalHeader()->resizeSection(0, 80); }, 2},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        grid.setCurrentRow(2); // one of the long names
        c.apply();
        grid.view()->viewport()->repaint();
        QCoreApplication::processEvents();
        const DrawnRows shown = Drawn(grid, grid.view(), 2), band = Drawn(grid, fixed, 0);
        EXPECT_EQ(band.heights, shown.heights);
        EXPECT_EQ(band.tops, shown.tops);
        EXPECT_EQ(band.highlighted, shown.highlighted);
        EXPECT_GT(*std::max_element(shown.heights.begin(), shown.heights.end()), grid.rowHeight())
            << "a name wraps";
        for (int v = 0; v < grid.model()->rowCount(); ++v) {
            if (shown.highlighted[v] >= 0 && grid.model()->rowKind(v) == GridModel::RowKind::Data) {
                EXPECT_EQ(shown.highlighted[v] == 1, grid.isRowSelected(grid.model()->tableRow(v)))
                    << v;
            }
        }
        if (c.current >= 0) {
            EXPECT_EQ(grid.currentRow(), c.current);
            EXPECT_EQ(grid.selectedRows(), QVector<int>{c.current});
            EXPECT_NE(shown.highlighted.value(grid.model()->viewRowOf(c.current)), 0);
        }
    }
}
