#include "platform/popup/PopupEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace arap;

namespace {

// A window with two boxes that share one panel holding a search box.
struct Host {
    QWidget window;
    PopupEdit* a = new PopupEdit(&window);
    PopupEdit* b = new PopupEdit(&window);
    QWidget* panel = new QWidget(&window);
    QLineEdit* search = new QLineEdit(panel);
    Host() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(a);
        l->addWidget(b);
        panel->resize(300, 200);
        panel->setFocusProxy(search);
        a->setPopupControl(panel);
        b->setPopupControl(panel);
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Window positions may differ by the platform's frame margins.
bool near(QPoint a, QPoint b) {
    return (a - b).manhattanLength() <= 8;
}

} // namespace

TEST(PopupEditTest, EachOpeningConfiguresAndBorrowsThePanel) {
    Host h;
    EXPECT_FALSE(h.panel->isVisible());
    int widthAtInit = 0;
    QObject::connect(h.a, &PopupEdit::initPopup, [&] {
        EXPECT_FALSE(h.a->isPopupVisible());
        widthAtInit = h.panel->width();
        h.panel->resize(600, h.panel->height());
    });
    QSignalSpy closed(h.a, &PopupEdit::popupClosed);
    QTest::mouseClick(h.a, Qt::LeftButton);
    ASSERT_TRUE(h.a->isPopupVisible());
    EXPECT_EQ(widthAtInit, 300);
    EXPECT_EQ(h.panel->width(), 600);
    EXPECT_TRUE(h.panel->isVisible());
    EXPECT_TRUE(h.panel->isWindow());
    EXPECT_EQ(h.panel->parentWidget(), &h.window); // still owned by its window
    EXPECT_TRUE(near(h.panel->pos(), h.a->mapToGlobal(QPoint(0, h.a->height()))));
    EXPECT_EQ(QApplication::focusWidget(), h.search);

    // Esc in the panel closes the drop-down.
    QTest::keyClick(h.search, Qt::Key_Escape);
    EXPECT_FALSE(h.a->isPopupVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(h.panel->isVisible());

    // The other box shows the same panel under itself; F4 opens it too.
    h.b->setFocus();
    QTest::keyClick(h.b, Qt::Key_F4);
    ASSERT_TRUE(h.b->isPopupVisible());
    EXPECT_FALSE(h.a->isPopupVisible());
    EXPECT_TRUE(near(h.panel->pos(), h.b->mapToGlobal(QPoint(0, h.b->height()))));
    h.b->closePopup();
    EXPECT_FALSE(h.b->isPopupVisible());
    EXPECT_EQ(closed.count(), 1); // only the box that opened it hears of the closing
}

TEST(PopupEditTest, TagTextAndLifetime) {
    Host h;
    h.a->setTag(12);
    h.a->setText("甲公司");
    EXPECT_EQ(h.a->tag(), 12);
    EXPECT_TRUE(h.a->isReadOnly());
    QPointer<QWidget> panel = h.panel;
    h.a->showPopup();
    ASSERT_TRUE(h.a->isPopupVisible());
    // A box that goes away while showing the panel leaves the panel with its window.
    delete h.a;
    EXPECT_FALSE(panel.isNull());
    h.b->showPopup();
    EXPECT_TRUE(h.b->isPopupVisible());
    h.b->closePopup();
    EXPECT_TRUE(h.b->hasFocus());
    EXPECT_EQ(h.b->cursorPosition(), h.b->text().size());

    // A disabled box does not open.
    h.b->setEnabled(false);
    h.b->showPopup();
    EXPECT_FALSE(h.b->isPopupVisible());
}

TEST(PopupEditTest, PlainDownOpensOnlyWhenAsked) {
    Host h;
    QTest::keyClick(h.a, Qt::Key_Down);
    EXPECT_FALSE(h.a->isPopupVisible());
    h.a->setOpensOnDown(true);
    QTest::keyClick(h.a, Qt::Key_Down);
    EXPECT_TRUE(h.a->isPopupVisible());
    h.a->closePopup();
}
