/*
 * Builds and tears down the program folder that tests run in, and turns stored data into
 * comparable values. Set-up pins the clock, builds the folder and points the globals at it, then
 * creates the data module on top; tear-down goes the other way. The remaining functions read a
 * database or its files, so a test can compare a result taken before an action with one taken
 * after it.
 */
#include "tests/support/ProgramFolderFixture.h"

#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "tests/support/ErrorLogText.h"

#include <QFile>

#include <cstdlib>

namespace arap::test {

QDateTime DefaultTestMoment() {
    return QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0));
}

QString ReadTestErrorLog() {
    return ErrorLogText(DefaultTestMoment().date());
}

QString EveryRowText(db::Connection& connection, const QStringList& leftOut) {
    QStringList tables;
    {
        // Not the full-text indexes: the virtual table shows its table's rows, and the layout
        // of the tables SQLite keeps for it changes with a rewrite that leaves their content.
        db::Statement list = connection.prepare(
            QStringLiteral("select name from pragma_table_list where schema='main' and "
                           "type='table' and name<>'sqlite_schema' order by name"));
        while (list.step())
            tables << list.value(0).toString();
    }
    QString text;
    for (const QString& table : tables) {
        if (leftOut.contains(table))
            continue;
        // Rowid order makes equal contents give equal text, whatever order SQLite would otherwise
        // choose.
        db::Statement rows = connection.prepare(QStringLiteral("select * from \"") + table +
                                                QStringLiteral("\" order by rowid"));
        text += table + QStringLiteral(":\n");
        while (rows.step()) {
            // The bar after each value keeps column borders visible: ab, c gives ab|c| while a, bc
            // gives a|bc|.
            for (int i = 0; i < rows.columnCount(); ++i)
                text += rows.value(i).toString() + '|';
            text += '\n';
        }
    }
    return text;
}

QByteArray DataFileBytes(const QString& dataFile) {
    QByteArray bytes;
    for (const QString& file : {dataFile, dataFile + QStringLiteral("-wal")}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
        // Added even when a file cannot be opened, so bytes moving from the log into the data file
        // change the result: x with no log gives x||.
        bytes += '|';
    }
    return bytes;
}

int CodeIndexMisses(db::Connection& connection, const QString& table, const QString& key) {
    const QString index = table + QStringLiteral("_code_search");
    // Each number is searched as a quoted phrase with inner quotes doubled, so 12"5 becomes
    // "12""5" and its punctuation is not read as query syntax.
    const int unfound =
        connection
            .scalar(QStringLiteral("select count(1) from %1 a where length(a.billcode)>=3 and "
                                   "a.%2 not in (select rowid from %3 where %3 match "
                                   "'\"'||replace(a.billcode,'\"','\"\"')||'\"')")
                        .arg(table, key, index))
            .toInt();
    // FTS5 keeps one docsize row per indexed entry, so this counts the index's own entries.
    const int entries =
        connection.scalar(QStringLiteral("select count(1) from %1_docsize").arg(index)).toInt();
    const int rows = connection.scalar(QStringLiteral("select count(1) from %1").arg(table)).toInt();
    // A difference either way counts: 5 entries for 7 rows add 2 to the bills not found.
    return unfound + std::abs(entries - rows);
}

void MakeFactoryFolder(const QString& folder) {
    const FactoryOutcome outcome = CreateFactoryFolder(folder);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    InitProgramGlobals(folder);
}

void ProgramFolderTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    Clock::setFixed(DefaultTestMoment());
    MakeFactoryFolder(dir_.path());
    // The due reminders open by themselves after a login; tests that start the main window
    // would wait on them. Their own tests switch them on again.
    IniFile(path(QStringLiteral("config.ini")))
        .writeInteger(QStringLiteral("Other"), QStringLiteral("warntype"), 0);
    dm_ = std::make_unique<TClt_DM1>();
}

void ProgramFolderTest::TearDown() {
    // The data module is destroyed while the clock is still pinned and its folder still exists;
    // dir_ outlives this call.
    dm_.reset();
    Clock::setFixed(QDateTime());
}

} // namespace arap::test
