#include "shell/OperatorPickList.h"

#include "shell/LoginCheck.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace arap {

namespace {
constexpr int kNameColumn = 1;
}

OperatorPickList::OperatorPickList(QLineEdit* target)
    : QFrame(target, Qt::Popup), target_(target), grid_(new QTableWidget(this)) {
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(grid_);
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels({QStringLiteral("员工编号"), QStringLiteral("员工姓名"),
                                      QStringLiteral("助记码"), QStringLiteral("管理员")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setColumnWidth(0, 80);
    grid_->setColumnWidth(1, 110);
    grid_->setColumnWidth(2, 80);
    grid_->verticalHeader()->setFixedWidth(36);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { pickCurrent(); });
}

void OperatorPickList::popup() {
    MemTable staff;
    LoadLoginOperators(staff);
    grid_->setRowCount(staff.rowCount());
    QStringList numbers;
    for (int row = 0; row < staff.rowCount(); ++row) {
        const bool admin = staff.integer(row, QStringLiteral("gly_flag")) != 0;
        const QString cells[] = {
            staff.text(row, QStringLiteral("tablecode")), staff.text(row, QStringLiteral("name")),
            staff.text(row, QStringLiteral("namecode")), admin ? QStringLiteral("✔") : QString()};
        for (int column = 0; column < 4; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
        numbers << QString::number(row + 1);
        if (target_ && cells[kNameColumn] == target_->text())
            grid_->selectRow(row);
    }
    grid_->setVerticalHeaderLabels(numbers);
    if (grid_->rowCount() > 0 && grid_->selectedItems().isEmpty())
        grid_->selectRow(0);
    if (target_) {
        resize(qMax(400, target_->width()), 260);
        move(target_->mapToGlobal(QPoint(0, target_->height())));
    }
    show();
    grid_->setFocus();
}

void OperatorPickList::pickCurrent() {
    const int row = grid_->currentRow();
    if (target_ && row >= 0) {
        target_->setText(grid_->item(row, kNameColumn)->text());
        target_->setFocus();
    }
    hide();
}

bool OperatorPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickCurrent();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace arap
