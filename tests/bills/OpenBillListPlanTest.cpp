// The lists of a partner's open bills (the open-bill picker of receipts, payments and both
// invoices, and the lines a partner pick builds) read the partner's open bills through the index
// that holds the open ones alone, and list exactly the bills whose open amount is above 0, as
// the plain condition did: settled bills, credits, amounts of a millionth, none and texts.
#include "bills/OffsetBillModel.h"
#include "bills/SS_SelBill1Model.h"
#include "data/AutoOffset.h"
#include "data/SelectBuilder.h"
#include "tests/data/LedgerFixture.h"
#include "tests/support/QueryPlan.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

class OpenBillListPlanTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        conn->execute("insert into aa_company(companyid,name) values(1,'甲'),(2,'乙')");
        // Partner 1's history: settled bills of both sides, then the edge cases, each amount
        // in both open columns so that both sides of the pickers meet every case.
        conn->execute("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                      "insert into ss_sale(saleid,billtype,billstate,btax,companyid,t_amt,j_w_amt,"
                      "p_w_amt) select 1000+i,i%2,0,1,1,50,0,0 from n");
        const char* amounts[] = {"12.5",   "-3.05", "0.000001", "1e-9",  "-0.0000004", "0",
                                 "-0.0",   "null",  "'abc'",    "'0.00'", "'12.5x'",   "''",
                                 "7.25",   "-300"};
        int id = 1;
        for (const char* amount : amounts)
            for (const int side : {0, 1})
                for (const int tax : {0, 1})
                    conn->execute(QString("insert into ss_sale(saleid,billtype,billstate,btax,"
                                          "companyid,j_w_amt,p_w_amt) values(?,?,0,?,1,%1,%1)")
                                      .arg(amount),
                                  {id++, side, tax});
        // What the list must leave out whatever its amount: void bills, another partner's.
        conn->execute("insert into ss_sale(saleid,billtype,billstate,btax,companyid,j_w_amt,"
                      "p_w_amt) values(900,0,2,1,1,9,9),(901,1,1,1,1,9,9),(902,0,0,1,2,9,9),"
                      "(903,1,0,1,2,9,9)");
    }

    /// The keys a statement lists, in its order.
    QList<qint64> keys(const QString& sql, const QVariantList& params) {
        QList<qint64> out;
        db::Statement st = conn->prepare(sql);
        st.bindAll(params);
        while (st.step())
            out << st.value(0).toLongLong();
        return out;
    }

    /// The plan's reads of the bill table, each expected to go through `index`.
    void expectReadsThrough(const QString& sql, const QString& index) {
        const QStringList steps = test::PlanStepsOn(*conn, sql, "ss_sale");
        EXPECT_EQ(steps.size(), 1);
        for (const QString& step : steps)
            EXPECT_TRUE(step.startsWith("SEARCH") && step.contains(index)) << step.toStdString();
    }
};

TEST_F(OpenBillListPlanTest, EveryKindListsTheBillsOpenAbove0ThroughTheOpenIndex) {
    struct Case {
        const char* what;
        int pickKind, billType;
        bool rebuild; // the lines of a partner pick, else the picker's list
        const char* index;
    } cases[] = {
        {"receipt picker", 0, 0, false, "idx_ss_sale_open_amounts"},
        {"payment picker", 1, 1, false, "idx_ss_sale_open_amounts"},
        {"invoice issued picker", 2, 0, false, "idx_ss_sale_open_invoicing"},
        {"invoice received picker", 3, 1, false, "idx_ss_sale_open_invoicing"},
        {"receipt lines", 0, 0, true, "idx_ss_sale_open_amounts"},
        {"payment lines", 1, 1, true, "idx_ss_sale_open_amounts"},
        {"invoice issued lines", 2, 0, true, "idx_ss_sale_open_invoicing"},
        {"invoice received lines", 3, 1, true, "idx_ss_sale_open_invoicing"},
    };
    for (const char* statistics : {"the factory's", "measured"}) {
        SCOPED_TRACE(statistics);
        if (QByteArray(statistics) == "measured") {
            conn->executeScript("analyze");
            // A connection plans with the statistics it read when it opened.
            conn = std::make_unique<db::Connection>(PoolDataDef);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const SS_SelBill1Model picker(1, c.billType, c.pickKind);
            const SqlCondition condition = picker.queryCondition();
            const QString sql = BuildSelectText(QStringLiteral("ss_sale a"), condition.text,
                                                QStringLiteral("saleid asc"),
                                                QStringLiteral("a.saleid"));
            SqlCondition read = condition;
            // The lines of an invoice's partner pick take only taxed bills.
            if (c.rebuild && c.pickKind >= 2)
                read.text += QStringLiteral(" and a.btax=1");
            expectReadsThrough(BuildSelectText(QStringLiteral("ss_sale a"), read.text,
                                               QStringLiteral("saleid asc"), QStringLiteral("*")),
                               c.index);
            // The plain condition of the open amount, as the lists asked before.
            const QString column = OpenBillPickKindOf(c.pickKind).openAmountColumn;
            const QString plain = QString("select saleid from ss_sale where billstate=0 and "
                                          "companyid=1 and billtype=? and %1>0%2 order by saleid")
                                      .arg(column, c.rebuild && c.pickKind >= 2
                                                       ? QStringLiteral(" and btax=1")
                                                       : QString());
            const QList<qint64> want = keys(plain, {c.billType});
            ASSERT_FALSE(want.isEmpty());
            QList<qint64> got;
            if (c.rebuild) {
                MemTable lines = c.pickKind >= 2 ? ReadInvoiceLines(0) : ReadOffsetLines(0);
                const OffsetLineSettings settings{
                    .boundColumn = QStringLiteral("by_") + column,
                    .pickKindBase = c.pickKind - c.billType};
                EXPECT_TRUE(RebuildOffsetLines(lines, 1, c.billType, false, settings));
                for (int r = 0; r < lines.rowCount(); ++r)
                    got << lines.integer(r, "saleid");
            } else {
                got = keys(sql, condition.params);
            }
            EXPECT_EQ(got, want);
        }
    }
}

// The automatic offset reads a partner's open prepayments (receipts, payments and invoices with
// an amount not yet set against bills) through the index of the open ones, and finds the same
// ones as the plain condition.
TEST_F(OpenBillListPlanTest, OpenPrepaymentsAreReadThroughTheirOpenIndex) {
    struct Kind {
        PrepaymentKind kind;
        const char* table;
        const char* key;
    } kinds[] = {{PrepaymentKind::Charge, "ss_charge", "chargeid"},
                 {PrepaymentKind::Invoice, "ss_invoice", "invoiceid"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.table);
        conn->execute(QString("with recursive n(i) as (select 1 union all select i+1 from n "
                              "where i<300) insert into %1(%2,billtype,billstate,companyid,"
                              "y_amt) select i,i % 2,0,1,0 from n")
                          .arg(k.table, k.key));
        int id = 1000;
        // Each amount on an open prepayment, a void one and another partner's.
        for (const char* amount : {"12.5", "-3.05", "0.000001", "null", "'abc'", "''", "7.25"}) {
            conn->execute(QString("insert into %1(%2,billtype,billstate,companyid,y_amt) "
                                  "values(?,0,0,1,%3),(?,0,2,1,%3),(?,0,0,2,%3)")
                              .arg(k.table, k.key, amount),
                          {id, id + 1, id + 2});
            id += 3;
        }
        const double plain =
            conn->scalar(QString("select ifnull(sum(y_amt),0) from %1 where y_amt>0 and "
                                 "billstate=0 and billtype=0 and companyid=1")
                             .arg(k.table))
                .toDouble();
        test::StatementTrace trace(*conn);
        EXPECT_DOUBLE_EQ(SumOpenPrepayments(*conn, k.kind, 0, 1), plain);
        ASSERT_EQ(trace.statements.size(), 1);
        const QStringList steps = test::PlanStepsOn(*conn, trace.statements[0], k.table);
        ASSERT_EQ(steps.size(), 1);
        EXPECT_TRUE(steps[0].contains(QString("idx_%1_open_prepayments").arg(k.table)))
            << steps[0].toStdString();
    }
}

// The lines of a partner pick, built straight from the rows read, are the lines the picker's
// hand-over makes of the same bills, each through the line rule: every column, value and type,
// for every kind, over the edge amounts, texts and nulls.
TEST_F(OpenBillListPlanTest, APartnerPicksLinesAreThePickersLinesOfTheSameBills) {
    conn->execute("update ss_sale set billcode='YS-'||saleid, billdate='2026-01-0'||(saleid%9+1), "
                  "actdate=case when saleid%3=0 then null else '2026-02-01' end, "
                  "limitdate=case when saleid%4=0 then '' else '2026-03-01 08:00:00' end, "
                  "op_name='张三', ywy_name=case when saleid%2=0 then null else '小王' end, "
                  "m_remark='备注'||saleid, t_amt=coalesce(t_amt,0)+saleid, "
                  "j_y_amt=saleid*0.01, p_y_amt='x' where companyid=1");
    for (const int pickKind : {0, 1, 2, 3}) {
        SCOPED_TRACE(pickKind);
        const int billType = pickKind % 2;
        const QString column = OpenBillPickKindOf(pickKind).openAmountColumn;
        const OffsetLineSettings settings{.boundColumn = QStringLiteral("by_") + column,
                                          .amountUnit = QStringLiteral("￥"),
                                          .pickKindBase = pickKind - billType};
        const MemTable empty = pickKind >= 2 ? ReadInvoiceLines(0) : ReadOffsetLines(0);
        const SS_SelBill1Model picker(1, billType, pickKind);
        SqlCondition condition = picker.queryCondition();
        if (pickKind >= 2)
            condition.text += QStringLiteral(" and a.btax=1");
        MemTable bills;
        SS_SelBill1Model::loadBills(condition, bills);
        ASSERT_GT(bills.rowCount(), 3);
        MemTable want = empty;
        for (int b = 0; b < bills.rowCount(); ++b) {
            QVector<QVariant> values(want.fieldCount());
            for (const auto& [field, value] : picker.offsetLineOf(bills, b))
                if (want.fieldIndex(field) >= 0)
                    values[want.fieldIndex(field)] = value;
            ApplyOffsetLineRule(want, want.appendRow(values), settings);
        }
        MemTable lines = empty;
        // Lines of an earlier pick are replaced.
        lines.appendRow();
        EXPECT_TRUE(RebuildOffsetLines(lines, 1, billType, false, settings));
        ASSERT_EQ(lines.rowCount(), want.rowCount());
        ASSERT_EQ(lines.fieldNames(), want.fieldNames());
        for (int r = 0; r < want.rowCount(); ++r)
            for (int f = 0; f < want.fieldCount(); ++f) {
                const QVariant got = lines.value(r, f), expected = want.value(r, f);
                EXPECT_TRUE(got == expected && got.typeId() == expected.typeId())
                    << "line " << r << " " << want.fields()[f].name.toStdString() << ": "
                    << got.toString().toStdString() << " against "
                    << expected.toString().toStdString();
                EXPECT_EQ(lines.rowState(r), MemTable::RowState::Inserted);
            }
        // By hand only whether the partner has open bills is told; the lines are removed.
        EXPECT_TRUE(RebuildOffsetLines(lines, 1, billType, true, settings));
        EXPECT_EQ(lines.rowCount(), 0);
        EXPECT_FALSE(RebuildOffsetLines(lines, 7, billType, true, settings));
    }
}

// A read that fails is raised, never taken for a partner without open bills: the window then
// says so and keeps its lines.
TEST_F(OpenBillListPlanTest, AReadThatFailsIsRaised) {
    conn->execute("alter table ss_sale rename to ss_sale_away");
    for (const bool byHand : {false, true}) {
        MemTable lines = ReadOffsetLines(0);
        EXPECT_THROW(RebuildOffsetLines(lines, 1, 0, byHand, {.boundColumn = "by_j_w_amt"}),
                     std::exception)
            << byHand;
    }
    conn->execute("alter table ss_sale_away rename to ss_sale");
}

} // namespace
} // namespace arap
