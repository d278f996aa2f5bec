#include "data/PartnerNameKeys.h"

#include "platform/db/Database.h"

namespace arap {

int KeepPartnerNameKeys(db::Connection& connection) {
    return connection.execute(QStringLiteral(
        "update aa_company set namekey=zh_sort_key(name) where namekey is null"));
}

QString PartnerNameOrder(const QString& alias, bool descending) {
    return QStringLiteral("coalesce(%1.namekey,zh_sort_key(%1.name))%2")
        .arg(alias, descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

} // namespace arap
