#include "app/KeyAllocator.h"
#include "data/OffsetReversal.h"
#include "data/SaveRun.h"

namespace arap::save {

namespace {

QString blockText(const QJsonObject& package, const QString& key) {
    const std::optional<QString> text = PackageText(package.value(key));
    if (!text)
        throw PackageFormError(QStringLiteral("缺少明细数据：") + key);
    return *text;
}

qint64 blockCount(const QJsonObject& package, const QString& key) {
    const std::optional<qint64> n = PackageInteger(package.value(key));
    if (!n)
        throw PackageFormError(QStringLiteral("明细行数无效：") + key);
    return *n;
}

QJsonArray rowPieces(const QJsonValue& row, int needed, const QString& what) {
    const QJsonArray pieces = row.toArray();
    if (pieces.size() < needed)
        throw PackageFormError(what + QStringLiteral("的内容不全"));
    return pieces;
}

/// The condition of a change row, limited to the rows of the saved record when the detail table
/// is linked to its master: a package can only reach detail rows of its own record.
Condition rowCondition(SaveRun& run, const QString& table, const QString& link,
                       const QJsonValue& pairs, const QString& what) {
    Condition c = run.conditionFromPairs(table, PackagePairs(pairs, what));
    if (c.isEmpty())
        throw PackageFormError(what + QStringLiteral("没有条件"));
    if (!link.isEmpty())
        c.addEquals(link, run.masterKey);
    return c;
}

/// The key column of the offset lines whose amounts a delete of `table` gives back first: the
/// lines of a receipt or payment, or of an invoice. Empty for every other table.
QString offsetLineKey(const SaveRun& run, const QString& table) {
    if (run.modalflag != 1)
        return QString();
    if (run.billflag == 1 && table == QLatin1String("ss_chargedetail"))
        return QStringLiteral("chargedetailid");
    if (run.billflag == 2 && table == QLatin1String("ss_invoicedetail"))
        return QStringLiteral("invoicedetailid");
    return QString();
}

/// Notes the bill an inserted offset line cites; a line without one cites nothing.
void noteCitedBill(SaveRun& run, const ColumnValues& values) {
    for (int i = 0; i < values.columns().size(); ++i)
        if (values.columns().at(i).compare(QLatin1String("saleid"), Qt::CaseInsensitive) == 0 &&
            !values.values().at(i).isNull())
            run.citedBills.append(values.values().at(i).toLongLong());
}

} // namespace

void WriteDetailChanges(SaveRun& run) {
    run.deleteTotal = run.insertTotal = run.editTotal = 0;
    run.citedBills.clear();
    if (run.d_tbcnt <= 0)
        return;
    const QMap<qint64, QJsonValue> deletes = NumberedRows(run.package, QStringLiteral("deldata"));
    const QMap<qint64, QJsonValue> inserts =
        NumberedRows(run.package, QStringLiteral("insertdata"));
    const QMap<qint64, QJsonValue> edits = NumberedRows(run.package, QStringLiteral("editdata"));

    qint64 d = 0, s = 0, e = 0;
    for (int i = 0; i < run.d_tbcnt; ++i) {
        const QString b = QString::number(i);
        const QString table = run.names.tableName(blockText(run.package, "detailtbname" + b));
        const QString quotedTable = run.names.table(table);
        // Detail rows carry their master's key in a column of the master key's name.
        const QString link =
            run.m_pkname.isEmpty() ? QString() : run.names.column(table, run.m_pkname);
        const QString lineKey = offsetLineKey(run, table);

        // The rows of one kind in this block; that kind's running number moves on by the
        // block's count, rows missing or not.
        const auto kind = [&](const QMap<qint64, QJsonValue>& rows, qint64& next,
                              const QString& countKey, const auto& visit) {
            const qint64 n = blockCount(run.package, countKey + b);
            ForRows(rows, next, n, visit);
            if (n > 0)
                next += n;
        };
        kind(deletes, d, QStringLiteral("delcnt"), [&](qint64 k, const QJsonValue& row) {
            const QString what = "deldata" + QString::number(k);
            const QJsonArray pieces = rowPieces(row, 1, what);
            const Condition c = rowCondition(run, table, link, pieces.at(0), what);
            if (!lineKey.isEmpty()) {
                const QVariantList lines = run.column(
                    QStringLiteral("select ") + run.names.column(table, lineKey) +
                        QStringLiteral(" from ") + quotedTable + QStringLiteral(" where ") + c.text,
                    c.params);
                for (const QVariant& line : lines)
                    ReverseOffsetLines(run.connection, {run.billflag, line.toInt()});
            }
            run.execute(QStringLiteral("delete from ") + quotedTable + QStringLiteral(" where ") +
                            c.text,
                        c.params);
        });
        // The keys of the block's new rows are taken in one step.
        qint64 newRows = 0;
        ForRows(inserts, s, blockCount(run.package, QStringLiteral("insertcnt") + b),
                [&newRows](qint64, const QJsonValue&) { ++newRows; });
        int nextKey = newRows > 0 ? GetNextKeys(run.connection, table, int(newRows)) : 0;
        kind(inserts, s, QStringLiteral("insertcnt"), [&](qint64 k, const QJsonValue& row) {
            const QString what = "insertdata" + QString::number(k);
            const QJsonArray pieces = rowPieces(row, 5, what);
            ColumnValues values = ColumnsFromLists(PieceText(pieces, 0, what), pieces.at(1), what);
            const QString keyColumn = PieceText(pieces, 4, what);
            run.names.column(table, keyColumn);
            if (!run.m_pkname.isEmpty())
                values.setOwned(run.m_pkname, run.masterKey);
            values.setOwned(keyColumn, nextKey++);
            run.insertRow(table, values);
            if (!lineKey.isEmpty())
                noteCitedBill(run, values);
        });
        kind(edits, e, QStringLiteral("editcnt"), [&](qint64 k, const QJsonValue& row) {
            const QString what = "editdata" + QString::number(k);
            const QJsonArray pieces = rowPieces(row, 4, what);
            ColumnValues values = ColumnsFromPairs(pieces.at(0), what);
            // A line stays with its record: the link to the master is the engine's to set.
            if (!run.m_pkname.isEmpty())
                values.remove(run.m_pkname);
            const Condition c = rowCondition(run, table, link, pieces.at(3), what);
            if (values.isEmpty())
                return;
            QStringList sets;
            for (const QString& column : values.columns())
                sets << run.names.column(table, column) + QStringLiteral("=?");
            run.execute(QStringLiteral("update ") + quotedTable + QStringLiteral(" set ") +
                            sets.join(',') + QStringLiteral(" where ") + c.text,
                        values.values() + c.params);
            if (lineKey.isEmpty())
                return;
            for (const QVariant& bill :
                 run.column(QStringLiteral("select saleid from ") + quotedTable +
                                QStringLiteral(" where saleid is not null and ") + c.text,
                            c.params))
                run.citedBills.append(bill.toLongLong());
        });
    }
    run.deleteTotal = d;
    run.insertTotal = s;
    run.editTotal = e;
}

} // namespace arap::save
