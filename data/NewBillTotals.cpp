#include "data/NewBillTotals.h"

#include "data/Balances.h"
#include "data/LaterTables.h"
#include "platform/db/Database.h"

#include <optional>

namespace arap {

void AddNewBillToPartnerTotals(db::Connection& connection, qint64 saleId) {
    // The bill's partner, its kept open sums, and what each write of the partner's bills since
    // did to them, the new bill's insert among them, added to them exactly, as
    // PartnerOpenSumsSql counts the bills: one read, since a save runs it for every new bill.
    std::optional<db::Statement> summed = PrepareOverLaterTables(
        connection,
        QStringLiteral(
            "select s.companyid,k.receivable,k.payable,(select amount_sum_text(v) from (select "
            "k.receivable as v union all select amount from xt_partnersumchanges where "
            "partner=s.companyid and billtype=0)),(select amount_sum_text(v) from (select "
            "k.payable as v union all select amount from xt_partnersumchanges where "
            "partner=s.companyid and billtype=1)) from ss_sale s left join xt_partnersums k on "
            "k.partner=s.companyid and k.summedat is not null where s.saleid=?"));
    if (!summed) {
        const QVariant partner = connection.scalar(
            QStringLiteral("select companyid from ss_sale where saleid=?"), {saleId});
        if (!partner.isNull())
            RecalcPartnerTotals(connection, partner.toLongLong());
        return;
    }
    summed->bind(1, saleId);
    if (!summed->step() || summed->value(0).isNull())
        return;
    const qint64 companyId = summed->value(0).toLongLong();
    if (summed->value(1).isNull() || summed->value(2).isNull()) {
        summed->reset();
        RecalcPartnerTotals(connection, companyId);
        return;
    }
    const PartnerOpenSums after{summed->value(3).toByteArray().toStdString(),
                                summed->value(4).toByteArray().toStdString()};
    summed->reset();
    WritePartnerTotals(connection, companyId, after);
    KeepPartnerSums(connection, companyId, after);
}

} // namespace arap
