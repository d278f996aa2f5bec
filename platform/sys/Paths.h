#pragma once
#include <QFile>
#include <QString>

namespace arap::paths {

/// The program folder: $ARAP_HOME when set, else $XDG_DATA_HOME/arap (~/.local/share/arap).
/// Returned without a trailing separator.
QString resolveProgramFolder();

/// Folder for per-user configuration of the program itself ($XDG_CONFIG_HOME/arap).
QString configFolder();

/// Folder for run-time files such as the single-instance lock ($XDG_RUNTIME_DIR, else /tmp).
QString runtimeFolder();

/// True when `name` can be used as a bare file name inside a folder: not empty, no path
/// separator, not "." or "..", no control characters.
bool isSafeFileName(const QString& name);

/// `name` with separators, ".." and control characters replaced by "_", so it stays a bare
/// name inside its folder. Never returns an empty text.
QString sanitizeFileName(const QString& name);

/// Creates a folder and its missing parents owner-only (rwx------) whatever the process umask;
/// folders that exist already keep their permissions. True when the folder exists afterwards.
bool makeOwnerOnlyFolder(const QString& path);

// Owner-only files: one family for every writer. Every file of the program that holds data, the
// operator's settings or a secret is its owner's alone from its creation, whatever the umask
// (which is the process's, shared by every thread, so it is never changed): made exclusively
// with its mode by openOwnerOnlyFd, which the rest of the family is built on, never given its
// mode after it was written. The family: openOwnerOnlyFd and openOwnerOnly (a file opened, made
// empty when new: a log, a lock file, a file SQLite fills), copyToNewOwnerOnlyFile (a copy),
// OwnerOnlyScratch and WriteOwnerOnlyFile (platform/sys/OwnerOnlyScratch.h: a file written
// whole, or by a writer handed its path, that takes its name only when finished) and
// makeOwnerOnlyFolder. None of them opens, reads or replaces a live data file of the process
// (platform/sys/LiveDataFiles.h): one that reports errno gives LiveDataFileError, a reader's
// reason is FileReadFailureReason of it, and one that throws throws LiveDataFileRefused.

/// Opens `path` with the open(2) `flags` (O_RDONLY, O_WRONLY or O_RDWR, and O_APPEND, O_TRUNC,
/// O_NOFOLLOW …; the routine adds O_CREAT, O_EXCL and O_CLOEXEC itself): a file it creates is
/// made exclusively as rw------- (rwx------ when `executable`), whatever the umask; one that
/// exists is opened as it is, keeping its permissions, unless `newOnly`, which then fails with
/// EEXIST. Returns the descriptor, or -1 with errno set.
int openOwnerOnlyFd(const QString& path, int flags, bool newOnly, bool executable = false);

/// Opens `file` (its file name) with `mode` like QFile::open, but a file it creates is
/// owner-only (rw-------) whatever the process umask (openOwnerOnlyFd); a file that exists
/// keeps its permissions. `mode` must allow writing. False on a failure (errno says why).
bool openOwnerOnly(QFile& file, QIODevice::OpenMode mode);

/// Copies `source` (a file or a resource) block by block into the new file `target`, which is
/// owner-only (rw-------) from its creation whatever the umask. Never replaces a file: an
/// existing `target` fails. False on any failure; a `target` made here is then removed again.
/// When `source` could not be read, `readFailure` (when given) says why (FileReadFailureReason
/// of platform/sys/FileBytes.h); when the copy could not be written, errno does.
bool copyToNewOwnerOnlyFile(const QString& source, const QString& target,
                            QString* readFailure = nullptr);

/// Joins a folder and a relative path with one separator.
QString join(const QString& folder, const QString& relative);

} // namespace arap::paths
