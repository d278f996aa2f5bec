/*
 * Exercises inserting and updating nodes of a category tree, and the search for columns that still
 * cite a name. Apart from the first test, which calls the code calculation alone, the tests work
 * on rows the fixture puts into a database. An insert joins the parent's level code with the next
 * two-digit number below it, while the typed code is stored separately and tested for duplicates.
 * Both operations answer with an empty text on success and with the refusal shown to the operator
 * otherwise, so the tests compare that text first and then read the stored columns back.
 */
#include "data/CategoryNodes.h"
#include "data/Globals.h"
#include "data/NameUse.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace arap;

TEST(NextLevelCodeTest, CountsInBaseThirtySixAndStopsAfterZz) {
    struct Case {
        const char* parent;
        const char* highest;
        const char* next; // null: the parent is full
    };
    const Case cases[] = {
        {"", "", "01"},          {"03", "", "0301"}, {"0a0z", "", "0a0z01"},
        {"", "01", "02"},        {"", "09", "0a"},   {"", "0z", "10"},
        {"", "1z", "20"},        {"", "z9", "za"},   {"", "zy", "zz"},
        {"0a", "0a0z", "0a10"},  {"", "05", "06"},   {"", "zz", nullptr},
        {"0a", "0azz", nullptr},
    };
    for (const Case& c : cases) {
        // The highest sibling is passed as its whole code, and counting goes on in its last two
        // digits, 0-9 then a-z. Below "0a", the highest "0a0z" ends in 35, so the next is 36,
        // written "10", giving "0a10". An empty highest starts at "01". "zz" has no successor, so
        // the result is empty rather than a third digit.
        const std::optional<QString> next = NextLevelCode(c.parent, c.highest);
        if (!c.next)
            EXPECT_FALSE(next.has_value()) << c.highest;
        else
            EXPECT_EQ(next.value_or("?"), QString(c.next)) << c.parent << " " << c.highest;
    }
}

namespace {
class CategoryNodesTest : public test::ProgramFolderTest {
protected:
    // The key counter is set to 4 to agree with the highest id inserted here; the first node added
    // by a test therefore gets key 5. The upsert works whether or not the counter row is already
    // there.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // 1 and 2 on top (codes 01, 05), 3 under 1, 4 under 2 holding "zz" below it.
        db::Connection(PoolDataDef)
            .executeScript("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode)"
                           " values (1,'五金',-1,'A1','01'),(2,'电器',-1,'05','05'),"
                           "(3,'螺丝',1,'0101','0101'),(4,'满',2,'05zz','05zz');"
                           "insert into xt_tablekey(tablename,maxkey) values('aa_goodstype',4) "
                           "on conflict(tablename) do update set maxkey=4;");
    }
    // Leaving out the code passes an empty one, which makes the level code serve as the typed code
    // as well.
    QString add(const QString& name, qint64 parent, const QString& code = QString()) {
        return InsertCategoryNode({"aa_goodstype", "goodstypeid", name, name + "码", parent, code});
    }
    // A column name cannot be bound as a parameter, so it is put into the statement text, while
    // the name is bound. Rows are found by name, so a test must give its nodes distinct names.
    QString column(const QString& name, const char* col) {
        return db::Connection(PoolDataDef)
            .scalar(QString("select %1 from aa_goodstype where name=?").arg(col), {name})
            .toString();
    }
    int rows() {
        return db::Connection(PoolDataDef).scalar("select count(*) from aa_goodstype").toInt();
    }
};
} // namespace

TEST_F(CategoryNodesTest, InsertsWithTheNextLevelCodeOrRefuses) {
    struct Case {
        const char* name;
        qint64 parent;
        const char* code;
        const char* result;
        const char* levelCode;
        const char* tableCode;
    };
    // The cases share one table and run in order, so later ones depend on earlier inserts. "X'1"
    // is a duplicate only because the second case stored it, and "07" follows the "06" of the
    // first. Moving or removing a case changes the codes expected after it.
    const Case cases[] = {
        // Top level: "02".."04" stay free below the highest "05".
        {"新顶", -1, "", "", "06", "06"},
        {"新子", 1, "X'1", "", "0102", "X'1"},
        {"深子", 3, "", "", "010101", "010101"},
        {"溢出", 2, "", "节点溢出！", nullptr, nullptr},
        {"重号", 1, "A1", "编号重复，请重新输入！", nullptr, nullptr},
        // Codes differing in letter case only are the same code, as partner and product codes.
        {"小写重号", 1, "a1", "编号重复，请重新输入！", nullptr, nullptr},
        {"小写重号2", -1, "x'1", "编号重复，请重新输入！", nullptr, nullptr},
        // A typed code is tested in the whole table, so is a quoted one.
        {"重号2", -1, "X'1", "编号重复，请重新输入！", nullptr, nullptr},
        // A code left empty takes the level code untested, even one typed elsewhere: "0103".
        {"占号", -1, "0103", "", "07", "0103"},
        {"撞号", 1, "", "", "0103", "0103"},
        {"孤儿", 99, "", "您所选择的隶属于(父项)已被其他用户删除，请重新选择！", nullptr, nullptr},
        // The code test comes before the parent test.
        {"孤儿2", 99, "A1", "编号重复，请重新输入！", nullptr, nullptr},
    };
    int expectedRows = rows();
    for (const Case& c : cases) {
        EXPECT_EQ(add(c.name, c.parent, c.code), QString(c.result)) << c.name;
        // A null level code marks a refusal: there is no row to read, and the final count must not
        // grow. Five of the cases insert, so the count goes from 4 to 9.
        if (!c.levelCode)
            continue;
        ++expectedRows;
        EXPECT_EQ(column(c.name, "levelcode"), QString(c.levelCode)) << c.name;
        EXPECT_EQ(column(c.name, "tablecode"), QString(c.tableCode)) << c.name;
        EXPECT_EQ(column(c.name, "parentid"), QString::number(c.parent)) << c.name;
        EXPECT_EQ(column(c.name, "namecode"), QString(c.name) + "码") << c.name;
    }
    EXPECT_EQ(rows(), expectedRows);
    EXPECT_EQ(column("新顶", "goodstypeid"), "5");
}

// The next code is worked out from the siblings present at that moment, so a level code is not
// unique over time and must not be kept as a lasting reference to a node.
TEST_F(CategoryNodesTest, DeletingTheHighestSiblingGivesItsCodeAgain) {
    ASSERT_EQ(add("甲", 1), "");
    ASSERT_EQ(column("甲", "levelcode"), "0102");
    db::Connection(PoolDataDef).execute("delete from aa_goodstype where name='甲'");
    ASSERT_EQ(add("乙", 1), "");
    EXPECT_EQ(column("乙", "levelcode"), "0102");
}

TEST_F(CategoryNodesTest, EightThreadsUnderOneParentGetDistinctLevelCodes) {
    constexpr int kThreads = 8;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            // All threads insert under parent 1 with names made unique by thread and turn, so they
            // compete for the same next level code.
            for (int i = 0; i < kEach; ++i)
                if (!InsertCategoryNode({"aa_goodstype", "goodstypeid",
                                         QString("并%1_%2").arg(t).arg(i), QString(), 1, QString()})
                         .isEmpty())
                    ++failures;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    db::Connection c(PoolDataDef);
    // Two nodes sharing a code would lower the distinct count. The expected 81 is the 80 inserts
    // plus the node already there, and 81 is 2 * 36 + 9, hence the highest code "0129". A skipped
    // number would push that maximum higher.
    EXPECT_EQ(
        c.scalar("select count(distinct levelcode) from aa_goodstype where parentid=1").toInt(),
        kThreads * kEach + 1);
    EXPECT_EQ(c.scalar("select max(levelcode) from aa_goodstype where parentid=1").toString(),
              "0129"); // 0101 and 80 more
}

TEST_F(CategoryNodesTest, UpdateWritesNameAndCodeOrRefuses) {
    auto update = [](qint64 key, const QString& name, bool nameChanged, const QString& code,
                     bool codeChanged) {
        return UpdateCategoryNode({"aa_goodstype", "goodstypeid", key, name, name + "码",
                                   nameChanged, code, codeChanged});
    };
    // With the code flag off, only the name and its mnemonic are meant to change.
    EXPECT_EQ(update(1, "五金件", true, "A1", false), "");
    EXPECT_EQ(column("五金件", "namecode"), "五金件码");
    // The three refusals hit codes of other rows: "05" belongs to node 2, "a1" matches the "A1" of
    // node 1, and "05ZZ" matches the "05zz" of node 4.
    EXPECT_EQ(update(1, "五金件", false, "05", true), "保存失败！编号重复！");
    EXPECT_EQ(update(4, "满", false, "a1", true), "保存失败！编号重复！");
    EXPECT_EQ(update(3, "螺丝", false, "05ZZ", true), "保存失败！编号重复！");
    // A change of letter case only is no duplicate of the row itself.
    EXPECT_EQ(update(1, "五金件", false, "a1", true), "");
    EXPECT_EQ(column("五金件", "tablecode"), "a1");
    EXPECT_EQ(update(77, "无", true, "Z9", true), "保存失败！该资料不存在！");
    // Changing the typed code leaves the level code and the parent alone, so the node keeps its
    // place in the tree.
    EXPECT_EQ(column("五金件", "levelcode"), "01");
    EXPECT_EQ(column("五金件", "parentid"), "-1");
}

TEST_F(CategoryNodesTest, NameUseFindsTheFirstCitingColumn) {
    db::Connection c(PoolDataDef);
    c.executeScript(
        "insert into aa_company(companyid,name,department_name) values (1,'甲','销售部');"
        "insert into ss_invoice(invoiceid,billcode,department_name) values "
        "(1,'KP1','财务部');");
    const QVector<NameUseColumn> columns = NameUseColumns("aa_department");
    ASSERT_EQ(columns.size(), 5);
    db::Transaction tx(c);
    // The fallback is an empty column record, so a search that finds nothing fails the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(FindNameUse(c, "销售部", columns).value_or(NameUseColumn{}).table, "aa_company");
    EXPECT_EQ(FindNameUse(c, "财务部", columns).value_or(NameUseColumn{}).table, "ss_invoice");
    EXPECT_FALSE(FindNameUse(c, "采购部", columns).has_value());
    // A column the database does not know raises an error; it is not taken as "name not in use".
    EXPECT_THROW(FindNameUse(c, "x", {{"aa_company", "nosuch"}}), db::DbError);
    EXPECT_TRUE(NameUseColumns("aa_goodstype").isEmpty());
}
