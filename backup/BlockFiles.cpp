/*
 * Cuts a source file into numbered blocks under one process-wide lock and deletes them again. The
 * constructor does all the work through cut, so a constructed object is complete. The destructor
 * body calls removeBlocks before lock_, a member, is released, so the next holder of the folder
 * does not meet these files.
 */
#include "backup/BlockFiles.h"

#include "platform/sys/FileBytes.h"
#include "platform/sys/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace arap {

namespace {
/// One lock for every block folder: the folders are shared by all transfers of the program.
std::mutex blockFolderLock;

[[noreturn]] void failFile(const QFile& file) {
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
}
} // namespace

BlockFiles::BlockFiles(const QString& folder, const QString& sourcePath, qint64 blockSize,
                       bool withMd5)
    : lock_(blockFolderLock) {
    if (!paths::makeOwnerOnlyFolder(folder))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(folder).toStdString());
    try {
        cut(folder, sourcePath, blockSize, withMd5);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the blocks written so far are
        // removed here, with lock_ still held.
        removeBlocks();
        throw;
    }
}

void BlockFiles::cut(const QString& folder, const QString& sourcePath, qint64 blockSize,
                     bool withMd5) {
    try {
        FileReader source(sourcePath);
        sourceSize_ = source.size();
        QByteArray buffer;
        // Ten bytes in blocks of 4 give reads of 4, 4 and 2. An empty read ends the loop, as the
        // offset would no longer move.
        for (qint64 offset = 0; offset < sourceSize_; offset += buffer.size()) {
            buffer = source.read(std::min(blockSize, sourceSize_ - offset));
            if (buffer.isEmpty())
                break;
            QFile block(folder + "/T_BlockList" + QString::number(paths_.size()));
            // Listed before it is opened, so a half-written block is removed too.
            paths_ << block.fileName();
            if (!paths::openOwnerOnly(block, QIODevice::WriteOnly | QIODevice::Truncate) ||
                block.write(buffer) != buffer.size() || !block.flush())
                failFile(block);
            if (withMd5)
                md5s_ << QString::fromLatin1(
                    QCryptographicHash::hash(buffer, QCryptographicHash::Md5).toHex());
        }
    } catch (const FileReadError& e) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(sourcePath, QString::fromUtf8(e.what())).toStdString());
    }
}

BlockFiles::~BlockFiles() {
    removeBlocks();
}

void BlockFiles::removeBlocks() {
    for (const QString& path : paths_)
        QFile::remove(path);
}

} // namespace arap
