// The keys every window shares (installed once on the application, as the program's start does):
// Enter presses the focused button in any window without pressing a dialog's default button as
// well or cutting an Enter chain short, Tab leaves every box of several lines, and the wheel over
// a drop-down list changes no choice.
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace arap {
namespace {

/// A window (a plain one or a dialog) holding a text box, a push button, a tool button and a
/// default 确定, each counting its presses.
struct ButtonWindow {
    std::unique_ptr<QWidget> window;
    QLineEdit* text = new QLineEdit;
    QPushButton* push = new QPushButton(QStringLiteral("保存"));
    QToolButton* tool = new QToolButton;
    QPushButton* ok = new QPushButton(QStringLiteral("确定"));
    int pushed = 0, tooled = 0, oked = 0;

    explicit ButtonWindow(bool dialog)
        : window(dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(window.get());
        for (QWidget* w : std::initializer_list<QWidget*>{text, push, tool, ok})
            layout->addWidget(w);
        tool->setFocusPolicy(Qt::StrongFocus);
        ok->setDefault(true);
        QObject::connect(push, &QPushButton::clicked, [this] { ++pushed; });
        QObject::connect(tool, &QToolButton::clicked, [this] { ++tooled; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oked; });
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    /// Enter (or the keypad's Enter) where `focus` has the keyboard.
    void enterOn(QWidget* focus, Qt::Key key = Qt::Key_Return) {
        focus->setFocus();
        QTest::keyClick(focus, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
};

// Enter on a focused push or tool button presses that button once, in a plain window and in a
// dialog; the dialog's default button is not pressed with it. Enter in a text box of the dialog
// still presses the default button.
TEST(ProgramKeysTest, EnterPressesTheFocusedButtonInEveryWindow) {
    for (const bool dialog : {false, true}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(dialog ? "dialog " : "window ") + std::to_string(key));
            ButtonWindow w(dialog);
            w.enterOn(w.push, key);
            w.enterOn(w.tool, key);
            EXPECT_EQ(w.pushed, 1);
            EXPECT_EQ(w.tooled, 1);
            EXPECT_EQ(w.oked, 0);
            w.enterOn(w.text, key);
            EXPECT_EQ(w.oked, dialog ? 1 : 0);
            EXPECT_EQ(w.pushed + w.tooled, 2);
        }
    }
}

// A button with an Enter chain going on from it passes the focus on and is not pressed; the
// button the chain ends on is pressed by the next Enter. A disabled button presses nothing.
TEST(ProgramKeysTest, EnterChainsThroughButtonsKeepTheirWay) {
    ButtonWindow w(false);
    ChainEnterKey({w.text, w.push, w.tool});
    w.enterOn(w.text);
    EXPECT_EQ(QApplication::focusWidget(), w.push);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.tool);
    EXPECT_EQ(w.pushed, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.tooled, 1);
}

// An Enter chain whose next box lies on a page not in front (of a tab widget, of a stacked
// widget inside another page) brings the pages to the front first, outermost first, and the box
// takes the keys; so does a refusal that names such a box.
TEST(ProgramKeysTest, EnterChainsBringTheNextBoxsPageToTheFront) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* tabs = new QTabWidget;
    column->addWidget(first);
    column->addWidget(tabs);
    auto* front = new QLineEdit;
    tabs->addTab(front, QStringLiteral("基本信息"));
    auto* stack = new QStackedWidget;
    tabs->addTab(stack, QStringLiteral("其他"));
    stack->addWidget(new QLineEdit);
    auto* inner = new QLineEdit;
    stack->addWidget(inner);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ChainEnterKey({first, inner, front});

    first->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(stack->currentWidget(), inner);
    EXPECT_EQ(QApplication::focusWidget(), inner);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), front);

    test::MessageBoxAnswerer boxes;
    ShowRefusalAt(&window, QStringLiteral("不能为空！"), inner);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), inner);
}

// Tab and Shift+Tab leave every box of several lines that takes input, plain or rich, typing
// nothing into it; a text browser keeps Tab for its links.
TEST(ProgramKeysTest, TabLeavesEveryBoxOfSeveralLines) {
    const struct {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> text;
    } boxes[] = {
        {"plain", [] { return new QPlainTextEdit; },
         [](QWidget* b) { return static_cast<QPlainTextEdit*>(b)->toPlainText(); }},
        {"rich", [] { return new QTextEdit; },
         [](QWidget* b) { return static_cast<QTextEdit*>(b)->toPlainText(); }},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        QWidget* box = c.make();
        auto* after = new QLineEdit;
        for (QWidget* w : std::initializer_list<QWidget*>{before, box, after})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const std::pair<Qt::KeyboardModifiers, QWidget*> moves[] = {{Qt::NoModifier, after},
                                                                    {Qt::ShiftModifier, before}};
        for (const auto& [modifiers, next] : moves) {
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("ab"));
            QTest::keyClick(box, Qt::Key_Tab, modifiers);
            EXPECT_EQ(QApplication::focusWidget(), next);
        }
        EXPECT_EQ(c.text(box), QStringLiteral("abab"));
    }
    QTextBrowser browser;
    browser.show();
    browser.ensurePolished();
    EXPECT_FALSE(browser.tabChangesFocus());
}

// A grid cell of several lines edits in a box of several lines too: Tab ends its edit, which
// stores the text typed without a Tab character, and the keyboard leaves the box.
TEST(ProgramKeysTest, TabLeavesACellOfSeveralLines) {
    MemTable table;
    table.setFields({{"remark", MemTable::FieldType::Text}, {"name", MemTable::FieldType::Text}});
    table.appendLoadedRow({QStringLiteral("a"), QStringLiteral("b")});
    const GridColumnSpec remark{.field = QStringLiteral("remark"),
                                .caption = QStringLiteral("说明"),
                                .editor = GridEditorKind::Blob};
    const GridColumnSpec name{.field = QStringLiteral("name"), .caption = QStringLiteral("名称")};
    DataGrid grid;
    grid.setColumns({remark, name});
    grid.setTable(&table);
    grid.setEditable(true);
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    const QModelIndex cell = grid.model()->index(0, 0);
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    auto* editor = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("xy"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), editor);
    grid.post();
    EXPECT_EQ(table.text(0, "remark"), QStringLiteral("axy"));
}

// The wheel over a drop-down list, plain, editable or of fonts, leaves its choice, whether the
// list has the focus or not, takes no focus from another box, and scrolls the window beneath.
TEST(ProgramKeysTest, TheWheelOverADropDownChangesNoChoice) {
    const struct {
        const char* name;
        std::function<QComboBox*()> make;
    } lists[] = {
        {"plain", [] { return new QComboBox; }},
        {"editable",
         [] {
             auto* box = new QComboBox;
             box->setEditable(true);
             return box;
         }},
        {"fonts", [] { return new QFontComboBox; }},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.name);
        QScrollArea area;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* before = new QLineEdit;
        QComboBox* list = c.make();
        if (list->count() < 3)
            list->addItems({QStringLiteral("年月日"), QStringLiteral("月日年"),
                            QStringLiteral("日月年")});
        list->setCurrentIndex(1);
        const QString chosen = list->currentText();
        column->addWidget(before);
        column->addWidget(list);
        column->addSpacing(2000);
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        QScrollBar* bar = area.verticalScrollBar();
        for (QWidget* focused : {static_cast<QWidget*>(before), static_cast<QWidget*>(list)}) {
            focused->setFocus();
            bar->setValue(0);
            test::TurnWheel(list, -2);
            EXPECT_GT(bar->value(), 0);
            const int scrolled = bar->value();
            test::TurnWheel(list, 1);
            EXPECT_LT(bar->value(), scrolled);
            EXPECT_EQ(list->currentIndex(), 1);
            EXPECT_EQ(list->currentText(), chosen);
            EXPECT_TRUE(focused->hasFocus());
        }
    }
}

// F4 and Alt+Down in a box with a button at its end press the button once, read-only box or
// not; Qt's clear button is no such button, and a disabled button is not pressed.
TEST(ProgramKeysTest, F4AndAltDownPressTheButtonAtTheEndOfABox) {
    const struct {
        const char* name;
        bool readOnly, clearButton, button, buttonEnabled;
        int presses; ///< by each of the two keys
    } boxes[] = {
        {"a box with a button", false, false, true, true, 1},
        {"a read-only box with a button", true, false, true, true, 1},
        {"a box with a clear button and a button", false, true, true, true, 1},
        {"a box with only the clear button", false, true, false, true, 0},
        {"a box whose button is off", false, false, true, false, 0},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QLineEdit(QStringLiteral("D:/备份"));
        layout->addWidget(box);
        box->setReadOnly(c.readOnly);
        box->setClearButtonEnabled(c.clearButton);
        int pressed = 0;
        if (c.button) {
            QAction* button = box->addAction(window.style()->standardIcon(QStyle::SP_DirOpenIcon),
                                             QLineEdit::TrailingPosition);
            button->setEnabled(c.buttonEnabled);
            QObject::connect(button, &QAction::triggered, [&pressed] { ++pressed; });
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        EXPECT_EQ(pressed, c.presses);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(pressed, 2 * c.presses);
        EXPECT_EQ(box->text(), QStringLiteral("D:/备份"));
    }
}

} // namespace
} // namespace arap
