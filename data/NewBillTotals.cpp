#include "data/NewBillTotals.h"

#include "data/Balances.h"
#include "data/LaterTables.h"
#include "platform/db/Database.h"

#include <optional>

namespace arap {

void AddNewBillToPartnerTotals(db::Connection& connection, qint64 saleId) {
    const QVariant partner =
        connection.scalar(QStringLiteral("select companyid from ss_sale where saleid=?"), {saleId});
    if (partner.isNull())
        return;
    const qint64 companyId = partner.toLongLong();
    // The kept sums stand when the one write of the partner's bills since is the new bill's.
    std::optional<PartnerOpenSums> before;
    if (std::optional<db::Statement> kept = PrepareOverLaterTables(
            connection, QStringLiteral("select receivable,payable from xt_partnersums where "
                                       "partner=? and writes=summedat+1 and lastbill=?"))) {
        kept->bind(1, companyId);
        kept->bind(2, saleId);
        if (kept->step() && !kept->value(0).isNull() && !kept->value(1).isNull())
            before = PartnerOpenSums{kept->value(0).toByteArray().toStdString(),
                                     kept->value(1).toByteArray().toStdString()};
    }
    if (!before) {
        RecalcPartnerTotals(connection, companyId);
        return;
    }
    // The new bill counts as PartnerOpenSumsSql counts it, added to the exact sums kept.
    db::Statement st = connection.prepare(QStringLiteral(
        "select (select amount_sum_text(v) from (select ?2 as v union all select j_w_amt "
        "from ss_sale where saleid=?1 and billtype=0 and billstate=0 and j_w_amt<>0)),"
        "(select amount_sum_text(v) from (select ?3 as v union all select j_w_amt from "
        "ss_sale where saleid=?1 and billtype=1 and billstate=0 and j_w_amt<>0))"));
    st.bind(1, saleId);
    st.bind(2, QString::fromStdString(before->receivable));
    st.bind(3, QString::fromStdString(before->payable));
    st.step();
    const PartnerOpenSums after{st.value(0).toByteArray().toStdString(),
                                st.value(1).toByteArray().toStdString()};
    st.reset();
    WritePartnerTotals(connection, companyId, after);
    KeepPartnerSums(connection, companyId, after);
}

} // namespace arap
