#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace arap;

namespace {
GridColumnSpec column(const char* field, GridEditorKind editor = GridEditorKind::Text) {
    GridColumnSpec c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(field);
    c.editor = editor;
    return c;
}

/// Bills of three salesmen: the rows the grid tests group, sort and sum.
class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.setFields({{"saleid", MemTable::FieldType::Integer},
                         {"ywy_name", MemTable::FieldType::Text},
                         {"t_amt", MemTable::FieldType::Float},
                         {"billstate", MemTable::FieldType::Integer}});
        table.appendLoadedRow({1, "王强", 100.0, 0});
        table.appendLoadedRow({2, "李娜", -20.5, 0});
        table.appendLoadedRow({3, "王强", 0.0, 2});
        table.appendLoadedRow({4, "张伟", QVariant(), 0});
        table.appendLoadedRow({5, "李娜", 50.25, 0});
        GridColumnSpec amount = column("t_amt", GridEditorKind::Currency);
        amount.displayFormat = "#,##0.00";
        amount.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        amount.group = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, ""};
        GridColumnSpec name = column("ywy_name");
        name.footer = {true, GridSummaryKind::Count, GridSummaryPosition::Footer, "合计"};
        model.setColumns({name, amount, column("saleid")});
        model.setTable(&table);
    }
    QStringList columnTexts(int column) {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, column)).toString();
        return out;
    }
    MemTable table;
    GridModel model;
};
} // namespace

TEST_F(GridModelTest, ShowsTheTableWithoutCopyingAndFormatsFooters) {
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(columnTexts(1), QStringList({"100.00", "-20.50", "0.00", "", "50.25"}));
    EXPECT_EQ(model.footerText(0), "合计");
    EXPECT_EQ(model.footerText(1), "129.75");
    EXPECT_EQ(model.footerText(2), ""); // no summary
    // A change the window makes to the table shows after a refresh.
    table.setValue(0, "t_amt", 1000.0);
    model.refreshTableRow(0);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1,000.00");
    EXPECT_EQ(model.footerText(1), "1,029.75");
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), "3");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "t_amt");
}

// A footer a worker summed over the rows it built (footerSums, then take) is shown as taken, so
// the window's thread never walks tens of thousands of rows for it; sums not taken, sums of
// another footer and sums while rows are filtered are not used: the footer sums its rows then.
// The worker's copy here differs from the rows shown, so the footer tells which was summed.
TEST_F(GridModelTest, AFooterTakenOnAWorkerIsShownUnlessItNoLongerFits) {
    MemTable copy = table;
    copy.setValue(0, "t_amt", 1000.0);
    struct Case {
        const char* what;
        std::function<void(GridFooterSums&)> change;
        bool filtered;
        const char* expected;
    } cases[] = {
        {"taken", [](GridFooterSums&) {}, false, "1,029.75"},
        {"not taken", [](GridFooterSums& s) { s.taken = false; }, false, "129.75"},
        {"another footer",
         [](GridFooterSums& s) {
             s.columns.removeFirst();
             s.summaries.removeFirst();
             s.values.removeFirst();
         },
         false, "129.75"},
        {"another field", [](GridFooterSums& s) { s.summaries[1].first = 0; }, false, "129.75"},
        {"rows filtered", [](GridFooterSums&) {}, true, "129.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.setRowFilter(c.filtered ? AnyFieldNonZero({"t_amt"}) : GridRowFilter());
        GridFooterSums sums = model.footerSums();
        ASSERT_EQ(sums.columns, (QVector<int>{0, 1}));
        sums.take(copy);
        c.change(sums);
        model.refresh(sums);
        EXPECT_EQ(model.footerText(1), c.expected);
        EXPECT_EQ(model.footerText(0), "合计");
        // An edit after it is summed from the rows again.
        table.setValue(4, "t_amt", 60.25);
        model.refreshTableRow(4);
        EXPECT_EQ(model.footerText(1), "139.75");
        table.setValue(4, "t_amt", 50.25);
    }
}

TEST_F(GridModelTest, SummaryKindsOverNullsAndNumbers) {
    struct Case {
        GridSummaryKind kind;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {GridSummaryKind::Sum, "", "129.75"},
        {GridSummaryKind::Count, "", "5"},
        {GridSummaryKind::Max, "0.0", "100.0"},
        {GridSummaryKind::Min, "0.00", "-20.50"},
        {GridSummaryKind::Average, "0.0000", "32.4375"}, // over the four values, not the null
        {GridSummaryKind::None, "#,##0.00", ""},
    };
    for (const Case& c : cases) {
        QVector<GridColumnSpec> columns = model.columns();
        columns[1].footer = {true, c.kind, GridSummaryPosition::Footer, c.format};
        columns[1].displayFormat.clear();
        model.setColumns(columns);
        EXPECT_EQ(model.footerText(1), QString(c.expected)) << int(c.kind);
    }
}

TEST_F(GridModelTest, SortsByValueAndChineseOrderWithoutTouchingTheTable) {
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(columnTexts(2), QStringList({"4", "2", "3", "5", "1"})); // null first
    model.sort(0, Qt::AscendingOrder);                                 // 李 < 王 < 张
    EXPECT_EQ(columnTexts(0), QStringList({"李娜", "李娜", "王强", "王强", "张伟"}));
    EXPECT_EQ(columnTexts(2), QStringList({"2", "5", "1", "3", "4"})); // stable within a name
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(columnTexts(2), QStringList({"1", "5", "3", "2", "4"}));
    EXPECT_EQ(table.integer(0, "saleid"), 1);
    EXPECT_EQ(model.viewRowOf(0), 0);
    EXPECT_EQ(model.viewRowOf(4), 1);
    model.sort(-1);
    EXPECT_EQ(columnTexts(2), QStringList({"1", "2", "3", "4", "5"}));
}

// A footer and a subtotal sum their amounts exactly, as every money sum does: a running double
// over a hundred amounts of 70,000,000,000.01 ends at …000.984, which shows a cent short.
TEST_F(GridModelTest, FootersAndSubtotalsSumTheirAmountsExactly) {
    struct Case {
        const char* amount;
        int rows;
        const char* footer;
    } cases[] = {
        {"70000000000.01", 100, "7,000,000,000,001.00"},
        {"5555555555.55", 1000, "5,555,555,555,550.00"},
        {"987654321098.76", 100, "98,765,432,109,876.00"},
        {"0.1", 10, "1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        MemTable amounts;
        amounts.setFields(
            {{"ywy_name", MemTable::FieldType::Text}, {"t_amt", MemTable::FieldType::Float}});
        for (int r = 0; r < c.rows; ++r)
            amounts.appendLoadedRow({"王强", QString(c.amount).toDouble()});
        table = amounts;
        model.setTable(&table);
        EXPECT_EQ(model.footerText(1), c.footer);
        model.setGroupFields({"ywy_name"});
        EXPECT_EQ(model.data(model.index(c.rows + 1, 1)).toString(), QString(c.footer));
        model.setGroupFields({});
    }
}

TEST_F(GridModelTest, GroupsWithMarkersNumbersAndSubtotals) {
    model.setGroupFields({"ywy_name"});
    // 李娜 (2 rows), 王强 (2), 张伟 (1): group row, data rows, group footer each.
    ASSERT_EQ(model.rowCount(), 11);
    QStringList indicator;
    for (int r = 0; r < model.rowCount(); ++r)
        indicator << model.indicatorText(r);
    EXPECT_EQ(indicator,
              QStringList({"(1+)", "1", "2", "", "(2+)", "1", "2", "", "(3+)", "1", ""}));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "ywy_name : 李娜");
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "29.75"); // 李娜's subtotal
    // Without a format of its own a subtotal takes the column's display format.
    EXPECT_EQ(model.data(model.index(7, 1)).toString(), "100.00");
    EXPECT_EQ(model.rowKind(3), GridModel::RowKind::GroupFooter);
    EXPECT_EQ(model.tableRow(1), 1);
    EXPECT_EQ(model.tableRow(0), -1);
    model.setGroupExpanded(0, false);
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(model.indicatorText(1), "(2+)");
    EXPECT_EQ(model.viewRowOf(1), -1); // inside a collapsed group
    model.setAllGroupsExpanded(true);
    EXPECT_EQ(model.rowCount(), 11);

    // Two levels: "[+]" on the outer groups, "(n+)" counted within each outer group.
    model.setGroupFields({"ywy_name", "billstate"});
    QStringList markers;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.rowKind(r) == GridModel::RowKind::Group)
            markers << model.indicatorText(r);
    EXPECT_EQ(markers, QStringList({"[+]", "(1+)", "[+]", "(1+)", "(2+)", "[+]", "(1+)"}));
}

TEST_F(GridModelTest, EditsStayInTheBufferUntilPosted) {
    QVector<GridColumnSpec> columns = model.columns();
    model.setEditable(true);
    QSignalSpy posted(&model, &GridModel::rowPosted);
    QSignalSpy canceled(&model, &GridModel::editCanceled);
    ASSERT_TRUE(model.setData(model.index(1, 1), "12.5"));
    EXPECT_TRUE(model.isEditing());
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "12.50");
    EXPECT_DOUBLE_EQ(table.number(1, "t_amt"), -20.5); // not in the table yet
    EXPECT_EQ(table.rowState(1), MemTable::RowState::Unchanged);
    model.cancel();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "-20.50");
    EXPECT_EQ(table.rowState(1), MemTable::RowState::Unchanged);

    ASSERT_TRUE(model.setData(model.index(1, 1), "12.5"));
    EXPECT_FALSE(model.setData(model.index(1, 1), "abc")); // not a number: refused
    // Editing another row posts the first one.
    ASSERT_TRUE(model.setData(model.index(2, 0), "赵六"));
    EXPECT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(table.number(1, "t_amt"), 12.5);
    EXPECT_EQ(table.rowState(1), MemTable::RowState::Modified);
    model.post();
    EXPECT_EQ(table.text(2, "ywy_name"), "赵六");
    EXPECT_EQ(model.footerText(1), "162.75");

    // Clearing a number stores null; read-only columns refuse edits.
    ASSERT_TRUE(model.setData(model.index(0, 1), ""));
    model.post();
    EXPECT_TRUE(table.value(0, "t_amt").isNull());
    columns[1].readOnly = true;
    model.setColumns(columns);
    EXPECT_FALSE(model.setData(model.index(0, 1), "1"));
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

// Which committed cells post their row at once: none, every one, or those of number columns
// (a currency column, a text column over a number field), a text cell waiting in the row's edit
// for the row's cancel until a number cell or the row's post takes it along.
TEST_F(GridModelTest, ImmediatePostPostsTheCellsItNames) {
    model.setEditable(true);
    const struct {
        GridImmediatePost post;
        bool text, currency, numberField;
    } cases[] = {{GridImmediatePost::Off, false, false, false},
                 {GridImmediatePost::EveryCell, true, true, true},
                 {GridImmediatePost::NumberCells, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.post));
        model.setImmediatePost(c.post);
        const std::pair<int, bool> cells[] = {{0, c.text}, {1, c.currency}, {2, c.numberField}};
        for (const auto& [column, posts] : cells) {
            QSignalSpy posted(&model, &GridModel::rowPosted);
            ASSERT_TRUE(model.setData(model.index(3, column), column == 0 ? "赵六" : "7"));
            EXPECT_EQ(posted.count(), posts ? 1 : 0) << column;
            EXPECT_EQ(model.isEditing(), !posts) << column;
            EXPECT_EQ(table.text(3, model.column(column).field) ==
                          (column == 0 ? QStringLiteral("赵六") : QStringLiteral("7")),
                      posts)
                << column;
            model.cancel();
            table.setValue(3, "ywy_name", QStringLiteral("张伟"));
            table.setValue(3, "t_amt", QVariant());
            table.setValue(3, "saleid", 4);
        }
    }
    // A number cell posts the text typed before it in its row.
    ASSERT_TRUE(model.setData(model.index(1, 0), "赵六"));
    ASSERT_TRUE(model.setData(model.index(1, 1), "12.5"));
    EXPECT_FALSE(model.isEditing());
    EXPECT_EQ(table.text(1, "ywy_name"), "赵六");
    EXPECT_EQ(model.footerText(1), "162.75");
}

TEST_F(GridModelTest, AppendedRowIsRemovedAgainByCancel) {
    model.setEditable(true);
    const int row = model.appendRow();
    EXPECT_EQ(row, 5);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(table.rowState(row), MemTable::RowState::Inserted);
    model.cancel();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(table.rowCount(), 5);

    const int kept = model.appendRow();
    ASSERT_TRUE(model.setData(model.index(kept, 2), "6"));
    model.post();
    EXPECT_EQ(table.integer(5, "saleid"), 6);
    model.setSelected(3, true);
    model.removeTableRow(1); // the selection follows the rows that move up
    EXPECT_EQ(table.rowCount(), 5);
    EXPECT_EQ(model.selectedTableRows(), QVector<int>({2}));
    EXPECT_EQ(table.integer(2, "saleid"), 4);
}

TEST_F(GridModelTest, CheckBoxAndImageComboColumns) {
    GridColumnSpec state = column("billstate", GridEditorKind::ImageComboBox);
    state.imageItems = {{2, 2, "已作废"}};
    GridColumnSpec flag = column("billstate", GridEditorKind::CheckBox);
    model.setColumns({state, flag});
    EXPECT_EQ(model.displayText(2, 0), "已作废");
    EXPECT_EQ(model.displayText(0, 0), ""); // a value without an item shows nothing
    EXPECT_TRUE(model.data(model.index(2, 1), Qt::EditRole).toBool());
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).toBool());
    model.setEditable(true);
    model.setImmediatePost(GridImmediatePost::EveryCell);
    ASSERT_TRUE(model.setData(model.index(0, 1), true));
    EXPECT_EQ(table.integer(0, "billstate"), -1); // yes/no columns store -1
    flag.checkedValue = 1;
    flag.uncheckedValue = 0;
    model.setColumns({state, flag});
    ASSERT_TRUE(model.setData(model.index(1, 1), true));
    EXPECT_EQ(table.integer(1, "billstate"), 1);
}

TEST_F(GridModelTest, HoldShowsNothingUntilReleased) {
    model.setSelected(0, true);
    model.beginUpdate();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.footerText(1), "");
    table.close();
    table.setFields({{"t_amt", MemTable::FieldType::Float}});
    table.appendLoadedRow({7.0});
    model.endUpdate();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.fieldOf(0), -1); // the new table lacks ywy_name
    EXPECT_EQ(model.displayText(0, 1), "7.00");
    EXPECT_EQ(model.selectedCount(), 0);
}

// Rows made off the GUI thread for the end of a hold are shown only while they still answer for
// the table and for how the grid shows it; whatever changed meanwhile, the hold's end shows what
// a grid that made its rows itself shows.
TEST_F(GridModelTest, RowsMadeForAHoldsEndAreShownOnlyWhileTheyStillAnswer) {
    enum class Meanwhile {
        Nothing,
        SameOrderAsked,
        TableRefilled,
        ValueChanged,
        RegroupedBy,
        ResortedBy,
        AnotherHold
    };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        bool taken;
    } cases[] = {
        {"nothing", Meanwhile::Nothing, true},
        {"the order shown asked for again", Meanwhile::SameOrderAsked, true},
        {"the table refilled under the hold", Meanwhile::TableRefilled, false},
        {"a value changed and the grid refreshed", Meanwhile::ValueChanged, false},
        {"grouped by another field", Meanwhile::RegroupedBy, false},
        {"sorted the other way", Meanwhile::ResortedBy, false},
        {"another hold begun and ended", Meanwhile::AnotherHold, false},
    };
    // Outlives the cases: the model keeps the last case's filter into the next case's set-up.
    int filtered = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        table.close();
        SetUp();
        filtered = 0;
        const GridRowFilter filter = [&filtered](const MemTable& t, int row) {
            ++filtered;
            return t.value(row, 0).toInt() != 3;
        };
        // The window gives the subtotals of the amounts.
        const GridGroupSummarySource subtotals = [](const QVariantList& values, int column) {
            return column == 1 ? QVariant(values.value(0).toString().size() * 100.0) : QVariant();
        };
        model.setGroupSummarySource(subtotals);
        model.setRowFilter(filter);
        model.setGroupFields({"ywy_name"});
        model.sort(1, Qt::DescendingOrder);
        model.beginUpdate();
        std::shared_ptr<GridModel::PlannedRows> planned = model.planHeldRows(1);
        ASSERT_NE(planned, nullptr);
        GridModel::MakeRows(*planned);
        switch (k.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::SameOrderAsked:
            model.sort(1, Qt::DescendingOrder);
            break;
        case Meanwhile::ResortedBy:
            model.sort(1, Qt::AscendingOrder);
            break;
        case Meanwhile::TableRefilled: {
            MemTable other;
            other.setFields(table.fields());
            other.appendLoadedRow({6, "赵敏", 5.0, 0});
            other.appendLoadedRow({7, "王强", 7.0, 0});
            table.takeFrom(std::move(other));
            break;
        }
        case Meanwhile::ValueChanged:
            table.setValue(0, "ywy_name", QStringLiteral("赵敏"));
            break;
        case Meanwhile::RegroupedBy:
            model.setGroupFields({"billstate"});
            break;
        case Meanwhile::AnotherHold:
            break;
        }
        model.takeHeldRows(planned);
        if (k.meanwhile == Meanwhile::ValueChanged)
            model.refresh();
        if (k.meanwhile == Meanwhile::AnotherHold) {
            model.beginUpdate();
            table.setValue(1, "t_amt", 999.0);
            model.endUpdate();
        }
        filtered = 0;
        model.endUpdate();
        EXPECT_EQ(filtered == 0, k.taken) << "rows made for the hold's end were "
                                          << (k.taken ? "not taken" : "taken though stale");
        // A grid over the same table, shown as this one, that makes its rows itself.
        GridModel fresh;
        fresh.setColumns(model.columns());
        fresh.setTable(&table);
        fresh.setGroupSummarySource(subtotals);
        fresh.setRowFilter(filter);
        fresh.setGroupFields(model.groupFields());
        fresh.sort(model.sortColumn(), model.sortOrder());
        ASSERT_EQ(model.rowCount(), fresh.rowCount());
        for (int v = 0; v < fresh.rowCount(); ++v) {
            ASSERT_EQ(model.indicatorText(v), fresh.indicatorText(v)) << v;
            for (int c = 0; c < fresh.columnCount(); ++c)
                ASSERT_EQ(model.data(model.index(v, c)).toString(),
                          fresh.data(fresh.index(v, c)).toString())
                    << v << ", " << c;
        }
        EXPECT_EQ(model.footerText(1), fresh.footerText(1));
    }
}

// A footer over rows shown as the table holds them walks every row as a sort does: the hold's
// end takes the sums made off the GUI thread, and what the grid shows afterwards (a filter, an
// edit) is summed again to the cent.
TEST_F(GridModelTest, AHoldsEndShowsTheFooterSummedOffTheGuiThread) {
    model.beginUpdate();
    table.appendLoadedRow({6, "赵敏", 0.1, 0});
    table.appendLoadedRow({7, "赵敏", 0.2, 0});
    std::shared_ptr<GridModel::PlannedRows> planned = model.planHeldRows(1);
    ASSERT_NE(planned, nullptr) << "the footer would be summed on the GUI thread at the hold's end";
    GridModel::MakeRows(*planned);
    model.takeHeldRows(planned);
    EXPECT_EQ(planned.use_count(), 2) << "the sums made off the GUI thread were not taken";
    model.endUpdate();
    EXPECT_EQ(planned.use_count(), 1);
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.footerText(1), "130.05");

    model.setRowFilter([](const MemTable& t, int row) { return t.number(row, "t_amt") > 0; });
    EXPECT_EQ(model.footerText(1), "150.55");
    table.setValue(5, "t_amt", 0.35);
    model.refreshTableRow(5);
    EXPECT_EQ(model.footerText(1), "150.80");
    model.setRowFilter({});
    EXPECT_EQ(model.footerText(1), "130.30");
}

TEST(GridModelLarge, RowNumbersAndTickAllSelectionOnManyRows) {
    const int n = 100000;
    MemTable table;
    table.setFields({{"id", MemTable::FieldType::Integer}, {"amt", MemTable::FieldType::Float}});
    for (int i = 0; i < n; ++i)
        table.appendLoadedRow({i, double(i % 100)});
    GridModel model;
    GridColumnSpec amount;
    amount.field = "amt";
    amount.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "0"};
    model.setColumns({amount});
    model.setTable(&table);
    ASSERT_EQ(model.rowCount(), n);
    EXPECT_EQ(model.headerData(n - 1, Qt::Vertical).toString(), "100000");
    EXPECT_EQ(model.footerText(0), "4950000");

    model.selectAll();
    EXPECT_EQ(model.selectedCount(), n);
    for (int r = 0; r < n; r += 3)
        model.setSelected(r, false);
    const QVector<int> selected = model.selectedTableRows();
    ASSERT_EQ(selected.size(), n - (n + 2) / 3);
    EXPECT_EQ(selected.front(), 1);
    EXPECT_EQ(selected.back(), n - 2); // 99999 is a multiple of 3
    EXPECT_TRUE(std::is_sorted(selected.begin(), selected.end()));

    // Sorted by amount descending, the selection reads back in the order shown.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), "1");
    const QVector<int> shown = model.selectedTableRows();
    ASSERT_EQ(shown.size(), selected.size());
    EXPECT_EQ(table.number(shown.front(), "amt"), 99.0);
    EXPECT_EQ(table.number(shown.back(), "amt"), 0.0);
    EXPECT_EQ(shown.front(), 199); // 99 is unticked; rows of equal amount keep their order
    model.clearSelection();
    EXPECT_TRUE(model.selectedTableRows().isEmpty());
}
