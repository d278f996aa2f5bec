#pragma once
// A paint device that keeps what is written on it as texts and places instead of pixels, so
// that a test reads what a widget or a delegate shows, line by line, without reading pixels.
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <algorithm>

namespace arap::test {

class PaintedTexts : public QPaintDevice {
public:
    /// One run of text as the painter wrote it: its characters and the box of its line
    /// (ascent over the baseline to descent under it) on the device.
    struct Piece {
        QString text;
        QRectF box;
        /// Where its baseline lies on the device: the runs of one line in faces of other heights
        /// (a Latin and a Chinese face) share it, not their boxes' middles.
        qreal baseline = 0;
        /// The font it was written in and the pen's colour.
        QFont font;
        QColor color;
    };

    explicit PaintedTexts(QSize size = QSize(4000, 4000)) : size_(size), engine_(this) {}
    ~PaintedTexts() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }

    const QVector<Piece>& pieces() const { return pieces_; }

    /// The lines of text whose boxes lie (by their centre) inside `area`, top to bottom, each
    /// the runs on it joined left to right, and the box of each line.
    struct Line {
        QString text;
        QRectF box;
    };
    QVector<Line> linesIn(const QRectF& area) const {
        QVector<Piece> in;
        for (const Piece& p : pieces_)
            if (area.contains(p.box.center()))
                in.push_back(p);
        std::sort(in.begin(), in.end(), [](const Piece& a, const Piece& b) {
            return a.box.center().y() != b.box.center().y()
                       ? a.box.center().y() < b.box.center().y()
                       : a.box.left() < b.box.left();
        });
        QVector<Line> lines;
        for (const Piece& p : in) {
            if (!lines.isEmpty() && qAbs(lines.last().box.center().y() - p.box.center().y()) < 1) {
                lines.last().text += p.text;
                lines.last().box = lines.last().box.united(p.box);
            } else {
                lines.push_back({p.text, p.box});
            }
        }
        return lines;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return qRound(size_.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / 96);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintedTexts* device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform)
                transform_ = state.transform();
            if (state.state() & DirtyPen)
                color_ = state.pen().color();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            device_->pieces_.push_back({item.text(), transform_.mapRect(box),
                                        transform_.map(p).y(), item.font(), color_});
        }
        Type type() const override { return User; }

    private:
        PaintedTexts* device_;
        QTransform transform_;
        QColor color_;
    };

    QSize size_;
    mutable Engine engine_;
    QVector<Piece> pieces_;
};

/// What a widget shows as text: its lines joined top to bottom, how many there are, and whether
/// every one lies between `left` and the widget's right edge.
struct ShownText {
    QString text;
    int lines = 0;
    bool within = true;
};
inline ShownText TextShownWithin(QWidget& widget, double left = 0) {
    PaintedTexts painted;
    widget.render(&painted);
    ShownText shown;
    for (const PaintedTexts::Line& line : painted.linesIn(QRectF(widget.rect()))) {
        shown.text += line.text;
        ++shown.lines;
        shown.within = shown.within && line.box.left() >= left - 0.5 &&
                       line.box.right() <= widget.width() + 0.5;
    }
    return shown;
}

/// Where `box` writes its text, in its own coordinates: where it shows the end of a text longer
/// than itself, the text begins left of 0.
inline QRectF WhereTheTextIs(QLineEdit& box) {
    PaintedTexts painted;
    box.render(&painted);
    QRectF at;
    for (const PaintedTexts::Piece& piece : painted.pieces())
        if (!piece.text.isEmpty() && box.text().contains(piece.text))
            at = at.united(piece.box);
    return at;
}

} // namespace arap::test
