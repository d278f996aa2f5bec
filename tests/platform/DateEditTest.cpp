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
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace arap;

namespace {

const QDate ShownDay(2026, 12, 18);

/// A window that notes every key but Alt and Shift reaching it, holding a date box between two text
/// boxes on a page taller than the scroll area that shows it.
struct DateWindow : QWidget {
    QList<int> keysReached;
    QScrollArea* area = new QScrollArea(this);
    QLineEdit* before = new QLineEdit;
    DateEdit* box = new DateEdit;
    QLineEdit* after = new QLineEdit;

    DateWindow() {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(before);
        column->addWidget(box);
        column->addWidget(after);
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
        if (event->key() != Qt::Key_Alt && event->key() != Qt::Key_Shift)
            keysReached << event->key();
    }
    /// Types a key where the keyboard is, as the operator does.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    /// Opens the calendar by F4, and waits until the window system has given it the keyboard:
    /// a calendar closed before that would be activated after it closed, on the offscreen
    /// platform, and take the focus from the box's window.
    bool openCalendar() {
        type(Qt::Key_F4);
        return QTest::qWaitFor(
            [&] {
                return box->isCalendarShown() &&
                       QGuiApplication::focusWindow() ==
                           box->calendarWidget()->window()->windowHandle();
            },
            60000);
    }
};

/// The signals a date box gives to the window that holds it, counted.
struct BoxSignals {
    QSignalSpy dateChanged;
    QSignalSpy dateTimeChanged;
    QSignalSpy editingFinished;
    explicit BoxSignals(DateEdit* box)
        : dateChanged(box, &QDateEdit::dateChanged),
          dateTimeChanged(box, &QDateEdit::dateTimeChanged),
          editingFinished(box, &QDateEdit::editingFinished) {}
};

/// The date column 开单日期 of the field `billdate`.
GridColumnSpec DateColumn() {
    return {.field = QStringLiteral("billdate"),
            .caption = QStringLiteral("开单日期"),
            .width = 120,
            .editor = GridEditorKind::Date};
}

/// Clicks the day `day` of the month the open calendar of `box` shows.
void ClickDay(DateEdit* box, int day) {
    auto* view = box->calendarWidget()->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* days = view->model();
    // The days of the neighbouring months shown lie within a week and a half of the month's
    // ends, so a day in the middle of the month appears once.
    for (int row = 0; row < days->rowCount(); ++row)
        for (int column = 0; column < days->columnCount(); ++column) {
            const QModelIndex cell = days->index(row, column);
            if (cell.data().toString() == QString::number(day)) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(cell).center());
                return;
            }
        }
    FAIL() << "no day " << day << " in the calendar";
}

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
        EXPECT_EQ(w.box->date(), ShownDay);
        w.type(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.box->isCalendarShown(); }, 10000));
        EXPECT_EQ(w.box->date(), ShownDay.addDays(8));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.box->hasFocus(); }, 10000));
        EXPECT_TRUE(w.keysReached.isEmpty());
    }
}

// Esc closes the calendar and nothing more: the box keeps the day it had (the arrows moved only
// the calendar's), the window never sees the key, and a read-only box opens no calendar.
TEST(DateEditTest, EscClosesOnlyTheCalendar) {
    DateWindow w;
    w.type(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.box->isCalendarShown(); }, 10000));
    w.type(Qt::Key_Right);
    EXPECT_EQ(w.box->calendarWidget()->selectedDate(), ShownDay.addDays(1));
    EXPECT_EQ(w.box->date(), ShownDay);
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

// The days the open calendar passes over are not taken: the box changes, and says so once, only
// when a day is taken by Enter or a click; Esc or a click beside the calendar closes it with the
// box as it was and no signal given. The keyboard is back in the box, whose edit goes on: it
// does not say it finished.
TEST(DateEditTest, OnlyTheDayTakenChangesTheBox) {
    const struct {
        const char* name;
        std::function<void(DateWindow&)> end;
        QDate taken;
    } cases[] = {
        {"Enter", [](DateWindow& w) { w.type(Qt::Key_Return); }, ShownDay.addDays(-3)},
        {"a click on a day", [](DateWindow& w) { ClickDay(w.box, 20); }, QDate(2026, 12, 20)},
        {"Esc", [](DateWindow& w) { w.type(Qt::Key_Escape); }, QDate()},
        {"a click beside the calendar",
         [](DateWindow& w) {
             // Through the window system, which hands a press to the open calendar wherever
             // it lands.
             QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               w.before->mapTo(&w, QPoint(5, 5)));
         },
         QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateWindow w;
        BoxSignals given(w.box);
        ASSERT_TRUE(w.openCalendar());
        for (int i = 0; i < 3; ++i)
            w.type(Qt::Key_Left);
        w.type(Qt::Key_Up);
        w.type(Qt::Key_Down);
        EXPECT_EQ(w.box->calendarWidget()->selectedDate(), ShownDay.addDays(-3));
        EXPECT_EQ(w.box->date(), ShownDay);
        EXPECT_EQ(given.dateChanged.count(), 0);
        c.end(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.box->isCalendarShown(); }, 60000));
        const QDate shown = c.taken.isValid() ? c.taken : ShownDay;
        EXPECT_EQ(w.box->date(), shown);
        ASSERT_EQ(given.dateChanged.count(), c.taken.isValid() ? 1 : 0);
        EXPECT_EQ(given.dateTimeChanged.count(), given.dateChanged.count());
        if (c.taken.isValid()) {
            EXPECT_EQ(given.dateChanged.at(0).at(0).toDate(), c.taken);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.box->hasFocus(); }, 60000));
        EXPECT_EQ(given.editingFinished.count(), 0);
        EXPECT_TRUE(w.keysReached.isEmpty());
    }
}

// A date box is one Tab stop, both ways, whichever part of the date is selected; Left and Right
// move between its parts (no further than either end) and digits typed replace the part selected.
TEST(DateEditTest, TheBoxIsOneTabStopAndTheArrowsMoveBetweenItsParts) {
    DateWindow w;
    const auto selected = [&] { return w.box->findChild<QLineEdit*>()->selectedText(); };
    w.before->setFocus();
    w.type(Qt::Key_Tab);
    ASSERT_TRUE(w.box->hasFocus());
    w.type(Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
    w.type(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(w.box->hasFocus());
    w.type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.before->hasFocus());

    w.type(Qt::Key_Tab);
    ASSERT_TRUE(w.box->hasFocus());
    const struct {
        Qt::Key key;
        const char* part;
    } steps[] = {{Qt::Key_Left, "2026"},
                 {Qt::Key_Right, "12"},
                 {Qt::Key_Right, "18"},
                 {Qt::Key_Right, "18"},
                 {Qt::Key_Left, "12"}};
    for (const auto& step : steps) {
        w.type(step.key);
        EXPECT_EQ(selected(), QString::fromLatin1(step.part));
    }
    w.type(Qt::Key_0);
    w.type(Qt::Key_3);
    EXPECT_EQ(w.box->date(), QDate(2026, 3, 18));
    w.type(Qt::Key_Left);
    EXPECT_TRUE(w.box->hasFocus());
    w.type(Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
    w.type(Qt::Key_Backtab, Qt::ShiftModifier);
    w.type(Qt::Key_Right);
    w.type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.before->hasFocus());
    EXPECT_TRUE(w.keysReached.isEmpty());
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
    DataGrid grid;
    grid.setColumns({DateColumn()});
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

// A date cell is one Tab stop too: Left and Right move between the parts of its editor, and Tab
// and Shift+Tab leave the cell by the grid's rules from whichever part is selected: past the last
// cell for the window's next box, back to the cell before, the value as it was.
TEST(DateEditTest, ADateCellIsOneTabStop) {
    MemTable table;
    table.setFields({{"code", MemTable::FieldType::Text}, {"billdate", MemTable::FieldType::Text}});
    table.appendLoadedRow({QStringLiteral("A1"), QStringLiteral("2026-12-18")});
    QWidget window;
    auto* before = new QLineEdit;
    auto* grid = new DataGrid;
    auto* after = new QLineEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    grid->setColumns(
        {{.field = QStringLiteral("code"), .caption = QStringLiteral("编号")}, DateColumn()});
    grid->setTable(&table);
    grid->setEditable(true);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTableView* view = grid->view();
    const QModelIndex cell = grid->model()->index(0, 1);
    const auto edit = [&] {
        view->setFocus();
        view->setCurrentIndex(cell);
        view->edit(cell);
        return qobject_cast<DateEdit*>(QApplication::focusWidget());
    };
    const auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // Shift+Tab goes to the cell before, which opens its editor as after any cell.
    const struct {
        const char* name;
        int rights;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool leavesGrid;
        int currentColumn;
    } cases[] = {
        {"Tab from the year", 0, Qt::Key_Tab, Qt::NoModifier, true, 1},
        {"Tab from the month", 1, Qt::Key_Tab, Qt::NoModifier, true, 1},
        {"Shift+Tab from the day", 2, Qt::Key_Backtab, Qt::ShiftModifier, false, 0},
        {"Shift+Tab from the month", 1, Qt::Key_Backtab, Qt::ShiftModifier, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateEdit* box = edit();
        ASSERT_NE(box, nullptr);
        auto* text = box->findChild<QLineEdit*>();
        type(Qt::Key_Left);
        type(Qt::Key_Left);
        for (int i = 0; i < c.rights; ++i)
            type(Qt::Key_Right);
        EXPECT_EQ(text->selectedText(), QStringList({"2026", "12", "18"}).at(c.rights));
        type(c.key, c.modifiers);
        QWidget* focus = QApplication::focusWidget();
        if (c.leavesGrid) {
            EXPECT_EQ(focus, after);
        } else {
            EXPECT_TRUE(view->isAncestorOf(focus) && !qobject_cast<DateEdit*>(focus));
        }
        EXPECT_EQ(view->currentIndex().column(), c.currentColumn);
        EXPECT_EQ(table.text(0, "billdate").left(10), QStringLiteral("2026-12-18"));
        grid->post();
    }
}
