#pragma once
// A small ledger of one partner for the bill operations: receivable and payable bills, receipts,
// payments, invoices (some void) with their offset lines, and write-offs, with every derived
// amount brought in line by the recomputation, plus readers of what an operation leaves.
#include "data/Balances.h"
#include "tests/data/LedgerFixture.h"

#include <QStringList>
#include <map>

namespace arap::test {

/// The amounts of the ledger's cited bills right after set-up.
inline const std::map<int, SaleAmounts>& LedgerStartAmounts() {
    // t_amt, j_y_amt, j_w_amt, p_t_amt, p_y_amt, p_w_amt, x_y_amt
    static const std::map<int, SaleAmounts> amounts{
        {10, {95, 40, 55, 95, 25, 70, 5}},
        {11, {72, 20, 52, 0, 0, 0, 8}},
        {12, {50, 15, 35, 50, 20, 30, 0}},
        {16, {60, 10, 50, 60, 0, 60, 0}},
    };
    return amounts;
}

/// The partner's totals right after set-up: receivable 55 + 52 + 70, payable 35 + 44.
inline constexpr PartnerTotals kLedgerStartTotals{177, 79, 98};

/// The tables of each bill kind: the bill, its key, its lines (empty for a write-off).
struct KindTables {
    const char* table;
    const char* key;
    const char* lines;
};
inline constexpr KindTables kKindTables[] = {
    {"ss_sale", "saleid", "ss_saledetail"},
    {"ss_charge", "chargeid", "ss_chargedetail"},
    {"ss_invoice", "invoiceid", "ss_invoicedetail"},
    {"ss_badact", "badactid", ""},
};

/// Partner 1 with two open receivable bills: 10 takes invoices (100), 11 does not (80).
class TwoBillLedgerTest : public LedgerTest {
public:
    void SetUp() override {
        LedgerTest::SetUp();
        partner(1);
        sale(10, 0, 1, 100, true);
        sale(11, 0, 1, 80);
    }
};

class BillLedgerTest : public TwoBillLedgerTest {
public:
    void SetUp() override {
        TwoBillLedgerTest::SetUp();
        sale(12, 1, 1, 50, true);
        sale(13, 0, 1, 70); // nothing cites it
        saleLine(130, 13);
        saleLine(131, 13);
        sale(15, 1, 1, 44);          // nothing cites it
        sale(16, 1, 1, 60, true, 2); // void, cited by payment 21
        charge(20, 0, 1, 60, 60);
        chargeLine(100, 20, 10, 30);
        chargeLine(101, 20, 11, 20);
        chargeLine(102, 20, 10, 10); // a second line on bill 10
        charge(21, 1, 1, 25, 25);
        chargeLine(103, 21, 12, 15);
        chargeLine(105, 21, 16, 10);
        charge(22, 0, 1, 12, 12, 2); // void
        chargeLine(104, 22, 11, 12);
        invoice(30, 0, 1, 25, 25);
        invoiceLine(200, 30, 10, 25);
        invoice(31, 1, 1, 20, 20);
        invoiceLine(201, 31, 12, 20);
        invoice(32, 0, 1, 5, 5, 2); // void
        invoiceLine(202, 32, 10, 5);
        writeOff(40, 10, 5);
        writeOff(41, 11, 8);
        for (BalanceTarget t : {BalanceTarget{BalanceKind::Charge, 20},
                                {BalanceKind::Charge, 21},
                                {BalanceKind::Invoice, 30},
                                {BalanceKind::Invoice, 31},
                                {BalanceKind::WriteOff, 40},
                                {BalanceKind::WriteOff, 41},
                                {BalanceKind::Sale, 10}})
            RecalcBillBalance(*conn, t);
    }

    void saleLine(int id, int saleid) {
        conn->execute("insert into ss_saledetail(saledetailid,saleid,name,qty,price,amt) "
                      "values(?,?,'产品',1,10,10)",
                      {id, saleid});
    }

    /// Every row of every table a bill operation may touch, as text.
    QString snapshot() {
        QString out;
        for (const char* table :
             {"ss_sale", "ss_saledetail", "ss_charge", "ss_chargedetail", "ss_invoice",
              "ss_invoicedetail", "ss_badact", "aa_company", "xt_log", "xt_tablekey"}) {
            auto st = conn->prepare(QString("select * from %1 order by 1").arg(table));
            out += QString("[%1]\n").arg(table);
            while (st.step()) {
                QStringList values;
                for (int c = 0; c < st.columnCount(); ++c)
                    values << (st.value(c).isNull() ? "null" : st.value(c).toString());
                out += values.join('|') + '\n';
            }
        }
        return out;
    }

    int count(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toInt();
    }
    int logRows() { return count("select count(*) from xt_log"); }
    /// The last key handed out for xt_log (0 before the first).
    int logCounter() {
        return count("select ifnull(max(maxkey),0) from xt_tablekey where tablename='xt_log'");
    }
};

} // namespace arap::test
