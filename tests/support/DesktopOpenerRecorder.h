#pragma once
#include "tests/support/UiDriver.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace arap::test {

/// While it lives, the desktop's opener is a stand-in first on the search path that notes each
/// target it is handed, one a line, and takes it. While `hold()` is in force the stand-in keeps
/// running after it noted the target, as an opener that waits for the program it started does;
/// it notes the target again in `finished` when it ends of itself.
class DesktopOpenerRecorder {
public:
    DesktopOpenerRecorder() : searchPath_(qgetenv("PATH")) {
        QFile opener(bin_.path() + "/xdg-open");
        if (opener.open(QIODevice::WriteOnly))
            opener.write("#!/bin/sh\n"
                         "d=$(dirname \"$0\")\n"
                         "printf '%s\\n' \"$1\" >> \"$d/targets\"\n"
                         "while [ -e \"$d/hold\" ]; do sleep 0.05; done\n"
                         "printf '%s\\n' \"$1\" >> \"$d/finished\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin_.path().toLocal8Bit() + ':' + searchPath_);
    }
    ~DesktopOpenerRecorder() { qputenv("PATH", searchPath_); }
    DesktopOpenerRecorder(const DesktopOpenerRecorder&) = delete;
    DesktopOpenerRecorder& operator=(const DesktopOpenerRecorder&) = delete;

    /// The targets handed over so far, after waiting until there are `count` of them.
    QStringList targets(int count) const { return linesOf("targets", count); }
    /// The targets whose opener ended of itself, after waiting until there are `count` of them.
    QStringList finished(int count) const { return linesOf("finished", count); }
    /// Keeps every opener running from now until `release()`.
    void hold() const {
        QFile file(bin_.path() + "/hold");
        file.open(QIODevice::WriteOnly);
    }
    void release() const { QFile::remove(bin_.path() + "/hold"); }

private:
    QStringList linesOf(const char* name, int count) const {
        QStringList lines;
        ProcessUntil([&] {
            QFile file(bin_.path() + '/' + QLatin1String(name));
            lines = file.open(QIODevice::ReadOnly)
                        ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                        : QStringList();
            return lines.size() >= count;
        });
        return lines;
    }

    QTemporaryDir bin_;
    QByteArray searchPath_;
};

} // namespace arap::test
