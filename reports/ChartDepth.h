#pragma once
#include <QColor>
#include <QGraphicsTextItem>
#include <QList>
#include <QObject>
#include <QPointer>

class QChart;
class QBarSeries;
class QLineSeries;
class QGraphicsLineItem;

namespace arap {

class ChartDepthItem;

/// One value mark of a chart: its text on a box at the end of a callout from its point.
class ChartMarkItem : public QGraphicsTextItem {
public:
    ChartMarkItem(QGraphicsItem* parent, int series, bool gradientBox);
    /// The series (0 to 3) whose point it marks.
    int series() const { return series_; }
    /// True for a framed box on a gradient, false for a text without frame.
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
/// the value marks on callouts of `CalloutLength` pixels, drawn after all series so that no
/// bar hides them. Marks of series 1 and 2 sit on a framed gradient box in a font of
/// `MarkPixels` where all of them fit (on the bars, written upright, a box must fit its bar's
/// width; on the lines, across, the month's width); where one does not they all keep the
/// readable `SmallMarkPixels`, the size the marks of series 3 and 4 always have, without a
/// frame. Marks and depth follow the plot area, the values and the axes.
class ChartDepth : public QObject {
public:
    static constexpr int CalloutLength = 20;
    static constexpr int MarkPixels = 20;
    static constexpr int SmallMarkPixels = 10;

    /// Decorates `chart`, whose series are one bar series or line series (one per series of
    /// marks) and whose axes are in place; the decoration belongs to the chart.
    explicit ChartDepth(QChart* chart);

    /// Places the marks anew for the chart's values and plot area.
    void refresh();

    /// The depth of the view in pixels: how far back (to the upper right) the floor, the bars'
    /// tops and sides and the line ribbons reach.
    QPointF depth() const;
    /// The marks as placed, series by series in the order of their points.
    const QList<ChartMarkItem*>& marks() const { return marks_; }

private:
    QChart* chart_;
    ChartDepthItem* depthItem_ = nullptr;
    QList<ChartMarkItem*> marks_;
    QList<QGraphicsLineItem*> callouts_;
    bool placing_ = false;
    bool refreshQueued_ = false;

    /// A refresh once the events at hand have been handled: many changes, one placing.
    void scheduleRefresh();
    void clearMarks();
    /// Places every mark, the large ones in the large font or not; false when a large one
    /// did not fit its room.
    bool placeMarks(bool largeFont);
    /// Places one mark at the end of its callout from `point` (below it for a negative value);
    /// false when it is large and did not fit `room`.
    bool addMark(int series, const QPointF& point, const QString& text, bool upright, double room,
                 bool below, bool largeFont);
};

} // namespace arap
