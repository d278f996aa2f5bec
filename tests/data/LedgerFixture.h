/*
 * Writes ledger rows straight through SQL and reads their amounts back as small structs, so a test
 * can set up a state, run the code it checks and compare. The writing helpers take explicit ids
 * and touch one row each; none of them updates the totals or allocations of related rows.
 * Receipts, payments and invoices share the same columns, so their helpers go through one private
 * pair that is given the table and key names. Everything runs on conn, which lives from SetUp to
 * TearDown.
 */
#pragma once
// A factory program folder with an open connection on the business data file and small helpers
// that store partners, bills, receipts, invoices, offset lines and write-offs row by row.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <memory>

namespace arap::test {

/// The amounts of one receivable or payable bill as stored.
struct SaleAmounts {
    // The order matches the select in saleAmounts(), which fills the struct by position; change
    // both together.
    double t_amt, j_y_amt, j_w_amt, p_t_amt, p_y_amt, p_w_amt, x_y_amt;
};

/// The allocation of one receipt, payment or invoice as stored.
struct PrepaymentAmounts {
    // The whole amount, the part allocated and the rest: 100 with 30 allocated is stored as 100,
    // 30, 70.
    double t_amt, h_amt, y_amt;
};

/// A partner's open totals as stored.
struct PartnerTotals {
    double t_s_amt, t_f_amt, t_balance;
};

// Compares with the small rounding tolerance of EXPECT_DOUBLE_EQ and carries on after a mismatch,
// so one run shows every amount that differs.
inline void expectSale(const SaleAmounts& got, const SaleAmounts& want) {
    EXPECT_DOUBLE_EQ(got.t_amt, want.t_amt);
    EXPECT_DOUBLE_EQ(got.j_y_amt, want.j_y_amt);
    EXPECT_DOUBLE_EQ(got.j_w_amt, want.j_w_amt);
    EXPECT_DOUBLE_EQ(got.p_t_amt, want.p_t_amt);
    EXPECT_DOUBLE_EQ(got.p_y_amt, want.p_y_amt);
    EXPECT_DOUBLE_EQ(got.p_w_amt, want.p_w_amt);
    EXPECT_DOUBLE_EQ(got.x_y_amt, want.x_y_amt);
}

inline void expectTotals(const PartnerTotals& got, const PartnerTotals& want) {
    EXPECT_DOUBLE_EQ(got.t_s_amt, want.t_s_amt);
    EXPECT_DOUBLE_EQ(got.t_f_amt, want.t_f_amt);
    EXPECT_DOUBLE_EQ(got.t_balance, want.t_balance);
}

class LedgerTest : public ProgramFolderTest {
public:
    void SetUp() override {
        // The base class goes first, as the connection is opened on the program folder it
        // prepares.
        ProgramFolderTest::SetUp();
        conn = std::make_unique<db::Connection>(PoolDataDef);
    }
    void TearDown() override {
        // Closes the connection before the base class clears up the folder beneath it.
        conn.reset();
        ProgramFolderTest::TearDown();
    }

    // The totals start at -999, so one that was never recalculated can't pass for a correct 0.
    void partner(int id) {
        conn->execute("insert into aa_company(companyid,name,t_s_amt,t_f_amt,t_balance) "
                      "values(?,?,-999,-999,-999)",
                      {id, QString("单位%1").arg(id)});
    }
    /// A settlement account, which receipts and payments name.
    void account(int id, const QString& name) {
        conn->execute("insert into aa_chargeaccount(chargeaccountid,name) values(?,?)", {id, name});
    }
    /// A bill whose amounts are all open; `entered` is the line total before discounts.
    void sale(int id, int billtype, int companyid, double amount, bool tax = false, int state = 0,
              double entered = -1) {
        // A taxed bill of 100 starts with t_amt, j_w_amt, p_t_amt and p_w_amt at 100; without tax
        // the two p_ amounts are 0. A negative `entered` means "same as amount", while 120 entered
        // for an amount of 100 puts 120 in o_t_amt only.
        conn->execute("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,"
                      "o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) "
                      "values(?,?,?,?,?,?,?,?,0,?,?,0,?,0)",
                      {id, QString("YS%1").arg(id), billtype, state, tax ? 1 : 0, companyid,
                       entered < 0 ? amount : entered, amount, amount, tax ? amount : 0.0,
                       tax ? amount : 0.0});
    }
    /// A receipt or payment with `allocated` of its amount set against bills.
    void charge(int id, int billtype, int companyid, double amount, double allocated = 0,
                int state = 0) {
        prepayment("ss_charge", "chargeid", id, billtype, companyid, amount, allocated, state);
    }
    void invoice(int id, int billtype, int companyid, double amount, double allocated = 0,
                 int state = 0) {
        prepayment("ss_invoice", "invoiceid", id, billtype, companyid, amount, allocated, state);
    }
    // Adds the line alone. The receipt's h_amt and the bill's amounts stay as they were, so a test
    // that needs them to agree passes `allocated` to charge() itself.
    void chargeLine(int id, int chargeid, int saleid, double amount, bool automatic = false) {
        conn->execute("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt,auto_dk) "
                      "values(?,?,?,?,?)",
                      {id, chargeid, saleid, amount, automatic});
    }
    void invoiceLine(int id, int invoiceid, int saleid, double amount, bool automatic = false) {
        conn->execute(
            "insert into ss_invoicedetail(invoicedetailid,invoiceid,saleid,d_amt,auto_dk) "
            "values(?,?,?,?,?)",
            {id, invoiceid, saleid, amount, automatic});
    }
    // The bill's x_y_amt is not raised here; it stays at the 0 that sale() stored.
    void writeOff(int id, int saleid, double amount) {
        conn->execute("insert into ss_badact(badactid,billcode,saleid,t_amt) values(?,?,?,?)",
                      {id, QString("XZ%1").arg(id), saleid, amount});
    }

    SaleAmounts saleAmounts(int id) {
        auto st = conn->prepare("select t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt "
                                "from ss_sale where saleid=?");
        st.bind(1, id);
        // A missing row is reported with its id, but the helper runs on: the ASSERT_ macros can't
        // be used in a function that returns a value.
        EXPECT_TRUE(st.step()) << id;
        return {st.value(0).toDouble(), st.value(1).toDouble(), st.value(2).toDouble(),
                st.value(3).toDouble(), st.value(4).toDouble(), st.value(5).toDouble(),
                st.value(6).toDouble()};
    }
    PrepaymentAmounts chargeAmounts(int id) { return allocation("ss_charge", "chargeid", id); }
    PrepaymentAmounts invoiceAmounts(int id) { return allocation("ss_invoice", "invoiceid", id); }
    PartnerTotals totals(int id) {
        auto st =
            conn->prepare("select t_s_amt,t_f_amt,t_balance from aa_company where companyid=?");
        st.bind(1, id);
        EXPECT_TRUE(st.step()) << id;
        return {st.value(0).toDouble(), st.value(1).toDouble(), st.value(2).toDouble()};
    }

    // Null before SetUp and after TearDown, so the helpers work only in between.
    std::unique_ptr<db::Connection> conn;

private:
    // Table and key names are put into the SQL text because identifiers can't be bound as
    // parameters, so pass fixed names only. The open rest y_amt is computed here and goes negative
    // if `allocated` exceeds `amount`.
    void prepayment(const char* table, const char* key, int id, int billtype, int companyid,
                    double amount, double allocated, int state) {
        conn->execute(QString("insert into %1(%2,billcode,billtype,billstate,companyid,t_amt,h_amt,"
                              "y_amt) values(?,?,?,?,?,?,?,?)")
                          .arg(table, key),
                      {id, QString("%1-%2").arg(table).arg(id), billtype, state, companyid, amount,
                       allocated, amount - allocated});
    }
    // Reads back what prepayment() stores, in the order of the PrepaymentAmounts fields.
    // Parameters are bound from 1, while result columns count from 0.
    PrepaymentAmounts allocation(const char* table, const char* key, int id) {
        auto st =
            conn->prepare(QString("select t_amt,h_amt,y_amt from %1 where %2=?").arg(table, key));
        st.bind(1, id);
        EXPECT_TRUE(st.step()) << id;
        return {st.value(0).toDouble(), st.value(1).toDouble(), st.value(2).toDouble()};
    }
};

} // namespace arap::test
