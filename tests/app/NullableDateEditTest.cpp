#include "app/ui/NullableDateEdit.h"
#include "platform/sys/Clock.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace arap {
namespace {

// The calendar of an empty date box opens on today while the box stays empty; Esc leaves it empty
// as it was, and Enter takes the day the arrows moved to.
TEST(NullableDateEditTest, TheCalendarOfAnEmptyBoxOpensOnTodayAndEscKeepsItEmpty) {
    Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    QWidget window;
    auto* box = new NullableDateEdit;
    (new QVBoxLayout(&window))->addWidget(box);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    const auto open = [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        return QTest::qWaitFor([&] { return box->isCalendarShown(); }, 10000);
    };
    ASSERT_TRUE(open());
    EXPECT_EQ(box->calendarWidget()->selectedDate(), QDate(2026, 12, 18));
    EXPECT_TRUE(box->isEmptyDate());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isCalendarShown(); }, 10000));
    EXPECT_TRUE(box->isEmptyDate());

    ASSERT_TRUE(open());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isCalendarShown(); }, 10000));
    EXPECT_EQ(box->heldDate(), QDate(2026, 12, 19));
    Clock::setFixed(QDateTime());
}

} // namespace
} // namespace arap
