#include "app/ui/DesktopHandOff.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace arap {
namespace {

// The desktop's opener may wait for the program it started. A window closed meanwhile (the About
// window after its web address was clicked) ends neither the opener nor hears its end as a
// refusal: nothing is shown, and the opener runs on until it ends of itself.
TEST(DesktopHandOff, AWindowClosedWhileItsOpenerRunsEndsNothingAndShowsNothing) {
    test::MessageBoxAnswerer boxes;
    test::DesktopOpenerRecorder opener;
    opener.hold();
    auto window = std::make_unique<QWidget>();
    window->show();
    OpenWithDesktop(window.get(), QStringLiteral("https://www.example.com/a%20b"),
                    QStringLiteral("官方网站"));
    ASSERT_EQ(opener.targets(1), QStringList{"https://www.example.com/a%20b"});
    window.reset();
    opener.release();
    EXPECT_EQ(opener.finished(1), QStringList{"https://www.example.com/a%20b"})
        << "the opener was ended with its window";
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
}

// Whatever the hand-off is given, a computer without a program for it says where the target is,
// to be opened by hand: a file's and a folder's full path, a web page's address. So it does when
// there is no opener (Qt's own hand-off then tried, its warnings kept off the terminal) and when
// the opener finds no program.
TEST(DesktopHandOff, WithoutAProgramTheMessageSaysWhereTheTargetIs) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("产品资料导入模板.xls"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString site = QStringLiteral("https://www.example.com/a%20b");
    const struct {
        const char* name;
        QString target;
        const char* what;
        QString place;
    } targets[] = {
        {"a file", file, "导入模板",
         QStringLiteral("位置：") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())},
        {"a folder's address", QUrl::fromLocalFile(folder.path()).toString(), "安装目录",
         QStringLiteral("位置：") + QDir::toNativeSeparators(folder.path())},
        {"a web page", site, "官方网站", QStringLiteral("网址：") + site},
    };
    const QByteArray searchPath = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    QTemporaryDir bin;
    qputenv("PATH", bin.path().toLocal8Bit());
    static QStringList said;
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    QWidget window;
    for (const bool failingOpener : {false, true}) {
        if (failingOpener) {
            QFile opener(bin.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nexit 3\n");
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        for (const auto& t : targets) {
            SCOPED_TRACE(std::string(t.name) + (failingOpener ? ", an opener" : ", no opener"));
            test::MessageBoxAnswerer boxes;
            said.clear();
            OpenWithDesktop(&window, t.target, QString::fromUtf8(t.what));
            ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
            EXPECT_EQ(boxes.texts,
                      QStringList{QStringLiteral("无法打开%1：系统中没有可以打开它的程序！")
                                      .arg(QString::fromUtf8(t.what)) +
                                  '\n' + t.place});
            EXPECT_EQ(said, QStringList()) << "Qt's hand-off on the terminal";
        }
    }
    qInstallMessageHandler(before);
    qputenv("PATH", searchPath);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
    if (!defaultBrowser.isNull())
        qputenv("DEFAULT_BROWSER", defaultBrowser);
}

} // namespace
} // namespace arap
