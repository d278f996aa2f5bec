#include "data/PartnerNameKeys.h"

#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/UpgradeScripts.h"
#include "platform/db/AccessFunctions.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/AfterStatement.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/RowVersions.h"

#include <QRandomGenerator>

namespace arap::test {
namespace {

/// The partners' name keys: a sort by them is the sort by `name COLLATE ZH`, at every moment,
/// whoever wrote the names.
class PartnerNameKeysTest : public SaveEngineTest {
protected:
    /// The partners' keys in the order of `order` (ties by key), as one text.
    QString partnersBy(const QString& order) const {
        return scalar("select group_concat(companyid,',') from (select companyid from aa_company "
                      "b order by " +
                      order + ",companyid)")
            .toString();
    }
    QString collationOrder() const { return partnersBy("b.name collate ZH"); }
    int unkeyed() const {
        return scalar("select count(*) from aa_company where namekey is null").toInt();
    }
    void storeNames(const QVariantList& names) const {
        exec("delete from aa_company");
        int key = 0;
        for (const QVariant& name : names)
            exec("insert into aa_company(companyid,name) values(?,?)", {++key, name});
    }
};

/// Names of every kind a partner list holds: pinyin of common and rare characters, Latin in
/// both cases and mixed with Chinese, digits (as text: "10" after "9" only by characters),
/// full-width forms, punctuation and spaces, equal names, a name only of ignorable characters,
/// the empty name and none.
QVariantList trickyNames() {
    QVariantList names;
    for (const char* name :
         {"张三", "李四", "王五", "阿", "啊", "爱", "北京", "北", "北京市", "长沙", "重庆", "行业",
          "银行", "乐", "音乐", "曾", "单位10", "单位9", "单位1", "单位01", "abc", "ABC", "Abc",
          "abd", "a b", "a-b", "张a", "张A", "Zhang", "zhang", "1", "10", "2", "009", "9",
          "ＡＢＣ", "（北京）", "(北京)", "-", " ", "  张三", "张三 ", "é", "e\u0301", "E", "ß",
          "ss", "ア", "あ", "한", "😀", "\u0007", "张三", "abc", "", ""})
        names << QString::fromUtf8(name);
    names << QVariant() << QVariant();
    // Random names of Chinese characters, Latin letters and digits, which no list above foresaw.
    QRandomGenerator random(146);
    const QString latin = QStringLiteral("aAbBzZ09 -");
    for (int i = 0; i < 300; ++i) {
        QString name;
        const int length = 1 + random.bounded(4);
        for (int c = 0; c < length; ++c)
            name += random.bounded(4) == 0 ? latin[random.bounded(int(latin.size()))]
                                           : QChar(char16_t(0x4E00 + random.bounded(0x51A5)));
        names << name;
    }
    return names;
}

// A sort by the kept keys, by the keys made from the names and by the order term of the lists
// puts the partners in the collation's order, equal names and all; and every two names compare
// by their keys as by the collation.
TEST_F(PartnerNameKeysTest, TheKeysOrderTheNamesAsTheCollation) {
    storeNames(trickyNames());
    const QString expected = collationOrder();
    EXPECT_EQ(partnersBy("zh_sort_key(b.name)"), expected);
    EXPECT_EQ(partnersBy(PartnerNameOrder("b")), expected) << "without kept keys";
    auto c = open();
    EXPECT_EQ(KeepPartnerNameKeys(*c), int(trickyNames().size()));
    EXPECT_EQ(unkeyed(), 0);
    EXPECT_EQ(partnersBy("b.namekey"), expected);
    EXPECT_EQ(partnersBy(PartnerNameOrder("b")), expected);
    EXPECT_EQ(partnersBy(PartnerNameOrder("b", true)),
              partnersBy("b.name collate ZH desc"));
    EXPECT_EQ(scalar("select count(*) from aa_company a, aa_company b where a.name is not null "
                     "and b.name is not null and ((a.name collate ZH < b.name) is not "
                     "(a.namekey < b.namekey) or (a.name collate ZH = b.name) is not (a.namekey "
                     "= b.namekey))")
                  .toInt(),
              0);
    EXPECT_EQ(KeepPartnerNameKeys(*c), 0) << "every partner has its key";
}

// Every write that gives a partner a name, by any SQLite tool, lets go of its key, so the lists
// sort it by its name until the program keys it again; the program's own save of a partner and
// the next start key it.
TEST_F(PartnerNameKeysTest, EveryWriteOfANameLetsGoOfItsKeyUntilTheProgramKeysIt) {
    storeNames({"北京", "上海", "广州", "深圳"});
    {
        auto c = open();
        KeepPartnerNameKeys(*c);
    }
    const QString file = path(DataFileName());
    const struct {
        const char* what;
        const char* sql;
        int partner;
    } writes[] = {
        {"a renamed partner", "update aa_company set name='阿城' where companyid=2", 2},
        {"a name and a key written together",
         "update aa_company set name='郑州',namekey=x'ff' where companyid=3", 3},
        {"a REPLACE that copies the old key",
         "insert or replace into aa_company(companyid,name,namekey) select companyid,'安阳',"
         "namekey from aa_company where companyid=4",
         4},
        {"a new partner with a key of its own",
         "insert into aa_company(companyid,name,namekey) values(5,'Ａ城',x'00')", 5},
        {"an upsert of the name",
         "insert into aa_company(companyid,name) values(1,'白城') on conflict(companyid) do "
         "update set name=excluded.name",
         1},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        ASSERT_EQ(RunAsOutsideTool(file, w.sql), QString());
        EXPECT_TRUE(scalar("select namekey is null from aa_company where companyid=?",
                           {w.partner})
                        .toBool());
        EXPECT_EQ(partnersBy(PartnerNameOrder("b")), collationOrder());
    }
    ASSERT_EQ(unkeyed(), 5);
    // The program's save of a partner keys the partners left without a key.
    SaveRequest save(SaveBillKind::Company, SaveUpdateFlag::Update);
    save.m_tbname = "aa_company";
    save.m_pkname = "companyid";
    save.m_pkid = 2;
    save.m_billid = 2;
    save.m_content = {{"name", "长春"}};
    ASSERT_EQ(SaveRecord(save).msg, QString());
    EXPECT_EQ(unkeyed(), 0);
    EXPECT_EQ(partnersBy("b.namekey"), collationOrder());
    // So does the next start, after a tool's write.
    ASSERT_EQ(RunAsOutsideTool(file, "update aa_company set name='安庆' where companyid=3"),
              QString());
    ApplyUpgradeScripts();
    EXPECT_EQ(unkeyed(), 0);
    EXPECT_EQ(partnersBy("b.namekey"), collationOrder());
}

// A file shared by computers of other ICU versions (or kept over an upgrade of ICU) holds keys
// another collator made, which may order the names otherwise: a list here sorts by the names
// until the start makes every key this collator's, writing only the keys that come out
// otherwise, and names this collator as their maker. The next start writes nothing.
TEST_F(PartnerNameKeysTest, KeysAnotherCollatorMadeAreMadeAgainAtTheStart) {
    const QString version = QString::fromLatin1(PartnerNameKeyVersionKey);
    const struct {
        const char* what;
        const char* versionWrite;
    } cases[] = {
        {"another collator's version",
         "update xt_accountset set cfgvalues='1.0.0.0' where typeflag=1 and cfgkey='namekeyver'"},
        {"keys made before their maker was named",
         "delete from xt_accountset where typeflag=1 and cfgkey='namekeyver'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeNames(trickyNames());
        auto data = open();
        KeepPartnerNameKeys(*data);
        ASSERT_EQ(
            scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey=?", {version})
                .toString(),
            db::zhSortKeyVersion());
        // The other computer's keys order the partners by their keys backwards, but for the
        // first partner's, which comes out as this collator makes it.
        ASSERT_EQ(RunAsOutsideTool(path(DataFileName()),
                                   QString::fromLatin1(c.versionWrite) +
                                       ";update aa_company set namekey=cast(printf('%08d',"
                                       "100000-companyid) as blob) where companyid>1"),
                  QString());
        const int others = scalar("select count(*) from aa_company where companyid>1").toInt();
        ASSERT_NE(partnersBy("b.namekey"), collationOrder());
        EXPECT_EQ(partnersBy(PartnerNameOrder("b")), collationOrder());
        EXPECT_EQ(partnersBy(PartnerNameOrder("b", true)), partnersBy("b.name collate ZH desc"));

        const QVariant firstKey = scalar("select namekey from aa_company where companyid=1");
        // Which partners the start writes a key of.
        data->executeScript("create table if not exists keyed(companyid); delete from keyed;"
                            "create trigger if not exists keyed_again after update of namekey on "
                            "aa_company begin insert into keyed values(new.companyid); end");
        ApplyUpgradeScripts();
        EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
        EXPECT_EQ(
            scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey=?", {version})
                .toString(),
            db::zhSortKeyVersion());
        EXPECT_EQ(scalar("select count(*) from aa_company where namekey is not zh_sort_key(name)")
                      .toInt(),
                  0);
        EXPECT_EQ(partnersBy("b.namekey"), collationOrder());
        EXPECT_EQ(partnersBy(PartnerNameOrder("b")), collationOrder());
        EXPECT_EQ(scalar("select namekey from aa_company where companyid=1"), firstKey);
        EXPECT_EQ(scalar("select count(distinct companyid) from keyed").toInt(), others);
        EXPECT_EQ(scalar("select count(*) from keyed where companyid=1").toInt(), 0);

        const qint64 seen = data->scalar("pragma data_version").toLongLong();
        ApplyUpgradeScripts();
        EXPECT_EQ(data->scalar("pragma data_version").toLongLong(), seen)
            << "a start that finds this collator's keys writes nothing";
    }
}

/// Another program's keying, as a computer of another ICU does it: its collator's version and
/// keys (ordering the partners backwards) in one transaction of its own.
const char* const OtherCollatorsKeying =
    "begin immediate;update xt_accountset set cfgvalues='1.0.0.0' where typeflag=1 and "
    "cfgkey='namekeyver';update aa_company set namekey=cast(printf('%08d',100000-companyid) as "
    "blob);commit";

// Two programs of other ICU versions on one folder: the start's keying, its keys and its
// collator's version, is one transaction, so the other program's keying waits for it and then
// goes in whole, its keys under its own version; each computer's lists keep to their collator
// through both, and the next start here makes the keys this collator's again.
TEST_F(PartnerNameKeysTest, AnotherProgramKeyingMeanwhileWaitsForTheStartsKeysAndKeepsToItsOwn) {
    storeNames(trickyNames());
    {
        auto c = open();
        KeepPartnerNameKeys(*c);
    }
    const QString file = path(DataFileName());
    ASSERT_EQ(RunAsOutsideTool(file, "update xt_accountset set cfgvalues='0.0.0.1' where "
                                     "typeflag=1 and cfgkey='namekeyver';update aa_company set "
                                     "namekey=x'01'"),
              QString());
    const auto keysAreThisCollators = [&] {
        return scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey=?",
                      {QString::fromLatin1(PartnerNameKeyVersionKey)})
                       .toString() == db::zhSortKeyVersion() &&
               scalar("select count(*) from aa_company where namekey is not zh_sort_key(name)")
                       .toInt() == 0;
    };
    {
        // Tried without waiting for a lock the moment the start has made the keys again.
        QString refusal;
        const AfterStatement other(
            "update aa_company set namekey=zh_sort_key(name) where namekey is null or",
            [&] { refusal = RunAsOutsideTool(file, QString::fromLatin1(OtherCollatorsKeying)); });
        ApplyUpgradeScripts();
        ASSERT_TRUE(other.done());
        EXPECT_FALSE(refusal.isEmpty())
            << "the other program wrote between the start's keys and their version";
    }
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
    EXPECT_TRUE(keysAreThisCollators());
    EXPECT_EQ(partnersBy(PartnerNameOrder("b")), collationOrder());
    // The other program's keying, tried again once the start is done, goes in whole.
    ASSERT_EQ(RunAsOutsideTool(file, QString::fromLatin1(OtherCollatorsKeying)), QString());
    EXPECT_FALSE(keysAreThisCollators());
    EXPECT_EQ(partnersBy(PartnerNameOrder("b")), collationOrder());
    ApplyUpgradeScripts();
    EXPECT_TRUE(keysAreThisCollators());
    EXPECT_EQ(partnersBy("b.namekey"), collationOrder());
}

// A file of data version 24 gets the key column, its triggers and index, and every partner its
// key, in the upgrade; the partners keep their other values.
TEST_F(PartnerNameKeysTest, TheUpgradeKeysEveryPartnerOfAFileOfVersionTwentyFour) {
    storeNames(trickyNames());
    {
        auto c = open();
        MakeDataVersionTwentyFour(*c);
        c->execute("update xt_accountset set cfgvalues='24' where typeflag=1 and cfgkey='dbver'");
    }
    const QString names = scalar("select group_concat(ifnull(name,'-'),'|') from (select name "
                                 "from aa_company order by companyid)")
                              .toString();
    ApplyUpgradeScripts();
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
                  .toString(),
              QString::number(DataVersion));
    EXPECT_EQ(unkeyed(), 0);
    EXPECT_EQ(partnersBy("b.namekey"), collationOrder());
    EXPECT_EQ(scalar("select count(*) from sqlite_master where name in "
                     "('aa_company_namekey_added','aa_company_namekey_renamed',"
                     "'idx_aa_company_unkeyed_names')")
                  .toInt(),
              3);
    EXPECT_EQ(scalar("select group_concat(ifnull(name,'-'),'|') from (select name from "
                     "aa_company order by companyid)")
                  .toString(),
              names);
}

} // namespace
} // namespace arap::test
