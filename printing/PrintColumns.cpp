/*
 * Assembles the four select lists of bill printing, master and detail for sale bills and for
 * charge bills, from shared fragments. The aliases are a contract with whoever reads the result:
 * BillPictureStem, for one, looks up 单据类型, 单据编号, 记账日期 and 往来单位 by name, so a renamed alias is not
 * caught by the compiler. The texts hold columns only, and the query around them must define the
 * table aliases a and, where used, b.
 */
#include "printing/PrintColumns.h"

#include "data/Globals.h"

namespace arap {

void BuildPrintColumnLists() {
    // Every shared fragment except d2 ends with a comma, so d2 has to close each list; a fragment
    // placed after it would break the SQL.
    const QString d1 = QStringLiteral(
        "a.qy1 as 千亿,a.by1 as 百亿,a.sy1 as 十亿,a.yy1 as 亿,a.qw1 as 千万,a.bw1 as 百万,"
        "a.sw1 as 十万,a.w1 as 万,a.q1 as 千,a.b1 as 百,a.s1 as 十,a.y1 as 元,");
    const QString d2 = QStringLiteral("a.j1 as 角,a.f1 as 分");
    const QString s1 = QStringLiteral(
        "a.zg_name as 主管,a.kj_name as 会计,a.jbr_name as 经办人,a.ywy_name as 业务员,"
        "a.department_name as 业务部门,a.m_remark as 备注,");
    const QString s2 =
        QStringLiteral("a.zf_name as 作废人,a.zfdate as 作废时间,a.printqty as 打印次数,");
    const QString s3 =
        QStringLiteral("a.suserdef1 as 自定义1,a.suserdef2 as 自定义2,a.suserdef3 as 自定义3,"
                       "a.suserdef4 as 自定义4,a.suserdef5 as 自定义5,a.suserdef6 as 自定义6,");

    // Any billtype other than 0, null included, prints as 应付单; the charge list makes the same
    // split into 收款单 and 付款单.
    PrintSaleFields =
        QStringLiteral("IIF(a.billtype=0,'应收单','应付单') as 单据类型,a.billdate as 开单日期,"
                       "a.billcode as 单据编号,a.op_name as 开单人,") +
        QStringLiteral("b.name as 往来单位,a.ywxm_name as 业务项目,a.actdate as 记账日期,"
                       "a.limitdate as 期限日期,") +
        QStringLiteral("a.t_amt as 总金额,a.cnamt as 大写人民币,a.t_qty as 总数量,a.j_y_amt as "
                       "已结金额,a.j_w_amt as 待结金额,a.p_t_amt as 发票总额,a.p_y_amt as "
                       "已开发票金额,a.p_w_amt as 待开发票金额,") +
        QStringLiteral("a.x_y_amt as 销账金额,a.l_t_amt as 损耗金额,a.l_t_qty as 损耗数量,"
                       "a.btax as 含税,a.a_t_amt as 异常金额,a.a_t_qty as 异常数量,") +
        s1 + s2 + d1 + d2;

    // This list reads from a alone. 损耗数量 and 损耗金额 are also aliases in the master list, there taken
    // from the totals l_t_qty and l_t_amt.
    PrintSaleDetailFields =
        QStringLiteral("a.tablecode as 编号,a.name as 名称,a.goodsmodal as 规格型号,a.unit_name "
                       "as 单位,a.qty as 数量,a.price as 单价,a.amt as 金额,a.d_remark as 说明,") +
        QStringLiteral("a.lossrate as 损耗率,a.lossqty as 损耗数量,a.lossamt as 损耗金额,"
                       "a.abqty as 异常数量,a.abamt as 异常金额,a.disc as 折扣,a.newprice as "
                       "折后单价,a.taxrate as 税率,a.taxamt as 税额,") +
        s3 + d1 + d2;

    PrintChargeFields =
        QStringLiteral("IIF(a.billtype=0,'收款单','付款单') as 单据类型,a.billdate as 开单日期,"
                       "a.billcode as 单据编号,a.op_name as 开单人,") +
        QStringLiteral("b.name as 往来单位,a.ywxm_name as 业务项目,a.actdate as 记账日期,") +
        QStringLiteral("a.t_amt as 收付款金额,a.cnamt as 大写人民币,a.h_amt as 核销金额,"
                       "a.y_amt as 预收付金额,") +
        QStringLiteral("a.jsfs_name as 结算方式,a.jszh_name as 结算账户,a.bank_name as "
                       "对方账户,a.bank_no as 对方账号,") +
        s1 + s2 + d1 + d2;

    // Here b is the settled bill, not the trading partner as in the master list: 单据编号 and 记账日期
    // name the bill being settled, while in PrintChargeFields they belong to the charge bill
    // itself.
    PrintChargeDetailFields =
        QStringLiteral("a.d_amt as 本次收付款金额,a.auto_dk as 自动抵扣,a.d_remark as 说明,") +
        QStringLiteral("b.billcode as 单据编号,b.actdate as 记账日期,b.limitdate as 期限日期,"
                       "b.btax as 含税,b.t_amt as 应结金额,b.j_y_amt as 已结金额,b.j_w_amt as "
                       "待结金额,") +
        QStringLiteral("b.billdate as 开单日期,b.op_name as 开单人,b.zg_name as 主管,b.kj_name "
                       "as 会计,b.jbr_name as 经办人,b.ywy_name as 业务员,b.department_name as "
                       "业务部门,b.ywxm_name as 业务项目,b.m_remark as 备注,") +
        s3 + d1 + d2;
}

} // namespace arap
