/*
 * Checks how the changes logged by an in-memory table become insert, edit and delete lists, and
 * how those lists and attachment rows are packed into a save request. Most tests load rows as
 * stored, change them through the table's own methods, build the lists and compare them as JSON
 * texts. Helpers cut each listed row into a fixed number of such texts, so one flat string list
 * can describe any kind of change. Other tests look at what the texts cannot show, such as spare
 * capacity, the lifetime of column names and the position of each block.
 */
#include "data/ChangePacking.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

using namespace arap;
using FT = MemTable::FieldType;

namespace {

/// Compact JSON text of any value (texts quoted).
QString json(const QJsonValue& v) {
    // A JSON document holds an array or an object at its top, so a single value is wrapped in a
    // one-element array and the brackets are cut off again: [5] gives 5, and ["a"] gives "a" with
    // its quotes.
    const QString wrapped =
        QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1).chopped(1);
}

/// The values of column/value pairs as the engine binds them, in order.
QJsonArray boundValues(const QVector<ColumnValue>& pairs) {
    // Values pass through BoundValue first, so the expected texts show what the statement
    // receives: a yes appears as -1 and a date as its ISO text.
    QJsonArray out;
    for (const ColumnValue& p : pairs)
        out.append(QJsonValue::fromVariant(BoundValue(p.value)));
    return out;
}

/// Column/value pairs as one object of bound values (columns in name order).
QJsonObject boundPairs(const QVector<ColumnValue>& pairs) {
    // The object sorts its keys and keeps one value for each, so neither the order of assignments
    // nor a column listed twice would show up here.
    QJsonObject out;
    for (const ColumnValue& p : pairs)
        out.insert(p.column, QJsonValue::fromVariant(BoundValue(p.value)));
    return out;
}

// A change row written out piece by piece: what it lists and how its stored row is found.
QJsonArray rowPieces(const DetailInsertRow& row, const QString& keyColumn) {
    // An insert yields five pieces: the joined column names, the values in the same order, a zero
    // key, an empty text and the key column's name. Only the first two depend on the row. The size
    // check in the case table divides by this five, so the two must change together.
    QStringList names;
    for (const ColumnValue& p : row.values)
        names << p.column;
    return {names.join(','), boundValues(row.values), QJsonObject{{keyColumn, 0}}, QString(),
            keyColumn};
}
// An edit yields four pieces, with the stored key as the second and again as the fourth. The size
// check divides by four accordingly.
QJsonArray rowPieces(const DetailEditRow& row, const QString& keyColumn) {
    const QJsonObject key{{keyColumn, row.key}};
    return {boundPairs(row.assignments), key, QJsonObject{{keyColumn, 0}}, key};
}
// A delete is known by its key alone and yields one piece, so its expected texts are counted
// without dividing.
QJsonArray rowPieces(const DetailDeleteRow& row, const QString& keyColumn) {
    return {QJsonObject{{keyColumn, row.key}}};
}

/// The pieces of every row of a change list, one after the other.
template <typename Rows>
QStringList pieces(const Rows& rows, const QString& keyColumn = "saledetailid") {
    // Rows are flattened without separators: two inserts would give ten texts in a row.
    QStringList out;
    for (const auto& row : rows)
        for (const QJsonValue& v : rowPieces(row, keyColumn))
            out << json(v);
    return out;
}

/// Product lines as a bill window holds them: key first, then the master link, then values.
MemTable saleLines() {
    MemTable t;
    t.setFields({{"saledetailid", FT::Integer},
                 {"saleid", FT::Integer},
                 {"goodsid", FT::Integer},
                 {"name", FT::Text},
                 {"qty", FT::Float},
                 {"by_limitdays", FT::Text},
                 {"picfile", FT::Blob},
                 {"d_remark", FT::Text}});
    // Loaded rows count as stored and unchanged, so they enter no list until a test touches them.
    // The "x" in by_limitdays is there to be left out of every expected edit.
    t.appendLoadedRow({12, 57, 3, "甲", 1.0, "x", QVariant(), "r12"});
    t.appendLoadedRow({13, 57, 4, "乙", 2.0, "x", QVariant(), QVariant()});
    t.appendLoadedRow({14, 57, 5, "丙", 3.0, "x", QVariant(), "r14"});
    return t;
}

} // namespace

// One table of cases: what a change of a line turns into, piece by piece.
TEST(BuildDetailChangeLists, PiecesOfEachKindOfChange) {
    struct Case {
        const char* name;
        std::function<void(MemTable&)> change;
        QStringList inserts, edits, deletes;
    };
    const QList<Case> cases{
        {"new line: by_, picfile, nulls and the first field are left out",
         [](MemTable& t) {
             // Only goodsid and qty survive: the key is the first field, "z" stands in a by_
             // column, the bytes in picfile, and the rest is null.
             t.appendRow(
                 {QVariant(), QVariant(), 5, QVariant(), 2.0, "z", QByteArray("b"), QVariant()});
         },
         {"\"goodsid,qty\"", "[5,2]", "{\"saledetailid\":0}", "\"\"", "\"saledetailid\""},
         {},
         {}},
        {"zero goods key of a product line is stored as none",
         [](MemTable& t) {
             // A zero goods key is listed with a null value, while a field without a value is not
             // listed at all. The row is also shorter than the field list, and the fields past its
             // end do not appear. The apostrophe must come through undoubled.
             t.appendRow({QVariant(), QVariant(), 0, "it's", 1.5});
         },
         {"\"goodsid,name,qty\"", "[null,\"it's\",1.5]", "{\"saledetailid\":0}", "\"\"",
          "\"saledetailid\""},
         {},
         {}},
        {"edited line lists every field, found by its key",
         [](MemTable& t) { t.setValue(1, "qty", 3.0); },
         {},
         {"{\"goodsid\":4,\"name\":\"乙\",\"qty\":3,\"saleid\":57}", "{\"saledetailid\":13}",
          "{\"saledetailid\":0}", "{\"saledetailid\":13}"},
         {}},
        {"a value the operator cleared is written as null",
         [](MemTable& t) { t.setValue(0, "d_remark", QVariant()); },
         {},
         {"{\"d_remark\":null,\"goodsid\":3,\"name\":\"甲\",\"qty\":1,\"saleid\":57}",
          "{\"saledetailid\":12}", "{\"saledetailid\":0}", "{\"saledetailid\":12}"},
         {}},
        {"deleted line", [](MemTable& t) { t.deleteRow(0); }, {}, {}, {"{\"saledetailid\":12}"}},
        {"edited then deleted is only deleted; added then deleted leaves nothing",
         [](MemTable& t) {
             // Editing before deleting shows that the delete replaces the logged edit. Without
             // that, the save would carry both an update and a delete for key 14.
             t.setValue(2, "qty", 9.0);
             t.deleteRow(2);
             const int r = t.appendRow({QVariant(), QVariant(), 7});
             t.deleteRow(r);
         },
         {},
         {},
         {"{\"saledetailid\":14}"}},
        {"added then edited is one insert with the latest values",
         [](MemTable& t) {
             const int r = t.appendRow({QVariant(), QVariant(), 7});
             // The insert must carry 8 and no trace of the 7, and the change must not produce an
             // edit of a row the database does not have yet.
             t.setValue(r, "goodsid", 8);
         },
         {"\"goodsid\"", "[8]", "{\"saledetailid\":0}", "\"\"", "\"saledetailid\""},
         {},
         {}},
        {"a key changed on screen still finds the stored row",
         [](MemTable& t) { t.setValue(0, "saledetailid", -5); },
         {},
         {"{\"d_remark\":\"r12\",\"goodsid\":3,\"name\":\"甲\",\"qty\":1,\"saleid\":57}",
          "{\"saledetailid\":12}", "{\"saledetailid\":0}", "{\"saledetailid\":12}"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemTable t = saleLines();
        c.change(t);
        DetailChangeLists lists;
        BuildDetailChangeLists(lists, t, "saledetailid");
        EXPECT_EQ(pieces(lists.InsertChangeList), c.inserts);
        EXPECT_EQ(pieces(lists.EditChangeList), c.edits);
        EXPECT_EQ(pieces(lists.DeleteChangeList), c.deletes);
        // Five texts stand for one insert, and an empty expectation gives 0 / 5 = 0. This catches
        // a wrong row count on its own.
        EXPECT_EQ(lists.InsertChangeList.size(), c.inserts.size() / 5);
        EXPECT_EQ(lists.EditChangeList.size(), c.edits.size() / 4);
        EXPECT_EQ(lists.DeleteChangeList.size(), c.deletes.size());
        // A large save's lists are memory the system hands over anew: none left unused.
        for (const DetailInsertRow& row : lists.InsertChangeList)
            EXPECT_EQ(row.values.capacity(), row.values.size());
    }
}

TEST(BuildDetailChangeLists, ZeroStaysZeroOutsideTheRuleAndDatesBecomeText) {
    MemTable t;
    t.setFields({{"chargedetailid", FT::Integer},
                 {"goodsid", FT::Integer},
                 {"billdate", FT::Text},
                 {"auto_dk", FT::Integer}});
    // The same goodsid 0 that becomes null under saledetailid stays 0 under chargedetailid,
    // because the key column passed in selects the zero-as-null set.
    t.appendRow({QVariant(), 0, QDate(2024, 3, 5), true});
    DetailChangeLists lists;
    BuildDetailChangeLists(lists, t, "chargedetailid");
    // Piece 1 holds the bound values, and the null key in front is not among them.
    EXPECT_EQ(pieces(lists.InsertChangeList, "chargedetailid").at(1), "[0,\"2024-03-05\",-1]");
}

TEST(BuildDetailChangeLists, NoChangesGivesEmptyListsAndAMissingKeyFieldFails) {
    MemTable t = saleLines();
    DetailChangeLists lists;
    // The list is filled beforehand to prove that building replaces old content; appending would
    // leave four stale rows.
    lists.InsertChangeList.resize(4);
    BuildDetailChangeLists(lists, t, "saledetailid");
    EXPECT_TRUE(lists.InsertChangeList.isEmpty());

    t.deleteRow(0);
    // The key field is looked up by name, and an unknown name throws instead of yielding rows
    // without a usable key. The delete above makes sure a change is pending.
    EXPECT_THROW(BuildDetailChangeLists(lists, t, "nosuchid"), std::out_of_range);
}

// The lists name their columns with texts of their own: they stay right after the table, and
// every text of its names, is gone, and on another thread.
TEST(BuildDetailChangeLists, ListsKeepTheirColumnNamesPastTheirTable) {
    // Declared outside the block so that the lists outlive the table, its field list and the
    // strings the names came from.
    DetailChangeLists lists;
    // A name may itself be a view of characters its caller keeps only for a while.
    char16_t viewed[] = u"col_viewed";
    {
        QVector<MemTable::Field> fields{{QString::fromLatin1("lineid"), FT::Integer}};
        for (int f = 0; f < 3; ++f)
            fields.append({QStringLiteral("col_%1").arg(f), FT::Text});
        // fromRawData makes a string that points at the buffer without copying it. The length 10
        // covers "col_viewed" without the closing zero.
        fields.append({QString::fromRawData(reinterpret_cast<const QChar*>(viewed), 10),
                       FT::Text});
        MemTable t;
        t.setFields(fields);
        t.appendLoadedRow({1, "a", "b", "c", "v"});
        t.appendRow({QVariant(), "x", QVariant(), "z", "w"});
        t.setValue(0, "col_1", "y");
        BuildDetailChangeLists(lists, t, "lineid");
    }
    // Overwriting the buffer exposes any name that still points into it: it would now read as a
    // row of "#" instead of "col_viewed".
    std::fill(std::begin(viewed), std::end(viewed), u'#');
    const auto columns = [](const QVector<ColumnValue>& pairs) {
        QStringList out;
        for (const ColumnValue& p : pairs)
            out << p.column;
        return out.join(',');
    };
    ASSERT_EQ(lists.InsertChangeList.size(), 1);
    ASSERT_EQ(lists.EditChangeList.size(), 1);
    // The added row has no value in col_1, so that column is missing here. The edited row was
    // loaded with all four values and lists them all in field order.
    EXPECT_EQ(columns(lists.InsertChangeList[0].values), "col_0,col_2,col_viewed");
    EXPECT_EQ(columns(lists.EditChangeList[0].assignments), "col_0,col_1,col_2,col_viewed");
    QString elsewhere;
    std::thread([&] {
        // The other thread takes its own copy of the lists and builds a new text from their names.
        // Joining at once means the result is complete before it is compared.
        const DetailChangeLists copied = lists;
        elsewhere = columns(copied.EditChangeList[0].assignments).toUpper();
    }).join();
    EXPECT_EQ(elsewhere, "COL_0,COL_1,COL_2,COL_VIEWED");
}

TEST(PackDetailChanges, BlocksInTheirOrderEachWithItsOwnRows) {
    MemTable settings;
    settings.setFields({{"accountsetid", FT::Integer}, {"cfgvalues", FT::Text}});
    settings.appendLoadedRow({1, "a"});
    settings.appendLoadedRow({2, "b"});
    settings.setValue(0, "cfgvalues", "x");
    settings.setValue(1, "cfgvalues", "y");
    MemTable rules;
    rules.setFields({{"billconfigid", FT::Integer}, {"billmark", FT::Text}});
    rules.appendLoadedRow({4, "YS"});
    rules.setValue(0, "billmark", "AR");

    SaveRequest request(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
    // The last argument is the block's position in the request. The two settings rows and the one
    // rule must each end up in their own block.
    PackDetailChanges(request, &settings, "xt_accountset", "accountsetid", 0);
    PackDetailChanges(request, &rules, "xt_billconfig", "billconfigid", 1);
    // A null table still takes its place: the block carries the table name and has no rows, so the
    // numbering of the blocks stays unbroken.
    PackDetailChanges(request, nullptr, "ss_saledetail", "saledetailid", 2);
    // Three blocks exist, so position 3 would be the next one, and 5 would leave a gap. The call
    // throws, and the size check below shows that no block was added.
    EXPECT_THROW(PackDetailChanges(request, &rules, "xt_billconfig", "billconfigid", 5),
                 std::invalid_argument);
    ASSERT_EQ(request.detailBlocks.size(), 3);
    const QVector<DetailBlock>& b = request.detailBlocks;
    EXPECT_EQ(b[0].detailtbname, "xt_accountset");
    EXPECT_EQ(b[0].editdata.size(), 2);
    EXPECT_EQ(b[1].editdata.size(), 1);
    EXPECT_EQ(b[1].insertdata.size(), 0);
    EXPECT_EQ(b[1].deldata.size(), 0);
    EXPECT_EQ(b[1].editdata[0].key, 4);
    EXPECT_EQ(b[2].detailtbname, "ss_saledetail");
    EXPECT_EQ(b[2].insertdata.size(), 0);

    SaveRequest second(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
    // The same table is packed a second time and gives its edit again. Packing therefore does not
    // use up the change log, and a save can be prepared anew from the same table.
    PackDetailChanges(second, &rules, "xt_billconfig", "billconfigid", 0);
    ASSERT_EQ(second.detailBlocks.size(), 1);
    EXPECT_EQ(second.detailBlocks[0].editdata.size(), 1);
}

// A row whose file has gone is packed as well: the save, not the packing, answers for it.
TEST(PackAttachmentRows, EveryRowPackedInTableOrderAndCounted) {
    QTemporaryDir dir;
    // The clock and the operator are shared state that the packed values are taken from: the first
    // two bound values are this operator's 7 and this moment.
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));
    EditSession().OperatorId = 7;
    MemTable a;
    a.setFields({{"filename", FT::Text},
                 {"filepath", FT::Text},
                 {"showflag", FT::Integer},
                 {"defaultflag", FT::Integer},
                 {"remark", FT::Text}});
    // A table without rows leaves the count at 0 and adds no data.
    SaveRequest empty(SaveBillKind::Sale, SaveUpdateFlag::Insert);
    PackAttachmentRows(empty, a, 2);
    EXPECT_EQ(empty.picfilecnt, 0);
    EXPECT_TRUE(empty.picfiledata.isEmpty());

    for (const char* n : {"a.jpg", "b.pdf", "c.png"}) {
        const QString path = dir.path() + '/' + n;
        // Only the two pictures are written to disk. The row of b.pdf names a path where no file
        // exists and must still be packed and counted.
        if (QString(n) != "b.pdf") {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        a.appendLoadedRow(
            {QString("s_") + n, path, QString(n).endsWith("pdf") ? 0 : 1, -1, "it's"});
    }
    SaveRequest request(SaveBillKind::Sale, SaveUpdateFlag::Insert);
    PackAttachmentRows(request, a, 3);
    EXPECT_EQ(request.picfilecnt, 3);
    ASSERT_EQ(request.picfiledata.size(), 3);
    EXPECT_EQ(request.picfiledata[1].filepath, dir.path() + "/b.pdf");
    const AttachmentRow& row = request.picfiledata[2];
    // The flag belongs to the row itself: c.png was loaded with 1, the pdf with 0. Index 2 is the
    // third row loaded, so the row without a file has not shifted the ones after it.
    EXPECT_EQ(row.showflag, 1);
    EXPECT_EQ(row.filename, "s_c.png");
    EXPECT_EQ(row.filepath, dir.path() + "/c.png");
    EXPECT_EQ(json(boundValues(row.values)),
              QString("[7,\"2026-12-16 10:00:00\",3,-1,0,\"\",\"s_c.png\",\"it's\","
                      "\"\",\"\",\"%1/c.png\",\"\",0,1]")
                  .arg(dir.path()));
    // Replaces the fixed moment by an empty one, so that it does not carry over into tests run
    // later in the same process.
    Clock::setFixed(QDateTime());
}

// A save of thousands of new lines has their lists made in slices: every line keeps its place
// in the change log and its own values, the rules hold in every slice, and the edited and
// deleted lines among them are listed as in a small save.
TEST(BuildDetailChangeLists, ManyNewLinesKeepTheirOrderAndValuesAmongEditsAndDeletes) {
    MemTable t = saleLines();
    constexpr int kNew = 10003;
    for (int i = 0; i < kNew; ++i)
        t.appendRow({QVariant(), 57, i % 7 == 0 ? 0 : i, QStringLiteral("第%1行").arg(i),
                     double(i) / 4, "x", QVariant(), i % 3 == 0 ? QVariant() : QVariant(i)});
    // Rows 1 and 2 are loaded lines, changed only after the new ones were added, so their log
    // entries come last.
    t.setValue(1, "qty", 9.5);
    t.deleteRow(2);
    DetailChangeLists lists;
    BuildDetailChangeLists(lists, t, "saledetailid");
    ASSERT_EQ(lists.InsertChangeList.size(), kNew);
    for (int i = 0; i < kNew; ++i) {
        SCOPED_TRACE(i);
        QStringList expected{"saleid", "goodsid", "name", "qty", "d_remark"};
        QJsonArray values{57, i % 7 == 0 ? QJsonValue() : QJsonValue(i),
                          QStringLiteral("第%1行").arg(i),
                          QJsonValue::fromVariant(BoundValue(double(i) / 4)), i};
        // The name and the value are dropped together, as the two lists must stay aligned.
        if (i % 3 == 0) {
            expected.removeLast();
            values.removeLast();
        }
        const DetailInsertRow& row = lists.InsertChangeList[i];
        // Only the first two pieces vary between inserts, so the three fixed ones are cut off
        // before comparing. The list index must equal the order of adding, since names and amounts
        // are computed from it.
        ASSERT_EQ(pieces(QVector<DetailInsertRow>{row}).mid(0, 2),
                  (QStringList{json(expected.join(',')), json(values)}));
        ASSERT_EQ(row.values.capacity(), row.values.size());
    }
    EXPECT_EQ(
        pieces(lists.EditChangeList),
        (QStringList{"{\"goodsid\":4,\"name\":\"乙\",\"qty\":9.5,\"saleid\":57}",
                     "{\"saledetailid\":13}", "{\"saledetailid\":0}", "{\"saledetailid\":13}"}));
    EXPECT_EQ(pieces(lists.DeleteChangeList), QStringList{"{\"saledetailid\":14}"});
}
