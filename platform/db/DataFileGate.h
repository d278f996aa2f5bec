#pragma once
#include "platform/db/Database.h"

#include <QString>

#include <chrono>
#include <functional>

namespace arap::db {

/// The gate between the program's connections to its data files and a replacement of a data
/// file. Every connection opened by definition name holds it shared while it is open; a
/// replacement holds it exclusively, so it waits for the open connections to close and holds
/// new ones back until the new file is in place. A thread that already holds the gate may open
/// further connections while a replacement waits (it would otherwise wait for itself).
class DataFileGate {
public:
    /// Holds the gate shared for the calling thread (waits while a replacement holds it).
    static void enterShared();
    /// As enterShared, without waiting: false, holding nothing, while a replacement holds the
    /// gate or waits for it (a step that can be done later, such as a checkpoint).
    static bool tryEnterShared();
    static void leaveShared();
    /// Holds the gate exclusively: waits until no connection is open; false after `timeout`.
    /// The caller must hold no shared hold itself.
    static bool enterExclusive(std::chrono::milliseconds timeout);
    static void leaveExclusive();
};

/// The lock between programs over the data files of one folder: a lock file in that folder
/// (".datafiles.lock", owner-only) that a process holds shared while it has a data file of the
/// folder open through a connection definition and while an operator is logged in on the
/// folder, and that a replacement or a repair holds exclusively. Two instances sharing a
/// program folder (two users, a network share) thus never replace a file the other one has
/// open or works on. A process holds the lock through one lock file per folder, so its own
/// shared holds never stand in the way of its own exclusive hold: the lock turns exclusive and
/// back.
class DataFolderLock {
public:
    /// Holds the folder of `dataFile` shared (waits while another process holds it
    /// exclusively). A folder where no lock file can be made is not locked; one whose file
    /// system takes no locks (a share that does not pass them on) is refused: throws
    /// NotSafeToShare with paths::LocksNotWorkingText.
    static void holdShared(const QString& dataFile);
    /// As holdShared, without waiting: false, holding nothing, while another process holds the
    /// folder exclusively.
    static bool tryHoldShared(const QString& dataFile);
    /// Gives back one shared hold; the last hold of the process releases the lock.
    static void releaseShared(const QString& dataFile);
    /// Holds the folder of `dataFile` exclusively, without waiting: throws DataFilesInUse when
    /// another program holds it, DbError when no lock file can be made there, NotSafeToShare
    /// when its file system takes no locks, holding nothing then. Holds nest; connections of
    /// this process opened meanwhile share the hold.
    static void holdExclusive(const QString& dataFile);
    /// Gives back one exclusive hold; the last one turns the lock shared again, or releases it
    /// when the process holds the folder no longer.
    static void releaseExclusive(const QString& dataFile);
    /// True when another program holds the folder of `dataFile` (is logged in on it or has one
    /// of its data files open), so that a replacement would be refused: the exclusive hold is
    /// taken without waiting and given back at once. A folder where no lock file can be made
    /// counts as free, as it is not locked.
    static bool heldByAnotherProgram(const QString& dataFile);
};

/// One hold of DataFolderLock for as long as it lives.
class DataFolderHold {
public:
    enum class Kind { Shared, Exclusive };
    /// Throws as DataFolderLock's hold of `kind` does.
    DataFolderHold(const QString& dataFile, Kind kind);
    ~DataFolderHold();
    DataFolderHold(const DataFolderHold&) = delete;
    DataFolderHold& operator=(const DataFolderHold&) = delete;

private:
    QString dataFile_;
    Kind kind_;
};

/// The data file while ReplaceDataFile holds it: one connection of this process has SQLite's
/// own exclusive lock on it and keeps it (exclusive locking mode), so no other process, the
/// program or any tool, reads or writes the file until the replacement ends.
class HeldDataFile {
public:
    /// Writes a compacted copy of the file as it is now (VACUUM INTO) into `path`, made new and
    /// owner-only first; throws DbError (also when `path` exists, which it leaves alone), and a
    /// copy that failed is not left behind.
    void copyTo(const QString& path) const;

private:
    friend void ReplaceDataFile(const QString&, const QString&, std::chrono::milliseconds,
                                const std::function<void(const char*, const HeldDataFile&)>&);
    explicit HeldDataFile(Connection& connection) : connection_(connection) {}
    Connection& connection_;
};

/// Removes the database file `path` with the logs SQLite keeps beside it ("-journal", "-wal",
/// "-shm"); what is not there is passed over.
void RemoveDatabaseFile(const QString& path);

/// Steps of ReplaceDataFile that a test may interrupt and a caller works in: called with the
/// name of each step before it runs ("hold": the file is held alone; "write": its content is
/// about to be replaced, the moment to copy what it holds; "definitions": the new content is in)
/// and the held file; whatever it throws fails the replacement at that point.
using ReplaceStepProbe = std::function<void(const char* step, const HeldDataFile& file)>;

/// Puts the content of `verifiedCopy` into the data file of the connection definition
/// `definition`, which stays the same file: with the gate held exclusively (open connections
/// closed first, new ones held back) and the folder's DataFolderLock held exclusively, it takes
/// SQLite's own exclusive lock on the data file (HeldDataFile) and writes the copy's pages into
/// it through SQLite's backup, in one transaction of the data file's own journal, then removes
/// the copy and re-creates the definition so that no connection of the old content is reused.
/// Throws DataFilesInUse, before anything changed, when another program holds the folder or
/// another process has the data file open in a way SQLite's lock sees (in WAL mode any opened
/// and read connection, in the rollback journal one inside a transaction) for a few seconds;
/// DbError on any other failure (the copy left where it was; the data file as it was unless the
/// failure came after the write).
void ReplaceDataFile(const QString& definition, const QString& verifiedCopy,
                     std::chrono::milliseconds waitForConnections = std::chrono::seconds(30),
                     const ReplaceStepProbe& probe = {});

} // namespace arap::db
