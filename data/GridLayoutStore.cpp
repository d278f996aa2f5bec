/*
 * Reads and stores the column layout of a grid, held as an operator's own rows in aa_stafflvcfg or
 * as factory rows in xt_gridcfg. The three loads differ only in the Read they hand to readLayout,
 * which asks for the operator's rows first and turns to the factory rows when it gets none. A save
 * replaces the operator's whole set of rows for the grid, and a width change is a full load, an
 * edit and such a save. Nothing is shared between calls: each opens its own connection and fills
 * its own table.
 */
#include "data/GridLayoutStore.h"

#include "data/DeleteWithReferenceCheck.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"

namespace arap {

namespace {
const QString kOperatorTable = QStringLiteral("aa_stafflvcfg");
// Ascending order puts the hidden rows (m_showflag 0) before the shown ones (1).
const QString kAllRowsOrder = QStringLiteral("m_showflag asc,m_colno asc");
const QString kShownOrder = QStringLiteral("m_colno asc");

// ShownColumns filters both tables on m_showflag=1, FieldConfig filters only the operator's rows,
// and ColumnList filters neither.
enum class Read { ShownColumns, FieldConfig, ColumnList };

/// Reads the factory rows into `target`; a failure leaves it closed and is dropped.
void readFactoryRows(const QString& gridName, bool shownOnly, const QString& order,
                     MemTable& target) {
    target.close();
    try {
        db::Connection connection(PoolGridDef);
        db::Statement st = connection.prepare(
            QStringLiteral("select * from xt_gridcfg where gridname=?") +
            (shownOnly ? QStringLiteral(" and m_showflag=1") : QString()) + " order by " + order);
        st.bind(1, gridName);
        target.fillFrom(st);
    } catch (const std::exception&) {
        target.close();
    }
}

GridLayoutRows readLayout(int operatorId, const QString& gridName, Read read) {
    GridLayoutRows out;
    const bool shownOnly = read != Read::ColumnList;
    SelectIntoMemTable(kOperatorTable, out.rows,
                       QStringLiteral("staffid=? and gridname=?") +
                           (shownOnly ? QStringLiteral(" and m_showflag=1") : QString()),
                       shownOnly ? kShownOrder : kAllRowsOrder, QStringLiteral("*"),
                       {operatorId, gridName});
    // The count is taken after the filter. An operator whose rows are all hidden therefore still
    // gets them from ColumnList, while the other two reads find none and go on to the factory
    // rows.
    if (out.rows.rowCount() > 0) {
        out.kind = CustomLayoutKind;
        return out;
    }
    readFactoryRows(gridName, read == Read::ShownColumns,
                    read == Read::ShownColumns ? kShownOrder : kAllRowsOrder, out.rows);
    out.kind = FactoryLayoutKind;
    return out;
}
} // namespace

GridLayoutRows LoadGridLayout(int operatorId, const QString& gridName) {
    return readLayout(operatorId, gridName, Read::ShownColumns);
}

GridLayoutRows LoadFormFieldConfig(int operatorId, const QString& gridName) {
    return readLayout(operatorId, gridName, Read::FieldConfig);
}

GridLayoutRows LoadColumnList(int operatorId, const QString& gridName) {
    return readLayout(operatorId, gridName, Read::ColumnList);
}

QString SaveColumnList(int operatorId, const QString& gridName, const MemTable& rows) {
    // staffid and gridname are left out because every insert already starts with them, taken from
    // the parameters; copying them too would name the column twice. This is also what turns
    // factory rows into rows of the operator.
    static const QStringList excluded = {QStringLiteral("gridcfgid"),
                                         QStringLiteral("stafflvcfgid"), QStringLiteral("staffid"),
                                         QStringLiteral("gridname")};
    static const QStringList yesNo = {QStringLiteral("d_readonly"), QStringLiteral("d_footer"),
                                      QStringLiteral("d_groupfooter")};
    try {
        db::Connection connection(PoolDataDef);
        QVector<int> copied;
        QStringList names = {QStringLiteral("staffid"), QStringLiteral("gridname")};
        for (int f = 1; f < rows.fieldCount(); ++f) {
            const QString& name = rows.fields()[f].name;
            if (excluded.contains(name))
                continue;
            // A column the operator table lacks fails the save, as it would fail the insert.
            if (!connection.hasColumn(kOperatorTable, name))
                throw db::DbError(QStringLiteral("aa_stafflvcfg 没有列 ") + name);
            // copied and names grow together, so copied[i] belongs to names[i + 2]. The values of
            // each row must follow the same order: operator, grid name, then the copied fields.
            copied << f;
            names << name;
        }
        // One mark per name: two copied fields give four names and "?,?,?,?".
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // The delete and the inserts stand or fall together. A throw before commit(), such as for
        // an empty number in the last row, also takes back the delete.
        db::Transaction transaction(connection);
        connection.execute(
            QStringLiteral("delete from aa_stafflvcfg where staffid=? and gridname=?"),
            {operatorId, gridName});
        db::Statement insert =
            connection.prepare(QStringLiteral("insert into aa_stafflvcfg (") + names.join(',') +
                               ")values(" + marks.join(',') + ')');
        // With no rows only the delete is committed, and the next load gives the factory layout.
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVariantList values = {operatorId, gridName};
            for (int f : copied) {
                QVariant v = rows.value(r, f);
                // The type is tested first, so a null text becomes an empty text and never reaches
                // the two number branches.
                if (rows.fields()[f].type == MemTable::FieldType::Text) {
                    if (v.isNull())
                        v = QString(QLatin1String(""));
                } else if (yesNo.contains(rows.fields()[f].name) &&
                           (v.isNull() || v.toString().trimmed().isEmpty())) {
                    // A yes/no left empty says no; only an empty number has no value to write.
                    v = 0;
                } else if (v.isNull() || v.toString().trimmed().isEmpty()) {
                    throw db::DbError(QStringLiteral("空数值：") + rows.fields()[f].name);
                }
                values << v;
            }
            // One prepared statement serves all rows, and SQLite takes new bindings only after a
            // reset.
            insert.reset();
            insert.bindAll(values);
            insert.run();
        }
        transaction.commit();
        return QString();
    } catch (const std::exception&) {
        // The detailed texts thrown above end here; the caller sees only this message.
        return QStringLiteral("保存失败！");
    }
}

QString SaveColumnWidth(int operatorId, const QString& gridName, const QString& field, int width) {
    // The load must be the one that includes hidden rows: SaveColumnList deletes every row of the
    // grid before inserting, so saving only the shown ones would lose the hidden columns.
    GridLayoutRows layout = LoadColumnList(operatorId, gridName);
    if (!layout.rows.isActive())
        return QStringLiteral("保存失败！");
    bool found = false;
    // There is no early exit, so every row that names the field takes the width.
    for (int r = 0; r < layout.rows.rowCount(); ++r)
        if (layout.rows.text(r, QStringLiteral("s_truecolname"))
                .compare(field, Qt::CaseInsensitive) == 0) {
            layout.rows.setValue(r, QStringLiteral("m_colwidth"), width);
            found = true;
        }
    return found ? SaveColumnList(operatorId, gridName, layout.rows) : QStringLiteral("保存失败！");
}

QString RestoreFactoryLayout(int operatorId, const QString& gridName) {
    return DeleteWithReferenceCheck(kOperatorTable, {{QStringLiteral("staffid"), operatorId},
                                                     {QStringLiteral("gridname"), gridName}});
}

} // namespace arap
