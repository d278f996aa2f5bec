#pragma once
#include <QString>

#include <functional>

struct sqlite3;

namespace arap::db {

/// Pages in the write-ahead log from which a commit asks for a checkpoint: SQLite's own
/// automatic checkpoint's default.
inline constexpr int kCheckpointPages = 1000;

/// Pages in the write-ahead log from which a commit that finds them there checkpoints the log
/// itself before it returns, as SQLite's own automatic checkpoint does at kCheckpointPages.
inline constexpr int kLogPageLimit = 4 * kCheckpointPages;

/// The checkpoints of the write-ahead logs of the program's connections, run after the commits
/// that ask for them rather than inside them: a commit that leaves kCheckpointPages or more in
/// the log (noted by SQLite's WAL hook, which takes the place of its automatic checkpoint on
/// every WAL connection Connection opens) asks for one, and one thread of the process runs it
/// soon after on a short-lived connection of its own, PASSIVE, so that it waits for no reader
/// and no writer. SQLite's automatic checkpoint runs inside the commit that reaches the
/// threshold, so a save that writes more than that many pages paid for one (about 100 ms for
/// 1,000 pages) before its window showed the saved record. A checkpoint that cannot copy every
/// page (a reader keeps an older state, another writer is in) is not reported: the next commit
/// past the threshold asks again.
///
/// SQLite starts the log afresh only at a write that begins once a checkpoint has copied all of
/// it, so commits that follow each other without a pause would grow it for ever while the thread
/// copies what the one before left: a commit that finds kLogPageLimit pages or more in the log
/// checkpoints it itself (CheckpointAfterCommit), and the log stays within that limit and the
/// pages of one commit.
///
/// It keeps to the data file's gate: it runs only while DataFileGate could be entered without
/// waiting (while a replacement holds or waits for the gate it waits and tries again after),
/// and for a file of a connection definition while this process holds the folder's
/// DataFolderLock or can take it shared without waiting (a folder another program holds alone
/// is left to it: its replacement writes the log into the file). A file whose log is gone (the
/// last connection's close wrote it into the file) is passed over, so no log is made anew. At
/// the process's exit the thread runs those asked for, but for a file a replacement holds, then
/// stops.
///
/// A checkpoint of the thread that writes the whole log while the log's file is larger than its
/// limit (LimitLogFile) by more than kCheckpointPages pages (a save of thousands of pages, or
/// commits a reader held the log through) then cuts the file back at once, by a TRUNCATE
/// checkpoint that waits for nobody: only while no reader holds the log and no writer is in
/// does it restart the log, taking the write lock for that moment. Where it could not, the
/// thread tries again soon after, a few times, each after twice the wait before, so an idle
/// program keeps no log of the size of its largest save.
/// A file less far past the limit is what a run of commits leaves (the log restarts at
/// kLogPageLimit pages, with the commits that found it there and a header beside each page):
/// the next commit starts the log at its beginning and SQLite cuts the file back to the limit,
/// the rest kept for the log's next round, whose pages a file cut to nothing would have the
/// system allocate anew.

/// Sets SQLite's journal_size_limit on `handle` (a WAL connection of the program's, or the
/// checkpoint thread's own) at kLogPageLimit pages of the file's page size. SQLite cuts the
/// log's file back to that size at the first commit after the log has restarted; without a limit
/// the file keeps the largest size the log ever reached until the last connection closes, and a
/// reader that holds its snapshot (no checkpoint may then restart the log) lets the log grow
/// past kLogPageLimit for as long as it reads. Never throws: a handle that refuses the limit
/// keeps its file as before.
void LimitLogFile(sqlite3* handle);

/// What the commit that leaves `pages` pages in the log of `file` (`schema` of `connection`)
/// does about its checkpoint, called by the WAL hook once the commit is done and its write lock
/// given back: below kCheckpointPages nothing; when the log held fewer than kLogPageLimit pages
/// before the commit (as the process's last commit of the file and its last whole checkpoint
/// left it), a checkpoint asked of the thread soon after (`definitionFile` when `file` is the
/// file of a connection definition, kept by DataFolderLock); else, once the thread's checkpoint of
/// the file is done, a PASSIVE checkpoint on `connection` itself, so that the next write starts the
/// log afresh. Never throws.
void CheckpointAfterCommit(sqlite3* connection, const char* schema, const QString& file,
                           bool definitionFile, int pages);

/// Runs `close`, which closes a connection to `file`, while no checkpoint of that file runs,
/// so that the last connection's close still writes the log into the file and removes it (a
/// checkpoint's connection would have kept it open); a checkpoint asked for whose log that
/// close removed is dropped. Waits at most for the checkpoint that is running: none starts
/// while a close waits.
void CloseBesideCheckpoints(const QString& file, const std::function<void()>& close);

/// Waits until every checkpoint asked for so far has run or been passed over, for a caller
/// that must see the file without one running (a benchmark's next turn, a test). Waits as long
/// as a replacement of a data file holds the gate: the caller must not hold it exclusively.
void WaitForCheckpoints();

/// What a test may hold: the thread's checkpoint of a file once it has written the log, before
/// its connection closes (on the checkpoint thread), and a close of that file that finds it
/// running and begins to wait for it (on the closing thread, which must not be held).
enum class CheckpointStep { Written, CloseWaits };
using CheckpointProbe = std::function<void(CheckpointStep step, const QString& file)>;

/// Sets the probe called at each CheckpointStep (none: empty).
void SetCheckpointProbeForTests(CheckpointProbe probe);

} // namespace arap::db
