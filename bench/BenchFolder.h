#pragma once
// A factory program folder for a benchmark, its globals set and its business data file filled.
#include "BenchGoal.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/WalCheckpoints.h"
#include "platform/sys/ProcessMemory.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <sqlite3.h>

namespace arap::bench {

/// The write-ahead logs' files beside the data files after the saves noted: the largest right
/// after a save, and the largest once its log was at most kGoalMb or kWaitMs had passed (the
/// goal of every save that writes much: the log is cut back within a few seconds).
struct LogsAfterSaves {
    static constexpr double kGoalMb = 64;
    static constexpr qint64 kWaitMs = 5000;
    double rightAfterMb = 0;
    double afterWaitMb = 0;
    double longestWaitMs = 0;

    static double fileMb(const QString& dataFile) {
        return QFileInfo(dataFile + QStringLiteral("-wal")).size() / double(1 << 20);
    }
    /// Notes the log of `dataFile` after a save: `rightAfter` MB then, and what it is once it
    /// is at most kGoalMb, or after kWaitMs.
    void note(const QString& dataFile, double rightAfter) {
        QElapsedTimer waited;
        waited.start();
        double mb = fileMb(dataFile);
        while (mb > kGoalMb && waited.elapsed() < kWaitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mb = fileMb(dataFile);
        }
        rightAfterMb = std::max(rightAfterMb, rightAfter);
        afterWaitMb = std::max(afterWaitMb, mb);
        longestWaitMs = std::max(longestWaitMs, waited.nsecsElapsed() / 1e6);
    }
    /// Notes the log of `dataFile` right after a save of the program's, once the checkpoints
    /// the save asked for have run (so that the wait is for the cut-back alone).
    void noteAfterSave(const QString& dataFile) {
        const double rightAfter = fileMb(dataFile);
        db::WaitForCheckpoints();
        note(dataFile, rightAfter);
    }
    void print() const {
        std::printf("  the write-ahead log's file after the saves: at most %.1f MB right after a "
                    "save, %.1f MB within %.0f ms\n",
                    rightAfterMb, afterWaitMb, longestWaitMs);
    }
    /// Prints the logs noted and the goal `what` on them; whether it passed.
    bool report(const QByteArray& what,
                const char* rightAfterName = "the largest right after a save") const {
        print();
        return ReportGoal(what.constData(), afterWaitMb, rightAfterMb, rightAfterName,
                          GoalKind::Absolute, kGoalMb, "MB");
    }
};

/// Where a filled data file is kept for the next run of the same benchmark, or empty when
/// $ARAP_BENCH_CACHE names no folder. The name holds what the fill depends on: the benchmark's
/// source, its arguments, the fill's name (a benchmark with several fills names them) and the
/// factory's scripts, so a changed fill or schema fills again.
inline QString FilledFileCache(const QString& fillName = QString()) {
    const QString folder = qEnvironmentVariable("ARAP_BENCH_CACHE");
    if (folder.isEmpty())
        return QString();
    QCryptographicHash arguments(QCryptographicHash::Sha256);
    for (const QString& a : QCoreApplication::arguments().mid(1))
        arguments.addData(a.toUtf8() + '\0');
    if (!fillName.isEmpty())
        arguments.addData(fillName.toUtf8());
    QCryptographicHash build(QCryptographicHash::Sha256);
    const QFileInfo program(QCoreApplication::applicationFilePath());
#ifdef ARAP_BENCH_SOURCE_HASH
    build.addData(QByteArrayLiteral(ARAP_BENCH_SOURCE_HASH));
#else
    build.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
#endif
    QDirIterator scripts(QStringLiteral(":/factory/datacfg"), QDirIterator::Subdirectories);
    QStringList names;
    while (scripts.hasNext())
        names << scripts.next();
    names.sort();
    for (const QString& n : names) {
        QFile f(n);
        if (f.open(QIODevice::ReadOnly))
            build.addData(n.toUtf8() + f.readAll());
    }
    QDir().mkpath(folder);
    return folder + '/' + program.fileName() + '-' + arguments.result().toHex().left(12) + '-' +
           build.result().toHex().left(12) + ".db";
}

/// Folds the write-ahead log into the file, so that the file alone is the whole data.
inline void CheckpointFile(const QString& file) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK)
        sqlite3_exec(raw, "pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

/// Runs `fill` with the bill-number search indexes' triggers and the file's plain indexes set
/// aside, and rebuilds them once afterwards: a million inserts each feeding a trigram index cost
/// three times the inserts alone, and each feeding the bills' eighteen indexes in the random
/// order of their dates and partners cost minutes; an index built at once holds the same rows,
/// and gets back the factory's statistics of it. The unique indexes stay, since a fill's
/// upserts name them.
inline QString FillWithoutSearchTriggers(const QString& file,
                                         const std::function<QString(const QString& file)>& fill) {
    QStringList triggers;
    QStringList indexes;
    QStringList plainIndexes;
    QList<QVariantList> plainStats;
    {
        auto c = db::Connection::openFile(file);
        db::Statement st = c->prepare("select name,sql from sqlite_master where type='trigger' and "
                                      "name like '%code_search%'");
        QStringList names;
        while (st.step()) {
            names << st.value(0).toString();
            triggers << st.value(1).toString();
        }
        st.reset();
        db::Statement tables = c->prepare(
            "select name from sqlite_master where type='table' and sql like 'CREATE VIRTUAL%' and "
            "name like '%code_search'");
        while (tables.step())
            indexes << tables.value(0).toString();
        tables.reset();
        db::Statement plain = c->prepare("select name,sql from sqlite_master where type='index' "
                                         "and sql is not null and sql not like 'CREATE UNIQUE%'");
        QStringList plainNames;
        while (plain.step()) {
            plainNames << plain.value(0).toString();
            plainIndexes << plain.value(1).toString();
        }
        plain.reset();
        // The factory's planted statistics of an index go with it: they are put back as they
        // were, so the planner chooses on the filled file as on the program's.
        if (c->scalar("select count(*) from sqlite_master where name='sqlite_stat1'").toInt() > 0) {
            db::Statement stats = c->prepare("select tbl,idx,stat from sqlite_stat1");
            while (stats.step())
                if (plainNames.contains(stats.value(1).toString()))
                    plainStats.push_back({stats.value(0), stats.value(1), stats.value(2)});
            stats.reset();
        }
        for (const QString& n : names)
            c->execute("drop trigger " + n);
        for (const QString& n : plainNames)
            c->execute("drop index " + n);
    }
    const QString what = fill(file);
    auto c = db::Connection::openFile(file);
    for (const QString& index : plainIndexes)
        c->executeScript(index);
    for (const QVariantList& stat : plainStats)
        c->execute("insert into sqlite_stat1(tbl,idx,stat) values(?,?,?)", stat);
    for (const QString& t : triggers)
        c->executeScript(t);
    for (const QString& index : indexes)
        c->execute(QString("insert into %1(%1) values('rebuild')").arg(index));
    return what;
}

/// Builds a factory program folder in `folder`, points the globals at it, fills its business data
/// file with `fill` (timed and reported) and returns that file's path; empty when the factory
/// tool failed. The process's memory is set up as the program sets up its own
/// (SetUpProcessMemory), before the goals start their workers. With $ARAP_BENCH_CACHE set, a file
/// filled by an earlier run of the same benchmark is copied in instead, so `fill` may change
/// nothing but the data file. A benchmark that fills more than one folder names each fill
/// (`fillName`).
inline QString MakeFilledFolder(const QString& folder,
                                const std::function<QString(const QString& file)>& fill,
                                const QString& fillName = QString()) {
    SetUpProcessMemory();
    if (const FactoryOutcome made = CreateFactoryFolder(folder); !made.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(made.message));
        return QString();
    }
    InitProgramGlobals(folder);
    const QString file = folder + '/' + DataFileName();
    const QString cached = FilledFileCache(fillName);
    const QString whatFile = cached.isEmpty() ? QString() : cached + ".txt";
    if (!cached.isEmpty() && QFile::exists(cached) && QFile::exists(whatFile)) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(file + suffix);
        QFile what(whatFile);
        if (QFile::copy(cached, file) && what.open(QIODevice::ReadOnly)) {
            std::printf("%s, copied from an earlier run's fill\n", what.readAll().constData());
            return file;
        }
    }
    QElapsedTimer timer;
    timer.start();
    const QString what = FillWithoutSearchTriggers(file, fill);
    std::printf("%s, filled in %.1f s\n", qPrintable(what), timer.nsecsElapsed() / 1e9);
    if (!cached.isEmpty()) {
        CheckpointFile(file);
        // Fills are large: only the newest one of a benchmark and its arguments is kept.
        const QFileInfo keep(cached);
        const QString sameRun = keep.fileName().left(keep.fileName().lastIndexOf('-') + 1);
        for (const QFileInfo& old : keep.dir().entryInfoList({sameRun + "*"}, QDir::Files))
            QFile::remove(old.filePath());
        QFile note(whatFile);
        if (QFile::copy(file, cached) && note.open(QIODevice::WriteOnly))
            note.write(what.toUtf8());
    }
    return file;
}

/// MakeFilledFolder in a temporary folder, removed with `dir`.
inline QString MakeFilledFolder(const QTemporaryDir& dir,
                                const std::function<QString(const QString& file)>& fill,
                                const QString& fillName = QString()) {
    return MakeFilledFolder(dir.path(), fill, fillName);
}

/// A copy of the data file as filled (beside it, removed with its folder), for a goal that bounds
/// the file after some outside step against the file before it (the ledgers after an outside
/// ANALYZE and a start of the program). A day-two pass runs its anchors on the file as the
/// program's exit left it, not on this.
inline QString KeepAsFilled(const QString& file) {
    CheckpointFile(file);
    const QString copy = file + QStringLiteral(".as-filled");
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return QString();
    return copy;
}

/// Replaces the data file `copy` by a copy of `file` as it stands, its write-ahead log folded in:
/// an anchor that writes a file of its own (the same saves run raw) runs on day two on the file
/// as the program's exit left it. False when it could not be copied.
inline bool CopyDataFileOver(const QString& file, const QString& copy) {
    CheckpointFile(file);
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + suffix);
    return QFile::copy(file, copy);
}

/// What the program's exit does to its data file: the data module releases its connections,
/// each pooled connection closing as it does then. A benchmark's goals run on the file as
/// filled, then again on the file as this leaves it after the first pass (the day-two pass),
/// their anchors, the same statements raw, on that file too.
inline void ExitLikeTheProgram(TClt_DM1& dm) {
    dm.ReleaseConnections();
}

/// The name of a goal in a pass: as it is for the file as filled, with ", day two" after.
inline QByteArray GoalInPass(const QByteArray& what, bool dayTwo) {
    return what + (dayTwo ? ", day two" : "");
}

/// The goal `what` of the logs noted in each pass (LogsAfterSaves::report): on the file as
/// filled, then on day two; whether both passed.
inline bool ReportLogsOfPasses(const LogsAfterSaves (&logs)[2], const QByteArray& what) {
    const bool dayOne = logs[0].report(GoalInPass(what, false));
    return logs[1].report(GoalInPass(what, true)) && dayOne;
}

} // namespace arap::bench
