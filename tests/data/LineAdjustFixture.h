#pragma once
// One receivable bill of partner 1 with one product line carrying abnormal and loss quantities,
// the administrator's settings with two decimals everywhere, and a reader of every row the
// quantity postings may touch.
#include "data/SessionState.h"
#include "tests/data/LedgerFixture.h"

#include <QStringList>

namespace arap::test {

class LineAdjustTest : public LedgerTest {
public:
    void SetUp() override {
        LedgerTest::SetUp();
        partner(1);
        bill(10, false);
        line(100, 10, 10, 3, 7.5, 0.3);
        session.OperatorName = QStringLiteral("管'理员");
        session.OperatorRole = QStringLiteral("管理员权限");
        session.point_qty = session.point_amt = session.point_ratio = 2;
    }

    /// Bill `id`: total 100, 40 settled, 60 open, losses 7.5 (3), abnormal 30 (12).
    void bill(int id, bool tax) {
        conn->execute("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,o_t_amt,"
                      "t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt,l_t_amt,l_t_qty,"
                      "a_t_qty,a_t_amt) values(?,?,0,0,?,1,100,100,40,60,?,0,?,0,7.5,3,12,30)",
                      {id, QString("YS'%1").arg(id), tax ? 1 : 0, tax ? 100 : 0, tax ? 100 : 0});
    }
    /// Line `id` at the price 2.5 with 10 abnormal (25).
    void line(int id, int saleid, double qty, double lossqty, double lossamt, double lossrate) {
        conn->execute("insert into ss_saledetail(saledetailid,saleid,name,qty,newprice,amt,lossqty,"
                      "lossamt,lossrate,abqty,abamt) values(?,?,'产品',?,2.5,?,?,?,?,10,25)",
                      {id, saleid, qty, qty * 2.5, lossqty, lossamt, lossrate});
    }

    /// Every row of the tables a posting may write, as text.
    QString rowsText() {
        QString out;
        for (const QString table : {"ss_sale", "ss_saledetail", "aa_company", "xt_log", "xt_tablekey"}) {
            QStringList columns;
            for (const QString& column : conn->columns(table))
                columns << QString("quote(%1)").arg(column);
            out += table + ':' +
                   conn->scalar(QString("select group_concat(r,'/') from (select %1 as r from %2 "
                                        "order by 1)")
                                    .arg(columns.join("||','||"), table))
                       .toString() +
                   '\n';
        }
        return out;
    }
    QVariant column(const QString& table, const QString& key, int id, const QString& name) {
        return conn->scalar(QString("select %1 from %2 where %3=?").arg(name, table, key), {id});
    }
    QString lastLogText() {
        return conn->scalar("select opcontent||'|'||billcode||'|'||billid||'|'||logflag||'|'||"
                            "op_name from xt_log order by logid desc limit 1")
            .toString();
    }

    SessionState session;
};

} // namespace arap::test
