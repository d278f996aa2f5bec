#pragma once
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// The data version whose upgrade adds the column `table`.`column` (names in any letter case) to
/// the business data file, for the columns added after the tables were made: a file of an
/// earlier version lacks it, and its next start adds it (so the restore takes such a backup). 0
/// for every other column.
int DataVersionAddingColumn(const QString& table, const QString& column);

/// Brings the business data file up to DataVersion. The stored version is the `cfgvalues` of
/// the xt_accountset row with typeflag 1 and cfgkey "dbver" (no row: nothing happens). When it
/// is below DataVersion, two passes run over the versions from the stored one plus 1 up to
/// DataVersion. The first pass runs, for each version, the program's own steps of that version
/// first (factory scripts of the data file, listed in UpgradeScripts.cpp and read from the
/// program's resources, so the factory tool and the upgrade run the same SQL;
/// FactorySamplesDataVersion also replaces the stored templates of ProgramFolder that are any
/// earlier factory sample, RefreshFactoryTemplates, whose failure fails the first pass), then the
/// yes-flagged rows of `detaildb` in the upgrade file of that version; the second pass runs the
/// no-flagged rows. Rows run in ascending recid within a version; empty contents are skipped.
/// The stored version is read, and both passes and the new version are committed, in one
/// BEGIN IMMEDIATE transaction (SQLite undoes schema changes too): a failure leaves the data
/// file and its version exactly as they were and the next start runs the whole upgrade again
/// from a clean state, and a program starting beside another one finds the other's upgrade
/// done instead of running its scripts a second time.
///
/// A file at DataVersion (already, or after the upgrade) then gets the program's planner
/// statistics of the bill and partner tables back where they differ from what
/// factory/datacfg/130_planner_statistics.sql writes: an ANALYZE by any SQLite tool, or a file
/// restored from elsewhere, measured them, and measured rows turn the ledgers from the indexes
/// made for them. The check runs that script in a transaction of its own and keeps it only when
/// it changed a row, so a start on a file whose statistics are the program's writes nothing;
/// after a change the idle connections are closed, since each connection plans with the
/// statistics it read when it opened.
///
/// Failures are logged, never raised: "U_10000" for the first pass and "U_10001" for the second
/// (with the failing row's recid as the bracket's middle number, 0 for a program step, whose
/// script the text names), "U_10002" for the connections and the stored version (middle number
/// 0; also a failure of the statistics' check). The upgrade file is opened only when an
/// upgrade is due. Runs on any thread; opens its own
/// connections.
void ApplyUpgradeScripts();

/// The refusal of a business data file whose stored data version is above DataVersion, naming
/// both versions: a program must not write a file a newer program made, whose schema it does
/// not know. Empty for a file of this version or an earlier one, or one without a whole number
/// as its version (the upgrade logs that). Reads only; throws db::DbError when it cannot read.
QString NewerDataFileRefusal(db::Connection& data);

} // namespace arap
