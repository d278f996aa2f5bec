#pragma once
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// Whether another bill cites the receivable or payable bill `saleId`: returns the refusal
/// text that names one citing bill, or an empty text when nothing cites it. A write-off is
/// named before an invoice and an invoice before a receipt or payment; among bills of one kind
/// the oldest (lowest key) is named. Void citing bills count too. The texts, each followed by
/// the citing bill's number and "】！": "请先删除收款单号【" / "请先删除付款单号【" (receipt or
/// payment of a receivable / payable bill), "请先删除开票单号【" / "请先删除收票单号【" (invoice),
/// "请先删除销账单号【" (write-off). A key of no stored bill is taken for a receivable bill: a
/// bill that still cites it is named with the receivable side's texts.
/// Runs on the caller's connection; throws db::DbError on a database failure.
QString CheckSaleReferences(db::Connection& connection, int saleId);

/// Refuses to go on with a change or delete of bill `saleId` that other bills cite: throws a
/// `Refusal` carrying the text of `CheckSaleReferences`, and does nothing when nothing cites it.
void RefuseIfSaleReferenced(db::Connection& connection, int saleId);

} // namespace arap
