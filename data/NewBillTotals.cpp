#include "data/NewBillTotals.h"

#include "data/Balances.h"
#include "data/LaterTables.h"
#include "platform/db/Database.h"

#include <optional>

namespace arap {

namespace {

/// The partner's kept open sums, when it has some.
std::optional<PartnerOpenSums> keptSums(db::Connection& connection, qint64 companyId) {
    std::optional<db::Statement> kept = PrepareOverLaterTables(
        connection, QStringLiteral("select receivable,payable from xt_partnersums where "
                                   "partner=? and summedat is not null"));
    if (!kept)
        return std::nullopt;
    kept->bind(1, companyId);
    if (!kept->step() || kept->value(0).isNull() || kept->value(1).isNull())
        return std::nullopt;
    return PartnerOpenSums{kept->value(0).toByteArray().toStdString(),
                           kept->value(1).toByteArray().toStdString()};
}

} // namespace

void AddNewBillToPartnerTotals(db::Connection& connection, qint64 saleId) {
    const QVariant partner =
        connection.scalar(QStringLiteral("select companyid from ss_sale where saleid=?"), {saleId});
    if (partner.isNull())
        return;
    const qint64 companyId = partner.toLongLong();
    const std::optional<PartnerOpenSums> before = keptSums(connection, companyId);
    // What each write of the partner's bills since did to the sums, the new bill's insert
    // among them, added to them exactly, as PartnerOpenSumsSql counts the bills.
    std::optional<db::Statement> changed = PrepareOverLaterTables(
        connection,
        QStringLiteral("select (select amount_sum_text(v) from (select ?2 as v union all select "
                       "amount from xt_partnersumchanges where partner=?1 and billtype=0)),"
                       "(select amount_sum_text(v) from (select ?3 as v union all select amount "
                       "from xt_partnersumchanges where partner=?1 and billtype=1))"));
    if (!before || !changed) {
        RecalcPartnerTotals(connection, companyId);
        return;
    }
    changed->bind(1, companyId);
    changed->bind(2, QString::fromStdString(before->receivable));
    changed->bind(3, QString::fromStdString(before->payable));
    changed->step();
    const PartnerOpenSums after{changed->value(0).toByteArray().toStdString(),
                                changed->value(1).toByteArray().toStdString()};
    changed->reset();
    WritePartnerTotals(connection, companyId, after);
    KeepPartnerSums(connection, companyId, after);
}

} // namespace arap
