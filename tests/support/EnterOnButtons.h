#pragma once
// Walks a window's Tab stops as the operator does and presses Enter on every push or tool button
// that Tab reaches.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace arap::test {

/// What Enter did on one button Tab reached.
struct EnterOnButton {
    QString button;      ///< its objectName, or its text where it has none
    int presses = 0;     ///< how often Enter pressed it (once is right)
    bool framed = false; ///< it has the focus and its window draws the keyboard's focus frame
};

/// Goes once round the Tab stops of the active window from the widget with the focus (out of a
/// grid from its last cell, so a long list is not walked cell by cell) and presses Enter on every
/// push and tool button reached. The button's own commands are cut off first (its clicks then do
/// nothing but count), so the walk stays in the window.
inline QList<EnterOnButton> PressEnterOnEveryButtonTabReaches(int limit = 400) {
    QList<EnterOnButton> pressed;
    QSet<QWidget*> seen;
    QWidget* first = QApplication::focusWidget();
    for (int step = 0; step < limit; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (step > 0 && focus == first))
            break;
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (button && (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) &&
            !seen.contains(focus)) {
            seen.insert(focus);
            for (auto signal : {&QAbstractButton::clicked, &QAbstractButton::toggled})
                QObject::disconnect(button, signal, nullptr, nullptr);
            QObject::disconnect(button, &QAbstractButton::pressed, nullptr, nullptr);
            QObject::disconnect(button, &QAbstractButton::released, nullptr, nullptr);
            EnterOnButton entry{button->objectName().isEmpty() ? button->text()
                                                               : button->objectName()};
            const auto count =
                QObject::connect(button, &QAbstractButton::clicked, [&entry] { ++entry.presses; });
            entry.framed =
                button->hasFocus() && button->window()->testAttribute(Qt::WA_KeyboardFocusChange);
            QTest::keyClick(button, Qt::Key_Return);
            QObject::disconnect(count);
            pressed.append(entry);
        }
        QWidget* at = QApplication::focusWidget();
        QTableView* cells = nullptr;
        for (QWidget* w = at; w && !w->isWindow(); w = w->parentWidget())
            if (auto* view = qobject_cast<QTableView*>(w); view && view->tabKeyNavigation())
                cells = view;
        // From the grid's last cell Tab leaves it (Ctrl+Tab would turn a window's pages).
        if (cells && cells->model()->rowCount() > 0) {
            const QHeaderView* columns = cells->horizontalHeader();
            for (int visual = columns->count() - 1; visual >= 0; --visual)
                if (const int column = columns->logicalIndex(visual);
                    !columns->isSectionHidden(column)) {
                    cells->setCurrentIndex(
                        cells->model()->index(cells->model()->rowCount() - 1, column));
                    break;
                }
            at = QApplication::focusWidget();
        }
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return pressed;
}

} // namespace arap::test
