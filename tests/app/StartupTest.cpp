#include "tools/Startup.h"
#include "app/ui/WaitBox.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/MountTable.h"
#include "platform/sys/NetworkFileSystem.h"
#include "platform/sys/SingleInstance.h"
#include "tests/support/DataFileHolder.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/UiDriver.h"
#include "tools/StartupWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace arap;

namespace {
struct Recorder {
    QStringList messages;
    int logins = 0;
    int prompts = 0;
    int mainWindows = 0;
    bool loginSucceeds = false;
    QStringList waits;
    /// Whether the data file still had its journal to change when each wait began.
    QList<bool> dueAtWait;
    QString watchedFile;
    StartupSteps steps() {
        StartupSteps s;
        s.showMessage = [this](const QString& t) { messages << t; };
        s.waitWhile = [this](const QString& text, const std::function<void()>& work) {
            waits << text;
            dueAtWait << db::LeavesWalOnNetworkShare(watchedFile);
            work();
        };
        s.login = [this] {
            ++logins;
            EditSession().LoginOk = loginSucceeds;
            EditSession().OperatorRole = QStringLiteral("管理员权限");
        };
        s.companyPrompt = [this] { ++prompts; };
        s.createMainWindow = [this] { ++mainWindows; };
        s.runMessageLoop = [] {};
        return s;
    }
};

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { SingleInstance::release(); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(StartupTest, MissingDataFilesAreReportedInOrder) {
    Recorder r;
    EXPECT_EQ(RunStartup(dir.path(), r.steps()), 0);
    EXPECT_EQ(r.messages, QStringList{"数据文件丢失！"});
    SingleInstance::release();

    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    QFile::remove(dir.path() + "/TP_gridcfg27.1.db");
    QFile::remove(dir.path() + "/TP_updatecfg27.1.db");
    Recorder r2;
    RunStartup(dir.path(), r2.steps());
    EXPECT_EQ(r2.messages, QStringList{"表格文件丢失！"});
    SingleInstance::release();

    QFile::remove(dir.path() + "/TP_datacfg27.1.db");
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    QFile::remove(dir.path() + "/TP_updatecfg27.1.db");
    Recorder r3;
    RunStartup(dir.path(), r3.steps());
    EXPECT_EQ(r3.messages, QStringList{"更新文件丢失！"});
    EXPECT_EQ(r3.logins, 0);
}

TEST_F(StartupTest, SecondInstanceIsRefusedUnlessMoreSoftLetsOneStartPass) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    InitProgramGlobals(dir.path());
    ASSERT_TRUE(SingleInstance::acquire(ApplicationTitle())); // the first, running instance

    // The same process opening the lock again stands for a second process: flock locks belong
    // to open files, not processes.
    Recorder second;
    EXPECT_EQ(RunStartup(dir.path(), second.steps()), 0);
    EXPECT_EQ(second.messages, QStringList{"软件已启动，不能重复启动！"});

    IniFile ini(dir.path() + "/config.ini");
    ini.writeInteger("Other", "MoreSoft", 1);
    Recorder third;
    RunStartup(dir.path(), third.steps());
    EXPECT_TRUE(third.messages.isEmpty());
    EXPECT_EQ(third.logins, 1);
    EXPECT_EQ(ini.readInteger("Other", "MoreSoft", -1), 0);
}

TEST_F(StartupTest, LoginOutcomeDecidesCompanyPromptAndMainWindow) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    Recorder cancelled;
    EXPECT_EQ(RunStartup(dir.path(), cancelled.steps()), 0);
    EXPECT_EQ(cancelled.logins, 1);
    EXPECT_EQ(cancelled.mainWindows, 0);
    SingleInstance::release();

    Recorder ok;
    ok.loginSucceeds = true;
    RunStartup(dir.path(), ok.steps());
    EXPECT_EQ(ok.prompts, 1); // the factory company name still carries the brand word
    EXPECT_EQ(ok.mainWindows, 1);
    EXPECT_TRUE(ok.messages.isEmpty());
}

// A company record that cannot be read costs the administrator only the prompt: the failure is
// the select's one log line, and the main window opens.
TEST_F(StartupTest, AFailedCompanySelectIsLoggedAndTheMainWindowStillOpens) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    Recorder r;
    r.loginSucceeds = true;
    StartupSteps steps = r.steps();
    const auto login = steps.login;
    steps.login = [login] {
        login();
        db::Connection(PoolDataDef).execute("alter table xt_userinfo rename to xt_userinfo_gone");
    };
    EXPECT_EQ(RunStartup(dir.path(), steps), 0);
    EXPECT_EQ(r.prompts, 0);
    EXPECT_EQ(r.mainWindows, 1);
    EXPECT_TRUE(r.messages.isEmpty());
    const QStringList lines = test::ErrorLogLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().contains(
        "[A_10000] [0_-1_0] no such table: xt_userinfo(select username from xt_userinfo where "
        "1=1 order by userinfoid asc)"))
        << lines.first().toStdString();
}

// A program folder on a share whose locks do not work ends the start before the login, saying
// why, rather than letting two computers write its data files unlocked.
TEST_F(StartupTest, AShareWhoseLocksDoNotWorkEndsTheStartSayingWhy) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    paths::SetLocksNotWorkingForTests(true);
    Recorder r;
    RunStartup(dir.path(), r.steps());
    paths::SetLocksNotWorkingForTests(false);
    EXPECT_EQ(r.messages, QStringList{paths::LocksNotWorkingText(dir.path())});
    EXPECT_EQ(r.logins, 0);
}

// A program folder on a FUSE file system that keeps its locks on this computer (sshfs and the
// others listed) ends the start before the login, naming the file system, as the mount table
// says; a FUSE file system that passes locks on, and a local disk, start. The mount table is a
// fixture in the kernel's form.
TEST_F(StartupTest, AFolderOnAFileSystemWhoseLocksStayLocalEndsTheStartNamingIt) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    const QString real = QDir(dir.path()).canonicalPath();
    struct Case {
        const char* source;
        const char* kind;
        const char* refusedAs; // empty: starts
    } cases[] = {
        {"user@server:/srv/arap", "fuse.sshfs", "sshfs"},
        {"sshfs#user@server:/srv/arap", "fuse", "sshfs"},
        {"remote:arap", "fuse.rclone", "rclone"},
        {"gvfsd-fuse", "fuse.gvfsd-fuse", "gvfsd-fuse"},
        {"http://server/arap/", "fuse", "davfs2"},
        {"server:/vol", "fuse.glusterfs", ""},
        {"/srv/ntfs.img", "fuse", ""},
        {"/dev/sda2", "ext4", ""},
    };
    QTemporaryDir tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString table = tables.path() + "/mounts";
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("25 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n51 25 0:45 / ") +
                   QFile::encodeName(real).replace(" ", "\\040") + " rw,nosuid,nodev,relatime - " +
                   c.kind + ' ' + c.source + " rw,user_id=1000,group_id=1000\n");
        file.close();
        paths::SetMountTableForTests(table);
        Recorder r;
        RunStartup(dir.path(), r.steps());
        paths::SetMountTableForTests(QString());
        SingleInstance::release();
        if (*c.refusedAs) {
            EXPECT_EQ(r.messages,
                      QStringList{paths::LocksStayLocalText(dir.path(), c.refusedAs)});
            EXPECT_EQ(r.logins, 0);
        } else {
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
            EXPECT_EQ(r.logins, 1);
        }
    }
}

// On a network share a data file still in WAL mode is put into the rollback journal before
// anything reads it, behind the start-up's wait box from the start of that step, which may wait
// for a program that keeps the file open in WAL mode: a file nobody holds starts at once; one
// held all the while is refused with its reason once the wait ends. A file already in the
// rollback journal, or a folder on a local disk, needs no wait.
TEST_F(StartupTest, AWalFileOnAShareIsPreparedBehindTheWaitBoxFromItsStart) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    const QString dataFile = dir.path() + "/TP_datacfg27.1.db";
    {
        Recorder local;
        local.watchedFile = dataFile;
        RunStartup(dir.path(), local.steps());
        SingleInstance::release();
        EXPECT_TRUE(local.waits.isEmpty()) << "a local disk keeps WAL";
    }
    {
        // Another program keeps the file open in WAL mode all the while (started before the
        // folder is taken for a share, which it would inherit).
        test::DataFileHolder server(dataFile);
        ASSERT_TRUE(server.ready());
        paths::SetNetworkFileSystemForTests(true);
        Recorder held;
        held.watchedFile = dataFile;
        RunStartup(dir.path(), held.steps());
        SingleInstance::release();
        EXPECT_EQ(held.waits, QStringList{WaitDataFilesOnShareText});
        EXPECT_EQ(held.dueAtWait, QList<bool>{true}) << "the box comes before the wait";
        ASSERT_EQ(held.messages.size(), 1);
        EXPECT_TRUE(held.messages[0].startsWith(QStringLiteral("另一程序正以只能在本机共用的方式")))
            << held.messages[0].toStdString();
        EXPECT_EQ(held.logins, 0);
        ASSERT_TRUE(server.finish());
    }
    Recorder free;
    free.watchedFile = dataFile;
    RunStartup(dir.path(), free.steps());
    SingleInstance::release();
    EXPECT_EQ(free.waits, QStringList{WaitDataFilesOnShareText});
    EXPECT_TRUE(free.messages.isEmpty()) << free.messages.join('\n').toStdString();
    EXPECT_EQ(free.logins, 1);
    Recorder again;
    RunStartup(dir.path(), again.steps());
    SingleInstance::release();
    paths::SetNetworkFileSystemForTests(std::nullopt);
    EXPECT_TRUE(again.waits.isEmpty()) << "in the rollback journal already";
    EXPECT_EQ(again.logins, 1);
}

// The program's wait at the start: the wait box with its text is on screen, in a window of its
// own, while the work runs, and goes with it; what the work throws comes back.
TEST_F(StartupTest, TheStartupWaitShowsItsBoxWhileTheWorkRuns) {
    std::atomic_bool seen{false};
    QString shownText;
    test::UiScript look([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "StartupWait" && w->isVisible())
                if (TFrm_WaitLoading1* box = WaitOverlayOf(w); box && box->isVisible()) {
                    shownText = box->text();
                    seen = true;
                    return true;
                }
        return false;
    });
    bool ran = false;
    RunBehindStartupWaitBox(WaitDataFilesOnShareText, [&] {
        // Bounded: the box must come while the work still runs.
        for (int i = 0; i < 6000 && !seen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(shownText.startsWith(WaitDataFilesOnShareText.left(10))) << shownText.toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "StartupWait" && w->isVisible());
    EXPECT_THROW(RunBehindStartupWaitBox(QStringLiteral("等"), [] { throw db::DbError("x"); }),
                 db::DbError);
}

// A data file that is not the program's ends the start with the engine message and is left
// byte for byte as it was: no journal switch or set-up writes into it first.
TEST_F(StartupTest, ADamagedDataFileEndsWithTheEngineMessage) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    const QString path = dir.path() + "/TP_datacfg27.1.db";
    QByteArray foreign;
    {
        const QString other = dir.path() + "/other.db";
        db::Connection::openFile(other, db::Connection::Mode::Create)
            ->executeScript("PRAGMA journal_mode=DELETE; create table notes(id integer)");
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        foreign = f.readAll();
    }
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"garbage", QByteArray(4096, 'x')},
        {"empty", QByteArray()},
        {"another database", foreign},
    };
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        Recorder r;
        RunStartup(dir.path(), r.steps());
        SingleInstance::release();
        EXPECT_EQ(r.messages, QStringList{"当前操作系统未安装数据库引擎！"}) << c.name;
        EXPECT_EQ(r.logins, 0) << c.name;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content) << c.name;
        f.close();
        EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << c.name;
    }
}

// A data file that a newer program brought to a later data version ends the start before the
// login, naming both versions, and is left byte for byte as it was: this program knows neither
// its schema nor its triggers and must write nothing into it.
TEST_F(StartupTest, ADataFileOfANewerVersionEndsTheStartNamingBothVersionsUnwritten) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    const QString path = dir.path() + "/TP_datacfg27.1.db";
    db::Connection::openFile(path)->execute(
        "update xt_accountset set cfgvalues=? where typeflag=1 and cfgkey='dbver'",
        {QString::number(DataVersion + 1)});
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    Recorder r;
    r.loginSucceeds = true;
    EXPECT_EQ(RunStartup(dir.path(), r.steps()), 0);
    EXPECT_EQ(r.messages, QStringList{QStringLiteral("数据文件的版本（%1）高于本软件的数据版本（%2），"
                                                     "本软件不能打开它！请使用新版本的软件。")
                                          .arg(DataVersion + 1)
                                          .arg(DataVersion)});
    EXPECT_EQ(r.logins, 0);
    EXPECT_EQ(r.mainWindows, 0);
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

TEST(CompanyPrompt, OnlyForAdministratorsWithTheFactoryName) {
    EXPECT_TRUE(CompanyPromptDue("管理员权限", "禾朗应收应付管理软件用户"));
    EXPECT_TRUE(CompanyPromptDue("管理员权限", "某禾朗"));
    EXPECT_FALSE(CompanyPromptDue("其他权限", "禾朗"));
    EXPECT_FALSE(CompanyPromptDue("管理员权限", ""));
}

TEST(FolderMenuEntry, FollowsTheSetting) {
    const QString path = FolderMenuEntryPath();
    QFile::remove(path);
    SyncFolderMenuEntry(2, "/opt/arap/arap");
    EXPECT_FALSE(QFileInfo::exists(path));
    SyncFolderMenuEntry(1, "/opt/arap/arap");
    ASSERT_TRUE(QFileInfo::exists(path));
    SyncFolderMenuEntry(1, "/moved/arap"); // an existing entry is never rewritten
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("/opt/arap/arap"));
    f.close();
    SyncFolderMenuEntry(0, "/opt/arap/arap");
    EXPECT_FALSE(QFileInfo::exists(path));
}
