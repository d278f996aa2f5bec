#include "platform/memtable/MemTable.h"
#include "platform/db/Database.h"
#include "tests/support/Mutations.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <vector>

using namespace arap;

TEST(MemTable, FillsFromAStatementWithTypesAndNames) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    c->executeScript("create table t(id integer, name text, amt real);"
                     "insert into t values(1,'甲',1.5),(2,null,null);");
    auto st = c->prepare("select id, name, amt, amt*2 as by_double from t order by id");
    MemTable m;
    m.setIndexFieldNames("name");
    m.fillFrom(st);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.fieldCount(), 4);
    EXPECT_EQ(m.fields()[0].type, MemTable::FieldType::Integer);
    EXPECT_EQ(m.fields()[1].type, MemTable::FieldType::Text);
    EXPECT_EQ(m.fields()[2].type, MemTable::FieldType::Float);
    EXPECT_EQ(m.fields()[3].type, MemTable::FieldType::Float);
    EXPECT_EQ(m.text(0, "NAME"), QString("甲"));
    EXPECT_TRUE(m.value(1, "name").isNull());
    EXPECT_THROW(m.value(0, "nosuch"), std::out_of_range);
    // A new fill leaves no sort order of an earlier one.
    EXPECT_TRUE(m.indexFieldNames().isEmpty());
}

// A result of many rows: its values are made beside the reading, each as the statement gives
// it. Every kind of value, the empty text beside the null one, the blob of no bytes, and fields
// without a declared type whose first value comes late or never.
TEST(MemTable, ALargeResultHoldsEveryValueAsTheStatementGivesIt) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    c->executeScript(
        "create table t(id integer primary key, n integer, r real, s text, b blob);"
        "with recursive k(i) as (select 1 union all select i+1 from k where i<5000) "
        "insert into t select i, case when i%7=0 then null else i*3 end, "
        "case when i%6=0 then null else i/4.0 end, "
        "case i%5 when 0 then null when 1 then '' when 2 then '应收单'||i else 'x'||i end, "
        "case i%4 when 0 then x'' when 1 then null else cast('b'||i as blob) end from k;");
    const QString sql = "select id, n, r, s, b, case when id<=1500 then id*0.5 end as late, "
                        "null as never, 'k'||id as made from t order by id desc";
    auto st = c->prepare(sql);
    MemTable m;
    m.fillFrom(st);
    ASSERT_EQ(m.rowCount(), 5000);
    ASSERT_EQ(m.fieldCount(), 8);
    EXPECT_EQ(m.fields()[5].type, MemTable::FieldType::Float) << "first value at row 3500";
    EXPECT_EQ(m.fields()[6].type, MemTable::FieldType::Text) << "no value at all";
    EXPECT_EQ(m.fields()[7].type, MemTable::FieldType::Text);
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.typeId() == b.typeId() && a == b &&
               (a.typeId() != QMetaType::QString ||
                a.toString().isNull() == b.toString().isNull()) &&
               (a.typeId() != QMetaType::QByteArray ||
                a.toByteArray().isNull() == b.toByteArray().isNull());
    };
    auto again = c->prepare("select * from (" + sql + ")");
    int row = 0;
    int differing = 0;
    while (again.step()) {
        for (int f = 0; f < 8; ++f)
            if (!same(m.value(row, f), again.value(f)) && ++differing <= 5)
                ADD_FAILURE() << "row " << row << " field " << f;
        ++row;
    }
    EXPECT_EQ(row, 5000);
    EXPECT_EQ(differing, 0);
    // Row 2984 from the top is row 2016: an empty text, not a null; a blob of no bytes.
    const QVariant empty = m.value(2984, 3);
    EXPECT_EQ(empty.typeId(), QMetaType::QString);
    EXPECT_FALSE(empty.toString().isNull());
    EXPECT_TRUE(empty.toString().isEmpty());
    EXPECT_EQ(m.value(2984, 4).typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(m.value(2984, 4).toByteArray().isEmpty());
    EXPECT_FALSE(m.value(2985, 3).isValid()) << "row 2015's text is null";
    EXPECT_EQ(m.text(4999, "made"), QString("k1"));
    EXPECT_EQ(m.value(2503, "s").toString(), QString("应收单2497"));
}

// A row whose values lie more than 64 KB into it, behind a long text: each value after the text is
// read at its own place, whichever group of eight columns the text and the value stand in (a
// group's start that lies that far cannot be marked, and the read goes from an earlier one).
TEST(MemTable, AValueBehindAVeryLongTextIsReadAtItsPlace) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    const int columns = 45;
    const QString longText(70000, QChar(0x957F));
    for (const int textColumn : {4, 20, 40}) {
        SCOPED_TRACE(textColumn);
        QStringList select;
        for (int col = 0; col < columns; ++col) {
            if (col == textColumn)
                select << "?";
            else if (col % 3 == 0)
                select << QString("r.i*100+%1").arg(col);
            else if (col % 3 == 1)
                select << QString("'v%1-'||r.i").arg(col);
            else
                select << QString("r.i+%1.5").arg(col);
        }
        auto st = c->prepare("with recursive r(i) as (select 1 union all select i+1 from r "
                             "where i<3) select " +
                             select.join(',') + " from r order by r.i");
        st.bindAll({longText});
        MemTable m;
        m.fillFrom(st);
        ASSERT_EQ(m.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const int i = row + 1;
            EXPECT_EQ(m.value(row, textColumn).toString(), longText);
            for (int col = textColumn + 1; col < columns; ++col) {
                const QVariant v = m.value(row, col);
                if (col % 3 == 0)
                    EXPECT_EQ(v.toLongLong(), i * 100 + col) << "row " << row << " column " << col;
                else if (col % 3 == 1)
                    EXPECT_EQ(v.toString(), QString("v%1-%2").arg(col).arg(i))
                        << "row " << row << " column " << col;
                else
                    EXPECT_DOUBLE_EQ(v.toDouble(), i + col + 0.5)
                        << "row " << row << " column " << col;
            }
        }
    }
}

// A large result whose text columns repeat their texts, as an operation log's operator, event
// and day do: each cell holds its own row's text, whichever row of its column, or of another
// column, held the same bytes before. Texts of one byte length made of 1- to 4-byte characters,
// more of them than a column keeps to be found again, in runs and in turns; the empty text
// beside the null one; texts that never come again beside one that does; an edit of a text
// that other rows share.
TEST(MemTable, ALargeResultOfRepeatedTextsHoldsEachRowsOwnText) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    // Six texts of six bytes each.
    c->executeScript("create table w(k integer primary key, s text);"
                     "insert into w values(0,'abcdef'),(1,'ab€d'),(2,'𝄞ab'),(3,'éabcd'),(4,'甲乙'),"
                     "(5,'abcdeg');"
                     "create table t(id integer primary key);"
                     "with recursive k(i) as (select 1 union all select i+1 from k where i<6000) "
                     "insert into t select i from k;");
    const QString sql = "select id, (select s from w where k=id%6) as turns, "
                        "(select s from w where k=(id/3)%6) as runs, "
                        "(select s from w where k=(id+1)%6) as shifted, "
                        "case id%3 when 0 then null when 1 then '' else 'x' end as empty_null, "
                        "case when id%256<100 then 'u'||id else '又' end as mostly_unique, "
                        "cast((select s from w where k=id%6) as blob) as bytes from t order by id";
    auto st = c->prepare(sql);
    MemTable m;
    m.fillFrom(st);
    ASSERT_EQ(m.rowCount(), 6000);
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.typeId() == b.typeId() && a == b &&
               (a.typeId() != QMetaType::QString || a.toString().isNull() == b.toString().isNull());
    };
    auto again = c->prepare(sql);
    int row = 0;
    int differing = 0;
    while (again.step()) {
        for (int f = 0; f < m.fieldCount(); ++f)
            if (!same(m.value(row, f), again.value(f)) && ++differing <= 5)
                ADD_FAILURE() << "row " << row << " field " << f << ": "
                              << m.value(row, f).toString().toStdString() << " for "
                              << again.value(f).toString().toStdString();
        ++row;
    }
    EXPECT_EQ(row, 6000);
    EXPECT_EQ(differing, 0);
    // Rows 3000 and 3006 hold the same text in "turns"; an edit of one leaves the other.
    ASSERT_EQ(m.text(3000, "turns"), m.text(3006, "turns"));
    const QString before = m.text(3000, "turns");
    m.setValue(3000, "turns", m.text(3000, "turns") + "!");
    EXPECT_EQ(m.text(3000, "turns"), before + "!");
    EXPECT_EQ(m.text(3006, "turns"), before);
    EXPECT_EQ(m.originalValue(3000, "turns").toString(), before);
    const QVector<const MemTable::Row*> log = m.changeLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]->values().value(1).toString(), before + "!");
    EXPECT_EQ(log[0]->originalAt(1).toString(), before);
    m.acceptChanges();
    EXPECT_EQ(m.text(3000, "turns"), before + "!");
    EXPECT_EQ(m.text(3006, "turns"), before);
}

// The rows of a large result view values the table keeps in blocks of many rows: they live as
// long as any table that holds the rows (a copy, a table that took them over), and an edit, a
// delete, an insert, a new column or keeping the rows for the next table leaves every other
// value as loaded. Integers at the 64-bit limits, doubles, texts of 1- to 4-byte characters,
// the empty text and the null, blobs; 6,000 rows of ten columns, so that a block is mapped on
// its own and a value read after its block went would fault.
TEST(MemTable, ALargeResultsValuesLiveWithEveryTableThatHoldsItsRows) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    c->executeScript("create table t(id integer primary key);"
                     "with recursive k(i) as (select 1 union all select i+1 from k where i<6000) "
                     "insert into t select i from k;");
    const QString sql =
        "select id, case id%3 when 0 then 9223372036854775807 when 1 then "
        "-9223372036854775807-1 else 0 end as edge, id*0.25 as d, "
        "case id%4 when 0 then 'a'||id when 1 then 'é'||id when 2 then '甲'||id else '𝄞'||id "
        "end as s, case id%3 when 0 then '' when 1 then null else 'x' end as e, "
        "cast('b'||id as blob) as b, x'' as nob, id%7 as small, 'same' as same, "
        "null as unset from t order by id";
    const auto expected = [&] {
        std::vector<QVector<QVariant>> rows;
        auto st = c->prepare(sql);
        while (st.step()) {
            QVector<QVariant> values;
            st.appendRowValues(values);
            rows.push_back(values);
        }
        return rows;
    }();
    ASSERT_EQ(expected.size(), 6000u);
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.typeId() == b.typeId() && a == b &&
               (a.typeId() != QMetaType::QString || a.toString().isNull() == b.toString().isNull());
    };
    // Each row as loaded but the rows in `changed` (by their place in `expected`).
    const auto holdsLoaded = [&](const MemTable& t, const std::vector<int>& places,
                                 int fields = 10) {
        ASSERT_EQ(t.rowCount(), int(places.size()));
        int differing = 0;
        for (int r = 0; r < t.rowCount(); ++r)
            for (int f = 0; f < fields; ++f)
                if (places[r] >= 0 && !same(t.value(r, f), expected[places[r]][f]) &&
                    ++differing <= 5)
                    ADD_FAILURE() << "row " << r << " field " << f;
        EXPECT_EQ(differing, 0);
    };
    std::vector<int> places(6000);
    std::iota(places.begin(), places.end(), 0);

    MemTable copy;
    {
        MemTable m;
        auto st = c->prepare(sql);
        m.fillFrom(st);
        holdsLoaded(m, places);
        EXPECT_EQ(m.value(3002, "edge").toLongLong(), std::numeric_limits<qint64>::max());
        EXPECT_EQ(m.value(3000, "edge").toLongLong(), std::numeric_limits<qint64>::min());
        copy = m;
    }
    // The table that loaded them is gone; its copy still holds them.
    holdsLoaded(copy, places);
    MemTable t;
    t.takeFrom(std::move(copy));
    holdsLoaded(t, places);

    // Edits, a delete and an insert among the loaded rows: only those rows change, and the
    // change log has each with its loaded values as its original.
    t.setValue(1500, "s", QStringLiteral("改"));
    t.setValue(5000, "edge", 1);
    t.deleteRow(4000);
    t.insertRow(10, {-1, 2, 3.5, QStringLiteral("新")});
    places.erase(places.begin() + 4000);
    places.insert(places.begin() + 10, -1);
    std::vector<int> unchanged = places;
    unchanged[1501] = unchanged[5000] = -1;
    holdsLoaded(t, unchanged);
    EXPECT_EQ(t.text(1501, "s"), QStringLiteral("改"));
    EXPECT_EQ(t.integer(5000, "edge"), 1);
    const QVector<const MemTable::Row*> log = t.changeLog();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0]->state(), MemTable::RowState::Inserted);
    EXPECT_EQ(log[1]->originalAt(3), expected[1500][3]);
    EXPECT_EQ(log[1]->values().value(3).toString(), QStringLiteral("改"));
    EXPECT_EQ(log[2]->state(), MemTable::RowState::Deleted);
    EXPECT_EQ(log[2]->originalAt(0), expected[4000][0]);
    EXPECT_EQ(log[3]->originalAt(1), expected[5000][1]);
    t.acceptChanges();
    EXPECT_FALSE(t.hasChanges());
    holdsLoaded(t, unchanged);
    EXPECT_EQ(t.text(1501, "s"), QStringLiteral("改"));

    // A column added later is null in every row, the others as they were.
    t.addField("later", MemTable::FieldType::Text);
    holdsLoaded(t, unchanged);
    EXPECT_FALSE(t.value(3000, "later").isValid());

    // Kept for the next table on this thread: only arrays of their own are kept.
    SpareRows::keep(std::move(t));
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(SpareRows::take(3), QVector<QVariant>(3));
}

// A large result of the bill view's kind (numbers, short texts, nulls) takes about the bytes of
// its values as SQLite returns them, not a QVariant a value: its peak memory while it is read
// and held is at most 2.5 times those bytes. The rows are made by the statement itself, so no
// page of a data file is held beside them.
TEST(MemTable, ALargeResultTakesAboutTheBytesOfItsValues) {
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer pads every block and keeps freed ones out of reuse: the resident memory
    // this measures is then the sanitizer's, not the table's.
    GTEST_SKIP() << "AddressSanitizer's allocator pads and keeps blocks";
#endif
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    QString columns = "i";
    for (int k = 0; k < 10; ++k)
        columns += QString(", i%%1 as n%1, i*0.25+%1 as d%1").arg(k + 2);
    for (int k = 0; k < 5; ++k)
        columns += QString(", 'YS'||(i+%1) as s%1, null as z%1").arg(k);
    const QString sql = "with recursive k(i) as (select 1 union all select i+1 from k where "
                        "i<60000) select " + columns + " from k";
    double valueBytes = 0;
    {
        auto st = c->prepare(sql);
        while (st.step())
            for (int f = 0; f < st.columnCount(); ++f) {
                const QVariant v = st.value(f);
                valueBytes += v.isNull()                          ? 0
                              : v.typeId() == QMetaType::QString ? v.toString().toUtf8().size()
                                                                 : 8;
            }
    }
    auto st = c->prepare(sql);
    MemTable m;
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    m.fillFrom(st);
    const qint64 growth = test::PeakResidentBytes() - before;
    ASSERT_EQ(m.rowCount(), 60000);
    ASSERT_GT(before, 0) << "the system says nothing of the process's memory";
    EXPECT_LE(double(growth), 2.5 * valueBytes)
        << growth / 1024 << " KB for " << qint64(valueBytes) / 1024 << " KB of values";
    EXPECT_EQ(m.text(41999, "s3"), QString("YS42003"));
    EXPECT_DOUBLE_EQ(m.number(41999, "d9"), 42000 * 0.25 + 9);
}

// A large result that fails on its way: the failure reaches the caller and the table is left
// closed, whichever row it fails at.
TEST(MemTable, ALargeResultThatFailsOnItsWayLeavesTheTableClosed) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    c->executeScript("create table t(id integer primary key, s text);"
                     "with recursive k(i) as (select 1 union all select i+1 from k where i<6000) "
                     "insert into t select i, 'x'||i from k;");
    for (const int failingAt : {500, 1100, 3000, 6000}) {
        SCOPED_TRACE(failingAt);
        // abs() of the least integer fails with an integer overflow at that row.
        auto st = c->prepare("select id, s, case when id=? then abs(-9223372036854775807-1) "
                             "else id end from t order by id");
        st.bind(1, failingAt);
        MemTable m;
        m.setFields({{"kept", MemTable::FieldType::Text}});
        EXPECT_THROW(m.fillFrom(st), db::DbError);
        EXPECT_FALSE(m.isActive());
        EXPECT_EQ(m.rowCount(), 0);
    }
}

// A result read in parts side by side, each on a connection of its own: the rows of each part
// follow every row of the part before, whatever thread read them first, and hold what the one
// statement gives. Parts of thousands of rows and of a few, an empty part between, a field whose
// first value comes in the last part, parts whose rows take a large array, each part's rows
// placed by the thread that read it; a failure in a part read on a thread of its own, or in the
// first, leaves the table closed.
TEST(MemTable, AResultReadInPartsHoldsEachPartsRowsInTurn) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/m.db";
    auto c = db::Connection::openFile(path, db::Connection::Mode::Create);
    c->executeScript("create table t(id integer primary key, n integer, s text);"
                     "with recursive k(i) as (select 1 union all select i+1 from k where i<150000) "
                     "insert into t select i, case when i%7=0 then null else i*3 end, "
                     "case i%3 when 0 then '甲' when 1 then 's'||i end from k;");
    const QString fields = "select id, n, s, case when id<=40 then id*0.5 end as late from t ";
    std::vector<std::unique_ptr<db::Connection>> on;
    for (int i = 0; i < 4; ++i)
        on.push_back(db::Connection::openFile(path));
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> ranges; // each part's ids, read from the highest
        int failingAt;                           // 0: none
    };
    const Case cases[] = {
        {"large parts", {{6001, 9000}, {3001, 6000}, {200000, 300000}, {1, 3000}}, 0},
        {"parts of a large array", {{100001, 150000}, {50001, 100000}, {10, 50000}}, 0},
        {"small parts", {{8991, 9000}, {4000, 4002}, {1, 30}}, 0},
        {"a part on its own thread fails", {{6001, 9000}, {3001, 6000}, {1, 3000}}, 4500},
        {"the first part fails", {{6001, 9000}, {3001, 6000}, {1, 3000}}, 8000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<db::Statement> statements;
        std::vector<db::Statement*> parts;
        statements.reserve(k.ranges.size());
        QString whole;
        for (std::size_t p = 0; p < k.ranges.size(); ++p) {
            const QString where = QString("where id between %1 and %2 ")
                                      .arg(k.ranges[p].first)
                                      .arg(k.ranges[p].second);
            // abs() of the least integer fails with an integer overflow at that row.
            statements.push_back(on[p]->prepare(
                "select id, case when id=? then abs(-9223372036854775807-1) else n end as n, s, "
                "case when id<=40 then id*0.5 end as late from t " +
                where + "order by id desc"));
            statements.back().bind(1, k.failingAt);
            parts.push_back(&statements.back());
            whole += (whole.isEmpty() ? "" : " or ") + QString(where).remove("where ");
        }
        MemTable m;
        if (k.failingAt) {
            m.setFields({{"kept", MemTable::FieldType::Text}});
            EXPECT_THROW(m.fillFrom(parts), db::DbError);
            EXPECT_FALSE(m.isActive());
            EXPECT_EQ(m.rowCount(), 0);
            continue;
        }
        m.fillFrom(parts);
        EXPECT_EQ(m.fields()[3].type, MemTable::FieldType::Float) << "its values in the last part";
        auto again = c->prepare(fields + "where " + whole + " order by id desc");
        int row = 0;
        int differing = 0;
        while (again.step()) {
            for (int f = 0; f < 4; ++f) {
                if (m.value(row, f) != again.value(f) && ++differing <= 5)
                    ADD_FAILURE() << "row " << row << " field " << f;
            }
            ++row;
        }
        EXPECT_EQ(m.rowCount(), row);
        EXPECT_EQ(differing, 0);
    }
}

TEST(MemTable, RowStatesKeepOriginalValues) {
    MemTable m;
    m.setFields({{"id", MemTable::FieldType::Integer}, {"name", MemTable::FieldType::Text}});
    m.appendLoadedRow({1, "a"});
    m.appendLoadedRow({2, "b"});
    m.appendLoadedRow({3, "c"});
    EXPECT_FALSE(m.hasChanges());

    m.setValue(0, "name", "A");
    EXPECT_EQ(m.rowState(0), MemTable::RowState::Modified);
    EXPECT_EQ(m.originalValue(0, "name").toString(), QString("a"));
    m.setValue(0, "name", "AA"); // the original stays the loaded value
    EXPECT_EQ(m.originalValue(0, "name").toString(), QString("a"));

    m.deleteRow(1);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.integer(1, "id"), 3);

    const int added = m.appendRow({4, "d"});
    EXPECT_EQ(m.rowState(added), MemTable::RowState::Inserted);
    m.deleteRow(added); // a row that never reached the database leaves no trace
    ASSERT_EQ(m.allRows().size(), 3);
    EXPECT_EQ(m.allRows()[1].state(), MemTable::RowState::Deleted);

    m.acceptChanges();
    EXPECT_FALSE(m.hasChanges());
    EXPECT_EQ(m.allRows().size(), 2);
}

// A copy of a table shares its rows, edited ones too, until one of the two is written: each
// kind of edit on the copy leaves the table it was copied from with its values, its states and
// its change log as they were.
TEST(MemTable, AnEditOfACopyLeavesTheTableItWasCopiedFrom) {
    QTemporaryDir dir;
    auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
    auto st = c->prepare("with recursive k(i) as (select 1 union all select i+1 from k where "
                         "i<6) select i as id, 'n'||i as name from k");
    MemTable table;
    table.fillFrom(st);
    table.setValue(1, "name", QStringLiteral("改"));
    table.deleteRow(2);
    table.appendRow({7, QStringLiteral("新")});
    const auto shown = [](const MemTable& t) {
        QStringList out{QString::number(t.fieldCount())};
        for (int r = 0; r < t.rowCount(); ++r)
            out << QString("%1 %2 %3 %4")
                       .arg(t.integer(r, "id"))
                       .arg(t.text(r, "name"), t.originalValue(r, "name").toString())
                       .arg(int(t.rowState(r)));
        for (const MemTable::Row* row : t.changeLog())
            out << QString("log %1 %2 %3 %4")
                       .arg(int(row->state()))
                       .arg(row->values().value(1).toString(), row->originalAt(1).toString())
                       .arg(row->values().size());
        return out;
    };
    const QStringList before = shown(table);
    ASSERT_EQ(before.size(), 1 + 6 + 3);
    const std::vector<std::pair<const char*, std::function<void(MemTable&)>>> edits = {
        {"an edited row edited again", [](MemTable& t) { t.setValue(1, "name", "再改"); }},
        {"an inserted row edited", [](MemTable& t) { t.setValue(4, "name", "再新"); }},
        {"a packed row edited", [](MemTable& t) { t.setValue(0, "name", "改0"); }},
        {"an edited row deleted", [](MemTable& t) { t.deleteRow(1); }},
        {"rows dropped by a rule",
         [](MemTable& t) { t.deleteRowsWhere([](int r) { return r == 1 || r == 4; }); }},
        {"changes accepted", [](MemTable& t) { t.acceptChanges(); }},
        {"a column added", [](MemTable& t) { t.addField("later", MemTable::FieldType::Text); }},
    };
    for (const auto& [what, edit] : edits) {
        MemTable copy = table;
        edit(copy);
        EXPECT_NE(shown(copy), before) << what;
        EXPECT_EQ(shown(table), before) << what;
    }
}

namespace arap {

TEST(MemTable, InsertedRowsKeepTheirScreenPlaceInTheChangeLog) {
    MemTable t;
    t.setFields({{"id", MemTable::FieldType::Integer}, {"name", MemTable::FieldType::Text}});
    t.appendLoadedRow({1, "a"});
    t.appendLoadedRow({2, "b"});
    t.deleteRow(0);                         // a deleted row stays in the log at its place
    EXPECT_EQ(t.insertRow(0, {0, "x"}), 0); // before "b"
    t.appendRow({3, "c"});
    EXPECT_EQ(t.insertRow(2, {0, "y"}), 2); // before "c"
    EXPECT_EQ(t.insertRow(9, {0, "z"}), 4); // past the end: appended
    QStringList shown;
    for (int r = 0; r < t.rowCount(); ++r)
        shown << t.text(r, "name");
    EXPECT_EQ(shown, QStringList({"x", "b", "y", "c", "z"}));
    QStringList logged;
    for (const MemTable::Row* row : t.changeLog())
        logged << row->values().value(1).toString();
    EXPECT_EQ(logged, QStringList({"a", "x", "y", "c", "z"}));
    EXPECT_EQ(t.rowState(0), MemTable::RowState::Inserted);
}

} // namespace arap

namespace {

/// Loaded rows (one edited, one deleted already), rows inserted among them and rows added.
MemTable memTableOfMixedStates() {
    MemTable t;
    t.setFields({{"id", MemTable::FieldType::Integer}, {"name", MemTable::FieldType::Text}});
    for (int i = 1; i <= 6; ++i)
        t.appendLoadedRow({i, QString("loaded%1").arg(i)});
    t.setValue(1, "name", "edited2");
    t.deleteRow(3);
    t.insertRow(2, {20, "inserted"});
    t.appendRow({30, "added"});
    t.setValue(t.rowCount() - 1, "name", "added, edited");
    return t;
}

/// What a table shows and what its change log says, one line a row.
QStringList memTableState(const MemTable& t) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << "shown " + t.text(r, "name");
    for (const MemTable::Row* row : t.changeLog())
        out << QString("logged %1 %2 was %3")
                   .arg(int(row->state()))
                   .arg(row->values().value(1).toString(), row->originalAt(1).toString());
    return out;
}

} // namespace

TEST(MemTable, RowsDroppedByARuleGoAsTheyWouldOneByOne) {
    const struct Case {
        const char* name;
        std::function<bool(const MemTable&, int)> drop;
    } cases[] = {
        {"none", [](const MemTable&, int) { return false; }},
        {"every row", [](const MemTable&, int) { return true; }},
        {"every other row", [](const MemTable&, int r) { return r % 2 == 1; }},
        {"the added rows",
         [](const MemTable& t, int r) { return t.rowState(r) == MemTable::RowState::Inserted; }},
        {"the loaded rows, an edited one among them",
         [](const MemTable& t, int r) { return t.rowState(r) != MemTable::RowState::Inserted; }},
        {"the rows after the deleted one",
         [](const MemTable& t, int r) { return t.integer(r, "id") > 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemTable oneByOne = memTableOfMixedStates();
        const MemTable before = oneByOne;
        int expected = 0;
        for (int r = oneByOne.rowCount() - 1; r >= 0; --r)
            if (c.drop(before, r)) {
                oneByOne.deleteRow(r);
                ++expected;
            }
        MemTable atOnce = memTableOfMixedStates();
        // The rule reads the rows by their places before the call.
        EXPECT_EQ(atOnce.deleteRowsWhere([&](int r) { return c.drop(atOnce, r); }), expected);
        EXPECT_EQ(memTableState(atOnce), memTableState(oneByOne));
        atOnce.acceptChanges();
        oneByOne.acceptChanges();
        EXPECT_EQ(memTableState(atOnce), memTableState(oneByOne));
        // On a copy whose rows another table shares, as a worker's copy of a window's lines,
        // the other keeps its rows as they were.
        const MemTable kept = memTableOfMixedStates();
        MemTable copy = kept;
        EXPECT_EQ(copy.deleteRowsWhere([&](int r) { return c.drop(copy, r); }), expected);
        copy.acceptChanges();
        EXPECT_EQ(memTableState(copy), memTableState(oneByOne));
        EXPECT_EQ(memTableState(kept), memTableState(before));
    }
}

// The rows a table leaves for the next one built on its thread come back empty, in the arrays
// the table had (with their room for its four values), so that no value of the old table turns
// up in the new one; once they are used, new rows get arrays of their own.
TEST(MemTable, RowsKeptForTheNextTableComeBackEmptyInTheArraysTheTableHad) {
    // None kept by a test before on this thread.
    SpareRows::release();
    MemTable old;
    for (const char* name : {"id", "name", "amount", "remark"})
        old.addField(name, MemTable::FieldType::Text);
    for (int r = 0; r < 3; ++r)
        old.appendRow({r, QString("单位%1").arg(r), 1.5 * r, QString("备注")});
    SpareRows::keep(std::move(old));
    EXPECT_FALSE(old.isActive());
    // A table that leaves no arrays, as a new bill's empty lines, leaves those kept before.
    for (const bool shared : {false, true}) {
        MemTable none;
        none.addField("id", MemTable::FieldType::Integer);
        if (shared)
            none.appendRow({1});
        const MemTable copy = none;
        SpareRows::keep(std::move(none));
        EXPECT_FALSE(none.isActive());
        EXPECT_EQ(copy.rowCount(), shared ? 1 : 0);
    }
    for (int r = 0; r < 3; ++r) {
        const QVector<QVariant> values = SpareRows::take(2);
        EXPECT_EQ(values, QVector<QVariant>(2)) << "row " << r;
        EXPECT_GE(values.capacity(), 4) << "row " << r;
    }
    EXPECT_EQ(SpareRows::take(2).capacity(), 2);
}

// A table of fewer rows than the one before adds its arrays to those kept: freeing them would
// ask for a trim beside the work that follows, and the next large table would fault its memory
// in anew.
TEST(MemTable, RowsOfASmallerTableAreKeptBesideThoseKeptBefore) {
    // None kept by a test before on this thread.
    SpareRows::release();
    const auto tableOf = [](int rows, int fields) {
        MemTable t;
        for (int f = 0; f < fields; ++f)
            t.addField(QString("f%1").arg(f), MemTable::FieldType::Integer);
        for (int r = 0; r < rows; ++r)
            t.appendRow(QVector<QVariant>(fields, r));
        return t;
    };
    SpareRows::keep(tableOf(3, 4));
    SpareRows::keep(tableOf(1, 6));
    // The smaller table's array comes back first, then the three kept before it.
    EXPECT_GE(SpareRows::take(1).capacity(), 6);
    for (int r = 0; r < 3; ++r)
        EXPECT_GE(SpareRows::take(1).capacity(), 4) << "row " << r;
    EXPECT_EQ(SpareRows::take(1).capacity(), 1);
}

// Rows put in another order keep their values, states and originals; an order that does not name
// every row once changes nothing. Rows as a fill left them (packed, none edited) are reordered so
// too, and a copy of the table taken before keeps its order.
TEST(MemTable, RowsTakeTheOrderGivenOnlyWhenItNamesEachRowOnce) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "rows as a fill left them" : "rows appended, one edited");
        QTemporaryDir dir;
        MemTable t;
        if (filled) {
            auto c = db::Connection::openFile(dir.path() + "/m.db", db::Connection::Mode::Create);
            c->executeScript("create table t(n integer, s text);"
                             "insert into t values(10,'甲'),(21,null),(30,'丙');");
            auto st = c->prepare("select n, s from t order by n");
            t.fillFrom(st);
        } else {
            t.addField("n", MemTable::FieldType::Integer);
            t.addField("s", MemTable::FieldType::Text);
            for (const auto& [n, text] : {std::pair(10, "甲"), {20, nullptr}, {30, "丙"}})
                t.appendLoadedRow({n, text ? QVariant(QString::fromUtf8(text)) : QVariant()});
            t.setValue(1, "n", 21);
        }
        const auto values = [](const MemTable& table) {
            QStringList out;
            for (int r = 0; r < table.rowCount(); ++r)
                out << table.value(r, "n").toString() + ':' + table.value(r, "s").toString();
            return out;
        };
        for (const QVector<int>& wrong : {QVector<int>{0, 0, 1}, QVector<int>{0, 1},
                                          QVector<int>{2, 1, 3}, QVector<int>{-1, 0, 1}})
            EXPECT_FALSE(t.reorderRows(wrong));
        EXPECT_EQ(values(t), (QStringList{"10:甲", "21:", "30:丙"}));
        const MemTable before = t;
        ASSERT_TRUE(t.reorderRows({2, 0, 1}));
        EXPECT_EQ(values(t), (QStringList{"30:丙", "10:甲", "21:"}));
        EXPECT_EQ(values(before), (QStringList{"10:甲", "21:", "30:丙"}));
        EXPECT_EQ(t.rowState(2), filled ? MemTable::RowState::Unchanged
                                        : MemTable::RowState::Modified);
        EXPECT_EQ(t.originalValue(2, "n").toInt(), filled ? 21 : 20);
        EXPECT_EQ(t.rowState(0), MemTable::RowState::Unchanged);
        // An edit after the reorder changes the row in its new place alone.
        t.setValue(0, "s", QStringLiteral("丁"));
        EXPECT_EQ(values(t), (QStringList{"30:丁", "10:甲", "21:"}));
        EXPECT_EQ(t.originalValue(0, "s").toString(), QStringLiteral("丙"));
    }
}
