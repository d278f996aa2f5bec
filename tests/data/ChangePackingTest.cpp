#include "data/ChangePacking.h"
#include "app/Globals.h"
#include "app/SessionState.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace arap;
using FT = MemTable::FieldType;

namespace {

/// Compact JSON text of any value (texts quoted).
QString json(const QJsonValue& v) {
    const QString wrapped =
        QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1).chopped(1);
}

/// The package elements of every row of a change list, one after the other.
template <typename Rows>
QStringList pieces(const Rows& rows, const QString& keyColumn = "saledetailid") {
    QStringList out;
    for (const auto& row : rows)
        for (const QJsonValue& v : PackageRow(row, keyColumn))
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
             t.appendRow(
                 {QVariant(), QVariant(), 5, QVariant(), 2.0, "z", QByteArray("b"), QVariant()});
         },
         {"\"goodsid,qty\"", "[5,2]", "{\"saledetailid\":0}", "\"\"", "\"saledetailid\""},
         {},
         {}},
        {"zero goods key of a product line is stored as none",
         [](MemTable& t) {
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
        EXPECT_EQ(lists.InsertChangeList.size(), c.inserts.size() / 5);
        EXPECT_EQ(lists.EditChangeList.size(), c.edits.size() / 4);
        EXPECT_EQ(lists.DeleteChangeList.size(), c.deletes.size());
    }
}

TEST(BuildDetailChangeLists, ZeroStaysZeroOutsideTheRuleAndDatesBecomeText) {
    MemTable t;
    t.setFields({{"chargedetailid", FT::Integer},
                 {"goodsid", FT::Integer},
                 {"billdate", FT::Text},
                 {"auto_dk", FT::Integer}});
    t.appendRow({QVariant(), 0, QDate(2024, 3, 5), true});
    DetailChangeLists lists;
    BuildDetailChangeLists(lists, t, "chargedetailid");
    EXPECT_EQ(pieces(lists.InsertChangeList, "chargedetailid").at(1), "[0,\"2024-03-05\",-1]");
}

TEST(BuildDetailChangeLists, NoChangesGivesEmptyListsAndAMissingKeyFieldFails) {
    MemTable t = saleLines();
    DetailChangeLists lists;
    lists.InsertChangeList.resize(4);
    BuildDetailChangeLists(lists, t, "saledetailid");
    EXPECT_TRUE(lists.InsertChangeList.isEmpty());

    t.deleteRow(0);
    EXPECT_THROW(BuildDetailChangeLists(lists, t, "nosuchid"), std::out_of_range);
}

TEST(PackDetailChanges, RowNumbersRunAcrossBlocksAndStartAtZeroInEachPackage) {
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
    PackDetailChanges(request, &settings, "xt_accountset", "accountsetid", 0);
    PackDetailChanges(request, &rules, "xt_billconfig", "billconfigid", 1);
    PackDetailChanges(request, nullptr, "ss_saledetail", "saledetailid", 2);
    EXPECT_THROW(PackDetailChanges(request, &rules, "xt_billconfig", "billconfigid", 5),
                 std::invalid_argument);
    const QJsonObject p = request.toPackage();
    EXPECT_EQ(p["detailtbname0"].toString(), "xt_accountset");
    EXPECT_EQ(p["editcnt0"].toInt(), 2);
    EXPECT_EQ(p["editcnt1"].toInt(), 1);
    EXPECT_EQ(p["insertcnt1"].toInt(), 0);
    EXPECT_EQ(p["delcnt1"].toInt(), 0);
    EXPECT_EQ(p["editdata2"].toArray().at(3).toObject()["billconfigid"].toInt(), 4);
    EXPECT_EQ(p["detailtbname2"].toString(), "ss_saledetail");
    EXPECT_EQ(p["insertcnt2"].toInt(), 0);

    SaveRequest second(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
    PackDetailChanges(second, &rules, "xt_billconfig", "billconfigid", 0);
    EXPECT_TRUE(second.toPackage().contains("editdata0"));
}

TEST(PackAttachmentRows, RowsOfExistingFilesNumberedOverTheRowsAdded) {
    QTemporaryDir dir;
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));
    EditSession().OperatorId = 7;
    MemTable a;
    a.setFields({{"filename", FT::Text},
                 {"filepath", FT::Text},
                 {"showflag", FT::Integer},
                 {"defaultflag", FT::Integer},
                 {"remark", FT::Text}});
    SaveRequest empty(SaveBillKind::Sale, SaveUpdateFlag::Insert);
    PackAttachmentRows(empty, a, 2);
    EXPECT_EQ(empty.toPackage()["picfilecnt"], QJsonValue("0"));

    for (const char* n : {"a.jpg", "b.pdf", "c.png"}) {
        const QString path = dir.path() + '/' + n;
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
    const QJsonObject p = request.toPackage();
    EXPECT_EQ(p["picfilecnt"].toInt(), 3);
    ASSERT_TRUE(p.contains("picfiledata1"));
    EXPECT_FALSE(p.contains("picfiledata2"));
    const QJsonArray row = p["picfiledata1"].toArray();
    EXPECT_EQ(row.at(3).toString(), "s_c.png");
    EXPECT_EQ(row.at(6).toString(), dir.path() + "/c.png");
    EXPECT_EQ(json(row.at(5)),
              QString("[7,\"2026-12-16 10:00:00\",3,-1,0,\"\",\"s_c.png\",\"it's\","
                      "\"\",\"\",\"%1/c.png\",\"\",0,1]")
                  .arg(dir.path()));
    Clock::setFixed(QDateTime());
}
