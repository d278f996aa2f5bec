/*
 * Paints the grid's cells and runs their editors. Painting splits by row kind: data cells take
 * their look from DataCellLook and their content from the column's editor kind, while group rows
 * and footers use the group styles. Editing runs from createEditor through setEditorData to
 * setModelData, and the three must agree on the widget type for each editor kind. Numbers typed
 * past the grid's range are turned back both on commit and on Enter. Rectangles and fonts used for
 * painting are worked out again for clicks and tooltips, so they come from shared helpers.
 */
#include "platform/grid/GridDelegate.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/memtable/MemTable.h"
#include "platform/popup/DateEdit.h"
#include "platform/sys/Clock.h"
#include "platform/sys/PictureFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace arap {

namespace {
const int kPadding = kGridCellPadding;
const int kGroupIndent = 16;

// Shared by painting and by the click test in editorEvent, so the box reacts where it is drawn.
// Each level moves it 16 pixels right: level 2 starts at 4 + 32 = 36 pixels from the cell's left
// edge.
QRect expanderRect(const QRect& cell, int level) {
    return QRect(cell.left() + 4 + level * kGroupIndent, cell.center().y() - 5, 11, 11);
}

/// Where a data cell's text is painted.
QRect dataTextRect(const QRect& cell) {
    return cell.adjusted(kPadding, 1, -kPadding, -1);
}

/// Where the text of a group row's or a subtotal's cell beyond the group's caption is painted.
QRect groupTextRect(const QRect& cell) {
    return cell.adjusted(kPadding, 0, -kPadding, 0);
}
} // namespace

// Builds the look in layers: the selection or the striped content style first, then whatever the
// grid's cell rule sets. hiddenNumber measures with the same font, so a rule that makes a cell
// bold also affects whether its number counts as fitting.
GridStyle DataCellLook(const DataGrid& grid, int viewRow, int column) {
    const GridModel* m = grid.model();
    const GridStyleSet& st = grid.styles();
    const int tableRow = m->tableRow(viewRow);
    const bool selected = m->isSelected(tableRow);
    // Stripes follow the view row, not the table row, so they keep alternating after sorting or
    // filtering.
    GridStyle look = selected ? st.selection : (viewRow % 2 ? st.contentOdd : st.contentEven);
    if (const GridCellStyleRule& rule = grid.cellStyleRule()) {
        GridCellContext ctx;
        ctx.table = m->table();
        ctx.tableRow = tableRow;
        ctx.column = &m->column(column);
        ctx.columns = &m->columns();
        ctx.field = ctx.column->field;
        ctx.value = m->cellValue(tableRow, column);
        ctx.valueText = PlainValueText(ctx.value);
        ctx.selected = selected;
        GridCellStyle cell;
        rule(ctx, cell);
        // A colour the rule leaves invalid keeps the base style's colour, including the
        // selection's.
        if (cell.textColor.isValid())
            look.textColor = cell.textColor;
        if (cell.backgroundColor.isValid())
            look.backgroundColor = cell.backgroundColor;
        // The rule's regular flag wins over both its own bold flag and a bold base font.
        // Strike-out has no such fallback: the rule's value replaces the base font's.
        look.font.setBold(!cell.regular && (cell.bold || look.font.bold()));
        look.font.setStrikeOut(cell.strikeOut);
    }
    return look;
}

// The order of the tests matters: a numeric column is treated as a number even when it is also
// marked noBreak or the grid grows its rows.
CellTextFit DataCellTextFit(const DataGrid& grid, int column) {
    if (grid.model()->isNumericColumn(column))
        return CellTextFit::Number;
    // A code's parts read as other codes: it keeps its one line, which its column is sized for,
    // and one longer than its column may be wraps whole, never cut short with "…".
    if (grid.model()->column(column).noBreak)
        return CellTextFit::Wrap;
    return grid.cellAutoHeight() ? CellTextFit::Wrap : CellTextFit::Elide;
}

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(grid_->model()->column(index.column()).width, grid_->rowHeight());
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const GridModel* m = grid_->model();
    // Group rows and footers have no table row of their own to read cells from, so they leave
    // before any data cell lookup.
    if (m->rowKind(index.row()) != GridModel::RowKind::Data) {
        paintGroupRow(painter, option, index);
        return;
    }
    const GridStyleSet& st = grid_->styles();
    const GridStyle look = DataCellLook(*grid_, index.row(), index.column());
    painter->save();
    painter->fillRect(option.rect, look.backgroundColor);
    // A merged cell keeps its background and focus frame but leaves its content out; the value
    // shows in the topmost cell of the run.
    if (!grid_->mergesWithRowAbove(index.row(), index.column()))
        paintContent(painter, option.rect, index, look.textColor, look.font);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(st.indicatorSelectedColor, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, hence
        // the reduction by one to stay in the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// Draws the content on a background that paint has already filled. Each editor kind that shows
// something other than text returns from its own case; the rest share the default text path.
void GridDelegate::paintContent(QPainter* painter, const QRect& rect, const QModelIndex& index,
                                const QColor& textColor, const QFont& font) const {
    const GridModel* m = grid_->model();
    const GridColumnSpec& col = m->column(index.column());
    const int tableRow = m->tableRow(index.row());
    const QVariant value = m->cellValue(tableRow, index.column());
    painter->setFont(font);
    painter->setPen(textColor);
    // In a row grown past one line, what fits on a line shows in the first line band.
    const QRect band = firstLineBand(rect);
    const QRect inner = dataTextRect(band);
    switch (col.editor) {
    case GridEditorKind::CheckBox: {
        QStyleOptionButton box;
        box.rect = QRect(band.center().x() - 6, band.center().y() - 6, 13, 13);
        box.state = QStyle::State_Enabled |
                    (GridModel::IsChecked(value) ? QStyle::State_On : QStyle::State_Off);
        grid_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, grid_);
        return;
    }
    case GridEditorKind::Image: {
        // Anything but a byte array, or bytes that give no picture, leaves the image null and the
        // cell blank.
        QImage image;
        if (value.typeId() == QMetaType::QByteArray)
            image = ReadPictureBytes(value.toByteArray());
        if (!image.isNull()) {
            const QImage scaled =
                image.scaled(inner.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter->drawImage(QPoint(inner.center().x() - scaled.width() / 2,
                                      inner.center().y() - scaled.height() / 2),
                               scaled);
        }
        return;
    }
    case GridEditorKind::ProgressBar: {
        // Only the bar is limited to 0 to 100. The caption uses the stored value, so 130 fills the
        // bar and reads "130%".
        const double percent = std::clamp(value.toDouble(), 0.0, 100.0);
        const QRect bar = inner.adjusted(0, 3, 0, -3);
        painter->fillRect(bar, QColor(235, 238, 242));
        painter->fillRect(
            QRect(bar.left(), bar.top(), int(bar.width() * percent / 100.0), bar.height()),
            QColor(82, 196, 26));
        painter->drawText(bar, Qt::AlignCenter, FormatFloat("0", value.toDouble()) + '%');
        return;
    }
    case GridEditorKind::ImageComboBox: {
        QRect textRect = inner;
        for (const GridImageComboItem& item : col.imageItems) {
            // Values are compared as plain text, so an integer 1 matches a double 1.0. Null
            // matches no item.
            if (value.isNull() || PlainValueText(item.value) != PlainValueText(value))
                continue;
            // An index outside the picture list draws no icon, and the text then starts at the
            // cell's normal margin.
            if (item.imageIndex >= 0 && item.imageIndex < col.images.size()) {
                // A picture shown without its description stands in the middle of its cell.
                const int left = col.showItemDescription
                                     ? inner.left()
                                     : inner.left() + (inner.width() - 16) / 2;
                const QRect iconRect(left, inner.center().y() - 8, 16, 16);
                col.images[item.imageIndex].paint(painter, iconRect);
                textRect.setLeft(iconRect.right() + 4);
            }
            // The first item with the value wins; later duplicates are ignored.
            break;
        }
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          m->displayText(tableRow, index.column()));
        return;
    }
    default: {
        const int align = m->data(index, Qt::TextAlignmentRole).toInt();
        const QString text = m->displayText(tableRow, index.column());
        const CellTextFit fit = DataCellTextFit(*grid_, index.column());
        QRect textRect = inner;
        // The band differs from the cell only in a row grown past one line; otherwise the one-line
        // rectangle is already right.
        if (band != rect) {
            // Wrapped text stands from the top of the cell, its first line level with the
            // one-line texts beside it and a line's margins under its last line.
            const QRect whole = dataTextRect(rect);
            // What the first line band leaves over around one line of text. With a band of 20 and
            // a font height of 16, the margins are 4, so wrapped text 48 high gets a rectangle of
            // 52, or the cell's height if that is less.
            const int margins = inner.height() - QFontMetrics(font).height();
            textRect.setHeight(
                std::min(whole.height(), CellTextHeight(text, font, whole.width(), fit) + margins));
        }
        DrawCellText(painter, textRect, align, text, fit);
        return;
    }
    }
}

QRect GridDelegate::firstLineBand(const QRect& cell) const {
    // The view draws its grid line under each row's cells.
    return grid_->firstLineBand(cell, grid_->view()->showGrid() ? 1 : 0);
}

// Draws a group's header row or its footer. Header cells within the caption span use the group
// style; cells beyond it and whole footers use the summary style.
void GridDelegate::paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const GridModel* m = grid_->model();
    const GridStyleSet& st = grid_->styles();
    const bool footer = m->rowKind(index.row()) == GridModel::RowKind::GroupFooter;
    // A negative level is raised to 0, so the expander box never moves left of its cell.
    const int level = std::max(0, m->groupLevelOf(index.row()));
    const bool inSpan = !footer && index.column() < m->groupTextSpan();
    const GridStyle& style = (footer || !inSpan) ? st.groupSummary : st.group;
    painter->save();
    painter->fillRect(option.rect, style.backgroundColor);
    painter->setFont(style.font);
    painter->setPen(style.textColor);
    QRect textRect = groupTextRect(option.rect);
    // The expander and the shifted text belong to the first column alone; footers are never in the
    // span and so get no box.
    if (inSpan && index.column() == 0) {
        const QRect box = expanderRect(option.rect, level);
        painter->setPen(style.textColor);
        painter->drawRect(box);
        painter->drawLine(box.left() + 3, box.center().y(), box.right() - 3, box.center().y());
        // The second stroke turns the minus into a plus for a collapsed group.
        if (!m->isGroupExpanded(index.row()))
            painter->drawLine(box.center().x(), box.top() + 3, box.center().x(), box.bottom() - 3);
        textRect.setLeft(box.right() + 6);
    }
    const int align = m->data(index, Qt::TextAlignmentRole).toInt();
    const QString text = m->data(index, Qt::DisplayRole).toString();
    // Summary numbers use the same number fitting as data cells, and hiddenNumber relies on this
    // when it offers the full figure as a tip.
    if (!inSpan && m->isNumericColumn(index.column()))
        DrawCellText(painter, textRect, align, text, CellTextFit::Number);
    else
        painter->drawText(textRect, align, text);
    painter->restore();
}

// Handles clicks that act on a cell without opening an editor: the group expander and the check
// box. Returning true tells the view that the event is dealt with.
bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    GridModel* m = grid_->model();
    if (m->rowKind(index.row()) == GridModel::RowKind::Group &&
        event->type() == QEvent::MouseButtonPress && index.column() == 0) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QRect box = expanderRect(option.rect, std::max(0, m->groupLevelOf(index.row())));
        // The target reaches 3 pixels past the box on each side, making the 11-pixel box a
        // 17-pixel one. Clicks elsewhere in the row go on to the later handling.
        if (box.adjusted(-3, -3, 3, 3).contains(me->position().toPoint())) {
            m->setGroupExpanded(index.row(), !m->isGroupExpanded(index.row()));
            return true;
        }
    }
    if (m->column(index.column()).editor == GridEditorKind::CheckBox &&
        m->isCellEditable(index.row(), index.column())) {
        // The value flips on release, and only if the pointer is still inside the cell, so
        // dragging off before letting go leaves it unchanged.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            const bool checked = m->data(index, Qt::EditRole).toBool();
            return model->setData(index, !checked, Qt::EditRole);
        }
        // A double click also sends releases, which do the toggling. Taking the double click
        // itself keeps the view from opening an editor over the box.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Returns the full text of a number that its cell has no room to show, or an empty text when there
// is nothing to reveal. It must follow the choices of paintContent and paintGroupRow: the same
// rectangle, font and fit, and the same cells left out.
QString GridDelegate::hiddenNumber(const QModelIndex& index, const QRect& rect) const {
    const GridModel* m = grid_->model();
    const int column = index.column();
    if (!m->isNumericColumn(column))
        return {};
    QString text;
    QRect textRect;
    QFont font;
    if (m->rowKind(index.row()) == GridModel::RowKind::Data) {
        // These kinds paint something other than a fitted number, so the width test does not apply
        // to them.
        switch (m->column(column).editor) {
        case GridEditorKind::CheckBox:
        case GridEditorKind::Image:
        case GridEditorKind::ProgressBar:
        case GridEditorKind::ImageComboBox:
            return {};
        default:
            break;
        }
        // A merged cell paints no number, so there is none to reveal.
        if (grid_->mergesWithRowAbove(index.row(), column))
            return {};
        text = m->displayText(m->tableRow(index.row()), column);
        textRect = dataTextRect(rect);
        font = DataCellLook(*grid_, index.row(), column).font;
    } else {
        const bool footer = m->rowKind(index.row()) == GridModel::RowKind::GroupFooter;
        // Cells in the caption span hold the group's text, which is not drawn as a number.
        if (!footer && column < m->groupTextSpan())
            return {};
        text = m->data(index, Qt::DisplayRole).toString();
        textRect = groupTextRect(rect);
        font = grid_->styles().groupSummary.font;
    }
    if (text.isEmpty() || NumberFace(text, font, textRect.width(), CellTextFit::Number))
        return {};
    return text;
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        if (const QString number = hiddenNumber(index, option.rect); !number.isEmpty()) {
            // Passing the cell's rectangle makes the tip disappear once the pointer leaves the
            // cell.
            QToolTip::showText(event->globalPos(), number, view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Creates the widget only; its value comes later from setEditorData. The grid's own factory is
// asked first, and when it returns null the column's editor kind decides.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const GridModel* m = grid_->model();
    const GridColumnSpec& col = m->column(index.column());
    const int tableRow = m->tableRow(index.row());
    if (const DataGrid::EditorFactory& factory = grid_->editorFactory()) {
        if (QWidget* w = factory(parent, col, tableRow))
            return w;
    }
    const QFont font = grid_->styles().content.font;
    switch (col.editor) {
    case GridEditorKind::Date: {
        auto* e = new DateEdit(parent);
        e->setFont(font);
        return e;
    }
    case GridEditorKind::ComboBox: {
        auto* e = new QComboBox(parent);
        e->setEditable(true);
        e->addItems(col.comboItems);
        e->setFont(font);
        return e;
    }
    case GridEditorKind::ImageComboBox: {
        auto* e = new QComboBox(parent);
        for (const GridImageComboItem& item : col.imageItems) {
            const QIcon icon = (item.imageIndex >= 0 && item.imageIndex < col.images.size())
                                   ? col.images[item.imageIndex]
                                   : QIcon();
            // The item's value is stored as user data: setEditorData searches it to find the
            // current item, and setModelData writes it back instead of the description.
            e->addItem(icon, item.description, item.value);
        }
        e->setFont(font);
        return e;
    }
    case GridEditorKind::Blob: {
        auto* e = new QPlainTextEdit(parent);
        e->setFont(font);
        return e;
    }
    default: {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setFont(font);
        if (m->isNumericColumn(index.column())) {
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A column without a table field has a negative index, which must be ruled out before
            // the field list is read. Such a column accepts decimals.
            const bool integer = m->fieldOf(index.column()) >= 0 &&
                                 m->table()->fields().at(m->fieldOf(index.column())).type ==
                                     MemTable::FieldType::Integer;
            // The patterns also accept an empty text and a lone "-", which typing passes through,
            // but no exponent or thousands separator. The editor is the validator's parent and
            // deletes it.
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(integer ? QStringLiteral("-?\\d*")
                                           : QStringLiteral("-?\\d*\\.?\\d*")),
                e));
        }
        if (col.editor == GridEditorKind::Popup || col.editor == GridEditorKind::ButtonEdit) {
            QAction* button =
                e->addAction(grid_->style()->standardIcon(col.editor == GridEditorKind::Popup
                                                              ? QStyle::SP_ArrowDown
                                                              : QStyle::SP_FileDialogContentsView),
                             QLineEdit::TrailingPosition);
            // The field name and row number are copied into the handler, so a later click does not
            // depend on the column reference. The row is the one the editor was opened on.
            const QString field = col.field;
            DataGrid* grid = grid_;
            connect(button, &QAction::triggered, grid,
                    [grid, tableRow, field] { Q_EMIT grid->editorButtonClicked(tableRow, field); });
        }
        return e;
    }
    }
}

// Fills the editor from the model. It is also used by refuseTypedNumberPastRange to put back the
// cell's value, so it must be able to run again on an open editor.
void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(Qt::EditRole);
    if (auto* e = qobject_cast<QDateEdit*>(editor)) {
        // A date box cannot be empty, so a cell without a valid date starts from today.
        e->setDate(value.toDate().isValid() ? value.toDate() : Clock::today());
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        if (e->isEditable()) {
            // The list's keys and pop-up start from the item shown, not from the first one.
            e->setCurrentIndex(e->findText(value.toString()));
            e->setEditText(value.toString());
        } else {
            // The edit role alone is not used to pick the item: the raw stored value is compared
            // with each item's data, again as plain text.
            const QVariant raw = index.data(GridModel::RawValueRole);
            int found = -1;
            for (int i = 0; i < e->count() && found < 0; ++i)
                if (!raw.isNull() && PlainValueText(e->itemData(i)) == PlainValueText(raw))
                    found = i;
            // A null or unlisted value leaves the index at -1, so no item appears chosen and the
            // box does not fall back to its first one.
            e->setCurrentIndex(found);
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        e->setPlainText(value.toString());
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(value.toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

// Returns true when the typed number was refused, in which case the editor already shows the
// cell's old value again and the caller must not commit. Editors other than line edits and
// non-numeric columns pass straight through.
bool GridDelegate::refuseTypedNumberPastRange(QWidget* editor, const QModelIndex& index) const {
    auto* e = qobject_cast<QLineEdit*>(editor);
    const GridModel* m = grid_->model();
    if (!e || !index.isValid() || !m->isNumericColumn(index.column()))
        return false;
    const QString typed = e->text().trimmed();
    // Only what was typed: a cell's own value passes as it is.
    if (typed == index.data(Qt::EditRole).toString().trimmed())
        return false;
    bool ok = false;
    const double number = typed.toDouble(&ok);
    // The cell takes digits alone: a text of digits that is no double has too many of them.
    const bool digits =
        std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    // With a limit of 1000, "-1500" parses and is refused by its size, while "999" passes. An
    // empty text or a lone "-" does not parse but has no digits, so it passes on to the model;
    // digits that overflow a double are refused.
    if (ok ? std::fabs(number) <= grid_->largestCellNumber() : !digits)
        return false;
    // The value from before the typing, never a part of what was typed.
    setEditorData(editor, index);
    // With everything selected, the next key replaces the restored value. Pressing Enter instead
    // matches the cell's own value and passes the check above.
    e->selectAll();
    QApplication::beep();
    // The message gets the typed text, copied before the editor was reset.
    grid_->refuseCellNumber(m->column(index.column()).caption, typed);
    return true;
}

// Writes the editor's value back to the model. The range check comes first, so a refused number
// never reaches setData and the cell keeps its value.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (refuseTypedNumberPastRange(editor, index))
        return;
    if (auto* e = qobject_cast<QDateEdit*>(editor)) {
        // The edit may end with the keys still in the box (Tab, Enter, the grid's own commit): what
        // was typed is its date, or the date it held before when the typing made none.
        if (auto* typed = qobject_cast<DateEdit*>(editor))
            typed->takeTyped();
        model->setData(index, e->date());
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        // An editable list stores whatever text stands in it, listed or not. A fixed list stores
        // the chosen item's value, which is an invalid variant when nothing is chosen.
        model->setData(index, e->isEditable() ? QVariant(e->currentText()) : e->currentData());
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        model->setData(index, e->toPlainText());
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, e->text());
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    if (qobject_cast<QPlainTextEdit*>(editor)) {
        // Long text gets a box at least 80 pixels high: a row of 24 grows by 56 over the rows
        // below, and a row of 100 keeps its own height.
        editor->setGeometry(option.rect.adjusted(0, 0, 0, std::max(0, 80 - option.rect.height())));
        return;
    }
    // On the first line, where the cell shows its figure: a box as high as a row taller than the
    // view would centre what is typed below what the view shows.
    editor->setGeometry(firstLineBand(option.rect));
}

// Sees the editor's keys before the editor does. Anything not handled here goes to the base class,
// which deals with Tab and with closing on Esc.
bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    // Esc in an open cell editor cancels that cell's edit only: no Esc shortcut of the window
    // takes it first.
    if (editor && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press, which then reaches
        // the base class and closes the editor without saving.
        event->accept();
        return true;
    }
    if (editor && event->type() == QEvent::KeyPress && grid_->enterMovesToNextCell()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A multi-line box keeps Enter for its line breaks.
        if (enter && !qobject_cast<QPlainTextEdit*>(editor)) {
            // A number refused leaves the keys in its cell, as a number box keeps them.
            if (refuseTypedNumberPastRange(editor, grid_->view()->currentIndex()))
                return true;
            // The commit must come before the close, while the editor still holds its text.
            // setModelData checks the range again, but by itself it could not stop the close that
            // follows, which is why the check is also made above.
            Q_EMIT commitData(editor);
            // EditNextItem asks the view to open the next cell's editor, where the base class
            // would only submit and close.
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace arap
