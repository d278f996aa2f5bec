#include "app/ui/FolderChooser.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "backup/BackupWindows.h"
#include "backup/Clt_BakCfg.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>
#include <vector>

namespace arap {
namespace {

class BakCfgWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().CompanyName = QStringLiteral("禾朗");
        // The saves are the administrators'.
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
        window = std::make_unique<TFrm_Clt_BakCfg>(nullptr);
        window->show();
    }
    void TearDown() override {
        WaitForWorkers();
        window.reset();
        ProgramFolderTest::TearDown();
    }
    QLineEdit* edit(const char* name) { return test::Part<QLineEdit>(window, name); }
    void press(const char* button) {
        test::Part<QPushButton>(window, button)->click();
        EXPECT_TRUE(test::ProcessUntil([this] { return !window->busy(); }));
        WaitForWorkers();
    }
    std::unique_ptr<TFrm_Clt_BakCfg> window;
};

TEST_F(BakCfgWindowTest, ShowsTheStoredKeysAndRefusesAnEmptyMailServer) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("备份配置"));
    EXPECT_TRUE(test::Part<QCheckBox>(window, "CheckBox0")->isChecked());
    EXPECT_EQ(edit("Edit11")->text(), QStringLiteral("u_DataBackup/27.1/禾朗"));
    EXPECT_EQ(edit("Edit3")->displayText(), QString());
    test::MessageBoxAnswerer boxes;
    test::Part<QCheckBox>(window, "CheckBox3")->setChecked(true);
    edit("Edit1")->clear();
    edit("Edit7")->setText("0");
    press("BitBtn1");
    ASSERT_EQ(boxes.texts, QStringList{QStringLiteral("邮件服务器不能为空，请重新输入！")});
    EXPECT_EQ(window->focusWidget(), edit("Edit1"));
    EXPECT_EQ(edit("Edit7")->text(), "25");
    EXPECT_EQ(window->SettingsSaved, 0);
    EXPECT_TRUE(window->isVisible());
}

// The timed backup's row is disabled whole, its texts as its boxes.
TEST_F(BakCfgWindowTest, TheTimedBackupRowIsDisabledWhole) {
    for (const char* name : {"Edit12", "DateTimePicker1"})
        EXPECT_FALSE(test::Part<QWidget>(window, name)->isEnabled()) << name;
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        for (const char* text : {"备份时间：每", "天的", "进行备份"})
            if (label->text() == QString::fromUtf8(text)) {
                texts << label->text();
                EXPECT_FALSE(label->isEnabled()) << text;
            }
    EXPECT_EQ(texts.size(), 3);
}

// No button is the window's default: Enter on a check box presses nothing, and on a button it
// presses that button.
TEST_F(BakCfgWindowTest, EnterPressesOnlyTheButtonThatHasTheKeys) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        const char* control;
        QStringList shown;
    } cases[] = {
        {"CheckBox0", {}},
        {"CheckBox6", {}},
        {"BitBtn3", {QStringLiteral("发件邮箱不能为空，请重新输入！")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        test::MessageBoxAnswerer boxes;
        auto* control = test::Part<QWidget>(window, c.control);
        control->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return control->hasFocus(); }));
        QTest::keyClick(control, Qt::Key_Return);
        WaitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.texts, c.shown);
        EXPECT_TRUE(window->isVisible());
    }
}

// The folder chooser of 本地备份路径 closed without a folder is refused, and the keys go to the
// folder box the refusal names, not back to the box they were in.
TEST_F(BakCfgWindowTest, ACancelledFolderChoiceFocusesTheFolderBox) {
    const QString stored = edit("Edit_OldPath")->text();
    // The chooser opened by the mouse from another box, and by F4 in the folder box itself.
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "F4" : "button");
        // The closed chooser may leave the activation behind it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        test::MessageBoxAnswerer boxes;
        test::FileDialogCancel cancel;
        if (byKeys) {
            edit("Edit_OldPath")->setFocus();
            QTest::keyClick(edit("Edit_OldPath"), Qt::Key_F4);
        } else {
            edit("Edit6")->setFocus();
            test::Part<QAction>(window, "Edit_OldPathButton")->trigger();
        }
        ASSERT_TRUE(cancel.cancelled());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("本地备份路径不能为空，请重新选择！")});
        EXPECT_EQ(window->focusWidget(), edit("Edit_OldPath"));
        EXPECT_EQ(edit("Edit_OldPath")->text(), stored);
        // It opened at the folder the box holds, or the nearest one of it there is.
        EXPECT_EQ(cancel.openedAt, FolderToOpenAt(stored));
        EXPECT_TRUE(QDir(stored).absolutePath().startsWith(cancel.openedAt)) << qPrintable(stored);
    }
}

// A folder of 500 characters is taken with its separator after it; one of 501 is refused as too
// long and the box keeps its text.
TEST_F(BakCfgWindowTest, TheFolderChooserRefusesAFolderOf501Characters) {
    const auto folderOf = [this](int length) {
        QString path = folder() + QStringLiteral("/长") + QString::number(length);
        while (path.size() < length) {
            const int room = length - int(path.size()) - 1;
            path += '/' + QString(std::min(room, 200), QChar('d'));
            if (path.size() + 1 == length)
                path += 'e';
        }
        EXPECT_TRUE(QDir().mkpath(path)) << qPrintable(path);
        return path;
    };
    const QString stored = edit("Edit_OldPath")->text();
    for (const int length : {500, 501}) {
        SCOPED_TRACE(length);
        const QString chosen = folderOf(length);
        ASSERT_EQ(chosen.size(), length);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        test::MessageBoxAnswerer boxes;
        test::UiScript choose([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return false;
            // Typed into the name box, as the operator may give a folder.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            name->setText(chosen);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        test::Part<QAction>(window, "Edit_OldPathButton")->trigger();
        ASSERT_TRUE(choose.finished());
        if (length == 500) {
            EXPECT_EQ(boxes.texts, QStringList());
            EXPECT_EQ(edit("Edit_OldPath")->text(), chosen + '/');
        } else {
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("本地备份路径太长，请重新选择！")});
            EXPECT_EQ(edit("Edit_OldPath")->text(), stored);
        }
        edit("Edit_OldPath")->setText(stored);
    }
}

// Every control lies wholly inside the window and none on another (the copyright line under
// the buttons, the buttons whole).
TEST_F(BakCfgWindowTest, NoControlOverlapsAnotherOrRunsOffTheWindow) {
    QCoreApplication::processEvents();
    QList<std::pair<QString, QRect>> placed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->parentWidget() != window.get())
            continue;
        const QRect at = w->geometry();
        EXPECT_TRUE(window->rect().contains(at)) << w->objectName().toStdString();
        for (const auto& [name, other] : placed)
            EXPECT_FALSE(at.intersects(other))
                << w->objectName().toStdString() << " on " << name.toStdString();
        placed.append({w->objectName(), at});
    }
    EXPECT_GE(test::Part<QPushButton>(window, "BitBtn1")->height(), 40);
}

// A sunken rule two pixels high runs along the top of the window, across its whole width, above
// the first row.
TEST_F(BakCfgWindowTest, ABevelRunsAlongTheTop) {
    QCoreApplication::processEvents();
    auto* bevel = test::Part<QFrame>(window, "Bevel1");
    EXPECT_EQ(bevel->frameShape(), QFrame::HLine);
    EXPECT_EQ(bevel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(bevel->geometry(), QRect(0, 0, window->width(), 2));
    EXPECT_GT(test::Part<QCheckBox>(window, "CheckBox0")->mapTo(window.get(), QPoint()).y(), 2);
}

// On an office laptop's screen (1366 x 768) at 125 % and 150 % the window is taller than the
// room: what lies above 保存 and 退出 scrolls, the two stay in sight below it without a scroll.
TEST_F(BakCfgWindowTest, OnALaptopScreenSaveAndExitStayInSight) {
    QScreen* laptop = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QStringLiteral("Laptop"))
            laptop = s;
    ASSERT_NE(laptop, nullptr) << "the tests' screens are missing";
    QWidget owner;
    owner.setGeometry(QRect(laptop->availableGeometry().topLeft(), QSize(300, 200)));
    owner.show();
    TFrm_Clt_BakCfg shown(&owner);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    QCoreApplication::processEvents();
    EXPECT_LE(shown.frameGeometry().height(), laptop->availableGeometry().height());
    auto* scroller = shown.findChild<QScrollArea*>(QStringLiteral("DialogScroller"));
    // What scrolls takes all the room the buttons and the links under them leave: none of it
    // lies empty below them.
    auto* save = test::Part<QPushButton>(&shown, "BitBtn1");
    EXPECT_LT(shown.height() - save->mapTo(&shown, QPoint(0, save->height())).y(),
              2 * save->height());
    for (const char* name : {"BitBtn1", "BitBtn2"}) {
        SCOPED_TRACE(name);
        auto* button = test::Part<QPushButton>(&shown, name);
        EXPECT_FALSE(scroller && scroller->isAncestorOf(button));
        EXPECT_TRUE(
            shown.rect().contains(QRect(button->mapTo(&shown, QPoint(0, 0)), button->size())))
            << button->mapTo(&shown, QPoint(0, 0)).y() << " in " << shown.height();
    }
    if (qEnvironmentVariableIsSet("ARAP_SHOT_FOLDER"))
        shown.grab().save(test::ShotFolder(QStringLiteral("backup")) +
                          QStringLiteral("/backup-settings-on-a-laptop.png"));
}

TEST_F(BakCfgWindowTest, SaveWritesTheFieldsAndCloses) {
    test::MessageBoxAnswerer boxes;
    edit("Edit10")->setText(QStringLiteral("ftp密码"));
    edit("Edit6")->setText("-3");
    press("BitBtn1");
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("设置成功！")});
    EXPECT_EQ(window->SettingsSaved, 1);
    EXPECT_FALSE(window->isVisible());
    IniFile ini(path("config.ini"));
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_retentiondays"), "0");
    EXPECT_EQ(SecretStore::unprotect(ini.readString("Ftp_Cfg", "F_password")),
              QStringLiteral("ftp密码"));
}

// The help marks open the maker's pages; "获取授权码：" and its mark the cloud disk's page with
// the configured ids, which reach it whole even when they hold a query's own signs.
TEST_F(BakCfgWindowTest, TheLinksHandTheirPagesToTheDesktop) {
    dm_->NetdiskAppKey = QStringLiteral("key+1&x=#");
    dm_->NetdiskAppId = QStringLiteral("id 2");
    IniFile(path("config.ini"))
        .writeString("Baidu_NetDisk_Cfg", "B_N_oauthaddress", "https://oauth.example.com");
    const QString authorise = "https://oauth.example.com/oauth/2.0/authorize?response_type=code"
                              "&client_id=key%2B1%26x%3D%23&redirect_uri=oob"
                              "&scope=basic,netdisk&device_id=id%202";
    const struct {
        const char* label;
        QString target;
        const char* hint;
    } links[] = {
        {"Label19", OfficialSiteAddress + "/unews/uqa/118.html", "点击查看如何获取QQ邮箱SMTP授权码"},
        {"Label23", OfficialSiteAddress + "/unews/uqa/199.html", "点击查看如何设置网盘存放目录"},
        {"Label20", authorise, "点击获取授权码"},
        {"Label21", authorise, "点击获取授权码"},
        {"LB_OfficialURL", OfficialSiteAddress, "点击打开官方网站"},
    };
    ASSERT_FALSE(OfficialSiteAddress.isEmpty());
    test::DesktopOpenerRecorder opener;
    test::MessageBoxAnswerer boxes;
    QStringList expected;
    for (const auto& link : links) {
        auto* label = test::Part<QLabel>(window, link.label);
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(link.hint)) << link.label;
        QTest::mouseClick(label, Qt::LeftButton);
        expected << link.target;
        EXPECT_EQ(opener.targets(int(expected.size())), expected) << link.label;
    }
    EXPECT_EQ(test::Part<QLabel>(window, "LB_OfficialURL")->text(), OfficialSiteAddress);
    QTest::mouseClick(test::Part<QLabel>(window, "LB_CopyRight_S"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{CopyrightText});
}

// A verification of a mail or FTP server that took the connection and never answers is
// cancelled from its wait box: the box's close button, or Esc pressed while the box has the keys,
// ends it at once (the reply time-outs are minutes), the window is free again and says so in
// Chinese. 退出 during a verification cancels it and closes the window once it has ended.
TEST_F(BakCfgWindowTest, AVerificationOfASilentServerIsCancelledFromTheWaitBox) {
    enum class Cancel { BoxButton, Esc, Exit };
    const std::vector<std::pair<const char*, const char*>> mailFields = {
        {"Edit2", "backup@example.com"}, {"Edit3", "Pass-1234"}, {"Edit4", "boss@example.com"}};
    const std::vector<std::pair<const char*, const char*>> ftpFields = {
        {"Edit9", "backup"}, {"Edit10", "Pass-1234"}, {"Edit11", "备份"}};
    const struct {
        const char* channel;
        const char* button;
        const char* hostEdit;
        const char* portEdit;
        const std::vector<std::pair<const char*, const char*>>& fields;
        Cancel by;
    } cases[] = {
        {"mail", "BitBtn3", "Edit1", "Edit7", mailFields, Cancel::BoxButton},
        {"ftp", "BitBtn4", "Edit5", "Edit8", ftpFields, Cancel::BoxButton},
        {"mail, by Esc", "BitBtn3", "Edit1", "Edit7", mailFields, Cancel::Esc},
        {"ftp, by Esc", "BitBtn4", "Edit5", "Edit8", ftpFields, Cancel::Esc},
        {"mail, by 退出", "BitBtn3", "Edit1", "Edit7", mailFields, Cancel::Exit},
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        test::SilentPeer silent;
        ASSERT_GT(silent.port(), 0);
        edit(c.hostEdit)->setText("127.0.0.1");
        edit(c.portEdit)->setText(QString::number(silent.port()));
        for (const auto& [name, value] : c.fields)
            edit(name)->setText(QString::fromUtf8(value));
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::Part<QPushButton>(window, c.button)->click();
        ASSERT_TRUE(window->busy());
        TFrm_WaitLoading1* box = WaitOverlayOf(window.get());
        ASSERT_TRUE(box && box->isVisible());
        EXPECT_TRUE(box->cancels());
        // The server has taken the connection: the verification waits on it.
        ASSERT_TRUE(test::ProcessUntil([&] { return silent.tookConnection(); }));
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        switch (c.by) {
        case Cancel::BoxButton:
            box->SpeedButton1Click();
            break;
        case Cancel::Esc:
            ASSERT_TRUE(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Cancel::Exit:
            test::Part<QPushButton>(window, "BitBtn2")->click();
            break;
        }
        const bool ended = test::ProcessUntil([&] { return !window->busy(); });
        EXPECT_TRUE(ended);
        EXPECT_LT(sinceCancel.elapsed(), 60000) << "ended by the cancel, not a time-out";
        if (!ended) // not left to the reply time-out of minutes
            box->SpeedButton1Click();
        WaitForWorkers();
        if (c.by == Cancel::Exit) {
            EXPECT_TRUE(boxes.texts.filter(QStringLiteral("取消")).isEmpty());
            EXPECT_FALSE(window->isVisible());
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        } else {
            EXPECT_EQ(boxes.texts.last(), QStringLiteral("验证已取消。"));
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(BakCfgWindowTest, TheRibbonCommandOpensTheWindow) {
    RegisterBackupWindows();
    ASSERT_TRUE(CommandRunnerFor("B_T_Bfpz"));
    window->hide();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* opened = test::VisibleWindow<TFrm_Clt_BakCfg>()) {
            shown = opened->windowTitle() == QStringLiteral("备份配置");
            opened->close();
        }
    });
    EXPECT_EQ(CommandRunnerFor("B_T_Bfpz")(nullptr), 0);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace arap
