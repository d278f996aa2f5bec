/*
 * Draws the program's small pictures in code and hands them out as icons by list and index. Small
 * shape helpers (page, disc, arrow, folder) make up the draw functions, pictures() maps a list and
 * an index to one of these, and ListImage() wraps the entry in an icon once and keeps it. Tree
 * nodes take another way: a delegate gives them one shared icon that picks its folder by the mode
 * it is drawn in. An index without a drawing yields a null icon, not an error.
 */
#include "platform/ribbon/ImageLists.h"
#include "platform/ribbon/DrawnIcon.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <cmath>
#include <map>
#include <utility>

namespace arap {

namespace {

// Every picture is laid out on a square of 24 units.
constexpr int kUnits = 24;

// The palette the pictures share; edges and highlights are mostly derived from it with darker()
// and lighter(), so a change here shows in many pictures at once.
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kGreen(0x2e, 0x9e, 0x48);
const QColor kRed(0xd2, 0x3c, 0x3c);
const QColor kOrange(0xe8, 0x8a, 0x1e);
const QColor kYellow(0xf2, 0xc1, 0x4e);
const QColor kGrey(0x6b, 0x72, 0x80);
const QColor kDark(0x3a, 0x40, 0x4a);
const QColor kPaper(0xfd, 0xfd, 0xfb);

// Round caps reach half the pen's width past a line's ends: a plus sign of half length 5 drawn 3
// wide extends 6.5 from its middle. Allow for that near the edge of the square.
QPen strokePen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

/// An arrow from `from` to `to` with its head at `to`.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 2.6) {
    p.setPen(strokePen(colour, width));
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    // `from` and `to` must differ, since the length divides here.
    const QPointF unit = along / length;
    const QPointF across(-unit.y(), unit.x());
    // The shaft stops 1.5 short of `to` so that its round cap stays hidden under the head. At the
    // default width of 2.6 the cap ends 0.2 before `to`, while the head runs from 5.72 behind `to`
    // to 0.8 past it.
    p.drawLine(from, to - unit * 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal head = width * 2.2;
    p.drawPolygon(QPolygonF{to + unit * 0.8, to - unit * head + across * head * 0.85,
                            to - unit * head - across * head * 0.85});
}

/// A sheet of paper with a folded corner and a few lines of text.
void page(QPainter& p, QRectF r, const QColor& edge, int lines) {
    // The fold is a share of the width, so it also sets how far down the text begins.
    const qreal fold = r.width() * 0.32;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(strokePen(edge, 1.2));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.setBrush(edge.lighter(160));
    p.drawPolygon(QPolygonF{QPointF(r.right() - fold, r.top()),
                            QPointF(r.right() - fold, r.top() + fold),
                            QPointF(r.right(), r.top() + fold)});
    p.setPen(strokePen(edge.lighter(130), 1.1));
    for (int i = 0; i < lines; ++i) {
        // `lines` is an upper limit: a line that would come nearer than 1.5 to the foot is left
        // out. For the 14 by 18.5 sheet at top 2.5 the fold is 4.48, the lines fall at 9.48,
        // 12.28, 15.08 and 17.88, and a fifth at 20.68 would pass 19.5.
        const qreal y = r.top() + fold + 2.5 + i * 2.8;
        if (y > r.bottom() - 1.5)
            break;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

/// A sheet of a workbook: a green grid with its heading row.
void sheetOfCells(QPainter& p, QRectF r) {
    p.setPen(strokePen(kGreen.darker(120), 1.2));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / 4));
    p.setPen(strokePen(kGreen.lighter(130), 1.0));
    // Quarter heights: the first line closes the green heading row, the other two part the rows
    // below it. The column line starts under the heading, which stays whole.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(r.left() + 1, r.top() + r.height() * i / 4),
                   QPointF(r.right() - 1, r.top() + r.height() * i / 4));
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() / 4),
               QPointF(r.center().x(), r.bottom() - 1));
}

/// A round badge of `colour`.
void disc(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
    // The light spot sits up and to the left of the centre. The rim's farthest point is about 1.47
    // radii from it, so the plain colour, reached at 1.4, just shows at the lower right.
    QRadialGradient fill(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour);
    p.setPen(strokePen(colour.darker(125), 1.0));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
}

// `c` is the middle and `half` the reach of each arm; the sign goes on after the badge it marks,
// or the badge would cover it.
void plusSign(QPainter& p, QPointF c, qreal half, const QColor& colour, qreal width) {
    p.setPen(strokePen(colour, width));
    p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
    p.drawLine(c - QPointF(0, half), c + QPointF(0, half));
}

void crossSign(QPainter& p, QPointF c, qreal half, const QColor& colour, qreal width) {
    p.setPen(strokePen(colour, width));
    p.drawLine(c - QPointF(half, half), c + QPointF(half, half));
    p.drawLine(c + QPointF(half, -half), c - QPointF(half, -half));
}

// The corner lies left of the middle, so the right arm is the long one: half 5 around (12, 12.5)
// gives (7, 12.5), (10.33, 16) and (17, 9).
void tick(QPainter& p, QPointF c, qreal half, const QColor& colour, qreal width) {
    p.setPen(strokePen(colour, width));
    p.drawPolyline(QPolygonF{c + QPointF(-half, 0), c + QPointF(-half / 3, half * 0.7),
                             c + QPointF(half, -half * 0.7)});
}

void drawAdd(QPainter& p) {
    disc(p, {12, 12}, 9.5, kGreen);
    plusSign(p, {12, 12}, 5, Qt::white, 3);
}

void drawEdit(QPainter& p) {
    page(p, QRectF(3, 3, 13, 17), kGrey, 4);
    // The pencil is drawn upright around its own origin, then turned 45 degrees clockwise and
    // moved to (15, 13): its point, at (0, 7.5), lands near (9.7, 18.3) on the sheet. The restore
    // at the end gives the painter its old axes back.
    p.save();
    p.translate(15, 13);
    p.rotate(45);
    p.setPen(strokePen(kOrange.darker(140), 1.0));
    p.setBrush(kYellow);
    p.drawRect(QRectF(-2.2, -9, 4.4, 12));
    p.setBrush(QColor(0xe8, 0x8a, 0x9a));
    p.drawRect(QRectF(-2.2, -11.5, 4.4, 2.5));
    p.setBrush(QColor(0xf3, 0xd9, 0xb1));
    p.drawPolygon(QPolygonF{QPointF(-2.2, 3), QPointF(2.2, 3), QPointF(0, 7.5)});
    p.restore();
}

void drawDelete(QPainter& p) {
    // A waste bin.
    p.setPen(strokePen(kRed.darker(130), 1.2));
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF{QPointF(6, 8), QPointF(18, 8), QPointF(16.8, 21), QPointF(7.2, 21)});
    p.drawRoundedRect(QRectF(4, 5, 16, 3), 1, 1);
    // The handle is an outline only; it stands on the lid, whose top is at 2.5 + 2.5 = 5.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(9.5, 2.5, 5, 2.5), 1, 1);
    p.setPen(strokePen(QColor(255, 255, 255, 200), 1.4));
    for (const qreal x : {9.5, 12.0, 14.5})
        p.drawLine(QPointF(x, 11), QPointF(x, 18.5));
}

void drawExit(QPainter& p) {
    // An open door and the way out.
    p.setPen(strokePen(kDark, 1.2));
    p.setBrush(QColor(0xe9, 0xe4, 0xda));
    p.drawRect(QRectF(3, 3, 11, 18));
    p.setBrush(QColor(0xa8, 0x6b, 0x3c));
    // The door leaf goes over the frame, its free edge lower than its hinged one (5 to 22.5
    // against 3 to 21), which makes it look swung open.
    p.drawPolygon(QPolygonF{QPointF(3, 3), QPointF(9, 5), QPointF(9, 22.5), QPointF(3, 21)});
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(7.6, 13), 0.9, 0.9);
    arrow(p, {11, 12}, {21.5, 12}, kGreen);
}

void drawPrint(QPainter& p) {
    p.setPen(strokePen(kGrey.darker(130), 1.0));
    p.setBrush(kPaper);
    // Drawn from back to front: the blank sheet going in, the body over its lower part, then the
    // printed sheet coming out over the body.
    p.drawRect(QRectF(7, 3, 10, 6));
    QLinearGradient body(0, 8, 0, 18);
    body.setColorAt(0, kGrey.lighter(150));
    body.setColorAt(1, kGrey);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 8, 19, 9), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 14, 11, 7.5));
    p.setPen(strokePen(kGrey, 1.0));
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    p.drawLine(QPointF(8.5, 19.3), QPointF(14, 19.3));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen.lighter(120));
    p.drawEllipse(QPointF(18.5, 10.8), 1.1, 1.1);
}

/// A magnifying glass, with `sign` (0 none, +1 plus, -1 minus) in its lens.
void magnifier(QPainter& p, int sign) {
    // The handle comes first so that the lens ring covers its inner end: it starts 7.07 from the
    // lens centre, and the ring reaches out to 6.5 + 1.2 = 7.7.
    p.setPen(strokePen(kDark, 3.2));
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
    QRadialGradient lens(QPointF(8, 8), 8);
    lens.setColorAt(0, QColor(0xe6, 0xf1, 0xfc));
    lens.setColorAt(1, QColor(0xb9, 0xd6, 0xf2));
    p.setPen(strokePen(kBlue, 2.4));
    p.setBrush(lens);
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    if (sign > 0)
        plusSign(p, {10, 10}, 3.2, kBlue.darker(120), 1.8);
    else if (sign < 0) {
        p.setPen(strokePen(kBlue.darker(120), 1.8));
        p.drawLine(QPointF(6.8, 10), QPointF(13.2, 10));
    }
}

void drawSave(QPainter& p) {
    // A diskette.
    p.setPen(strokePen(kBlue.darker(140), 1.1));
    p.setBrush(kBlue);
    // The outline runs by hand instead of as a rectangle because the upper right corner is cut,
    // from (18, 3) to (21, 6).
    QPainterPath body;
    body.moveTo(3, 3);
    body.lineTo(18, 3);
    body.lineTo(21, 6);
    body.lineTo(21, 21);
    body.lineTo(3, 21);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xd5, 0xdb, 0xe3));
    p.drawRect(QRectF(7, 3, 9, 6));
    p.setBrush(kBlue.darker(130));
    p.drawRect(QRectF(12.5, 4, 2, 4));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6, 12.5, 12, 8.5), 1, 1);
    p.setPen(strokePen(kGrey.lighter(140), 1.0));
    p.drawLine(QPointF(8, 15.5), QPointF(16, 15.5));
    p.drawLine(QPointF(8, 18), QPointF(16, 18));
}

/// A workbook's sheet with an arrow leaving it (`out`) or coming into it.
void drawTransfer(QPainter& p, bool out) {
    // The sheet moves aside to leave room for the arrow. Going out it spans 2.5 to 15.5 and the
    // arrow runs from 10 inside it to 21.5; coming in it spans 8.5 to 21.5 and the arrow runs from
    // 2 to 14 inside it.
    sheetOfCells(p, out ? QRectF(2.5, 4, 13, 16) : QRectF(8.5, 4, 13, 16));
    if (out)
        arrow(p, {10, 14}, {21.5, 14}, kOrange);
    else
        arrow(p, {2, 14}, {14, 14}, kBlue);
}

void drawChooseFile(QPainter& p) {
    page(p, QRectF(4, 2.5, 14, 18.5), kBlue, 5);
    // The badge lies over the sheet's lower right corner, so it must follow the sheet.
    disc(p, {17.5, 17.5}, 4.5, kGreen);
    plusSign(p, {17.5, 17.5}, 2.3, Qt::white, 1.8);
}

/// A closed folder, or an open one.
void folder(QPainter& p, QRectF r, bool open) {
    const QColor back = kYellow.darker(115);
    p.setPen(strokePen(kOrange.darker(130), 1.0));
    p.setBrush(back);
    QPainterPath tabbed;
    // The tab begins 2 units below the top of `r` and the front 6 or 7 below it, so the back stays
    // visible above the front in both forms.
    tabbed.moveTo(r.left(), r.top() + 2);
    tabbed.lineTo(r.left() + r.width() * 0.38, r.top() + 2);
    tabbed.lineTo(r.left() + r.width() * 0.45, r.top() + 4);
    tabbed.lineTo(r.right(), r.top() + 4);
    tabbed.lineTo(r.right(), r.bottom());
    tabbed.lineTo(r.left(), r.bottom());
    tabbed.closeSubpath();
    p.drawPath(tabbed);
    p.setBrush(kYellow);
    // The open front leans to the right and passes the right edge of `r` by 1.5: for a rectangle
    // from 2.5 to 21.5 it reaches 23. A caller has to leave that room.
    if (open)
        p.drawPolygon(QPolygonF{QPointF(r.left() + 3, r.top() + 7), QPointF(r.right() + 1.5, r.top() + 7),
                                QPointF(r.right() - 1, r.bottom()), QPointF(r.left(), r.bottom())});
    else
        p.drawRect(QRectF(r.left(), r.top() + 6, r.width(), r.height() - 6));
}

void drawChooseFolder(QPainter& p) { folder(p, QRectF(2.5, 4, 19, 16), true); }

void drawCopy(QPainter& p) {
    // Both sheets ask for four lines and have room for three; the blue one comes second and covers
    // part of the grey one.
    page(p, QRectF(3, 2.5, 12, 15), kGrey, 4);
    page(p, QRectF(9, 7, 12, 15), kBlue, 4);
}

/// A small landscape: a picture.
void picture(QPainter& p, QRectF r) {
    p.setPen(strokePen(kBlue.darker(120), 1.1));
    p.setBrush(QColor(0xcf, 0xe6, 0xfa));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    // Measures are shares of `r`, so the same landscape serves the small picture on the clipboard
    // and the one that fills the square. Both radii come from the width, which keeps the sun round
    // in a rectangle that is not square.
    p.drawEllipse(QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.3),
                  r.width() * 0.1, r.width() * 0.1);
    p.setBrush(kGreen);
    // The 0.6 inset keeps the hills off the frame, whose pen of 1.1 reaches 0.55 inwards.
    p.drawPolygon(QPolygonF{QPointF(r.left() + 0.6, r.bottom() - 0.6),
                            QPointF(r.left() + r.width() * 0.38, r.top() + r.height() * 0.4),
                            QPointF(r.left() + r.width() * 0.62, r.bottom() - r.height() * 0.3),
                            QPointF(r.left() + r.width() * 0.75, r.bottom() - r.height() * 0.45),
                            QPointF(r.right() - 0.6, r.bottom() - 0.6)});
}

void drawPaste(QPainter& p) {
    p.setPen(strokePen(QColor(0x8a, 0x5a, 0x2b), 1.1));
    p.setBrush(QColor(0xc4, 0x8a, 0x4f));
    p.drawRoundedRect(QRectF(3, 4, 14, 18), 1.5, 1.5);
    p.setBrush(kGrey.lighter(140));
    p.drawRoundedRect(QRectF(6.5, 2, 7, 4), 1, 1);
    picture(p, QRectF(9, 10, 12.5, 11));
}

void drawClear(QPainter& p) {
    // An eraser wiping a line.
    p.save();
    p.translate(12, 11);
    p.rotate(-35);
    p.setPen(strokePen(kDark, 1.0));
    p.setBrush(QColor(0xe8, 0x7a, 0x8c));
    p.drawRoundedRect(QRectF(-8, -4, 9, 8), 1.2, 1.2);
    p.setBrush(QColor(0x9b, 0xb7, 0xd9));
    p.drawRoundedRect(QRectF(1, -4, 7, 8), 1.2, 1.2);
    p.restore();
    p.setPen(strokePen(kGrey, 1.4));
    p.drawLine(QPointF(3, 21), QPointF(21, 21));
}

void drawCamera(QPainter& p) {
    p.setPen(strokePen(kDark.darker(120), 1.0));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(7.5, 4.5, 7, 4), 1, 1);
    p.drawRoundedRect(QRectF(2, 7, 20, 13), 2.5, 2.5);
    // The wider grey disc becomes the lens rim, of which the smaller blue one leaves a ring 1.8
    // wide.
    disc(p, {12, 13.5}, 4.8, kGrey.lighter(150));
    disc(p, {12, 13.5}, 3, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(18.5, 9.8), 1, 1);
}

void drawPreview(QPainter& p) {
    // An eye.
    QPainterPath eye;
    eye.moveTo(2, 12);
    // A quadratic curve passes halfway to its control point: with the control at y = 2 the upper
    // lid peaks at 7, and the lower one at 17. The iris, 7.8 to 16.2 without its edge, just fits
    // between them.
    eye.quadTo(12, 2, 22, 12);
    eye.quadTo(12, 22, 2, 12);
    p.setPen(strokePen(kDark, 1.4));
    p.setBrush(kPaper);
    p.drawPath(eye);
    disc(p, {12, 12}, 4.2, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(QPointF(12, 12), 1.8, 1.8);
}

void drawConfirm(QPainter& p) {
    disc(p, {12, 12}, 9.5, kGreen);
    tick(p, {12, 12.5}, 5, Qt::white, 3);
}

/// A round arrow turning back (blue: 恢复) or going round (green: 刷新).
void drawRoundArrow(QPainter& p, const QColor& colour) {
    p.setPen(strokePen(colour, 2.8));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one goes
    // from 100 degrees to 390, that is 30, leaving a gap of 70 degrees at the upper right; the
    // head is laid over the starting end, near (10.6, 4.1).
    p.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{QPointF(4.5, 2.5), QPointF(12, 1.5), QPointF(8.5, 9)});
}

/// A bar of the first, previous, next or last buttons: `step` -2, -1, +1 or +2.
void drawStep(QPainter& p, int step) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    const bool forward = step > 0;
    // The base is 10 units behind the tip, on the side the step comes from. The bar of the first
    // and last buttons stands half a unit beyond the tip: 18.5 to 21 forward, 3 to 5.5 backward.
    const qreal tip = forward ? 18 : 6;
    const qreal base = forward ? 8 : 16;
    p.drawPolygon(QPolygonF{QPointF(tip, 12), QPointF(base, 4.5), QPointF(base, 19.5)});
    if (std::abs(step) == 2) {
        const qreal x = forward ? 18.5 : 3;
        p.drawRoundedRect(QRectF(x, 4.5, 2.5, 15), 0.8, 0.8);
    }
}

/// A state of a stored file: not yet stored (0), stored (1), failed (2).
void drawUploadState(QPainter& p, int state) {
    // `state` indexes this array directly, so it must be 0, 1 or 2; the table in pictures() passes
    // just these.
    const QColor colours[] = {QColor(150, 150, 150), kGreen, kRed};
    disc(p, {12, 12}, 9, colours[state]);
    if (state == 0) {
        // Two clock hands from the centre.
        p.setPen(strokePen(Qt::white, 2));
        p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
        p.drawLine(QPointF(12, 12), QPointF(16, 14));
    } else if (state == 1)
        tick(p, {12, 12.5}, 4.8, Qt::white, 2.8);
    else
        crossSign(p, {12, 12}, 4, Qt::white, 2.8);
}

void drawLog(QPainter& p) {
    page(p, QRectF(4, 2.5, 16, 19), kGrey, 5);
}

void drawChoose(QPainter& p) {
    // A list with one line chosen.
    p.setPen(strokePen(kGrey, 1.1));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(2.5, 3, 19, 18), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue.lighter(150));
    // The chosen row's band spans 10 to 14.5; its tick and its darker line at 12.2 sit in the
    // middle of it, drawn after it.
    p.drawRect(QRectF(3.5, 10, 17, 4.5));
    p.setPen(strokePen(kGrey.lighter(130), 1.2));
    for (const qreal y : {6.5, 17.5})
        p.drawLine(QPointF(9, y), QPointF(19, y));
    tick(p, {6.2, 12.2}, 2.2, kGreen.darker(120), 1.6);
    p.setPen(strokePen(kBlue.darker(140), 1.2));
    p.drawLine(QPointF(9, 12.2), QPointF(19, 12.2));
}

void drawOriginalSize(QPainter& p) {
    picture(p, QRectF(2.5, 4, 19, 16));
}

void drawNotPrinted(QPainter& p) {
    // The printer is reused whole, and the clock badge then covers its lower right.
    drawPrint(p);
    disc(p, {18, 18}, 5, kOrange);
    p.setPen(strokePen(Qt::white, 1.6));
    p.drawLine(QPointF(18, 18), QPointF(18, 15));
    p.drawLine(QPointF(18, 18), QPointF(20, 19.2));
}

void drawVoid(QPainter& p) {
    // No longer in force: a struck-through circle.
    p.setPen(strokePen(kRed, 3));
    // Slightly see-through white, so that a coloured row behind the picture still shows faintly
    // inside the ring.
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    // The ends lie 8.49 from the centre, practically on the ring of radius 8.5.
    p.drawLine(QPointF(6, 18), QPointF(18, 6));
}

void drawDataFile(QPainter& p) {
    // A database: a stack of discs.
    p.setPen(strokePen(kBlue.darker(140), 1.1));
    // From the bottom up, so that each disc covers the upper part of the one beneath it. The
    // lowest reaches 14 + 10 = 24, the very foot of the square.
    for (const qreal top : {14.0, 9.0, 4.0}) {
        p.setBrush(kBlue);
        p.drawRect(QRectF(4, top + 3, 16, 4.5));
        // The rounded underside has no edge, or its upper half would draw a curve across the body;
        // the pen comes back for the lid.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, top + 5, 16, 5));
        p.setPen(strokePen(kBlue.darker(140), 1.1));
        p.setBrush(kBlue.lighter(150));
        p.drawEllipse(QRectF(4, top, 16, 6));
    }
}

void drawPrintStyle(QPainter& p) {
    // A bill's layout: a page with its title band and table.
    page(p, QRectF(4, 2.5, 16, 19), kGrey, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRect(QRectF(6, 8, 9, 2.5));
    p.setPen(strokePen(kBlue, 1.0));
    // Without this the table's frame would be filled with the band's orange.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 12.5, 12, 7));
    p.drawLine(QPointF(6, 16), QPointF(18, 16));
    p.drawLine(QPointF(11, 12.5), QPointF(11, 19.5));
}

using Drawing = void (*)(QPainter&);

/// Which picture each index of each list holds.
const std::map<std::pair<ImageList, int>, PictureDrawing>& pictures() {
    // Built on the first call and not changed afterwards, so the reference handed out stays good.
    // Indexes may have gaps, such as 3 in SpeedButtons or 17 in Toolbar.
    static const std::map<std::pair<ImageList, int>, PictureDrawing> table = [] {
        // Both wrappers drop the mode, so a picture from the table looks the same selected or not.
        // `plain` takes a bare draw function, `with` a lambda that carries its own arguments.
        auto plain = [](Drawing d) { return PictureDrawing([d](QPainter& p, QIcon::Mode) { d(p); }); };
        auto with = [](std::function<void(QPainter&)> d) {
            return PictureDrawing([d](QPainter& p, QIcon::Mode) { d(p); });
        };
        using L = ImageList;
        std::map<std::pair<ImageList, int>, PictureDrawing> t{
            {{L::SpeedButtons, 0}, plain(drawAdd)},
            {{L::SpeedButtons, 1}, plain(drawEdit)},
            {{L::SpeedButtons, 2}, plain(drawDelete)},
            {{L::SpeedButtons, 4}, plain(drawExit)},
            {{L::SpeedButtons, 5}, plain(drawPrint)},
            {{L::SpeedButtons, 6}, with([](QPainter& p) { magnifier(p, 0); })},
            {{L::SpeedButtons, 9}, plain(drawSave)},
            {{L::SpeedButtons, 10}, with([](QPainter& p) { drawTransfer(p, true); })},
            {{L::SpeedButtons, 11}, plain(drawChooseFile)},
            {{L::SpeedButtons, 12}, plain(drawChooseFolder)},
            {{L::SpeedButtons, 13}, plain(drawCopy)},
            {{L::SpeedButtons, 14}, plain(drawPaste)},
            {{L::SpeedButtons, 15}, plain(drawClear)},
            {{L::SpeedButtons, 16}, plain(drawCamera)},
            {{L::SpeedButtons, 17}, plain(drawPreview)},
            {{L::SpeedButtons, 21}, plain(drawConfirm)},
            {{L::SpeedButtons, 29}, with([](QPainter& p) { drawTransfer(p, false); })},
            {{L::SpeedButtons, 30}, with([](QPainter& p) { drawRoundArrow(p, kBlue); })},
            {{L::Toolbar, 0}, plain(drawAdd)},
            {{L::Toolbar, 1}, plain(drawEdit)},
            {{L::Toolbar, 2}, plain(drawDelete)},
            {{L::Toolbar, 3}, plain(drawExit)},
            {{L::Toolbar, 8}, with([](QPainter& p) { drawTransfer(p, true); })},
            {{L::Toolbar, 12}, with([](QPainter& p) { magnifier(p, 1); })},
            {{L::Toolbar, 13}, with([](QPainter& p) { magnifier(p, -1); })},
            {{L::Toolbar, 14}, plain(drawLog)},
            {{L::Toolbar, 15}, with([](QPainter& p) { drawRoundArrow(p, kGreen); })},
            {{L::Toolbar, 16}, plain(drawChoose)},
            {{L::Toolbar, 18}, plain(drawOriginalSize)},
            {{L::Tree, 0}, with([](QPainter& p) { folder(p, QRectF(2.5, 4, 19, 16), false); })},
            {{L::Tree, 1}, with([](QPainter& p) { folder(p, QRectF(2.5, 4, 19, 16), true); })},
            {{L::PrintStatus, 0}, plain(drawNotPrinted)},
            {{L::BillStatus, 2}, plain(drawVoid)},
            {{L::BackupEntries, 0}, plain(drawDataFile)},
            {{L::BackupEntries, 1}, plain(drawPrintStyle)},
        };
        // 首条, 上一条, 下一条, 尾条.
        for (const auto& [index, step] : {std::pair{4, -2}, {5, -1}, {6, 1}, {7, 2}})
            t[{L::Toolbar, index}] = with([step](QPainter& p) { drawStep(p, step); });
        // Index 9 is not yet stored, 10 stored and 11 failed.
        for (const int state : {0, 1, 2})
            t[{L::Toolbar, 9 + state}] = with([state](QPainter& p) { drawUploadState(p, state); });
        return t;
    }();
    return table;
}

/// Gives every node the node picture, so that a tree built afresh needs no picture per node.
class NodePictures : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base goes first: it fills the option from the model and could otherwise overwrite
        // the picture set below.
        QStyledItemDelegate::initStyleOption(option, index);
        // Without this flag the style takes the item to have no picture and keeps no room for one.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = TreeNodeIcon();
        const int side = ListImageSide(ImageList::Tree);
        option->decorationSize = QSize(side, side);
    }
};

} // namespace

QIcon ListImage(ImageList list, int index) {
    // One icon per picture, so a button's icon tells which picture it shows.
    static QHash<std::pair<int, int>, QIcon> made;
    const std::pair<int, int> key{static_cast<int>(list), index};
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    const auto& table = pictures();
    const auto drawing = table.find({list, index});
    const QIcon icon = drawing == table.end() ? QIcon() : DrawnIcon(drawing->second, kUnits);
    made.insert(key, icon);
    return icon;
}

// The position in the result equals the index in the list, gaps included: BillStatus gives 13
// entries, of which only number 2 has a picture. A drawing added past a list's length here needs
// that length raised too, or it is reachable through ListImage() alone. A new list needs an entry,
// since at() throws without one.
QVector<QIcon> ListImages(ImageList list) {
    // As many as the list holds, so a grid column may name any of its indexes.
    const std::map<ImageList, int> lengths{{ImageList::SpeedButtons, 31},
                                           {ImageList::Toolbar, 19},
                                           {ImageList::Tree, 2},
                                           {ImageList::PrintStatus, 4},
                                           {ImageList::BillStatus, 13},
                                           {ImageList::BackupEntries, 2}};
    QVector<QIcon> images;
    for (int index = 0; index < lengths.at(list); ++index)
        images << ListImage(list, index);
    return images;
}

// The side is in Qt's device-independent pixels. At 24 one drawing unit is one pixel; at 16 it is
// two thirds, so a pen of 1.2 comes out 0.8 wide.
int ListImageSide(ImageList list) {
    switch (list) {
    case ImageList::SpeedButtons:
        return 24;
    case ImageList::Toolbar:
    case ImageList::Tree:
    case ImageList::PrintStatus:
    case ImageList::BillStatus:
    case ImageList::BackupEntries:
        return 16;
    }
    return 16;
}

// Set a tool button's caption before calling this: the caption decides here whether the style
// changes, and a button without one keeps the style it has.
void ShowListImage(QAbstractButton& button, ImageList list, int index) {
    // A tool bar's button shows its caption under its picture, any other its caption beside
    // the picture, as a push button does.
    if (auto* tool = qobject_cast<QToolButton*>(&button); tool && !tool->text().isEmpty())
        tool->setToolButtonStyle(list == ImageList::Toolbar ? Qt::ToolButtonTextUnderIcon
                                                            : Qt::ToolButtonTextBesideIcon);
    button.setIcon(ListImage(list, index));
    const int side = ListImageSide(list);
    button.setIconSize(QSize(side, side));
}

// One icon shared by the nodes, with the choice between closed and open folder put off until it is
// drawn: selected takes Tree index 1, any other mode index 0. Both entries must stay in the table,
// as at() throws for a missing one.
QIcon TreeNodeIcon() {
    static const QIcon icon = DrawnIcon(
        [](QPainter& p, QIcon::Mode mode) {
            pictures().at({ImageList::Tree, mode == QIcon::Selected ? 1 : 0})(p, mode);
        },
        kUnits);
    return icon;
}

// A view does not own its delegate, so the tree is made its parent and deletes it. This replaces
// the delegate the view had for its items.
void ShowTreeNodePictures(QAbstractItemView& tree) {
    tree.setItemDelegate(new NodePictures(&tree));
}

} // namespace arap
