#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/UpgradeScripts.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/RowVersions.h"

#include <gtest/gtest.h>
#include <map>

using namespace arap;

namespace {

/// Indexes that are a prefix of another of their table and stay, each with why: an index holds
/// its rows in the key's order under equal values, which the longer one does not.
const std::map<QString, const char*> KeptPrefixes{
    {"idx_ss_sale_companyid", "a partner's bills key first, without a sort"},
    {"idx_ss_sale_billtype_billstate", "a side's bills of one state key first, without a sort"},
};

/// Every index of the data file that is a prefix of another index of its table, column by column
/// with the same collations and order (a partial index or one of an expression is no prefix and
/// has none), as "index < longer index".
QStringList prefixIndexes(db::Connection& c) {
    struct Index {
        QString name, table;
        QStringList columns;
    };
    std::vector<Index> indexes;
    db::Statement list = c.prepare(
        "select name,tbl_name from sqlite_master where type='index' and sql is not null and "
        "sql not like '% where %' and sql not like '% WHERE %'");
    while (list.step()) {
        Index index{list.value(0).toString(), list.value(1).toString(), {}};
        db::Statement columns = c.prepare(
            "select cid,name,coll,desc from pragma_index_xinfo(?) where key=1 order by seqno");
        columns.bind(1, index.name);
        bool expression = false;
        while (columns.step()) {
            expression = expression || columns.value(0).toInt() == -2;
            index.columns << columns.value(1).toString().toLower() + ' ' +
                                 columns.value(2).toString().toUpper() + ' ' +
                                 columns.value(3).toString();
        }
        if (!expression)
            indexes.push_back(index);
    }
    QStringList prefixes;
    for (const Index& shorter : indexes)
        for (const Index& longer : indexes)
            if (&shorter != &longer && shorter.table == longer.table &&
                shorter.columns.size() <= longer.columns.size() &&
                longer.columns.mid(0, shorter.columns.size()) == shorter.columns &&
                (shorter.columns.size() < longer.columns.size() || shorter.name < longer.name))
                prefixes << shorter.name + " < " + longer.name;
    prefixes.sort();
    return prefixes;
}

class PrefixIndexesTest : public test::ProgramFolderTest {};

// No index of a factory file, nor of a file of data version 24 once upgraded, is a prefix of
// another of its table but those kept for their order; and those are prefixes still.
TEST_F(PrefixIndexesTest, NoIndexIsAPrefixOfAnotherButThoseKeptForTheirOrder) {
    const auto unlisted = [](const QStringList& prefixes) {
        QStringList out;
        for (const QString& p : prefixes)
            if (!KeptPrefixes.count(p.section(' ', 0, 0)))
                out << p;
        return out;
    };
    {
        db::Connection c(PoolDataDef);
        const QStringList factory = prefixIndexes(c);
        EXPECT_EQ(unlisted(factory), QStringList()) << "factory file";
        for (const auto& [kept, why] : KeptPrefixes)
            EXPECT_FALSE(factory.filter(kept + " <").isEmpty()) << kept.toStdString() << ": " << why;
        // As data version 24 left it: the (side, key) indexes of the bill tables beside their
        // (side, key, dates) ones.
        test::MakeDataVersionTwentyFour(c);
        c.executeScript(
            "create index idx_ss_sale_side_key on ss_sale (billtype, saleid);"
            "create index idx_ss_charge_side_key on ss_charge (billtype, chargeid);"
            "create index idx_ss_invoice_side_key on ss_invoice (billtype, invoiceid);"
            "update xt_accountset set cfgvalues='24' where typeflag=1 and cfgkey='dbver'");
        EXPECT_EQ(unlisted(prefixIndexes(c)).size(), 3);
    }
    ApplyUpgradeScripts();
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
                  .toString(),
              QString::number(DataVersion));
    EXPECT_EQ(unlisted(prefixIndexes(c)), QStringList()) << "upgraded file";
}

} // namespace
