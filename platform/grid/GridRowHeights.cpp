#include "platform/grid/GridRowHeights.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridModel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace arap {

namespace {

/// Lays `layout` out in lines of `width` and returns their height.
qreal LayOutWrappedLines(QTextLayout& layout, int width, Qt::Alignment align) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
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
    out.remove(QLatin1Char('\r'));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

bool FitsOnOneLine(const QFontMetrics& metrics, const QString& text, int width) {
    return !text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width;
}

} // namespace

int WrappedTextHeight(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    if (FitsOnOneLine(metrics, text, width))
        return metrics.height();
    QTextLayout layout(WrappedLayoutText(text), font);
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
    qreal top = rect.top();
    if (align & Qt::AlignBottom)
        top = rect.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    layout.draw(painter, QPointF(rect.left(), std::max<qreal>(rect.top(), top)));
    painter->restore();
}

namespace {

/// The faces a number gives way to, widest first: `font`, its regular weight, and on paper its
/// narrower stretches and then its smaller sizes at the narrowest stretch.
QVector<QFont> NumberFaces(const QFont& font, CellTextFit fit) {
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
    const int pixels = face.pixelSize() > 0 ? face.pixelSize() : QFontInfo(face).pixelSize();
    for (int size = pixels - 1; size >= kSmallestPrintedNumberPixels; --size) {
        face.setPixelSize(size);
        faces << face;
    }
    return faces;
}

} // namespace

std::optional<QFont> NumberFace(const QString& text, const QFont& font, int width,
                                CellTextFit fit) {
    for (const QFont& face : NumberFaces(font, fit))
        if (QFontMetrics(face).horizontalAdvance(text) <= width)
            return face;
    return std::nullopt;
}

QFont NarrowestPrintedNumberFace(const QFont& font) {
    return NumberFaces(font, CellTextFit::PrintedNumber).last();
}

QString FittedNumberText(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int hash = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, width / hash), QLatin1Char('#'));
}

int CellTextHeight(const QString& text, const QFont& font, int width, CellTextFit fit) {
    if (fit == CellTextFit::Wrap)
        return WrappedTextHeight(text, font, width);
    return QFontMetrics(font).height();
}

void DrawCellText(QPainter* painter, const QRect& rect, int align, const QString& text,
                  CellTextFit fit) {
    switch (fit) {
    case CellTextFit::Wrap:
        DrawWrappedText(painter, rect, align, text);
        return;
    case CellTextFit::Number:
    case CellTextFit::PrintedNumber:
        if (const std::optional<QFont> face =
                NumberFace(text, painter->font(), rect.width(), fit)) {
            const QFont font = painter->font();
            painter->setFont(*face);
            painter->drawText(rect, align, text);
            painter->setFont(font);
        } else {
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

GridRowHeights::GridRowHeights(DataGrid* grid, QTableView* view)
    : QObject(grid), grid_(grid), view_(view) {
    GridModel* m = grid->model();
    connect(m, &QAbstractItemModel::modelReset, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::rowsInserted, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::layoutChanged, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                forgetRows(from.row(), to.row());
            });
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
            &GridRowHeights::forgetAll);
    // Selected rows are painted in another face.
    connect(m, &GridModel::selectionChanged, this, &GridRowHeights::forgetAll);
    forgetAll();
}

GridRowHeights::~GridRowHeights() = default;

bool GridRowHeights::isMeasured(int viewRow) const {
    return viewRow < measuredIn_.size() && measuredIn_[viewRow] == pass_;
}

void GridRowHeights::forgetAll() {
    ++pass_;
    view_->viewport()->update();
}

void GridRowHeights::forgetRows(int first, int last) {
    for (int v = std::max(0, first); v <= last && v < measuredIn_.size(); ++v)
        measuredIn_[v] = 0;
    view_->viewport()->update();
}

void GridRowHeights::fitRow(int viewRow) {
    const GridModel* m = grid_->model();
    if (viewRow < 0 || viewRow >= m->rowCount() || isMeasured(viewRow))
        return;
    if (measuredIn_.size() < m->rowCount())
        measuredIn_.resize(m->rowCount());
    measuredIn_[viewRow] = pass_;
    const int height = heightOf(viewRow);
    QHeaderView* rows = view_->verticalHeader();
    if (rows->sectionSize(viewRow) != height)
        rows->resizeSection(viewRow, height);
}

void GridRowHeights::fitRowsInView() {
    const GridModel* m = grid_->model();
    const QHeaderView* rows = view_->verticalHeader();
    const int first = rows->logicalIndexAt(0);
    if (first < 0 || m->isHeld())
        return;
    const int bottom = view_->viewport()->height();
    int y = rows->sectionViewportPosition(first);
    for (int v = first; v < m->rowCount() && y < bottom; ++v) {
        fitRow(v);
        y += rows->sectionSize(v);
    }
}

void GridRowHeights::fitRowsUpTo(int viewRow) {
    const int screen = view_->viewport()->height();
    int above = 0;
    for (int v = viewRow; v >= 0 && above < screen; --v) {
        fitRow(v);
        above += view_->verticalHeader()->sectionSize(v);
    }
}

int GridRowHeights::heightOf(int viewRow) const {
    const GridModel* m = grid_->model();
    const int base = grid_->rowHeight();
    if (m->rowKind(viewRow) != GridModel::RowKind::Data)
        return base;
    // The cell margins of a row of one line, which is one line of the regular face high.
    const int margins = base - QFontMetrics(grid_->styles().content.font).height();
    const int tableRow = m->tableRow(viewRow);
    const int gridLine = view_->showGrid() ? 1 : 0;
    int height = base;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (view_->isColumnHidden(c) || grid_->mergesWithRowAbove(viewRow, c))
            continue;
        switch (m->column(c).editor) {
        case GridEditorKind::CheckBox:
        case GridEditorKind::Image:
        case GridEditorKind::ProgressBar:
        case GridEditorKind::ImageComboBox:
            continue;
        default:
            break;
        }
        const QString text = m->displayText(tableRow, c);
        // The width the cell paints its text in: the view keeps a grid line of the column's.
        const int width = view_->columnWidth(c) - gridLine - 2 * kGridCellPadding;
        if (text.isEmpty() || width <= 0)
            continue;
        // The face the cell is painted in: a selected row's bold can take a line more.
        const QFont font = DataCellLook(*grid_, viewRow, c).font;
        if (FitsOnOneLine(QFontMetrics(font), text, width))
            continue;
        height = std::max(height,
                          CellTextHeight(text, font, width, DataCellTextFit(*grid_, c)) + margins);
    }
    return height;
}

} // namespace arap
