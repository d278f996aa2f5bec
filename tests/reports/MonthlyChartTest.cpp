#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "reports/ChartDepth.h"
#include "reports/RE_SaleDetail9.h"
#include "reports/ReportsWindows.h"
#include "shell/Main.h"
#include "shell/ShellWindows.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QValueAxis>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace arap {
namespace {

/// Bills of 2025 for two partners: one billed in March and posted in April, one fully settled,
/// one void, one payable, one of another year.
class MonthlyChartTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2025, 6, 15), QTime(9, 0)));
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().LoginOk = true;
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,tablecode,name,useflag) values"
                  "(1,'01','甲',0),(2,'02','乙',0)");
        // partner, type, state, billdate, actdate, t, open
        const QVariantList bills[] = {
            {1, 0, 0, "2025-03-30", "2025-04-02", 100.0, 60.0},
            {1, 0, 0, "2025-03-05", "2025-03-05", 50.0, 0.0},
            {1, 0, 2, "2025-03-06", "2025-03-06", 999.0, 999.0},
            {2, 1, 0, "2025-03-07", "2025-03-07", 70.0, 20.0},
            {2, 0, 0, "2025-12-31", "2025-12-31", 10.0, 10.0},
            {1, 0, 0, "2024-03-10", "2024-03-10", 1000.0, 1000.0},
        };
        for (const QVariantList& b : bills)
            c.execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,t_amt,"
                      "j_w_amt) values(?,?,?,?,?,?,?)",
                      b);
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// The main windows started next have the reports behind their ribbon and ask no update
    /// service.
    static void withReportsBehindTheRibbon() {
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        EditSession().IdleMinutes = 0;
        RegisterShellWindows();
        RegisterReportsWindows();
    }
    /// The chart `main` opens by its ribbon command, once its run has ended; null when none.
    static TFrm_RE_SaleDetail9* openChart(TFrm_Main& main) {
        main.RunCommand(QStringLiteral("B_T_YSYFYDT"));
        QMdiSubWindow* child = main.ChildWindow(QStringLiteral("应收应付月度图"));
        auto* chart = child ? qobject_cast<TFrm_RE_SaleDetail9*>(child->widget()) : nullptr;
        if (chart && !test::ProcessUntil([&] { return !chart->running(); }))
            return nullptr;
        return chart;
    }
    /// A receivable and a payable bill on the 10th of every month of 2025, each month's
    /// amounts `perMonth` more than the month before's, the open ones 40 % of that more.
    static void InsertRisingYear(double perMonth) {
        db::Connection c(PoolDataDef);
        for (int m = 1; m <= 12; ++m) {
            const QString day = QStringLiteral("2025-%1-10").arg(m, 2, 10, QChar('0'));
            for (int side : {0, 1})
                c.execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,"
                          "t_amt,j_w_amt) values(1,?,0,?,?,?,?)",
                          {side, day, day, perMonth * m + 234.5 + 300 * side,
                           0.4 * perMonth * m + 50 * side});
        }
    }
    static void WaitForRuns(TFrm_RE_SaleDetail9& w) {
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
    }
    /// Every bar set's values, series 1 to 4.
    static QList<QList<double>> Bars(const TFrm_RE_SaleDetail9& w) {
        QList<QList<double>> out;
        for (QBarSet* set : w.barSets()) {
            QList<double> values;
            for (int i = 0; i < set->count(); ++i)
                values << set->at(i);
            out << values;
        }
        return out;
    }
};

TEST_F(MonthlyChartTest, TheYearIsSummedPerMonthByTheChosenDate) {
    struct Case {
        int dateType, partner;
        int month;
        MonthFigures figures;
    };
    const Case cases[] = {
        {0, 0, 3, {150, 60, 70, 20}}, {0, 0, 4, {0, 0, 0, 0}},    {1, 0, 3, {50, 0, 70, 20}},
        {1, 0, 4, {100, 60, 0, 0}},   {1, 0, 12, {10, 10, 0, 0}}, {0, 1, 3, {150, 60, 0, 0}},
        {0, 2, 3, {0, 0, 70, 20}},    {0, 2, 12, {10, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto year =
            QueryMonth({.year = 2025, .dateType = c.dateType, .partnerId = c.partner});
        ASSERT_TRUE(year.has_value());
        EXPECT_EQ((*year)[c.month - 1], c.figures)
            << "type " << c.dateType << " partner " << c.partner << " month " << c.month;
    }
    const auto empty = QueryMonth({.year = 2023});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, YearFigures{});
}

TEST_F(MonthlyChartTest, MonthCaptionsAndYears) {
    EXPECT_EQ(MonthCaption(1), "一月");
    EXPECT_EQ(MonthCaption(12), "十二月");
    EXPECT_EQ(MonthCaption(0), "");
    EXPECT_EQ(MonthCaption(13), "");
    EXPECT_EQ(ChartYears(QDate(2025, 1, 1)).first(), "2010");
    EXPECT_EQ(ChartYears(QDate(2025, 1, 1)).last(), "2030");
    EXPECT_EQ(ChartYears(QDate(2033, 1, 1)).last(), "2033");
}

TEST_F(MonthlyChartTest, TheWindowDrawsBothChartsAndRefreshKeepsThePartnerOfTheLastRun) {
    TFrm_RE_SaleDetail9 w;
    w.show();
    WaitForRuns(w);
    EXPECT_EQ(test::Part<QComboBox>(w, "ComboBox1")->currentText(), "2025");
    EXPECT_EQ(w.barChart()->title(), "应收款、待收款、应付款、待付款统计图");
    ASSERT_EQ(w.barSets().size(), 4);
    QStringList titles;
    for (QLineSeries* line : w.lineSeries()) {
        titles << line->name();
        EXPECT_EQ(line->count(), 12);
    }
    EXPECT_EQ(titles, (QStringList{"应收款", "待收款", "应付款", "待付款"}));
    auto bars = Bars(w);
    EXPECT_EQ(bars[0][3], 100); // posting date: April
    EXPECT_EQ(w.lineSeries()[0]->at(3), QPointF(3, 100));

    // 开单日期 runs at once; a partner picked without 统计 does not count on 刷新.
    test::Part<QRadioButton>(w, "RadioGroup1_0")->click();
    WaitForRuns(w);
    EXPECT_EQ(Bars(w)[0][2], 150);
    test::Part<QCheckBox>(w, "CheckBox6")->setChecked(true);
    auto* partner = test::Part<PopupEdit>(w, "Box_Company");
    partner->setText("乙");
    partner->setTag(2);
    w.Refresh1Click();
    WaitForRuns(w);
    EXPECT_EQ(Bars(w)[2][2], 70);
    EXPECT_EQ(Bars(w)[0][2], 150);
    w.SpeedButton3Click();
    WaitForRuns(w);
    EXPECT_EQ(w.ChartCondition(), 2);
    EXPECT_EQ(Bars(w)[0][2], 0);
    EXPECT_EQ(Bars(w)[0][11], 10);
}

TEST_F(MonthlyChartTest, F5RefreshesWhileAChartHasTheKeysAndNeverFromThePanel) {
    TFrm_RE_SaleDetail9 w;
    w.show();
    WaitForRuns(w);
    for (const char* name : {"ComboBox1", "Box_Company", "SpeedButton3"}) {
        test::PressKeyIn(test::Part<QWidget>(w, name), Qt::Key_F5);
        EXPECT_FALSE(w.running()) << name;
    }
    test::PressKeyIn(test::Part<QChartView>(w, "Chart3"), Qt::Key_F5);
    EXPECT_TRUE(w.running());
    WaitForRuns(w);
}

// Twelve months of four bars of long amounts: no value label of the bar chart lies on another.
TEST_F(MonthlyChartTest, TheBarValueLabelsDoNotOverlap) {
    TFrm_RE_SaleDetail9 w;
    w.resize(1200, 700);
    w.show();
    WaitForRuns(w);
    for (int s = 0; s < 4; ++s)
        for (int m = 0; m < 12; ++m)
            w.barSets()[s]->replace(m, 123456.78 + 10 * s + m);
    w.barChart()->axes(Qt::Vertical).value(0)->setRange(0, 150000);
    QCoreApplication::processEvents();
    QList<QRectF> placed;
    for (QGraphicsItem* item : w.barChart()->scene()->items()) {
        auto* label = dynamic_cast<QGraphicsTextItem*>(item);
        if (!label || !label->isVisible() || !label->toPlainText().startsWith("12"))
            continue;
        const QRectF at = label->sceneBoundingRect();
        for (const QRectF& other : placed)
            EXPECT_FALSE(at.intersects(other)) << label->toPlainText().toStdString();
        placed << at;
    }
    EXPECT_EQ(placed.size(), 48);
}

// The month captions under both charts are whole and apart at every size of the window, the
// smallest main window's included: where a month's share is too narrow they stand upright, never
// over each other nor elided ("十…" for two months).
TEST_F(MonthlyChartTest, TheMonthCaptionsAreWholeAndApartAtEverySize) {
    TFrm_RE_SaleDetail9 w;
    w.show();
    WaitForRuns(w);
    QStringList captions;
    for (int m = 1; m <= 12; ++m)
        captions << MonthCaption(m);
    for (const QSize size : {QSize(1200, 700), QSize(835, 353), QSize(600, 353)}) {
        w.resize(size);
        for (QChart* chart : {w.barChart(), w.lineChart()}) {
            SCOPED_TRACE(std::to_string(size.width()) +
                         (chart == w.barChart() ? " bars" : " lines"));
            auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
            ASSERT_NE(pages, nullptr);
            pages->setCurrentIndex(chart == w.barChart() ? 0 : 1);
            // The chart lays its captions out again after the face they take at the new size,
            // in layout passes of its own that a slower machine may not have run yet: the test
            // waits for them (the captions it means) and judges what they leave.
            QStringList expected = captions;
            expected.sort();
            QStringList shown;
            QList<std::pair<QString, QRectF>> placed;
            const auto readCaptions = [&] {
                shown.clear();
                placed.clear();
                for (QGraphicsItem* item : chart->scene()->items()) {
                    auto* label = dynamic_cast<QGraphicsTextItem*>(item);
                    if (!label || !label->isVisible())
                        continue;
                    const QString text = label->toPlainText();
                    if (!captions.contains(text) && !text.contains(QStringLiteral("…")) &&
                        !text.contains(QStringLiteral("...")))
                        continue;
                    shown << text;
                    placed.append({text, label->sceneBoundingRect()});
                }
                shown.sort();
                return shown == expected;
            };
            test::ProcessUntil(readCaptions);
            EXPECT_EQ(shown, expected);
            for (qsizetype i = 0; i < placed.size(); ++i)
                for (qsizetype j = 0; j < i; ++j)
                    EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
                        << placed[i].first.toStdString() << " over "
                        << placed[j].first.toStdString();
        }
    }
}

TEST_F(MonthlyChartTest, AYearPast2030IsInTheBoxAndOpened) {
    Clock::setFixed(QDateTime(QDate(2031, 2, 1), QTime(9, 0)));
    db::Connection(PoolDataDef)
        .execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,t_amt) "
                 "values(1,0,0,'2031-01-09','2031-01-09',5)");
    TFrm_RE_SaleDetail9 w;
    w.show();
    WaitForRuns(w);
    EXPECT_EQ(test::Part<QComboBox>(w, "ComboBox1")->currentText(), "2031");
    EXPECT_EQ(Bars(w)[0][0], 5);
}

TEST_F(MonthlyChartTest, AFailedStatementDrawsNothingAndSaysSo) {
    TFrm_RE_SaleDetail9 w;
    w.show();
    WaitForRuns(w);
    db::Connection(PoolDataDef).execute("alter table ss_sale rename to ss_sale_gone");
    test::MessageBoxAnswerer answer;
    w.Refresh1Click();
    WaitForRuns(w);
    EXPECT_EQ(answer.texts, QStringList{QStringLiteral("加载数据失败！")});
    for (QBarSet* set : w.barSets())
        EXPECT_EQ(set->count(), 0);
    for (QLineSeries* line : w.lineSeries())
        EXPECT_EQ(line->count(), 0);
    EXPECT_TRUE(test::ErrorLogText(Clock::today()).contains("[A_10000]"));
}

TEST_F(MonthlyChartTest, TheRibbonCommandOpensOnceAndNeedsItsRight) {
    withReportsBehindTheRibbon();
    {
        auto main = test::StartMainWindow();
        TFrm_RE_SaleDetail9* chart = openChart(*main);
        ASSERT_NE(chart, nullptr);
        const int tabs = main->TabCaptions().size();
        main->RunCommand(QStringLiteral("B_T_YSYFYDT"));
        EXPECT_EQ(main->TabCaptions().size(), tabs);
        EXPECT_FALSE(chart->running()); // activated, not reloaded
        EXPECT_EQ(main->ActiveTabCaption(), QStringLiteral("应收应付月度图"));
    }
    EditSession().OperatorRole = QStringLiteral("其他");
    EditSession().OperatorRights = QStringLiteral("0102402");
    test::StoreSessionOperator();
    auto main = test::StartMainWindow();
    test::MessageBoxAnswerer answer;
    main->RunCommand(QStringLiteral("B_T_YSYFYDT"));
    EXPECT_EQ(main->ChildWindow(QStringLiteral("应收应付月度图")), nullptr);
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("应收应付月度图中添加【浏览】权限")));
}

} // namespace
} // namespace arap

namespace arap {
namespace {

/// True when two colours differ by at most two steps in each channel.
bool nearlyColour(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

/// The pixel of `view`'s picture at `chartPoint` (chart coordinates).
QColor chartPixel(const QImage& picture, const QChartView* view, const QPointF& chartPoint) {
    const QPoint at = view->mapFromScene(view->chart()->mapToScene(chartPoint));
    return picture.pixelColor(at);
}

// Both charts show a three-dimensional view: a left wall and a floor with depth, each bar with
// its top (and side), each line a ribbon. Every point has a mark, written across, at the end of
// a callout of at least 20 pixels; the marks of 应收款 and 待收款 sit on a framed gradient box,
// the other two without a frame, all in the one 20-pixel face their short figures fit at every
// window size.
TEST_F(MonthlyChartTest, ChartsAreDrawnInDepthWithMarksOnCallouts) {
    for (const QSize window : {QSize(1200, 700), QSize(2600, 900), QSize(900, 600)}) {
        SCOPED_TRACE(window.width());
        TFrm_RE_SaleDetail9 w;
        w.resize(window);
        w.show();
        WaitForRuns(w);
        auto* pages = test::Part<QTabWidget>(w, "PageControl2");
        for (int tab : {1, 0}) {
            pages->setCurrentIndex(tab); // lays out both charts
            QCoreApplication::processEvents();
        }
        for (const ChartDepth* depth : {w.barDepth(), w.lineDepth()}) {
            EXPECT_GT(depth->depth().x(), 3);
            EXPECT_LT(depth->depth().y(), -2);
            ASSERT_EQ(depth->marks().size(), 48);
            ASSERT_EQ(depth->callouts().size(), 48);
            for (const ChartMarkItem* mark : depth->marks()) {
                EXPECT_EQ(mark->gradientBox(), mark->series() < 2);
                EXPECT_EQ(mark->rotation(), 0);
                EXPECT_EQ(mark->font().pixelSize(), ChartDepth::MarkPixels);
            }
        }
        // April's 应收款 (100): its mark ends a 20-pixel callout above the bar's top.
        QChart* bars = w.barChart();
        const QPointF d = w.barDepth()->depth();
        const ChartMarkItem* april = w.barDepth()->marks().at(3);
        ASSERT_EQ(april->toPlainText(), "100");
        const QPointF top =
            bars->mapToPosition(QPointF(3 - 0.45 + 0.1125, 100), bars->series().first());
        const QRectF box = bars->mapRectFromScene(april->sceneBoundingRect());
        EXPECT_NEAR(box.bottom(), top.y() + d.y() - ChartDepth::CalloutLength, 1.5);
        EXPECT_NEAR(box.center().x(), top.x() + d.x() / 2, 1.5);

        auto* barView = test::Part<QChartView>(w, "Chart3");
        const QImage picture = barView->grab().toImage();
        const QRectF plot = bars->plotArea();
        // The left wall, and the top of April's bar reaching back.
        EXPECT_TRUE(
            nearlyColour(chartPixel(picture, barView, {plot.left() + d.x() / 2, plot.center().y()}),
                         QColor(236, 236, 236)));
        const QColor barColour = w.barSets()[0]->color();
        EXPECT_TRUE(nearlyColour(chartPixel(picture, barView, top + QPointF(0, d.y() / 2)),
                                 barColour.lighter(125)))
            << chartPixel(picture, barView, top + QPointF(0, d.y() / 2)).name().toStdString();

        // A 应收款 mark over the lines: white at the top of its box, coloured at the bottom.
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        auto* lineView = test::Part<QChartView>(w, "Chart4");
        const QImage lines = lineView->grab().toImage();
        const ChartMarkItem* mark = w.lineDepth()->marks().at(3);
        const QRectF markBox = w.lineChart()->mapRectFromScene(mark->sceneBoundingRect());
        const QColor high = chartPixel(lines, lineView, markBox.topLeft() + QPointF(1.5, 1.5));
        const QColor low = chartPixel(lines, lineView, markBox.bottomLeft() + QPointF(1.5, -1.5));
        EXPECT_GT(high.lightness(), low.lightness());
        EXPECT_GE(high.lightness(), 245);
    }
}

/// The figures of the value axis's ticks that no label shows, as the axis would write them.
QStringList unlabelledTicks(QChart& chart) {
    const auto* values = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    if (!values || values->tickCount() < 2)
        return {QStringLiteral("no ticks")};
    QSet<QString> shown;
    for (QGraphicsItem* item : chart.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            shown << text->toPlainText();
    QStringList missing;
    for (int t = 0; t < values->tickCount(); ++t) {
        const QString figure =
            QString::asprintf("%.2f", values->min() + t * (values->max() - values->min()) /
                                                          (values->tickCount() - 1));
        if (!shown.contains(figure))
            missing << figure;
    }
    return missing;
}

/// Where a mark's box stands in its chart.
QRectF markBox(const ChartMarkItem* mark) {
    return mark->mapRectToParent(mark->boundingRect());
}

/// Lets both charts of `w` lay out and place their marks until a round of events changes
/// neither the plot areas nor the marks.
void settleCharts(const TFrm_RE_SaleDetail9& w) {
    const auto placing = [&] {
        QList<QRectF> boxes{w.barChart()->plotArea(), w.lineChart()->plotArea()};
        for (const ChartDepth* depth : {w.barDepth(), w.lineDepth()})
            for (const ChartMarkItem* mark : depth->marks())
                boxes << markBox(mark);
        return boxes;
    };
    QList<QRectF> last = placing();
    EXPECT_TRUE(test::ProcessUntil([&] {
        QCoreApplication::processEvents();
        const QList<QRectF> now = placing();
        return std::exchange(last, now) == now;
    }));
}

// A year of data in a window of 1150 × 700: no mark of either chart covers another. A mark that
// would is moved along its callout, away from its point, and the value axis makes room for it:
// every mark stays over the plot, and every callout runs from its point to its mark.
TEST_F(MonthlyChartTest, NoMarkCoversAnother) {
    const struct {
        const char* what;
        int year;
        std::function<MonthFigures(int month)> figures;
    } years[] = {
        {"rising", 2026,
         [](int m) {
             return MonthFigures{1000.0 * m + 234.5, 400.0 * m, m % 3 == 0 ? 800.0 * m + 0.5 : 0,
                                 m % 3 == 0 ? 300.0 * m : 0};
         }},
        {"four equal", 2027,
         [](int) {
             return MonthFigures{5000, 5000, 5000, 5000};
         }},
        {"long amounts", 2028,
         [](int m) {
             return MonthFigures{123456.78 + m, 98765.43, 120000.0 + m, 99999.99};
         }},
        {"refunds", 2029,
         [](int m) {
             return m % 2 != 0 ? MonthFigures{-2345.6, -1200, 3000, 2999.5}
                               : MonthFigures{4000, 3999, -1500.25, -1500.25};
         }},
    };
    db::Connection c(PoolDataDef);
    TFrm_RE_SaleDetail9 w;
    w.resize(1150, 700);
    w.show();
    WaitForRuns(w);
    auto* pages = test::Part<QTabWidget>(w, "PageControl2");
    for (const auto& year : years) {
        SCOPED_TRACE(year.what);
        for (int m = 1; m <= 12; ++m) {
            const MonthFigures f = year.figures(m);
            const QString day = QStringLiteral("%1-%2-10").arg(year.year).arg(m, 2, 10, QChar('0'));
            for (int side : {0, 1})
                c.execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,"
                          "t_amt,j_w_amt) values(1,?,0,?,?,?,?)",
                          {side, day, day, f[2 * side], f[2 * side + 1]});
        }
        test::Part<QComboBox>(w, "ComboBox1")->setCurrentText(QString::number(year.year));
        w.SpeedButton3Click();
        WaitForRuns(w);
        for (int tab : {1, 0}) {
            pages->setCurrentIndex(tab);
            settleCharts(w);
        }
        ASSERT_EQ(Bars(w)[0][4], year.figures(5)[0]);

        const std::pair<QChart*, const ChartDepth*> charts[] = {{w.barChart(), w.barDepth()},
                                                                {w.lineChart(), w.lineDepth()}};
        for (const auto& [chart, depth] : charts) {
            SCOPED_TRACE(chart == w.barChart() ? "bars" : "lines");
            const QList<ChartMarkItem*>& marks = depth->marks();
            const QList<QLineF> callouts = depth->callouts();
            ASSERT_EQ(marks.size(), 48);
            ASSERT_EQ(callouts.size(), 48);
            const QRectF plot = chart->plotArea();
            const QPointF d = depth->depth();
            const QRectF room(QPointF(plot.left(), plot.top() + d.y()),
                              QPointF(plot.right() + d.x(), plot.bottom()));
            for (int i = 0; i < marks.size(); ++i) {
                const QRectF box = markBox(marks[i]);
                const QString text = marks[i]->toPlainText();
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(box.intersects(markBox(marks[j])))
                        << text.toStdString() << " on " << marks[j]->toPlainText().toStdString();
                EXPECT_TRUE(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                    << text.toStdString();
                // The callout: upright, from the point to the near edge of the mark's box.
                const QLineF callout = callouts[i];
                EXPECT_DOUBLE_EQ(callout.x1(), callout.x2());
                EXPECT_GE(callout.length(), ChartDepth::CalloutLength - 0.5) << text.toStdString();
                EXPECT_GE(callout.x1(), box.left());
                EXPECT_LE(callout.x1(), box.right());
                const bool below = callout.y2() > callout.y1();
                EXPECT_NEAR(callout.y2(), below ? box.top() : box.bottom(), 0.01);
            }
            // On the lines a callout begins at its point.
            if (chart == w.lineChart())
                for (int i = 0; i < marks.size(); ++i) {
                    QLineSeries* line = w.lineSeries()[marks[i]->series()];
                    const QPointF point = chart->mapToPosition(line->at(i % 12), line);
                    EXPECT_NEAR(QLineF(callouts[i].p1(), point).length(), 0, 0.5);
                    EXPECT_EQ(callouts[i].y2() > callouts[i].y1(), line->at(i % 12).y() < 0);
                }
        }
    }
}

// A rising year in the chart as the main window lays it out at its smallest (835 x 500 with its
// frame, 800 x 500 on a screen at 200 %): on both charts every text drawn (title, axis labels,
// month captions, legend, value marks) is whole and apart from every other, and every point has
// its mark over the plot at the end of its callout, the tallest bars' too (December's); a chart
// too low for them keeps the height they need and scrolls in its page.
TEST_F(MonthlyChartTest, InTheSmallestMainWindowEveryTextIsWholeAndApart) {
    const struct {
        const char* what;
        double perMonth;
        QString december; ///< the payable amount of December, the tallest bar
    } years[] = {{"ordinary", 1000, QStringLiteral("12,534.5")},
                 {"to 1.2 trillion", 1e11, QStringLiteral("1,200,000,000,534.5")}};
    withReportsBehindTheRibbon();
    for (const auto& year : years) {
        SCOPED_TRACE(year.what);
        db::Connection(PoolDataDef).execute("delete from ss_sale");
        InsertRisingYear(year.perMonth);
        auto main = test::StartMainWindow();
        const QSize smallest = CappedToWorkArea(QSize(835, 500), *main);
        main->resize(smallest);
        ASSERT_TRUE(test::ProcessUntil([&] { return main->size() == smallest; }));
        TFrm_RE_SaleDetail9* w = openChart(*main);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(Bars(*w)[2][11], 12 * year.perMonth + 534.5);
        auto* pages = test::Part<QTabWidget>(*w, "PageControl2");
        const std::pair<QChart*, const ChartDepth*> charts[] = {{w->barChart(), w->barDepth()},
                                                                {w->lineChart(), w->lineDepth()}};
        for (int tab : {0, 1}) {
            const auto& [chart, depth] = charts[tab];
            SCOPED_TRACE(tab == 0 ? "bars" : "lines");
            pages->setCurrentIndex(tab);
            settleCharts(*w);
            QList<std::pair<QString, QRectF>> drawn;
            for (QGraphicsItem* item : chart->scene()->items()) {
                auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                if (!text || !text->isVisible() || text->toPlainText().isEmpty())
                    continue;
                const QString shown = text->toPlainText();
                EXPECT_FALSE(shown.contains(QStringLiteral("…")) ||
                             shown.contains(QStringLiteral("...")))
                    << shown.toStdString();
                drawn.append({shown, text->sceneBoundingRect()});
            }
            for (int i = 0; i < drawn.size(); ++i)
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(drawn[i].second.intersects(drawn[j].second))
                        << drawn[i].first.toStdString() << " over " << drawn[j].first.toStdString();
            // Every month's caption is among them, every figure the value axis has a tick for,
            // and every point's mark, all in one face.
            QStringList shown;
            for (const auto& [text, at] : drawn)
                shown << text;
            for (int m = 1; m <= 12; ++m)
                EXPECT_TRUE(shown.contains(MonthCaption(m))) << m;
            EXPECT_EQ(unlabelledTicks(*chart), QStringList());
            EXPECT_TRUE(shown.contains(year.december));
            QSet<int> faces;
            for (const ChartMarkItem* mark : depth->marks())
                faces << mark->font().pixelSize();
            EXPECT_EQ(faces.size(), 1);
            const QRectF plot = chart->plotArea();
            const QPointF d = depth->depth();
            const QRectF room(QPointF(plot.left(), plot.top() + d.y()),
                              QPointF(plot.right() + d.x(), plot.bottom()));
            const QList<QLineF> callouts = depth->callouts();
            ASSERT_EQ(depth->marks().size(), 48);
            ASSERT_EQ(callouts.size(), 48);
            for (int i = 0; i < depth->marks().size(); ++i) {
                const ChartMarkItem* mark = depth->marks()[i];
                EXPECT_TRUE(mark->isVisible()) << mark->toPlainText().toStdString();
                EXPECT_TRUE(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(markBox(mark)))
                    << mark->toPlainText().toStdString();
                EXPECT_GE(callouts[i].length(), ChartDepth::CalloutLength - 0.5);
            }
        }
        // The window keeps its title and its 统计 and 退出 in sight: only the chart's page
        // scrolls.
        EXPECT_EQ(main->mdiArea->verticalScrollBar()->maximum(), 0);
        main.reset();
        WaitForWorkers();
    }
}

// A window too low for every mark of a year rising to 1.2 trillion: each chart keeps the height
// its marks need and scrolls in its page; given room again, it takes its page's height and
// scrolls no more, and made low again it scrolls again, every mark shown throughout.
TEST_F(MonthlyChartTest, TooLowForEveryMarkTheChartKeepsTheirHeightAndScrollsInItsPage) {
    InsertRisingYear(1e11);
    TFrm_RE_SaleDetail9 w;
    w.show();
    WaitForRuns(w);
    auto* pages = test::Part<QTabWidget>(w, "PageControl2");
    const std::pair<const ChartDepth*, const char*> charts[] = {{w.barDepth(), "TabSheet2"},
                                                                {w.lineDepth(), "TabSheet3"}};
    for (const auto& [size, scrolls] :
         {std::pair{QSize(800, 330), true}, {QSize(1600, 900), false}, {QSize(800, 330), true}}) {
        SCOPED_TRACE(size.height());
        w.resize(size);
        for (int tab : {1, 0}) {
            pages->setCurrentIndex(tab);
            settleCharts(w);
        }
        for (int tab : {0, 1}) {
            const auto& [depth, page] = charts[tab];
            SCOPED_TRACE(page);
            pages->setCurrentIndex(tab);
            settleCharts(w);
            EXPECT_EQ(test::Part<QScrollArea>(w, page)->verticalScrollBar()->maximum() > 0,
                      scrolls);
            QStringList hidden;
            for (const ChartMarkItem* mark : depth->marks())
                if (!mark->isVisible())
                    hidden << mark->toPlainText();
            EXPECT_EQ(hidden, QStringList());
        }
    }
}

// The value axis writes every figure it has a tick for however low the chart is drawn: the
// window made lower step by step, down to a plot of a few lines, never leaves a figure out
// (Qt Charts drops a label that would overlap the one before it), and the marks of each size
// share one face.
TEST_F(MonthlyChartTest, TheValueAxisLabelsEveryTickAtEveryHeight) {
    InsertRisingYear(500);
    TFrm_RE_SaleDetail9 w;
    w.resize(800, 500);
    w.show();
    WaitForRuns(w);
    auto* pages = test::Part<QTabWidget>(w, "PageControl2");
    for (int height = 500; height >= 260; height -= 20) {
        SCOPED_TRACE(height);
        w.resize(800, height);
        for (int tab : {1, 0}) {
            pages->setCurrentIndex(tab);
            settleCharts(w);
        }
        for (const auto& [chart, depth] :
             {std::pair{w.barChart(), w.barDepth()}, std::pair{w.lineChart(), w.lineDepth()}}) {
            EXPECT_EQ(unlabelledTicks(*chart), QStringList());
            QSet<int> faces;
            for (const ChartMarkItem* mark : depth->marks())
                faces << mark->font().pixelSize();
            EXPECT_EQ(faces.size(), 1);
        }
    }
}

// Pictures of the monthly chart for looking at it (not run by ctest):
//   build/tests/reports_tests --gtest_also_run_disabled_tests
//     --gtest_filter=MonthlyChartTest.DISABLED_Demo
TEST_F(MonthlyChartTest, DISABLED_Demo) {
    db::Connection c(PoolDataDef);
    for (int m = 1; m <= 12; ++m)
        c.execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,t_amt,"
                  "j_w_amt) values(1,?,0,?,?,?,?)",
                  {m % 3 == 0 ? 1 : 0, QString("2025-%1-10").arg(m, 2, 10, QChar('0')),
                   QString("2025-%1-10").arg(m, 2, 10, QChar('0')), 1000.0 * m + 234.5, 400.0 * m});
    const QString folder = test::ShotFolder(QStringLiteral("monthly-chart"));
    for (const QSize size : {QSize(1150, 700), QSize(1920, 1000)}) {
        TFrm_RE_SaleDetail9 w;
        w.resize(size);
        w.show();
        WaitForRuns(w);
        settleCharts(w);
        const QString stem = folder + QStringLiteral("/%1x%2").arg(size.width()).arg(size.height());
        w.grab().save(stem + "-bars.png");
        test::Part<QTabWidget>(w, "PageControl2")->setCurrentIndex(1);
        settleCharts(w);
        w.grab().save(stem + "-lines.png");
    }
}

} // namespace
} // namespace arap
