#pragma once
#include "tests/support/UiDriver.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace arap::test {

/// While it lives, the desktop's opener is a stand-in first on the search path that notes each
/// target it is handed, one a line, and takes it.
class DesktopOpenerRecorder {
public:
    DesktopOpenerRecorder() : searchPath_(qgetenv("PATH")) {
        QFile opener(bin_.path() + "/xdg-open");
        if (opener.open(QIODevice::WriteOnly))
            opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/targets\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin_.path().toLocal8Bit() + ':' + searchPath_);
    }
    ~DesktopOpenerRecorder() { qputenv("PATH", searchPath_); }
    DesktopOpenerRecorder(const DesktopOpenerRecorder&) = delete;
    DesktopOpenerRecorder& operator=(const DesktopOpenerRecorder&) = delete;

    /// The targets handed over so far, after waiting until there are `count` of them.
    QStringList targets(int count) const {
        QStringList lines;
        ProcessUntil([&] {
            QFile file(bin_.path() + "/targets");
            lines = file.open(QIODevice::ReadOnly)
                        ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                        : QStringList();
            return lines.size() >= count;
        });
        return lines;
    }

private:
    QTemporaryDir bin_;
    QByteArray searchPath_;
};

} // namespace arap::test
