#pragma once
// The partners' names kept as keys a sort compares byte by byte (aa_company.namekey,
// factory/datacfg/182_partner_name_key.sql and 183_partner_name_keys.sql): a list of many rows
// sorted by partner name sorts by the key in place of `name COLLATE ZH`, whose collation a sort
// of 400,000 bills called some ten million times. ICU's keys change between its collator
// versions, and computers of other ICU versions may share one file: the file names the version
// that made its keys (xt_accountset, typeflag 1, key PartnerNameKeyVersionKey), a sort takes the
// kept keys only where that is this computer's collator, and the program makes them this
// collator's where it is not.
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// The key of the data-version row that names the collator of the partners' name keys.
inline constexpr const char* PartnerNameKeyVersionKey = "namekeyver";

/// Keys the partners whose key a write let go of (a new partner, a changed name, any SQLite
/// tool's write), in one transaction, the caller's when there is one; answers how many it keyed.
/// Finds them through the partial index of those without a key, so it costs nothing where every
/// partner has one. Where the file names another collator's version, or none, as the maker of
/// its keys, every key that this computer's collator makes otherwise is made again (one that
/// comes out the same is not written) and this collator's version stored.
int KeepPartnerNameKeys(db::Connection& connection);

/// The order term of the partners' names of the partner table under `alias` ("b"), ascending or
/// descending: the kept key where the file names this computer's collator as their maker, else
/// the key made from the name, which orders as `<alias>.name COLLATE ZH` does.
QString PartnerNameOrder(const QString& alias, bool descending = false);

} // namespace arap
