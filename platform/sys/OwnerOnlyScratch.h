#pragma once
#include <QByteArray>
#include <QString>

namespace arap::paths {

/// How a finished file takes its name.
enum class Placing {
    /// Over a file of that name: one the operator agreed to replace.
    Replacing,
    /// Only where no file is, and on that name alone: a taken name fails with EEXIST ("File
    /// exists") and leaves that file as it was (a key another program made meanwhile).
    IfFree,
    /// Only where no file is: the name when it is free, else the first free one of
    /// "<stem>_2.<ext>", "<stem>_3.<ext>", …, each taken exclusively, so that no file of another
    /// writer (another run of this program or of another on the folder) is ever replaced.
    OnAFreeName,
};

/// What a scratch file is made as.
struct ScratchKind {
    /// What stands between the target's name and the six characters that make the name unique:
    /// "<target><mark>XXXXXX". A writer whose stopped files are looked for later gives its own.
    QString mark = QStringLiteral(".");
    /// rwx------, for a program the owner runs, instead of rw-------.
    bool executable = false;
};

/// A new file written for `target` that is its owner's alone (rw-------) from its first byte,
/// whatever the umask (made by paths::openOwnerOnlyFd, the owner-only family's one way of making a
/// file; platform/sys/Paths.h): made exclusively beside the target as "<target>.XXXXXX", filled
/// through `write`, `fd()` or by a writer handed `path()` (writers that open an existing file keep
/// its mode, and those that write a temporary file of their own, as QSaveFile does, give it the
/// mode of the file they replace), then given its name by `place`. Until then no file of that name
/// is touched; a scratch file that is never placed is removed with the object. Every file of the
/// program that holds data or the operator's settings is written so (WriteOwnerOnlyFile for a
/// whole file at once); none gets its mode after it was written.
class OwnerOnlyScratch {
public:
    /// Throws std::runtime_error when the file cannot be made.
    explicit OwnerOnlyScratch(const QString& target, const ScratchKind& kind = {});
    ~OwnerOnlyScratch();
    OwnerOnlyScratch(const OwnerOnlyScratch&) = delete;
    OwnerOnlyScratch& operator=(const OwnerOnlyScratch&) = delete;

    QString path() const { return path_; }
    /// The open file, read and write; -1 once placed.
    int fd() const { return fd_; }
    /// Appends `bytes` to the file. Throws std::runtime_error.
    void write(const QByteArray& bytes);

    /// Writes the file through to the disk, closes it and gives it the target's name (or, as
    /// `placing` says, a free one); returns the name it took. Throws std::runtime_error:
    /// paths::LiveDataFileRefused for a target that is a live data file of the process
    /// (platform/sys/LiveDataFiles.h), which is never replaced.
    QString place(Placing placing);

private:
    QString target_;
    QString path_;
    int fd_ = -1;
    bool placed_ = false;
};

/// Gives the whole file `path` the name `target` as Placing::OnAFreeName does (that name when
/// it is free, else the first free "<stem>_2.<ext>" …, never replacing a file) and returns the
/// name it took. Throws std::runtime_error; `path` then stays where it was.
QString PlaceOnAFreeName(const QString& path, const QString& target);

/// Writes `bytes` as the whole file `target`, the owner's alone from its first byte, replacing
/// the file of that name only once it is whole (a failure leaves that one as it was). Throws
/// std::runtime_error.
void WriteOwnerOnlyFile(const QString& target, const QByteArray& bytes);

/// The `n`-th name `Placing::OnAFreeName` tries for `target`: the target itself for 1, else
/// "_<n>" before the extension of its file name (after the name when it has none).
QString FreeNameCandidate(const QString& target, int n);

} // namespace arap::paths
