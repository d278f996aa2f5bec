#include "data/NewBillTotals.h"
#include "data/Balances.h"
#include "data/SaveRecord.h"
#include "platform/db/AmountSum.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/QueryPlan.h"

#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

/// A new bill of `partner` on `side` (0 receivable, 1 payable) open by `amount`, in force or
/// void.
SaveRequest newOpenBill(int partner, int side, double amount, int state = 0) {
    SaveRequest r = SaleRequest(SaveUpdateFlag::Insert, 0, QString());
    r.m_content =
        Pairs({"billdate", "billtype", "billstate", "companyid", "o_t_amt", "t_amt", "j_w_amt"},
              {"2026-12-16", side, state, partner, amount, amount, amount});
    return r;
}

class NewBillTotalsTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司'),"
             "(2,'C2','乙公司')");
        // Open bills whose doubles are not their decimals, and a large one whose
        // ten-thousandths a sum of doubles would lose.
        exec("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,j_w_amt) "
             "values(901,'H1',0,0,1,0.1,0.1),(902,'H2',0,0,1,0.2,0.2),"
             "(903,'H3',0,0,1,199999999999.9996,199999999999.9996),(904,'H4',1,0,1,0.7,0.7)");
        exec("update xt_tablekey set maxkey=1000 where tablename='ss_sale'");
        RecalcAllPartnerTotals(*open());
    }

    /// What the partners' totals must be: summed afresh on a connection of its own.
    QList<double> expectedTotals() const {
        auto own = db::Connection::openFile(folder() + "/" + DataFileName());
        QList<double> out;
        for (const int partner : {1, 2}) {
            db::Statement st = own->prepare(PartnerOpenSumsSql());
            st.bind(1, partner);
            st.step();
            const std::string s = st.value(0).toByteArray().toStdString();
            const std::string f = st.value(1).toByteArray().toStdString();
            out << db::AmountTextValue(s) << db::AmountTextValue(f)
                << db::AmountTextDifference(s, f);
        }
        return out;
    }
    QList<double> storedTotals() const {
        QList<double> out;
        auto c = open();
        for (const int partner : {1, 2}) {
            db::Statement st =
                c->prepare("select t_s_amt,t_f_amt,t_balance from aa_company where companyid=?");
            st.bind(1, partner);
            st.step();
            out << st.value(0).toDouble() << st.value(1).toDouble() << st.value(2).toDouble();
        }
        return out;
    }
};

// Every save of a new bill leaves each partner's totals the exact sums of its open bills,
// whether it adds its bill to the sums the last save kept or sums them afresh because something
// else wrote to the file since: another program's connection, another statement of the save's
// own connection, a later write in the save's own transaction, a save that did not commit.
TEST_F(NewBillTotalsTest, TotalsAreTheExactSumsAfterEverySave) {
    const auto otherConnection = [this] {
        db::Connection::openFile(folder() + "/" + DataFileName())
            ->execute("update ss_sale set j_w_amt=0.3 where saleid=901");
    };
    const auto sameConnection = [this] {
        exec("update ss_sale set j_w_amt=0.45 where saleid=902");
    };
    // A writer after the new bill's totals (an offset against prepayments) sums its partner
    // again, as every writer of bills does.
    const auto laterWrite = [](db::Connection& c) {
        c.execute("update ss_sale set j_w_amt=0.0007 where saleid=904");
        RecalcPartnerTotals(c, 1);
        return QString();
    };
    const auto refusal = [](db::Connection& c) {
        c.execute("update ss_sale set j_w_amt=5 where saleid=903");
        return QStringLiteral("拒绝");
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        SaveRequest bill;
        std::function<QString(db::Connection&)> finalCheck;
        bool saved = true;
    } steps[] = {
        {"the first bill sums the partner afresh", {}, newOpenBill(1, 0, 0.1)},
        {"the next adds to the kept sums", {}, newOpenBill(1, 0, 0.2)},
        {"a payable bill", {}, newOpenBill(1, 1, 0.0001)},
        {"another partner", {}, newOpenBill(2, 0, 12.3456)},
        {"back to the first", {}, newOpenBill(1, 0, 67007527517.4102)},
        {"a void bill adds nothing", {}, newOpenBill(1, 0, 3, -1)},
        {"a bill open by nothing", {}, newOpenBill(1, 0, 0)},
        {"a negative open amount", {}, newOpenBill(1, 1, -0.3)},
        {"after another program's write", otherConnection, newOpenBill(1, 0, 0.7)},
        {"after a write of the save's own connection", sameConnection, newOpenBill(1, 0, 0.8)},
        {"a save writing after its totals", {}, newOpenBill(1, 0, 0.9), laterWrite},
        {"the save after it", {}, newOpenBill(1, 0, 1.1)},
        {"a refused save", {}, newOpenBill(1, 0, 1.3), refusal, false},
        {"the save after the refusal", {}, newOpenBill(1, 0, 1.7)},
        {"the other partner again", {}, newOpenBill(2, 1, 0.05)},
    };
    ASSERT_EQ(storedTotals(), expectedTotals());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before)
            s.before();
        SaveRecordOptions options;
        options.finalCheck = s.finalCheck;
        EXPECT_EQ(SaveRecord(s.bill, options).saved(), s.saved);
        EXPECT_EQ(storedTotals(), expectedTotals());
    }
}

// A new bill's save adds to its partner's kept sums what was written of the partner's bills
// since they were kept, reading none of the partner's open bills, whoever wrote: this program,
// another one or a tool that writes the bill table alone, by an insert, an open amount changed, a
// delete, a void, a move to another partner or side, one that was rolled back. The totals are
// the exact sums every time.
TEST_F(NewBillTotalsTest, ANewBillReadsNoneOfItsPartnersOpenBillsOnceItsSumsAreKept) {
    const QString file = folder() + "/" + DataFileName();
    const auto otherProgram = [file](int partner, double amount) {
        return [file, partner, amount] {
            auto other = db::Connection::openFile(file);
            db::Transaction tx(*other);
            // The other program's keys lie above those of the bills saved here.
            const qint64 bill =
                other->scalar("select ifnull(max(saleid),2999)+1 from ss_sale where saleid>=3000")
                    .toLongLong();
            other->execute("insert into ss_sale(saleid,billtype,billstate,companyid,t_amt,"
                           "j_w_amt) values(?,0,0,?,?,?)",
                           {bill, partner, amount, amount});
            AddNewBillToPartnerTotals(*other, bill);
            tx.commit();
        };
    };
    const auto tool = [file](const char* sql) {
        return [file, sql] { EXPECT_EQ(test::RunAsOutsideTool(file, sql), QString()); };
    };
    const auto refused = [this] {
        auto c = open();
        db::Transaction tx(*c);
        c->execute("update ss_sale set j_w_amt=9 where saleid=901");
        RecalcPartnerTotals(*c, 1);
    };
    // This program's receipt settling two of the partner's bills, which sums the partner
    // afresh and keeps the sums again.
    const auto receipt = [] {
        SaveRequest r = ChargeRequest(SaveUpdateFlag::Insert, 0, QString());
        r.m_content = Pairs({"billdate", "billtype", "billstate", "companyid", "t_amt"},
                            {"2026-12-16", 0, 0, 1, 0.15});
        DetailBlock lines{"ss_chargedetail", "chargedetailid", {}, {}, {}};
        lines.insertdata.push_back({Pairs({"saleid", "d_amt"}, {901, 0.05})});
        lines.insertdata.push_back({Pairs({"saleid", "d_amt"}, {991, 0.0001})});
        r.detailBlocks.push_back(lines);
        const SaveResult saved = SaveRecord(r, SaveRecordOptions());
        EXPECT_TRUE(saved.saved()) << saved.msg.toStdString();
    };
    const struct {
        const char* what;
        std::function<void()> before;
        bool readsOpenBills;
    } cases[] = {
        {"the first bill after the sums were kept", {}, false},
        {"the next", {}, false},
        {"after another program's bill of another partner", otherProgram(2, 5.5), false},
        {"after another program's bill of the partner", otherProgram(1, 0.25), false},
        {"after another program summed the partner afresh",
         [this] { RecalcPartnerTotals(*open(), 1); }, false},
        {"after a write that was rolled back", refused, false},
        {"after a tool changed an open amount of the partner",
         tool("update ss_sale set j_w_amt=0.15 where saleid=901"), false},
        {"the bill after it", {}, false},
        {"after a tool added a bill of the partner",
         tool("insert into ss_sale(saleid,billtype,billstate,companyid,t_amt,j_w_amt) "
              "values(990,1,0,1,0.3,0.3)"),
         false},
        {"after a tool's write of another partner's bill",
         tool("update ss_sale set j_w_amt=1 where companyid=2"), false},
        {"after a tool deleted a bill of the partner", tool("delete from ss_sale where saleid=902"),
         false},
        {"after a tool voided one and opened one by a large amount",
         tool("update ss_sale set billstate=-1 where saleid=990; update ss_sale set "
              "j_w_amt=-123456789012.3456 where saleid=904"),
         false},
        {"after a tool moved a bill to the other partner and one back to the other side",
         tool("update ss_sale set companyid=2 where saleid=903; update ss_sale set billtype=0 "
              "where saleid=904"),
         false},
        {"after a tool's write that was rolled back",
         tool("begin; update ss_sale set j_w_amt=7 where saleid=901; rollback"), false},
        {"after a tool's transaction of two writes",
         tool("begin; insert into ss_sale(saleid,billtype,billstate,companyid,t_amt,j_w_amt) "
              "values(991,0,0,1,0.0001,0.0001); update ss_sale set j_w_amt=0.35 where "
              "saleid=901; commit"),
         false},
        {"after this program's receipt settled bills of the partner", receipt, false},
    };
    qint64 bill = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        auto connection = open();
        QStringList statements;
        {
            test::StatementTrace trace(*connection);
            db::Transaction tx(*connection);
            connection->execute("insert into ss_sale(saleid,billtype,billstate,companyid,t_amt,"
                                "j_w_amt) values(?,0,0,1,0.1,0.1)",
                                {++bill});
            AddNewBillToPartnerTotals(*connection, bill);
            tx.commit();
            statements = trace.statements;
        }
        EXPECT_EQ(statements.contains(PartnerOpenSumsSql()), c.readsOpenBills)
            << statements.join('\n').toStdString();
        // The saved bill's partner; a tool that writes bills alone leaves the other's behind.
        EXPECT_EQ(storedTotals().mid(0, 3), expectedTotals().mid(0, 3));
        EXPECT_EQ(
            connection->scalar("select count(*) from xt_partnersumchanges where partner=1").toInt(),
            0);
    }
}

// A tool that mends bills with INSERT OR REPLACE (a REPLACE removes the row at the key without
// its delete trigger) moves a bill to another partner, changes one in place, voids one or brings
// one over from another partner, or moves a bill's key onto another bill with UPDATE OR REPLACE
// (which removes that bill so too), with recursive triggers on or off: the partner's next new
// bill stores the totals its bills make, not the kept sums that still hold what the REPLACE
// removed; and so does the next bill of the partner the bill went to. An insert the tool makes at
// a free key, or an ignored one, costs no more than a fresh sum.
TEST_F(NewBillTotalsTest, ANewBillAfterAToolsReplaceStoresTheTotalsItsBillsMake) {
    const QString file = folder() + "/" + DataFileName();
    const auto tool = [file](const char* sql) {
        EXPECT_EQ(test::RunAsOutsideTool(file, sql), QString());
    };
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"a bill moved to the other partner",
         "insert or replace into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,"
         "j_w_amt) values(901,'H1',0,0,2,0.1,0.1)"},
        {"a bill's open amount changed in place",
         "replace into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,j_w_amt) "
         "values(902,'H2',0,0,1,0.2,0.05)"},
        {"a payable bill voided",
         "insert or replace into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,"
         "j_w_amt) values(904,'H4',1,-1,1,0.7,0.7)"},
        {"the bill brought back from the other partner",
         "insert or replace into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,"
         "j_w_amt) values(901,'H1',1,0,1,0.1,0.1)"},
        {"an insert the key refuses, ignored",
         "insert or ignore into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,"
         "j_w_amt) values(903,'H3',0,0,2,5,5)"},
        {"an upsert of the large bill",
         "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,j_w_amt) "
         "values(903,'H3',0,0,1,1,1) on conflict(saleid) do update set j_w_amt=0.9"},
        {"a bill's key moved onto a bill of the other partner",
         "update or replace ss_sale set saleid=(select max(saleid) from ss_sale where "
         "companyid=2) where saleid=902"},
        {"a key moved onto another bill of the partner",
         "update or replace ss_sale set saleid=901 where saleid=903"},
        {"a REPLACE by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; insert or replace into ss_sale(saleid,billcode,billtype,"
         "billstate,companyid,t_amt,j_w_amt) values(901,'H1',0,0,2,0.3,0.3)"},
        {"a key moved onto a bill by a tool that turned recursive triggers on",
         "pragma recursive_triggers=1; update or replace ss_sale set saleid=(select max(saleid) "
         "from ss_sale where companyid=1) where saleid=901"},
    };
    const auto newBill = [&](int partner) {
        SaveRequest bill = newOpenBill(partner, 0, 0.25);
        EXPECT_TRUE(SaveRecord(bill, {}).saved());
    };
    newBill(1);
    newBill(2);
    ASSERT_EQ(storedTotals(), expectedTotals());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tool(c.sql);
        newBill(1);
        EXPECT_EQ(storedTotals().mid(0, 3), expectedTotals().mid(0, 3));
        newBill(2);
        EXPECT_EQ(storedTotals(), expectedTotals());
    }
}

} // namespace
