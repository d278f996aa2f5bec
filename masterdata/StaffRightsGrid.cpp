#include "masterdata/StaffRightsGrid.h"

#include "data/RightsCatalogue.h"
#include "masterdata/StaffRightMarks.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace arap {

namespace {
const QString Mark = QStringLiteral("√");
constexpr int NumberWidth = 25;
constexpr int NameWidth = 160;
} // namespace

StaffRightsGrid::StaffRightsGrid(StaffRightMarks& marks, QWidget* parent)
    : QTableWidget(RightModuleCount, 2 + RightOperationCount, parent), marks_(marks) {
    setObjectName(QStringLiteral("StringGrid1"));
    setToolTip(QStringLiteral("单击右键批量处理"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cell with the keys is framed, never filled: a filled cell would hide its red mark,
    // and a selection means nothing here (the commands take the current cell).
    setSelectionMode(QAbstractItemView::NoSelection);
    // Tab walks the marks cell by cell and leaves past the last one (focusNextPrevChild).
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The number column is narrower than the style's least column.
    horizontalHeader()->setMinimumSectionSize(NumberWidth);
    QStringList headings{QStringLiteral("序"), QStringLiteral("模块名称")};
    headings << RightOperationNames();
    setHorizontalHeaderLabels(headings);
    setColumnWidth(0, NumberWidth);
    setColumnWidth(1, NameWidth);
    QFont markFont = font();
    markFont.setBold(true);
    for (int r = 0; r < rowCount(); ++r) {
        // The number and module-name columns stand still like headings.
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setTextAlignment(Qt::AlignCenter);
        auto* name = new QTableWidgetItem(RightModuleName(moduleOfRow(r)));
        for (QTableWidgetItem* fixed : {number, name}) {
            fixed->setFlags(Qt::ItemIsEnabled);
            fixed->setBackground(palette().button());
        }
        setItem(r, 0, number);
        setItem(r, 1, name);
        for (int c = 2; c < columnCount(); ++c) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setForeground(Qt::red);
            cell->setFont(markFont);
            setItem(r, c, cell);
        }
    }
    const auto pressed = [this](int row, int column) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            toggleCell(row, column);
    };
    connect(this, &QTableWidget::cellPressed, this, pressed);
    // The second press of a double click comes as the double click alone: it turns the mark
    // again, as every press does.
    connect(this, &QTableWidget::cellDoubleClicked, this, pressed);

    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu2"));
    const auto add = [this](const char* caption, const char* name, auto command) {
        popup->addAction(QString::fromUtf8(caption), this, command)
            ->setObjectName(QString::fromLatin1(name));
    };
    add("添加所有权限", "N4", [this] { SetAllRights(true); });
    add("清除所有权限", "N5", [this] { SetAllRights(false); });
    popup->addSeparator();
    add("添加本行所有权限", "N7", [this] { SetRowRights(true); });
    add("清除本行所有权限", "N8", [this] { SetRowRights(false); });
    popup->addSeparator();
    add("添加本列所有权限", "N10", [this] { SetColumnRights(true); });
    add("清除本列所有权限", "N11", [this] { SetColumnRights(false); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup->popup(viewport()->mapToGlobal(at)); });
    showMarks();
}

void StaffRightsGrid::mousePressEvent(QMouseEvent* event) {
    // The menu's row and column commands take the current cell, so the right press that opens
    // the menu must not move it to the cell under the mouse; only the left button moves it.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void StaffRightsGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // The operation columns share what the two first columns leave.
    const int width =
        std::max(40, (viewport()->width() - NumberWidth - NameWidth) / RightOperationCount);
    for (int c = 2; c < columnCount(); ++c)
        setColumnWidth(c, width);
}

bool StaffRightsGrid::focusNextPrevChild(bool next) {
    // Tab goes on to the next operation cell, along the row and on to the next row; past the
    // last cell (before the first, with Shift+Tab) it leaves the grid for the window's next
    // box, so the buttons stay in reach.
    if (hasFocus()) {
        const int first = 2, last = columnCount() - 1;
        int row = currentRow(), column = currentColumn();
        if (row < 0 || column < first) {
            column = next ? first - 1 : last + 1;
            row = std::max(row, 0);
        }
        column += next ? 1 : -1;
        if (column > last) {
            column = first;
            ++row;
        } else if (column < first) {
            column = last;
            --row;
        }
        if (row >= 0 && row < rowCount()) {
            setCurrentCell(row, column);
            return true;
        }
    }
    return QTableWidget::focusNextPrevChild(next);
}

void StaffRightsGrid::showMarks() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 2; c < columnCount(); ++c)
            item(r, c)->setText(marks_.shown(moduleOfRow(r), operationOfColumn(c)) ? Mark
                                                                                   : QString());
}

void StaffRightsGrid::after() {
    showMarks();
    Q_EMIT marksChanged();
}

void StaffRightsGrid::toggleCell(int row, int column) {
    if (operationOfColumn(column) == 0 || row < 0)
        return;
    marks_.toggle(moduleOfRow(row), operationOfColumn(column));
    after();
}

void StaffRightsGrid::SetAllRights(bool mark) {
    marks_.setAll(mark);
    after();
}

void StaffRightsGrid::SetRowRights(bool mark) {
    if (currentRow() < 0)
        return;
    marks_.setModule(moduleOfRow(currentRow()), mark);
    after();
}

void StaffRightsGrid::SetColumnRights(bool mark) {
    if (operationOfColumn(currentColumn()) == 0)
        return;
    marks_.setOperation(operationOfColumn(currentColumn()), mark);
    after();
}

} // namespace arap
