/*
 * Checks the desktop launcher by writing it into a temporary folder and reading the file back. The
 * fixture redirects the XDG configuration, so the desktop folder resolves inside that directory.
 * Environment variables belong to the whole process, so each test that depends on ARAP_HOME sets
 * or clears it first, and TearDown puts the earlier value back.
 */
#include "shell/DesktopShortcut.h"
#include "data/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// Points the XDG desktop folder into a temporary directory for one test.
class DesktopShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        savedHome = qgetenv("ARAP_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        QFile dirs(dir.path() + "/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // Names the folder without creating it, which leaves the name free for the test that puts
        // a plain file there.
        dirs.write(("XDG_DESKTOP_DIR=\"" + dir.path() + "/桌面\"\n").toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        // qgetenv returns an empty array for an unset variable, so an empty saved value is
        // restored by removing the variable.
        if (savedHome.isEmpty())
            qunsetenv("ARAP_HOME");
        else
            qputenv("ARAP_HOME", savedHome);
    }
    // A file that can't be opened reads as an empty string, so the text checks fail on it.
    QString readEntry(const QString& name) {
        QFile f(dir.path() + "/桌面/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    QByteArray savedConfig, savedHome;
};

} // namespace

TEST_F(DesktopShortcutTest, WritesAnExecutableLauncherAndReplacesAnEarlierOne) {
    qunsetenv("ARAP_HOME");
    EXPECT_EQ(DesktopFolder(), dir.path() + "/桌面");
    const QString program = dir.path() + "/bin/arap";
    ASSERT_TRUE(CreateDesktopShortcut(program));
    const QString text = readEntry("arap.desktop");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nName=禾朗应收应付管理软件27.1\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nExec=\"" + program + "\"\n")) << text.toStdString();
    EXPECT_TRUE(QFile::permissions(dir.path() + "/桌面/arap.desktop") & QFile::ExeOwner);

    const QString home = dir.path() + "/账套 1";
    qputenv("ARAP_HOME", home.toUtf8());
    ASSERT_TRUE(CreateDesktopShortcut(program));
    // The assignment is quoted as one argument, otherwise the space in the folder name would split
    // it.
    EXPECT_TRUE(readEntry("arap.desktop")
                    .contains("\nExec=env \"ARAP_HOME=" + home + "\" \"" + program + "\"\n"));
    EXPECT_EQ(QDir(dir.path() + "/桌面").entryList(QDir::Files).size(), 1);
}

TEST_F(DesktopShortcutTest, ReservedCharactersOfThePathAreQuoted) {
    qunsetenv("ARAP_HOME");
    // Under the test's own folder, whose generated name holds no reserved character.
    const QString program = dir.path() + "/a\"b/$x`y\\z/arap";
    // Two layers of escaping add up: quoting turns " into \" and the entry's string value doubles
    // that backslash, giving \\". A single backslash thus ends as four.
    EXPECT_TRUE(DesktopEntryText(program).contains(
        "\nExec=\"" + dir.path() + "/a\\\\\"b/\\\\$x\\\\`y\\\\\\\\z/arap\"\n"))
        << DesktopEntryText(program).toStdString();
}

TEST_F(DesktopShortcutTest, AFolderThatCannotBeMadeIsAFailure) {
    QFile blocker(dir.path() + "/桌面");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(CreateDesktopShortcut(dir.path() + "/bin/arap"));
}
