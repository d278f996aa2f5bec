// The bill queries' searches answered by the indexes find exactly the bills the plain scan
// finds, in the same order, while bills and partners are added, changed and deleted.
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using namespace arap;

namespace {

/// Letters the random texts are made of: both cases, letters LIKE does not fold but trigrams
/// do, Chinese, the wildcards, quotes, a backslash, a blank and a letter of four UTF-16 units.
const QStringList CodeSearchLetters{"a",  "A",  "b",  "B",  "é",  "É",  "单",        "位",
                                    "甲", "1",  "2",  "-",  "%",  "_",  "'",         "\"",
                                    "\\", " ",  "x",  "X",  "Ω",  "ω",  "\U0001F600"};

class BillCodeSearchTest : public test::ProgramFolderTest {
protected:
    std::mt19937 random_{20261218};

    QString randomText(int shortest, int longest) {
        const int length = std::uniform_int_distribution<int>(shortest, longest)(random_);
        QString text;
        for (int i = 0; i < length; ++i)
            text += CodeSearchLetters[std::uniform_int_distribution<int>(
                0, int(CodeSearchLetters.size()) - 1)(random_)];
        return text;
    }
    /// A bill number or partner name: mostly text, now and then none.
    QVariant randomValue(int longest) {
        return std::uniform_int_distribution<int>(0, 19)(random_) == 0
                   ? QVariant()
                   : QVariant(randomText(0, longest));
    }
    QVariant randomPartner() {
        // Some bills name no partner, some one that is not there.
        const int p = std::uniform_int_distribution<int>(0, 45)(random_);
        return p == 0 ? QVariant() : QVariant(p);
    }
    void addPartners(db::Connection& c) {
        for (int p = 1; p <= 40; ++p)
            c.execute("insert into aa_company(companyid,name,namecode) values(?,?,?)",
                      {p, randomValue(8), randomValue(5)});
    }
    void addBills(db::Connection& c, const BillQueryProfile& p, int from, int to) {
        for (int b = from; b <= to; ++b)
            c.execute("insert into " + p.masterTable + '(' + p.masterKey +
                          ",billcode,billtype,billstate,companyid) values(?,?,0,0,?)",
                      {b, randomValue(10), randomPartner()});
    }
    /// New numbers and partners for some bills, some bills gone, some added.
    void changeBills(db::Connection& c, const BillQueryProfile& p) {
        for (int b = 1; b <= 300; b += 3)
            c.execute("update " + p.masterTable + " set billcode=? where " + p.masterKey + "=?",
                      {randomValue(10), b});
        for (int b = 2; b <= 300; b += 7)
            c.execute("update " + p.masterTable + " set companyid=? where " + p.masterKey + "=?",
                      {randomPartner(), b});
        c.execute("delete from " + p.masterTable + " where " + p.masterKey + " % 4 = 0");
        addBills(c, p, 301, 360);
    }
    static QVector<qint64> billKeys(const BillQueryProfile& p, const SqlCondition& search) {
        MemTable rows;
        PagedSelect(rows, 0, p.masterView->from, "a." + p.masterKey, p.masterOrder, 1, 1,
                    search.text, search.params);
        EXPECT_TRUE(rows.isActive()) << qPrintable(search.text);
        QVector<qint64> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << rows.integer(r, p.masterKey);
        return keys;
    }
    /// Every mode the indexes answer, over random texts of one to six letters, against the
    /// plain scan of the same columns; returns how many searches went through the indexes.
    int compareWithPlainScan(const BillQueryProfile& p, const QStringList& texts) {
        int answered = 0;
        const QVector<QuerySearchMode>& modes = p.searchModes();
        QVector<QuerySearchMode> plainModes = modes;
        for (QuerySearchMode& m : plainModes)
            m.indexes = {};
        for (int mode = 0; mode < modes.size(); ++mode)
            for (const QString& text : texts) {
                const auto ours = searchModeCondition(modes, mode, text);
                const auto plain = searchModeCondition(plainModes, mode, text);
                if (!ours || ours->text == plain->text)
                    continue;
                ++answered;
                SCOPED_TRACE(QString("%1 %2 [%3]").arg(p.masterTable, modes[mode].text, text)
                                 .toStdString());
                EXPECT_EQ(billKeys(p, *ours), billKeys(p, *plain));
            }
        return answered;
    }
    static void checkIndexInStep(const BillQueryProfile& p) {
        db::Connection c(PoolDataDef);
        EXPECT_EQ(test::CodeIndexMisses(c, p.masterTable, p.masterKey), 0);
    }
};

const BillQueryProfile* const CodeSearchProfiles[] = {
    &BillQueryProfileOf(0), &ChargeQueryProfileOf(0), &InvoiceQueryProfileOf(0)};

} // namespace

// Random numbers and names with both cases, wildcards and quotes, searched with random texts,
// before and after the bills change: the same bills in the same order as the plain scan.
TEST_F(BillCodeSearchTest, IndexedSearchesFindWhatThePlainScanFinds) {
    {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        addPartners(c);
        for (const BillQueryProfile* p : CodeSearchProfiles)
            addBills(c, *p, 1, 300);
        tx.commit();
    }
    QStringList texts;
    for (int i = 0; i < 150; ++i)
        texts << randomText(1, 6);
    for (const BillQueryProfile* p : CodeSearchProfiles) {
        SCOPED_TRACE(p->masterTable.toStdString());
        // The number mode and, where its columns are the partner's only, the partner mode.
        EXPECT_GT(compareWithPlainScan(*p, texts), 0);
        checkIndexInStep(*p);
        {
            db::Connection c(PoolDataDef);
            db::Transaction tx(c);
            changeBills(c, *p);
            c.execute("update aa_company set name=? where companyid % 5 = 1", {randomText(1, 6)});
            tx.commit();
        }
        compareWithPlainScan(*p, texts);
        checkIndexInStep(*p);
    }
}

// Chosen numbers and texts: case, letters beyond Latin, wildcards, quotes and runs too short
// for trigrams.
TEST_F(BillCodeSearchTest, NumberSearchesOfChosenTexts) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate) values"
                  "(1,'YS-0001',0,0),(2,'ys-0002',0,0),(3,'Éclair-É1',0,0),(4,'éclair-é1',0,0),"
                  "(5,'50%off''s',0,0),(6,'5000ff',0,0),(7,'单位\"甲\"',0,0),(8,null,0,0),"
                  "(9,'a_b_c',0,0),(10,'aXbXc',0,0)");
    }
    struct Case {
        const char* text;
        QVector<qint64> keys; // newest first, as the list orders them
    } cases[] = {
        {"ys-", {2, 1}},          // Latin letters in either case
        {"YS-0001", {1}},         //
        {"éclair", {4}},          // other letters keep their case, as with LIKE
        {"Écl", {3}},             //
        {"clair-", {4, 3}},       //
        {"50%ff", {6, 5}},        // "%" any run, "_" any one letter
        {"a_b", {10, 9}},         //
        {"a_b_c", {10, 9}},       //
        {"%'s", {5}},             // a quote as typed
        {"\"甲\"", {7}},          // double quotes as typed
        {"位\"甲", {7}},          //
        {"-0", {2, 1}},           // too short for trigrams: the plain scan
        {"off's", {5}},           //
        {"nothing", {}},          //
    };
    const BillQueryProfile& p = BillQueryProfileOf(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto search = searchModeCondition(p.searchModes(), 1, QString::fromUtf8(c.text));
        ASSERT_TRUE(search.has_value());
        EXPECT_EQ(billKeys(p, *search), c.keys);
    }
}

// A NUL character in the search text: FTS5 cannot take it inside a phrase, so such a search
// must still answer with the rows the plain scan gives, never an SQL error.
TEST_F(BillCodeSearchTest, NumberSearchesWithANulCharacterFindWhatThePlainScanFinds) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate) values"
                  "(1,'YS-0001',0,0),(2,'ys-0002',0,0),(3,'YS-',0,0),(4,'abcYS-',0,0)");
    }
    const BillQueryProfile& p = BillQueryProfileOf(0);
    QVector<QuerySearchMode> plainModes = p.searchModes();
    for (QuerySearchMode& m : plainModes)
        m.indexes = {};
    const QChar nul(0);
    for (const QString& text :
         {"YS-" + QString(nul) + "0001", nul + QString("YS-0001"), "YS-0001" + QString(nul),
          "YS-" + QString(nul), "abc" + QString(nul) + "YS-"}) {
        SCOPED_TRACE(QString(text).replace(nul, "\\0").toStdString());
        const auto ours = searchModeCondition(p.searchModes(), 1, text);
        const auto plain = searchModeCondition(plainModes, 1, text);
        ASSERT_TRUE(ours.has_value() && plain.has_value());
        EXPECT_EQ(billKeys(p, *ours), billKeys(p, *plain));
    }
}
