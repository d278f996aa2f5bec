/*
 * Draws a report template as a stack of bands, each a caption strip above its area, and turns
 * mouse and key input into edits of the model. Painting and hit testing share the same rectangle
 * functions, which compute positions afresh from the model, so what is seen is what is grabbed.
 * The canvas keeps only the state of a drag and the kind of object waiting to be placed; selection
 * and geometry live in the model. After an edit it signals its listeners and repaints.
 */
#include "printing/ReportDesignerCanvas.h"
#include "printing/ReportDesignerModel.h"
#include "printing/ReportEngine.h"
#include "printing/ReportOutput.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace arap {

namespace {

constexpr double margin = 20;
constexpr double stripHeight = 18;
constexpr double handleSide = 7;

/// A band of height 0 still shows a sliver to click on.
double shownHeight(const ReportBand& band) {
    // Layout, painting and hit testing must all use this height instead of the band's own, or the
    // bands below a flat one would be drawn and clicked at different places.
    return std::max(band.height, 3.0);
}

} // namespace

ReportDesignerCanvas::ReportDesignerCanvas(ReportDesignerModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("DesignerCanvas"));
    // Without a focus policy the Delete and arrow keys would not reach the canvas.
    setFocusPolicy(Qt::StrongFocus);
    // Move events come only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    relayout();
}

// Must add up the same heights as the band rectangles. Bands of height 0 and 50 give 40 + (18 + 3)
// + (18 + 50) = 129, which leaves the 20 pixel margin below the last band.
QSize ReportDesignerCanvas::sizeHint() const {
    const QSizeF paper = ReportPaperSize(model_.report().page);
    double height = margin * 2;
    for (const ReportBand& band : model_.report().bands)
        height += stripHeight + shownHeight(band);
    return QSize(int(std::ceil(paper.width() + margin * 2)), int(std::ceil(height)));
}

// Needed whenever the paper or a band's height changes: band positions follow the model by
// themselves, but the widget's fixed size is only set here.
void ReportDesignerCanvas::relayout() {
    setFixedSize(sizeHint());
    update();
}

// The band's area without its caption strip, in widget pixels. With bands of height 0 and 50 the
// second starts at 20 + 21 + 18 = 59. An index out of range gives an empty rectangle.
QRectF ReportDesignerCanvas::bandRect(int band) const {
    const QVector<ReportBand>& bands = model_.report().bands;
    if (band < 0 || band >= bands.size())
        return {};
    double y = margin;
    for (int i = 0; i < band; ++i)
        y += stripHeight + shownHeight(bands.at(i));
    // Millimetres become pixels at 96 per inch: a left margin of 10 mm is about 37.8 pixels.
    const double left = margin + model_.report().page.leftMm * 96.0 / 25.4;
    return QRectF(left, y + stripHeight, model_.contentWidth(), shownHeight(bands.at(band)));
}

QRectF ReportDesignerCanvas::objectRect(int band, int object) const {
    const QVector<ReportBand>& bands = model_.report().bands;
    if (band < 0 || band >= bands.size() || object < 0 || object >= bands.at(band).objects.size())
        return {};
    // Object geometry is relative to its band's top left corner, so it only needs shifting by that
    // corner.
    return bands.at(band).objects.at(object).geometry.translated(bandRect(band).topLeft());
}

int ReportDesignerCanvas::bandAt(QPointF point, bool* inArea) const {
    for (int i = 0; i < model_.report().bands.size(); ++i) {
        const QRectF area = bandRect(i);
        const QRectF strip(margin, area.top() - stripHeight, width() - 2 * margin, stripHeight);
        // The area is tested by height alone, so a point in the page margin beside the band still
        // belongs to it. The lower edge is excluded because the next strip starts there.
        if (strip.contains(point) || (point.y() >= area.top() && point.y() < area.bottom())) {
            *inArea = !strip.contains(point);
            return i;
        }
    }
    *inArea = false;
    return -1;
}

QRectF ReportDesignerCanvas::handleRect() const {
    if (!model_.selected())
        return {};
    const QRectF r = objectRect(model_.selectedBand(), model_.selectedObject());
    // Centred on the bottom right corner, so about half of the handle lies outside the object.
    return QRectF(r.right() - handleSide / 2, r.bottom() - handleSide / 2, handleSide, handleSide);
}

void ReportDesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const ReportTemplate& report = model_.report();
    const double paperWidth = ReportPaperSize(report.page).width();
    const QRectF paper(margin, margin, paperWidth, height() - 2 * margin);
    painter.fillRect(paper, Qt::white);

    // Stands in for a prepared report and carries just the folder of the template, against which
    // the paint routine can find pictures.
    PreparedReport pictures;
    pictures.pictureFolder = QFileInfo(model_.templatePath()).absolutePath();
    QFont captionFont = font();
    captionFont.setPixelSize(12);
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand& band = report.bands.at(b);
        const QRectF area = bandRect(b);
        const QRectF strip(paper.left(), area.top() - stripHeight, paperWidth, stripHeight);
        // A band is highlighted only when it is selected itself, not when one of its objects is.
        const bool bandSelected = b == model_.selectedBand() && model_.selectedObject() < 0;
        painter.fillRect(strip, bandSelected ? QColor(0xc8, 0xdc, 0xf5) : QColor(0xe4, 0xe4, 0xe4));
        painter.setPen(Qt::darkGray);
        painter.setFont(captionFont);
        QString caption = ReportBandCaption(band.kind) + QStringLiteral("：") + band.name;
        if (!band.visible)
            caption += QStringLiteral("（隐藏）");
        painter.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
        painter.drawLine(area.bottomLeft(), area.bottomRight());

        // The objects are drawn by the routine that prints them, their texts left unexpanded.
        PreparedPage page;
        for (const ReportObject& object : band.objects) {
            // Works on a copy: the shift to widget coordinates and the replaced check box text
            // must not get into the template.
            ReportObject shown = object;
            shown.geometry.translate(area.topLeft());
            if (shown.kind == ReportObjectKind::CheckBox)
                shown.text = QStringLiteral("0");
            page.items.append(shown);
        }
        PaintReportPage(painter, pictures, page);
        // Unframed and hidden objects get a faint outline so they can be found and grabbed.
        for (const ReportObject& item : page.items) {
            if ((item.kind == ReportObjectKind::Memo && item.frame.isEmpty()) ||
                item.kind == ReportObjectKind::Picture || !item.visible) {
                painter.setPen(QPen(item.visible ? Qt::lightGray : Qt::red, 1, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(item.geometry);
            }
        }
    }

    // Drawn after all the bands so that no later strip or object covers the selection mark.
    const QRectF selected = objectRect(model_.selectedBand(), model_.selectedObject());
    if (model_.selected()) {
        painter.setPen(QPen(QColor(0x1e, 0x64, 0xc8), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selected.adjusted(-1, -1, 1, 1));
        painter.fillRect(handleRect(), QColor(0x1e, 0x64, 0xc8));
    }
}

void ReportDesignerCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    drag_ = Drag::None;
    // The handle is tested first, with 2 pixels of tolerance on each side, because it reaches
    // beyond the object: otherwise a press on its outer half would select whatever lies there.
    if (model_.selected() && handleRect().adjusted(-2, -2, 2, 2).contains(point)) {
        drag_ = Drag::Resize;
    } else {
        bool inArea = false;
        const int band = bandAt(point, &inArea);
        // For a press outside all bands this is meaningless, and the checks on the band below keep
        // it from being used.
        const QPointF inBand = point - bandRect(band).topLeft();
        if (band >= 0 && inArea && placing_) {
            model_.addObject(band, *placing_, inBand);
            // Placing works once: the next press selects again. A press on a strip or outside the
            // bands leaves the placement pending.
            placing_.reset();
            drag_ = Drag::Move;
        } else {
            const int object = band >= 0 && inArea ? model_.objectAt(band, inBand) : -1;
            // A press on a strip or an empty spot selects the band alone, with object -1; one
            // outside the bands passes -1 for both.
            model_.select(band, object);
            if (object >= 0)
                drag_ = Drag::Move;
        }
        Q_EMIT selectionChanged();
    }
    dragStart_ = point;
    // Read only after the selection has settled, since every move of the drag is computed from
    // this geometry.
    if (const ReportObject* object = model_.selected())
        geometryAtStart_ = object->geometry;
    update();
}

void ReportDesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF delta = event->position() - dragStart_;
    // The whole distance since the press is rounded, not the step since the last event, so
    // rounding errors do not add up: 10.4 pixels in many small moves still gives 10.
    const double dx = std::round(delta.x());
    const double dy = std::round(delta.y());
    // Resizing shifts only the right and bottom edges; the top left corner stays put.
    const QRectF moved = drag_ == Drag::Move ? geometryAtStart_.translated(dx, dy)
                                             : geometryAtStart_.adjusted(0, 0, dx, dy);
    model_.setSelectedGeometry(moved);
    Q_EMIT geometryChanged();
    update();
}

void ReportDesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        drag_ = Drag::None;
}

void ReportDesignerCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && model_.selected()) {
        model_.removeSelected();
        Q_EMIT selectionChanged();
        update();
        return;
    }
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        dx = event->key() == Qt::Key_Left ? -1 : 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        dy = event->key() == Qt::Key_Up ? -1 : 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With nothing selected the arrow keys go on to the base class, so that a parent widget can
    // still use them.
    if (!model_.selected()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl makes the step 10 pixels instead of 1, and Shift resizes instead of moving:
    // Ctrl+Shift+Right widens the object by 10.
    const double step = event->modifiers() & Qt::ControlModifier ? 10 : 1;
    if (event->modifiers() & Qt::ShiftModifier)
        model_.resizeSelected(dx * step, dy * step);
    else
        model_.moveSelected(dx * step, dy * step);
    Q_EMIT geometryChanged();
    update();
}

} // namespace arap
