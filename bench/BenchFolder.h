#pragma once
// A factory program folder for a benchmark, its globals set and its business data file filled.
#include "app/Globals.h"
#include "data/FactoryFolder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace arap::bench {

/// Builds a factory program folder in `dir`, points the globals at it, fills its business data
/// file with `fill` (timed and reported) and returns that file's path; empty when the factory
/// tool failed.
inline QString MakeFilledFolder(const QTemporaryDir& dir,
                                const std::function<QString(const QString& file)>& fill) {
    if (!CreateFactoryFolder(dir.path()).ok)
        return QString();
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    QElapsedTimer timer;
    timer.start();
    const QString what = fill(file);
    std::printf("%s, filled in %.1f s\n", qPrintable(what), timer.nsecsElapsed() / 1e9);
    return file;
}

} // namespace arap::bench
