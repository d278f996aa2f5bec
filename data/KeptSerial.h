#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace arap {
namespace db {
class Connection;
}

/// A numbered table as numbering reads it: its code column, and the bill kind a rule counts
/// (none for rules that count every row).
struct NumberedTable {
    QString table;
    QString codeColumn;
    std::optional<int> billType;
};

/// A block of codes as a reading reads them: the codes of one length (in characters) that share
/// `stem`, every character but the closing digits their serials are read from, so their serials
/// grow with the codes and the block's top code carries the highest; with that serial and code.
struct SerialBlock {
    QByteArray stem;
    qint64 length = 0;
    qint64 serial = 0;
    QByteArray code;
};

/// How a reading is kept block by block (factory/datacfg/151_code_blocks.sql), so that after a
/// change another program made only the blocks of the codes it changed are read again.
struct SerialBlocks {
    /// The block a code lies in and the serial it carries under the reading; none for a code
    /// without a serial.
    std::function<std::optional<SerialBlock>(const QByteArray& code)> blockOf;
    /// The block of `stem` and `length` as stored now (its top code); none when no code of it
    /// is left.
    std::function<std::optional<SerialBlock>(const QByteArray& stem, qint64 length)> reread;
};

/// What a walk of a reading's codes read block by block: each block it read with a serial, and
/// the floor at or below which lie the serials of every code it passed over unread.
struct WalkedBlocks {
    std::vector<SerialBlock> blocks;
    qint64 floor = 0;
};

/// The highest serial numbering read for one reading of a rule (the table, its code column, the
/// bill kind and how the serials are read: factory/datacfg/150_code_writes.sql), kept in the data
/// file with the table's write counts then, so that the next code reads only the rows added
/// since instead of the rule's codes.
///
/// The kept serial stands while no code, bill kind or key of the table has changed and no row
/// was added at a key below the highest before (the table's triggers count both), and, after
/// deletes, while the row that carried it is still there. What was added since (every row above
/// the kept highest key) is then read through the caller's reading of one code. A reading
/// without a kept serial, or one that no longer stands, is read from the codes again by the
/// caller, who keeps what it read.
///
/// A reading kept by blocks (`SerialBlocks`) stands after any write: the blocks of the codes
/// that were changed, deleted or inserted below the highest key since, as the table's triggers
/// log them, are read again, one seek each, and the highest kept block is the serial while no
/// code passed over unread could be above it.
class KeptSerial {
public:
    /// The serial a code carries under the reading, none when it carries none.
    using SerialOf = std::function<std::optional<qint64>(const QByteArray& code)>;

    /// `reading` names how the serials are read; two readings of one name read the same serial
    /// from every code.
    /// `blocks`, when given, keeps the reading block by block; it must outlive this.
    KeptSerial(db::Connection& connection, NumberedTable table, QString reading,
               const SerialBlocks* blocks = nullptr);

    /// The kept serial brought up to the rows added since it was kept, or none when it must be
    /// read from the codes again (never kept, no longer standing, or a table whose writes are
    /// not counted). Throws db::DbError.
    std::optional<qint64> serialUpToDate(const SerialOf& serialOf);

    /// Keeps `serial` for the next code, carried by a stored row of code `carrier` (empty when
    /// `serial` is 0), with the table's write counts as read now. Written only inside a write
    /// transaction, whose outcome it then shares: a code proposed outside one keeps nothing.
    /// With `walked`, a reading kept by blocks keeps those blocks in place of any it had.
    /// Throws db::DbError.
    void keep(qint64 serial, const QByteArray& carrier, const WalkedBlocks* walked = nullptr);

private:
    struct Counts {
        QString keyColumn;
        qint64 topkey = 0;
        qint64 rewrites = 0;
        qint64 removals = 0;
    };
    /// Whether the connection is in a write transaction, the only place a serial is kept.
    bool writable() const;
    /// Whether the key column the counts name is one of the table's; the counts are dropped
    /// when it is not.
    bool keyIsColumn();
    /// The key column, as the counts name it, quoted.
    QString key() const;
    void store(qint64 serial, const std::optional<qint64>& holder, const Counts& counts);
    /// The highest block of a reading kept by blocks, brought up to the table's writes since
    /// `then` (the changed codes' blocks read again, the added rows' blocks raised): its serial
    /// and a code that carries it; none when the serial must be read from the codes again.
    /// Keeps the blocks it changed when in a write transaction.
    std::optional<SerialBlock> highestBlockUpToDate(const Counts& then);
    /// Forgets the codes written up to the table's count `readUpTo` that every other reading
    /// kept by blocks has read too.
    void forgetReadWrites(qint64 readUpTo);
    /// The key of a stored row of `code` (as written), none when there is none.
    std::optional<qint64> keyOf(const QByteArray& code);

    db::Connection& connection_;
    NumberedTable table_;
    QString reading_;
    const SerialBlocks* blocks_ = nullptr;
    /// The table's counts as serialUpToDate read them, for the keep that follows it; none for a
    /// table whose writes are not counted.
    std::optional<Counts> counts_;
    /// The day the kept serial was last read, as kept.
    QString usedOn_;
};

} // namespace arap
