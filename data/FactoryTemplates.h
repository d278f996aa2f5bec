#pragma once
#include <QString>
#include <QStringList>

namespace arap {
namespace db {
class Connection;
}

/// The data version that brings the current factory bill samples: its upgrade runs
/// RefreshFactoryTemplates, so that a folder of any earlier version gets them.
inline constexpr int FactorySamplesDataVersion = 26;

/// The SHA-256 (lower-case hex) of every factory bill sample an earlier version delivered.
QStringList EarlierFactorySampleFingerprints();

/// Puts the current factory sample in place of every bill template of `programFolder` that is
/// byte for byte a sample an earlier version of the program delivered: the samples of
/// `Print_bak/` and the templates of `Print/` that print styles of `data` name (pr_printcfg,
/// PrintFile). A copy of each file replaced stays beside it, under its name with ".old"
/// (".old2" … where that is taken) before ".fr3"; a template its user changed matches no
/// earlier sample and stays as it is, as does a link and every file no style names. A file
/// already current is left alone, so running it again changes nothing. An empty folder does
/// nothing. Throws db::DbError naming the file that could not be replaced (that file is then
/// as it was, with no copy beside it; those replaced before it stay replaced).
void RefreshFactoryTemplates(db::Connection& data, const QString& programFolder);

} // namespace arap
