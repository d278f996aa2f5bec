#pragma once
// The partners' names kept as keys a sort compares byte by byte (aa_company.namekey,
// factory/datacfg/182_partner_name_key.sql and 183_partner_name_keys.sql): a list of many rows
// sorted by partner name sorts by the key in place of `name COLLATE ZH`, whose collation a sort
// of 400,000 bills called some ten million times.
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// Keys the partners whose key a write let go of (a new partner, a changed name, any SQLite
/// tool's write), inside the caller's transaction when there is one; answers how many it keyed.
/// Finds them through the partial index of those without a key, so it costs nothing where every
/// partner has one.
int KeepPartnerNameKeys(db::Connection& connection);

/// The order term of the partners' names of the partner table under `alias` ("b"), ascending or
/// descending: the kept key, or the key made from the name where none is kept, which orders as
/// `<alias>.name COLLATE ZH` does.
QString PartnerNameOrder(const QString& alias, bool descending = false);

} // namespace arap
