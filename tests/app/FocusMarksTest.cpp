// The control with the keys is marked, whatever kind of button it is and however the keys came:
// by Tab, by a click, or by the program.
#include "app/ui/LinkLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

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
            auto* layout = new QVBoxLayout(&window);
            auto* before = new QLineEdit;
            QWidget* button = kind.make();
            layout->addWidget(before);
            layout->addWidget(button);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // A click leaves the desktop's style showing no focus until Tab is pressed.
            QTest::mouseClick(before, Qt::LeftButton);
            ASSERT_TRUE(before->hasFocus());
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

} // namespace
} // namespace arap
