#include "reports/ChartDepth.h"

#include "platform/grid/DisplayFormat.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineSeries>
#include <QPainter>
#include <QPolygonF>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace arap {

/// Paints the depth of the view: the floor and the left wall, then every bar with its front,
/// top and right side (left to right, so that a bar's front covers its left neighbour's side),
/// then every line as a ribbon.
class ChartDepthItem : public QGraphicsItem {
public:
    ChartDepthItem(QChart* chart, const ChartDepth* owner)
        : QGraphicsItem(chart), chart_(chart), owner_(owner) {}

    QRectF boundingRect() const override { return chart_->rect(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QRectF plot = chart_->plotArea();
        if (plot.isEmpty())
            return;
        const QPointF d = owner_->depth();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The depth reaches up and to the right of the plot area, and no further.
        painter->setClipRect(plot.adjusted(-1, d.y() - 1, d.x() + 1, 1));
        painter->setPen(QPen(QColor(160, 160, 160), 0));
        painter->setBrush(QColor(236, 236, 236));
        painter->drawPolygon(QPolygonF{plot.bottomLeft(), plot.topLeft(), plot.topLeft() + d,
                                       plot.bottomLeft() + d});
        painter->setBrush(QColor(222, 222, 222));
        painter->drawPolygon(QPolygonF{plot.bottomLeft(), plot.bottomRight(),
                                       plot.bottomRight() + d, plot.bottomLeft() + d});
        for (QAbstractSeries* series : chart_->series()) {
            if (auto* bars = qobject_cast<QBarSeries*>(series))
                paintBars(painter, bars, d);
        }
        const QList<QAbstractSeries*> all = chart_->series();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (auto* line = qobject_cast<QLineSeries*>(*it))
                paintRibbon(painter, line, d);
        painter->restore();
    }

private:
    QChart* chart_;
    const ChartDepth* owner_;

    void paintBars(QPainter* painter, QBarSeries* bars, const QPointF& d) const {
        const QList<QBarSet*> sets = bars->barSets();
        if (sets.isEmpty())
            return;
        int categories = 0;
        for (const QBarSet* set : sets)
            categories = std::max(categories, int(set->count()));
        const double group = bars->barWidth();
        const double each = group / sets.size();
        for (int c = 0; c < categories; ++c)
            for (int i = 0; i < sets.size(); ++i) {
                if (c >= sets[i]->count())
                    continue;
                const double x0 = c - group / 2 + i * each;
                const QPointF base = chart_->mapToPosition(QPointF(x0, 0), bars);
                const QPointF end = chart_->mapToPosition(QPointF(x0 + each, sets[i]->at(c)), bars);
                const QRectF front = QRectF(base, end).normalized();
                const QColor colour = sets[i]->color();
                painter->setPen(QPen(colour.darker(140), 0));
                painter->setBrush(colour);
                painter->drawRect(front);
                painter->setBrush(colour.lighter(125));
                painter->drawPolygon(QPolygonF{front.topLeft(), front.topRight(),
                                               front.topRight() + d, front.topLeft() + d});
                painter->setBrush(colour.darker(130));
                painter->drawPolygon(QPolygonF{front.topRight(), front.bottomRight(),
                                               front.bottomRight() + d, front.topRight() + d});
            }
    }

    void paintRibbon(QPainter* painter, QLineSeries* line, const QPointF& d) const {
        QList<QPointF> at;
        for (const QPointF& p : line->points())
            at << chart_->mapToPosition(p, line);
        const QColor colour = line->color();
        for (int k = 0; k + 1 < at.size(); ++k) {
            painter->setPen(QPen(colour.darker(130), 0));
            painter->setBrush(colour.lighter(130));
            painter->drawPolygon(QPolygonF{at[k], at[k + 1], at[k + 1] + d, at[k] + d});
        }
        painter->setPen(QPen(colour.darker(110), 2));
        painter->drawPolyline(QPolygonF(at));
    }
};

ChartMarkItem::ChartMarkItem(QGraphicsItem* parent, int series, bool gradientBox)
    : QGraphicsTextItem(parent), series_(series), gradientBox_(gradientBox) {
    document()->setDocumentMargin(1);
}

void ChartMarkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                          QWidget* widget) {
    const QRectF box = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
    if (gradientBox_) {
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, boxColour_.isValid() ? boxColour_ : QColor(255, 255, 204));
        painter->setPen(QPen(QColor(128, 128, 128), 0));
        painter->setBrush(fill);
        painter->drawRect(box);
    } else {
        // No frame, but a ground: the callout of a mark moved past this one runs behind it.
        painter->fillRect(box, QColor(255, 255, 255, 215));
    }
    QGraphicsTextItem::paint(painter, option, widget);
}

namespace {

/// The vertical value axis of a chart, if it has one.
QValueAxis* verticalValueAxis(QChart* chart) {
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            return values;
    return nullptr;
}

/// The space left between two marks, one moved past the other.
constexpr double MarkGap = 1;

/// How many times its own span the value axis may grow to make room for the marks: in the plot
/// the window gives the chart, and in one the chart asks more height for, where the bars keep
/// half of the plot rather than shrink to a line.
constexpr double MostWidening = 8;
constexpr double GrownWidening = 2;

} // namespace

ChartDepth::ChartDepth(QChart* chart) : QObject(chart), chart_(chart) {
    depthItem_ = new ChartDepthItem(chart, this);
    // Above the series Qt draws, below the marks.
    depthItem_->setZValue(50);
    connect(chart, &QChart::plotAreaChanged, this, &ChartDepth::scheduleRefresh);
    // The marks follow the values and the axes, however they change.
    for (QAbstractSeries* series : chart->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                connect(set, &QBarSet::valuesAdded, this, &ChartDepth::scheduleRefresh);
                connect(set, &QBarSet::valuesRemoved, this, &ChartDepth::scheduleRefresh);
                connect(set, &QBarSet::valueChanged, this, &ChartDepth::scheduleRefresh);
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            connect(line, &QXYSeries::pointAdded, this, &ChartDepth::scheduleRefresh);
            connect(line, &QXYSeries::pointReplaced, this, &ChartDepth::scheduleRefresh);
            connect(line, &QXYSeries::pointsRemoved, this, &ChartDepth::scheduleRefresh);
            connect(line, &QXYSeries::pointsReplaced, this, &ChartDepth::scheduleRefresh);
        }
    }
    if (QValueAxis* values = verticalValueAxis(chart)) {
        ownRange_ = {values->min(), values->max(), values->tickCount()};
        // A range set by the axis's owner is the one the marks' room is added to; the room's
        // own changes of the range are not.
        connect(values, &QValueAxis::rangeChanged, this, [this, values] {
            if (settingRange_)
                return;
            // The number of ticks is the axis's own, before any round numbers changed it.
            ownRange_.low = values->min();
            ownRange_.high = values->max();
            scheduleRefresh();
        });
    }
}

void ChartDepth::scheduleRefresh() {
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

QPointF ChartDepth::depth() const {
    const QRectF plot = chart_->plotArea();
    double slot = plot.width() / 12;
    for (QAbstractSeries* series : chart_->series())
        if (auto* bars = qobject_cast<QBarSeries*>(series); bars && bars->count() > 0)
            slot = plot.width() / 12 * bars->barWidth() / bars->count();
    const double side = std::clamp(slot * 0.6, 4.0, 14.0);
    return QPointF(side, -side * 0.75);
}

QList<QLineF> ChartDepth::callouts() const {
    QList<QLineF> lines;
    for (const QGraphicsLineItem* callout : callouts_)
        lines << callout->line();
    return lines;
}

void ChartDepth::clearMarks() {
    qDeleteAll(marks_);
    marks_.clear();
    qDeleteAll(callouts_);
    callouts_.clear();
    points_.clear();
    anchors_.clear();
}

void ChartDepth::makeMarks() {
    const QString format = QStringLiteral("#,##0.###");
    const auto add = [&](int series, const MarkedPoint& point, const QColor& colour) {
        auto* mark = new ChartMarkItem(chart_, series, series < 2);
        mark->setZValue(61);
        mark->setDefaultTextColor(QColor(33, 33, 33));
        mark->setPlainText(FormatFloat(format, point.value));
        mark->setBoxColour(colour.lighter(160));
        marks_ << mark;
        points_ << point;
    };
    const QList<QAbstractSeries*> all = chart_->series();
    for (QAbstractSeries* series : all) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            const QList<QBarSet*> sets = bars->barSets();
            const double group = bars->barWidth();
            const double each = sets.isEmpty() ? 0 : group / sets.size();
            for (int i = 0; i < sets.size(); ++i)
                for (int c = 0; c < sets[i]->count(); ++c) {
                    // The middle of the bar's front, along the month axis.
                    const double at = c - group / 2 + (i + 0.5) * each;
                    add(i,
                        {chart_->mapToPosition(QPointF(at, sets[i]->at(c)), bars).x(),
                         sets[i]->at(c), true},
                        sets[i]->color());
                }
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            const int i = int(all.indexOf(series));
            for (const QPointF& p : line->points())
                add(i, {chart_->mapToPosition(p, line).x(), p.y(), false}, line->color());
        }
    }
    // One face for every mark: the largest in which the widest stays within a month's share of
    // the plot, so that marks of one size sit side by side rather than large over small.
    const double month = chart_->plotArea().width() / 12;
    QFont face = chart_->font();
    for (int pixels = MarkPixels; pixels >= LeastMarkPixels; --pixels) {
        face.setPixelSize(pixels);
        const QFontMetricsF metrics(face);
        double widest = 0;
        for (const ChartMarkItem* mark : marks_)
            widest = std::max(widest, metrics.horizontalAdvance(mark->toPlainText()));
        // The text between the document's margins of one pixel, and the frame.
        if (widest + 4 <= month)
            break;
    }
    for (ChartMarkItem* mark : marks_)
        mark->setFont(face);
}

int ChartDepth::fittingTicks(double plotHeight) const {
    const QValueAxis* axis = verticalValueAxis(chart_);
    if (!axis)
        return ownRange_.ticks;
    // Qt Charts leaves out a label that would overlap the one before it.
    const double label = QFontMetricsF(axis->labelsFont()).height() + 1;
    return std::clamp(1 + int(plotHeight / label), 2, std::max(2, ownRange_.ticks));
}

std::pair<double, double> ChartDepth::placeMarks(const AxisRange& range, const QRectF& plot,
                                                 const QList<QRectF>& texts, bool leaveOutCrowded) {
    const QPointF d = depth();
    const double span = range.high > range.low ? range.high - range.low : 1;
    const auto yOf = [&](double value) {
        return plot.bottom() - (value - range.low) / span * plot.height();
    };
    // The marks stay over the plot and its depth, clear of the axes' labels.
    const double top = plot.top() + d.y(), bottom = plot.bottom();
    const double left = plot.left(), right = plot.right() + d.x();
    const QRectF room(QPointF(left, top), QPointF(right, bottom));
    double above = 0, below = 0;
    // Marks stand clear of the chart's own texts (the title above the depth) as of each other.
    QList<QRectF> placed = texts;
    anchors_.clear();
    for (int i = 0; i < marks_.size(); ++i) {
        const MarkedPoint& point = points_[i];
        const bool down = point.value < 0;
        // A bar's callout rises from the back of its top (a negative bar's from its end).
        const QPointF anchor(point.x + (point.bar ? d.x() / 2 : 0),
                             yOf(point.value) + (point.bar && !down ? d.y() : 0));
        const QSizeF size = marks_[i]->boundingRect().size();
        double x = anchor.x() - size.width() / 2;
        if (size.width() <= right - left)
            x = std::clamp(x, left, right - size.width());
        QRectF box(QPointF(x, down ? anchor.y() + CalloutLength
                                   : anchor.y() - CalloutLength - size.height()),
                   size);
        // Moved along its callout, away from its point, past every mark it would cover.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF& other : placed)
                if (box.intersects(other)) {
                    box.moveTop(down ? other.bottom() + MarkGap
                                     : other.top() - MarkGap - box.height());
                    moved = true;
                }
        }
        anchors_ << anchor;
        marks_[i]->setPos(box.topLeft());
        // A mark that would stand beyond the plot (over the title, the axes' labels or a mark
        // further on) is left out, and no later mark moves for it.
        const bool shown = !leaveOutCrowded || room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box);
        marks_[i]->setVisible(shown);
        if (!shown)
            continue;
        placed << box;
        above = std::max(above, top - box.top());
        below = std::max(below, box.bottom() - bottom);
    }
    return {above, below};
}

ChartDepth::AxisRange ChartDepth::rangeFor(const QRectF& plot, const QList<QRectF>& texts,
                                           double widest, bool* fits) {
    const int ticks = fittingTicks(plot.height());
    // The owner's range in round numbers, widened until the marks fit above and below, with no
    // more ticks than their labels have room for.
    const auto rounded = [ticks](AxisRange range) {
        QValueAxis probe;
        for (int asked = ticks;; --asked) {
            probe.setTickCount(asked);
            probe.setRange(range.low, range.high);
            probe.applyNiceNumbers();
            if (probe.tickCount() <= ticks || asked <= 2)
                break;
        }
        return AxisRange{probe.min(), probe.max(), std::min(probe.tickCount(), ticks)};
    };
    AxisRange range = rounded(ownRange_);
    const double mostSpan = widest * std::max(ownRange_.high - ownRange_.low, 1e-9);
    *fits = false;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const auto [above, below] = placeMarks(range, plot, texts);
        if (above < 0.5 && below < 0.5) {
            *fits = true;
            break;
        }
        if (range.high - range.low > mostSpan)
            break;
        // The marks keep their distance from their points: the span grows by the share of the
        // plot they lack, and a little more.
        const double span = range.high - range.low;
        const double share = std::min(1.0, (above + below) / plot.height());
        if (above >= 0.5)
            range.high += span * share * 1.1;
        if (below >= 0.5)
            range.low -= span * share * 1.1;
        range = rounded(range);
    }
    return range;
}

void ChartDepth::keepTheHeightTheMarksNeed(const QRectF& plot, const QList<QRectF>& texts,
                                           bool fit) {
    QGraphicsView* view = chart_->scene() ? chart_->scene()->views().value(0) : nullptr;
    if (!view || !view->isVisible())
        return;
    if (!ownMinimum_)
        ownMinimum_ = view->minimumHeight();
    // Only a chart held higher than its own least height may need less now (a wider window).
    if (fit && view->minimumHeight() <= *ownMinimum_)
        return;
    // The same plot as high as `height`, the texts under it moved down with its bottom.
    const auto fitsAt = [&](double height) {
        const QRectF taller(plot.topLeft(), QSizeF(plot.width(), height));
        QList<QRectF> moved = texts;
        for (QRectF& text : moved)
            if (text.top() >= plot.bottom() - 0.5)
                text.translate(0, height - plot.height());
        bool fits = false;
        rangeFor(taller, moved, GrownWidening, &fits);
        return fits;
    };
    const double most = 40.0 * (CalloutLength + MarkPixels) * 4;
    double low = 0, high = std::max(plot.height(), 1.0);
    while (!fitsAt(high) && high < most)
        low = high, high *= 1.5;
    // The least height that fits, to half a pixel.
    while (high - low > 0.5) {
        const double middle = (low + high) / 2;
        (fitsAt(middle) ? high : low) = middle;
    }
    const int needed =
        std::max(*ownMinimum_, int(std::ceil(view->height() - plot.height() + high)));
    if (view->minimumHeight() != needed)
        view->setMinimumHeight(needed);
}

QList<QRectF> ChartDepth::chartTexts() const {
    QList<QRectF> texts;
    if (!chart_->scene())
        return texts;
    for (QGraphicsItem* item : chart_->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && !dynamic_cast<ChartMarkItem*>(text) && text->isVisible() &&
            chart_->isAncestorOf(text) && !text->toPlainText().isEmpty())
            texts << chart_->mapRectFromScene(text->sceneBoundingRect());
    }
    return texts;
}

void ChartDepth::refresh() {
    if (placing_)
        return;
    placing_ = true;
    clearMarks();
    const QRectF plot = chart_->plotArea();
    QValueAxis* axis = verticalValueAxis(chart_);
    // Marks are placed once the plot has its size, by the values of the value axis.
    if (!plot.isEmpty() && axis)
        makeMarks();
    const int ticks = fittingTicks(plot.height());
    if (marks_.isEmpty() && axis && !plot.isEmpty() && axis->tickCount() != ticks) {
        settingRange_ = true;
        axis->setTickCount(ticks);
        settingRange_ = false;
    }
    if (!marks_.isEmpty()) {
        const QList<QRectF> texts = chartTexts();
        bool fits = false;
        const AxisRange range = rangeFor(plot, texts, MostWidening, &fits);
        // Where the window is too low for every mark, the chart keeps the height they need and
        // its page scrolls.
        keepTheHeightTheMarksNeed(plot, texts, fits);
        if (AxisRange{axis->min(), axis->max(), axis->tickCount()} != range) {
            settingRange_ = true;
            axis->setRange(range.low, range.high);
            axis->setTickCount(range.ticks);
            settingRange_ = false;
        }
        placeMarks(range, plot, texts, true);
    }
    for (int i = 0; i < marks_.size(); ++i) {
        const QRectF box = marks_[i]->mapRectToParent(marks_[i]->boundingRect());
        const QPointF anchor = anchors_.value(i);
        const double end = points_[i].value < 0 ? box.top() : box.bottom();
        auto* callout = new QGraphicsLineItem(QLineF(anchor, QPointF(anchor.x(), end)), chart_);
        callout->setPen(QPen(QColor(110, 110, 110), 1));
        callout->setZValue(60);
        callout->setVisible(marks_[i]->isVisible());
        callouts_ << callout;
    }
    depthItem_->update();
    placing_ = false;
}

} // namespace arap
