#pragma once
#include <QString>

// The copies a restore and a compaction write beside the data file before they are whole
// (db::ReplaceDataFile writes them into the file), their names and the sweep of what runs that
// were stopped left of them. The data module sweeps at its start, below the backup and system
// areas that write them, so the names and the sweep stay in one place here.
namespace arap {

/// A new name beside the data file `dataFile` for a copy that a restore makes and that is not
/// whole yet (the copy to be written in, the copy of what the file held before it takes its own
/// name): "<folder>/.restore-<random>.db", a name of the program's own. Such copies are written
/// only while the folder is held alone (db::DataFolderLock), so one found while nobody holds
/// the folder was left by a program that was stopped.
QString NewWorkCopyName(const QString& dataFile);

/// The compaction's copy of `dataFile`: "temp.db" beside it.
QString CompactionCopyName(const QString& dataFile);

/// Removes beside `dataFile` what stopped restores and compactions left: the work copies
/// (NewWorkCopyName) and the compaction's copy, each with its logs; no other file. Done only
/// while no other program holds the folder (db::DataFolderLock taken exclusively without
/// waiting, or already held so by this process), since one may be writing its copies;
/// otherwise nothing is done. Never raises.
void RemoveStoppedWorkCopies(const QString& dataFile);

} // namespace arap
