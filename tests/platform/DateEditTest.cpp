#include "platform/popup/DateEdit.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/DateTyping.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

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

/// `grid` editing the rows of `table` in `columns`, on screen and active.
bool ShowEditableGrid(DataGrid& grid, MemTable& table, const QVector<GridColumnSpec>& columns) {
    grid.setColumns(columns);
    grid.setTable(&table);
    grid.setEditable(true);
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    return QTest::qWaitForWindowActive(&grid);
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
    ASSERT_TRUE(ShowEditableGrid(grid, table, {DateColumn()}));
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

// A date is taken as typed, whichever way the keys came in (a click on any part, Tab, Shift+Tab):
// a whole date in any of its forms replaces the date, a part's digits change that part, and what
// makes no date leaves the date as it was.
TEST(DateEditTest, ATypedDateIsTakenAsTyped) {
    DateWindow w;
    test::CheckTypedDates(*w.box, ShownDay);
    EXPECT_TRUE(w.keysReached.isEmpty());
}

// However the box is left (Enter, a click on another box, a menu, another window), the date typed
// is the date it holds and shows; digits that make no date leave the date before, shown again.
// While the typing goes on the box holds the date the keys so far make, else the one before.
TEST(DateEditTest, TheDateTypedHoldsHoweverTheBoxIsLeft) {
    const struct {
        const char* name;
        std::function<void(DateWindow&)> leave;
        bool keysStay;
    } leavings[] = {
        {"Enter", [](DateWindow& w) { w.type(Qt::Key_Return); }, true},
        {"a click on another box",
         [](DateWindow& w) { QTest::mouseClick(w.after, Qt::LeftButton); }, false},
        {"a menu",
         [](DateWindow& w) {
             QMenu menu(&w);
             menu.addAction(QStringLiteral("复制"));
             menu.popup(w.box->mapToGlobal(QPoint(0, w.box->height())));
             ASSERT_TRUE(test::ProcessUntil([&] { return menu.isVisible(); }));
             // The menu has the keys: the box shows what it holds before the menu closes.
             EXPECT_EQ(w.box->text().size(), 10);
             menu.close();
         },
         false},
        {"another window",
         [](DateWindow& w) {
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             EXPECT_FALSE(w.box->hasFocus());
         },
         false},
    };
    const QDate typed(2027, 3, 5);
    for (const auto& leaving : leavings)
        for (const bool makesDate : {true, false}) {
            SCOPED_TRACE(std::string(leaving.name) + (makesDate ? ", a date" : ", no date"));
            DateWindow w;
            test::EnterDateBox(*w.box, test::DateEntry::ShiftTab);
            test::TypeText(QStringLiteral("2027030"));
            EXPECT_EQ(w.box->date(), ShownDay) << "no date yet";
            EXPECT_EQ(w.box->text(), QStringLiteral("2027030"));
            w.type(makesDate ? Qt::Key_5 : Qt::Key_0);
            EXPECT_EQ(w.box->date(), makesDate ? typed : ShownDay);
            leaving.leave(w);
            const QDate held = makesDate ? typed : ShownDay;
            EXPECT_EQ(w.box->date(), held);
            EXPECT_EQ(w.box->text(), held.toString(QStringLiteral("yyyy-MM-dd")));
            if (leaving.keysStay) {
                EXPECT_TRUE(w.box->hasFocus());
            }
        }
}

// A click on a command (a button that leaves the keys in the box, one that takes them) ends the
// typing before the command starts: after a date the command runs and reads the date the box
// shows; after digits that make no date it runs nothing, as a command's key, and the box shows
// the date it held, the keys still in it.
TEST(DateEditTest, AClickOnACommandAfterDigitsThatMakeNoDateRunsNothing) {
    const struct {
        const char* name;
        std::function<QAbstractButton*(QWidget&)> make;
        bool takesKeys;
    } commands[] = {
        {"a tool button that leaves the keys in the box",
         [](QWidget& w) {
             auto* button = new QToolButton(&w);
             button->setFocusPolicy(Qt::NoFocus);
             return button;
         },
         false},
        {"a push button", [](QWidget& w) { return new QPushButton(QStringLiteral("保存"), &w); },
         true},
    };
    const QDate typed(2027, 3, 5);
    for (const auto& command : commands)
        for (const bool makesDate : {true, false}) {
            SCOPED_TRACE(std::string(command.name) + (makesDate ? ", a date" : ", no date"));
            DateWindow w;
            QAbstractButton* button = command.make(w);
            button->show();
            std::optional<QString> read;
            QObject::connect(button, &QAbstractButton::clicked, [&] { read = w.box->text(); });
            test::EnterDateBox(*w.box, test::DateEntry::ClickYear);
            test::TypeText(makesDate ? QStringLiteral("2027-03-05") : QStringLiteral("2026-02-30"));
            test::DesktopClick(button);
            const QDate held = makesDate ? typed : ShownDay;
            EXPECT_EQ(w.box->date(), held);
            EXPECT_EQ(w.box->text(), held.toString(QStringLiteral("yyyy-MM-dd")));
            if (makesDate) {
                EXPECT_EQ(read, w.box->text()) << "what the command read";
                EXPECT_EQ(button->hasFocus(), command.takesKeys);
            } else {
                EXPECT_EQ(read, std::nullopt) << "the command ran";
                EXPECT_TRUE(w.box->hasFocus());
                EXPECT_FALSE(button->isDown());
            }
        }
}

// A key past what a date takes types nothing (a ninth digit, a separator out of place or unlike
// the first, a letter); Backspace takes back the last character typed, and all of them the date
// as it was.
TEST(DateEditTest, KeysPastADateTypeNothingAndBackspaceTakesBack) {
    DateWindow w;
    test::EnterDateBox(*w.box, test::DateEntry::Tab);
    test::TypeText(QStringLiteral("2027030512x"));
    EXPECT_EQ(w.box->text(), QStringLiteral("20270305"));
    EXPECT_EQ(w.box->date(), QDate(2027, 3, 5));
    w.type(Qt::Key_Backspace);
    EXPECT_EQ(w.box->date(), ShownDay);
    test::TypeText(QStringLiteral("7"));
    EXPECT_EQ(w.box->date(), QDate(2027, 3, 7));
    for (int i = 0; i < 8; ++i)
        w.type(Qt::Key_Backspace);
    EXPECT_EQ(w.box->date(), ShownDay);
    EXPECT_EQ(w.box->text(), QStringLiteral("2026-12-18"));
    EXPECT_EQ(w.box->findChild<QLineEdit*>()->selectedText(), QStringLiteral("2026"));

    test::TypeText(QStringLiteral("2027/3-/5/"));
    EXPECT_EQ(w.box->text(), QStringLiteral("2027/3/5"));
    EXPECT_EQ(w.box->date(), QDate(2027, 3, 5));
    w.box->setDate(ShownDay);
    test::EnterDateBox(*w.box, test::DateEntry::ClickMonth);
    test::TypeText(QStringLiteral("-3-"));
    EXPECT_EQ(w.box->text(), QStringLiteral("2026-3-18"));
    EXPECT_EQ(w.box->date(), QDate(2026, 3, 18));
    EXPECT_TRUE(w.keysReached.isEmpty());
}

// A date cell takes a typed date as the window's boxes do: opened by a double click on a middle
// row, a whole date typed replaces the cell's date, a click on the day and two digits change the
// day, and what makes no date leaves the cell as it was, however the edit ends (Enter, Tab).
TEST(DateEditTest, ADateCellTakesATypedDate) {
    MemTable table;
    table.setFields({{"code", MemTable::FieldType::Text}, {"billdate", MemTable::FieldType::Text}});
    for (const char* code : {"A1", "A2", "A3"})
        table.appendLoadedRow({QString::fromLatin1(code), QStringLiteral("2026-12-18")});
    DataGrid grid;
    ASSERT_TRUE(ShowEditableGrid(
        grid, table,
        {{.field = QStringLiteral("code"), .caption = QStringLiteral("编号")}, DateColumn()}));
    QTableView* view = grid.view();
    const struct {
        const char* name;
        bool clickDay;
        const char* typed;
        Qt::Key end;
        const char* stored;
    } cases[] = {
        {"a whole date, Enter", false, "20270305", Qt::Key_Return, "2027-03-05"},
        {"a whole date, Tab", false, "2027/3/5", Qt::Key_Tab, "2027-03-05"},
        {"the day's digits", true, "27", Qt::Key_Return, "2026-12-27"},
        {"no date", false, "20270231", Qt::Key_Return, "2026-12-18"},
        {"a date not finished", true, "202703", Qt::Key_Tab, "2026-12-18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.setValue(1, "billdate", QStringLiteral("2026-12-18"));
        const QModelIndex cell = grid.model()->index(1, 1);
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        auto* box = qobject_cast<DateEdit*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        if (c.clickDay)
            test::ClickDatePart(*box, 2);
        test::TypeText(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.end);
        grid.post();
        EXPECT_EQ(table.text(1, "billdate").left(10), QString::fromLatin1(c.stored));
        EXPECT_EQ(table.text(0, "billdate").left(10), QStringLiteral("2026-12-18"));
        EXPECT_EQ(table.text(2, "billdate").left(10), QStringLiteral("2026-12-18"));
        if (QApplication::focusWidget() != view)
            view->setFocus();
    }
}
