/*
 * Measures and paints cell text for each CellTextFit. CellTextHeight and DrawCellText branch on
 * the fit; wrapped text then passes the same one-line test and the same line layout in both, so
 * the height measured is the height painted. Numbers take the first face from NumberFaces that is
 * narrow enough, or "#" when there is none. No state is kept between calls, and the painter gets
 * its font and clip back.
 */
#include "platform/grid/CellText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace arap {

namespace {

/// Lays `layout` out in lines of `width` and returns their height.
qreal LayOutWrappedLines(QTextLayout& layout, int width, Qt::Alignment align) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Only the horizontal part belongs to the layout; DrawWrappedText places the block vertically
    // itself.
    option.setAlignment(align & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: it decides where the line breaks, and the height is known only
        // after that. Lines of 15 land at 0, 15 and 30, and 45 is returned.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

/// The text as a text layout breaks it: line breaks as line separators.
QString WrappedLayoutText(const QString& text) {
    QString out = text;
    // Dropped before the replacement, so that "\r\n" becomes one break.
    out.remove(QLatin1Char('\r'));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

} // namespace

bool FitsOnOneLine(const QFontMetrics& metrics, const QString& text, int width) {
    return !text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width;
}

int WrappedTextHeight(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    if (FitsOnOneLine(metrics, text, width))
        return metrics.height();
    QTextLayout layout(WrappedLayoutText(text), font);
    // A width of zero or less is laid out as 1, and the height is rounded up so that no fraction
    // of the last line is lost.
    return qCeil(LayOutWrappedLines(layout, std::max(1, width), Qt::AlignLeft));
}

void DrawWrappedText(QPainter* painter, const QRect& rect, int align, const QString& text) {
    if (FitsOnOneLine(painter->fontMetrics(), text, rect.width())) {
        painter->drawText(rect, align, text);
        return;
    }
    QTextLayout layout(WrappedLayoutText(text), painter->font());
    const qreal height =
        LayOutWrappedLines(layout, std::max(1, rect.width()), Qt::Alignment(align));
    // Top alignment, or no vertical flag at all, keeps this value.
    qreal top = rect.top();
    if (align & Qt::AlignBottom)
        top = rect.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    painter->save();
    // Intersecting keeps a clip the caller has already set in force.
    painter->setClipRect(rect, Qt::IntersectClip);
    // A text taller than the cell starts at the cell's top, so its first lines show and the clip
    // cuts the end: centred, a height of 30 in the cell above would start at 5 and is moved to 10.
    layout.draw(painter, QPointF(rect.left(), std::max<qreal>(rect.top(), top)));
    painter->restore();
}

int IdeographsWide(const QFont& font, int count) {
    // One ideograph is measured for all. With an advance of 14, six need 6 * 14 + 2 * 4 = 92.
    return count * QFontMetrics(font).horizontalAdvance(QChar(0x6C49)) + 2 * kGridCellPadding;
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    // Measured line by line, since one advance over the whole text would run its lines together.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    return widest;
}

namespace {

/// The faces a number gives way to, widest first: `font`, its regular weight, and on paper its
/// narrower stretches and then its smaller sizes at the narrowest stretch, down to
/// `smallestPixels`.
QVector<QFont> NumberFaces(const QFont& font, CellTextFit fit, int smallestPixels) {
    // `face` is changed step by step, so each entry keeps what the earlier steps took away. A bold
    // 13 pixel font with a floor of 10 gives bold, regular, stretch 90 and 80, then 12, 11 and 10
    // pixels at stretch 80.
    QVector<QFont> faces{font};
    QFont face = font;
    if (face.bold()) {
        face.setBold(false);
        faces << face;
    }
    if (fit != CellTextFit::PrintedNumber)
        return faces;
    for (int stretch = 90; stretch >= kNarrowestPrintedNumberStretch; stretch -= 10) {
        face.setStretch(stretch);
        faces << face;
    }
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the size it resolves to.
    const int pixels = face.pixelSize() > 0 ? face.pixelSize() : QFontInfo(face).pixelSize();
    for (int size = pixels - 1; size >= std::max(1, smallestPixels); --size) {
        face.setPixelSize(size);
        faces << face;
    }
    return faces;
}

} // namespace

std::optional<QFont> NumberFace(const QString& text, const QFont& font, int width, CellTextFit fit,
                                int smallestPixels) {
    const QVector<QFont> faces = NumberFaces(font, fit, smallestPixels);
    // Each face is narrower than the one before: when the last is too wide, all are, and a long
    // text is measured once rather than in every face.
    if (faces.size() > 1 && WidestLine(QFontMetrics(faces.last()), text) > width)
        return std::nullopt;
    // The widest faces come first, so the first that fits changes the font least.
    for (const QFont& face : faces)
        if (WidestLine(QFontMetrics(face), text) <= width)
            return face;
    return std::nullopt;
}

QFont NarrowestPrintedNumberFace(const QFont& font, int smallestPixels) {
    // The list begins with `font` itself, so last() has an entry even when no step applies.
    return NumberFaces(font, CellTextFit::PrintedNumber, smallestPixels).last();
}

QString FittedNumberText(const QString& text, const QFontMetrics& metrics, int width) {
    if (WidestLine(metrics, text) <= width)
        return text;
    const int hash = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    // Whole signs only: a width of 50 with a "#" of 8 gives 6. Both lower limits of 1 matter, one
    // against dividing by zero, the other so that a very narrow cell still shows a sign.
    return QString(std::max(1, width / hash), QLatin1Char('#'));
}

int CellTextHeight(const QString& text, const QFont& font, int width, CellTextFit fit) {
    if (fit == CellTextFit::Wrap)
        return WrappedTextHeight(text, font, width);
    // A number drawn in a smaller face still gets the line height of `font`.
    return QFontMetrics(font).height();
}

void DrawCellText(QPainter* painter, const QRect& rect, int align, const QString& text,
                  CellTextFit fit, int smallestPixels) {
    switch (fit) {
    case CellTextFit::Wrap:
        DrawWrappedText(painter, rect, align, text);
        return;
    case CellTextFit::Number:
    case CellTextFit::PrintedNumber:
        if (const std::optional<QFont> face =
                NumberFace(text, painter->font(), rect.width(), fit, smallestPixels)) {
            // Kept to be put back, as the caller goes on using the painter.
            const QFont font = painter->font();
            painter->setFont(*face);
            painter->drawText(rect, align, text);
            painter->setFont(font);
        } else {
            // Drawn in the painter's own font, the one the signs are counted with.
            painter->drawText(rect, align,
                              FittedNumberText(text, painter->fontMetrics(), rect.width()));
        }
        return;
    case CellTextFit::Elide:
        painter->drawText(rect, align,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
}

} // namespace arap
