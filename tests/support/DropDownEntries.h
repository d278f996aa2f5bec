#pragma once
#include "tests/support/PaintedTexts.h"
#include "tests/support/UiDriver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <QTest>

namespace arap::test {

/// Opens `box`'s drop-down with a click, as the operator does, and reads each entry as it is
/// drawn there: the text painted in it and its height ("模糊查询 24"), "(cut)" after a text that
/// reaches past its entry; closes it again with Esc.
/// Empty when the drop-down did not open.
inline QStringList DrawnDropDownEntries(QComboBox& box) {
    DesktopClick(&box);
    QAbstractItemView* view = box.view();
    if (!ProcessUntil([&] { return view->isVisible(); }))
        return {};
    QStringList entries;
    PaintedTexts drawn(view->viewport()->size());
    view->viewport()->render(&drawn);
    for (int row = 0; row < box.count(); ++row) {
        const QRect at = view->visualRect(box.model()->index(row, box.modelColumn()));
        QString text;
        for (const PaintedTexts::Line& line : drawn.linesIn(QRectF(at))) {
            text += line.text;
            if (line.box.top() < at.top() - 0.5 || line.box.bottom() > at.bottom() + 1.5)
                text += QStringLiteral("(cut)");
        }
        entries << QStringLiteral("%1 %2").arg(text).arg(at.height());
    }
    QTest::keyClick(view, Qt::Key_Escape);
    ProcessUntil([&] { return !view->isVisible(); });
    return entries;
}

} // namespace arap::test
