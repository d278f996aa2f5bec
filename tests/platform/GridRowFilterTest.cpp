#include "platform/grid/GridRowFilter.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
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

TEST(GridFixedBand, LeadingColumnsOfTheBandStayInViewWhenScrolledSideways) {
    FilteredPartners p;
    QVector<GridColumnSpec> columns = p.columns;
    for (GridColumnSpec& c : columns)
        c.width = 300;
    columns[0].band = columns[1].band = QStringLiteral("往来单位");
    columns[2].band = QStringLiteral("本期");
    DataGrid grid;
    grid.resize(500, 300);
    grid.setTable(&p.table);
    grid.setFixedBand(QStringLiteral("往来单位"));
    grid.setColumns(columns);
    grid.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.fixedColumnCount(), 2);
    auto* fixed = grid.view()->findChild<QTableView*>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_FALSE(fixed->isColumnHidden(1));
    EXPECT_TRUE(fixed->isColumnHidden(2));
    const int left = fixed->x();
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(grid.view()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(fixed->x(), left);
    EXPECT_EQ(fixed->horizontalHeader()->sectionViewportPosition(0), 0);

    // Columns without the band at their head keep nothing in view.
    columns[0].band = QStringLiteral("期初");
    grid.setColumns(columns);
    EXPECT_EQ(grid.fixedColumnCount(), 0);
    EXPECT_FALSE(fixed->isVisible());
}
