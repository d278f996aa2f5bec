// Backup and restore of a large data file against the zip tools, each a goal: the time of
// `zip -6 -T` (pack, then test the archive) on the data file divided by ours (snapshot, archive,
// and the read-back of the data file that a run does before it logs the backup) 0.9 or more,
// and `unzip`'s time divided by our verification's unpacking 0.9 or more; that is, ours at most
// 1/0.9 times theirs. Each pair is timed in turns, on the file as filled and again on the file as
// the program's exit left it (day two). Size in MiB from ARAP_BENCH_MB (default 1024).
#include "BenchFolder.h"
#include "BenchTiming.h"
#include "backup/BackupRun.h"
#include "backup/Clt_RestoreFileModel.h"
#include "data/Clt_DM2.h"
#include "platform/db/Database.h"
#include "platform/sys/HeldFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

using namespace arap;

namespace {

QString fill(const QString& file, qint64 megabytes) {
    auto c = db::Connection::openFile(file);
    c->execute(QStringLiteral("create table if not exists bench_rows(id integer primary key, "
                              "memo text)"));
    QRandomGenerator random(11);
    const QString words[] = {"应收", "应付", "收款", "付款", "开票", "收票", "客户", "供应商"};
    qint64 id = 0;
    while (QFileInfo(file).size() < megabytes << 20) {
        db::Transaction t(*c);
        for (int i = 0; i < 20000; ++i) {
            QString memo;
            for (int w = 0; w < 40; ++w)
                memo += words[random.bounded(8)] + QString::number(random.bounded(100000));
            c->execute(QStringLiteral("insert into bench_rows values(?,?)"), {++id, memo});
        }
        t.commit();
        c->executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    return QStringLiteral("%1 rows, %2 MiB").arg(id).arg(QFileInfo(file).size() >> 20);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = qEnvironmentVariableIntValue("ARAP_BENCH_MB") > 0
                                 ? qEnvironmentVariableIntValue("ARAP_BENCH_MB")
                                 : 1024;
    QTemporaryDir dir;
    const QString dataFile =
        bench::MakeFilledFolder(dir, [&](const QString& file) { return fill(file, megabytes); });
    if (dataFile.isEmpty())
        return 1;
    TClt_DM1 dm;
    const QString ours = dir.path() + "/ours.zip";
    const QString theirs = dir.path() + "/theirs.zip";
    const QString out = dir.path() + "/unzipped";
    const int repeats = 3;
    for (const bool dayTwo : {false, true}) {
        bench::ExitLikeTheProgram(dm);
        double readBack = 0;
        const bench::TurnTimes backup = bench::timeInTurns(
            repeats,
            [&] {
                const HeldFolder staging(StagingFolder(dir.path()), QStringLiteral("backup"));
                const QString staged = staging.path() + "/data.bak";
                SnapshotDataFile(PoolDataDef, staged);
                WriteZipArchive(staging.path(), ours);
                readBack = bench::timeMs(1, [&] {
                    CheckArchivedFile(ours, QStringLiteral("data.bak"), QFileInfo(staged).size());
                });
            },
            [&] {
                QFile::remove(theirs);
                QProcess::execute("zip", {"-6", "-q", "-T", "-j", theirs, dataFile});
            });
        std::printf("  backup: of ours the read-back %.0f ms\n", readBack);
        bench::ReportGoalInTurns(
            bench::GoalInPass("backup of the data file, against zip -6 -T", dayTwo).constData(),
            backup, "zip -6 -T", bench::GoalKind::Ratio, 1 / 0.9);
        const bench::TurnTimes restore = bench::timeInTurns(
            repeats, [&] { VerifyBackupFile(ours, dir.path()); },
            [&] {
                QProcess::execute("unzip", {"-o", "-q", ours, "-d", out});
            });
        bench::ReportGoalInTurns(
            bench::GoalInPass("restore's check of the backup, against unzip", dayTwo).constData(),
            restore, "unzip", bench::GoalKind::Ratio, 1 / 0.9);
    }
    return 0;
}
