// The control with the keys is marked, whatever kind of button it is and however the keys came:
// by Tab, by a click, or by the program.
#include "app/ui/GridStyles.h"
#include "app/ui/LinkLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// Shows `window` active with a text box above `control`, the box with the keys by a click.
/// Returns the box, or null when the window never became active.
QLineEdit* showBelowABox(QWidget& window, QWidget* control) {
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(control);
    window.resize(300, 300);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    QTest::mouseClick(before, Qt::LeftButton);
    return before->hasFocus() ? before : nullptr;
}

TEST(FocusMarksTest, EveryButtonWithTheKeysIsMarkedHoweverTheyCame) {
    const auto flat = [] {
        auto* b = new QPushButton(QStringLiteral("查询"));
        b->setFlat(true);
        return b;
    };
    const auto link = [] {
        auto* b = new QPushButton(QStringLiteral("首页"));
        b->setFlat(true);
        b->setStyleSheet(LinkCommandStyle());
        return b;
    };
    const auto tool = [](bool raised) {
        return [raised] {
            auto* b = new QToolButton;
            b->setText(QStringLiteral("上一张"));
            b->setAutoRaise(raised);
            b->setFocusPolicy(Qt::StrongFocus);
            return b;
        };
    };
    const struct {
        const char* what;
        std::function<QWidget*()> make;
    } kinds[] = {
        {"a flat button", flat},
        {"a button", [] { return new QPushButton(QStringLiteral("确定")); }},
        {"a button drawn as a link", link},
        {"a tool button", tool(false)},
        {"a raised tool button", tool(true)},
        {"a check box", [] { return new QCheckBox(QStringLiteral("打印单据")); }},
        {"a radio button", [] { return new QRadioButton(QStringLiteral("开单")); }},
    };
    const struct {
        const char* how;
        Qt::FocusReason reason;
    } ways[] = {{"by Tab", Qt::TabFocusReason}, {"by the program", Qt::OtherFocusReason}};
    for (const auto& kind : kinds) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind.what) + " " + way.how);
            QWidget window;
            QWidget* button = kind.make();
            // A click leaves the desktop's style showing no focus until Tab is pressed.
            QLineEdit* before = showBelowABox(window, button);
            ASSERT_NE(before, nullptr);
            const QImage unmarked = button->grab().toImage();
            if (way.reason == Qt::TabFocusReason)
                QTest::keyClick(before, Qt::Key_Tab);
            else
                button->setFocus(way.reason);
            ASSERT_TRUE(button->hasFocus());
            EXPECT_NE(button->grab().toImage(), unmarked);
        }
    }
}

// A tree or list with the keys frames its current item as a grid frames its current cell, on a
// selected item's dark ground too, whether the keys came by a click on an item or by Tab; with
// the keys elsewhere the frame goes.
TEST(FocusMarksTest, ATreeOrListWithTheKeysFramesItsCurrentItem) {
    const auto tree = [](bool selected) {
        return [selected]() -> QAbstractItemView* {
            auto* t = new QTreeWidget;
            t->setHeaderHidden(true);
            auto* root = new QTreeWidgetItem(t, {QStringLiteral("全部日期")});
            for (const char* text : {"今天", "昨天", "本周", "上周"})
                new QTreeWidgetItem(root, {QString::fromUtf8(text)});
            t->expandAll();
            t->setCurrentItem(root->child(1));
            if (!selected)
                t->clearSelection();
            return t;
        };
    };
    const auto list = []() -> QAbstractItemView* {
        auto* l = new QListWidget;
        l->addItems(
            {QStringLiteral("单位类别"), QStringLiteral("结算方式"), QStringLiteral("业务项目")});
        l->setCurrentRow(1);
        return l;
    };
    const struct {
        const char* what;
        std::function<QAbstractItemView*()> make;
    } kinds[] = {{"a tree's selected item", tree(true)},
                 {"a tree's item not selected", tree(false)},
                 {"a list's item", list}};
    const QColor mark = SharedGridStyles().indicatorSelectedColor;
    // How many pixels of the current item's top edge are the mark's colour.
    const auto marked = [&](QAbstractItemView* view) {
        const QRect item = view->visualRect(view->currentIndex());
        const QImage shown = view->viewport()->grab().toImage();
        int count = 0;
        for (int x = item.left(); x <= item.right(); ++x)
            count += QColor(shown.pixel(x, item.top())) == mark ? 1 : 0;
        return std::pair(count, item.width());
    };
    for (const auto& kind : kinds) {
        for (const bool byTab : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (byTab ? " by Tab" : " by a click"));
            QWidget window;
            QAbstractItemView* view = kind.make();
            QLineEdit* before = showBelowABox(window, view);
            ASSERT_NE(before, nullptr);
            EXPECT_EQ(marked(view).first, 0);
            const QModelIndex current = view->currentIndex();
            if (byTab)
                QTest::keyClick(before, Qt::Key_Tab);
            else
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(current).center());
            ASSERT_TRUE(view->hasFocus());
            ASSERT_EQ(view->currentIndex(), current);
            const auto [count, width] = marked(view);
            EXPECT_GE(count, width - 2);
        }
    }
}

} // namespace
} // namespace arap
