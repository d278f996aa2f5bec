#include "data/NewBillTotals.h"

#include "data/Balances.h"
#include "platform/db/Database.h"

#include <QHash>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>

namespace arap {

namespace {

/// The sums a connection's last save of a new bill committed, and where the file and the
/// connection stood right after that commit.
struct KeptSums {
    NewBillTotals::Mark mark;
    QHash<qint64, PartnerOpenSums> partners;
};

std::mutex keptMutex;

/// Per open connection; an entry goes when its connection closes (keptSumsClosed), so a later
/// connection at the same address never meets sums of another.
std::unordered_map<sqlite3*, KeptSums>& keptSums() {
    static std::unordered_map<sqlite3*, KeptSums> kept;
    return kept;
}

void keptSumsClosed(void* handle) {
    std::lock_guard lock(keptMutex);
    keptSums().erase(static_cast<sqlite3*>(handle));
}

void keptSumsNoop(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}

/// The connection's entry, made with the function whose destructor SQLite runs when the
/// connection closes. Called under keptMutex.
KeptSums& keptSumsOf(sqlite3* handle) {
    auto found = keptSums().find(handle);
    if (found != keptSums().end())
        return found->second;
    if (sqlite3_create_function_v2(handle, "new_bill_totals_kept", 0, SQLITE_UTF8, handle,
                                   keptSumsNoop, nullptr, nullptr, keptSumsClosed) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    return keptSums()[handle];
}

} // namespace

NewBillTotals::NewBillTotals(db::Connection& connection)
    : connection_(connection), begun_(markNow()) {}

NewBillTotals::~NewBillTotals() {
    // Sums of a transaction that did not commit are no one's.
    if (!added_ || committed_)
        return;
    std::lock_guard lock(keptMutex);
    if (const auto kept = keptSums().find(connection_.handle()); kept != keptSums().end())
        kept->second = {};
}

NewBillTotals::Mark NewBillTotals::markNow() const {
    return {connection_.scalar(QStringLiteral("pragma data_version")).toLongLong(),
            qint64(sqlite3_total_changes64(connection_.handle()))};
}

void NewBillTotals::addNewBill(qint64 saleId) {
    const QVariant partner = connection_.scalar(
        QStringLiteral("select companyid from ss_sale where saleid=?"), {saleId});
    if (partner.isNull())
        return;
    partner_ = partner.toLongLong();
    std::optional<PartnerOpenSums> before;
    {
        std::lock_guard lock(keptMutex);
        KeptSums& kept = keptSumsOf(connection_.handle());
        if (kept.mark != begun_)
            kept.partners.clear();
        else if (const auto found = kept.partners.constFind(partner_);
                 found != kept.partners.constEnd())
            before = *found;
    }
    PartnerOpenSums after;
    if (before) {
        // The new bill counts as PartnerOpenSumsSql counts it, added to the exact sums it saw.
        db::Statement st = connection_.prepare(QStringLiteral(
            "select (select amount_sum_text(v) from (select ?2 as v union all select j_w_amt "
            "from ss_sale where saleid=?1 and billtype=0 and billstate=0 and j_w_amt<>0)),"
            "(select amount_sum_text(v) from (select ?3 as v union all select j_w_amt from "
            "ss_sale where saleid=?1 and billtype=1 and billstate=0 and j_w_amt<>0))"));
        st.bind(1, saleId);
        st.bind(2, QString::fromStdString(before->receivable));
        st.bind(3, QString::fromStdString(before->payable));
        st.step();
        after = {st.value(0).toByteArray().toStdString(), st.value(1).toByteArray().toStdString()};
        WritePartnerTotals(connection_, partner_, after);
    } else {
        after = RecalcPartnerTotals(connection_, partner_);
    }
    written_ = markNow();
    added_ = true;
    std::lock_guard lock(keptMutex);
    keptSumsOf(connection_.handle()).partners[partner_] = after;
}

void NewBillTotals::committed() noexcept {
    committed_ = true;
    // The file's data version is the one read inside the transaction: read after the commit,
    // it could already hold another connection's commit that came in between. The connection's
    // own commit leaves it as it was.
    const qint64 changes = qint64(sqlite3_total_changes64(connection_.handle()));
    std::lock_guard lock(keptMutex);
    const auto found = keptSums().find(connection_.handle());
    if (found == keptSums().end())
        return;
    KeptSums& kept = found->second;
    // Anything the save wrote after the totals (an offset against prepayments) may have moved
    // them: nothing is kept then.
    if (!added_ || changes != written_.changes) {
        kept.partners.clear();
        kept.mark = {};
        return;
    }
    kept.mark = written_;
}

} // namespace arap
