/*
 * Follows grid layouts from their source text to what a grid shows. InsertGridLayoutSource puts
 * the text into xt_gridcfg, the loaders choose between those factory rows and the operator's own
 * in aa_stafflvcfg, BuildGridColumns turns the chosen rows into column specs, and DataGrid formats
 * cells and footers with them. The tests share the edit session, which holds the decimals, and the
 * connection definitions PoolGridDef and PoolDataDef, so the fixture prepares these before a
 * layout is loaded. Later tests check saving, restoring and refreshing, and the factory layouts
 * themselves.
 */
#include "app/ui/GridStyles.h"
#include "data/ErrorLog.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutSource.h"
#include "data/GridLayoutStore.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/ProgramFont.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <gtest/gtest.h>

using namespace arap;

namespace {
// A grid of every editor kind and display-format placeholder, written out of column order.
const char* const kEveryKindLayout = R"(
grid = 测试表格
m_colno | m_showflag | m_colcaption | m_colwidth | s_truecolname | d_colproperties | d_readonly | d_decimalplaces | d_coldisplayformat | d_footer | d_totalfooterkind
1       | 1          | 单据编号     | 110        | billcode      | 0               | yes        | 0               | x                  | no       | 0
3       | 1          | 图片         | 60         | pic           | 1               | no         | 0               | x                  | no       | 0
2       | 1          | 含税         | 40         | btax          | 2               | no         | 0               | x                  | yes      | 1
4       | 1          | 状态         | 70         | billstate     | 3               | yes        | 0               | x                  | no       | 0
5       | 1          | 数量         | 80         | qty           | 4               | no         | 3               | #.##               | yes      | 5
6       | 1          | 单价         | 80         | price         | 4               | no         | 4               | #.##########       | yes      | 2
7       | 1          | 金额         | 90         | amt           | 4               | no         | 2               | #.####             | yes      | 5
8       | 1          | 整数         | 80         | amt           | 4               | no         | 0               | #.#                | yes      | 3
9       | 1          | 比率         | 60         | ratio         | 4               | no         | 1               | %                  | yes      | 0
10      | 1          | 千分比       | 60         | ratio         | 4               | no         | 0               | ‰                  | yes      | 4
11      | 1          | 无格式       | 60         | amt           | 4               | no         | 2               | x                  | no       | 0
12      | 1          | 原样格式     | 60         | amt           | 4               | no         | 2               | 0.0                | no       | 0
13      | 1          | 单位         | 60         | unit_name     | 5               | no         | 0               | #.####             | yes      | 6
14      | 1          | 日期         | 90         | billdate      | 6               | no         | 0               | x                  | no       | 0
15      | 1          | 计算         | 60         | amt           | 7               | no         | 0               | x                  | no       | 0
16      | 1          | 备注         | 60         | d_remark      | 8               | no         | 0               | x                  | no       | 0
17      | 1          | 进度         | 60         | by_plan       | 9               | no         | 0               | x                  | no       | 0
18      | 1          | 说明         | 60         | memo          | 10              | no         | 0               | x                  | no       | 0
19      | 1          | 按钮         | 60         | tablecode     | 11              | no         | 0               | x                  | no       | 0
20      | 1          | 未知         | 60         | tablecode     | 12              | no         | 0               | x                  | no       | 0
21      | 0          | 隐藏         | 60         | billcode      | 0               | no         | 0               | x                  | no       | 0
)";

// Adds one known layout, 测试表格, to the program folder of each test. It has 21 rows of which 20 are
// shown; the counts 20 and 21 throughout the tests come from there and change with the text above.
class GridLayoutTest : public test::ProgramFolderTest {
protected:
    // The base fixture runs first, as the settings and the grid file are changed on top of what it
    // prepares. The decimals differ between quantity, price and amount, so a format that took the
    // wrong setting shows up in the expected texts.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SettingValues& settings = EditSession();
        settings.point_qty = 3;
        settings.point_price = 4;
        settings.point_amt = 2;
        // Gives amounts their thousands separator: 1234.5 becomes 1,234.50, while quantities and
        // prices stay without one.
        settings.comma_amt = 1;
        settings.point_ratio = 1;
        db::Connection grid(PoolGridDef);
        InsertGridLayoutSource(grid, QString::fromUtf8(kEveryKindLayout), "test.layout");
    }
    void TearDown() override {
        // The session is global to the process, so these decimals would otherwise carry over into
        // later tests.
        EditSession() = SessionState{};
        ProgramFolderTest::TearDown();
    }
    /// The logged-in operator's key that the layout routines are given.
    int operatorId = 7;
    // Lists the captions in row order, so comparing two lists checks names and order at once.
    static QStringList captions(const MemTable& rows) {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, "m_colcaption");
        return out;
    }
    // Reads the log of one fixed day and decodes it as UTF-16LE. A log that was never written
    // gives an empty text, so a test that expects no entry needs no special case.
    QString errorLog() {
        QFile f(ErrorLogPath(QDate(2026, 12, 16)));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        return decode(f.readAll());
    }
    // Counts in the table itself and not through the loaders, which would answer with factory rows
    // when an operator has none.
    int operatorRows(int staffid, const QString& gridName) {
        db::Connection c(PoolDataDef);
        return c
            .scalar("select count(*) from aa_stafflvcfg where staffid=? and gridname=?",
                    {staffid, gridName})
            .toInt();
    }
};
} // namespace

TEST_F(GridLayoutTest, FactoryLayoutSourcesAreCompiledIntoTheGridFile) {
    const GridLayoutRows ledger = LoadGridLayout(operatorId, "应收应付汇总账统计");
    EXPECT_EQ(ledger.kind, FactoryLayoutKind);
    ASSERT_EQ(ledger.rows.rowCount(), 16); // the shown rows, in m_colno order
    EXPECT_EQ(ledger.rows.text(0, "s_truecolname"), "name");
    EXPECT_EQ(ledger.rows.text(0, "d_colcaption"), "往来单位");
    EXPECT_EQ(ledger.rows.text(4, "s_bycolname"), "期初");
    EXPECT_EQ(ledger.rows.text(4, "d_groupfooterformat"), "应收");
    // A yes in the layout source is stored as -1 and a no as 0, so code reading these columns has
    // to test for non-zero and not for 1.
    EXPECT_EQ(ledger.rows.integer(4, "d_footer"), -1);
    // The column list also returns the hidden rows, 6 more than the 16 the grid gets.
    EXPECT_EQ(LoadColumnList(operatorId, "应收应付汇总账统计").rows.rowCount(), 22);

    db::Connection grid(PoolGridDef);
    // Each source breaks one rule: an unknown column name, a row with one value under two
    // headings, a yes/no field holding another word, and a missing grid line.
    const std::pair<const char*, const char*> bad[] = {
        {"grid = x\nm_colcaption | nosuch\na | b\n", "未知的列 nosuch"},
        {"grid = x\nm_colcaption | m_colwidth\na\n", "应有2个值"},
        {"grid = x\nm_colcaption | d_footer\na | maybe\n", "d_footer 应为 yes 或 no"},
        {"m_colcaption\na\n", "缺少 grid = 行"},
    };
    for (const auto& [text, message] : bad) {
        try {
            InsertGridLayoutSource(grid, QString::fromUtf8(text), "bad.layout");
            // Reached only when the bad source was taken without an exception.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const db::DbError& e) {
            // The message opens with the source name passed to the call, so that whoever edits a
            // layout can find the place.
            EXPECT_TRUE(e.text().startsWith("bad.layout 第")) << e.what();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(message))) << e.what();
        }
    }
}

TEST_F(GridLayoutTest, LayoutOfEveryEditorKindAndFormatBuildsTheGrid) {
    const GridLayoutRows layout = LoadGridLayout(operatorId, "测试表格");
    ASSERT_EQ(layout.kind, FactoryLayoutKind);
    GridLayoutOptions options;
    // Asks for footers. With default options the first column gets no label, as a check further
    // down shows.
    options.footerSummaries = true;
    const QVector<GridColumnSpec> columns = BuildGridColumns(layout.rows, options);
    // An assertion that stops the test, because the loop below runs over columns.size() and would
    // read past the end of expected if there were more.
    ASSERT_EQ(columns.size(), 20); // the hidden row is not a column
    struct Expected {
        const char* caption;
        int width;
        GridEditorKind editor;
        const char* format;
    };
    // Listed in m_colno order: 含税 has number 2 and comes before 图片 with 3, although the source
    // names them the other way round. The placeholder selects the setting: #.## gives the 3
    // quantity decimals, #.########## the 4 of the price, #.#### the 2 of the amount with its
    // comma, and % the 1 of the ratio. A format such as 0.0 passes through, and x means none.
    const Expected expected[] = {
        {"单据编号", 110, GridEditorKind::Text, ""},
        {"含税", 40, GridEditorKind::CheckBox, ""},
        {"图片", 60, GridEditorKind::Image, ""},
        {"状态", 70, GridEditorKind::ImageComboBox, ""},
        {"数量", 80, GridEditorKind::Currency, "0.000"},
        {"单价", 80, GridEditorKind::Currency, "0.0000"},
        {"金额", 90, GridEditorKind::Currency, "#,##0.00"},
        {"整数", 80, GridEditorKind::Currency, "#,##0"},
        {"比率", 60, GridEditorKind::Currency, "0.0"},
        {"千分比", 60, GridEditorKind::Currency, "0"},
        {"无格式", 60, GridEditorKind::Currency, ""},
        {"原样格式", 60, GridEditorKind::Currency, "0.0"},
        {"单位", 60, GridEditorKind::Popup, ""}, // only currency columns take the format
        {"日期", 90, GridEditorKind::Date, ""},
        {"计算", 60, GridEditorKind::Calc, ""},
        {"备注", 60, GridEditorKind::ComboBox, ""},
        {"进度", 60, GridEditorKind::ProgressBar, ""},
        {"说明", 60, GridEditorKind::Blob, ""},
        {"按钮", 60, GridEditorKind::ButtonEdit, ""},
        {"未知", 60, GridEditorKind::None, ""},
    };
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(columns[i].width, expected[i].width) << i;
        EXPECT_EQ(columns[i].editor, expected[i].editor) << i;
        EXPECT_EQ(columns[i].displayFormat, QString::fromUtf8(expected[i].format)) << i;
    }
    EXPECT_TRUE(columns[0].readOnly);
    EXPECT_EQ(columns[4].decimals, 3);
    // The first column has no footer of its own: it shows the label "合计".
    EXPECT_EQ(columns[0].footer.kind, GridSummaryKind::Count);
    EXPECT_EQ(columns[0].footer.format, "合计");
    EXPECT_EQ(columns[12].footer.format, "#,##0.00"); // summaries resolve the placeholder too
    EXPECT_TRUE(BuildGridColumns(layout.rows, {}).at(0).footer.format.isEmpty());
    // The option changes column 15, the combo box 备注, into a plain text column.
    EXPECT_EQ(BuildGridColumns(layout.rows,
                               [] {
                                   GridLayoutOptions o;
                                   o.comboBoxAsText = true;
                                   return o;
                               }())
                  .at(15)
                  .editor,
              GridEditorKind::Text);

    // Only some of the layout's fields are here: pic, billstate, memo and others are missing, so
    // the grid also has to cope with columns the table cannot fill.
    MemTable data;
    data.setFields({{"billcode", MemTable::FieldType::Text},
                    {"btax", MemTable::FieldType::Integer},
                    {"qty", MemTable::FieldType::Float},
                    {"price", MemTable::FieldType::Float},
                    {"amt", MemTable::FieldType::Float},
                    {"ratio", MemTable::FieldType::Float},
                    {"unit_name", MemTable::FieldType::Text},
                    {"billdate", MemTable::FieldType::Text}});
    data.appendLoadedRow({"YS-001", -1, 1.5, 12.34567, 1234.5, 12.25, "个", "2026-12-16"});
    data.appendLoadedRow({"YS-002", 0, 2.0, 10.0, -34.5, 7.75, "箱", "2026-12-01 08:30:00"});
    // The null quantity, ratio and date test two things: an empty cell in place of a zero, and
    // footers that leave the row out.
    data.appendLoadedRow({"YS-003", -1, QVariant(), 8.0, 100.0, QVariant(), "件", QVariant()});
    DataGrid grid;
    grid.setColumns(columns);
    grid.setTable(&data);
    const GridModel* m = grid.model();
    // Asks the model for its default role, the text a user would see, and not the stored value.
    auto cell = [&](int row, int column) { return m->data(m->index(row, column)).toString(); };
    EXPECT_EQ(cell(0, 4), "1.500");
    EXPECT_EQ(cell(0, 5), "12.3457");
    EXPECT_EQ(cell(0, 6), "1,234.50");
    // The same amount as in the column before, but without decimals: 1234.5 is rounded up to
    // 1,235.
    EXPECT_EQ(cell(0, 7), "1,235");
    // 12.25 lies exactly between two results and is rounded away from zero, to 12.3.
    EXPECT_EQ(cell(0, 8), "12.3");
    EXPECT_EQ(cell(0, 10), "1234.50"); // no format: the decimals of the column
    EXPECT_EQ(cell(1, 11), "-34.5");
    // A date column drops the time that the stored text carries.
    EXPECT_EQ(cell(1, 13), "2026-12-01");
    EXPECT_EQ(cell(2, 4), "");
    // Footers: count "合计", count, sum, maximum, minimum, average, none.
    const QStringList footers = {"合计",     "3",   "",     "", "3.500", "12.3457",
                                 "1,300.00", "-35", "10.0", "", "",      ""};
    // The quantities give 1.5+2.0 = 3.500 and the amounts 1234.5-34.5+100 = 1,300.00. The lowest
    // amount, -34.5, shows as -35 without decimals. The ratios average (12.25+7.75)/2 = 10.0;
    // counting the null row as zero would give 6.7.
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(m->footerText(c), footers[c]) << c;
    // The popup column's kind 6 footer averages texts, which are no numbers: nothing to show.
    EXPECT_EQ(m->footerText(12), "");
}

// Follows one operator's layout from the first save to the restore, with a second operator beside
// it to show that neither touches the other's rows.
TEST_F(GridLayoutTest, OperatorLayoutWinsUntilTheFactoryLayoutIsRestored) {
    GridLayoutRows list = LoadColumnList(operatorId, "测试表格");
    ASSERT_EQ(list.kind, FactoryLayoutKind);
    ASSERT_EQ(list.rows.rowCount(), 21);
    EXPECT_EQ(list.rows.text(0, "m_colcaption"), "隐藏"); // hidden rows come first
    // The first field tells which table the rows came from: gridcfgid for the factory's,
    // stafflvcfgid for the operator's once saved.
    EXPECT_EQ(list.rows.fieldNames().first(), "gridcfgid");
    // The operator renames the first shown column, moves it last and widens it.
    list.rows.setValue(1, "m_colcaption", "单号 'A'");
    // Row 1 is the first shown column, as the hidden one stands at row 0. The number 99 is above
    // the others, which go up to 21, so the column sorts last.
    list.rows.setValue(1, "m_colno", 99);
    list.rows.setValue(1, "m_colwidth", 150);
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", list.rows), "");
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", list.rows),
              ""); // twice: the same rows, not twice
    EXPECT_EQ(operatorRows(7, "测试表格"), 21);

    const GridLayoutRows mine = LoadGridLayout(operatorId, "测试表格");
    EXPECT_EQ(mine.kind, CustomLayoutKind);
    ASSERT_EQ(mine.rows.rowCount(), 20);
    EXPECT_EQ(mine.rows.text(19, "m_colcaption"), "单号 'A'");
    EXPECT_EQ(mine.rows.integer(19, "m_colwidth"), 150);
    // Renaming changes m_colcaption only. d_colcaption keeps the factory caption, by which the
    // column can still be recognised.
    EXPECT_EQ(mine.rows.text(19, "d_colcaption"), "单据编号");
    EXPECT_EQ(mine.rows.integer(19, "d_readonly"), -1);
    EXPECT_TRUE(mine.rows.hasField("staffid"));
    const GridLayoutRows reloaded = LoadColumnList(operatorId, "测试表格");
    EXPECT_EQ(reloaded.kind, CustomLayoutKind);
    EXPECT_EQ(reloaded.rows.fieldNames().first(), "stafflvcfgid");

    // Another operator still gets the factory layout.
    operatorId = 8;
    EXPECT_EQ(LoadGridLayout(operatorId, "测试表格").kind, FactoryLayoutKind);
    // Saving the unchanged factory list is enough to give operator 8 rows of their own, 21 of
    // them, which the restore for operator 7 must leave alone further down.
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", LoadColumnList(operatorId, "测试表格").rows),
              "");
    operatorId = 7;

    // An operator layout with every column hidden counts as none for the grid, not the editor.
    GridLayoutRows hidden = LoadColumnList(operatorId, "测试表格");
    for (int r = 0; r < hidden.rows.rowCount(); ++r)
        hidden.rows.setValue(r, "m_showflag", 0);
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", hidden.rows), "");
    // The grid would be empty with no column shown, so it falls back to the factory layout, while
    // the column list still returns the operator's rows so that they can be shown again.
    EXPECT_EQ(LoadGridLayout(operatorId, "测试表格").kind, FactoryLayoutKind);
    EXPECT_EQ(LoadGridLayout(operatorId, "测试表格").rows.rowCount(), 20);
    EXPECT_EQ(LoadColumnList(operatorId, "测试表格").kind, CustomLayoutKind);
    EXPECT_EQ(LoadFormFieldConfig(operatorId, "测试表格").rows.rowCount(), 21); // every factory row

    // Deletes the rows of this operator and this grid; the factory layout then applies because
    // nothing stands before it.
    ASSERT_EQ(RestoreFactoryLayout(operatorId, "测试表格"), "");
    EXPECT_EQ(operatorRows(7, "测试表格"), 0);
    EXPECT_EQ(operatorRows(8, "测试表格"), 21); // other operators keep theirs
    EXPECT_EQ(LoadColumnList(operatorId, "测试表格").kind, FactoryLayoutKind);
    EXPECT_EQ(RestoreFactoryLayout(operatorId, "测试表格"),
              ""); // nothing left to delete is no failure
}

// Saving replaces an operator's rows as a whole. The cases below show that a refused row brings
// back the rows from before the save, and how empty values are stored when the save succeeds.
TEST_F(GridLayoutTest, AFailedSaveLeavesTheEarlierRows) {
    GridLayoutRows list = LoadColumnList(operatorId, "测试表格");
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", list.rows), "");
    GridLayoutRows edited = LoadColumnList(operatorId, "测试表格");
    edited.rows.setValue(0, "m_colcaption", "改过");
    // This row cannot be stored, which makes the whole save fail. The changed caption in row 0 is
    // there to show that a good row of the same save is not kept either.
    edited.rows.setValue(2, "m_colwidth", QVariant()); // a cleared width
    EXPECT_EQ(SaveColumnList(operatorId, "测试表格", edited.rows), "保存失败！");
    EXPECT_EQ(captions(LoadColumnList(operatorId, "测试表格").rows), captions(list.rows));
    // A caption cleared to nothing is stored as the empty text.
    edited.rows.setValue(2, "m_colwidth", 60);
    edited.rows.setValue(0, "m_colcaption", QVariant());
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", edited.rows), "");
    // Compares with an empty text and not with null, which the table would give back had the
    // cleared value been stored as it was.
    EXPECT_EQ(LoadColumnList(operatorId, "测试表格").rows.value(0, "m_colcaption"),
              QVariant(QString("")));
    // A yes/no left empty is stored as no, in every yes/no column of a row.
    const int footed = [&] {
        // Looks for a row whose footer is set, so that storing it as no is a real change and not
        // what stood there already.
        for (int r = 0; r < edited.rows.rowCount(); ++r)
            if (edited.rows.integer(r, "d_footer") != 0)
                return r;
        return -1;
    }();
    ASSERT_GE(footed, 0);
    // Remembers the factory caption, since the row is later looked up in the table by
    // d_colcaption.
    const QString footedCaption = edited.rows.text(footed, "d_colcaption");
    for (const char* yesNo : {"d_readonly", "d_footer", "d_groupfooter"})
        edited.rows.setValue(footed, yesNo, QVariant());
    ASSERT_EQ(SaveColumnList(operatorId, "测试表格", edited.rows), "");
    // Joining with || gives null as soon as one part is null, so the text 0,0,0 also proves that
    // none of the three was stored as null.
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select d_readonly||','||d_footer||','||d_groupfooter from "
                          "aa_stafflvcfg where staffid=? and d_colcaption=?",
                          {operatorId, footedCaption})
                  .toString(),
              "0,0,0");
    // A list whose structure the operator table cannot take fails as a whole.
    MemTable odd = edited.rows;
    // The added field has no counterpart in aa_stafflvcfg, so the rows cannot be written even
    // though their values are good.
    odd.addField("nosuch", MemTable::FieldType::Text);
    EXPECT_EQ(SaveColumnList(operatorId, "测试表格", odd), "保存失败！");
    // An empty list removes the operator's rows of the grid.
    MemTable empty;
    // The empty table still gets the fields of a real list, so the save is judged by its missing
    // rows and not by its structure.
    empty.setFields(edited.rows.fields());
    EXPECT_EQ(SaveColumnList(operatorId, "测试表格", empty), "");
    EXPECT_EQ(operatorRows(7, "测试表格"), 0);
}

TEST_F(GridLayoutTest, UnreadableFilesFallBackQuietlyOrWithOneLogLine) {
    // Points the definition into a folder that does not exist, so opening the data file fails.
    // Reading the operator's layout is then logged, and the factory rows are used as if the
    // operator had none.
    db::ConnectionDefs::add(PoolDataDef, folder() + "/nosuchdir/data.db");
    const GridLayoutRows factory = LoadColumnList(operatorId, "测试表格");
    EXPECT_EQ(factory.kind, FactoryLayoutKind);
    EXPECT_EQ(factory.rows.rowCount(), 21);
    EXPECT_TRUE(errorLog().contains("[A_10000]"));
    EXPECT_TRUE(errorLog().contains("aa_stafflvcfg"));

    db::ConnectionDefs::add(PoolGridDef, folder() + "/nosuchdir/grid.db");
    const GridLayoutRows none = LoadGridLayout(operatorId, "测试表格");
    EXPECT_EQ(none.kind, FactoryLayoutKind);
    // With both files out of reach the result is a table that was never opened. Callers tell this
    // from a layout without rows by isActive.
    EXPECT_FALSE(none.rows.isActive());
    // One entry for each of the two loads, both from the operator's table.
    EXPECT_EQ(errorLog().count("[A_10000]"), 2); // the factory read logs nothing of its own
    // Deleting needs the data file, so here the failure is told to the caller and also logged
    // under its own code.
    EXPECT_EQ(RestoreFactoryLayout(operatorId, "测试表格"), "删除失败！");
    EXPECT_TRUE(errorLog().contains("[A_10003]"));
}

// Header cells take the title size, and content and footer take the data size. The styles are one
// set used by both grids, which the later steps prove by changing it through the second.
TEST_F(GridLayoutTest, ApplyGridStylesSharesFontSizesAndTheNoDataText) {
    dm_->GridTitleFontSize = 12;
    dm_->GridDataFontSize = 10;
    DataGrid first, second;
    ApplyGridStyles(first);
    EXPECT_EQ(first.styles().header.font.pointSize(), 12);
    EXPECT_EQ(first.styles().content.font.pointSize(), 10);
    EXPECT_EQ(first.styles().footer.font.pointSize(), 10);
    EXPECT_EQ(first.noDataText(), "提示：当前没有可显示的数据！");
    dm_->GridDataFontSize = 11;
    ApplyGridStyles(second);
    // Only the second grid was styled again, yet the first one follows from 10 to 11.
    EXPECT_EQ(first.styles().content.font.pointSize(), 11); // one shared set
    // Leaves the shared set at 9 points, so that the sizes tried here do not stay in it.
    dm_->GridTitleFontSize = 9;
    dm_->GridDataFontSize = 9;
    ApplyGridStyles(second);
}

TEST_F(GridLayoutTest, FactoryBillNumberColumnsShowAFullCodeAndStateColumnsTheirImages) {
    // The widest code the factory numbering rules make, in the grid's own font (bold, as on the
    // selected row), between the cell's paddings.
    QFont font = ProgramFont(9);
    // Bold digits are wider, so measuring the normal weight would let a code be cut off as soon as
    // its row is selected.
    font.setBold(true);
    const QFontMetrics metrics(font);
    int codeWidth = 0;
    // The examples are stored by the numbering rules and arrive as one text joined with commas,
    // which is split again below.
    const QString examples =
        db::Connection(PoolDataDef)
            .scalar("select group_concat(example) from xt_billconfig where billmark<>''")
            .toString();
    // Adds 4 pixels on each side and 2 more to the text: a code 100 pixels wide needs a column of
    // 110. The widest example sets the limit.
    for (const QString& example : examples.split(','))
        codeWidth = std::max(codeWidth, metrics.horizontalAdvance(example) + 2 * 4 + 2);
    // With no example found the limit would be 0 and no column could be too narrow.
    ASSERT_GT(codeWidth, 0);

    db::Connection grid(PoolGridDef);
    const QString codeColumns = "'billcode','by_billcode','by_salecode'";
    // Names each column that is too narrow with its grid and width, so a failure shows what to
    // change. Over no rows group_concat gives null, which reads as an empty text. The fixture's
    // own grid is left out, as its code column is 110 wide whatever the font.
    EXPECT_EQ(
        grid.scalar("select group_concat(gridname||' '||s_truecolname||' '||m_colwidth, '; ') "
                    "from xt_gridcfg where gridname<>'测试表格' and s_truecolname in (" +
                        codeColumns + ") and m_colwidth<?",
                    {codeWidth})
            .toString(),
        QString())
        << "narrower than " << codeWidth;
    // Shows that the field names in the list really occur, since a misspelt name would leave the
    // width check nothing to find.
    EXPECT_GT(
        grid.scalar("select count(*) from xt_gridcfg where s_truecolname in (" + codeColumns + ")")
            .toInt(),
        20);
    // 销账统计 has no pictures for its states: it shows their numbers in the state colours.
    EXPECT_EQ(grid.scalar("select group_concat(gridname) from xt_gridcfg "
                          "where s_truecolname='billstate' and d_colproperties<>3 and "
                          "gridname<>'销账统计'")
                  .toString(),
              QString());
}

// Every factory layout's column of codes, account numbers or file names shows them whole on one
// line (noBreak), told by its caption here, and no other column does; a field named with its
// table's alias is the field.
TEST_F(GridLayoutTest, EveryFactoryLayoutsCodeColumnsKeepTheirCodesOnOneLine) {
    // The list is kept by caption while BuildGridColumns decides by field, so the two check each
    // other. A new code column in a factory layout needs its caption added here.
    const QSet<QString> codeCaptions{
        "单据编号",      "应收单号",      "应付单号",      "销账单号",     "产品编号",
        "单位编号",      "员工编号",      "规格型号",      "助记码",       "条码",
        "发票号码",      "税号",          "身份证号",      "对方账号",     "开户账号(主)",
        "开户账号(备1)", "开户账号(备2)", "开户账号(备3)", "开户账号(备4)"};
    // The names are joined and split at commas, so this works as long as no grid name contains
    // one.
    const QStringList grids = db::Connection(PoolGridDef)
                                  .scalar("select group_concat(distinct gridname) from xt_gridcfg "
                                          "where gridname<>'测试表格'")
                                  .toString()
                                  .split(',');
    ASSERT_GT(grids.size(), 30);
    QStringList wrong;
    int codes = 0;
    for (const QString& gridName : grids)
        for (const GridColumnSpec& c : BuildGridColumns(LoadGridLayout(0, gridName).rows)) {
            codes += c.noBreak ? 1 : 0;
            // Catches both directions: a code column that may break, and an ordinary column that
            // may not.
            if (c.noBreak != codeCaptions.contains(c.caption))
                wrong << gridName + ' ' + c.field + ' ' + c.caption;
        }
    EXPECT_EQ(wrong.join("; ").toStdString(), "");
    // An agreement of no with no would pass as well, so a fair number of columns must really be
    // marked.
    EXPECT_GT(codes, 40);

    MemTable aliased;
    aliased.setFields({{"s_truecolname", MemTable::FieldType::Text}});
    // The table has only the field name, so the builder must do without the other layout fields.
    // a.BillCode shows that the alias is dropped and case ignored, a.name that an alias alone
    // marks nothing, and billcode_x that the whole name has to match.
    for (const char* field : {"a.BillCode", "b.goodsmodal", "a.name", "billcode_x"})
        aliased.appendRow({QString::fromLatin1(field)});
    QVector<bool> marked;
    for (const GridColumnSpec& c : BuildGridColumns(aliased))
        marked << c.noBreak;
    EXPECT_EQ(marked, QVector<bool>({true, true, false, false}));
}

// A grid file made by an earlier program gets this program's factory layouts as it starts: a
// grid whose rows differ (the due reminders summing no column, a width changed, a column more)
// takes the program's rows, a grid the program does not carry and the operators' own layouts
// stay, and a second start writes nothing.
TEST_F(GridLayoutTest, AnEarlierFactoryLayoutIsBroughtToTheProgramsAsItStarts) {
    const QString due = QStringLiteral("应收应付到期提醒");
    // Opens its own connection on each call and so reads what is stored at that moment. The text
    // holds the parts the test will change: width, footer and footer kind, in column order.
    const auto rowsOf = [](const QString& name) {
        db::Connection grid(PoolGridDef);
        db::Statement st = grid.prepare(
            "select s_truecolname||' '||m_colwidth||' '||d_footer||' '||d_totalfooterkind "
            "from xt_gridcfg where gridname=? order by m_colno");
        st.bind(1, name);
        QStringList rows;
        while (st.step())
            rows << st.value(0).toString();
        return rows;
    };
    const QStringList programs = rowsOf(due);
    // Makes sure the program's own layout does sum this column (footer yes, kind 5), or clearing
    // the footers below would change nothing.
    ASSERT_TRUE(programs.contains("j_w_amt 100 -1 5"));
    const QStringList partners = rowsOf(QStringLiteral("往来单位目录主项"));
    ASSERT_FALSE(partners.isEmpty());
    {
        // The block closes this connection before the refresh opens the file for itself.
        db::Connection grid(PoolGridDef);
        grid.execute("update xt_gridcfg set d_footer=0, d_totalfooterkind=0 where gridname=?",
                     {due});
        grid.execute("update xt_gridcfg set m_colwidth=55 where gridname='往来单位目录主项' and "
                     "m_colno=1");
        // An extra column must vanish, so it is not enough for the refresh to update the rows it
        // knows. Its key and column number lie above those in use.
        grid.execute("insert into xt_gridcfg(gridcfgid,gridname,m_colno,s_truecolname) "
                     "values(99999,?,99,'old_column')",
                     {due});
    }
    db::Connection data(PoolDataDef);
    // The operator's layout for the same grid has a width of 333, which no step of the refresh may
    // overwrite.
    data.execute("insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,s_truecolname,"
                 "m_colwidth) values(?,?,1,1,'billcode',333)",
                 {operatorId, due});

    RefreshFactoryLayouts();
    EXPECT_EQ(rowsOf(due), programs);
    EXPECT_EQ(rowsOf(QStringLiteral("往来单位目录主项")), partners);
    // The program carries no layout of this name, so its 21 rows are neither replaced nor removed.
    EXPECT_EQ(rowsOf(QStringLiteral("测试表格")).size(), 21);
    EXPECT_EQ(LoadGridLayout(operatorId, due).rows.text(0, "m_colwidth"), "333");
    EXPECT_FALSE(errorLog().contains("U_10003"));

    db::Connection grid(PoolGridDef);
    // total_changes() counts the rows changed through this one connection since it was opened. The
    // second refresh therefore has to run on the same connection; through another one the number
    // would stay the same whatever was written.
    const int changesBefore = grid.scalar("select total_changes()").toInt();
    RefreshFactoryLayouts(grid);
    EXPECT_EQ(grid.scalar("select total_changes()").toInt(), changesBefore);
}
