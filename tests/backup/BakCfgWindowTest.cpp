#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/WindowRegistry.h"
#include "backup/BackupWindows.h"
#include "backup/Clt_BakCfg.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace arap {
namespace {

class BakCfgWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().CompanyName = QStringLiteral("禾朗");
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
    EXPECT_EQ(edit("Edit7")->text(), "25");
    EXPECT_EQ(window->SettingsSaved, 0);
    EXPECT_TRUE(window->isVisible());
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
