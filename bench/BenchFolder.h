#pragma once
// A factory program folder for a benchmark, its globals set and its business data file filled.
#include "app/Globals.h"
#include "data/FactoryFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace arap::bench {

/// Where a filled data file is kept for the next run of the same benchmark, or empty when
/// $ARAP_BENCH_CACHE names no folder. The name holds what the fill depends on: the benchmark
/// program itself (its size and time), its arguments and the factory's scripts, so a rebuilt
/// benchmark or a changed schema fills again.
inline QString FilledFileCache() {
    const QString folder = qEnvironmentVariable("ARAP_BENCH_CACHE");
    if (folder.isEmpty())
        return QString();
    QCryptographicHash arguments(QCryptographicHash::Sha256);
    for (const QString& a : QCoreApplication::arguments().mid(1))
        arguments.addData(a.toUtf8() + '\0');
    QCryptographicHash build(QCryptographicHash::Sha256);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    build.addData(QByteArray::number(program.size()));
    build.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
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

/// Builds a factory program folder in `dir`, points the globals at it, fills its business data
/// file with `fill` (timed and reported) and returns that file's path; empty when the factory
/// tool failed. With $ARAP_BENCH_CACHE set, a file filled by an earlier run of the same
/// benchmark is copied in instead, so `fill` may change nothing but the data file.
inline QString MakeFilledFolder(const QTemporaryDir& dir,
                                const std::function<QString(const QString& file)>& fill) {
    if (!CreateFactoryFolder(dir.path()).ok)
        return QString();
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    const QString cached = FilledFileCache();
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
    const QString what = fill(file);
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

} // namespace arap::bench
