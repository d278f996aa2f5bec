#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/MountTable.h"
#include "tests/support/FileMode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace arap;

namespace {
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

TEST(FactoryFolder, BuildsOwnerOnlyDataFilesWithFactoryRows) {
    QTemporaryDir dir;
    const FactoryOutcome outcome = CreateFactoryFolder(dir.path());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    for (const QString& name : {DataFileName(), GridFileName(), UpdateFileName()}) {
        const QFileInfo info(dir.path() + '/' + name);
        ASSERT_TRUE(info.exists()) << name.toStdString();
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  0);
        EXPECT_FALSE(QFileInfo::exists(info.filePath() + ".part"));
    }
    auto c = db::Connection::openFile(dir.path() + '/' + DataFileName());
    EXPECT_EQ(c->scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
                  .toString(),
              QString::number(DataVersion));
    EXPECT_TRUE(c->scalar("select username from xt_userinfo order by userinfoid limit 1")
                    .toString()
                    .contains("禾朗"));
    // The factory administrator: administrator flag set, may log in, in service, empty password.
    auto st = c->prepare("select gly_flag, loginflag, useflag, loginpwd from aa_staff");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toInt(), -1);
    EXPECT_EQ(st.value(1).toInt(), 1);
    EXPECT_EQ(st.value(2).toInt(), 0);
    EXPECT_EQ(st.value(3).toString(), QString());
    // Key counters agree with the factory rows, so the next key is free.
    EXPECT_EQ(c->scalar("select maxkey from xt_tablekey where tablename='aa_staff'").toInt(),
              c->scalar("select max(staffid) from aa_staff").toInt());
    // The bill queries' date ranges of each side have their indexes.
    for (const char* index : {"idx_ss_sale_side_actdate_any", "idx_ss_charge_side_billdate_any",
                              "idx_ss_charge_side_actdate_any", "idx_ss_invoice_side_billdate_any",
                              "idx_ss_invoice_side_actdate_any"})
        EXPECT_EQ(c->scalar("select count(*) from sqlite_master where type='index' and name=?",
                            {QString::fromLatin1(index)})
                      .toInt(),
                  1)
            << index;
}

TEST(FactoryFolder, ASecondRunRefusesAndChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    const QString data = dir.path() + '/' + DataFileName();
    {
        auto c = db::Connection::openFile(data);
        c->execute("insert into aa_company(companyid,name) values(7,'留下')");
    }
    const QByteArray before = digest(data);
    const FactoryOutcome again = CreateFactoryFolder(dir.path());
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(digest(data), before);

    // An empty file in place of a data file is no whole data file: the run refuses and makes
    // none of the others.
    QTemporaryDir other;
    QFile f(other.path() + '/' + UpdateFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(CreateFactoryFolder(other.path()).ok);
    EXPECT_FALSE(QFileInfo::exists(other.path() + '/' + DataFileName()));
}

// A data file's name that is a link leading nowhere is taken: the tool writes nothing at all,
// neither through the link nor the assets beside it.
TEST(FactoryFolder, ADanglingLinkInPlaceOfADataFileRefusesBeforeAnythingIsWritten) {
    for (const QString& name : {DataFileName(), GridFileName(), UpdateFileName()}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        const QString target = dir.path() + "/elsewhere/data.db";
        ASSERT_TRUE(QFile::link(target, dir.path() + '/' + name));
        const FactoryOutcome outcome = CreateFactoryFolder(dir.path());
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.startsWith("数据文件已存在，未做任何更改："))
            << outcome.message.toStdString();
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
            QStringList{name});
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST(FactoryFolder, AnAssetThatCannotBeCopiedFailsTheBuild) {
    // A file where the pages' folder belongs keeps every page out of the program folder.
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/Navigator");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const FactoryOutcome outcome = CreateFactoryFolder(dir.path());
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains("Navigator")) << outcome.message.toStdString();
    // Nothing half made stays: the next run starts afresh.
    for (const QString& name : {DataFileName(), GridFileName(), UpdateFileName()})
        EXPECT_FALSE(QFileInfo::exists(dir.path() + '/' + name)) << name.toStdString();
}

// A run stopped after two of the three data files leaves none of them in place, so the next
// run does not refuse the folder; it clears the stopped run's temporary files and finishes.
TEST(FactoryFolder, ARunStoppedMidwayLeavesNoDataFileAndTheNextRunFinishes) {
    QTemporaryDir dir;
    const QString names[3] = {DataFileName(), GridFileName(), UpdateFileName()};
    EXPECT_EXIT(
        {
            int built = 0;
            CreateFactoryFolder(dir.path(), [&built](const QString&) {
                if (++built == 2)
                    std::_Exit(3); // as if killed here
            });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    for (const QString& name : names)
        EXPECT_FALSE(QFileInfo::exists(dir.path() + '/' + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + '/' + names[1] + ".part"));

    const FactoryOutcome outcome = CreateFactoryFolder(dir.path());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    for (const QString& name : names) {
        EXPECT_TRUE(QFileInfo::exists(dir.path() + '/' + name)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.path() + '/' + name + ".part")) << name.toStdString();
    }
}

// Under the common umask every folder the tool makes (Filetype, Navigator, Print, Print_bak,
// Template …) and every file it writes is the operator's alone, like the program folder.
TEST(FactoryFolder, EveryFolderAndFileItMakesIsOwnerOnly) {
    const test::CommonUmask umask022;
    QTemporaryDir dir;
    const QString program = dir.path() + "/arap";
    ASSERT_TRUE(CreateFactoryFolder(program).ok);
    int folders = 0;
    QDirIterator it(program, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const bool folder = entry.isDir();
        folders += folder ? 1 : 0;
        EXPECT_EQ(test::FileMode(entry.filePath()), folder ? 0700 : 0600)
            << entry.filePath().mid(program.size()).toStdString();
    }
    EXPECT_GE(folders, 5);
    EXPECT_EQ(test::FileMode(program), 0700);
}

// A run killed while it put its data files in place leaves one or two of them (and maybe
// temporary files): the next run keeps those as they are and makes the others, so the folder
// ends whole and valid.
TEST(FactoryFolder, ARerunFinishesAFolderThatAKilledRunLeftWithSomeDataFiles) {
    QTemporaryDir whole;
    ASSERT_TRUE(CreateFactoryFolder(whole.path()).ok);
    const QString names[3] = {DataFileName(), GridFileName(), UpdateFileName()};
    const QVector<QVector<int>> keptSets = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};
    for (const QVector<int>& kept : keptSets) {
        QTemporaryDir dir;
        QString trace;
        QHash<int, QByteArray> before;
        for (int i = 0; i < 3; ++i) {
            const QString target = dir.path() + '/' + names[i];
            if (kept.contains(i)) {
                ASSERT_TRUE(QFile::copy(whole.path() + '/' + names[i], target));
                auto c = db::Connection::openFile(target);
                c->execute("create table kept_mark(x)");
                c.reset();
                before[i] = digest(target);
                trace += names[i] + ' ';
            } else {
                // What the killed run had built but not yet put in place.
                QFile part(target + ".part");
                ASSERT_TRUE(part.open(QIODevice::WriteOnly));
                part.write("half");
            }
        }
        SCOPED_TRACE(trace.toStdString());
        const FactoryOutcome outcome = CreateFactoryFolder(dir.path());
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        for (int i = 0; i < 3; ++i) {
            const QString target = dir.path() + '/' + names[i];
            SCOPED_TRACE(names[i].toStdString());
            EXPECT_FALSE(QFileInfo::exists(target + ".part"));
            EXPECT_EQ(test::FileMode(target), 0600);
            auto c = db::Connection::openFile(target);
            EXPECT_EQ(c->scalar("pragma integrity_check").toString(), "ok");
            EXPECT_EQ(c->scalar("select count(*) from sqlite_master where type='table'").toInt(),
                      db::Connection::openFile(whole.path() + '/' + names[i])
                              ->scalar("select count(*) from sqlite_master where type='table'")
                              .toInt() +
                          (kept.contains(i) ? 1 : 0));
            c.reset();
            if (kept.contains(i)) {
                EXPECT_EQ(digest(target), before[i]) << "a kept file is never written";
            }
        }
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Print_bak/Sample_Sale_S.fr3"));
        // Now whole, the folder is refused as any other.
        EXPECT_FALSE(CreateFactoryFolder(dir.path()).ok);
    }
}

// The tool's command line: a help request or an option is never taken for a folder's name.
TEST(FactoryFolder, TheToolAnswersHelpAndRefusesNamesStartingWithADash) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {{"arap-init", "--help"}, 0, "用法：arap-init 程序文件夹\n", ""},
        {{"arap-init", "-h"}, 0, "用法：arap-init 程序文件夹\n", ""},
        {{"arap-init", "--force"}, 2, "", "未知选项：--force\n用法：arap-init 程序文件夹\n"},
        {{"arap-init", "-"}, 2, "", "未知选项：-\n用法：arap-init 程序文件夹\n"},
        {{"arap-init"}, 2, "", "用法：arap-init 程序文件夹\n"},
        {{"arap-init", "a", "b"}, 2, "", "用法：arap-init 程序文件夹\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        EXPECT_EQ(RunFactoryTool(c.arguments, outStream, errStream), c.exitCode);
        outStream.flush();
        errStream.flush();
        EXPECT_EQ(out, QString::fromUtf8(c.out));
        EXPECT_EQ(err, QString::fromUtf8(c.err));
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    EXPECT_EQ(RunFactoryTool({"arap-init", "./-x"}, outStream, errStream), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/-x/" + DataFileName()));
    QDir::setCurrent(QDir::tempPath());
}

// A folder the program would refuse at its start is refused by the tool with the program's text,
// and nothing is made there: one on a file system whose locks stay on this computer, as the
// kernel's mount table lists it, and one whose file system takes no locks. A FUSE file system of
// this computer is used.
TEST(FactoryFolder, TheToolRefusesAFolderTheProgramWouldRefuse) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(real + "/share"));
    const QString folder = real + "/share/arap";
    struct Case {
        const char* kind;
        const char* source;
        bool locksWork;
        QString refusal; // empty: built
    } cases[] = {
        {"fuse.sshfs", "u@server:/srv", true, paths::LocksStayLocalText(folder, "sshfs")},
        {"fuse", "https://server/dav/", true, paths::LocksStayLocalText(folder, "davfs2")},
        {"fuse.rclone", "office:arap", true, paths::LocksStayLocalText(folder, "rclone")},
        {"nfs4", "server:/srv", false, paths::LocksNotWorkingText(folder)},
        {"fuse", "/srv/ntfs.img", true, QString()},
    };
    const QString table = real + "/mountinfo";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("25 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n51 25 0:45 / " +
                   QFile::encodeName(real) + "/share rw,nosuid,nodev,relatime - " + c.kind + ' ' +
                   c.source + " rw,user_id=1000,group_id=1000\n");
        file.close();
        paths::SetMountTableForTests(table);
        paths::SetLocksNotWorkingForTests(!c.locksWork);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int exitCode = RunFactoryTool({"arap-init", folder}, outStream, errStream);
        paths::SetLocksNotWorkingForTests(false);
        paths::SetMountTableForTests(QString());
        outStream.flush();
        errStream.flush();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(exitCode, 0) << err.toStdString();
            EXPECT_TRUE(QFileInfo::exists(folder + '/' + DataFileName()));
        } else {
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(err, c.refusal + '\n');
            EXPECT_EQ(out, QString());
            EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is made on a refused share";
        }
    }
}
