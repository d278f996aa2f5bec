/*
 * Fills aa_company.namekey through the SQL function zh_sort_key and writes the order term that
 * sorts by it. The version text stored in xt_accountset ties the two halves together:
 * KeepPartnerNameKeys compares it with this process's collator to pick a cheap or a full pass, and
 * the SQL of PartnerNameOrder makes the same comparison whenever a sort runs. Keys and version
 * have to change in one transaction, or a sort could trust keys of another collator.
 */
#include "data/PartnerNameKeys.h"

#include "data/KeyAllocator.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"

#include <optional>

namespace arap {

namespace {

/// The file's row of the version of the collator that made its partners' name keys.
struct KeyVersionRow {
    qint64 id = 0;
    QString version;
};

std::optional<KeyVersionRow> keyVersionRow(db::Connection& connection) {
    db::Statement query = connection.prepare(QStringLiteral(
        "select accountsetid,cfgvalues from xt_accountset where typeflag=1 and cfgkey=?"));
    query.bind(1, QString::fromLatin1(PartnerNameKeyVersionKey));
    if (!query.step())
        return std::nullopt;
    return KeyVersionRow{query.value(0).toLongLong(), query.value(1).toString()};
}

/// Makes every key this collator's, writing only those that differ, and stores its version.
int keyEveryPartnerAfresh(db::Connection& connection, const std::optional<KeyVersionRow>& row,
                          const QString& version) {
    // The null test stands apart because in SQL a comparison with null is never true, so `<>`
    // alone would pass over partners without a key.
    const int keyed = connection.execute(
        QStringLiteral("update aa_company set namekey=zh_sort_key(name) where namekey is null or "
                       "namekey<>zh_sort_key(name)"));
    if (row)
        connection.execute(
            QStringLiteral("update xt_accountset set cfgvalues=? where accountsetid=?"),
            {version, row->id});
    else
        connection.execute(QStringLiteral("insert into xt_accountset(accountsetid,typeflag,cfgkey,"
                                          "cfgvalues,remark) values(?,1,?,?,?)"),
                           {GetNextKey(connection, QStringLiteral("xt_accountset")),
                            QString::fromLatin1(PartnerNameKeyVersionKey), version,
                            QStringLiteral("往来单位名称排序键的排序规则版本")});
    return keyed;
}

} // namespace

int KeepPartnerNameKeys(db::Connection& connection) {
    const QString version = db::zhSortKeyVersion();
    std::optional<db::Transaction> own;
    // A caller's open transaction is joined and left for the caller to commit; only one begun here
    // is committed below.
    if (!connection.inTransaction())
        own.emplace(connection);
    const std::optional<KeyVersionRow> row = keyVersionRow(connection);
    const int keyed =
        row && row->version == version
            ? connection.execute(QStringLiteral(
                  "update aa_company set namekey=zh_sort_key(name) where namekey is null"))
            : keyEveryPartnerAfresh(connection, row, version);
    if (own)
        own->commit();
    return keyed;
}

QString PartnerNameOrder(const QString& alias, bool descending) {
    // The case has no else, so another version, a missing version row or a null namekey all give
    // null, and coalesce falls through to the key made from the name.
    return QStringLiteral("coalesce(case when (select cfgvalues from xt_accountset where "
                          "typeflag=1 and cfgkey='%1')=zh_sort_key_version() then %2.namekey "
                          "end,zh_sort_key(%2.name))%3")
        .arg(QString::fromLatin1(PartnerNameKeyVersionKey), alias,
             descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

} // namespace arap
