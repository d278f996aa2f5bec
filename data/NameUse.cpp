#include "data/NameUse.h"

#include "platform/db/Database.h"

namespace arap {

QVector<NameUseColumn> NameUseColumns(const QString& table) {
    if (table == QLatin1String("aa_department")) {
        const QString column = QStringLiteral("department_name");
        return {{QStringLiteral("aa_staff"), column},
                {QStringLiteral("aa_company"), column},
                {QStringLiteral("ss_sale"), column},
                {QStringLiteral("ss_charge"), column},
                {QStringLiteral("ss_invoice"), column}};
    }
    if (table == QLatin1String("aa_staff")) {
        // The roles a bill names a staff member in, and a partner's salesman.
        QVector<NameUseColumn> uses;
        for (const char* bill : {"ss_sale", "ss_charge", "ss_invoice"})
            for (const char* role :
                 {"op_name", "zg_name", "kj_name", "jbr_name", "ywy_name", "zf_name"})
                uses.push_back({QString::fromLatin1(bill), QString::fromLatin1(role)});
        uses.push_back({QStringLiteral("aa_company"), QStringLiteral("ywy_name")});
        return uses;
    }
    return {};
}

std::optional<NameUseColumn> FindNameUse(db::Connection& connection, const QString& oldName,
                                         const QVector<NameUseColumn>& columns) {
    for (const NameUseColumn& use : columns) {
        if (!connection.hasColumn(use.table, use.column))
            throw db::DbError(QStringLiteral("表%1没有列%2").arg(use.table, use.column));
        const QVariant found = connection.scalar(
            QStringLiteral("select 1 from %1 where %2=? limit 1").arg(use.table, use.column),
            {oldName});
        if (found.isValid() && !found.isNull())
            return use;
    }
    return std::nullopt;
}

} // namespace arap
