/*
 * Remembers the highest serial found among a table's codes under one reading, together with the
 * table's change counts at that moment, so that the codes need not all be read each time.
 * serialUpToDate compares those counts with the present ones and either confirms the serial,
 * raises it from the rows added since, or gives nothing, which tells the caller to read the codes
 * anew and hand the result to keep. Without blocks a delete is judged by the row that holds the
 * serial; with blocks, only the groups of codes touched since are read again. serialUpToDate must
 * run before keep, because it loads the counts that keep stores. Nothing is written outside a
 * write transaction that is already open.
 */
#include "data/KeptSerial.h"

#include "data/LaterTables.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QRegularExpression>
#include <map>
#include <sqlite3.h>

namespace arap {

// Whether blocks is null chooses between the two ways of following changes, by holder row or by
// block.
KeptSerial::KeptSerial(db::Connection& connection, NumberedTable table, QString reading,
                       const SerialBlocks* blocks)
    : connection_(connection), table_(std::move(table)), reading_(std::move(reading)),
      blocks_(blocks) {}

// Must succeed before key() is put into a statement. A failure drops the counts, so a later keep()
// writes nothing either.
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
    return db::quotedIdentifier(counts_->keyColumn);
}

std::optional<qint64> KeptSerial::serialUpToDate(const SerialOf& serialOf) {
    // Counts of an earlier call must not survive a read that fails, or keep() would store a serial
    // against them.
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
    // The left join gives a row even when nothing is kept under this reading. The counts are set
    // by then, so keep() can store what the caller finds.
    if (st->value(4).isNull())
        return std::nullopt;
    qint64 serial = st->value(4).toLongLong();
    // Without blocks, keep() stores a serial above 0 only with its holder, so a missing holder
    // goes with a serial that no delete can lower.
    std::optional<qint64> holder;
    if (!st->value(5).isNull())
        holder = st->value(5).toLongLong();
    const Counts then{counts_->keyColumn, st->value(6).toLongLong(), st->value(7).toLongLong(),
                      st->value(8).toLongLong()};
    usedOn_ = st->value(9).toString();
    // This resets the optional, not the statement: the read is ended before the statements that
    // follow, which may write. All its values have been copied out.
    st.reset();
    if (!keyIsColumn())
        return std::nullopt;
    // Counts that went back may have moved any serial.
    if (then.rewrites > counts_->rewrites || then.topkey > counts_->topkey ||
        then.removals > counts_->removals)
        return std::nullopt;
    if (blocks_) {
        const std::optional<SerialBlock> best = highestBlockUpToDate(then);
        if (!best)
            return std::nullopt;
        // Writes only when a count has moved or the day has changed, so repeated reads on one day
        // cost no write. The day matters because store() removes readings left unused.
        if (then.topkey != counts_->topkey || then.rewrites != counts_->rewrites ||
            then.removals != counts_->removals || usedOn_ != Clock::today().toString(Qt::ISODate))
            store(best->serial, best->code.isEmpty() ? std::nullopt : keyOf(best->code), *counts_);
        return best->serial;
    }
    // A changed code, kind or key, or a row added below the highest key, may have moved any
    // serial.
    if (then.rewrites != counts_->rewrites)
        return std::nullopt;
    // A delete lowers the highest serial only by taking the row that carries it.
    if (then.removals != counts_->removals && holder &&
        connection_
                .scalar(QStringLiteral("select count(*) from \"%1\" where %2=?")
                            .arg(table_.table, key()),
                        {*holder})
                .toLongLong() == 0)
        return std::nullopt;
    // With topkey 40 then and 43 now, only rows with keys above 40 are read. If the kept serial is
    // 17, a code with serial 19 raises it to 19 and its row becomes the holder, while one with
    // serial 12 changes nothing.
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
            // A code for which serialOf gives no serial is passed over.
            if (const std::optional<qint64> s = serialOf(code.toString().toUtf8());
                s && *s > serial) {
                serial = *s;
                holder = added.value(0).toLongLong();
            }
        }
    }
    // Storing the new counts lets the next call start from here instead of reading the same added
    // rows again.
    if (then.topkey != counts_->topkey || then.removals != counts_->removals ||
        usedOn_ != Clock::today().toString(Qt::ISODate))
        store(serial, holder, *counts_);
    return serial;
}

// True only while this connection holds a write transaction on the main database, so keeping a
// serial never starts one by itself. During a plain read the kept state just stays older, and a
// later call catches up from its counts.
bool KeptSerial::writable() const {
    return sqlite3_txn_state(connection_.handle(), "main") == SQLITE_TXN_WRITE;
}

// The first comparison can use an index that ignores case; the second then demands the exact code.
// When several rows carry the code, any one may be given; losing that row later only costs a new
// reading of the codes.
std::optional<qint64> KeptSerial::keyOf(const QByteArray& carrier) {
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
    if (!find.step())
        return std::nullopt;
    return find.value(0).toLongLong();
}

// Brings the kept blocks up to the present counts and gives the highest. An empty result means
// that they cannot be trusted to show it and the codes must be read anew.
std::optional<SerialBlock> KeptSerial::highestBlockUpToDate(const Counts& then) {
    db::Statement floorOf =
        connection_.prepare(QStringLiteral("select floor from xt_codeblockreads where reading=?"));
    floorOf.bind(1, reading_);
    if (!floorOf.step())
        return std::nullopt;
    // The limit for codes that no block accounts for. With a floor of 50, a best block of 60
    // stands whatever they carry, but one of 45 does not, since such a code might reach 50.
    const qint64 floor = floorOf.value(0).toLongLong();
    floorOf.reset();

    using BlockKey = std::pair<qint64, QByteArray>;
    // The blocks read again or raised since, as they stand now (none: no code of it is left).
    std::map<BlockKey, std::optional<SerialBlock>> changed;
    // The block as last kept. It is the starting value for added rows, so that a new code with a
    // lower serial does not replace a higher one.
    const auto stored = [this](const BlockKey& key) -> std::optional<SerialBlock> {
        db::Statement st = connection_.prepare(
            QStringLiteral("select serial,code from xt_codeblocks where reading=? and length=? "
                           "and stem=?"));
        st.bind(1, reading_);
        st.bind(2, key.first);
        st.bind(3, QString::fromUtf8(key.second));
        if (!st.step())
            return std::nullopt;
        return SerialBlock{key.second, key.first, st.value(0).toLongLong(),
                           st.value(1).toString().toUtf8()};
    };

    // The log numbers its entries by the sum of both counts. If rewrites went from 7 to 8 and
    // removals from 2 to 3, the sum went from 9 to 11, and entries 10 and 11 must both be there.
    const qint64 writesThen = then.rewrites + then.removals;
    const qint64 writesNow = counts_->rewrites + counts_->removals;
    if (writesNow != writesThen) {
        db::Statement written = connection_.prepare(
            QStringLiteral("select oldcode,oldkind,newcode,newkind from xt_codewritten where "
                           "tablename=? and sequence>? and sequence<=?"));
        written.bind(1, table_.table.toLower());
        written.bind(2, writesThen);
        written.bind(3, writesNow);
        qint64 logged = 0;
        // The codes are only collected here, so that a gap in the log is found before any block is
        // read again.
        std::vector<QByteArray> codes;
        while (written.step()) {
            // Counted before the bill type is looked at, because the sum of the counts covers
            // writes of every type.
            ++logged;
            // Columns 0 and 2 are the old and the new code, each followed by its kind. Both
            // matter: the block of the old code may have lost its highest, and that of the new
            // code may have gained one.
            for (const int at : {0, 2})
                if (!written.value(at).isNull() &&
                    (!table_.billType || written.value(at + 1).toLongLong() == *table_.billType))
                    codes.push_back(written.value(at).toString().toUtf8());
        }
        // A write the log lacks (the log begun after it) could have moved any serial.
        if (logged != writesNow - writesThen)
            return std::nullopt;
        // A block is read again once, however many of its codes were written. An empty result
        // stays in the map as the sign that no code of it is left.
        for (const QByteArray& code : codes) {
            const std::optional<SerialBlock> block = blocks_->blockOf(code);
            if (!block)
                continue;
            const BlockKey key{block->length, block->stem};
            if (!changed.contains(key))
                changed.emplace(key, blocks_->reread(block->stem, block->length));
        }
    }
    // This must follow the rereading above: a block entered here first would be taken there as
    // already read and keep an outdated serial. A row that a reread has already seen does no harm,
    // as its serial is not above the block's.
    if (then.topkey < counts_->topkey) {
        // Every row added since has a key above the highest before; it raises its block.
        db::Statement added = connection_.prepare(
            QStringLiteral("select \"%3\" from \"%1\" where %2>?%4")
                .arg(table_.table, key(), table_.codeColumn,
                     table_.billType ? QStringLiteral(" and billtype=?") : QString()));
        added.bind(1, then.topkey);
        if (table_.billType)
            added.bind(2, *table_.billType);
        while (added.step()) {
            if (added.value(0).isNull())
                continue;
            const std::optional<SerialBlock> block =
                blocks_->blockOf(added.value(0).toString().toUtf8());
            if (!block)
                continue;
            const BlockKey key{block->length, block->stem};
            // A block not yet in the map starts from its kept state. If there is none, the first
            // added code founds it.
            auto at = changed.find(key);
            if (at == changed.end())
                at = changed.emplace(key, stored(key)).first;
            if (!at->second || block->serial > at->second->serial)
                at->second = *block;
        }
    }

    // The highest block: the highest kept one that stands unchanged, or a changed one above it.
    SerialBlock best;
    db::Statement kept = connection_.prepare(
        QStringLiteral("select length,stem,serial,code from xt_codeblocks where reading=? "
                       "order by serial desc"));
    kept.bind(1, reading_);
    // The first unchanged block in falling order is the highest of them. If the kept serials are
    // 90 and 80 and the block with 90 now reads 70, the 90 is skipped, best becomes 80, and the 70
    // does not beat it below.
    while (kept.step()) {
        const BlockKey key{kept.value(0).toLongLong(), kept.value(1).toString().toUtf8()};
        if (changed.contains(key))
            continue;
        best = SerialBlock{key.second, key.first, kept.value(2).toLongLong(),
                           kept.value(3).toString().toUtf8()};
        break;
    }
    kept.reset();
    for (const auto& [key, block] : changed)
        if (block && block->serial > best.serial)
            best = *block;
    // A code the walk passed over may carry a serial up to the floor.
    if (best.serial < floor)
        return std::nullopt;

    // The blocks written here match the present counts, which the caller stores right after; both
    // belong in the same write transaction.
    if (writable() && !changed.empty()) {
        db::Statement put = connection_.prepare(
            QStringLiteral("insert or replace into xt_codeblocks(reading,length,stem,serial,code) "
                           "values(?,?,?,?,?)"));
        db::Statement drop = connection_.prepare(
            QStringLiteral("delete from xt_codeblocks where reading=? and length=? and stem=?"));
        for (const auto& [key, block] : changed) {
            // A block without codes loses its row. The delete has three parameters, so serial and
            // code are bound only for the insert.
            db::Statement& st = block ? put : drop;
            st.bind(1, reading_);
            st.bind(2, key.first);
            st.bind(3, QString::fromUtf8(key.second));
            if (block) {
                st.bind(4, block->serial);
                st.bind(5, QString::fromUtf8(block->code));
            }
            st.run();
            st.reset();
        }
    }
    // The log entries go only once their effect is in the kept blocks.
    if (writable() && writesNow != writesThen)
        forgetReadWrites(writesNow);
    return best;
}

// The limit is the lowest point reached by the other readings, or readUpTo if that is lower. If
// this one has read up to 30 and others stand at 22 and 27, entries up to 22 go; with no other
// reading, all up to 30 go. This reading is left out of the minimum because its own row still
// holds the old counts until store() runs.
void KeptSerial::forgetReadWrites(qint64 readUpTo) {
    // The codes written are kept until every reading of the table kept by blocks has read them.
    connection_.execute(
        QStringLiteral("delete from xt_codewritten where tablename=?1 and sequence<=min(?2,"
                       "coalesce((select min(k.rewrites+k.removals) from xt_codeblockreads b "
                       "join xt_codeserial k on k.reading=b.reading where b.tablename=?1 and "
                       "b.reading<>?3),?2))"),
        {table_.table.toLower(), readUpTo, reading_});
}

// Stores what the caller found by reading the codes. The counts are those serialUpToDate() loaded
// before that reading, so a write that came after them shows as a change next time.
void KeptSerial::keep(qint64 serial, const QByteArray& carrier, const WalkedBlocks* walked) {
    if (!writable() || !counts_ || !keyIsColumn())
        return;
    const std::optional<qint64> holder = serial > 0 ? keyOf(carrier) : std::nullopt;
    if (blocks_ && walked) {
        // A full walk replaces all blocks of the reading. Without the delete, a block whose codes
        // are gone would stay and could count as the highest.
        connection_.execute(QStringLiteral("delete from xt_codeblocks where reading=?"),
                            {reading_});
        db::Statement put = connection_.prepare(
            QStringLiteral("insert or replace into xt_codeblocks(reading,length,stem,serial,code) "
                           "values(?,?,?,?,?)"));
        for (const SerialBlock& block : walked->blocks) {
            put.bind(1, reading_);
            put.bind(2, block.length);
            put.bind(3, QString::fromUtf8(block.stem));
            put.bind(4, block.serial);
            put.bind(5, QString::fromUtf8(block.code));
            put.run();
            put.reset();
        }
        connection_.execute(
            QStringLiteral("insert or replace into xt_codeblockreads(reading,tablename,floor) "
                           "values(?,?,?)"),
            {reading_, table_.table.toLower(), walked->floor});
        forgetReadWrites(counts_->rewrites + counts_->removals);
    } else if (serial > 0 && !holder) {
        // A serial whose row cannot be told would stand after any delete: it is not kept.
        return;
    }
    // With walked blocks the holder may be missing, since deletes are then followed through the
    // blocks.
    store(serial, holder, *counts_);
}

// Tests for the write transaction itself, because serialUpToDate() calls it during plain reads
// too.
void KeptSerial::store(qint64 serial, const std::optional<qint64>& holder, const Counts& counts) {
    if (!writable())
        return;
    const QString today = Clock::today().toString(Qt::ISODate);
    // What was read under other layouts (yesterday's prefix of a rule whose serial starts again
    // each day among them) goes once a day has passed without it.
    if (usedOn_ != today) {
        // Texts in ISO form compare in date order. A reading last used yesterday stays; one last
        // used the day before that goes.
        const QVariantList unused{table_.table.toLower(),
                                  Clock::today().addDays(-1).toString(Qt::ISODate)};
        // The block tables find their outdated readings through xt_codeserial, so they must be
        // cleared before its rows are deleted.
        for (const char* kept : {"xt_codeblocks", "xt_codeblockreads"})
            connection_.execute(QStringLiteral("delete from %1 where reading in (select reading "
                                               "from xt_codeserial where tablename=? and "
                                               "usedon<?)")
                                    .arg(QLatin1String(kept)),
                                unused);
        connection_.execute(
            QStringLiteral("delete from xt_codeserial where tablename=? and usedon<?"), unused);
    }
    connection_.execute(
        QStringLiteral(
            "insert into xt_codeserial(reading,tablename,serial,holder,topkey,rewrites,removals,"
            "usedon) values(?,?,?,?,?,?,?,?) on conflict(reading) do update set "
            "serial=excluded.serial,holder=excluded.holder,topkey=excluded.topkey,"
            "rewrites=excluded.rewrites,removals=excluded.removals,usedon=excluded.usedon"),
        {reading_, table_.table.toLower(), serial, holder ? QVariant(*holder) : QVariant(),
         counts.topkey, counts.rewrites, counts.removals, today});
    // A further store through this object on the same day then skips the removal.
    usedOn_ = today;
}

} // namespace arap
