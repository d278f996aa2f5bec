-- Retired: the triggers that raised the row versions for the changes alone
-- (172_row_version_changes.sql and 175_print_style_versions.sql, data versions 13 to 21), that
-- indexed a bill's changed number (120_bill_code_search.sql, versions 6 to 21) and that counted
-- and indexed an inserted bill after taking out the one a REPLACE removed (176_replaced_rows.sql,
-- versions 18 to 21); version 22 puts triggers that also take out the row a key's move removes,
-- and take a removed row out only once beside a writer that turned recursive triggers on, in
-- their place (178_moved_keys.sql). Never run on a data file; the restore reads it so that a
-- backup made before version 22, which carries them, is still taken as the program's own.
CREATE TRIGGER IF NOT EXISTS aa_company_rowver_on_change AFTER UPDATE OF companyid, name, namecode,
    tablecode, phone, linkman, companytypeid, wxcode, adr, zip, bank_name, bank_no, bank_name_d1,
    bank_no_d1, bank_name_d2, bank_no_d2, bank_name_d3, bank_no_d3, bank_name_d4, bank_no_d4,
    tax_no, act_s_days, act_f_days, s_disc, ywy_name, department_name, url, e_mail, qq, remark,
    khflag, csflag, useflag, startdate, updatetime, updateop ON aa_company
WHEN new.rowver IS old.rowver AND (new.companyid, new.name, new.namecode, new.tablecode, new.phone,
    new.linkman, new.companytypeid, new.wxcode, new.adr, new.zip, new.bank_name, new.bank_no,
    new.bank_name_d1, new.bank_no_d1, new.bank_name_d2, new.bank_no_d2, new.bank_name_d3,
    new.bank_no_d3, new.bank_name_d4, new.bank_no_d4, new.tax_no, new.act_s_days, new.act_f_days,
    new.s_disc, new.ywy_name, new.department_name, new.url, new.e_mail, new.qq, new.remark,
    new.khflag, new.csflag, new.useflag, new.startdate, new.updatetime, new.updateop)
    IS NOT (old.companyid, old.name, old.namecode, old.tablecode, old.phone, old.linkman,
    old.companytypeid, old.wxcode, old.adr, old.zip, old.bank_name, old.bank_no, old.bank_name_d1,
    old.bank_no_d1, old.bank_name_d2, old.bank_no_d2, old.bank_name_d3, old.bank_no_d3,
    old.bank_name_d4, old.bank_no_d4, old.tax_no, old.act_s_days, old.act_f_days, old.s_disc,
    old.ywy_name, old.department_name, old.url, old.e_mail, old.qq, old.remark, old.khflag,
    old.csflag, old.useflag, old.startdate, old.updatetime, old.updateop) BEGIN
    UPDATE aa_company SET rowver = old.rowver + 1 WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_companytype_rowver_on_change AFTER UPDATE OF companytypeid, name,
    namecode, parentid, tablecode, levelcode ON aa_companytype
WHEN new.rowver IS old.rowver AND (new.companytypeid, new.name, new.namecode, new.parentid,
    new.tablecode, new.levelcode)
    IS NOT (old.companytypeid, old.name, old.namecode, old.parentid, old.tablecode,
    old.levelcode) BEGIN
    UPDATE aa_companytype SET rowver = old.rowver + 1 WHERE companytypeid = new.companytypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_rowver_on_change AFTER UPDATE OF goodsid, name, namecode,
    tablecode, goodsmodal, goodstypeid, unit_name, pprice, sprice, barcode, suserdef1, suserdef2,
    suserdef3, suserdef4, suserdef5, suserdef6, remark, useflag, startdate, updatetime,
    updateop ON aa_goods
WHEN new.rowver IS old.rowver AND (new.goodsid, new.name, new.namecode, new.tablecode,
    new.goodsmodal, new.goodstypeid, new.unit_name, new.pprice, new.sprice, new.barcode,
    new.suserdef1, new.suserdef2, new.suserdef3, new.suserdef4, new.suserdef5, new.suserdef6,
    new.remark, new.useflag, new.startdate, new.updatetime, new.updateop)
    IS NOT (old.goodsid, old.name, old.namecode, old.tablecode, old.goodsmodal, old.goodstypeid,
    old.unit_name, old.pprice, old.sprice, old.barcode, old.suserdef1, old.suserdef2, old.suserdef3,
    old.suserdef4, old.suserdef5, old.suserdef6, old.remark, old.useflag, old.startdate,
    old.updatetime, old.updateop) BEGIN
    UPDATE aa_goods SET rowver = old.rowver + 1 WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goodstype_rowver_on_change AFTER UPDATE OF goodstypeid, name,
    namecode, parentid, tablecode, levelcode ON aa_goodstype
WHEN new.rowver IS old.rowver AND (new.goodstypeid, new.name, new.namecode, new.parentid,
    new.tablecode, new.levelcode)
    IS NOT (old.goodstypeid, old.name, old.namecode, old.parentid, old.tablecode,
    old.levelcode) BEGIN
    UPDATE aa_goodstype SET rowver = old.rowver + 1 WHERE goodstypeid = new.goodstypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_rowver_on_change AFTER UPDATE OF staffid, name, namecode,
    tablecode, phone, birthday, sex, place, education, professional, school, job, department_name,
    entrydate, leavedate, idcard, zip, adr, wxcode, e_mail, qq, remark, useflag, loginflag, zg_flag,
    kj_flag, jbr_flag, ywy_flag, gly_flag, startdate, updatetime, updateop ON aa_staff
WHEN new.rowver IS old.rowver AND (new.staffid, new.name, new.namecode, new.tablecode, new.phone,
    new.birthday, new.sex, new.place, new.education, new.professional, new.school, new.job,
    new.department_name, new.entrydate, new.leavedate, new.idcard, new.zip, new.adr, new.wxcode,
    new.e_mail, new.qq, new.remark, new.useflag, new.loginflag, new.zg_flag, new.kj_flag,
    new.jbr_flag, new.ywy_flag, new.gly_flag, new.startdate, new.updatetime, new.updateop)
    IS NOT (old.staffid, old.name, old.namecode, old.tablecode, old.phone, old.birthday, old.sex,
    old.place, old.education, old.professional, old.school, old.job, old.department_name,
    old.entrydate, old.leavedate, old.idcard, old.zip, old.adr, old.wxcode, old.e_mail, old.qq,
    old.remark, old.useflag, old.loginflag, old.zg_flag, old.kj_flag, old.jbr_flag, old.ywy_flag,
    old.gly_flag, old.startdate, old.updatetime, old.updateop) BEGIN
    UPDATE aa_staff SET rowver = old.rowver + 1 WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_department_rowver_on_change AFTER UPDATE OF departmentid, name,
    namecode, controller, billmark, remark, useflag ON aa_department
WHEN new.rowver IS old.rowver AND (new.departmentid, new.name, new.namecode, new.controller,
    new.billmark, new.remark, new.useflag)
    IS NOT (old.departmentid, old.name, old.namecode, old.controller, old.billmark, old.remark,
    old.useflag) BEGIN
    UPDATE aa_department SET rowver = old.rowver + 1 WHERE departmentid = new.departmentid;
END;
CREATE TRIGGER IF NOT EXISTS aa_unit_rowver_on_change AFTER UPDATE OF unitid, name, namecode,
    defaultflag, useflag ON aa_unit
WHEN new.rowver IS old.rowver AND (new.unitid, new.name, new.namecode, new.defaultflag, new.useflag)
    IS NOT (old.unitid, old.name, old.namecode, old.defaultflag, old.useflag) BEGIN
    UPDATE aa_unit SET rowver = old.rowver + 1 WHERE unitid = new.unitid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeitem_rowver_on_change AFTER UPDATE OF chargeitemid, name,
    namecode, defaultflag, useflag ON aa_chargeitem
WHEN new.rowver IS old.rowver AND (new.chargeitemid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.chargeitemid, old.name, old.namecode, old.defaultflag, old.useflag) BEGIN
    UPDATE aa_chargeitem SET rowver = old.rowver + 1 WHERE chargeitemid = new.chargeitemid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargetype_rowver_on_change AFTER UPDATE OF chargetypeid, name,
    namecode, defaultflag, useflag ON aa_chargetype
WHEN new.rowver IS old.rowver AND (new.chargetypeid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.chargetypeid, old.name, old.namecode, old.defaultflag, old.useflag) BEGIN
    UPDATE aa_chargetype SET rowver = old.rowver + 1 WHERE chargetypeid = new.chargetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeaccount_rowver_on_change AFTER UPDATE OF chargeaccountid,
    name, namecode, defaultflag, useflag, qc_amt ON aa_chargeaccount
WHEN new.rowver IS old.rowver AND (new.chargeaccountid, new.name, new.namecode, new.defaultflag,
    new.useflag, new.qc_amt)
    IS NOT (old.chargeaccountid, old.name, old.namecode, old.defaultflag, old.useflag,
    old.qc_amt) BEGIN
    UPDATE aa_chargeaccount SET rowver = old.rowver + 1 WHERE chargeaccountid = new.chargeaccountid;
END;
CREATE TRIGGER IF NOT EXISTS aa_invoicetype_rowver_on_change AFTER UPDATE OF invoicetypeid, name,
    namecode, defaultflag, useflag ON aa_invoicetype
WHEN new.rowver IS old.rowver AND (new.invoicetypeid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.invoicetypeid, old.name, old.namecode, old.defaultflag, old.useflag) BEGIN
    UPDATE aa_invoicetype SET rowver = old.rowver + 1 WHERE invoicetypeid = new.invoicetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_remark_rowver_on_change AFTER UPDATE OF remarkid, name, namecode,
    typeflag, defaultflag, useflag ON aa_remark
WHEN new.rowver IS old.rowver AND (new.remarkid, new.name, new.namecode, new.typeflag,
    new.defaultflag, new.useflag)
    IS NOT (old.remarkid, old.name, old.namecode, old.typeflag, old.defaultflag, old.useflag) BEGIN
    UPDATE aa_remark SET rowver = old.rowver + 1 WHERE remarkid = new.remarkid;
END;
CREATE TRIGGER IF NOT EXISTS aa_badcause_rowver_on_change AFTER UPDATE OF badcauseid, name,
    namecode, defaultflag, useflag ON aa_badcause
WHEN new.rowver IS old.rowver AND (new.badcauseid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.badcauseid, old.name, old.namecode, old.defaultflag, old.useflag) BEGIN
    UPDATE aa_badcause SET rowver = old.rowver + 1 WHERE badcauseid = new.badcauseid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_rowver_on_change AFTER UPDATE OF saleid, billcode, billsource,
    billdate, op_name, billtype, billstate, btax, company_name, companyid, ywxm_name, actdate,
    limitdate, zg_name, kj_name, jbr_name, ywy_name, department_name, m_remark, t_qty, t_amt, cnamt,
    j_y_amt, j_w_amt, p_t_amt, p_y_amt, p_w_amt, x_y_amt, l_t_qty, l_t_amt, a_t_qty, a_t_amt,
    z_t_amt, o_t_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, zf_name,
    zfdate ON ss_sale
WHEN new.rowver IS old.rowver AND (new.saleid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.btax, new.company_name, new.companyid,
    new.ywxm_name, new.actdate, new.limitdate, new.zg_name, new.kj_name, new.jbr_name, new.ywy_name,
    new.department_name, new.m_remark, new.t_qty, new.t_amt, new.cnamt, new.j_y_amt, new.j_w_amt,
    new.p_t_amt, new.p_y_amt, new.p_w_amt, new.x_y_amt, new.l_t_qty, new.l_t_amt, new.a_t_qty,
    new.a_t_amt, new.z_t_amt, new.o_t_amt, new.f1, new.j1, new.y1, new.s1, new.b1, new.q1, new.w1,
    new.sw1, new.bw1, new.qw1, new.yy1, new.sy1, new.by1, new.qy1, new.zf_name, new.zfdate)
    IS NOT (old.saleid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.btax, old.company_name, old.companyid, old.ywxm_name, old.actdate,
    old.limitdate, old.zg_name, old.kj_name, old.jbr_name, old.ywy_name, old.department_name,
    old.m_remark, old.t_qty, old.t_amt, old.cnamt, old.j_y_amt, old.j_w_amt, old.p_t_amt,
    old.p_y_amt, old.p_w_amt, old.x_y_amt, old.l_t_qty, old.l_t_amt, old.a_t_qty, old.a_t_amt,
    old.z_t_amt, old.o_t_amt, old.f1, old.j1, old.y1, old.s1, old.b1, old.q1, old.w1, old.sw1,
    old.bw1, old.qw1, old.yy1, old.sy1, old.by1, old.qy1, old.zf_name, old.zfdate) BEGIN
    UPDATE ss_sale SET rowver = old.rowver + 1 WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_rowver_on_change AFTER UPDATE OF chargeid, billcode,
    billsource, billdate, op_name, billtype, billstate, company_name, companyid, ywxm_name, actdate,
    jsfs_name, jszh_name, zg_name, kj_name, jbr_name, ywy_name, department_name, bank_name, bank_no,
    m_remark, t_amt, cnamt, h_amt, y_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1,
    qy1, zf_name, zfdate ON ss_charge
WHEN new.rowver IS old.rowver AND (new.chargeid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.company_name, new.companyid, new.ywxm_name,
    new.actdate, new.jsfs_name, new.jszh_name, new.zg_name, new.kj_name, new.jbr_name, new.ywy_name,
    new.department_name, new.bank_name, new.bank_no, new.m_remark, new.t_amt, new.cnamt, new.h_amt,
    new.y_amt, new.f1, new.j1, new.y1, new.s1, new.b1, new.q1, new.w1, new.sw1, new.bw1, new.qw1,
    new.yy1, new.sy1, new.by1, new.qy1, new.zf_name, new.zfdate)
    IS NOT (old.chargeid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.company_name, old.companyid, old.ywxm_name, old.actdate, old.jsfs_name,
    old.jszh_name, old.zg_name, old.kj_name, old.jbr_name, old.ywy_name, old.department_name,
    old.bank_name, old.bank_no, old.m_remark, old.t_amt, old.cnamt, old.h_amt, old.y_amt, old.f1,
    old.j1, old.y1, old.s1, old.b1, old.q1, old.w1, old.sw1, old.bw1, old.qw1, old.yy1, old.sy1,
    old.by1, old.qy1, old.zf_name, old.zfdate) BEGIN
    UPDATE ss_charge SET rowver = old.rowver + 1 WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_rowver_on_change AFTER UPDATE OF invoiceid, billcode,
    billsource, billdate, op_name, billtype, billstate, company_name, companyid, ywxm_name, actdate,
    fplb_name, fplb_no, zg_name, kj_name, jbr_name, ywy_name, department_name, m_remark, t_amt,
    cnamt, h_amt, y_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, zf_name,
    zfdate ON ss_invoice
WHEN new.rowver IS old.rowver AND (new.invoiceid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.company_name, new.companyid, new.ywxm_name,
    new.actdate, new.fplb_name, new.fplb_no, new.zg_name, new.kj_name, new.jbr_name, new.ywy_name,
    new.department_name, new.m_remark, new.t_amt, new.cnamt, new.h_amt, new.y_amt, new.f1, new.j1,
    new.y1, new.s1, new.b1, new.q1, new.w1, new.sw1, new.bw1, new.qw1, new.yy1, new.sy1, new.by1,
    new.qy1, new.zf_name, new.zfdate)
    IS NOT (old.invoiceid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.company_name, old.companyid, old.ywxm_name, old.actdate, old.fplb_name,
    old.fplb_no, old.zg_name, old.kj_name, old.jbr_name, old.ywy_name, old.department_name,
    old.m_remark, old.t_amt, old.cnamt, old.h_amt, old.y_amt, old.f1, old.j1, old.y1, old.s1,
    old.b1, old.q1, old.w1, old.sw1, old.bw1, old.qw1, old.yy1, old.sy1, old.by1, old.qy1,
    old.zf_name, old.zfdate) BEGIN
    UPDATE ss_invoice SET rowver = old.rowver + 1 WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_rowver_on_change AFTER UPDATE OF badactid, billcode,
    billsource, billdate, op_name, billtype, billstate, saleid, t_amt, cnamt, f1, j1, y1, s1, b1,
    q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, actdate, xzyy_name, jbr_name, m_remark ON ss_badact
WHEN new.rowver IS old.rowver AND (new.badactid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.saleid, new.t_amt, new.cnamt, new.f1, new.j1,
    new.y1, new.s1, new.b1, new.q1, new.w1, new.sw1, new.bw1, new.qw1, new.yy1, new.sy1, new.by1,
    new.qy1, new.actdate, new.xzyy_name, new.jbr_name, new.m_remark)
    IS NOT (old.badactid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.saleid, old.t_amt, old.cnamt, old.f1, old.j1, old.y1, old.s1, old.b1, old.q1,
    old.w1, old.sw1, old.bw1, old.qw1, old.yy1, old.sy1, old.by1, old.qy1, old.actdate,
    old.xzyy_name, old.jbr_name, old.m_remark) BEGIN
    UPDATE ss_badact SET rowver = old.rowver + 1 WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS xt_accountset_rowver_on_change AFTER UPDATE OF accountsetid, typeflag,
    cfgkey, name, cfgvalues, remark ON xt_accountset
WHEN new.rowver IS old.rowver AND (new.accountsetid, new.typeflag, new.cfgkey, new.name,
    new.cfgvalues, new.remark)
    IS NOT (old.accountsetid, old.typeflag, old.cfgkey, old.name, old.cfgvalues, old.remark) BEGIN
    UPDATE xt_accountset SET rowver = old.rowver + 1 WHERE accountsetid = new.accountsetid;
END;
CREATE TRIGGER IF NOT EXISTS xt_billconfig_rowver_on_change AFTER UPDATE OF billconfigid, billtype,
    billmark, codetype, separator, startno, dateseparator, notype, departmentlimit, example,
    tablename ON xt_billconfig
WHEN new.rowver IS old.rowver AND (new.billconfigid, new.billtype, new.billmark, new.codetype,
    new.separator, new.startno, new.dateseparator, new.notype, new.departmentlimit, new.example,
    new.tablename)
    IS NOT (old.billconfigid, old.billtype, old.billmark, old.codetype, old.separator, old.startno,
    old.dateseparator, old.notype, old.departmentlimit, old.example, old.tablename) BEGIN
    UPDATE xt_billconfig SET rowver = old.rowver + 1 WHERE billconfigid = new.billconfigid;
END;
CREATE TRIGGER IF NOT EXISTS pr_printcfg_rowver_on_change AFTER UPDATE OF printcfgid, stylename,
    DefaultName, MydefineName, remark, PrintFile, curno, flag, defaultstyle ON pr_printcfg
WHEN new.rowver IS old.rowver AND (new.printcfgid, new.stylename, new.DefaultName,
    new.MydefineName, new.remark, new.PrintFile, new.curno, new.flag, new.defaultstyle)
    IS NOT (old.printcfgid, old.stylename, old.DefaultName, old.MydefineName, old.remark,
    old.PrintFile, old.curno, old.flag, old.defaultstyle) BEGIN
    UPDATE pr_printcfg SET rowver = old.rowver + 1 WHERE printcfgid = new.printcfgid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_update AFTER UPDATE OF saleid, billcode ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode) VALUES ('delete', old.saleid, old.billcode);
    INSERT INTO ss_sale_code_search(rowid, billcode) VALUES (new.saleid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_update AFTER UPDATE OF chargeid, billcode ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode) VALUES ('delete', old.chargeid, old.billcode);
    INSERT INTO ss_charge_code_search(rowid, billcode) VALUES (new.chargeid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_update AFTER UPDATE OF invoiceid, billcode ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode) VALUES ('delete', old.invoiceid, old.billcode);
    INSERT INTO ss_invoice_code_search(rowid, billcode) VALUES (new.invoiceid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_add AFTER INSERT ON ss_sale BEGIN
    UPDATE xt_billcount SET ss_sale = ss_sale - 1 WHERE billtype = (SELECT billtype FROM xt_replacedrow
        WHERE tablename = 'ss_sale' AND rowkey = new.saleid AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_sale) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_sale = ss_sale + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_add AFTER INSERT ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_sale' AND rowkey = new.saleid;
    INSERT INTO ss_sale_code_search(rowid, billcode) VALUES (new.saleid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_add AFTER INSERT ON ss_charge BEGIN
    UPDATE xt_billcount SET ss_charge = ss_charge - 1 WHERE billtype = (SELECT billtype FROM xt_replacedrow
        WHERE tablename = 'ss_charge' AND rowkey = new.chargeid AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_charge) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_charge = ss_charge + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_add AFTER INSERT ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_charge' AND rowkey = new.chargeid;
    INSERT INTO ss_charge_code_search(rowid, billcode) VALUES (new.chargeid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_add AFTER INSERT ON ss_invoice BEGIN
    UPDATE xt_billcount SET ss_invoice = ss_invoice - 1 WHERE billtype = (SELECT billtype FROM xt_replacedrow
        WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_invoice) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_invoice = ss_invoice + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_add AFTER INSERT ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid;
    INSERT INTO ss_invoice_code_search(rowid, billcode) VALUES (new.invoiceid, new.billcode);
END;
