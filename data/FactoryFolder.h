#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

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
/// files (templates, pages, pictures) where the folder does not have them yet. Every folder and
/// file it makes is owner-only. A data file already there is never touched: when all three are
/// there, or one of them is no whole data file (SQLite cannot read it, it holds no table or
/// fails the quick check), the run refuses and changes nothing; otherwise it makes the missing
/// ones, which finishes a folder that an interrupted run left with one or two of them. The data
/// files are built under temporary names (left-overs of an earlier, interrupted run are
/// cleared) and put in place together once all are complete; an asset is copied beside its
/// place and renamed, so none is ever left half written. A data file or an asset that cannot be
/// made fails the whole build. `onBuilt` is called with each data file's name once it is
/// complete under its temporary name. A folder the program would refuse is refused with the
/// program's text and left as it was: one on a file system whose locks stay on this computer
/// (paths::LocksStayLocalRefusal), or one whose file system takes no locks.
FactoryOutcome CreateFactoryFolder(const QString& folder,
                                   const std::function<void(const QString&)>& onBuilt = {});

/// The factory tool's command line (`arguments` with the program's name first): "--help" or
/// "-h" writes the usage line to `out` and returns 0; no folder, more than one, or one whose
/// name starts with "-" writes the usage line to `err` and returns 2, making nothing; otherwise
/// CreateFactoryFolder's text goes to `out` (0) or `err` (1).
int RunFactoryTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

/// Runs the factory scripts of one data file ("datacfg", "gridcfg" or "updatecfg") on an open
/// connection, in file-name order.
void RunFactoryScripts(db::Connection& connection, const QString& fileKind);

/// Brings the factory grid layouts of the grid file on `grid` to those the program carries:
/// the rows of each grid the program's layout sources name are replaced, in one transaction,
/// where they differ from the sources' (in any value but the row key), so that a folder made by
/// an earlier program shows the columns, widths and totals of this one's. Grids the sources do
/// not name, and the operators' own layouts (in the business data file), are left as they are;
/// a grid file that holds the program's layouts already is not written. Throws DbError.
void RefreshFactoryLayouts(db::Connection& grid);

/// RefreshFactoryLayouts on the program folder's grid file, as the program starts; a failure is
/// logged ("U_10003") and the layouts stay as they were.
void RefreshFactoryLayouts();

/// Runs one factory script of a data file (`fileKind` "datacfg", `name`
/// "100_code_indexes.sql") on an open connection. Throws DbError, naming the script, when the
/// program carries no such script or one of its statements fails.
void RunFactoryScript(db::Connection& connection, const QString& fileKind, const QString& name);

} // namespace arap
