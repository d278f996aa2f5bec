#pragma once
#include "printing/ReportTemplate.h"

#include <QWidget>
#include <optional>

namespace arap {

class ReportDesignerModel;

/// The page of the template designer: the bands one below the other, each under a caption
/// strip, with their objects drawn as they print (expressions unexpanded). A click selects, a
/// drag moves the selected object or, from its corner handle, resizes it; arrow keys move it by
/// one unit (ten with Ctrl), Shift with arrows resizes, Delete removes it. With a kind armed by
/// `placeNext`, the next click in a band places a new object there. One unit is one pixel.
class ReportDesignerCanvas : public QWidget {
    Q_OBJECT
public:
    ReportDesignerCanvas(ReportDesignerModel& model, QWidget* parent);

    /// The next click in a band places an object of `kind`.
    void placeNext(ReportObjectKind kind) { placing_ = kind; }
    /// A kind is armed and not yet placed.
    bool placing() const { return placing_.has_value(); }
    /// The template's layout changed (bands, page): the canvas takes its new size and repaints.
    void relayout();
    /// Where an object of band `band` is drawn, in canvas coordinates.
    QRectF objectRect(int band, int object) const;
    /// Where band `band`'s area (below its caption strip) is drawn, in canvas coordinates.
    QRectF bandRect(int band) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The selection or the selected object changed.
    void selectionChanged();
    /// An edit changed the selected object's place or size.
    void geometryChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// The band whose strip or area holds `point`, -1 when none; `inArea` tells which.
    int bandAt(QPointF point, bool* inArea) const;
    QRectF handleRect() const;

    ReportDesignerModel& model_;
    std::optional<ReportObjectKind> placing_;
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    QPointF dragStart_;
    QRectF geometryAtStart_;
};

} // namespace arap
