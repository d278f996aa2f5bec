#include "reports/RE_SaleDetail9.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/ScrollingPart.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "reports/ChartDepth.h"
#include "reports/ReportParts.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <memory>
#include <utility>

namespace arap {

namespace {

/// How the month captions stand under the plot.
struct MonthCaptionLook {
    QFont face;
    bool upright = false;
};

/// The smallest face a month's caption is written across in.
constexpr int MonthCaptionLeastPixels = 8;

/// `base` where the widest of `captions` fits the width the category axis gives each caption
/// across a plot `plotWidth` wide (the plot divided by one more than the captions, less the
/// axis's padding of 5 pixels on either side, which Qt Charts elides a caption to); else the
/// largest smaller face that fits, down to MonthCaptionLeastPixels; else `base`, upright.
MonthCaptionLook monthCaptionLook(const QFont& base, const QStringList& captions,
                                  double plotWidth) {
    const double room = plotWidth / (captions.size() + 1) - 2 * 5 - 1;
    const auto fits = [&](const QFont& face) {
        const QFontMetricsF metrics(face);
        double widest = 0;
        for (const QString& caption : captions)
            widest = std::max(widest, metrics.boundingRect(caption).width());
        return widest <= room;
    };
    if (fits(base))
        return {base};
    for (int pixels = QFontInfo(base).pixelSize() - 1; pixels >= MonthCaptionLeastPixels;
         --pixels) {
        QFont face = base;
        face.setPixelSize(pixels);
        if (fits(face))
            return {face};
    }
    return {base, true};
}

/// A chart with the common look: title in red and bold, legend of the series, month axis
/// below and a value axis to the left.
QChart* makeChart() {
    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeLight);
    chart->setTitle(QStringLiteral("应收应付统计图"));
    QFont f = chart->titleFont();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    chart->setTitleFont(f);
    chart->setTitleBrush(Qt::red);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(0, 10, 0, 10));
    // The back wall is white; the floor, the left wall and the depth are ChartDepth's.
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(220, 232, 246));
    background.setColorAt(1, Qt::white);
    chart->setBackgroundBrush(background);
    auto* months = new QBarCategoryAxis(chart);
    for (int m = 1; m <= 12; ++m)
        months->append(MonthCaption(m));
    chart->addAxis(months, Qt::AlignBottom);
    // Each month's caption ("十一月") stands across its share of the plot, in a smaller face where
    // the share is narrow (a small main window), and upright only where even the smallest
    // readable face would not fit: each one whole, none over its neighbour, never elided into
    // look-alikes. An upright caption needs a height the chart of a small window cannot spare.
    QObject::connect(chart, &QChart::plotAreaChanged, months,
                     [months, base = months->labelsFont()](const QRectF& plot) {
                         const MonthCaptionLook look =
                             monthCaptionLook(base, months->categories(), plot.width());
                         if (look.face != months->labelsFont())
                             months->setLabelsFont(look.face);
                         if (const int angle = look.upright ? -90 : 0;
                             angle != months->labelsAngle())
                             months->setLabelsAngle(angle);
                     });
    auto* values = new QValueAxis(chart);
    values->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(values, Qt::AlignLeft);
    return chart;
}

QValueAxis* valueAxis(QChart* chart) {
    return qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
}

} // namespace

TFrm_RE_SaleDetail9::TFrm_RE_SaleDetail9(QWidget* owner)
    : QWidget(owner), runs_([this](int) { LoadMonthlyChart(); }) {
    setWindowTitle(QStringLiteral("应收应付月度图"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildPanel());
    layout->addWidget(buildCharts(), 1);
}

QWidget* TFrm_RE_SaleDetail9::buildPanel() {
    auto* panel = new QWidget(this);
    const ConditionsPage conditions = AddConditionsPage(*this, panel);
    QGridLayout* grid = conditions.rows;
    QWidget* page = grid->parentWidget();

    auto* yearOn = new QCheckBox(page);
    yearOn->setChecked(true);
    yearOn->setEnabled(false);
    auto* yearLabel = new QLabel(QStringLiteral("统计年度："), page);
    yearBox = new QComboBox(page);
    yearBox->addItems(ChartYears(Clock::today()));
    DropDownRows(*yearBox, 60);
    yearBox->setCurrentIndex(-1);
    grid->addWidget(yearOn, 0, 0);
    grid->addWidget(yearLabel, 0, 1);
    grid->addWidget(yearBox, 0, 2);

    partnerOn = new QCheckBox(page);
    auto* partnerLabel = new QLabel(QStringLiteral("往来单位："), page);
    partnerBox = new PopupEdit(page);
    partnerBox->setReadOnly(true);
    partnerPanel = new QWidget(this);
    partnerPanel->resize(600, 300);
    partnerPanel->hide();
    partnerList = new TFrm_AA_TwoQuery(partnerPanel);
    SetUpPartnerPick(partnerBox, partnerPanel, partnerList);
    grid->addWidget(partnerOn, 1, 0);
    grid->addWidget(partnerLabel, 1, 1);
    grid->addWidget(partnerBox, 1, 2);

    auto* types = new QGroupBox(QStringLiteral("日期类型"), page);
    auto* typeLayout = new QGridLayout(types);
    dateTypes = new QButtonGroup(types);
    const QStringList items{QStringLiteral("开单日期"), QStringLiteral("记账日期")};
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], types);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        dateTypes->addButton(b, i);
        typeLayout->addWidget(b, 0, i);
    }
    dateTypes->button(1)->setChecked(true);
    connect(dateTypes, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    grid->addWidget(types, 2, 0, 1, 3);

    connect(AddRunButton(conditions), &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    NameParts({{yearOn, "CheckBox1"},
               {yearLabel, "Label1"},
               {yearBox, "ComboBox1"},
               {partnerOn, "CheckBox6"},
               {partnerLabel, "Label12"},
               {partnerBox, "Box_Company"},
               {partnerPanel, "PL_TwoQuery"},
               {partnerList, "Frm_AA_TwoQuery1"},
               {types, "RadioGroup1"}});
    return panel;
}

QWidget* TFrm_RE_SaleDetail9::buildCharts() {
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(right);
    bar->setFixedHeight(60);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch(1);
    auto* closeButton = ReportCommandButton(bar, QStringLiteral("退出"), "SpBtClose", 4);
    connect(closeButton, &QToolButton::clicked, this, [this] { SpBtCloseClick(); });
    barLayout->addWidget(closeButton);
    layout->addWidget(bar);

    chartMenu = new QMenu(this);
    chartMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* refresh = chartMenu->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("Refresh1"));
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QAction::triggered, this, [this] { Refresh1Click(); });
    chartMenu->addSeparator();

    pages = new QTabWidget(right);
    pages->setObjectName(QStringLiteral("PageControl2"));
    Chart3 = makeChart();
    Chart4 = makeChart();
    auto* barSeries = new QBarSeries(Chart3);
    barSeries->setBarWidth(0.9);
    // The value marks are ChartDepth's.
    for (const QString& title : ChartSeriesTitles()) {
        auto* set = new QBarSet(title, barSeries);
        barSeries->append(set);
        bars_ << set;
        auto* line = new QLineSeries(Chart4);
        line->setName(title);
        Chart4->addSeries(line);
        lines_ << line;
    }
    Chart3->addSeries(barSeries);
    for (QChart* chart : {Chart3, Chart4})
        for (QAbstractSeries* series : chart->series())
            for (QAbstractAxis* axis : chart->axes())
                series->attachAxis(axis);
    depth3_ = new ChartDepth(Chart3);
    depth4_ = new ChartDepth(Chart4);
    // Where the window is too low for a chart's marks, the chart keeps the height they need
    // (ChartDepth) and scrolls in its page, under the window's title and its 退出.
    const auto view = [this, refresh](QChart* chart, const char* page, const char* name) {
        auto* sheet = new ScrollingPart(*this, pages);
        sheet->setObjectName(QLatin1String(page));
        auto* column = new QVBoxLayout(sheet->contents());
        column->setContentsMargins(0, 0, 0, 0);
        auto* v = new QChartView(chart, sheet->contents());
        column->addWidget(v);
        v->setObjectName(QLatin1String(name));
        v->setRenderHint(QPainter::Antialiasing);
        // F5 is the charts' menu key: it refreshes while a chart has the keys.
        v->addAction(refresh);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& at) { chartMenu->popup(v->mapToGlobal(at)); });
        return sheet;
    };
    pages->addTab(view(Chart3, "TabSheet2", "Chart3"), QStringLiteral("柱形图"));
    pages->addTab(view(Chart4, "TabSheet3", "Chart4"), QStringLiteral("曲线图"));
    layout->addWidget(pages, 1);
    return right;
}

void TFrm_RE_SaleDetail9::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    yearBox->setCurrentText(QString::number(Clock::today().year()));
    chartPartner_ = 0;
    requestRun();
}

void TFrm_RE_SaleDetail9::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        SpBtCloseClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrm_RE_SaleDetail9::SpeedButton3Click() {
    chartPartner_ = partnerOn->isChecked() && !partnerBox->text().isEmpty() ? partnerBox->tag() : 0;
    requestRun();
}

void TFrm_RE_SaleDetail9::RadioGroup1Click() {
    SpeedButton3Click();
}

void TFrm_RE_SaleDetail9::Refresh1Click() {
    requestRun();
}

void TFrm_RE_SaleDetail9::SpBtCloseClick() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TFrm_RE_SaleDetail9::requestRun() {
    runs_.request(0);
}

void TFrm_RE_SaleDetail9::LoadMonthlyChart() {
    // Year, date type and partner are read once, here: the worker reads no control.
    const MonthlyChartRequest request{.year = yearBox->currentText().toInt(),
                                      .dateType = dateTypes->checkedId(),
                                      .partnerId = chartPartner_};
    clearCharts();
    auto figures = std::make_shared<std::optional<YearFigures>>();
    RunOnWorker(
        this,
        [this, figures](bool on) {
            HoldWaitBox(this, on, on ? WaitLoadText : QString());
            if (on)
                return;
            // The charts show the whole year or nothing.
            if (*figures) {
                double low = 0, high = 1;
                for (int m = 1; m <= 12; ++m) {
                    AddMonthPoints(m, (**figures)[m - 1]);
                    for (double v : (**figures)[m - 1])
                        low = std::min(low, v), high = std::max(high, v);
                }
                // The values' range; ChartDepth adds the room the marks need.
                for (QChart* chart : {Chart3, Chart4})
                    if (QValueAxis* axis = valueAxis(chart))
                        axis->setRange(low, high);
            }
            depth3_->refresh();
            depth4_->refresh();
            if (FinishReportRun(this, runs_, !*figures))
                Q_EMIT runFinished();
        },
        WorkerFailureCode, [request] { return QueryMonth(request); },
        [figures](const std::optional<YearFigures>& result) { *figures = result; },
        HandOver::UnderHold);
}

void TFrm_RE_SaleDetail9::clearCharts() {
    for (QBarSet* set : bars_)
        set->remove(0, set->count());
    for (QLineSeries* line : lines_)
        line->clear();
    for (QChart* chart : {Chart3, Chart4}) {
        chart->setTitle(ChartTitle());
        if (QValueAxis* axis = valueAxis(chart))
            axis->setRange(0, 1);
    }
    depth3_->refresh();
    depth4_->refresh();
}

void TFrm_RE_SaleDetail9::AddMonthPoints(int month, const MonthFigures& figures) {
    for (int i = 0; i < 4; ++i) {
        bars_[i]->append(figures[i]);
        lines_[i]->append(month - 1, figures[i]);
    }
}

TFrm_RE_SaleDetail9::~TFrm_RE_SaleDetail9() {
    LetGoOfParts(*this);
}

} // namespace arap
