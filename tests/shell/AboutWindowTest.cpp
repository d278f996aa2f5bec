#include "data/Globals.h"
#include "platform/ini/IniFile.h"
#include "shell/About.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace arap {
namespace {

using AboutWindowTest = test::ProgramFolderTest;

// The telephone and chat rows show what the publisher set in config.ini and nothing else: a
// row without its value is hidden with its caption, the window is lower by its height (no
// empty band below the last row), and the chat action opens nothing then.
TEST_F(AboutWindowTest, ContactRowsShowOnlyThePublishersNumbers) {
    QList<int> bandsBelowTheLastRow;
    const struct {
        const char* phone;
        const char* chat;
    } cases[] = {{"", ""}, {"010-1234 5678", ""}, {"", "12345"}, {"  010-1 ", " 54321 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "|" + c.chat);
        IniFile config(path("config.ini"));
        ASSERT_TRUE(config.writeString("Other", SupportPhoneSetting, QString::fromUtf8(c.phone)));
        ASSERT_TRUE(config.writeString("Other", SupportChatSetting, QString::fromUtf8(c.chat)));
        const QString phone = QString::fromUtf8(c.phone).trimmed();
        const QString chat = QString::fromUtf8(c.chat).trimmed();

        TFrm_About about;
        about.show();
        auto* phoneLine = test::Part<QLabel>(&about, "LB_Phone");
        auto* chatLine = test::Part<QLabel>(&about, "LB_QQ");
        EXPECT_EQ(phoneLine->isVisible(), !phone.isEmpty());
        EXPECT_EQ(chatLine->isVisible(), !chat.isEmpty());
        EXPECT_EQ(phoneLine->text(), phone);
        EXPECT_EQ(chatLine->text(), chat);
        int captionsShown = 0;
        for (const QLabel* label : about.findChildren<QLabel*>())
            if (label->isVisible() &&
                (label->text() == QStringLiteral("联系电话：") || label->text() == "QQ："))
                ++captionsShown;
        EXPECT_EQ(captionsShown, int(!phone.isEmpty()) + int(!chat.isEmpty()));
        const int hiddenRows = int(phone.isEmpty()) + int(chat.isEmpty());
        EXPECT_EQ(about.size(), QSize(546, 358 - 30 * hiddenRows));
        const QLabel* webSite = test::Part<QLabel>(&about, "LB_OfficialURL");
        bandsBelowTheLastRow << about.height() - webSite->geometry().bottom();

        test::DesktopOpenerRecorder opener;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        about.LB_QQClick();
        about.LB_OfficialURLClick();
        QStringList expected;
        if (!chat.isEmpty())
            expected << TFrm_About::ChatLink(chat);
        expected << OfficialSiteAddress;
        // The desktop's opener runs apart from the program: the two may arrive in any order.
        QStringList opened = opener.targets(int(expected.size()));
        opened.sort();
        expected.sort();
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), OfficialSiteAddress);
    }
    // The band below the web site's row is the same whichever rows show.
    EXPECT_EQ(bandsBelowTheLastRow,
              QList<int>(bandsBelowTheLastRow.size(), bandsBelowTheLastRow.last()));
}

// The chat number and the web address are drawn as links: pure blue (the underline is a line of
// the text's own colour), with the hand cursor and their hints.
TEST_F(AboutWindowTest, TheLinksAreBlueUnderlinedAndHinted) {
    IniFile config(path("config.ini"));
    ASSERT_TRUE(config.writeString("Other", SupportChatSetting, QStringLiteral("12345")));
    TFrm_About about;
    about.show();
    const struct {
        const char* name;
        const char* hint;
    } links[] = {{"LB_QQ", "点击联系我们"}, {"LB_OfficialURL", "访问官方网站"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        auto* label = test::Part<QLabel>(&about, link.name);
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(link.hint));
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        const QImage image = label->grab().toImage();
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                blue += QColor(image.pixel(x, y)) == QColor(Qt::blue);
        // At least the underline's length in pure blue.
        EXPECT_GE(blue, label->fontMetrics().horizontalAdvance(label->text()) / 2);
    }
}

// Pictures of the window with both contact rows and with neither (not run by ctest):
//   build/tests/shell_tests --gtest_also_run_disabled_tests
//   --gtest_filter=AboutWindowTest.DISABLED_Demo
TEST_F(AboutWindowTest, DISABLED_Demo) {
    const QString folder = test::ShotFolder(QStringLiteral("about"));
    for (const bool numbers : {true, false}) {
        IniFile config(path("config.ini"));
        config.writeString("Other", SupportPhoneSetting, numbers ? "010-1234 5678" : "");
        config.writeString("Other", SupportChatSetting, numbers ? "12345" : "");
        TFrm_About about;
        about.show();
        about.grab().save(folder + (numbers ? "/about.png" : "/about-without-numbers.png"));
    }
}

} // namespace
} // namespace arap
