/*
 * Checks the rules behind the report window without opening one: panel state becomes query
 * conditions, conditions become drill-down requests and print titles, and columns and cells get
 * their bands and colours. The tests are mostly tables of cases run in a loop, each naming its
 * case through SCOPED_TRACE where the loop needs it. A model is built from a ReportKind; where a
 * run is needed, setConditions comes first, because requests and titles are made from the
 * conditions stored in the model. All days are written out, so no result depends on the date the
 * tests run.
 */
#include "reports/ReportFrameModel.h"
#include "platform/memtable/MemTable.h"
#include "reports/PartnerReportKinds.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/RE_SaleDetail3Model.h"
#include "reports/RE_SaleDetail4Model.h"
#include "reports/RE_SaleDetail5Model.h"
#include "reports/RE_SaleDetail6Model.h"
#include "tests/support/CellStyleCheck.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

// With this day the week runs from Monday the 14th to Sunday the 20th, so it lies inside its week,
// month and quarter and at the edge of none. It also serves as the current day handed to
// DetailStatement.
const QDate Today(2026, 12, 16); // a Wednesday

// Each case sets just the panel fields it is about and leans on the defaults for the others: the
// range is on, the partner filter is off, and the date type gives "actdate". Types 0 and 2 give
// "billdate" and "limitdate", and -1 gives no column. A partner counts when its switch is on and
// its text is filled in; tag 9 left behind beside an empty text must yield 0. The kind can
// overrule the panel: the summary ledger keeps its range although the switch is off, and ageing
// drops the dates but keeps partner 3.
TEST(ReportFrameModel, ReadsThePanelIntoConditions) {
    const QDate first(2026, 12, 1), last(2026, 12, 16);
    struct Case {
        const char* name;
        ReportKind kind;
        ReportPanelState panel;
        QString column;
        int partner;
    } cases[] = {
        {"posting date", LedgerKind(0), {.firstDay = first, .lastDay = last}, "actdate", 0},
        {"bill date",
         LedgerKind(1),
         {.dateType = 0, .firstDay = first, .lastDay = last},
         "billdate",
         0},
        {"due date",
         LedgerKind(0),
         {.dateType = 2, .firstDay = first, .lastDay = last},
         "limitdate",
         0},
        {"range off",
         LedgerKind(0),
         {.dateRangeOn = false, .firstDay = first, .lastDay = last},
         "",
         0},
        {"no date type",
         LedgerKind(0),
         {.dateType = -1, .firstDay = first, .lastDay = last},
         "",
         0},
        {"partner",
         LedgerKind(0),
         {.firstDay = first,
          .lastDay = last,
          .partnerOn = true,
          .partnerText = "甲",
          .partnerTag = 9},
         "actdate",
         9},
        {"partner filter off",
         LedgerKind(0),
         {.firstDay = first, .lastDay = last, .partnerText = "甲", .partnerTag = 9},
         "actdate",
         0},
        {"no partner picked",
         LedgerKind(0),
         {.firstDay = first, .lastDay = last, .partnerOn = true, .partnerTag = 9},
         "actdate",
         0},
        {"summary range is locked on",
         SummaryLedgerKind(),
         {.dateRangeOn = false, .firstDay = first, .lastDay = last},
         "actdate",
         0},
        {"ageing has no dates",
         AgeingKind(0),
         {.firstDay = first,
          .lastDay = last,
          .partnerOn = true,
          .partnerText = "乙",
          .partnerTag = 3},
         "",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ReadPanel returns the conditions and needs no earlier run, so a temporary model is
        // enough here.
        const ReportConditions r = ReportFrameModel(c.kind).ReadPanel(c.panel);
        EXPECT_EQ(r.dateColumn, c.column);
        EXPECT_EQ(r.partnerId, c.partner);
        // An empty column means there is no date condition, so the two days carry no promise in
        // that case and are not compared.
        if (!c.column.isEmpty()) {
            EXPECT_EQ(r.firstDay, first);
            EXPECT_EQ(r.lastDay, last);
        }
        // The compiled conditions bind every value.
        const SqlCondition bills = BillDateCondition(r);
        // One parameter for each question mark; a mismatch would make the statement fail when it
        // is bound. An empty condition passes as 0 against 0.
        EXPECT_EQ(bills.text.count('?'), bills.params.size());
        // The days used in this test all lie in 2026, so the year in the text would show a day
        // written into the SQL rather than bound.
        EXPECT_FALSE(bills.text.contains("2026"));
    }
    // The conditions of a window's first run come from the given day and not from a panel, and
    // they use the posting date column.
    const ReportConditions shown = FirstShowConditions(QDate(2026, 5, 1));
    EXPECT_EQ(shown.dateColumn, "actdate");
    EXPECT_EQ(shown.firstDay, QDate(2026, 5, 1));
    EXPECT_EQ(shown.lastDay, QDate(2026, 5, 1)); // opened on the 1st: that day alone
}

// The presets do not all end alike: 本周 and 本季 run to the end of their period even past today,
// while 本月 and 今年 stop at today. From 2 January 2026, a Friday, the current week starts on 29
// December, so 上周 is 22 to 28 December 2025. From 31 March, 上月 must end on 28 February, a month
// without a 31st. From 29 February 2024, 去年 is still the whole of 2023.
TEST(ReportFrameModel, DatePresetsAtWeekMonthQuarterAndYearEdges) {
    struct Case {
        const char* caption;
        QDate today, first, last;
    } cases[] = {
        {"今日", Today, Today, Today},
        {"昨日", QDate(2026, 1, 1), QDate(2025, 12, 31), QDate(2025, 12, 31)},
        {"本周", Today, QDate(2026, 12, 14), QDate(2026, 12, 20)},
        {"本周", QDate(2026, 12, 20), QDate(2026, 12, 14), QDate(2026, 12, 20)}, // a Sunday
        {"上周", QDate(2026, 12, 14), QDate(2026, 12, 7), QDate(2026, 12, 13)},  // a Monday
        {"上周", QDate(2026, 1, 2), QDate(2025, 12, 22), QDate(2025, 12, 28)},
        {"本月", Today, QDate(2026, 12, 1), Today},
        {"上月", QDate(2026, 3, 31), QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {"上月", QDate(2026, 1, 15), QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {"本季", QDate(2026, 5, 20), QDate(2026, 4, 1), QDate(2026, 6, 30)},
        {"本季", QDate(2026, 12, 31), QDate(2026, 10, 1), QDate(2026, 12, 31)},
        {"上季", QDate(2026, 1, 10), QDate(2025, 10, 1), QDate(2025, 12, 31)},
        {"上季", QDate(2026, 7, 1), QDate(2026, 4, 1), QDate(2026, 6, 30)},
        {"今年", Today, QDate(2026, 1, 1), Today},
        {"去年", QDate(2024, 2, 29), QDate(2023, 1, 1), QDate(2023, 12, 31)},
    };
    for (const Case& c : cases) {
        // Several captions occur more than once, so the trace adds the day to tell their cases
        // apart.
        SCOPED_TRACE(std::string(c.caption) + " " + c.today.toString(Qt::ISODate).toStdString());
        const auto range = ApplyDatePreset(QString::fromUtf8(c.caption), c.today);
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(range);
        EXPECT_EQ(range->first, c.first);
        EXPECT_EQ(range->last, c.last);
    }
    // An unknown caption gives an empty optional rather than some default range.
    EXPECT_FALSE(ApplyDatePreset(QStringLiteral("明年"), Today));
}

// The grid column and the name passed to a drill-down list are separate mappings. Item 1 groups by
// ywy_name but is handed on as by_ywy_name, while item 0 has the same name in both. Item 3 means
// no grouping and gives an empty string twice.
TEST(ReportFrameModel, GroupingItemsNameTheirColumnsAndDrillDownNames) {
    // The row number is the item number, so the order of the rows matters and the loop bound below
    // must follow their count.
    const char* expected[][2] = {{"by_companytype", "by_companytype"},
                                 {"ywy_name", "by_ywy_name"},
                                 {"department_name", "by_department_name"},
                                 {"", ""}};
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(GroupColumnOfItem(item), expected[item][0]);
        EXPECT_EQ(DrillGroupNameOfItem(item), expected[item][1]);
    }
}

// The group name needs three things together: a grouped grid, a valid item and a kind that passes
// grouping on. Item 2 on an ungrouped ledger gives "", so does item -1 on a grouped one, and
// ageing gives "" even when grouped by item 1. The mode comes from the kind alone: 0 and 1 for the
// ledgers, 2 and 3 for ageing, 8 for the summary.
TEST(ReportFrameModel, DrillDownRequestsCarryModeConditionsPartnerAndGrouping) {
    // The column differs from the "actdate" of a default panel, so a request that fell back to
    // defaults instead of the last run would be noticed.
    const ReportConditions last{
        .dateColumn = "billdate", .firstDay = QDate(2026, 11, 1), .lastDay = QDate(2026, 11, 30)};
    struct Case {
        ReportKind kind;
        bool grouped;
        int item;
        int mode;
        QString group;
    } cases[] = {
        {LedgerKind(0), false, 2, 0, ""},      {LedgerKind(1), true, 2, 1, "by_department_name"},
        {LedgerKind(0), true, -1, 0, ""},      {AgeingKind(0), true, 1, 2, ""},
        {AgeingKind(1), false, 1, 3, ""},      {SummaryLedgerKind(), true, 0, 8, "by_companytype"},
        {SummaryLedgerKind(), false, 0, 8, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.caption.toStdString());
        ReportFrameModel model(c.kind);
        // Must come before MakeDetailRequest, which copies these conditions into the request.
        model.setConditions(last);
        const DetailListRequest r = model.MakeDetailRequest(42, QString(), c.grouped, c.item);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.partnerId, 42);
        EXPECT_EQ(r.groupField, c.group);
        EXPECT_EQ(r.conditions.dateColumn, "billdate");
        EXPECT_EQ(r.conditions.lastDay, QDate(2026, 11, 30));
    }
}

// Every report that drills down hands its list the date range and the partner of the last run
// and the clicked row, whatever else its panel searched by: the list's statement takes them
// (a search it does not know, the product text of 产品汇总统计, made the list fail to load).
TEST(ReportFrameModel, EveryDrillDownTakesWhatItsListKnowsWhateverTheSearch) {
    const QDate first(2026, 12, 1), last(2026, 12, 16);
    const ReportKind kinds[] = {LedgerKind(0),
                                LedgerKind(1),
                                AgeingKind(0),
                                AgeingKind(1),
                                SummaryLedgerKind(),
                                RE_SaleDetail3Model::Kind(),
                                RE_SaleDetail4Model::Kind(),
                                RE_SaleDetail5Model::Kind(),
                                RE_SaleDetail6Model::Kind()};
    for (const ReportKind& kind : kinds) {
        // The kinds listed must all have a drill-down list; the modes in use start at 0.
        ASSERT_GE(kind.drillDown.mode, 0) << kind.caption.toStdString();
        // Each search the kind's panel offers, one at a time and all together.
        QVector<ReportPanelState> searches;
        // The range stays on in these three, so each date column reaches the list's statement once
        // by itself.
        for (int dateType : {0, 1, 2})
            searches << ReportPanelState{.dateType = dateType, .firstDay = first, .lastDay = last};
        // No dates and no partner: the statement must also compile with nothing but the clicked
        // row to narrow it.
        searches << ReportPanelState{.dateRangeOn = false};
        // Gathers every filter the kind offers while the single searches are added. It is appended
        // last, since the vector takes a copy and later changes to it would be lost. Its role ends
        // up as the last item of the list.
        ReportPanelState all{.firstDay = first, .lastDay = last};
        searches << ReportPanelState{.dateRangeOn = false,
                                     .partnerOn = true,
                                     .partnerText = QStringLiteral("甲商行"),
                                     .partnerTag = 3};
        all.partnerOn = true;
        all.partnerText = QStringLiteral("甲商行");
        all.partnerTag = 3;
        // Runs zero times for a kind without staff roles, whose panels then keep the default role.
        for (int role = 0; role < kind.roles.items.size(); ++role) {
            searches << ReportPanelState{.dateRangeOn = false, .role = role};
            all.role = role;
        }
        if (kind.productText) {
            // The apostrophe would end a quoted SQL literal early if the text were pasted into a
            // statement.
            searches << ReportPanelState{
                .dateRangeOn = false, .productOn = true, .productText = QStringLiteral("O'Neil")};
            all.productOn = true;
            all.productText = QStringLiteral("O'Neil");
        }
        searches << all;
        // Taken by value because the role may be filled in below.
        for (ReportPanelState panel : searches) {
            // A panel with staff roles always has one chosen.
            if (!kind.roles.items.isEmpty() && panel.role < 0)
                panel.role = kind.roles.defaultItem;
            // Date type -1 in the trace stands for a range that is switched off.
            SCOPED_TRACE(kind.caption.toStdString() + " date type " +
                         std::to_string(panel.dateRangeOn ? panel.dateType : -1) + " role " +
                         std::to_string(panel.role) + " product " +
                         std::to_string(panel.productOn));
            ReportFrameModel model(kind);
            model.setConditions(model.ReadPanel(panel));
            // The clicked row is identified in one of three ways, depending on the kind: by
            // product 7, by the name 小王 with partner id 0, or by partner 3. The check on the
            // statement's parameters below picks its value by the same two tests, so both must
            // change together.
            const DetailListRequest r =
                kind.drillDown.byProduct ? model.MakeProductRequest(7)
                : model.DrillsByName()
                    ? model.MakeDetailRequest(0, QStringLiteral("小王"), false, 0)
                    : model.MakeDetailRequest(3, QString(), false, 0);
            // Declared outside the macro so that the parameters can be examined after the call; if
            // the call throws, it stays empty and that later check fails too.
            DetailListStatement statement;
            EXPECT_NO_THROW(statement = DetailStatement(DetailListMembersOf(r), Today));
            // Compared with the model's conditions and not with the panel, because ReadPanel may
            // overrule the panel, as it does for the summary ledger's range.
            EXPECT_EQ(r.conditions.dateColumn, model.conditions().dateColumn);
            EXPECT_EQ(r.conditions.firstDay, model.conditions().firstDay);
            EXPECT_EQ(r.conditions.lastDay, model.conditions().lastDay);
            EXPECT_EQ(r.conditions.partnerId, model.conditions().partnerId);
            // The row it was asked for is what the list is narrowed to.
            EXPECT_TRUE(statement.params.contains(kind.drillDown.byProduct ? QVariant(7)
                                                  : model.DrillsByName()
                                                      ? QVariant(QStringLiteral("小王"))
                                                      : QVariant(3)))
                << statement.text().toStdString();
        }
    }
}

// A zero is grey and not bold in every field tried, text columns such as name and tablecode
// included. Otherwise the field decides: highlighted ones turn bold, red below zero, and green or
// dark above it. So by_j_w_amt is green at 12.5 and red at -3, while by_x_y_amt is dark at 4.
// Fields that are not highlighted keep their style, even at -4.
TEST(ReportFrameModel, ColourRulesByKind) {
    const QColor grey(128, 128, 128), red(0xD3, 0x2F, 0x2F), dark(0x21, 0x21, 0x21),
        green(0, 0xA6, 0x53);
    struct Case {
        ReportKind kind;
        const char* field;
        const char* text;
        QColor colour; // invalid: unchanged
        bool bold;
    } cases[] = {
        {LedgerKind(0), "by_j_w_amt", "12.5", green, true},
        {LedgerKind(0), "by_j_w_amt", "-3", red, true},
        {LedgerKind(0), "by_x_y_amt", "4", dark, true},
        {LedgerKind(0), "by_t_amt", "-4", QColor(), false},
        {LedgerKind(0), "by_t_amt", "0", grey, false},
        {LedgerKind(0), "by_j_w_amt", "0", grey, false},
        {AgeingKind(1), "by_limitamt", "-1", red, true},
        {AgeingKind(1), "by_0_30", "-1", QColor(), false},
        {SummaryLedgerKind(), "by_qm_ys_l_amt", "-1", red, true},
        {SummaryLedgerKind(), "by_bq_sk_t_amt", "5", dark, true},
        {SummaryLedgerKind(), "by_bq_sk_y_amt", "5", QColor(), false},
        {SummaryLedgerKind(), "name", "0", grey, false},
        {RE_SaleDetail3Model::Kind(), "by_b_amt", "12.5", green, true},
        {RE_SaleDetail3Model::Kind(), "by_b_amt", "-3", red, true},
        {RE_SaleDetail3Model::Kind(), "by_qc_amt", "-3", red, true},
        {RE_SaleDetail3Model::Kind(), "by_s_t_amt", "7", dark, true},
        {RE_SaleDetail3Model::Kind(), "by_f_t_amt", "7", dark, true},
        {RE_SaleDetail3Model::Kind(), "by_s_h_amt", "-7", QColor(), false},
        {RE_SaleDetail3Model::Kind(), "by_s_cnt", "0", grey, false},
        {RE_SaleDetail4Model::Kind(), "by_s_j_w_amt", "-30", red, true},
        {RE_SaleDetail4Model::Kind(), "by_f_j_w_amt", "1250.5", green, true},
        {RE_SaleDetail4Model::Kind(), "by_f_l_t_amt", "4", dark, true},
        {RE_SaleDetail4Model::Kind(), "by_s_x_y_amt", "-4", red, true},
        {RE_SaleDetail4Model::Kind(), "by_s_t_amt", "-4", QColor(), false},
        {RE_SaleDetail4Model::Kind(), "by_s_p_w_amt", "0", grey, false},
        {RE_SaleDetail5Model::Kind(), "by_s_j_w_amt", "1250.5", green, true},
        {RE_SaleDetail5Model::Kind(), "by_s_j_w_amt", "-30", red, true},
        {RE_SaleDetail5Model::Kind(), "by_f_x_amt", "-12", red, true},
        {RE_SaleDetail5Model::Kind(), "by_f_x_amt", "7", dark, true},
        {RE_SaleDetail5Model::Kind(), "by_s_j_amt", "-1", red, true},
        {RE_SaleDetail5Model::Kind(), "by_f_a_amt", "2", dark, true},
        {RE_SaleDetail5Model::Kind(), "by_s_t_amt", "500", QColor(), false},
        {RE_SaleDetail5Model::Kind(), "by_s_t_amt", "0", grey, false},
        {RE_SaleDetail5Model::Kind(), "tablecode", "0", grey, false},
    };
    for (const Case& c : cases) {
        const ReportFrameModel model(c.kind);
        // The lambda fits the model's drawing method to the callable the helper expects.
        test::ExpectCellStyle([&](const GridCellContext& cell,
                                  GridCellStyle& style) { model.DrawReportCell(cell, style); },
                              c.field, c.text, c.colour, c.bold);
    }
}

// Fills in just what band placement looks at; the rest keeps its defaults, so the column starts
// visible. The captions are Chinese, hence the explicit UTF-8 conversion.
GridColumnSpec Column(const char* field, const char* band, const char* sub) {
    GridColumnSpec c;
    c.field = field;
    c.band = QString::fromUtf8(band);
    c.subBand = QString::fromUtf8(sub);
    return c;
}

// Writes each column as field/band/subBand in list order, so one comparison covers both order and
// placement. A hidden column without bands reads "d///hidden": two empty parts, then the suffix.
QStringList Placement(const QVector<GridColumnSpec>& columns) {
    QStringList out;
    for (const GridColumnSpec& c : columns)
        out << c.field + '/' + c.band + '/' + c.subBand + (c.visible ? "" : "/hidden");
    return out;
}

// Columns of one band are brought together, here in the order the layout first mentions the bands.
// Within 期初, 应收 goes before 应付, so c overtakes a. The caption 应付2 is folded into 应付, which lets f
// follow a. Columns without a band go under 往来单位 and lose any sub-band, as g does with "x". The
// unknown band 其他 hides d and moves it to the end.
TEST(ReportFrameModel, PartnerPeriodBandPlanGroupsColumnsUnderTheirBands) {
    ReportFrameModel model(SummaryLedgerKind());
    const QVector<GridColumnSpec> layout{Column("a", "期初", "应付"), Column("b", "", ""),
                                         Column("c", "期初", "应收"), Column("d", "其他", "应收"),
                                         Column("e", "本期", "应收"), Column("f", "期初", "应付2"),
                                         Column("g", "", "x"),        Column("h", "本期", "收款")};
    EXPECT_EQ(Placement(model.PlaceInBands(layout)),
              (QStringList{"c/期初/应收", "a/期初/应付", "f/期初/应付", "b/往来单位/",
                           "g/往来单位/", "e/本期/应收", "h/本期/收款", "d///hidden"}));
    EXPECT_EQ(model.FixedBand(), QStringLiteral("往来单位"));
    // The second argument is the header level: 0 for a band, 1 for a sub-band beneath it.
    EXPECT_EQ(model.BandLookOf(QStringLiteral("往来单位"), 0), BandLook::Fixed);
    EXPECT_EQ(model.BandLookOf(QStringLiteral("期末"), 0), BandLook::Top);
    EXPECT_EQ(model.BandLookOf(QStringLiteral("应收"), 1), BandLook::Sub);
}

// Columns without a group share the first caption, so v moves up beside x. The group named in
// secondGroup keeps its own band and comes last here, and all other groups share one: w, from 其他,
// lands under y's caption 应付.
TEST(ReportFrameModel, ThreeSlotBandPlanKeepsOneBandForEveryOtherGroup) {
    // Built by hand with nothing but a band plan, so the result does not hang on the layout of a
    // real report.
    ReportKind kind;
    kind.bands = {.kind = BandPlanKind::ThreeSlots,
                  .firstCaption = QStringLiteral("业务项目"),
                  .secondGroup = QStringLiteral("应收")};
    ReportFrameModel model(kind);
    const QVector<GridColumnSpec> layout{Column("x", "", ""), Column("y", "应付", ""),
                                         Column("z", "应收", ""), Column("w", "其他", ""),
                                         Column("v", "", "")};
    EXPECT_EQ(Placement(model.PlaceInBands(layout)),
              (QStringList{"x/业务项目/", "v/业务项目/", "y/应付/", "w/应付/", "z/应收/"}));
    // All three are asked at level 0: in this plan the look follows the caption, and 应付 gets the
    // sub look without being a sub-band.
    EXPECT_EQ(model.BandLookOf(QStringLiteral("业务项目"), 0), BandLook::Fixed);
    EXPECT_EQ(model.BandLookOf(QStringLiteral("应收"), 0), BandLook::Top);
    EXPECT_EQ(model.BandLookOf(QStringLiteral("应付"), 0), BandLook::Sub);
    // Without a plan no column carries a band.
    EXPECT_EQ(Placement(ReportFrameModel(LedgerKind(0)).PlaceInBands(layout)).first(), "x//");
}

// The caption of a run wraps the date type's name, so 期限日期 becomes 按期限日期统计; ageing has no dates
// and gives an empty caption whatever name it is passed.
TEST(ReportFrameModel, TitlesOfRunsAndPrints) {
    ReportFrameModel ledger(LedgerKind(0));
    EXPECT_EQ(ledger.ShowDateTypeCaption(QStringLiteral("期限日期"), -1),
              QStringLiteral("按期限日期统计"));
    EXPECT_EQ(ReportFrameModel(AgeingKind(0)).ShowDateTypeCaption(QStringLiteral("记账日期"), -1),
              "");
    ReportFrameModel summary(SummaryLedgerKind());
    // PrintTitle reads its range from here, so the title shows the days of the last run. An empty
    // company name simply drops the prefix.
    summary.setConditions(
        {.dateColumn = "actdate", .firstDay = QDate(2025, 3, 1), .lastDay = QDate(2025, 3, 31)});
    EXPECT_EQ(summary.PrintTitle(QStringLiteral("某公司")),
              QStringLiteral("某公司应收应付汇总账(2025-03-01至2025-03-31)"));
    EXPECT_EQ(summary.PrintTitle(QString()),
              QStringLiteral("应收应付汇总账(2025-03-01至2025-03-31)"));
}

} // namespace
} // namespace arap
