#include "platform/memtable/MemTable.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(m.allRows()[1].state, MemTable::RowState::Deleted);

    m.acceptChanges();
    EXPECT_FALSE(m.hasChanges());
    EXPECT_EQ(m.allRows().size(), 2);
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
        logged << row->values.value(1).toString();
    EXPECT_EQ(logged, QStringList({"a", "x", "y", "c", "z"}));
    EXPECT_EQ(t.rowState(0), MemTable::RowState::Inserted);
}

} // namespace arap
