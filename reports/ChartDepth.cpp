#include "reports/ChartDepth.h"

#include "platform/grid/DisplayFormat.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <QPainter>
#include <QPolygonF>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>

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
    if (gradientBox_) {
        const QRectF box = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, boxColour_.isValid() ? boxColour_ : QColor(255, 255, 204));
        painter->setPen(QPen(QColor(128, 128, 128), 0));
        painter->setBrush(fill);
        painter->drawRect(box);
    }
    QGraphicsTextItem::paint(painter, option, widget);
}

ChartDepth::ChartDepth(QChart* chart) : QObject(chart), chart_(chart) {
    depthItem_ = new ChartDepthItem(chart, this);
    // Above the series Qt draws, below the marks.
    depthItem_->setZValue(50);
    connect(chart, &QChart::plotAreaChanged, this, [this] { refresh(); });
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
    for (QAbstractAxis* axis : chart->axes())
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            connect(values, &QValueAxis::rangeChanged, this, &ChartDepth::scheduleRefresh);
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

void ChartDepth::clearMarks() {
    qDeleteAll(marks_);
    marks_.clear();
    qDeleteAll(callouts_);
    callouts_.clear();
}

bool ChartDepth::addMark(int series, const QPointF& point, const QString& text, bool upright,
                         double room, bool below, bool largeFont) {
    const bool large = series < 2;
    auto* mark = new ChartMarkItem(chart_, series, large);
    mark->setZValue(61);
    mark->setDefaultTextColor(QColor(33, 33, 33));
    mark->setPlainText(text);
    QFont font = chart_->font();
    font.setPixelSize(large && largeFont ? MarkPixels : SmallMarkPixels);
    mark->setFont(font);
    // Upright on a bar the box's thickness must fit the bar; across, its length the month.
    const bool fits =
        !large || !largeFont ||
        (upright ? mark->boundingRect().height() : mark->boundingRect().width()) <= room;
    const QSizeF box = mark->boundingRect().size();
    const double calloutEnd = below ? point.y() + CalloutLength : point.y() - CalloutLength;
    if (upright) {
        mark->setRotation(-90);
        mark->setPos(point.x() - box.height() / 2, below ? calloutEnd + box.width() : calloutEnd);
    } else {
        mark->setPos(point.x() - box.width() / 2, below ? calloutEnd : calloutEnd - box.height());
    }
    auto* callout = new QGraphicsLineItem(QLineF(point, QPointF(point.x(), calloutEnd)), chart_);
    callout->setPen(QPen(QColor(110, 110, 110), 1));
    callout->setZValue(60);
    marks_ << mark;
    callouts_ << callout;
    return fits;
}

void ChartDepth::refresh() {
    if (placing_)
        return;
    placing_ = true;
    // One size for the large marks of a chart: where one of them does not fit in the large
    // font, they all keep the readable small one.
    if (!placeMarks(true))
        placeMarks(false);
    depthItem_->update();
    placing_ = false;
}

bool ChartDepth::placeMarks(bool largeFont) {
    clearMarks();
    bool allFit = true;
    const QRectF plot = chart_->plotArea();
    if (!plot.isEmpty()) {
        const QString format = QStringLiteral("#,##0.###");
        const QPointF d = depth();
        const QList<QAbstractSeries*> all = chart_->series();
        for (QAbstractSeries* series : all) {
            if (auto* bars = qobject_cast<QBarSeries*>(series)) {
                const QList<QBarSet*> sets = bars->barSets();
                const double group = bars->barWidth();
                const double each = sets.isEmpty() ? 0 : group / sets.size();
                const double room = plot.width() / 12 * each;
                for (int i = 0; i < sets.size(); ++i) {
                    const QColor colour = sets[i]->color().lighter(160);
                    for (int c = 0; c < sets[i]->count(); ++c) {
                        const double value = sets[i]->at(c);
                        const double x = c - group / 2 + (i + 0.5) * each;
                        const QPointF top = chart_->mapToPosition(QPointF(x, value), bars);
                        allFit &=
                            addMark(i, top + QPointF(d.x() / 2, value < 0 ? 0 : d.y()),
                                    FormatFloat(format, value), true, room, value < 0, largeFont);
                        marks_.last()->setBoxColour(colour);
                    }
                }
            } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
                const int i = int(all.indexOf(series));
                const double room = plot.width() / 12;
                for (const QPointF& p : line->points()) {
                    allFit &= addMark(i, chart_->mapToPosition(p, line), FormatFloat(format, p.y()),
                                      false, room, p.y() < 0, largeFont);
                    marks_.last()->setBoxColour(line->color().lighter(160));
                }
            }
        }
    }
    return allFit;
}

} // namespace arap
