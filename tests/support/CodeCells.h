#pragma once
// What a grid shows of the texts of its code columns, read from what it paints rather than from
// its sizes: a code broken over two lines or cut reads as another code.
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/support/PaintedTexts.h"

#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTableView>

namespace arap::test {

/// The texts of `grid`'s code columns (`GridColumnSpec::noBreak`) that it does not paint whole
/// on one line inside their cells, in every data row it holds: the view is scrolled to each
/// such cell not yet looked at, and what it paints there must read as the cell's text, on one
/// line inside the cell. A cell the view cannot show whole counts as cut. Named by the column's
/// caption, the text and what was painted of it, with the cell's width.
inline QStringList CodesCutIn(DataGrid& grid) {
    QStringList out;
    QTableView* view = grid.view();
    const GridModel* model = grid.model();
    QWidget* viewport = view->viewport();
    const int across = view->horizontalScrollBar()->value();
    const int down = view->verticalScrollBar()->value();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!model->column(c).noBreak || view->isColumnHidden(c))
            continue;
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
                if (!viewport->rect().contains(cell))
                    continue;
                seen << v;
                any = true;
                const QString text = model->displayText(model->tableRow(v), c);
                const QVector<PaintedTexts::Line> lines = painted.linesIn(QRectF(cell));
                QString drawn;
                bool inside = true;
                for (const PaintedTexts::Line& line : lines) {
                    drawn += line.text;
                    inside =
                        inside && QRectF(cell).adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box);
                }
                if (drawn != text || lines.size() > 1 || !inside)
                    out << QStringLiteral("%1 “%2” (drawn “%3” on %4 lines in %5)")
                               .arg(caption, text, drawn)
                               .arg(lines.size())
                               .arg(cell.width());
            }
            // A cell wider or higher than the view shows is never shown whole.
            if (!any) {
                seen << next;
                out << QStringLiteral("%1 “%2” (not whole in a view of %3x%4)")
                           .arg(caption, model->displayText(model->tableRow(next), c))
                           .arg(viewport->width())
                           .arg(viewport->height());
            }
        }
    }
    view->horizontalScrollBar()->setValue(across);
    view->verticalScrollBar()->setValue(down);
    return out;
}

} // namespace arap::test
