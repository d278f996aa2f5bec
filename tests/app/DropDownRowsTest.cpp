#include "app/ui/DropDownRows.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "tests/support/UiDriver.h"

namespace arap {
namespace {

// A box that cannot be typed in drops down the rows it is given and scrolls the rest, opened by
// the mouse as the desktop sends it; a box of fewer entries shows them all.
TEST(DropDownRows, ABoxThatCannotBeTypedInDropsDownItsRowsAndScrollsTheRest) {
    const struct {
        int entries;
        int rows;
        int shown;
    } cases[] = {{41, 20, 20}, {80, 50, 50}, {12, 20, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, " << c.rows << " rows");
        QWidget window;
        window.resize(300, 80);
        auto* box = new QComboBox(&window);
        box->setEditable(false);
        for (int i = 1; i <= c.entries; ++i)
            box->addItem(QStringLiteral("选项%1").arg(i, 2, 10, QChar('0')));
        DropDownRows(*box, c.rows);
        box->setGeometry(10, 10, 200, box->sizeHint().height());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(test::ProcessUntil([&] { return list->isVisible(); }));
        const QWidget* viewport = list->viewport();
        int whole = 0;
        for (int i = 0; i < box->count(); ++i) {
            const QRect row = list->visualRect(box->model()->index(i, 0));
            if (row.top() >= 0 && row.bottom() < viewport->height())
                ++whole;
        }
        EXPECT_EQ(whole, c.shown);
        box->hidePopup();
    }
}

} // namespace
} // namespace arap
