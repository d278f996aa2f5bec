#pragma once
// The user's documents folder as the desktop names it (xdg-user-dirs, which QStandardPaths reads
// from $XDG_CONFIG_HOME/user-dirs.dirs), made for a test in a temporary folder, with no folder
// kept from an earlier file dialog: a test's first dialog is then the user's first.
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arap::test {

class DocumentsFolder {
public:
    DocumentsFolder() {
        const QString config =
            QFileInfo(paths::configFolder()).absolutePath(); // $XDG_CONFIG_HOME
        QDir().mkpath(config);
        dirsFile_ = config + QStringLiteral("/user-dirs.dirs");
        QDir().mkpath(path());
        QFile dirs(dirsFile_);
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(path()) + "\"\n");
        dirs.close();
        forgetLastFolder();
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), path());
    }
    ~DocumentsFolder() {
        QFile::remove(dirsFile_);
        forgetLastFolder();
    }
    DocumentsFolder(const DocumentsFolder&) = delete;
    DocumentsFolder& operator=(const DocumentsFolder&) = delete;

    /// The documents folder ("…/文档").
    QString path() const { return root_.path() + QStringLiteral("/文档"); }
    /// A folder beside it, for the user to choose.
    QString elsewhere() const {
        const QString other = root_.path() + QStringLiteral("/别处");
        QDir().mkpath(other);
        return other;
    }

    static void forgetLastFolder() { QFile::remove(paths::configFolder() + "/dialogs.ini"); }

private:
    QTemporaryDir root_;
    QString dirsFile_;
};

} // namespace arap::test
