#pragma once
// The refusal a number box gives for a number past its range, typed as the operator does.
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace arap::test {

/// A number past the range of every number box (and of the amounts a bill holds).
inline const QString TooLargeNumber = QStringLiteral("99999999999999");

/// What a box called `name` says when TooLargeNumber is typed into it.
inline QString TooLargeNumberRefusal(const QString& name) {
    return QStringLiteral("%1“%2”超出允许的数值范围！").arg(name, TooLargeNumber);
}

/// Gives `box` the keys, types TooLargeNumber over what it shows, leaves it by Tab and answers
/// the messages shown from then until the first of them (the refusal) has come.
inline QStringList RefusalsOfATooLargeNumber(QWidget* box, MessageBoxAnswerer& boxes) {
    boxes.texts.clear();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), TooLargeNumber);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessUntil([&] { return !boxes.texts.isEmpty(); });
    QApplication::processEvents();
    return boxes.texts;
}

} // namespace arap::test
