#pragma once
// Receipts, payments and invoices with offset lines, for the tests of their query windows.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

namespace arap::test {

/// Partners 1 (华东五金, HDWJ) and 2 (O'Neil贸易, ONMY); receivable and payable bills 1 to 4 for
/// the lines to cite; receipts and payments 1 to 6 and invoices 1 to 6, both in the same shape
/// ("%1" is `today`): side 0 keys 1 (today, lines on bills 1 and 2), 2 (yesterday, lines on
/// bill 2), 3 (void, today, no lines), 4 (a year ago, no lines); side 1 keys 5 (today, a line
/// on bill 3) and 6 (today, no lines).
inline void SeedOffsetQueryBills(const QString& today, const QString& yesterday) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name,namecode) values"
              "(1,'华东五金','HDWJ'),(2,'O''Neil贸易','ONMY')");
    c.execute("insert into ss_sale(saleid,billtype,billcode,t_amt,j_y_amt,j_w_amt,p_y_amt,p_w_amt)"
              " values (1,0,'YS-0001',100,60,40,30,70),(2,0,'YS-5%_2',50,50,0,0,50),"
              "(3,1,'YF-0003',80,20,60,80,0),(4,1,'YF''0004',10,0,10,0,10)");
    const QString rows = QStringLiteral(
        "(1,0,0,1,'%3-0001','%1','%1 10:00:00','张三','货款','主管甲','会计乙','经办丙','业务丁',"
        "'销售部','加急 O''Brien',null,null,500,0,%4),"
        "(2,0,0,2,'%3-0002','%2','%2','李四','运费','','','','','','50%折扣',null,null,50,20,%5),"
        "(3,0,2,1,'%3-0003','%1','%1','张三','','','','','','','',"
        "'王五','%1 11:00:00',30,0,%6),"
        "(4,0,0,1,'%3-0004','2023-01-02','2023-01-02','张三','','','','','','','',null,null,0,0,%7)"
        ","
        "(5,1,0,2,'%3-0005','%1','%1','张三','','','','','','','',null,null,-20,-20,%8),"
        "(6,1,0,1,'%3-0006','%1','%1','张三','','','','','','','',null,null,0,5,%9)");
    const QString common = QStringLiteral(
        "billtype,billstate,companyid,billcode,billdate,actdate,op_name,ywxm_name,zg_name,kj_name,"
        "jbr_name,ywy_name,department_name,m_remark,zf_name,zfdate,t_amt,y_amt,");
    c.execute(
        "insert into ss_charge(chargeid," + common + "jsfs_name) values " +
        QString(rows).arg(today, yesterday, "SK", "'现金'", "'转账'", "''", "''", "'银行'", "''"));
    c.execute("update ss_charge set bank_name='工商银行',bank_no='6222_01' where chargeid=2");
    c.execute("insert into ss_invoice(invoiceid," + common + "fplb_name) values " +
              QString(rows).arg(today, yesterday, "KP", "'增值税专票'", "'普票'", "''", "''",
                                "'专票'", "''"));
    c.execute("update ss_invoice set fplb_no='No.0042' where invoiceid=2");
    for (const char* table : {"ss_chargedetail (chargedetailid,chargeid",
                              "ss_invoicedetail (invoicedetailid,invoiceid"})
        c.execute(QStringLiteral("insert into ") + QString::fromLatin1(table) +
                  ",saleid,d_amt) values (11,1,1,60),(12,1,2,0),(21,2,2,50),(51,5,3,20)");
}

} // namespace arap::test
