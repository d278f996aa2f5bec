// The change lists as each detail table's caller builds them: the key column it passes picks the
// id columns whose 0 means "none" and is written as null; every other value keeps its type.
#include "data/ChangePacking.h"
#include "platform/memtable/MemTable.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace arap;
using FT = MemTable::FieldType;

namespace {

/// Every id column that some detail table treats as optional.
const QStringList kIdColumns = {
    "goodsmodalid",   "pareaid", "unitid",  "storeid", "packingtypeid", "deliverytypeid", "c_opid",
    "batchnostoreid", "houseid", "goodsid", "brandid", "colorid",       "departmentid"};

/// A detail table keyed by `keyName` with every id column, an amount, a yes/no field and a
/// picture; one stored row (key 7, ids 3) and nothing changed yet.
MemTable linesKeyedBy(const QString& keyName) {
    QVector<MemTable::Field> fields{{keyName, FT::Integer}};
    for (const QString& id : kIdColumns)
        fields.push_back({id, FT::Integer});
    fields.push_back({"d_amt", FT::Float});
    fields.push_back({"auto_dk", FT::Integer});
    fields.push_back({"photo", FT::Blob});
    MemTable t;
    t.setFields(fields);
    QVector<QVariant> stored{7};
    for (int i = 0; i < kIdColumns.size(); ++i)
        stored << 3;
    stored << 5.5 << false << QByteArray("old picture");
    t.appendLoadedRow(stored);
    return t;
}

/// "column=value" for each pair, null written as "null".
QStringList texts(const QVector<ColumnValue>& pairs) {
    QStringList out;
    for (const ColumnValue& p : pairs)
        out << p.column + '=' + (p.value.isNull() ? QStringLiteral("null") : p.value.toString());
    return out;
}

/// What a row with 0 in every id column, amount -0.5, yes and a new picture lists for a key
/// column whose zero-as-null set is `nullWhenZero`.
QStringList expectedPairs(const QSet<QString>& nullWhenZero) {
    QStringList out;
    for (const QString& id : kIdColumns)
        out << id + '=' + (nullWhenZero.contains(id) ? "null" : "0");
    out << "d_amt=-0.5"
        << "auto_dk=true";
    return out;
}

struct CallerCase {
    const char* caller;
    const char* keyName;
    QSet<QString> nullWhenZero;
};

void PrintTo(const CallerCase& c, std::ostream* os) {
    *os << c.caller;
}

const CallerCase kCallers[] = {
    {"product lines of receivable and payable bills",
     "saledetailid",
     {"goodsmodalid", "pareaid", "unitid", "storeid", "packingtypeid", "deliverytypeid", "c_opid",
      "batchnostoreid", "houseid", "goodsid"}},
    {"product materials", "goodsmaterialsid", {"unitid", "brandid", "colorid"}},
    {"allotment lines", "allotdetailid", {"unitid", "batchnostoreid", "goodsid"}},
    {"balance lines", "baldetailid", {"unitid", "batchnostoreid", "goodsid"}},
    {"combination lines", "comdisdetailid", {"unitid", "batchnostoreid", "goodsid"}},
    {"purchase lines",
     "purchasedetailid",
     {"goodsmodalid", "pareaid", "unitid", "storeid", "packingtypeid", "deliverytypeid", "c_opid"}},
    {"house charge items", "housechargeitemid", {"departmentid"}},
    {"offset lines of receipts and payments", "chargedetailid", {}},
    {"offset lines of invoices", "invoicedetailid", {}},
    {"rights of a staff member", "authoritydetailid", {}},
    {"numbering rules of the settings", "billconfigid", {}},
};

class ChangeListsOfEachCaller : public ::testing::TestWithParam<CallerCase> {};

} // namespace

TEST_P(ChangeListsOfEachCaller, ZeroIdsBecomeNullOnlyInTheCallersSetAndPicturesAreNeverListed) {
    const CallerCase& c = GetParam();
    MemTable t = linesKeyedBy(c.keyName);
    QVector<QVariant> added{QVariant()};
    for (int i = 0; i < kIdColumns.size(); ++i)
        added << 0;
    added << -0.5 << true << QByteArray("new picture");
    t.appendRow(added);
    for (const QString& id : kIdColumns)
        t.setValue(0, id, 0);
    t.setValue(0, "d_amt", -0.5);
    t.setValue(0, "auto_dk", true);
    t.setValue(0, "photo", QByteArray("changed picture"));

    DetailChangeLists lists;
    BuildDetailChangeLists(lists, t, c.keyName);
    const QStringList expected = expectedPairs(c.nullWhenZero);
    ASSERT_EQ(lists.EditChangeList.size(), 1);
    EXPECT_EQ(lists.EditChangeList[0].key, 7);
    EXPECT_EQ(texts(lists.EditChangeList[0].assignments), expected);
    ASSERT_EQ(lists.InsertChangeList.size(), 1);
    EXPECT_EQ(texts(lists.InsertChangeList[0].values), expected);
    // Values keep their type, so the statement binds them as numbers and yes/no.
    for (const ColumnValue& p : lists.InsertChangeList[0].values) {
        if (!p.value.isNull()) {
            EXPECT_NE(p.value.typeId(), QMetaType::QString) << p.column.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachKeyColumn, ChangeListsOfEachCaller, ::testing::ValuesIn(kCallers));
