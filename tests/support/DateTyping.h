#pragma once
// A date typed into a date box as the operator types it: the keys come in by a click on a part
// of the date, by Tab or by Shift+Tab, then a whole date or a part's digits are typed.
#include "platform/popup/DateEdit.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>
#include <vector>

namespace arap::test {

/// The first character of each part of the date a box shows ("yyyy-MM-dd") and its width.
inline constexpr int DatePartStart[] = {0, 5, 8};
inline constexpr int DatePartWidth[] = {4, 2, 2};

/// A point in the middle of part `part` (0 year, 1 month, 2 day) of the date `box` shows, in the
/// coordinates of its text.
inline QPoint DatePartPoint(DateEdit& box, int part) {
    auto* text = box.findChild<QLineEdit*>();
    const int middle = DatePartStart[part] + DatePartWidth[part] / 2;
    int first = -1, last = -1;
    const int y = text->height() / 2;
    for (int x = 0; x < text->width(); ++x)
        if (text->cursorPositionAt(QPoint(x, y)) == middle) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_GE(first, 0) << "part " << part << " is not shown";
    return QPoint((first + last) / 2, y);
}

/// Clicks part `part` of the date `box` shows, as the operator does.
inline void ClickDatePart(DateEdit& box, int part) {
    auto* text = box.findChild<QLineEdit*>();
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, DatePartPoint(box, part));
}

/// How the keys come into a date box.
enum class DateEntry { ClickYear, ClickMonth, ClickDay, Tab, ShiftTab };

inline const char* DateEntryName(DateEntry entry) {
    switch (entry) {
    case DateEntry::ClickYear:
        return "a click on the year";
    case DateEntry::ClickMonth:
        return "a click on the month";
    case DateEntry::ClickDay:
        return "a click on the day";
    case DateEntry::Tab:
        return "Tab";
    case DateEntry::ShiftTab:
        return "Shift+Tab";
    }
    return "";
}

/// The part each way of coming in selects: 0 year, 1 month, 2 day.
inline int PartSelectedBy(DateEntry entry) {
    switch (entry) {
    case DateEntry::ClickYear:
    case DateEntry::Tab:
        return 0;
    case DateEntry::ClickMonth:
        return 1;
    case DateEntry::ClickDay:
    case DateEntry::ShiftTab:
        return 2;
    }
    return 0;
}

/// Brings the keys into `box` by `entry`, from the boxes beside it for Tab and Shift+Tab: the
/// keys go to the box before it (after it) and come back.
inline void EnterDateBox(DateEdit& box, DateEntry entry) {
    const auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    switch (entry) {
    case DateEntry::ClickYear:
    case DateEntry::ClickMonth:
    case DateEntry::ClickDay:
        // From another box, so that the click is the one that brings the keys.
        if (box.hasFocus())
            type(Qt::Key_Tab);
        ClickDatePart(box, PartSelectedBy(entry));
        break;
    case DateEntry::Tab:
        box.setFocus();
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(box.hasFocus());
        type(Qt::Key_Tab);
        break;
    case DateEntry::ShiftTab:
        box.setFocus();
        type(Qt::Key_Tab);
        EXPECT_FALSE(box.hasFocus());
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    }
    EXPECT_TRUE(box.hasFocus()) << DateEntryName(entry);
}

/// One date typed: how the keys came in, what was typed, the date the box holds after it.
struct TypedDateCase {
    DateEntry entry;
    QString typed;
    QDate held;
};

/// The table of typed dates over a box holding `before`: each way in × a whole date as
/// "yyyymmdd", "yyyy-mm-dd" and "yyyy/m/d", the digits of the part selected, an impossible date
/// and a date not finished, which leave `before`. Every part of the whole date differs from
/// `before`'s, so that a date made of some of it shows.
inline std::vector<TypedDateCase> TypedDateCases(QDate before) {
    const QDate whole(before.year() + 1, before.month() == 3 ? 4 : 3, before.day() == 5 ? 6 : 5);
    const QString partDigits[] = {QString::number(before.year() - 1),
                                  before.month() == 7 ? QStringLiteral("08") : QStringLiteral("07"),
                                  before.day() == 27 ? QStringLiteral("26") : QStringLiteral("27")};
    std::vector<TypedDateCase> cases;
    for (const DateEntry entry : {DateEntry::ClickYear, DateEntry::ClickMonth, DateEntry::ClickDay,
                                  DateEntry::Tab, DateEntry::ShiftTab}) {
        const int part = PartSelectedBy(entry);
        QDate partDate = before;
        if (part == 0)
            partDate = QDate(partDigits[0].toInt(), before.month(), before.day());
        else if (part == 1)
            partDate = QDate(before.year(), partDigits[1].toInt(), before.day());
        else
            partDate = QDate(before.year(), before.month(), partDigits[2].toInt());
        cases.push_back({entry, whole.toString(QStringLiteral("yyyyMMdd")), whole});
        cases.push_back({entry, whole.toString(QStringLiteral("yyyy-MM-dd")), whole});
        cases.push_back({entry, whole.toString(QStringLiteral("yyyy/M/d")), whole});
        cases.push_back({entry, partDigits[part], partDate});
        cases.push_back(
            {entry, QStringLiteral("%1-02-31").arg(before.year()), before}); // no 31 February
        cases.push_back({entry, QString::number(whole.year() * 100 + whole.month()), before});
    }
    return cases;
}

/// Runs the table of typed dates in `box`, set to `before` for each case: the keys come in, the
/// date is typed key by key, Tab leaves the box; it then holds and shows the date of the case.
inline void CheckTypedDates(DateEdit& box, QDate before) {
    for (const TypedDateCase& c : TypedDateCases(before)) {
        SCOPED_TRACE(std::string(DateEntryName(c.entry)) + ", typed " + c.typed.toStdString());
        box.setDate(before);
        EnterDateBox(box, c.entry);
        TypeText(c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(box.hasFocus());
        EXPECT_EQ(box.date(), c.held);
        EXPECT_EQ(box.text(), c.held.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

} // namespace arap::test
