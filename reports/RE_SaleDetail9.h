#pragma once
#include "reports/RE_SaleDetail9Model.h"
#include "reports/ReportParts.h"

#include <QVector>
#include <QWidget>

class QBarSet;
class QButtonGroup;
class QChart;
class QCheckBox;
class QComboBox;
class QLineSeries;
class QMenu;
class QTabWidget;

namespace arap {

class ChartDepth;
class PopupEdit;
class TFrm_AA_TwoQuery;

/// "应收应付月度图": a year of receivable and payable amounts and their open parts per month, as
/// bars and as lines. A run reads the year, the date type and the partner of the last "统计" on
/// the GUI thread, queries the year on a worker behind the wait box and draws both charts at
/// once; one run at a time, a request meanwhile runs after it.
class TFrm_RE_SaleDetail9 : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_RE_SaleDetail9(QWidget* owner = nullptr);
    ~TFrm_RE_SaleDetail9() override;

    /// A run is under way (or queued behind one).
    bool running() const { return runs_.running(); }
    /// The partner condition of the last "统计" (0: every partner).
    int ChartCondition() const { return chartPartner_; }
    /// The bar sets and line series, series 1 to 4.
    const QVector<QBarSet*>& barSets() const { return bars_; }
    const QVector<QLineSeries*>& lineSeries() const { return lines_; }
    QChart* barChart() const { return Chart3; }
    QChart* lineChart() const { return Chart4; }
    /// The three-dimensional look and the value marks of the bar chart and the line chart.
    const ChartDepth* barDepth() const { return depth3_; }
    const ChartDepth* lineDepth() const { return depth4_; }

    /// "统计": the partner filter as the panel shows it, then a run.
    void SpeedButton3Click();
    /// A date type clicked: as "统计".
    void RadioGroup1Click();
    /// "刷新" (F5): a run with the partner of the last "统计".
    void Refresh1Click();
    /// "退出" and Esc.
    void SpBtCloseClick();

Q_SIGNALS:
    /// A run (with any run queued behind it) has ended.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool shown_ = false;
    RunQueue runs_;
    int chartPartner_ = 0;

    QComboBox* yearBox = nullptr;            ///< "ComboBox1"
    QCheckBox* partnerOn = nullptr;          ///< "CheckBox6"
    PopupEdit* partnerBox = nullptr;         ///< "Box_Company"
    QWidget* partnerPanel = nullptr;         ///< "PL_TwoQuery"
    TFrm_AA_TwoQuery* partnerList = nullptr; ///< "Frm_AA_TwoQuery1"
    QButtonGroup* dateTypes = nullptr;       ///< buttons of "RadioGroup1"
    QTabWidget* pages = nullptr;             ///< "PageControl2"
    QChart* Chart3 = nullptr;                ///< "柱形图"
    QChart* Chart4 = nullptr;                ///< "曲线图"
    QVector<QBarSet*> bars_;
    QVector<QLineSeries*> lines_;
    ChartDepth* depth3_ = nullptr;
    ChartDepth* depth4_ = nullptr;
    QMenu* chartMenu = nullptr; ///< "AutoResfreshPop1"

    QWidget* buildPanel();
    QWidget* buildCharts();
    /// Starts a run, or queues one behind the run under way.
    void requestRun();
    /// The run: the request read here, QueryMonth on a worker, then the points.
    void LoadMonthlyChart();
    /// Empties both charts and sets their titles.
    void clearCharts();
    /// Adds a month's four figures as one point of each series of both charts.
    void AddMonthPoints(int month, const MonthFigures& figures);
};

} // namespace arap
