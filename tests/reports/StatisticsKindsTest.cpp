/*
 * Checks what sets the statistics by account, item and staff apart: captions, picker, rights,
 * titles, reading of the panel, drill-down requests and grid layout. Most tests hand a ReportKind
 * to a ReportFrameModel and compare its answers with a table of cases, without a database. The
 * layout test at the end runs in a program folder, because it loads a layout and runs the report's
 * query to hold the two against each other. Staff roles are numbers from 0 to 4, and -1 stands for
 * a kind that has none.
 */
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail3Model.h"
#include "reports/RE_SaleDetail4Model.h"
#include "reports/RE_SaleDetail5Model.h"
#include "reports/ReportFrameModel.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

// A fixed range by bill date, copied in the drill-down test; the request made there must carry it
// on.
const ReportConditions Last{
    .dateColumn = "billdate", .firstDay = QDate(2026, 11, 1), .lastDay = QDate(2026, 11, 30)};

TEST(StatisticsKinds, PanelNamesRightsAndExportPerKind) {
    struct Case {
        ReportKind kind;
        const char *caption, *button, *box, *label, *filter, *browse, *exportRight;
    } cases[] = {
        {RE_SaleDetail3Model::Kind(), "结算账户统计", "B_T_JSZHTJ", "Box_JSZH", "结算账户：",
         "过滤无相关业务的结算账户", "0103102", "0103106"},
        {RE_SaleDetail4Model::Kind(), "业务项目统计", "B_T_YWXMTJ", "Box_YWXM", "业务项目：",
         "过滤无相关业务的业务项目", "0103002", "0103006"},
        {RE_SaleDetail5Model::Kind(), "员工统计", "B_T_YGTJ", "Box_JBR", "经办人：",
         "过滤无相关业务的员工", "0103202", "0103206"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const ReportKind& k = c.kind;
        const ReportFrameModel model(k);
        EXPECT_EQ(k.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(k.gridName, k.caption);
        EXPECT_EQ(k.module, k.caption);
        EXPECT_EQ(k.button, QString::fromUtf8(c.button));
        EXPECT_EQ(k.picker.boxName, QString::fromUtf8(c.box));
        // The label is asked for the kind's default role. For staff that is 经办人, hence the label
        // in the table.
        EXPECT_EQ(model.PickerLabel(k.roles.defaultItem), QString::fromUtf8(c.label));
        EXPECT_EQ(k.rowFilterCaption, QString::fromUtf8(c.filter));
        EXPECT_EQ(k.browseRight, QString::fromUtf8(c.browse));
        EXPECT_EQ(k.exportRight, QString::fromUtf8(c.exportRight));
        EXPECT_EQ(k.exportLogCode, "gridtofile_10001");
        EXPECT_TRUE(k.printRight.isEmpty());
        EXPECT_FALSE(k.groupSubtotals);
        EXPECT_EQ(k.dateTypes, (QStringList{"开单日期", "记账日期"}));
        // The first show: the current month by posting date, every entry.
        const ReportConditions shown = model.FirstShow(QDate(2026, 3, 15));
        EXPECT_EQ(shown.dateColumn, "actdate");
        // The range ends on the day passed in, not at the end of the month: 15 March 2026 gives 1
        // to 15 March.
        EXPECT_EQ(shown.firstDay, QDate(2026, 3, 1));
        EXPECT_EQ(shown.lastDay, QDate(2026, 3, 15));
        EXPECT_TRUE(PickedName(shown).isEmpty());
    }
}

TEST(StatisticsKinds, ThePanelNarrowsByTheNameAndKeepsTheRole) {
    const ReportFrameModel staff(RE_SaleDetail5Model::Kind());
    // partnerTag is 7 although partnerId must come out as 0: these reports take the text of the
    // box, not a partner's number. dateType 0 is the first of the kind's date types, 开单日期, and
    // becomes billdate.
    const ReportPanelState panel{.dateType = 0,
                                 .firstDay = QDate(2026, 1, 1),
                                 .lastDay = QDate(2026, 1, 31),
                                 .partnerOn = true,
                                 .partnerText = "O'Brien",
                                 .partnerTag = 7,
                                 .role = 1};
    const ReportConditions c = staff.ReadPanel(panel);
    EXPECT_EQ(c.dateColumn, "billdate");
    EXPECT_EQ(c.partnerId, 0);
    EXPECT_EQ(PickedName(c), "O'Brien");
    EXPECT_EQ(ChosenRole(c), 1);
    // The switch off, or an empty box: no name condition.
    EXPECT_TRUE(PickedName(staff.ReadPanel({.partnerText = "甲", .role = 1})).isEmpty());
    EXPECT_TRUE(PickedName(staff.ReadPanel({.partnerOn = true, .role = 1})).isEmpty());
    EXPECT_EQ(ChosenRole(staff.FirstShow(QDate(2026, 3, 15))), 3); // 经办人
    // The panel still holds role 1, but the accounts kind has no roles, so -1 comes back instead.
    EXPECT_EQ(ChosenRole(ReportFrameModel(RE_SaleDetail3Model::Kind()).ReadPanel(panel)), -1);
}

TEST(StatisticsKinds, TitlesLabelsAndPickListsPerRole) {
    const ReportFrameModel staff(RE_SaleDetail5Model::Kind());
    // One row per role, the index being the role number: caption, picker label, filter of the pick
    // list, and the bill column that holds the name. The flag of 开单人 is loginflag, which does not
    // follow the pattern of the others.
    const char* expected[][4] = {{"开单人", "开单人：", "loginflag=1", "op_name"},
                                 {"主管", "主管：", "zg_flag=1", "zg_name"},
                                 {"会计", "会计：", "kj_flag=1", "kj_name"},
                                 {"经办人", "经办人：", "jbr_flag=1", "jbr_name"},
                                 {"业务员", "业务员：", "ywy_flag=1", "ywy_name"}};
    for (int role = 0; role < 5; ++role) {
        SCOPED_TRACE(role);
        // With a role the title starts with its caption, as in 主管按记账日期统计 for role 1; with -1 it
        // starts at 按.
        EXPECT_EQ(staff.ShowDateTypeCaption("记账日期", role),
                  QString::fromUtf8(expected[role][0]) + "按记账日期统计");
        EXPECT_EQ(staff.PickerLabel(role), QString::fromUtf8(expected[role][1]));
        EXPECT_EQ(staff.PickFilter(role), QString::fromUtf8(expected[role][2]));
        EXPECT_EQ(RE_SaleDetail5Model::Roles().billColumns[role], expected[role][3]);
    }
    EXPECT_EQ(staff.PickFilter(-1), "");
    const ReportFrameModel items(RE_SaleDetail4Model::Kind());
    EXPECT_EQ(items.ShowDateTypeCaption("开单日期", -1), "按开单日期统计");
    EXPECT_EQ(items.PickFilter(-1), "");
}

TEST(StatisticsKinds, DrillDownRequestsCarryTheRowsNameInItsBillColumn) {
    // The column follows from the kind, and for staff from the role too: role 4 gives ywy_name and
    // role 0 op_name, both with mode 6.
    struct Case {
        ReportKind kind;
        int role;
        int mode;
        const char* column;
    } cases[] = {{RE_SaleDetail3Model::Kind(), -1, 5, "jszh_name"},
                 {RE_SaleDetail4Model::Kind(), -1, 4, "ywxm_name"},
                 {RE_SaleDetail5Model::Kind(), 4, 6, "ywy_name"},
                 {RE_SaleDetail5Model::Kind(), 0, 6, "op_name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ReportFrameModel model(c.kind);
        ReportConditions last = Last;
        if (c.role >= 0)
            last.extras.insert("role", c.role);
        model.setConditions(last);
        EXPECT_TRUE(model.DrillsByName());
        // The row's name goes into the request unchanged, quote included, next to the column it
        // belongs to. Partner id 0 and an empty group field show that the list is not narrowed by
        // partner or group.
        const DetailListRequest r = model.MakeDetailRequest(0, "O'Neil", true, 1);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.billNameColumn, c.column);
        EXPECT_EQ(r.billName, "O'Neil");
        EXPECT_TRUE(r.inForceOnly);
        EXPECT_EQ(r.partnerId, 0);
        EXPECT_EQ(r.groupField, "");
        EXPECT_EQ(r.conditions.dateColumn, "billdate");
        EXPECT_EQ(r.conditions.firstDay, QDate(2026, 11, 1));
    }
}

class StatisticsLayoutsTest : public test::ProgramFolderTest {};

TEST_F(StatisticsLayoutsTest, FactoryLayoutsFillTheThreeBandsFromFieldsTheStatementsReturn) {
    struct Case {
        ReportKind kind;
        QStringList bands;
    } cases[] = {
        {RE_SaleDetail3Model::Kind(), {"结算账户", "收款", "付款"}},
        {RE_SaleDetail4Model::Kind(), {"业务项目", "应收", "应付"}},
        {RE_SaleDetail5Model::Kind(), {"员工", "应收", "应付"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.gridName.toStdString());
        const ReportFrameModel model(c.kind);
        const GridLayoutRows layout = LoadGridLayout(1, c.kind.gridName);
        EXPECT_EQ(layout.kind, FactoryLayoutKind);
        ASSERT_GT(layout.rows.rowCount(), 4);
        MemTable rows;
        // The query runs for its fields; how many rows it returns does not matter. A failure ends
        // the test here, since the checks below would look at a table that was not filled.
        ASSERT_FALSE(
            RunReportQuery(c.kind, model.FirstShow(Clock::today()), Clock::today(), rows).failed);
        // Each layout row names a result field in s_truecolname. The name is printed on a
        // mismatch, so a field renamed on one side alone is easy to find.
        for (int r = 0; r < layout.rows.rowCount(); ++r)
            EXPECT_TRUE(rows.hasField(layout.rows.text(r, "s_truecolname")))
                << layout.rows.text(r, "s_truecolname").toStdString();
        const QVector<GridColumnSpec> columns = model.PlaceInBands(
            BuildGridColumns(layout.rows, {.footerSummaries = true, .bands = true}));
        QStringList bands;
        // A band is noted when it differs from the one before, so the list shows runs of columns.
        // Columns in bands A, A, B, A give A, B, A, and a band torn in two fails the comparison.
        for (const GridColumnSpec& column : columns)
            if (bands.isEmpty() || bands.last() != column.band)
                bands << column.band;
        EXPECT_EQ(bands, c.bands);
        EXPECT_EQ(model.FixedBand(), c.bands.first());
        EXPECT_EQ(model.BandLookOf(c.bands[0], 0), BandLook::Fixed);
        EXPECT_EQ(model.BandLookOf(c.bands[1], 0), BandLook::Top);
        EXPECT_EQ(model.BandLookOf(c.bands[2], 0), BandLook::Sub);
        EXPECT_EQ(columns.first().footer.format, QStringLiteral("合计"));
    }
}

} // namespace
} // namespace arap
