#include "app/ui/NumberEdit.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A box that lets the test reach its text the way typing does.
struct TypedBox : NumberEdit {
    using NumberEdit::lineEdit;
};

// A stored value keeps every decimal while the box shows the set format: focus coming and
// going, Enter and an explicit interpretation of the shown text leave it as it was.
TEST(NumberEditTest, AStoredValueOutlivesItsShownRounding) {
    const struct {
        const char* format;
        double stored;
        const char* shown;
    } cases[] = {
        {"0.00", 1234.5678, "1234.57"},  {"#,##0.00", 1234.5678, "1,234.57"},
        {"0", 0.9, "1"},                 {"0.00", 100.004, "100.00"},
        {"#.####", 0.123456, ".1235"},   {"#.####", 0, "0"},
        {"0.00", 7721.630000000001, "7721.63"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + std::string(" ") + std::to_string(c.stored));
        TypedBox box;
        box.setNumberFormat(QString::fromLatin1(c.format));
        box.setValue(c.stored);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
        box.show();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Return);
        box.interpretText();
        box.clearFocus();
        QApplication::processEvents();
        EXPECT_EQ(box.value(), c.stored);
    }
}

// What the user types replaces the value, separators allowed; more decimals than the format
// allows (or than it names) are not taken.
TEST(NumberEditTest, TypedNumbersReplaceTheValueWithinTheDecimalsAllowed) {
    const struct {
        const char* format;
        int typedDecimals;
        const char* typed;
        double value;
    } cases[] = {
        {"0.00", -1, "1,234.5", 1234.5},
        {"0.00", -1, "12.345", 12.34},
        {"0", -1, "0.9", 0},
        {"#,##0.00", 10, "0.123456", 0.123456},
        {"0.00", -1, "-3", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypedBox box;
        box.setNumberFormat(QString::fromLatin1(c.format), c.typedDecimals);
        box.setValue(1234.5678);
        box.show();
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(box.lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(box.value(), c.value);
    }
}

/// A number box under a text box that holds the focus first, on screen and active, so that a
/// click brings the focus into the number box as an operator's click does.
struct ClickedWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TypedBox* box = new TypedBox;

    ClickedWindow(const char* format, double stored) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        box->setParent(&window);
        layout->addWidget(box);
        box->setNumberFormat(QString::fromLatin1(format));
        box->setValue(stored);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
    void click() { QTest::mouseClick(box->lineEdit(), Qt::LeftButton); }
};

// A click into a box still showing its held value selects it, also when the box had the focus
// already, so digits typed next are the new value whether the box showed 0.00 or a rounded
// stored value; a click alone leaves the stored value with all its decimals.
TEST(NumberEditTest, TypingAfterAClickIsTheNewValue) {
    const struct {
        const char* format;
        double stored;
        int clicks;
        const char* typed;
        double value;
    } cases[] = {
        {"0.00", 0, 1, "2.5", 2.5},           {"0.00", 0, 2, "2.5", 2.5},
        {"#,##0.00", 1234.5678, 1, "17", 17}, {"0.00", 2.345678, 1, "", 2.345678},
        {"0.00", 2.345678, 2, "", 2.345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.clicks) + " " + c.typed);
        ClickedWindow w(c.format, c.stored);
        for (int i = 0; i < c.clicks; ++i)
            w.click();
        ASSERT_TRUE(w.box->hasFocus());
        EXPECT_EQ(w.box->lineEdit()->selectedText(), w.box->text());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        w.before->setFocus();
        EXPECT_DOUBLE_EQ(w.box->value(), c.value);
    }
}

// Once the operator has typed, a click puts the caret where it lands, so a digit can be added in
// place: 175 becomes 1750 by a 0 typed after a click at its end.
TEST(NumberEditTest, AClickAfterTypingPlacesTheCaret) {
    ClickedWindow w("0", 0);
    w.click();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("175"));
    QLineEdit* text = w.box->lineEdit();
    const QPoint end(text->width() - 4, text->height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_FALSE(text->hasSelectedText());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    EXPECT_DOUBLE_EQ(w.box->value(), 1750);
}

// A box focused for typing on shows its value as the plain number, the caret after it: the digits
// typed there are taken, and with nothing typed the value stays as held, decimals beyond those
// shown included. Leaving the box shows the display format again.
TEST(NumberEditTest, TheValueShownForTypingOnTakesTheDigitsTyped) {
    const struct {
        const char* format;
        double stored;
        const char* plain;
        const char* typed;
        double value;
        const char* shownAfter;
    } cases[] = {
        {"#,##0.00", 1750, "1750", "5", 17505, "17,505.00"},
        {"0.00", 0, "", "1750", 1750, "1750.00"},
        {"0.00", 12.5, "12.5", "3", 12.53, "12.53"},
        {"0.00", -3, "-3", "5", -35, "-35.00"},
        {"#,##0.00", 1234.5678, "1234.57", "", 1234.5678, "1,234.57"},
        {"0.00", 0.001, "", "", 0.001, "0.00"},
        {"0", 7.4, "7", "0", 70, "70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.stored) + " " + c.typed);
        ClickedWindow w(c.format, c.stored);
        w.box->setFocus();
        w.box->showForTypingOn();
        QLineEdit* text = w.box->lineEdit();
        EXPECT_EQ(text->text(), QString::fromLatin1(c.plain));
        EXPECT_FALSE(text->hasSelectedText());
        EXPECT_EQ(text->cursorPosition(), text->text().size());
        EXPECT_EQ(w.box->value(), c.stored) << "showing the plain number changes nothing";
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(text->text(), QString::fromLatin1(c.plain) + QString::fromLatin1(c.typed));
        w.before->setFocus();
        EXPECT_DOUBLE_EQ(w.box->value(), c.value);
        EXPECT_EQ(w.box->text(), QString::fromLatin1(c.shownAfter));
    }
}

// Another window taking the keys for a while leaves the box typing on: back in it, what was typed
// is still the plain number with the caret after it, and digits go on after it.
TEST(NumberEditTest, AnotherWindowLeavesTheBoxTypingOn) {
    ClickedWindow w("#,##0.00", 0);
    w.box->setFocus();
    w.box->showForTypingOn();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("17"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->lineEdit()->text(), QStringLiteral("17"));
    EXPECT_EQ(w.box->lineEdit()->cursorPosition(), 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(w.box->value(), 1750);
    w.before->setFocus();
    EXPECT_EQ(w.box->text(), QStringLiteral("1,750.00"));
}

/// A record's window in small: a box before, the number box (range ±99999, holding 30), a box
/// after and a save button with its key, which notes the value the box gives it.
struct LeftWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TypedBox* box = new TypedBox;
    QLineEdit* after = new QLineEdit(&window);
    QPushButton* save = new QPushButton(QStringLiteral("保存(&S)"), &window);
    QList<double> saved;

    LeftWindow() {
        auto* layout = new QVBoxLayout(&window);
        box->setParent(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(box),
                           static_cast<QWidget*>(after), static_cast<QWidget*>(save)})
            layout->addWidget(w);
        box->setNumberFormat(QStringLiteral("0"));
        box->setRange(-99999, 99999);
        box->setValue(30);
        QObject::connect(save, &QPushButton::clicked, [this] { saved << box->value(); });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        box->selectAll();
    }
};

// However the box is left with a number out of its range typed, the number is refused with its
// message and the box holds the value from before the typing: whatever reads the box meanwhile or
// afterwards (a window closing, the operator coming back) gets 30, never the prefix that fitted
// (99999) nor the bound; a save by its key, which leaves the keys in the box, does not run, nor
// does a click on the save button, which would otherwise store the value from before.
TEST(NumberEditTest, ANumberOutOfRangeIsRefusedHoweverTheBoxIsLeft) {
    using Leave = std::function<void(LeftWindow&)>;
    const struct {
        const char* way;
        Leave leave;
        bool stillShown; ///< the window is still there to show the box
    } cases[] = {
        {"Tab", [](LeftWindow& w) { QTest::keyClick(w.box, Qt::Key_Tab); }, true},
        {"Enter", [](LeftWindow& w) { QTest::keyClick(w.box, Qt::Key_Return); }, true},
        {"a click on another box",
         [](LeftWindow& w) { QTest::mouseClick(w.after, Qt::LeftButton); }, true},
        {"another window",
         [](LeftWindow& w) {
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             other.hide();
             w.window.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
         },
         true},
        {"a context menu",
         [](LeftWindow& w) {
             QMenu menu(&w.window);
             menu.addAction(QStringLiteral("复制"));
             menu.popup(w.box->mapToGlobal(QPoint(4, 4)));
             ASSERT_TRUE(test::ProcessUntil([&] { return menu.isVisible(); }));
             menu.close();
             ASSERT_TRUE(test::ProcessUntil([&] { return !menu.isVisible(); }));
         },
         true},
        {"the window closing", [](LeftWindow& w) { w.window.close(); }, false},
        {"a save by its key",
         [](LeftWindow& w) { QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier); }, true},
        {"a click on the save button", [](LeftWindow& w) { test::DesktopClick(w.save); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        test::MessageBoxAnswerer boxes;
        LeftWindow w;
        QTest::keyClicks(w.box->lineEdit(), QStringLiteral("999999"));
        EXPECT_EQ(w.box->value(), 30) << "read while the typing goes on";
        c.leave(w);
        EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        EXPECT_EQ(boxes.texts.value(0), QStringLiteral("数值“999999”超出允许的数值范围！"));
        EXPECT_EQ(w.box->value(), 30);
        if (c.stillShown) {
            EXPECT_EQ(w.box->text(), QStringLiteral("30"));
        }
        // The save did not run on the number refused; the next one saves 30.
        EXPECT_TRUE(w.saved.isEmpty());
        if (c.stillShown) {
            // The offscreen platform may leave the activation on a closed pop-up.
            w.window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
            QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier);
            EXPECT_TRUE(test::ProcessUntil([&] { return !w.saved.isEmpty(); }));
            EXPECT_EQ(w.saved, QList<double>{30});
        }
        // A command that reads the box while it keeps the keys ends the typing the same way.
        boxes.texts.clear();
        w.box->selectAll();
        QTest::keyClicks(w.box->lineEdit(), QStringLiteral("-100000"));
        EXPECT_FALSE(w.box->takeTyped());
        EXPECT_EQ(w.box->value(), 30);
        EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
    }
}

// A box emptied by its keys holds 0 at once, for whatever reads it while it keeps the keys (a
// save by its key) and after it is left, never the value from before; a sign or a point left
// alone counts as empty. Where its range has no 0 (a font size), the emptied box is refused as a
// typed 0 and holds its value from before.
TEST(NumberEditTest, AnEmptiedBoxHoldsZero) {
    using Empty = std::function<void(LeftWindow&)>;
    const Empty backspaces = [](LeftWindow& w) {
        w.box->lineEdit()->end(false);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    };
    const struct {
        const char* way;
        Empty empty;
        double low; ///< the least the box takes
        double held;
        const char* refusal; ///< empty when the box takes 0
    } cases[] = {
        {"Backspace", backspaces, -99999, 0, ""},
        {"Delete over the selection",
         [](LeftWindow& w) {
             w.box->selectAll();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
         },
         -99999, 0, ""},
        {"a sign left alone",
         [](LeftWindow& w) {
             w.box->selectAll();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
         },
         -99999, 0, ""},
        {"Backspace in a box from 1", backspaces, 1, 30, "数值“0”超出允许的数值范围！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        test::MessageBoxAnswerer boxes;
        LeftWindow w;
        w.box->setRange(c.low, 99999);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
        c.empty(w);
        if (!*c.refusal) {
            EXPECT_EQ(w.box->value(), 0) << "read while the box keeps the keys";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        if (*c.refusal) {
            EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
            EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(w.saved.isEmpty());
        } else {
            EXPECT_TRUE(test::ProcessUntil([&] { return !w.saved.isEmpty(); }));
            EXPECT_EQ(w.saved, QList<double>{0});
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(w.box->value(), c.held);
        EXPECT_EQ(w.box->text(), QString::number(c.held));
        EXPECT_EQ(boxes.texts.size(), *c.refusal ? 1 : 0);
    }
}

// Neither the arrow and page keys nor the wheel change the number: the value stays as stored
// (also one with more decimals than shown), and the wheel scrolls the window under the box
// without taking the keyboard from the box that has it.
TEST(NumberEditTest, OnlyTypingChangesTheNumber) {
    QScrollArea area;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* before = new QLineEdit;
    auto* box = new TypedBox;
    column->addWidget(before);
    column->addWidget(box);
    column->addSpacing(2000);
    area.setWidget(page);
    area.resize(300, 200);
    box->setNumberFormat(QStringLiteral("0.00"));
    box->setValue(7.255);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    box->setFocus();
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(box, key);
        EXPECT_EQ(box->value(), 7.255) << key;
        EXPECT_EQ(box->text(), QStringLiteral("7.26")) << key;
    }
    before->setFocus();
    QScrollBar* bar = area.verticalScrollBar();
    test::TurnWheel(box, -2);
    EXPECT_GT(bar->value(), 0);
    const int scrolled = bar->value();
    test::TurnWheel(box, 1);
    EXPECT_LT(bar->value(), scrolled);
    EXPECT_EQ(box->value(), 7.255);
    EXPECT_TRUE(before->hasFocus());
}

} // namespace
} // namespace arap
