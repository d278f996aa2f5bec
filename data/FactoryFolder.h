#pragma once
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// Result of building a factory program folder.
struct FactoryOutcome {
    bool ok = false;
    QString message;
};

/// Builds a fresh program folder in `folder`: the three data files (owner-only) from the
/// versioned schema and factory-row scripts, and the program's asset files (templates, pages,
/// pictures) where the folder does not have them yet. Refuses, changing nothing, when any of
/// the three data files already exists. A data file is built under a temporary name and only
/// renamed into place once complete. A data file or an asset that cannot be made fails the
/// whole build: the data files it made are removed again.
FactoryOutcome CreateFactoryFolder(const QString& folder);

/// Runs the factory scripts of one data file ("datacfg", "gridcfg" or "updatecfg") on an open
/// connection, in file-name order.
void RunFactoryScripts(db::Connection& connection, const QString& fileKind);

} // namespace arap
