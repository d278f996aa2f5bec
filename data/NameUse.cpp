/*
 * Finds out whether a record's name is still in use as text in other tables. NameUseColumns maps a
 * table to the columns that copy its names, and FindNameUse probes them one by one and stops at
 * the first hit. The order of the list therefore decides which use is reported.
 */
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
    // The dictionaries whose names bills and products carry.
    const auto in = [](std::initializer_list<const char*> tables, const char* column) {
        // Pairs one column name with each table, for dictionaries whose name is stored under the
        // same column name everywhere.
        QVector<NameUseColumn> uses;
        for (const char* t : tables)
            uses.push_back({QString::fromLatin1(t), QString::fromLatin1(column)});
        return uses;
    };
    if (table == QLatin1String("aa_unit"))
        return in({"aa_goods", "ss_saledetail"}, "unit_name");
    if (table == QLatin1String("aa_chargeitem"))
        return in({"ss_sale", "ss_charge", "ss_invoice"}, "ywxm_name");
    if (table == QLatin1String("aa_chargetype"))
        return in({"ss_charge"}, "jsfs_name");
    if (table == QLatin1String("aa_chargeaccount"))
        return in({"ss_charge"}, "jszh_name");
    if (table == QLatin1String("aa_invoicetype"))
        return in({"ss_invoice"}, "fplb_name");
    if (table == QLatin1String("aa_badcause"))
        return in({"ss_badact"}, "xzyy_name");
    if (table == QLatin1String("aa_staff")) {
        // The roles a bill names a staff member in, and a partner's salesman.
        QVector<NameUseColumn> uses;
        // Three bill tables times six roles give 18 columns, all roles of ss_sale first; the
        // partners' salesman makes 19.
        for (const char* bill : {"ss_sale", "ss_charge", "ss_invoice"})
            for (const char* role :
                 {"op_name", "zg_name", "kj_name", "jbr_name", "ywy_name", "zf_name"})
                uses.push_back({QString::fromLatin1(bill), QString::fromLatin1(role)});
        uses.push_back({QStringLiteral("aa_company"), QStringLiteral("ywy_name")});
        return uses;
    }
    // With this empty list FindNameUse runs no query and reports no use.
    return {};
}

std::optional<NameUseColumn> FindNameUse(db::Connection& connection, const QString& oldName,
                                         const QVector<NameUseColumn>& columns) {
    for (const NameUseColumn& use : columns) {
        // Table and column names cannot be bound as parameters and go into the SQL text, so they
        // are checked against the schema first; only the name sought is bound.
        if (!connection.hasColumn(use.table, use.column))
            throw db::DbError(QStringLiteral("表%1没有列%2").arg(use.table, use.column));
        const QVariant found = connection.scalar(
            QStringLiteral("select 1 from %1 where %2=? limit 1").arg(use.table, use.column),
            {oldName});
        // The query selects the constant 1, so a value here means a matching row exists, whatever
        // that row holds.
        if (found.isValid() && !found.isNull())
            return use;
    }
    return std::nullopt;
}

} // namespace arap
