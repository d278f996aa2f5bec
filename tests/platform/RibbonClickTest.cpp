// A click on the ribbon runs the command of the button drawn under the pointer on the tab shown,
// however soon after the tab changed it comes: on a slow or busy computer the click on a button
// can reach the program before any other event since the click on its tab.
#include "platform/ribbon/Ribbon.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace arap;

namespace {

/// Captions long enough that the second tab's buttons take two lines at the ribbon's width.
const char* const LongCaptions[] = {"我的设置更改", "打印配置选项", "压缩数据文件", "备份数据文件",
                                    "恢复数据文件", "系统日志查看", "数据维护工具", "更改登录密码"};

/// A ribbon of two tabs in a window of its own `width` wide: "业务" with one button, "工具" with
/// the long captions above; `ran` gets the caption of each command run.
struct RibbonWindow {
    explicit RibbonWindow(QStringList& ran, int width) {
        window = std::make_unique<QWidget>();
        ribbon = new Ribbon(window.get());
        const int first = ribbon->addTab(QStringLiteral("业务"));
        auto* only = new QAction(QStringLiteral("应收开单"), window.get());
        QObject::connect(only, &QAction::triggered, [&ran] { ran << QStringLiteral("应收开单"); });
        ribbon->addButton(first, ribbon->addGroup(first), only);
        const int tools = ribbon->addTab(QStringLiteral("工具"));
        const int group = ribbon->addGroup(tools);
        for (const char* caption : LongCaptions) {
            auto* action = new QAction(QString::fromUtf8(caption), window.get());
            QObject::connect(action, &QAction::triggered,
                             [&ran, caption] { ran << QString::fromUtf8(caption); });
            ribbon->addButton(tools, group, action);
        }
        ribbon->setGeometry(0, 0, width, ribbon->sizeHint().height());
        window->resize(width, ribbon->height());
    }
    std::unique_ptr<QWidget> window;
    Ribbon* ribbon = nullptr;
};

/// The window position of the centre of each of the tools tab's buttons as the tab shows once
/// its page has been laid out.
QList<QPoint> ButtonCentresAsShown(int width) {
    QStringList ran;
    RibbonWindow shown(ran, width);
    shown.ribbon->setCurrentTab(1);
    shown.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.window.get()));
    QApplication::processEvents();
    QList<QPoint> centres;
    for (QToolButton* button : shown.ribbon->buttons(1))
        centres << button->mapTo(shown.window.get(), button->rect().center());
    return centres;
}

TEST(RibbonClick, AClickJustAfterTheTabChangedRunsTheButtonDrawnUnderThePointer) {
    // Narrow enough that the tools tab wraps its captions.
    const int width = 560;
    const QList<QPoint> centres = ButtonCentresAsShown(width);
    ASSERT_EQ(centres.size(), qsizetype(std::size(LongCaptions)));
    for (qsizetype i = 0; i < centres.size(); ++i) {
        const QString caption = QString::fromUtf8(LongCaptions[i]);
        SCOPED_TRACE(caption.toStdString());
        QStringList ran;
        RibbonWindow ribbon(ran, width);
        ribbon.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ribbon.window.get()));
        QApplication::processEvents();
        QWindow* desktop = ribbon.window->windowHandle();
        auto* tabs = ribbon.ribbon->findChild<QTabBar*>(QStringLiteral("RibbonTabs"));
        const QPoint tab = tabs->mapTo(ribbon.window.get(), tabs->tabRect(1).center());
        // Each press and release as the desktop hands them over, one after the other, with no
        // other event of the program's between them.
        test::DesktopButton(desktop, QEvent::MouseButtonPress, tab);
        test::DesktopButton(desktop, QEvent::MouseButtonRelease, tab);
        ASSERT_EQ(ribbon.ribbon->currentTab(), 1);
        test::DesktopButton(desktop, QEvent::MouseButtonPress, centres[i]);
        test::DesktopButton(desktop, QEvent::MouseButtonRelease, centres[i]);
        QApplication::processEvents();
        EXPECT_EQ(ran, QStringList{caption});
    }
}

} // namespace
