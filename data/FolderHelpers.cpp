#include "data/FolderHelpers.h"

#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/HeldFolder.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>

namespace arap {

namespace {
QString clean(const QString& folder) {
    QString f = folder;
    f.replace('\\', '/');
    return QDir::cleanPath(f);
}

QString unreadableText(const QString& path, const QString& reason) {
    return QStringLiteral("无法读取文件：") + path + QStringLiteral(" (") + reason + ')';
}

/// What CopyFolder copies of `source` into `target`, each failure added to `failures`. `walked`
/// holds the folders being copied, from the top one down to `source` (their real paths), and
/// `written` the real path of the top target.
void copyFolderInto(const QString& source, const QString& target, QStringList& failures,
                    QStringList& walked, const QString& written) {
    // A folder it may not list would look empty to QDir: what it holds would be left out
    // without a word.
    if (DIR* listed = ::opendir(QFile::encodeName(source).constData()))
        ::closedir(listed);
    else
        failures << unreadableText(source, FileReadFailureReason(errno, false));
    if (!paths::makeOwnerOnlyFolder(target)) {
        failures << QStringLiteral("无法写入文件：") + target;
        return;
    }
    walked << QFileInfo(source).canonicalFilePath();
    const QFileInfoList entries = QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString to = target + '/' + e.fileName();
        // A link of the target is taken away as a link: what it points to is outside the copy.
        const QFileInfo there(to);
        if (there.isSymLink())
            QFile::remove(to);
        // A link stands for what it points to, copied under the link's name: the program reads
        // a template through it, so a copy without it would hold less than the folder does.
        if (e.isDir()) {
            const QString real = e.canonicalFilePath();
            if (walked.contains(real) || real == written || real.startsWith(written + '/')) {
                failures << unreadableText(e.absoluteFilePath(),
                                           QStringLiteral("链接指向正在复制的文件夹"));
                continue;
            }
            copyFolderInto(e.absoluteFilePath(), to, failures, walked, written);
            continue;
        }
        // What a link names may be missing, or a device a read would wait on for ever.
        if (const std::optional<FileReadError> why = NotAPlainFile(e.absoluteFilePath())) {
            failures << unreadableText(e.absoluteFilePath(), QString::fromUtf8(why->what()));
            continue;
        }
        if (there.exists() && !there.isSymLink())
            QFile::remove(to);
        QString unreadable;
        if (paths::copyToNewOwnerOnlyFile(e.absoluteFilePath(), to, &unreadable))
            continue;
        failures << (unreadable.isEmpty() ? QStringLiteral("无法写入文件：") + to
                                          : unreadableText(e.absoluteFilePath(), unreadable));
    }
    walked.removeLast();
}

} // namespace

QStringList CopyFolder(const QString& sourceIn, const QString& targetIn) {
    const QString source = clean(sourceIn);
    if (!QFileInfo(source).isDir())
        return {};
    const QString target = clean(targetIn);
    QStringList failures;
    QStringList walked;
    if (!paths::makeOwnerOnlyFolder(target))
        return {QStringLiteral("无法写入文件：") + target};
    copyFolderInto(source, target, failures, walked, QFileInfo(target).canonicalFilePath());
    return failures;
}

void EmptyFolder(const QString& folderIn, const std::function<bool(const QString& name)>& keep) {
    if (folderIn.isEmpty())
        return;
    const QString folder = clean(folderIn);
    if (!QFileInfo(folder).isDir())
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString path = folder + '/' + e.fileName();
        if (keep && keep(e.fileName()))
            continue;
        if (e.isSymLink()) {
            QFile::remove(path);
        } else if (e.isDir()) {
            if (e.isHidden())
                continue;
            EmptyFolder(path);
            QDir().rmdir(path);
        } else {
            if (!(e.permissions() & QFileDevice::WriteOwner))
                continue;
            QFile::remove(path);
        }
    }
}

QString RunWorkFolder(const QString& workFolder) {
    static std::mutex guard;
    // Held until the program ends; keyed by the full path, as tests change the program folder.
    static std::map<QString, std::unique_ptr<HeldFolder>> held;
    const QString parent = clean(ProgramFolder + '/' + workFolder);
    const std::lock_guard lock(guard);
    std::unique_ptr<HeldFolder>& folder = held[parent];
    if (!folder || !QFileInfo(folder->path()).isDir() || QFileInfo(folder->path()).isSymLink())
        folder = std::make_unique<HeldFolder>(parent, QStringLiteral("run"));
    return folder->path();
}

bool CopyReplacing(const QString& source, const QString& target, QString* readFailure) {
    if (target.isEmpty())
        return false;
    if (const std::optional<FileReadError> why = NotAPlainFile(source)) {
        if (readFailure)
            *readFailure = QString::fromStdString(why->what());
        return false;
    }
    QFile in(source);
    if (!OpenForReading(in, readFailure))
        return false;
    try {
        // Placed by one rename only once whole, so a failed copy never costs the operator the
        // old file.
        paths::OwnerOnlyScratch copy(target);
        // A file of gigabytes never sits in memory.
        for (;;) {
            const QByteArray block = in.read(1 << 20);
            if (block.isEmpty()) {
                if (!in.atEnd()) {
                    if (readFailure)
                        *readFailure = FileReadFailureReason(EIO, true);
                    return false;
                }
                break;
            }
            copy.write(block);
        }
        copy.place(paths::Placing::Replacing);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

void ExecSqlText(db::Connection& connection, const QString& sql, const QVariantList& params) {
    connection.execute(sql, params);
}

void OpenSqlText(db::Connection& connection, MemTable& target, const QString& sql,
                 const QVariantList& params) {
    db::Statement statement = connection.prepare(sql);
    statement.bindAll(params);
    target.fillFrom(statement);
}

} // namespace arap
