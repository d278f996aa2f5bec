#include "data/Balances.h"
#include "data/CitedBills.h"
#include "data/KeyAllocator.h"
#include "data/OffsetReversal.h"
#include "data/Refusal.h"
#include "data/RowVersion.h"
#include "data/SaveRun.h"
#include "platform/db/Database.h"

namespace arap::save {

namespace {

/// The condition of a change row: the row whose key column holds `key`, limited to the rows
/// of the saved record when the detail table is linked to its master, so that a request can
/// only reach detail rows of its own record, and to the version the window read where the
/// table's rows carry one.
Condition rowCondition(SaveRun& run, const QString& table, const QString& keyColumn,
                       const QString& link, qint64 key, const RowGuard& guard) {
    Condition c;
    c.addEquals(run.names.column(table, keyColumn), key);
    if (!link.isEmpty())
        c.addEquals(link, run.masterKey);
    c.text += guard.condition;
    c.params += guard.params;
    return c;
}

/// A row the window read that is no longer stored as it read it: a row of its own versions
/// tells what became of it, a line of a record is news of the record's.
[[noreturn]] void refuseStaleRow(SaveRun& run, const QString& table, const DetailBlock& block,
                                 qint64 key, const std::optional<qint64>& rowver) {
    if (run.names.hasColumn(table, RowVersionColumn) || run.request.m_tbname.isEmpty())
        run.refuseStale(table, block.keyColumn, key, rowver);
    run.refuseStale(run.names.tableName(run.request.m_tbname), run.m_pkname, run.masterKey,
                    run.request.m_rowver);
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
    run.reversedBills.clear();
    for (const DetailBlock& block : run.request.detailBlocks) {
        const QString table = run.names.tableName(block.detailtbname);
        const QString quotedTable = run.names.table(table);
        // Detail rows carry their master's key in a column of the master key's name.
        const QString link =
            run.m_pkname.isEmpty() ? QString() : run.names.column(table, run.m_pkname);
        const QString lineKey = offsetLineKey(run, table);

        for (const DetailDeleteRow& row : block.deldata) {
            const Condition c = rowCondition(run, table, block.keyColumn, link, row.key,
                                             run.guardOf(table, row.rowver));
            if (!lineKey.isEmpty()) {
                const QVariantList lines = run.column(
                    QStringLiteral("select ") + run.names.column(table, lineKey) +
                        QStringLiteral(" from ") + quotedTable + QStringLiteral(" where ") + c.text,
                    c.params);
                for (const QVariant& line : lines)
                    if (const std::optional<qint64> bill =
                            ReverseOffsetLines(run.connection, {run.billflag, line.toInt()});
                        bill && run.billflag == 1)
                        run.reversedBills.append(*bill);
            }
            if (run.execute(QStringLiteral("delete from ") + quotedTable +
                                QStringLiteral(" where ") + c.text,
                            c.params) == 0)
                refuseStaleRow(run, table, block, row.key, row.rowver);
        }
        if (!block.insertdata.isEmpty()) {
            run.names.column(table, block.keyColumn);
            // The keys of the block's new rows are taken in one step.
            int nextKey = GetNextKeys(run.connection, table, int(block.insertdata.size()));
            for (const DetailInsertRow& row : block.insertdata) {
                ColumnValues values = ColumnsOf(row.values, GivenColumns::Insert);
                values.remove(RowVersionColumn);
                if (!run.m_pkname.isEmpty())
                    values.setOwned(run.m_pkname, run.masterKey);
                values.setOwned(block.keyColumn, nextKey++);
                run.insertRow(table, values);
                NoteCitations(run, table, values, true);
                if (!lineKey.isEmpty())
                    noteCitedBill(run, values);
            }
        }
        for (const DetailEditRow& row : block.editdata) {
            ColumnValues values = ColumnsOf(row.assignments, GivenColumns::Pairs);
            // A line stays with its record: the link to the master is the engine's to set, and
            // so is the row's version.
            if (!run.m_pkname.isEmpty())
                values.remove(run.m_pkname);
            values.remove(RowVersionColumn);
            const RowGuard guard = run.guardOf(table, row.rowver);
            const Condition c = rowCondition(run, table, block.keyColumn, link, row.key, guard);
            if (values.isEmpty())
                continue;
            QStringList sets;
            for (const QString& column : values.columns())
                sets << run.names.column(table, column) + QStringLiteral("=?");
            if (guard.versioned)
                sets << run.versionRaise(table);
            // An offset line's write answers the bill it cites, so the line is not read again.
            const QString update = QStringLiteral("update ") + quotedTable +
                                   QStringLiteral(" set ") + sets.join(',') +
                                   QStringLiteral(" where ") + c.text;
            const QVariantList params = values.values() + c.params;
            const QVariantList cited =
                lineKey.isEmpty()
                    ? QVariantList()
                    : run.column(update + QStringLiteral(" returning saleid"), params);
            if ((lineKey.isEmpty() ? run.execute(update, params) : int(cited.size())) == 0)
                refuseStaleRow(run, table, block, row.key, row.rowver);
            // The stored line cited these already: only that they are still stored counts.
            NoteCitations(run, table, values, false);
            for (const QVariant& bill : cited)
                if (!bill.isNull())
                    run.citedBills.append(bill.toLongLong());
        }
        run.deleteTotal += block.deldata.size();
        run.insertTotal += block.insertdata.size();
        run.editTotal += block.editdata.size();
    }
}

void WriteOffsetDocumentAmounts(SaveRun& run) {
    if (run.modalflag != 1 || (run.billflag != 1 && run.billflag != 2) || run.masterKey <= 0 ||
        (!run.masterWritten && run.deleteTotal + run.insertTotal + run.editTotal == 0))
        return;
    const int kind = run.billflag == 1 ? BalanceKind::Charge : BalanceKind::Invoice;
    RecalcOffsetDocumentSums(run.connection, kind, run.masterKey);
    // Whatever the window compared, the stored lines never total more than the amount.
    if (const QString refused = LinesAboveAmountRefusal(run.connection, kind, run.masterKey);
        !refused.isEmpty())
        throw Refusal(refused);
}

} // namespace arap::save
