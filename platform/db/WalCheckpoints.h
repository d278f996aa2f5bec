#pragma once
#include <QString>

#include <functional>

namespace arap::db {

/// Pages in the write-ahead log from which a commit asks for a checkpoint: SQLite's own
/// automatic checkpoint's default.
inline constexpr int kCheckpointPages = 1000;

/// The checkpoints of the write-ahead logs of the program's connections, run after the commits
/// that ask for them rather than inside them: a commit that leaves kCheckpointPages or more in
/// the log (noted by SQLite's WAL hook, which takes the place of its automatic checkpoint on
/// every WAL connection Connection opens) asks for one, and one thread of the process runs it
/// soon after on a short-lived connection of its own, PASSIVE, so that it waits for no reader
/// and no writer. SQLite's automatic checkpoint runs inside the commit that reaches the
/// threshold, so a save that writes more than that many pages paid for one (about 100 ms for
/// 1,000 pages) before its window showed the saved record. A checkpoint that cannot copy every
/// page (a reader keeps an older state, another writer is in) is not reported: the next commit
/// past the threshold asks again, so the log grows no further than SQLite's own would.
///
/// It keeps to the data file's gate: it runs only while DataFileGate could be entered without
/// waiting (while a replacement holds or waits for the gate it waits and tries again after),
/// and for a file of a connection definition while this process holds the folder's
/// DataFolderLock or can take it shared without waiting (a folder another program holds alone
/// is left to it: its replacement writes the log into the file). A file whose log is gone (the
/// last connection's close wrote it into the file) is passed over, so no log is made anew.

/// Asks for a checkpoint of `file` soon after; `definitionFile` when it is the file of a
/// connection definition, kept by DataFolderLock. Never waits and never throws: called by the
/// WAL hook inside a commit.
void RequestCheckpoint(const QString& file, bool definitionFile);

/// Runs `close`, which closes a connection to `file`, while no checkpoint of that file runs,
/// so that the last connection's close still writes the log into the file and removes it (a
/// checkpoint's connection would have kept it open); a checkpoint asked for whose log that
/// close removed is dropped. Waits at most for the checkpoint that is running.
void CloseBesideCheckpoints(const QString& file, const std::function<void()>& close);

/// Waits until every checkpoint asked for so far has run or been passed over, for a caller
/// that must see the file without one running (a benchmark's next turn, a test). Waits as long
/// as a replacement of a data file holds the gate: the caller must not hold it exclusively.
void WaitForCheckpoints();

} // namespace arap::db
