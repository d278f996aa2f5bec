#include "platform/grid/GridFrozenColumns.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeaders.h"
#include "platform/grid/GridModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace arap {

GridFrozenColumns::GridFrozenColumns(DataGrid* grid)
    : QObject(grid), grid_(grid), frozen_(new QTableView(grid->view())) {
    QTableView* main = grid->view();
    frozen_->setObjectName(QStringLiteral("FixedColumns"));
    frozen_->setHorizontalHeader(new GridColumnHeader(grid));
    frozen_->setModel(grid->model());
    frozen_->setItemDelegate(main->itemDelegate());
    frozen_->verticalHeader()->hide();
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(main->verticalScrollMode());
    frozen_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frozen_->setStyleSheet(main->styleSheet());
    frozen_->hide();
    connect(main->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The grid may scroll to a row before the overlay's rows have grown to let it follow.
    connect(frozen_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        frozen_->verticalScrollBar()->setValue(grid_->view()->verticalScrollBar()->value());
    });
    connect(main->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { sync(); });
    // Rows that grow to fit their text grow beside the fixed columns too.
    connect(
        main->verticalHeader(), &QHeaderView::sectionResized, frozen_->verticalHeader(),
        [this](int row, int, int size) { frozen_->verticalHeader()->resizeSection(row, size); });
    connect(grid->model(), &GridModel::rowsRebuilt, this, [this] { sync(); });
    // A header keeps or drops its sizes on its own when rows come and go; the rows measured
    // again after the change may keep the size the grid already had and say nothing.
    GridModel* m = grid->model();
    connect(m, &QAbstractItemModel::modelReset, this, &GridFrozenColumns::matchRowHeights);
    connect(m, &QAbstractItemModel::rowsInserted, this, &GridFrozenColumns::matchRowHeights);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &GridFrozenColumns::matchRowHeights);
    connect(m, &QAbstractItemModel::layoutChanged, this, &GridFrozenColumns::matchRowHeights);
    connect(grid->model(), &GridModel::selectionChanged, frozen_->viewport(),
            qOverload<>(&QWidget::update));
    main->installEventFilter(this);
    main->viewport()->installEventFilter(this);
}

void GridFrozenColumns::setCount(int count) {
    count_ = std::max(0, count);
    sync();
}

bool GridFrozenColumns::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
        event->type() == QEvent::LayoutRequest)
        place();
    return QObject::eventFilter(watched, event);
}

int GridFrozenColumns::coveredWidth() const {
    return count_ > 0 && !frozen_->isHidden() ? frozen_->width() : 0;
}

void GridFrozenColumns::sync() {
    QTableView* main = grid_->view();
    const GridModel* m = grid_->model();
    shown_ = shownCount();
    if (shown_ == 0 || m->columnCount() == 0) {
        frozen_->hide();
        return;
    }
    frozen_->setStyleSheet(main->styleSheet());
    frozen_->setFont(main->font());
    // Setting the default size sets every row to it, the measured ones too.
    QHeaderView* rows = frozen_->verticalHeader();
    if (rows->defaultSectionSize() != main->verticalHeader()->defaultSectionSize())
        rows->setDefaultSectionSize(main->verticalHeader()->defaultSectionSize());
    rows->setMinimumSectionSize(main->verticalHeader()->minimumSectionSize());
    matchRowHeights();
    for (int c = 0; c < m->columnCount(); ++c) {
        frozen_->setColumnHidden(c, c >= shown_ || main->isColumnHidden(c));
        frozen_->horizontalHeader()->resizeSection(c, main->horizontalHeader()->sectionSize(c));
    }
    frozen_->clearSpans();
    for (int v = 0; v < m->rowCount(); ++v)
        if (main->columnSpan(v, 0) > 1)
            frozen_->setSpan(v, 0, 1, std::min(main->columnSpan(v, 0), shown_));
    frozen_->verticalScrollBar()->setValue(main->verticalScrollBar()->value());
    place();
    frozen_->show();
    frozen_->raise();
}

void GridFrozenColumns::matchRowHeights() {
    const QHeaderView* from = grid_->view()->verticalHeader();
    QHeaderView* to = frozen_->verticalHeader();
    const int count = std::min(from->count(), to->count());
    for (int v = 0; v < count; ++v)
        if (to->sectionSize(v) != from->sectionSize(v))
            to->resizeSection(v, from->sectionSize(v));
}

int GridFrozenColumns::shownCount() const {
    const QTableView* main = grid_->view();
    // Kept in view past half of it, they would leave the columns after them too little room to
    // be read in, or none: those that do not fit there scroll with the rest.
    const int room = main->viewport()->width() / 2;
    int width = 0;
    int shown = 0;
    for (int c = 0; c < count_ && c < grid_->model()->columnCount(); ++c) {
        width += main->isColumnHidden(c) ? 0 : main->horizontalHeader()->sectionSize(c);
        if (width > room)
            break;
        shown = c + 1;
    }
    return shown;
}

void GridFrozenColumns::place() {
    if (shownCount() != shown_) {
        sync();
        return;
    }
    if (shown_ == 0)
        return;
    QTableView* main = grid_->view();
    int width = 0;
    for (int c = 0; c < shown_ && c < grid_->model()->columnCount(); ++c)
        width += main->isColumnHidden(c) ? 0 : main->horizontalHeader()->sectionSize(c);
    const QRect viewport = main->viewport()->geometry();
    const QRect header = main->horizontalHeader()->geometry();
    frozen_->horizontalHeader()->setFixedHeight(header.height());
    frozen_->setGeometry(viewport.x(), header.y(), std::min(width, viewport.width()),
                         header.height() + viewport.height());
}

} // namespace arap
