#include "data/KeptSerial.h"

#include "data/LaterTables.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QRegularExpression>
#include <sqlite3.h>

namespace arap {

KeptSerial::KeptSerial(db::Connection& connection, NumberedTable table, QString reading)
    : connection_(connection), table_(std::move(table)), reading_(std::move(reading)) {}

bool KeptSerial::keyIsColumn() {
    // The name comes from the file: it goes into statements only as a column the table has.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(counts_->keyColumn).hasMatch() ||
        !connection_.hasColumn(table_.table, counts_->keyColumn)) {
        counts_.reset();
        return false;
    }
    return true;
}

QString KeptSerial::key() const {
    return '"' + counts_->keyColumn + '"';
}

std::optional<qint64> KeptSerial::upToDate(const SerialOf& serialOf) {
    counts_.reset();
    // The table's counts and what was kept under the reading, in one statement.
    std::optional<db::Statement> st = PrepareOverLaterTables(
        connection_,
        QStringLiteral("select w.keycolumn,w.topkey,w.rewrites,w.removals,k.serial,k.holder,"
                       "k.topkey,k.rewrites,k.removals,k.usedon from xt_codewrites w left join "
                       "xt_codeserial k on k.reading=?2 where w.tablename=?1"));
    if (!st)
        return std::nullopt;
    st->bind(1, table_.table.toLower());
    st->bind(2, reading_);
    if (!st->step())
        return std::nullopt;
    counts_ = Counts{st->value(0).toString(), st->value(1).toLongLong(), st->value(2).toLongLong(),
                     st->value(3).toLongLong()};
    if (st->value(4).isNull())
        return std::nullopt;
    qint64 serial = st->value(4).toLongLong();
    std::optional<qint64> holder;
    if (!st->value(5).isNull())
        holder = st->value(5).toLongLong();
    const Counts then{counts_->keyColumn, st->value(6).toLongLong(), st->value(7).toLongLong(),
                      st->value(8).toLongLong()};
    usedOn_ = st->value(9).toString();
    st.reset();
    if (!keyIsColumn())
        return std::nullopt;
    // A changed code, kind or key, or a row added below the highest key, may have moved any
    // serial; so may counts that went back.
    if (then.rewrites != counts_->rewrites || then.topkey > counts_->topkey ||
        then.removals > counts_->removals)
        return std::nullopt;
    // A delete lowers the highest serial only by taking the row that carries it.
    if (then.removals != counts_->removals && holder &&
        connection_
                .scalar(QStringLiteral("select count(*) from \"%1\" where %2=?")
                            .arg(table_.table, key()),
                        {*holder})
                .toLongLong() == 0)
        return std::nullopt;
    if (then.topkey < counts_->topkey) {
        // Every row added since has a key above the highest before.
        db::Statement added = connection_.prepare(
            QStringLiteral("select %2,\"%3\" from \"%1\" where %2>?%4")
                .arg(table_.table, key(), table_.codeColumn,
                     table_.billType ? QStringLiteral(" and billtype=?") : QString()));
        added.bind(1, then.topkey);
        if (table_.billType)
            added.bind(2, *table_.billType);
        while (added.step()) {
            const QVariant code = added.value(1);
            if (code.isNull())
                continue;
            if (const std::optional<qint64> s = serialOf(code.toString().toUtf8());
                s && *s > serial) {
                serial = *s;
                holder = added.value(0).toLongLong();
            }
        }
    }
    if (then.topkey != counts_->topkey || then.removals != counts_->removals ||
        usedOn_ != Clock::today().toString(Qt::ISODate))
        store(serial, holder, *counts_);
    return serial;
}

bool KeptSerial::writable() const {
    return sqlite3_txn_state(connection_.handle(), "main") == SQLITE_TXN_WRITE;
}

void KeptSerial::keep(qint64 serial, const QByteArray& carrier) {
    if (!writable() || !counts_ || !keyIsColumn())
        return;
    std::optional<qint64> holder;
    if (serial > 0) {
        db::Statement find = connection_.prepare(
            QStringLiteral("select %2 from \"%1\" where \"%3\"=? collate nocase and "
                           "\"%3\"=?%4 limit 1")
                .arg(table_.table, key(), table_.codeColumn,
                     table_.billType ? QStringLiteral(" and billtype=?") : QString()));
        const QString code = QString::fromUtf8(carrier);
        find.bind(1, code);
        find.bind(2, code);
        if (table_.billType)
            find.bind(3, *table_.billType);
        // A serial whose row cannot be told would stand after any delete: it is not kept.
        if (!find.step())
            return;
        holder = find.value(0).toLongLong();
    }
    store(serial, holder, *counts_);
}

void KeptSerial::store(qint64 serial, const std::optional<qint64>& holder, const Counts& counts) {
    if (!writable())
        return;
    const QString today = Clock::today().toString(Qt::ISODate);
    // What was read under other layouts (yesterday's prefix of a rule whose serial starts again
    // each day among them) goes once a day has passed without it.
    if (usedOn_ != today)
        connection_.execute(
            QStringLiteral("delete from xt_codeserial where tablename=? and usedon<?"),
            {table_.table.toLower(), Clock::today().addDays(-1).toString(Qt::ISODate)});
    connection_.execute(
        QStringLiteral(
            "insert into xt_codeserial(reading,tablename,serial,holder,topkey,rewrites,removals,"
            "usedon) values(?,?,?,?,?,?,?,?) on conflict(reading) do update set "
            "serial=excluded.serial,holder=excluded.holder,topkey=excluded.topkey,"
            "rewrites=excluded.rewrites,removals=excluded.removals,usedon=excluded.usedon"),
        {reading_, table_.table.toLower(), serial, holder ? QVariant(*holder) : QVariant(),
         counts.topkey, counts.rewrites, counts.removals, today});
    usedOn_ = today;
}

} // namespace arap
