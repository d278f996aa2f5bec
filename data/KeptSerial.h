#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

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
class KeptSerial {
public:
    /// The serial a code carries under the reading, none when it carries none.
    using SerialOf = std::function<std::optional<qint64>(const QByteArray& code)>;

    /// `reading` names how the serials are read; two readings of one name read the same serial
    /// from every code.
    KeptSerial(db::Connection& connection, NumberedTable table, QString reading);

    /// The kept serial brought up to the rows added since it was kept, or none when it must be
    /// read from the codes again (never kept, no longer standing, or a table whose writes are
    /// not counted). Throws db::DbError.
    std::optional<qint64> upToDate(const SerialOf& serialOf);

    /// Keeps `serial` for the next code, carried by a stored row of code `carrier` (empty when
    /// `serial` is 0), with the table's write counts as read now. Written only inside a write
    /// transaction, whose outcome it then shares: a code proposed outside one keeps nothing.
    /// Throws db::DbError.
    void keep(qint64 serial, const QByteArray& carrier);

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

    db::Connection& connection_;
    NumberedTable table_;
    QString reading_;
    /// The table's counts as upToDate read them, for the keep that follows it; none for a table
    /// whose writes are not counted.
    std::optional<Counts> counts_;
    /// The day the kept serial was last read, as kept.
    QString usedOn_;
};

} // namespace arap
