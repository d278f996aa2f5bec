#pragma once
// What a grid shows of the texts of its code columns, read from what it paints rather than from
// its sizes: a code broken over two lines or cut reads as another code.
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/support/PaintedTexts.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QStringList>
#include <QTableView>

namespace arap::test {

/// How many lines a text that is not cut may take in its cell.
enum class TextLines {
    /// One: a code its column holds.
    One,
    /// As many as it wraps onto, each character in order: a code longer than its column may be.
    Wrapped,
};

/// The texts of `grid`'s column `c` that it does not paint whole on one line (or, with
/// `lines` Wrapped, on the lines it wraps onto) inside their cells, in every data row it holds:
/// the view is scrolled to each such cell not yet looked at, and what it paints there must read
/// as the cell's text inside the part of the cell the view shows: all of it, or, for a cell
/// wider than the view, from its left edge. A cell the view cannot show so counts as cut. Named
/// by the column's caption, the text and what was painted of it, with the cell's width.
inline QStringList TextsCutIn(DataGrid& grid, int c, TextLines lines = TextLines::One) {
    QStringList out;
    QTableView* view = grid.view();
    const GridModel* model = grid.model();
    QWidget* viewport = view->viewport();
    const int across = view->horizontalScrollBar()->value();
    const int down = view->verticalScrollBar()->value();
    const QString caption = model->column(c).caption;
    QSet<int> seen;
    const auto looked = [&](int v) {
        return model->rowKind(v) != GridModel::RowKind::Data || seen.contains(v) ||
               grid.mergesWithRowAbove(v, c);
    };
    for (int next = 0; next < model->rowCount(); ++next) {
        if (looked(next))
            continue;
        view->scrollTo(model->index(next, c), QAbstractItemView::PositionAtTop);
        PaintedTexts painted;
        viewport->render(&painted);
        bool any = false;
        for (int v = next; v < model->rowCount(); ++v) {
            if (looked(v))
                continue;
            const QRect cell = view->visualRect(model->index(v, c));
            // A cell wider than the view shows from its left edge, where its text begins.
            const QRect shown = cell & viewport->rect();
            if (shown.top() != cell.top() || shown.bottom() != cell.bottom() ||
                shown.left() != cell.left())
                continue;
            seen << v;
            any = true;
            const QString text = model->displayText(model->tableRow(v), c);
            const QVector<PaintedTexts::Line> drawnLines = painted.linesIn(QRectF(cell));
            QString drawn;
            bool inside = true;
            for (const PaintedTexts::Line& line : drawnLines) {
                drawn += line.text;
                inside = inside && QRectF(shown).adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box);
            }
            if (drawn != text || (lines == TextLines::One && drawnLines.size() > 1) || !inside)
                out << QStringLiteral("%1 “%2” (drawn “%3” on %4 lines in %5)")
                           .arg(caption, text, drawn)
                           .arg(drawnLines.size())
                           .arg(cell.width());
        }
        // A cell higher than the view is never shown whole.
        if (!any) {
            seen << next;
            out << QStringLiteral("%1 “%2” (not whole in a view of %3x%4)")
                       .arg(caption, model->displayText(model->tableRow(next), c))
                       .arg(viewport->width())
                       .arg(viewport->height());
        }
    }
    view->horizontalScrollBar()->setValue(across);
    view->verticalScrollBar()->setValue(down);
    return out;
}

/// The texts of `grid`'s column `c` that it does not paint whole, each character in order on the
/// lines it wraps onto, inside their cells as tall as their rows have grown, however little of
/// a cell the view shows (a cell taller than the view): each cell is painted alone by the view's
/// delegate. Named as TextsCutIn names them.
inline QStringList TextsCutInTheirWholeCells(DataGrid& grid, int c) {
    QStringList out;
    QTableView* view = grid.view();
    const GridModel* model = grid.model();
    for (int v = 0; v < model->rowCount(); ++v) {
        if (model->rowKind(v) != GridModel::RowKind::Data)
            continue;
        const QModelIndex index = model->index(v, c);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, view->columnWidth(c), view->rowHeight(v));
        PaintedTexts painted(option.rect.size() + QSize(1, 1));
        {
            QPainter painter(&painted);
            view->itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        const QString text = model->displayText(model->tableRow(v), c);
        QString drawn;
        bool inside = true;
        for (const PaintedTexts::Line& line : painted.linesIn(QRectF(option.rect))) {
            drawn += line.text;
            inside = inside &&
                     QRectF(option.rect).adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box);
        }
        if (drawn != text || !inside)
            out << QStringLiteral("%1 “%2” (drawn “%3” in %4x%5)")
                       .arg(model->column(c).caption, text, drawn)
                       .arg(option.rect.width())
                       .arg(option.rect.height());
    }
    return out;
}

/// The texts of `grid`'s code columns (`GridColumnSpec::noBreak`) shown that it does not paint
/// whole on one line inside their cells (TextsCutIn).
inline QStringList CodesCutIn(DataGrid& grid) {
    QStringList out;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.model()->column(c).noBreak && !grid.view()->isColumnHidden(c))
            out << TextsCutIn(grid, c);
    return out;
}

} // namespace arap::test
