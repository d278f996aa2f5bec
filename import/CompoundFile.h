#pragma once
#include <QString>
#include <QtGlobal>

namespace arap {

/// The entries a compound file's directory may hold. A workbook's holds a few (the workbook
/// stream, its summaries, a storage of some streams for each object or macro project), a few
/// hundred where it holds many objects; libgsf files every entry of a storage in a sorted list,
/// so its cost grows with the square of a storage's entries.
inline constexpr qint64 kCompoundMaxEntries = 16384;

/// How deep a compound file's directory tree may go, counted along every link (left, right,
/// child) from the root. libgsf walks the tree by recursion, a frame of its stack each step, so
/// this bounds the stack a reading takes (some 256 bytes a step: 256 KB, far within
/// kReaderStackBytes); a red-black tree of
/// kCompoundMaxEntries is 28 deep, and even a writer that chains every entry of a storage to
/// the one before keeps within it for a storage of up to a thousand entries.
inline constexpr int kCompoundMaxDepth = 1024;

/// Checks the directory of the compound file at `path` before libgsf reads it: the header, the
/// sector chain that holds the directory, every entry's links (within the directory, each entry
/// reached once), at most kCompoundMaxEntries entries and kCompoundMaxDepth deep, all walked
/// without recursion. Throws WorkbookError naming where ("复合文档目录第N项（文件第M字节处）…"),
/// and FileReadError when the file cannot be read.
void CheckCompoundFileDirectory(const QString& path);

} // namespace arap
