#pragma once
#include <QString>
#include <QStringList>

#include <mutex>

namespace arap {

/// A file cut into numbered block files ("T_BlockList" and the number from 0) in a work folder
/// under the program folder. The folder is held for one transfer at a time, and the block
/// files are removed when the object goes, so no copy of the data stays behind.
class BlockFiles {
public:
    /// Takes the folder's lock, creates the folder when missing, and cuts `sourcePath` into
    /// blocks of `blockSize` bytes read one at a time (an empty file gives none). With
    /// `withMd5` the MD5 text of every block is kept. Throws std::runtime_error when a file
    /// cannot be read or written.
    BlockFiles(const QString& folder, const QString& sourcePath, qint64 blockSize, bool withMd5);
    ~BlockFiles();
    BlockFiles(const BlockFiles&) = delete;
    BlockFiles& operator=(const BlockFiles&) = delete;

    /// Number of block files.
    qsizetype count() const { return paths_.size(); }
    /// Paths of the block files, in block order.
    const QStringList& paths() const { return paths_; }
    /// Lower-case hexadecimal MD5 of each block, in block order (empty without `withMd5`).
    const QStringList& md5s() const { return md5s_; }
    /// Size of the source file.
    qint64 sourceSize() const { return sourceSize_; }

private:
    void cut(const QString& folder, const QString& sourcePath, qint64 blockSize, bool withMd5);
    void removeBlocks();

    std::unique_lock<std::mutex> lock_;
    QStringList paths_;
    QStringList md5s_;
    qint64 sourceSize_ = 0;
};

} // namespace arap
