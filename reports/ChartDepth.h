#pragma once
#include <QColor>
#include <QGraphicsTextItem>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>

class QChart;
class QBarSeries;
class QLineSeries;
class QGraphicsLineItem;

namespace arap {

class ChartDepthItem;

/// One value mark of a chart: its text, written across, at the end of a callout from its point.
class ChartMarkItem : public QGraphicsTextItem {
public:
    ChartMarkItem(QGraphicsItem* parent, int series, bool gradientBox);
    /// The series (0 to 3) whose point it marks.
    int series() const { return series_; }
    /// True for a framed box on a gradient, false for a text on a plain ground without frame.
    bool gradientBox() const { return gradientBox_; }
    /// The box's colour at its far end (the near end is white).
    void setBoxColour(const QColor& colour) { boxColour_ = colour; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int series_;
    bool gradientBox_;
    QColor boxColour_;
};

/// The monthly chart's look over Qt Charts: a three-dimensional view (the floor and the left
/// wall with depth, each bar with its top and right side, each line drawn as a ribbon) and
/// the value marks, written across, at the end of callouts of at least `CalloutLength` pixels,
/// drawn after all series so that no bar hides them. Marks of series 1 and 2 sit on a framed
/// gradient box, those of series 3 and 4 on a plain ground without a frame, all of a chart in
/// one face: `MarkPixels` where the widest mark fits a month's share of the plot, else the
/// largest smaller face that does, down to `LeastMarkPixels`. No mark covers another: one that
/// would is moved further along its callout, away from its point, series after series and point
/// after point. The value axis keeps the range its owner set, widened (to round numbers) where the
/// marks need room above or below the plot (up to eight times as wide). Where even that leaves a
/// mark no room over the plot clear of the chart's other texts (a low window, long amounts), the
/// chart's view asks for the least height at which every mark has it with the bars keeping half
/// of the plot, so that the page around the view scrolls instead; a mark that finds no room all the
/// same is left out with its callout, so no mark covers the title, an axis's labels or another
/// mark. The value axis has no more ticks than its labels have room for one above the other, so
/// that the chart leaves none of them out. Marks and depth follow the plot area, the values and the
/// axes.
class ChartDepth : public QObject {
public:
    static constexpr int CalloutLength = 20;
    static constexpr int MarkPixels = 20;
    static constexpr int LeastMarkPixels = 8;

    /// Decorates `chart`, whose series are one bar series or line series (one per series of
    /// marks) and whose axes are in place; the decoration belongs to the chart.
    explicit ChartDepth(QChart* chart);

    /// Places the marks anew for the chart's values and plot area, widening the value axis
    /// where they need room.
    void refresh();

    /// The depth of the view in pixels: how far back (to the upper right) the floor, the bars'
    /// tops and sides and the line ribbons reach.
    QPointF depth() const;
    /// The marks as placed, series by series in the order of their points.
    const QList<ChartMarkItem*>& marks() const { return marks_; }
    /// The callouts, one for each mark in the order of marks(): from the point it marks to the
    /// near edge of its box (chart coordinates).
    QList<QLineF> callouts() const;

private:
    /// A value range of the vertical axis with its number of ticks.
    struct AxisRange {
        double low = 0, high = 1;
        int ticks = 5;
        bool operator==(const AxisRange&) const = default;
    };

    /// The point a mark stands for: where along the month axis, its value, and whether it is
    /// a bar's (whose mark rises from the back of its top).
    struct MarkedPoint {
        double x = 0;
        double value = 0;
        bool bar = false;
    };

    QChart* chart_;
    ChartDepthItem* depthItem_ = nullptr;
    QList<ChartMarkItem*> marks_;
    /// What each mark of marks_ stands for, and where its callout begins once placed.
    QList<MarkedPoint> points_;
    QList<QPointF> anchors_;
    QList<QGraphicsLineItem*> callouts_;
    /// The range the axis's owner set last; the marks' room is added to it.
    AxisRange ownRange_;
    /// The least height of the chart's view before the marks asked for more.
    std::optional<int> ownMinimum_;
    bool placing_ = false;
    bool settingRange_ = false;
    bool refreshQueued_ = false;

    /// Where the chart's texts that are no marks (its title, the axes' labels, the legend)
    /// stand, in chart coordinates.
    QList<QRectF> chartTexts() const;
    /// A refresh once the events at hand have been handled: many changes, one placing.
    void scheduleRefresh();
    void clearMarks();
    /// Makes one mark item (text and font) for every point, series by series.
    void makeMarks();
    /// The most ticks the value axis can label over a plot `plotHeight` high.
    int fittingTicks(double plotHeight) const;
    /// Places the marks for the value range `range` over `plot` (chart coordinates), each after
    /// the ones before it and clear of `texts`; returns how many pixels the highest mark reaches
    /// above the plot (and its depth) and the lowest below it (0 when they stay inside). With
    /// `leaveOutCrowded` a mark that would reach beyond is hidden instead, and the marks after it
    /// are placed as if it were not.
    std::pair<double, double> placeMarks(const AxisRange& range, const QRectF& plot,
                                         const QList<QRectF>& texts, bool leaveOutCrowded = false);
    /// The value range for the marks over `plot`: the owner's range in round numbers, widened
    /// (up to `widest` times its span) until every mark stands over the plot; `fits` says
    /// whether they do.
    AxisRange rangeFor(const QRectF& plot, const QList<QRectF>& texts, double widest, bool* fits);
    /// Keeps the chart's view at least as high as every mark needs over a plot as wide as `plot`
    /// with the bars keeping half of it (`fit` says whether they fit it as it is), and no higher
    /// than its own least height where they need less.
    void keepTheHeightTheMarksNeed(const QRectF& plot, const QList<QRectF>& texts, bool fit);
};

} // namespace arap
