#pragma once
#include <QString>
#include <QStringList>

#include <memory>

namespace arap::test {

/// Watches folders (each alone, not below it) while a writer runs, through the kernel's file
/// events, and tells every way a file there was open to others: a mode with group or other bits
/// seen when it appeared or at the end, and a mode set on a file after it was made or written
/// into (a chmod after writing, which leaves the file open to others while it is written,
/// whatever the mode it ends with; a file owner-only from its creation is made with its mode).
/// The mode seen when a file appears is read as the event comes in, so a short-lived file may
/// already be gone; a mode set later and the mode at the end are always told. Folders missing
/// when the watch starts are not watched.
class ModeWatch {
public:
    explicit ModeWatch(const QStringList& folders);
    ~ModeWatch();
    ModeWatch(const ModeWatch&) = delete;
    ModeWatch& operator=(const ModeWatch&) = delete;

    /// Ends the watch (once) and answers what it found, one "<file>: <what>" each; empty when
    /// every file was its owner's alone from its creation.
    QStringList faults();
    /// The names of the files that appeared in the watched folders (after faults()).
    QStringList appeared() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace arap::test
