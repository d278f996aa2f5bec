#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace arap::test {

/// The folder a demo saves its pictures of `topic` into, made when missing: under the folder the
/// environment variable ARAP_SHOT_FOLDER names, else under "shots" beside the test program, so
/// that a test run writes only inside the build folder.
inline QString ShotFolder(const QString& topic) {
    const QString base =
        qEnvironmentVariable("ARAP_SHOT_FOLDER",
                             QCoreApplication::applicationDirPath() + QStringLiteral("/shots"));
    const QString folder = base + '/' + topic;
    QDir().mkpath(folder);
    return folder;
}

} // namespace arap::test
