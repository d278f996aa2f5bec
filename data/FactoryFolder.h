#pragma once
#include <QString>
#include <functional>

namespace arap {
namespace db {
class Connection;
}

/// Result of building a factory program folder.
struct FactoryOutcome {
    bool ok = false;
    QString message;
};

/// Builds a fresh program folder in `folder` (created owner-only): the three data files
/// (owner-only) from the versioned schema and factory-row scripts, and the program's asset
/// files (templates, pages, pictures) where the folder does not have them yet. Refuses,
/// changing nothing, when any of the three data files already exists. The data files are built
/// under temporary names (left-overs of an earlier, interrupted run are cleared) and put in
/// place together once all three are complete, so the folder holds all three or none. A data
/// file or an asset that cannot be made fails the whole build. `onBuilt` is called with each
/// data file's name once it is complete under its temporary name.
FactoryOutcome CreateFactoryFolder(const QString& folder,
                                   const std::function<void(const QString&)>& onBuilt = {});

/// Runs the factory scripts of one data file ("datacfg", "gridcfg" or "updatecfg") on an open
/// connection, in file-name order.
void RunFactoryScripts(db::Connection& connection, const QString& fileKind);

/// Runs one factory script of a data file (`fileKind` "datacfg", `name`
/// "100_code_indexes.sql") on an open connection. Throws DbError, naming the script, when the
/// program carries no such script or one of its statements fails.
void RunFactoryScript(db::Connection& connection, const QString& fileKind, const QString& name);

} // namespace arap
