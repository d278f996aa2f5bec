#include "data/DeleteWithReferenceCheck.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/db/Database.h"

namespace arap {

namespace {
struct ReferenceTest {
    const char* from;
    const char* receivable; // refusal prefix for billtype 0
    const char* payable;    // and for any other billtype
};

const ReferenceTest kCompanyTests[] = {
    {"ss_sale", "该往来单位已被应收单【", "该往来单位已被应付单【"},
    {"ss_charge", "该往来单位已被收款单【", "该往来单位已被付款单【"},
    {"ss_invoice", "该往来单位已被开票单【", "该往来单位已被收票单【"},
};
const ReferenceTest kGoodsTests[] = {
    {"(ss_sale a join ss_saledetail b on a.saleid=b.saleid)", "该产品已被应收单【",
     "该产品已被应付单【"},
};

/// "c1=? and c2=?" with the values in `params`; the columns are checked against the table.
QString whereText(db::Connection& connection, const QString& table,
                  const QVector<ColumnCondition>& condition, QVariantList& params) {
    QStringList terms;
    for (const ColumnCondition& c : condition) {
        if (!connection.hasColumn(table, c.column))
            throw db::DbError(QStringLiteral("表%1没有列%2").arg(table, c.column));
        terms << c.column + QStringLiteral("=?");
        params << c.value;
    }
    return terms.join(QStringLiteral(" and "));
}

/// Deletes the rows of `condition`, or every row when `everyRow` is set.
QString deleteRows(const QString& table, const QVector<ColumnCondition>& condition, bool everyRow) {
    try {
        // A forgotten condition must not empty the table.
        if (condition.isEmpty() && !everyRow)
            throw db::DbError(QStringLiteral("删除条件为空：") + table);
        db::Connection connection(PoolDataDef);
        if (!connection.hasTable(table))
            throw db::DbError(QStringLiteral("没有表") + table);
        QVariantList params;
        const QString where = whereText(connection, table, condition, params);
        db::Transaction transaction(connection);
        auto tests = [&](const ReferenceTest* begin, const ReferenceTest* end) -> QString {
            for (const ReferenceTest* t = begin; t != end; ++t) {
                // Without a condition every row goes, so any citing bill refuses.
                db::Statement st = connection.prepare(
                    QStringLiteral("select billtype,billcode from ") + t->from + " where " +
                    (where.isEmpty() ? QStringLiteral("1=1") : where) + " limit 1");
                st.bindAll(params);
                if (st.step())
                    return QString::fromUtf8(st.value(0).toInt() == 0 ? t->receivable
                                                                      : t->payable) +
                           st.value(1).toString() + QStringLiteral("】引用，不能删除！");
            }
            return QString();
        };
        // The schema found the table whatever the letter case of its name; the reference test
        // must not be passed over for a name spelled otherwise.
        const auto is = [&table](const char* name) {
            return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        QString refusal;
        if (is("aa_company"))
            refusal = tests(std::begin(kCompanyTests), std::end(kCompanyTests));
        else if (is("aa_goods"))
            refusal = tests(std::begin(kGoodsTests), std::end(kGoodsTests));
        if (!refusal.isEmpty())
            return refusal;
        connection.execute(QStringLiteral("delete from ") + table +
                               (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                           params);
        transaction.commit();
        return QString();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10003"), ErrorLogMessage(e));
        return QStringLiteral("删除失败！");
    }
}
} // namespace

QString DeleteWithReferenceCheck(const QString& table, const QVector<ColumnCondition>& condition) {
    return deleteRows(table, condition, false);
}

QString DeleteAllRows(const QString& table) {
    return deleteRows(table, {}, true);
}

} // namespace arap
