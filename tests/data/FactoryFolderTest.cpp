#include "data/FactoryFolder.h"
#include "app/Globals.h"
#include "platform/db/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

    // Only one file present is enough to refuse, and the missing ones are not made.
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
