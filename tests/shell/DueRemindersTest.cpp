#include "app/CellColors.h"
#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/WindowRegistry.h"
#include "data/GridLayoutStore.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "platform/memtable/MemTable.h"
#include "shell/ShellWindows.h"
#include "shell/XT_WarnList.h"
#include "shell/XT_WarnListModel.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <algorithm>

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
                         rows);
        EXPECT_EQ(keys(rows), k.listed) << qPrintable(k.cutoff.toString()) << " +" << k.ysahead
                                        << " invoice " << k.invoice << " item " << k.billTypeItem;
    }
}

TEST_F(DueRemindersTest, TheDueStateCountsFromTodayWhateverTheCutOff) {
    MemTable rows;
    LoadDueReminders({.cutoff = QDate(2026, 12, 23), .containInvoice = false, .ysahead = 0}, rows);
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

TEST_F(DueRemindersTest, WithoutTheirRightsExportAndColumnEditorAreRefused) {
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QStringLiteral("0103502");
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
