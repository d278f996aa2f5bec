#include "platform/popup/DateEdit.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace arap;

namespace {

const QDate ShownDay(2026, 12, 18);

/// A window that notes every key but Alt reaching it, holding a text box and a date box on a page
/// taller than the scroll area that shows it.
struct DateWindow : QWidget {
    QList<int> keysReached;
    QScrollArea* area = new QScrollArea(this);
    QLineEdit* before = new QLineEdit;
    DateEdit* box = new DateEdit;

    DateWindow() {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(before);
        column->addWidget(box);
        column->addSpacing(2000);
        area->setWidget(page);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(area);
        resize(300, 200);
        box->setDate(ShownDay);
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
        box->setFocus();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Alt)
            keysReached << event->key();
    }
    /// Types a key where the keyboard is, as the operator does.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

} // namespace

// F4, Alt+Down and Alt+Up open the calendar with the keyboard in it; the arrows move the day and
// Enter takes it: the calendar closes, the box holds the day and has the keyboard again, and the
// window never sees the Enter.
TEST(DateEditTest, TheKeysOpenTheCalendarAndEnterTakesTheDay) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } openings[] = {{Qt::Key_F4, Qt::NoModifier},
                    {Qt::Key_Down, Qt::AltModifier},
                    {Qt::Key_Up, Qt::AltModifier}};
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.key);
        DateWindow w;
        w.type(opening.key, opening.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.box->isCalendarShown(); }, 10000));
        EXPECT_EQ(w.box->date(), ShownDay);
        EXPECT_TRUE(w.box->calendarWidget()->isAncestorOf(QApplication::focusWidget()));
        w.type(Qt::Key_Right);
        w.type(Qt::Key_Down);
        w.type(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.box->isCalendarShown(); }, 10000));
        EXPECT_EQ(w.box->date(), ShownDay.addDays(8));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.box->hasFocus(); }, 10000));
        EXPECT_TRUE(w.keysReached.isEmpty());
    }
}

// Esc closes the calendar and nothing more: the box is back at the day it had (the arrows showed
// another on the way), the window never sees the key, and a read-only box opens no calendar.
TEST(DateEditTest, EscClosesOnlyTheCalendar) {
    DateWindow w;
    w.type(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.box->isCalendarShown(); }, 10000));
    w.type(Qt::Key_Right);
    EXPECT_EQ(w.box->date(), ShownDay.addDays(1));
    w.type(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.box->isCalendarShown(); }, 10000));
    EXPECT_EQ(w.box->date(), ShownDay);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.keysReached.isEmpty());

    w.box->setFocus();
    w.box->setReadOnly(true);
    w.type(Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_FALSE(w.box->isCalendarShown());
}

// The wheel over a date box scrolls the window beneath it and neither changes the date nor takes
// the keyboard from the box that has it.
TEST(DateEditTest, TheWheelScrollsTheWindowNotTheDate) {
    DateWindow w;
    w.before->setFocus();
    QScrollBar* bar = w.area->verticalScrollBar();
    test::TurnWheel(w.box, -2);
    EXPECT_GT(bar->value(), 0);
    const int scrolled = bar->value();
    test::TurnWheel(w.box, 1);
    EXPECT_LT(bar->value(), scrolled);
    EXPECT_EQ(w.box->date(), ShownDay);
    EXPECT_TRUE(w.before->hasFocus());
}

// A date cell edits with the same box: F4 opens its calendar, Esc closes the calendar and leaves
// the cell in edit, Enter takes the day, and the cell stores it when its edit ends.
TEST(DateEditTest, ADateCellTakesItsDayFromTheCalendar) {
    MemTable table;
    table.setFields({{"billdate", MemTable::FieldType::Text}});
    table.appendLoadedRow({QStringLiteral("2026-12-18")});
    GridColumnSpec column;
    column.field = QStringLiteral("billdate");
    column.caption = QStringLiteral("开单日期");
    column.width = 120;
    column.editor = GridEditorKind::Date;
    DataGrid grid;
    grid.setColumns({column});
    grid.setTable(&table);
    grid.setEditable(true);
    grid.resize(300, 200);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    QTableView* view = grid.view();
    const QModelIndex cell = grid.model()->index(0, 0);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* box = qobject_cast<DateEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    const auto open = [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        return QTest::qWaitFor([&] { return box->isCalendarShown(); }, 10000);
    };
    ASSERT_TRUE(open());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isCalendarShown(); }, 10000));
    EXPECT_TRUE(box->isVisible()) << "the cell is still in edit";
    ASSERT_TRUE(open());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isCalendarShown(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000));
    QTest::keyClick(box, Qt::Key_Return);
    grid.post();
    EXPECT_EQ(table.text(0, "billdate").left(10), QStringLiteral("2026-12-19"));
}
