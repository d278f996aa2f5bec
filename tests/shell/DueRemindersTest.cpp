#include "app/CellColors.h"
#include "app/ui/WindowRegistry.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "data/PartnerNameKeys.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/ListPagingBar.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/ini/IniFile.h"
#include "platform/memtable/MemTable.h"
#include "shell/ShellWindows.h"
#include "shell/XT_WarnList.h"
#include "shell/XT_WarnListModel.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/AfterStatement.h"
#include "tests/support/DateTyping.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StatementsTraced.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sqlite3.h>

using namespace arap;

namespace {

// Bills around the test day 2026-12-16 (saleid: side, state, partner, due date, open, not
// invoiced).
class DueRemindersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().ysahead = 7;
        EditSession().WarnType = 1;
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,name) values (1,'甲公司'),(2,'乙公司')");
        const char* bills[] = {
            "1,'YS-1',0,0,1,'2026-12-01','2026-12-16',100,0,100",
            "2,'YS-2',0,0,1,'2026-12-01','2026-12-23',100,0,100",
            "3,'YS-3',0,0,1,'2026-12-01','2026-12-24',100,0,100",
            "4,'YF-4',1,0,2,'2019-12-01','2020-01-01',50,0,50",
            "5,'YS-5',0,2,1,'2026-12-01','2026-12-10',100,0,100",
            "6,'YS-6',0,0,1,'2026-12-01',NULL,100,0,100",
            "7,'YS-7',0,0,1,'2026-12-01','2026-12-10',0,0,100",
            "8,'YS-8',0,0,2,'2026-12-01','2026-12-11',0,30,100",
            "9,'YF-9',1,0,2,'2026-12-01','2026-12-12',-5,20,100",
        };
        for (const char* b : bills)
            c.execute(QStringLiteral("insert into ss_sale(saleid,billcode,billtype,billstate,"
                                     "companyid,actdate,limitdate,j_w_amt,p_w_amt,t_amt) "
                                     "values (%1)")
                          .arg(QLatin1String(b)));
    }

    static QList<int> keys(const MemTable& rows) {
        QList<int> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << int(rows.integer(r, "saleid"));
        return out;
    }
};

// A window whose dialogs tests drive.
class WarnListUnderTest : public TFrm_XT_WarnList {
public:
    using TFrm_XT_WarnList::TFrm_XT_WarnList;
    int gridConfigAnswer = 0;
    int gridConfigRuns = 0;

protected:
    int openGridConfig() override {
        ++gridConfigRuns;
        return gridConfigAnswer;
    }
};

} // namespace

TEST_F(DueRemindersTest, BillsAreListedByCutOffHorizonInvoiceSwitchPartnerAndBillType) {
    const QDate today(2026, 12, 16);
    const struct {
        QDate cutoff;
        int ysahead;
        bool invoice;
        const char* partnerText;
        int partnerId;
        int billTypeItem;
        QList<int> listed; // in due-date order
    } cases[] = {
        {today, 0, false, "", 0, 0, {4, 1}},
        {today, 7, false, "", 0, 0, {4, 1, 2}},
        {today, 8, false, "", 0, 0, {4, 1, 2, 3}},
        {today, 7, true, "", 0, 0, {4, 8, 9, 1, 2}},
        {today, 0, true, "乙公司", 2, 0, {4, 8, 9}},
        {today, 0, false, "", 2, 0, {4, 1}}, // an emptied box lists every partner
        {today, 7, true, "", 0, 1, {8, 1, 2}},
        {today, 7, true, "", 0, 2, {4, 9}},
        {QDate(2026, 12, 1), 0, false, "", 0, 0, {4}},
        {QDate(2026, 12, 19), -3, false, "", 0, 0, {4, 1}},
    };
    for (const auto& k : cases) {
        MemTable rows;
        LoadDueReminders({.cutoff = k.cutoff,
                          .partnerText = k.partnerText,
                          .partnerId = k.partnerId,
                          .billTypeItem = k.billTypeItem,
                          .containInvoice = k.invoice,
                          .ysahead = k.ysahead},
                         false, rows);
        EXPECT_EQ(keys(rows), k.listed) << qPrintable(k.cutoff.toString()) << " +" << k.ysahead
                                        << " invoice " << k.invoice << " item " << k.billTypeItem;
    }
}

TEST_F(DueRemindersTest, TheDueStateCountsFromTodayWhateverTheCutOff) {
    MemTable rows;
    LoadDueReminders({.cutoff = QDate(2026, 12, 23), .containInvoice = false, .ysahead = 0}, false,
                     rows);
    QStringList states;
    for (int r = 0; r < rows.rowCount(); ++r)
        states << rows.text(r, "by_limitdays");
    EXPECT_EQ(states, (QStringList{"已逾期2541天", "已逾期0天", "剩余7天"}));
    EXPECT_EQ(rows.text(0, "by_companyname"), "乙公司");
}

TEST_F(DueRemindersTest, ColumnsAreGroupedWithSumsAndLabelledOnTheFirstLayoutRow) {
    const MemTable layout = LoadGridLayout(1, DueReminderGridName).rows;
    ASSERT_GT(layout.rowCount(), 0);
    const auto column = [](const QVector<GridColumnSpec>& columns, const QString& field) {
        return *std::find_if(columns.begin(), columns.end(),
                             [&](const GridColumnSpec& c) { return c.field == field; });
    };

    const QVector<GridColumnSpec> grouped = DueReminderColumns(layout, true);
    ASSERT_EQ(grouped.first().field, "billtype");
    EXPECT_EQ(grouped.first().group.format, "小计");
    EXPECT_EQ(grouped.first().footer.format, "合计");
    ASSERT_EQ(grouped.first().imageItems.size(), 2);
    EXPECT_EQ(grouped.first().imageItems[1].description, "应付单");
    for (const char* amount : {"t_amt", "j_y_amt", "j_w_amt", "p_w_amt"})
        EXPECT_EQ(column(grouped, amount).group.kind, GridSummaryKind::Sum) << amount;
    EXPECT_EQ(column(grouped, "by_plan").editor, GridEditorKind::ProgressBar);
    EXPECT_EQ(DueReminderGroupFields(true), (QStringList{"billtype", "by_companyname"}));

    const QVector<GridColumnSpec> flat = DueReminderColumns(layout, false);
    EXPECT_FALSE(flat.first().group.enabled);
    EXPECT_EQ(flat.first().footer.format, "合计");
    EXPECT_FALSE(column(flat, "t_amt").group.enabled);
    EXPECT_TRUE(DueReminderGroupFields(false).isEmpty());

    // A first row with a group summary of its own gets neither label.
    MemTable own = LoadGridLayout(1, DueReminderGridName).rows;
    own.setValue(0, "d_groupfooter", -1);
    own.setValue(0, "d_groupfooterkind", 1);
    const GridColumnSpec first = DueReminderColumns(own, true).first();
    EXPECT_EQ(first.group.kind, GridSummaryKind::Count);
    EXPECT_NE(first.group.format, "小计");
    EXPECT_FALSE(first.footer.enabled);
}

namespace {

// The rows of a grid model as the grid shows them with every group expanded: group rows and
// group footers with their texts, data rows by bill key.
QStringList dueOutline(const GridModel& model) {
    QStringList lines;
    const auto texts = [&](int group, bool footer) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.groupCellText(group, footer, c);
        return cells.join('|');
    };
    const int key = model.table()->fieldIndex("saleid");
    if (!model.isGrouped()) {
        for (int p = 0; p < model.dataRowCount(); ++p)
            lines << "D " + model.table()->value(model.tableRowAtDataPosition(p), key).toString();
        return lines;
    }
    for (const GridModel::OutlineRow& row : model.expandedOutline()) {
        if (row.kind == GridModel::RowKind::Data)
            lines
                << "D " +
                       model.table()->value(model.tableRowAtDataPosition(row.ref), key).toString();
        else
            lines << (row.kind == GridModel::RowKind::Group ? "G " : "F ") +
                         texts(row.ref, row.kind == GridModel::RowKind::GroupFooter);
    }
    return lines;
}

// The bills the filter lists, grouped, as the whole list shows them and as one page holding
// every bill shows them with the subtotals its load read.
struct GroupedWholeAndPage {
    /// `fetchMode` 1 reads a page, 0 every row (全部).
    explicit GroupedWholeAndPage(const DueReminderFilter& filter, int fetchMode = 1) {
        const QVector<GridColumnSpec> columns =
            DueReminderColumns(LoadGridLayout(1, DueReminderGridName).rows, true);
        const SqlCondition where = DueReminderCondition(filter);
        SelectIntoMemTable(SaleView.from, whole, where.text, "a.limitdate asc,a.saleid asc",
                           SaleView.fields, where.params);
        LoadDueReminderPage({.filter = filter,
                             .grouped = true,
                             .fetchMode = fetchMode,
                             .pageSize = 1000,
                             .columns = columns},
                            page);
        pageModel.setGroupSummarySource([this](const QVariantList& values, int column) {
            return page.groups.value(values, column);
        });
        for (auto [model, rows] :
             {std::pair{&wholeModel, &whole}, std::pair{&pageModel, &page.rows}}) {
            model->setColumns(columns);
            model->setGroupFields(DueReminderGroupFields(true));
            model->setTable(rows);
        }
    }
    MemTable whole;
    DueReminderPage page;
    GridModel wholeModel, pageModel;
};

} // namespace

// Pages read in the grid's order show, one after the other, the rows the whole list shows, and
// every group row and subtotal of a page is the whole list's.
TEST_F(DueRemindersTest, PagesFollowTheWholeListInOrderCountAndGroupSubtotals) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values (3,'北京商行'),(4,'Alpha'),"
              "(5,'阿里'),(6,'zeta')");
    QRandomGenerator random(20261216);
    for (int i = 100; i < 260; ++i) {
        const int day = int(random.bounded(120)) - 90;
        const double open = random.bounded(4) == 0 ? 0 : random.bounded(100000) / 100.0;
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,actdate,"
                  "limitdate,t_amt,j_y_amt,j_w_amt,p_w_amt) values (?,?,?,?,?,?,?,?,?,?,?)",
                  {i, QString("B-%1").arg(i), int(random.bounded(2)),
                   random.bounded(10) == 0 ? 2 : 0,
                   // Partner 7 has no record: its bills group under an empty name.
                   1 + int(random.bounded(7)), "2026-09-01",
                   random.bounded(8) == 0
                       ? QVariant()
                       : QVariant(QDate(2026, 12, 16).addDays(day).toString("yyyy-MM-dd")),
                   open + random.bounded(5000) / 100.0, random.bounded(5000) / 100.0, open,
                   random.bounded(3) == 0 ? random.bounded(9000) / 100.0 : 0.0});
    }
    const MemTable layout = LoadGridLayout(1, DueReminderGridName).rows;
    const DueReminderFilter filter{.cutoff = QDate(2026, 12, 16), .ysahead = 7};
    // The layout summing by other kinds, a column of the view among them.
    MemTable otherKinds = LoadGridLayout(1, DueReminderGridName).rows;
    for (int r = 0; r < otherKinds.rowCount(); ++r) {
        const QString field = otherKinds.text(r, "s_truecolname");
        const int kind = field == "by_plan"   ? 6 // average
                         : field == "j_y_amt" ? 2 // maximum
                         : field == "t_amt"   ? 3 // minimum
                         : field == "p_w_amt" ? 1 // count
                                              : 0;
        if (kind) {
            otherKinds.setValue(r, "d_groupfooter", -1);
            otherKinds.setValue(r, "d_groupfooterkind", kind);
        }
    }
    // The grouping switch, and a header click on a column of the bill, of the partner or of the
    // view, either way.
    const struct {
        bool grouped;
        const char* sortField;
        bool descending;
        bool otherSummaries;
    } cases[] = {
        {true, "", false, false},
        {false, "", false, false},
        {true, "j_w_amt", true, false},
        {false, "billcode", false, false},
        {true, "by_limitdays", false, false},
        {false, "by_companyname", true, false},
        {true, "limitdate", true, false},
        {true, "", false, true},
    };
    for (const auto& k : cases) {
        const std::string what = std::string("grouped ") + (k.grouped ? "1 " : "0 ") + k.sortField +
                                 (k.descending ? " desc" : "") + (k.otherSummaries ? " kinds" : "");
        const QVector<GridColumnSpec> columns =
            DueReminderColumns(k.otherSummaries ? otherKinds : layout, k.grouped);
        // The whole list as the window loaded it before it was paged: the plain statement (its
        // read through the due-date index gave the bills of one day by key), grouped and
        // sorted by the grid.
        const SqlCondition where = DueReminderCondition(filter);
        MemTable whole;
        SelectIntoMemTable(SaleView.from, whole, where.text, "a.limitdate asc,a.saleid asc",
                           SaleView.fields, where.params);
        const auto shownAs = [&](GridModel& model, MemTable& rows) {
            model.setColumns(columns);
            model.setGroupFields(DueReminderGroupFields(k.grouped));
            model.setTable(&rows);
            if (*k.sortField)
                model.sort(model.columnOfField(k.sortField),
                           k.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            return dueOutline(model);
        };
        GridModel wholeModel;
        const QStringList wholeLines = shownAs(wholeModel, whole);
        const QSet<QString> wholeGroupLines(wholeLines.begin(), wholeLines.end());
        const QStringList wholeData = wholeLines.filter(QRegularExpression("^D "));
        ASSERT_GT(whole.rowCount(), 40);

        const int pageSize = 9;
        QStringList pagedData;
        int pages = 0;
        for (int pageNo = 1;; ++pageNo) {
            DueReminderPage page;
            LoadDueReminderPage({.filter = filter,
                                 .grouped = k.grouped,
                                 .pageNo = pageNo,
                                 .pageSize = pageSize,
                                 .columns = columns,
                                 .sortField = k.sortField,
                                 .sortDescending = k.descending},
                                page);
            EXPECT_EQ(page.totals.recordTotal, whole.rowCount()) << what;
            pages = page.totals.pageCount;
            GridModel pageModel;
            pageModel.setGroupSummarySource([&page](const QVariantList& values, int column) {
                return page.groups.value(values, column);
            });
            for (const QString& line : shownAs(pageModel, page.rows)) {
                if (line.startsWith("D "))
                    pagedData << line;
                else
                    EXPECT_TRUE(wholeGroupLines.contains(line))
                        << what << " page " << pageNo << ": " << line.toStdString();
            }
            if (pageNo >= pages)
                break;
        }
        EXPECT_EQ(pages, (whole.rowCount() + pageSize - 1) / pageSize) << what;
        EXPECT_EQ(pagedData, wholeData) << what;
    }

    // Every row at once, as "全部" and the export read it: the whole list again.
    for (const bool grouped : {true, false}) {
        const QVector<GridColumnSpec> columns = DueReminderColumns(layout, grouped);
        const SqlCondition where = DueReminderCondition(filter);
        MemTable whole;
        SelectIntoMemTable(SaleView.from, whole, where.text, "a.limitdate asc,a.saleid asc",
                           SaleView.fields, where.params);
        MemTable all;
        LoadDueReminders(filter, grouped, all);
        GridModel wholeModel, allModel;
        for (auto [model, rows] : {std::pair{&wholeModel, &whole}, std::pair{&allModel, &all}}) {
            model->setColumns(columns);
            model->setGroupFields(DueReminderGroupFields(grouped));
            model->setTable(rows);
        }
        EXPECT_EQ(dueOutline(allModel), dueOutline(wholeModel)) << "grouped " << grouped;
    }
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty()) << test::ReadTestErrorLog().toStdString();
}

// Two partners whose names differ in letter case alone are one group with one subtotal, as
// names compare everywhere: their bills together, whichever name is read first, on a page as in
// the whole list.
TEST_F(DueRemindersTest, PartnersNamedAlikeButForLetterCaseShareOneGroupAndSubtotal) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values (3,'acme'),(4,'ACME')");
    // Their due dates take turns, so the bills of one name do not lie together.
    c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,actdate,"
              "limitdate,t_amt,j_w_amt,p_w_amt) values"
              " (20,'A-20',0,0,3,'2026-12-01','2026-12-13',10,10,0),"
              " (21,'A-21',0,0,4,'2026-12-01','2026-12-14',20,20,0),"
              " (22,'A-22',0,0,3,'2026-12-01','2026-12-15',40,40,0)");
    const GroupedWholeAndPage shown({.cutoff = QDate(2026, 12, 16), .ysahead = 7});
    const DueReminderPage& page = shown.page;
    const GridModel& pageModel = shown.pageModel;
    const QStringList lines = dueOutline(pageModel);
    const QStringList named =
        lines.filter(QRegularExpression("^G .*acme", QRegularExpression::CaseInsensitiveOption));
    ASSERT_EQ(named.size(), 1) << lines.join('\n').toStdString();
    const int at = int(lines.indexOf(named.front()));
    EXPECT_EQ(lines.mid(at + 1, 3), QStringList({"D 20", "D 21", "D 22"}));
    const int amount = pageModel.columnOfField("j_w_amt");
    ASSERT_GE(amount, 0);
    EXPECT_EQ(page.groups.value({0, "ACME"}, amount).toDouble(), 70.0);
    EXPECT_EQ(page.groups.value({0, "acme"}, amount).toDouble(), 70.0);
    EXPECT_EQ(lines, dueOutline(shown.wholeModel));
}

// The subtotals are read in parts (sides, ranges of partner keys); together the parts hold
// every bill the list shows, whatever its side or partner key: sides other than 0 and 1, keys
// of no partner below, between and above the partners', on the ends of the ranges, no key,
// keys stored as text or as a fraction.
TEST_F(DueRemindersTest, TheSubtotalsHoldEveryBillWhateverItsSideOrPartnerKey) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values (-5,'负号'),(1000,'千号')");
    // Partner keys -5 to 1000 read in two ranges a side, the second from 498 on (a side alone
    // in four: from 246, 497 and 748 on).
    const QVariantList sides = {0, 1, QVariant(), 2, 0.5, -1, "x"};
    const QVariantList partners = {1,   2,   -5,   1000, 245,  246,        497,   498,
                                   748, 999, 1001, -100, QVariant(), "abc", 3.5};
    int key = 1000;
    for (const QVariant& side : sides)
        for (const QVariant& partner : partners)
            c.execute(
                "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,actdate,"
                "limitdate,t_amt,j_w_amt,p_w_amt) values (?,?,?,0,?,'2026-12-01',"
                "'2026-12-15',?,?,0)",
                {++key, QString("B-%1").arg(key), side, partner, key % 97 + 0.01, key % 89 + 0.01});
    const GroupedWholeAndPage shown({.cutoff = QDate(2026, 12, 16), .ysahead = 7});
    ASSERT_GT(shown.whole.rowCount(), int(sides.size() * partners.size()));
    EXPECT_EQ(shown.page.totals.recordTotal, shown.whole.rowCount());
    EXPECT_EQ(dueOutline(shown.pageModel), dueOutline(shown.wholeModel));
    // One partner's subtotals, of every side: read in one statement beside a page, folded from
    // the rows beside 全部.
    for (const int fetchMode : {1, 0}) {
        SCOPED_TRACE(fetchMode);
        const GroupedWholeAndPage one(
            {.cutoff = QDate(2026, 12, 16), .partnerText = "单位1", .partnerId = 1, .ysahead = 7},
            fetchMode);
        ASSERT_GE(one.whole.rowCount(), int(sides.size()));
        EXPECT_EQ(one.page.rows.rowCount(), one.whole.rowCount());
        EXPECT_EQ(dueOutline(one.pageModel), dueOutline(one.wholeModel));
    }
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty()) << test::ReadTestErrorLog().toStdString();
}

TEST(DueReminderColours, FollowTheColumnAndTheStoredValue) {
    const auto ruled = [](int kind, const QString& text) {
        GridCellStyle s;
        SetCellFontColor(s, kind, text);
        return s;
    };
    const QColor grey(128, 128, 128);
    const struct {
        const char* field;
        const char* value;
        QColor colour;
        bool bold;
    } cases[] = {
        {"j_w_amt", "0", grey, true},
        {"j_w_amt", "5", ruled(7, "5").textColor, true},
        {"j_w_amt", "-5", ruled(7, "-5").textColor, true},
        {"p_w_amt", "0", grey, false},
        {"p_w_amt", "8", ruled(7, "8").textColor, true},
        {"l_t_amt", "-3", ruled(2, "-3").textColor, true},
        {"x_y_amt", "0", grey, false},
        {"by_limitdays", "已逾期3天", QColor(255, 0, 0), true},
        {"by_limitdays", "剩余2天", QColor(0, 128, 128), true},
        {"by_limitdays", "已记账3天", QColor(), false},
        {"t_qty", "0", grey, false},
        {"billcode", "0", QColor(), false},
    };
    for (const auto& k : cases) {
        GridCellContext cell;
        cell.field = k.field;
        cell.valueText = k.value;
        GridCellStyle style;
        DrawDueReminderCell(cell, style);
        EXPECT_EQ(style.textColor, k.colour) << k.field << " " << k.value;
        EXPECT_EQ(style.bold, k.bold) << k.field << " " << k.value;
    }
}

TEST_F(DueRemindersTest, TheWindowLoadsGroupedWritesItsSwitchesPerClickAndOpensBillsViewOnly) {
    IniFile(path("config.ini")).writeInteger("Other", "warntype", 0);
    EditSession().WarnType = 0;
    // Settings other than the defaults, which the columns' formats follow.
    EditSession().point_amt = 3;
    EditSession().comma_amt = 0;
    QList<QList<int>> opened;
    RegisterDueReminderBillViewer([&](QWidget*, int kind, int id, int viewOnly) {
        opened.push_back({kind, id, viewOnly});
        return 0;
    });
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    auto* grid = test::Part<DataGrid>(window, "cxGrid1");
    EXPECT_EQ(window.GridName, "应收应付到期提醒");
    EXPECT_GE(window.width(), 835);
    EXPECT_GE(window.height(), 500);
    EXPECT_EQ(test::Part<QDateEdit>(window, "DateTimePicker1")->date(), QDate(2026, 12, 16));
    EXPECT_EQ(test::Part<QComboBox>(window, "Box_Billtype")->currentText(), "全部");
    EXPECT_EQ(grid->table()->rowCount(), 5);
    EXPECT_EQ(grid->columns().first().group.format, "小计");
    // The columns are built beside the load, with the session's number settings.
    const QVector<GridColumnSpec> expected =
        DueReminderColumns(LoadGridLayout(1, DueReminderGridName).rows, true);
    ASSERT_EQ(grid->columns().size(), expected.size());
    for (int c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(grid->columns()[c].field, expected[c].field);
        EXPECT_EQ(grid->columns()[c].displayFormat, expected[c].displayFormat) << c;
        EXPECT_EQ(grid->columns()[c].group.format, expected[c].group.format) << c;
    }
    // warntype 0 unchecks the box and is written back.
    EXPECT_FALSE(test::Part<QCheckBox>(window, "CheckBox1")->isChecked());
    EXPECT_EQ(IniFile(path("config.ini")).readInteger("Other", "warntype", -1), 0);

    test::Part<QCheckBox>(window, "CheckBox2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(IniFile(path("config.ini")).readInteger("Other", "containinvoice", -1), 0);
    EXPECT_EQ(grid->table()->rowCount(), 3);

    test::Part<QCheckBox>(window, "CheckBox1")->click();
    EXPECT_EQ(IniFile(path("config.ini")).readInteger("Other", "warntype", -1), 1);
    EXPECT_EQ(Session().WarnType, 1);

    test::Part<QCheckBox>(window, "CheckBox23")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_FALSE(grid->columns().first().group.enabled);
    EXPECT_EQ(grid->table()->rowCount(), 3);

    window.cxGDBTV_MDblClick(0);
    EXPECT_EQ(opened, (QList<QList<int>>{{1, 4, 1}}));

    // The column editor closed without a save changes nothing; a save rebuilds and reloads.
    window.gridConfigAnswer = 0;
    window.N5Click();
    EXPECT_FALSE(window.busy());
    window.gridConfigAnswer = 1;
    window.N5Click();
    EXPECT_TRUE(window.busy());
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(window.gridConfigRuns, 2);
    RegisterDueReminderBillViewer({});
}

// The tool bar keeps every caption whole and no control over another: at the opening size of a
// 1400×900 desktop (1050×675) and at the window's smallest size.
TEST_F(DueRemindersTest, TheToolBarShowsEveryCaptionWholeAndNothingOverlaps) {
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    auto* bar = test::Part<QWidget>(window, "Panel1");
    for (const QSize size : {QSize(1050, 675), window.minimumSize()}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        window.resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.size(), size);
        QList<QWidget*> placed;
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            const std::string what =
                (w->objectName().isEmpty() ? w->property("text").toString() : w->objectName())
                    .toStdString();
            EXPECT_TRUE(bar->rect().contains(w->geometry())) << what;
            // A caption shows whole when its control has the width its text asks for.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << what;
            }
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << what;
            for (QWidget* other : placed) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << what << " on " << other->objectName().toStdString();
            }
            placed.append(w);
        }
        EXPECT_EQ(placed.size(), 12)
            << "three captions, three boxes, three switches, three buttons";
    }
}

// The window at its opening size with its list, saved as due_reminders/window.png; run it once
// as it is and once with QT_SCALE_FACTOR=2 to see the tool bar at twice the scale.
TEST_F(DueRemindersTest, DISABLED_WindowDemo) {
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    window.resize(1050, 675);
    QCoreApplication::processEvents();
    const QString name = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    window.grab().save(test::ShotFolder(QStringLiteral("due_reminders")) +
                       QStringLiteral("/window-x%1.png").arg(name));
}

// 截止日期 takes a date as typed, whichever way the keys came in (a click on a part, Tab,
// Shift+Tab); an impossible date or one not finished leaves the date it held. 统计, clicked with
// the keys still in the box, lists the bills due by the date typed.
TEST_F(DueRemindersTest, TheCutOffDateTakesADateAsTyped) {
    WarnListUnderTest window(nullptr);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    auto* cutoff = test::Part<DateEdit>(window, "DateTimePicker1");
    const QDate today(2026, 12, 16);
    ASSERT_EQ(cutoff->date(), today);
    test::CheckTypedDates(*cutoff, today);

    auto* grid = test::Part<DataGrid>(window, "cxGrid1");
    cutoff->setDate(today);
    test::ClickDatePart(*cutoff, 2);
    test::TypeText(QStringLiteral("01"));
    ASSERT_TRUE(cutoff->hasFocus());
    QTest::mouseClick(test::Part<QToolButton>(window, "SpeedButton3"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(cutoff->date(), QDate(2026, 12, 1));
    ASSERT_EQ(grid->table()->rowCount(), 1);
    EXPECT_EQ(grid->table()->integer(0, "saleid"), 4);
}

TEST_F(DueRemindersTest, TheWindowPagesForwardAndBackAndAFilterStartsAtTheFirstPage) {
    EditSession().PageSize = 2;
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    auto* grid = test::Part<DataGrid>(window, "cxGrid1");
    auto* bar = test::Part<ListPagingBar>(window, "Panel4");
    const auto shown = [&] {
        // The bills in the order the grid shows them.
        QList<int> out;
        for (int p = 0; p < grid->model()->dataRowCount(); ++p)
            out << int(grid->table()->integer(grid->model()->tableRowAtDataPosition(p), "saleid"));
        return out;
    };
    // The partner box's pick list has paging buttons of its own.
    const auto button = [&](const char* name) { return test::Part<QToolButton>(bar, name); };
    const auto click = [&](const char* name) {
        button(name)->click();
        EXPECT_TRUE(test::ProcessUntil([&] { return !window.busy(); })) << name;
    };
    // Grouped: receivable bills of 甲公司 (1, 2), then of 乙公司 (8), then the payable ones of
    // 乙公司 (4, 9).
    const struct {
        const char* button;
        QList<int> rows;
        QStringList texts;
        bool next;
        bool prior;
    } steps[] = {
        {nullptr, {1, 2}, {"总记录：5", "总页数：3", "当前页：1"}, true, false},
        {"SpBtNext", {8, 4}, {"总记录：5", "总页数：3", "当前页：2"}, true, true},
        {"SpBtNext", {9}, {"总记录：5", "总页数：3", "当前页：3"}, false, true},
        {"SpBtPrior", {8, 4}, {"总记录：5", "总页数：3", "当前页：2"}, true, true},
        {"SpBtFirst", {1, 2}, {"总记录：5", "总页数：3", "当前页：1"}, true, false},
        {"SpBtLast", {9}, {"总记录：5", "总页数：3", "当前页：3"}, false, true},
        {"SpBtAll", {1, 2, 8, 4, 9}, {"总记录：5", "总页数：1", "当前页：1"}, false, false},
    };
    for (const auto& step : steps) {
        if (step.button)
            click(step.button);
        const std::string where = step.button ? step.button : "first show";
        EXPECT_EQ(shown(), step.rows) << where;
        EXPECT_EQ(bar->statusTexts(), step.texts) << where;
        EXPECT_EQ(button("SpBtNext")->isEnabled(), step.next) << where;
        EXPECT_EQ(button("SpBtPrior")->isEnabled(), step.prior) << where;
    }
    // "统计" pages again. The bill amounts: 甲公司's two receivable bills on the first page, and
    // the receivable side's three bills though the page holds two.
    test::Part<QToolButton>(window, "SpeedButton3")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(bar->statusTexts(), (QStringList{"总记录：5", "总页数：3", "当前页：1"}));
    QStringList footers;
    const int amount = grid->model()->columnOfField("t_amt");
    for (int v = 0; v < grid->model()->rowCount(); ++v)
        if (grid->model()->rowKind(v) == GridModel::RowKind::GroupFooter)
            footers << grid->model()->data(grid->model()->index(v, amount)).toString();
    EXPECT_EQ(footers, (QStringList{"200", "300"}));

    // A filter starts again at the first page of what it lists.
    click("SpBtNext");
    test::Part<QCheckBox>(window, "CheckBox2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(shown(), (QList<int>{1, 2}));
    EXPECT_EQ(bar->statusTexts(), (QStringList{"总记录：3", "总页数：2", "当前页：1"}));
    test::Part<QComboBox>(window, "Box_Billtype")->setCurrentIndex(2);
    test::Part<QToolButton>(window, "SpeedButton3")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(shown(), (QList<int>{4}));
    EXPECT_EQ(bar->statusTexts(), (QStringList{"总记录：1", "总页数：1", "当前页：1"}));
}

// A header click reads the list again in that column's order: the bill current before stays the
// current one on the page read back, wherever the order puts it, with the keys in the grid.
TEST_F(DueRemindersTest, ASortKeepsTheCurrentBillCurrent) {
    EditSession().PageSize = 30;
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    // Ungrouped, so that the order moves the bill among all the others.
    test::Part<QCheckBox>(window, "CheckBox23")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    auto* grid = test::Part<DataGrid>(window, "cxGrid1");
    const auto currentBill = [&] {
        const int row = grid->currentRow();
        return row < 0 ? 0 : int(grid->table()->integer(row, "saleid"));
    };
    const auto viewRowOfCurrent = [&] { return grid->model()->viewRowOf(grid->currentRow()); };
    const int code = grid->model()->columnOfField("billcode");
    ASSERT_GE(code, 0);
    for (int r = 0; r < grid->table()->rowCount(); ++r)
        if (grid->table()->integer(r, "saleid") == 8)
            grid->setCurrentRow(r);
    ASSERT_EQ(currentBill(), 8);
    QList<int> placesShown;
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        Q_EMIT grid->view()->horizontalHeader()->sectionClicked(code);
        ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        EXPECT_EQ(currentBill(), 8);
        EXPECT_TRUE(grid->view()->hasFocus());
        placesShown << viewRowOfCurrent();
    }
    EXPECT_NE(placesShown.value(0), placesShown.value(1)) << "the two orders put it elsewhere";
}

TEST_F(DueRemindersTest, WithoutTheirRightsExportAndColumnEditorAreRefused) {
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QStringLiteral("0103502");
    test::StoreSessionOperator();
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    test::MessageBoxAnswerer boxes;
    window.SpeedButton2Click();
    window.N5Click();
    EXPECT_EQ(window.gridConfigRuns, 0);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts[0],
              "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
              "员工资料->到期提醒中添加【导出】权限！");
    EXPECT_EQ(boxes.texts[1],
              "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
              "员工资料->表格列配置中添加【新增】权限！");
}

TEST(ShellCommands, TheNewWindowsAreRegisteredUnderTheirButtons) {
    RegisterShellWindows();
    for (const char* button : {"B_T_Wdsz", "B_T_DQTX", "B_M_Update"})
        EXPECT_TRUE(bool(CommandRunnerFor(button))) << button;
}

// With 表格内容字号 14 and four decimals the list shows every figure the default font shows,
// whole: each bill's code, dates, due state and amounts, each 小计 and the 合计 row, whose
// amounts are the whole list's though the page holds part of it. Each column is scrolled into
// view and what the grid paints is read.
TEST_F(DueRemindersTest, AtFontSize14EveryFigureIsWholeAndTheTotalsRowSumsTheList) {
    dm_->GridDataFontSize = 14;
    EditSession().point_amt = 4;
    EditSession().PageSize = 3;
    db::Connection c(PoolDataDef);
    c.execute("update ss_sale set billcode='YS'||saleid||'-202612160001', "
              "j_w_amt=case when j_w_amt<>0 then j_w_amt*123456.789+0.1234 else 0 end, "
              "j_y_amt=98765432.1234, "
              "t_amt=j_w_amt*123456.789+98765432.2468, p_w_amt=p_w_amt*123456.1234");
    const double openTotal =
        c.scalar("select sum(j_w_amt) from ss_sale where saleid in (1,2,4,8,9)").toDouble();
    WarnListUnderTest window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    window.resize(1400, 800);
    auto* grid = test::Part<DataGrid>(window, "cxGrid1");
    ASSERT_EQ(grid->model()->dataRowCount(), 3);
    const GridModel* model = grid->model();
    const int open = model->columnOfField("j_w_amt");
    EXPECT_NEAR(model->footerValue(open).toDouble(), openTotal, 1e-6);

    QTableView* view = grid->view();
    for (int column = 0; column < model->columnCount(); ++column) {
        const GridColumnSpec& spec = model->column(column);
        if (!spec.visible || spec.editor == GridEditorKind::ImageComboBox ||
            spec.editor == GridEditorKind::ProgressBar)
            continue;
        SCOPED_TRACE(spec.caption.toStdString());
        view->scrollTo(model->index(0, column));
        QCoreApplication::processEvents();
        test::PaintedTexts painted;
        grid->render(&painted);
        QStringList lines;
        for (const test::PaintedTexts::Line& line : painted.linesIn(QRectF(grid->rect())))
            lines << line.text;
        const QString shown = lines.join('\n');
        QStringList expected{model->footerText(column)};
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->rowKind(row) != GridModel::RowKind::Group)
                expected << model->data(model->index(row, column)).toString();
        for (const QString& text : expected)
            if (!text.isEmpty()) {
                EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " in\n"
                                                  << shown.toStdString();
            }
        EXPECT_FALSE(shown.contains(QStringLiteral("###")));
        EXPECT_FALSE(shown.contains(QStringLiteral("…")));
    }
    dm_->GridDataFontSize = 9;
}

// A column widened by a drag of its header's edge is as wide at the window's next opening, at a
// larger grid font too: the operator's layout keeps the width for the default font, which the
// font widens again as it widens every column.
TEST_F(DueRemindersTest, AColumnWidenedByTheMouseIsAsWideAtTheNextOpening) {
    dm_->GridDataFontSize = 14;
    const auto open = [](WarnListUnderTest& window) {
        window.show();
        EXPECT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        auto* grid = test::Part<DataGrid>(window, "cxGrid1");
        return std::pair(grid->view()->horizontalHeader(),
                         grid->model()->columnOfField("by_limitdays"));
    };
    int widened = 0;
    {
        WarnListUnderTest window(nullptr);
        const auto [header, column] = open(window);
        ASSERT_GE(column, 0);
        const int before = header->sectionSize(column);
        const QPoint edge(header->sectionViewportPosition(column) + before - 1,
                          header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(header->viewport(), edge + QPoint(30, 0));
        QTest::mouseMove(header->viewport(), edge + QPoint(60, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
        widened = header->sectionSize(column);
        ASSERT_GE(widened, before + 50);
        WaitForWorkers();
    }
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select m_colwidth from aa_stafflvcfg where staffid=? and gridname=? "
                          "and s_truecolname='by_limitdays'",
                          {Session().OperatorId, DueReminderGridName})
                  .toInt(),
              std::lround(widened * 9 / 14.0));
    WarnListUnderTest window(nullptr);
    const auto [header, column] = open(window);
    EXPECT_NEAR(header->sectionSize(column), widened, 1);
    dm_->GridDataFontSize = 9;
}

// 全部 reads the bills in their key order and puts them in the list's order after: the list is
// the statement's that sorts by partner name through the collation, for names of every kind,
// partners whose names a tool wrote (no kept key), bills of no partner, equal names and keys
// spread over ranges that are read side by side, grouped and not. The rows are read in ranges of
// the bills' key, each on a connection of its own, none the one that reads the keys in order.
TEST_F(DueRemindersTest, TheWholeListIsInTheOrderOfTheStatementSortedByTheCollation) {
    db::Connection c(PoolDataDef);
    const QStringList names{"北京商行", "Alpha", "alpha", "阿里", "zeta", "单位10", "单位9",
                            "", "ＡＢＣ", "长沙", "重庆", "北京商行", " 北京", "1", "10", "2"};
    for (int i = 0; i < names.size(); ++i)
        c.execute("insert into aa_company(companyid,name) values (?,?)", {10 + i, names[i]});
    c.execute("insert into aa_company(companyid) values (40)"); // no name
    KeepPartnerNameKeys(c);
    // A tool renames two partners: they have no key until the program keys them again.
    {
        sqlite3* tool = db::OpenBareHandle(c.filePath());
        ASSERT_EQ(sqlite3_exec(tool,
                               "update aa_company set name='安徽' where companyid=11;"
                               "update aa_company set name='北京商行' where companyid=12",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close_v2(tool);
    }
    ASSERT_EQ(c.scalar("select count(*) from aa_company where namekey is null").toInt(), 2);
    const DueReminderFilter filter{.cutoff = QDate(2026, 12, 16), .ysahead = 7};
    const SqlCondition where = DueReminderCondition(filter);
    const struct {
        const char* name;
        int step; // between one bill's key and the next, less a random part of it
        bool inRanges;
    } layouts[] = {
        // Keys handed out one after another, a few left unused.
        {"keys one after another", 2, false},
        // Keys over 300,000 values, so that the rows are read in ranges side by side.
        {"keys spread over ranges read side by side", 500, true},
    };
    const auto fill = [&](const auto& layout) {
        QRandomGenerator random(146);
        c.execute("delete from ss_sale");
        db::Transaction tx(c);
        for (int i = 0; i < 600; ++i) {
            const int key = 100 + i * layout.step + int(random.bounded(layout.step * 4 / 5 + 1));
            c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,actdate,"
                      "limitdate,t_amt,j_w_amt,p_w_amt) values (?,?,?,0,?,'2026-12-01',?,10,10,0)",
                      {key, QString("B-%1").arg(key), int(random.bounded(2)),
                       // 41 and 42 are no partner's.
                       10 + int(random.bounded(int(names.size()) + 3)),
                       QDate(2026, 12, 16).addDays(int(random.bounded(20)) - 12).toString(Qt::ISODate)});
        }
        tx.commit();
    };
    const auto inTheCollationsOrder = [&](bool inRanges) {
        for (const bool grouped : {true, false}) {
            SCOPED_TRACE(grouped ? "grouped" : "not grouped");
            // No statement of the load sorts the rows of the list's columns.
            QStringList sortedRows;
            std::set<const void*> rowsOn, keysOn;
            int ranges = 0;
            {
                const test::StatementsTraced traced;
                DueReminderPage page;
                LoadDueReminderPage({.filter = filter, .grouped = grouped, .fetchMode = 0}, page);
                sortedRows = test::StatementsTraced::sorted().filter("as by_limitdays");
                for (const test::StatementsTraced::Run& run : test::StatementsTraced::runs()) {
                    if (run.sql.startsWith("select a.saleid from"))
                        keysOn.insert(run.on);
                    if (run.sql.contains("as by_limitdays") && !run.sql.contains("group by") &&
                        !run.sql.startsWith("explain")) {
                        rowsOn.insert(run.on);
                        ranges += run.sql.contains("a.saleid >= ? and a.saleid <= ?") ? 1 : 0;
                    }
                }
            }
            EXPECT_EQ(sortedRows, QStringList());
            EXPECT_EQ(keysOn.size(), 1u);
            if (inRanges) {
                EXPECT_GE(rowsOn.size(), 2u);
                EXPECT_EQ(ranges, int(rowsOn.size()));
            }
            for (const void* on : keysOn)
                EXPECT_FALSE(rowsOn.count(on));
            MemTable sorted;
            SelectIntoMemTable(SaleView.from, sorted, where.text,
                               grouped ? "a.billtype asc,b.name collate ZH asc,a.limitdate asc,"
                                         "a.saleid asc"
                                       : "a.limitdate asc,a.saleid asc",
                               SaleView.fields, where.params);
            ASSERT_GT(sorted.rowCount(), 300);
            DueReminderPage page;
            LoadDueReminderPage({.filter = filter, .grouped = grouped, .fetchMode = 0}, page);
            EXPECT_EQ(keys(page.rows), keys(sorted));
            EXPECT_EQ(page.rows.fieldNames(), sorted.fieldNames());
            EXPECT_EQ(page.totals.recordTotal, sorted.rowCount());
        }
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        fill(layout);
        inTheCollationsOrder(layout.inRanges);
    }
    // A computer of another ICU keys the partners as its collator orders them (here backwards)
    // and names its collator: this computer's list keeps to its own collator.
    {
        SCOPED_TRACE("keys another collator made");
        sqlite3* other = db::OpenBareHandle(c.filePath());
        ASSERT_EQ(sqlite3_exec(other,
                               "update xt_accountset set cfgvalues='1.0.0.0' where typeflag=1 "
                               "and cfgkey='namekeyver';update aa_company set namekey="
                               "cast(printf('%08d',100000-companyid) as blob)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close_v2(other);
        inTheCollationsOrder(layouts[1].inRanges); // the bills filled last
    }
}

// Another program that renames a partner while 全部 reads leaves the list in the order of one
// state of the file: the bills' keys read in order before the rename are not put over rows read
// after it.
TEST_F(DueRemindersTest, ARenameWhileTheWholeListIsReadLeavesItInTheOrderOfOneState) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values (10,'阿'),(11,'北'),(12,'长')");
    KeepPartnerNameKeys(c);
    {
        db::Transaction tx(c);
        for (int i = 0; i < 90; ++i)
            c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,actdate,"
                      "limitdate,t_amt,j_w_amt,p_w_amt) values (?,?,0,0,?,'2026-12-01',?,10,10,0)",
                      {100 + i, QString("B-%1").arg(i), 10 + i % 3,
                       QDate(2026, 12, 1).addDays(i % 10).toString(Qt::ISODate)});
        tx.commit();
    }
    const DueReminderFilter filter{.cutoff = QDate(2026, 12, 16), .ysahead = 7};
    DueReminderPage page;
    {
        // Partner 10 renamed to the end of the Chinese order by another program once the bills'
        // keys in order are read.
        const QString file = c.filePath();
        const test::AfterStatement rename("select a.saleid from", [&] {
            sqlite3* other = db::OpenBareHandle(file);
            sqlite3_busy_timeout(other, 10000);
            sqlite3_exec(other, "update aa_company set name='左右' where companyid=10", nullptr,
                         nullptr, nullptr);
            sqlite3_close_v2(other);
        });
        LoadDueReminderPage({.filter = filter, .grouped = true, .fetchMode = 0}, page);
        ASSERT_TRUE(rename.done());
    }
    const SqlCondition where = DueReminderCondition(filter);
    MemTable sorted;
    SelectIntoMemTable(SaleView.from, sorted, where.text,
                       "a.billtype asc,b.name collate ZH asc,a.limitdate asc,a.saleid asc",
                       SaleView.fields, where.params);
    ASSERT_EQ(c.scalar("select name from aa_company where companyid=10").toString(),
              QString("左右"));
    EXPECT_EQ(keys(page.rows), keys(sorted));
}
