// The triggers that take out the row a key's move or a REPLACE removes
// (factory/datacfg/178_moved_keys.sql), held to the forms they are written from.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RowVersions.h"
#include "tests/support/TriggerTemplates.h"

#include <algorithm>
#include <iterator>

namespace arap {
namespace {

/// The forms of the triggers of every table that keeps row versions: $TABLE keyed $KEY, its
/// counted columns $COLUMNS (every one but the version and those VersionedTables leaves out),
/// and what a note keeps beside the version ($NOTED, the kind and the number of a counted bill).
const char* const VersionedTemplate =
    R"(CREATE TRIGGER IF NOT EXISTS $TABLE_rowver_move_note BEFORE UPDATE OF $KEY
ON $TABLE WHEN new.$KEY IS NOT old.$KEY BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = '$TABLE';
    INSERT INTO xt_replacedrow(tablename, rowkey, version$NOTED)
    SELECT '$TABLE', $KEY, rowver$NOTED FROM $TABLE
    WHERE $KEY = new.$KEY;
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_rowver_on_update AFTER UPDATE OF $COLUMNS ON $TABLE
WHEN new.rowver IS old.rowver AND ($NEWCOLUMNS)
    IS NOT ($OLDCOLUMNS)
    OR new.$KEY IS NOT old.$KEY AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = '$TABLE' AND rowkey = new.$KEY) BEGIN
    UPDATE $TABLE SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = '$TABLE' AND rowkey = new.$KEY
        AND new.$KEY IS NOT old.$KEY), new.rowver))
    WHERE $KEY = new.$KEY;
END;
)";

/// The forms of the triggers of every bill table with side counts and a bill-number index.
const char* const CountedBillTemplate =
    R"(CREATE TRIGGER IF NOT EXISTS $TABLE_replaced_takenout AFTER DELETE ON $TABLE BEGIN
    UPDATE xt_replacedrow SET takenout = 1
    WHERE tablename = '$TABLE' AND rowkey = old.$KEY;
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_billcount_added AFTER INSERT ON $TABLE BEGIN
    UPDATE xt_billcount SET $TABLE = $TABLE - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = '$TABLE' AND rowkey = new.$KEY
        AND NOT takenout AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, $TABLE) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET $TABLE = $TABLE + 1;
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_billcount_moved AFTER UPDATE OF $KEY ON $TABLE
WHEN new.$KEY IS NOT old.$KEY BEGIN
    UPDATE xt_billcount SET $TABLE = $TABLE - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = '$TABLE' AND rowkey = new.$KEY
        AND NOT takenout AND typeof(billtype) = 'integer');
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_code_search_added AFTER INSERT ON $TABLE BEGIN
    INSERT INTO $TABLE_code_search($TABLE_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = '$TABLE' AND rowkey = new.$KEY AND NOT takenout;
    INSERT INTO $TABLE_code_search(rowid, billcode) VALUES (new.$KEY, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS $TABLE_code_search_changed AFTER UPDATE OF $KEY, billcode
ON $TABLE BEGIN
    INSERT INTO $TABLE_code_search($TABLE_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = '$TABLE' AND rowkey = new.$KEY AND new.$KEY IS NOT old.$KEY
    AND NOT takenout;
    INSERT INTO $TABLE_code_search($TABLE_code_search, rowid, billcode)
    VALUES ('delete', old.$KEY, old.billcode);
    INSERT INTO $TABLE_code_search(rowid, billcode) VALUES (new.$KEY, new.billcode);
END;
)";

const char* const CountedBills[] = {"ss_sale", "ss_charge", "ss_invoice"};

/// `text` with its placeholders filled for `table`, keyed by the first of `columns`.
QString filled(QString text, const QString& table, const QStringList& columns,
               const QSet<QString>& uncounted) {
    QStringList counted;
    for (const QString& column : columns)
        if (column != RowVersionColumn && !uncounted.contains(column))
            counted << column;
    const auto each = [&](const char* prefix) {
        QStringList named;
        for (const QString& column : counted)
            named << prefix + column;
        return named.join(", ");
    };
    const bool countedBill = std::find(std::begin(CountedBills), std::end(CountedBills), table) !=
                             std::end(CountedBills);
    return text.replace("$COLUMNS", counted.join(", "))
        .replace("$NEWCOLUMNS", each("new."))
        .replace("$OLDCOLUMNS", each("old."))
        .replace("$NOTED", countedBill ? ", billtype, billcode" : "")
        .replace("$TABLE", table)
        .replace("$KEY", columns.value(0));
}

class MovedKeyTriggersTest : public test::ProgramFolderTest {};

// Every table that keeps row versions, and every bill table with side counts and a bill-number
// index, takes out the row a key's move removes with the triggers of one form, so that a mend of
// the form reaches them all; the script lays out the column lists as they fit, which the forms
// hold to as words.
TEST_F(MovedKeyTriggersTest, EveryTableHasTheTriggersOfOneForm) {
    db::Connection c(PoolDataDef);
    std::map<QString, QString> expected;
    for (const auto& [table, uncounted] : test::VersionedTables()) {
        const QStringList columns = c.columns(table);
        expected.merge(
            test::TriggersOfScript(filled(VersionedTemplate, table, columns, uncounted)));
        if (std::find(std::begin(CountedBills), std::end(CountedBills), table) !=
            std::end(CountedBills))
            expected.merge(
                test::TriggersOfScript(filled(CountedBillTemplate, table, columns, uncounted)));
    }
    ASSERT_EQ(expected.size(), 2 * test::VersionedTables().size() + 5 * std::size(CountedBills));
    std::map<QString, QString> stored;
    db::Statement st = c.prepare("select name,sql from sqlite_master where type='trigger'");
    while (st.step()) {
        const QString name = st.value(0).toString();
        if (std::any_of(std::begin(test::MovedKeyTriggerSuffixes),
                        std::end(test::MovedKeyTriggerSuffixes),
                        [&name](const char* suffix) { return name.endsWith(suffix); }))
            stored[name] = st.value(1).toString();
    }
    for (const auto& [name, sql] : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(stored.contains(name));
        EXPECT_EQ(stored[name].simplified().toStdString(), sql.simplified().toStdString());
    }
    // Beside them only the sales bills' partner sums, which no other table keeps.
    stored.erase("ss_sale_partnersums_move");
    EXPECT_EQ(stored.size(), expected.size());
}

} // namespace
} // namespace arap
