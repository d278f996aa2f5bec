// The navigation window's page as the operator sees it: its picture links change their look
// under the mouse, and the page fits the window's height without a scroll bar.
#include "data/Worker.h"
#include "shell/XT_Welcome.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace arap {
namespace {

class NavigationWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInForMainWindow();
    }
    void TearDown() override {
        window_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// A navigation window of `size` with its first page shown.
    QTextBrowser* show(QSize size) {
        window_ = std::make_unique<TFrm_XT_Welcome>(nullptr);
        window_->resize(size);
        window_->show();
        WaitForWorkers();
        EXPECT_TRUE(test::ProcessUntil([&] { return !window_->refreshing(); }));
        QCoreApplication::processEvents();
        return test::Part<QTextBrowser>(window_.get(), "CppWebBrowser1");
    }
    /// Where the picture of `link` stands in the page (viewport coordinates).
    static QRect pictureRect(QTextBrowser* page, const QString& link) {
        QTextDocument* document = page->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextImageFormat image = f.charFormat().toImageFormat();
                if (!f.charFormat().isImageFormat() || image.anchorHref() != link)
                    continue;
                QTextCursor cursor(document);
                cursor.setPosition(f.position());
                const QRect caret = page->cursorRect(cursor);
                return QRect(caret.left(), caret.bottom() - int(image.height()) + 1,
                             int(image.width()), int(image.height()));
            }
        return {};
    }
    /// Where the link `link` (a picture or a text) begins in the page, -1 when it is missing.
    static int linkPosition(QTextBrowser* page, const QString& link) {
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorHref() == link)
                    return it.fragment().position();
        return -1;
    }
    /// Where the link `link` stands in the page (viewport coordinates): its picture, or the
    /// line of its text.
    static QRect linkRect(QTextBrowser* page, const QString& link) {
        const QRect picture = pictureRect(page, link);
        if (picture.isValid())
            return picture;
        const int at = linkPosition(page, link);
        if (at < 0)
            return {};
        QTextCursor cursor(page->document());
        cursor.setPosition(at);
        return page->cursorRect(cursor);
    }
    static QImage shownPicture(QTextBrowser* page, const char* name) {
        const QVariant shown =
            page->document()->resource(QTextDocument::ImageResource, QUrl(QLatin1String(name)));
        if (shown.userType() == QMetaType::QPixmap)
            return qvariant_cast<QPixmap>(shown).toImage();
        if (shown.userType() == QMetaType::QByteArray)
            return QImage::fromData(shown.toByteArray());
        return qvariant_cast<QImage>(shown);
    }
    /// The mouse moved to `at` over the page.
    static void moveMouse(QTextBrowser* page, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, page->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page->viewport(), &move);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TFrm_XT_Welcome> window_;
};

// The mouse over a picture link gives that link's picture its hover look; leaving it, or
// moving to another link, gives it back its own.
TEST_F(NavigationWindowTest, PictureLinksChangeTheirLookUnderTheMouse) {
    QTextBrowser* page = show({1150, 900});
    const QImage yskd = shownPicture(page, "images/yskd.png");
    const QImage skkd = shownPicture(page, "images/skkd.png");
    ASSERT_FALSE(yskd.isNull());
    const QRect over = pictureRect(page, QStringLiteral("ShowForm_YSKD"));
    ASSERT_TRUE(over.isValid());

    moveMouse(page, over.center());
    const QImage hovered = shownPicture(page, "images/yskd.png");
    ASSERT_EQ(hovered.size(), yskd.size());
    EXPECT_NE(hovered.convertToFormat(QImage::Format_ARGB32),
              yskd.convertToFormat(QImage::Format_ARGB32));
    // Paler: the picture's darkest pixel comes nearer to the page's white.
    const auto darkest = [](const QImage& image) {
        int least = 255 * 3;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = argb.pixel(x, y);
                if (qAlpha(p) == 255)
                    least = std::min(least, qRed(p) + qGreen(p) + qBlue(p));
            }
        return least;
    };
    EXPECT_GT(darkest(hovered), darkest(yskd));
    EXPECT_EQ(shownPicture(page, "images/skkd.png"), skkd) << "only the link under the mouse";

    moveMouse(page, pictureRect(page, QStringLiteral("ShowForm_SKKD")).center());
    EXPECT_EQ(shownPicture(page, "images/yskd.png"), yskd);
    EXPECT_NE(shownPicture(page, "images/skkd.png"), skkd);

    moveMouse(page, QPoint(2, page->viewport()->height() - 2));
    EXPECT_EQ(shownPicture(page, "images/skkd.png"), skkd);

    // The mouse leaves the page straight from a link, as when the window its click opens comes
    // over the page, and comes back onto the same link.
    moveMouse(page, over.center());
    ASSERT_NE(shownPicture(page, "images/yskd.png"), yskd);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(page->viewport(), &leave);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPicture(page, "images/yskd.png"), yskd) << "no hover look left behind";
    moveMouse(page, over.center());
    EXPECT_NE(shownPicture(page, "images/yskd.png"), yskd) << "the look again on return";
    moveMouse(page, QPoint(2, page->viewport()->height() - 2));

    // A page produced anew while the mouse is on a link shows every picture as it is.
    moveMouse(page, pictureRect(page, QStringLiteral("ShowForm_SKKD")).center());
    window_->RefreshNavigationPage();
    WaitForWorkers();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window_->refreshing(); }));
    EXPECT_EQ(shownPicture(page, "images/skkd.png"), skkd);
    moveMouse(page, pictureRect(page, QStringLiteral("ShowForm_YSKD")).center());
    EXPECT_NE(shownPicture(page, "images/yskd.png"), yskd);
}

// However tall the window, the whole diagram shows without a scroll bar: a window too low for
// the pictures' own size shrinks them (the navigation tab of a main window of 1150 × 700, a
// navigation window at its least size), a tall one keeps them as they are.
TEST_F(NavigationWindowTest, ThePageFitsTheWindowsHeight) {
    const struct {
        const char* window;
        QSize size;
        bool inMainWindow;
        bool ownSize;
    } cases[] = {{"main window", {1150, 700}, true, false},
                 {"tall", {1150, 1000}, false, true},
                 {"least", {835, 500}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QTextBrowser* page = nullptr;
        std::unique_ptr<TFrm_Main> main;
        if (c.inMainWindow) {
            main = test::StartMainWindow();
            main->resize(c.size);
            QCoreApplication::processEvents();
            ASSERT_FALSE(main->ChildWindows().isEmpty());
            auto* welcome = qobject_cast<TFrm_XT_Welcome*>(main->ChildWindows().front()->widget());
            ASSERT_NE(welcome, nullptr);
            page = test::Part<QTextBrowser>(welcome, "CppWebBrowser1");
        } else {
            page = show(c.size);
        }
        const int shown = page->viewport()->height();
        EXPECT_FALSE(page->verticalScrollBar()->isVisible());
        // The page reaches the window's bottom and no further.
        EXPECT_NEAR(page->document()->documentLayout()->documentSize().height(), shown, 1);
        // The fifth band, the bottom one, is whole.
        for (const char* link : {"ShowForm_CPML", "ShowForm_YFKD", "ShowForm_DYPZ"}) {
            const QRect picture = pictureRect(page, QLatin1String(link));
            EXPECT_GE(picture.top(), 0) << link;
            EXPECT_LE(picture.bottom(), shown) << link;
            EXPECT_EQ(picture.height() == 64, c.ownSize) << link;
            EXPECT_GE(picture.height(), 24) << link;
        }
        EXPECT_EQ(page->verticalScrollBar()->value(), 0);
        main.reset();
        WaitForWorkers();
    }
}

// The main window at its least size, 835 × 500: the navigation window stays inside the main
// window's area, its pictures shrink as far as they read, and what still does not fit scrolls
// into view. Every band of links and every line of 系统提醒 can be reached.
TEST_F(NavigationWindowTest, TheMainWindowAtItsLeastSizeReachesEveryBand) {
    auto main = test::StartMainWindow();
    main->resize(835, 500);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->size(), QSize(835, 500));
    ASSERT_FALSE(main->ChildWindows().isEmpty());
    QMdiSubWindow* frame = main->ChildWindows().front();
    auto* welcome = qobject_cast<TFrm_XT_Welcome*>(frame->widget());
    ASSERT_NE(welcome, nullptr);
    WaitForWorkers();
    ASSERT_TRUE(test::ProcessUntil([&] { return !welcome->refreshing(); }));
    QCoreApplication::processEvents();
    QTextBrowser* page = test::Part<QTextBrowser>(welcome, "CppWebBrowser1");

    // The window fills the area and no more; the page is whole inside the main window.
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->parentWidget()->rect().contains(frame->geometry()));
    const QRect shown(page->viewport()->mapTo(main.get(), QPoint(0, 0)), page->viewport()->size());
    EXPECT_TRUE(main->rect().contains(shown));

    // Every picture link of the five bands shows as the page opens, shrunk as far as it reads.
    ASSERT_EQ(page->verticalScrollBar()->value(), 0);
    for (const char* link :
         {"ShowForm_WLDWML", "ShowForm_SKKD", "ShowForm_YSKD", "ShowForm_KPDJ", "ShowForm_XTSZ",
          "ShowForm_JSZHTJ", "ShowForm_YSYFHZZ", "ShowForm_DQTX", "ShowForm_WDSZ", "ShowForm_CPML",
          "ShowForm_FKKD", "ShowForm_YFKD", "ShowForm_SPDJ", "ShowForm_DYPZ"}) {
        const QRect picture = pictureRect(page, QLatin1String(link));
        EXPECT_TRUE(page->viewport()->rect().contains(picture))
            << link << " " << picture.top() << ".." << picture.bottom() << " in "
            << page->viewport()->height();
        EXPECT_LT(picture.height(), 64) << link;
        EXPECT_GE(picture.height(), 24) << link;
    }
    // The reminders' title, first and last line scroll into view.
    for (const char* link : {"ShowForm_XTTX", "ShowForm_CheckNewVer", "ShowForm_JRSPDS"}) {
        const int at = linkPosition(page, QLatin1String(link));
        ASSERT_GE(at, 0) << link;
        QTextCursor cursor(page->document());
        cursor.setPosition(at);
        page->setTextCursor(cursor);
        page->ensureCursorVisible();
        QCoreApplication::processEvents();
        const QRect line = linkRect(page, QLatin1String(link));
        EXPECT_TRUE(page->viewport()->rect().contains(line))
            << link << " " << line.top() << ".." << line.bottom() << " in "
            << page->viewport()->height();
    }
    // Growing the main window again gives the page back its whole height.
    main->resize(1150, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0);
    EXPECT_NEAR(page->document()->documentLayout()->documentSize().height(),
                page->viewport()->height(), 1);
}

// The mouse resting on the title "系统提醒" of the figures shows its hint "点击刷新".
TEST_F(NavigationWindowTest, TheFiguresTitleHintsThatAClickRefreshes) {
    QTextBrowser* page = show(QSize(1150, 600));
    const QRect title = linkRect(page, QStringLiteral("ShowForm_XTTX"));
    ASSERT_TRUE(title.isValid());
    const QPoint at(title.left() + 6, title.center().y());
    QHelpEvent rest(QEvent::ToolTip, at, page->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(page->viewport(), &rest);
    EXPECT_TRUE(test::ProcessUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("点击刷新"));
    QToolTip::hideText();
}

// Pictures for looking at the page (not run by ctest):
//   build/tests/shell_tests --gtest_also_run_disabled_tests
//     --gtest_filter=NavigationWindowTest.DISABLED_Demo
TEST_F(NavigationWindowTest, DISABLED_Demo) {
    const QString folder = test::ShotFolder(QStringLiteral("navigation"));
    // The main window at 1150 × 700, its navigation tab in front, then the mouse on 应收开单.
    auto main = test::StartMainWindow();
    main->resize(1150, 700);
    QCoreApplication::processEvents();
    auto* welcome = qobject_cast<TFrm_XT_Welcome*>(main->ChildWindows().front()->widget());
    ASSERT_NE(welcome, nullptr);
    QTextBrowser* page = test::Part<QTextBrowser>(welcome, "CppWebBrowser1");
    main->grab().save(folder + "/main-1150x700.png");
    moveMouse(page, pictureRect(page, QStringLiteral("ShowForm_YSKD")).center());
    main->grab().save(folder + "/main-1150x700-hover-yskd.png");
    // The main window at its least size.
    main->resize(835, 500);
    QCoreApplication::processEvents();
    main->grab().save(folder + "/main-835x500.png");
    main.reset();
    WaitForWorkers();

    page = show({1150, 1000});
    moveMouse(page, pictureRect(page, QStringLiteral("ShowForm_JSZHTJ")).center());
    window_->grab().save(folder + "/page-1150x1000-hover-jszhtj.png");
}

} // namespace
} // namespace arap
